#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

#include <functional>

class MutterRemoteInput;
class SessionScreen;

// The area overlay under mutter as a person meets it, read through the session's screen and driven through
// mutter's own pointer.
namespace MutterAreaOverlay {

// Whether the overlay is up: what the screen showed before it (`before`, the whole screen) shows through it,
// dimmed alike, at `probe` and at the screen's bottom corners (mutter zooms a new window in: a press before the zoom
// has ended lands a few pixels off on the overlay).
bool dimsTheScreen(SessionScreen& screen, const QImage& before, QPoint probe);
// Whether the overlay shows `point` as inside the selection: clear, as it was before the overlay.
bool showsSelected(SessionScreen& screen, const QImage& before, QPoint point);
// Drags from `from` to `to` as a hand does, each step once the overlay has shown the one before, and lets go.
bool drag(MutterRemoteInput& input, SessionScreen& screen, const QImage& before, QPoint from, QPoint to);

}  // namespace MutterAreaOverlay
