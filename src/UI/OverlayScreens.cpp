#include "UI/OverlayScreens.h"

#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "Utilities/GlobalCoordinates.h"

#include <QWidget>

#include <cmath>

namespace OverlayScreens {
namespace {

Rect primaryRoot(const Screens& screens)
{
    const std::vector<Screen> all = screens.all();
    return all.empty() ? Rect {} : all.front().rootFrame;
}

}  // namespace

std::optional<Screen> underPointer(const Screens& screens)
{
    const std::vector<Screen> all = screens.all();
    if (all.empty())
        return std::nullopt;
    const std::optional<Point> pointer = screens.mouseLocation();
    if (!pointer)
        return all.front();
    return ScreenLocator::screenContaining(*pointer, all);
}

std::optional<Screen> of(const Screens& screens, const QWidget* window)
{
    const QPointF centre = QRectF(window->geometry()).center();
    for (const Screen& screen : screens.all()) {
        if (screen.rootFrame.toQRectF().contains(centre))
            return screen;
    }
    return std::nullopt;
}

quint32 displayIDOf(const Screens& screens, const QWidget* window)
{
    std::optional<Screen> screen = of(screens, window);
    if (!screen)
        screen = screens.main();
    return screen && screen->displayID ? *screen->displayID : 0;
}

QRect toQt(const Screens& screens, const Rect& bottomLeft)
{
    const Rect root = GlobalCoordinates::rootFromBottomLeft(bottomLeft, primaryRoot(screens));
    return QRect(int(std::lround(root.minX())), int(std::lround(root.minY())), int(std::lround(root.width())),
                 int(std::lround(root.height())));
}

Rect fromQt(const Screens& screens, const QRect& geometry)
{
    return GlobalCoordinates::bottomLeftFromRoot(Rect::fromQRectF(QRectF(geometry)), primaryRoot(screens));
}

}  // namespace OverlayScreens
