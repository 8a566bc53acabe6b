/*
 * Converts logical output rectangles to root pixels in two passes: the first finds the largest
 * scale, the second multiplies each position and size by it.
 */
#include "Platform/Wayland/WaylandScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace WaylandScreenLayout {

std::vector<PlatformScreen> screens(const std::vector<Output>& outputs)
{
    // Starting at 1 keeps smaller scales from shrinking the desktop.
    double largest = 1;
    for (const Output& output : outputs) {
        if (std::isfinite(output.scale) && output.scale > largest)
            largest = output.scale;
    }
    std::vector<PlatformScreen> screens;
    for (const Output& output : outputs) {
        if (output.logical.isEmpty())
            continue;
        PlatformScreen screen;
        screen.name = output.name;
        screen.displayID = PlatformScreen::displayIdentifier(output.name);
        screen.geometry = QRectF(output.logical);
        screen.availableGeometry = screen.geometry;
        screen.devicePixelRatio = largest;
        // With scales 1 and 2, a 1920x1080 output at (1920, 0) becomes 3840x2160 at (3840, 0),
        // whatever its own scale.
        const QPointF topLeft = QPointF(output.logical.topLeft()) * largest;
        const QSizeF size = QSizeF(output.logical.size()) * largest;
        screen.nativeGeometry = QRect(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))),
                                      QSize(int(std::lround(size.width())), int(std::lround(size.height()))));
        screens.push_back(screen);
    }
    // Marked after the loop, since an empty first output is skipped.
    if (!screens.empty())
        screens.front().primary = true;
    return screens;
}

}  // namespace WaylandScreenLayout
