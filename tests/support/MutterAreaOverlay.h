#pragma once

#include <QColor>
#include <QPoint>

#include <functional>

class MutterRemoteInput;
class SessionScreen;

// The area overlay under mutter as a person meets it, read through the session's screen and driven through
// mutter's own pointer.
namespace MutterAreaOverlay {

// Whether the overlay is up: it dims the whole screen alike (mutter zooms a new window in), so `probe` and two far
// corners show one colour, which `showsUndimmed` no longer takes for what was there before.
bool dimsTheScreen(SessionScreen& screen, QPoint probe, const std::function<bool(const QColor&)>& showsUndimmed);
// Whether the overlay shows `point` as inside the selection: otherwise than the dimmed rest around it.
bool showsSelected(SessionScreen& screen, QPoint point);
// Drags from `from` to `to` as a hand does, each step once the overlay has shown the one before, and lets go.
bool drag(MutterRemoteInput& input, SessionScreen& screen, QPoint from, QPoint to);

}  // namespace MutterAreaOverlay
