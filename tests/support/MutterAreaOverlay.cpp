#include "support/MutterAreaOverlay.h"

#include "support/MutterRemoteInput.h"
#include "support/SessionScreen.h"
#include "support/AppProcess.h"

namespace MutterAreaOverlay {

bool dimsTheScreen(SessionScreen& screen, QPoint probe, const std::function<bool(const QColor&)>& showsUndimmed)
{
    const QColor dimmed = screen.colourAt(probe);
    return !showsUndimmed(dimmed) && dimmed == screen.colourAt(QPoint(100, 100))
           && dimmed == screen.colourAt(QPoint(1800, 1000));
}

bool showsSelected(SessionScreen& screen, QPoint point)
{
    const QColor outside = screen.colourAt(QPoint(100, 100));
    const QColor seen = screen.colourAt(point);
    return seen.isValid() && outside.isValid() && seen != outside;
}

bool drag(MutterRemoteInput& input, SessionScreen& screen, QPoint from, QPoint to)
{
    const QPoint middle = (from + to) / 2;
    // A move over the overlay first, which tells it where the pointer is (mutter's events arrive in order).
    return input.moveTo(from + QPoint(1, 1)) && input.moveTo(from) && input.button(true) && input.moveTo(middle)
           && Desktop::waitUntil([&] { return showsSelected(screen, (from + middle) / 2); }, 15000)
           && input.moveTo(to) && Desktop::waitUntil([&] { return showsSelected(screen, (middle + to) / 2); }, 15000)
           && input.button(false);
}

}  // namespace MutterAreaOverlay
