#include "UI/OverlayScreens.h"

#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"
#include "Utilities/GlobalCoordinates.h"

#include <QWidget>

#include <cmath>

namespace OverlayScreens {
namespace {

Rect primaryRoot()
{
    const std::vector<Screen> screens = Screens::all();
    return screens.empty() ? Rect {} : screens.front().rootFrame;
}

}  // namespace

std::vector<Screen> all()
{
    return Screens::all();
}

std::optional<Screen> underPointer()
{
    const std::vector<Screen> screens = Screens::all();
    if (screens.empty())
        return std::nullopt;
    const std::optional<Point> pointer = Screens::mouseLocation();
    if (!pointer)
        return screens.front();
    return ScreenLocator::screenContaining(*pointer, screens);
}

std::optional<Screen> of(const QWidget* window)
{
    const QPointF centre = QRectF(window->geometry()).center();
    for (const Screen& screen : Screens::all()) {
        if (screen.rootFrame.toQRectF().contains(centre))
            return screen;
    }
    return std::nullopt;
}

quint32 displayIDOf(const QWidget* window)
{
    std::optional<Screen> screen = of(window);
    if (!screen)
        screen = Screens::main();
    return screen && screen->displayID ? *screen->displayID : 0;
}

QRect toQt(const Rect& bottomLeft)
{
    const Rect root = GlobalCoordinates::rootFromBottomLeft(bottomLeft, primaryRoot());
    return QRect(int(std::lround(root.minX())), int(std::lround(root.minY())), int(std::lround(root.width())),
                 int(std::lround(root.height())));
}

Rect fromQt(const QRect& geometry)
{
    return GlobalCoordinates::bottomLeftFromRoot(Rect::fromQRectF(QRectF(geometry)), primaryRoot());
}

}  // namespace OverlayScreens
