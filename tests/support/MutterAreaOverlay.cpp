#include "support/MutterAreaOverlay.h"

#include "support/MutterRemoteInput.h"
#include "support/SessionScreen.h"
#include "support/AppProcess.h"

#include <cstdlib>

namespace MutterAreaOverlay {

namespace {

bool near(const QColor& seen, int red, int green, int blue)
{
    constexpr int tolerance = 8;
    return seen.isValid() && std::abs(seen.red() - red) <= tolerance && std::abs(seen.green() - green) <= tolerance
           && std::abs(seen.blue() - blue) <= tolerance;
}

// The overlay's dimming over `was`: about half black, then a faint white.
bool isDimmed(const QColor& seen, const QColor& was)
{
    const auto dim = [](int channel) { return int(channel * 0.48 * 0.98 + 255 * 0.02); };
    return near(seen, dim(was.red()), dim(was.green()), dim(was.blue()));
}

}  // namespace

bool dimsTheScreen(SessionScreen& screen, const QImage& before, QPoint probe)
{
    // The screen's own bottom corners are covered only once the zoom has ended: until then mutter places the pointer
    // on the overlay through the zoom, a few pixels off where it is on the screen.
    const QRect whole = screen.rect();
    for (const QPoint point : {probe, whole.bottomLeft(), whole.bottomRight()}) {
        if (!isDimmed(screen.colourAt(point), before.pixelColor(point)))
            return false;
    }
    return true;
}

bool showsSelected(SessionScreen& screen, const QImage& before, QPoint point)
{
    const QColor was = before.pixelColor(point);
    return near(screen.colourAt(point), was.red(), was.green(), was.blue());
}

bool drag(MutterRemoteInput& input, SessionScreen& screen, const QImage& before, QPoint from, QPoint to)
{
    const QPoint middle = (from + to) / 2;
    // A move over the overlay first, which tells it where the pointer is (mutter's events arrive in order).
    return input.moveTo(from + QPoint(1, 1)) && input.moveTo(from) && input.button(true) && input.moveTo(middle)
           && Desktop::waitUntil([&] { return showsSelected(screen, before, (from + middle) / 2); }, 15000)
           && input.moveTo(to) && Desktop::waitUntil([&] { return showsSelected(screen, before, (middle + to) / 2); }, 15000)
           && input.button(false);
}

}  // namespace MutterAreaOverlay
