/*
 * Finds the screen that belongs to the pointer or to a window, reading the screen list afresh on
 * each call.
 */
#include "UI/OverlayScreens.h"

#include "Capture/ScreenLocator.h"
#include "Capture/Screens.h"

#include <QWidget>

namespace OverlayScreens {
std::optional<Screen> underPointer(const Screens& screens)
{
    const std::vector<Screen> all = screens.all();
    if (all.empty())
        return std::nullopt;
    // With no pointer position to be had, the first screen in the list stands in.
    const std::optional<QPointF> pointer = screens.mouseLocation();
    if (!pointer)
        return all.front();
    return ScreenLocator::screenContaining(*pointer, all);
}

std::optional<Screen> of(const Screens& screens, const QWidget* window)
{
    // The centre decides, so a window lying across two screens counts for one.
    const QPointF centre = QRectF(window->geometry()).center();
    for (const Screen& screen : screens.all()) {
        if (screen.frame.normalized().contains(centre))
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

}  // namespace OverlayScreens
