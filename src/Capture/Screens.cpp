/*
 * Turns the platform's monitor records into Screen values at each request. Nothing is cached:
 * all() reads the source anew, and main() searches one such list for the focused screen's name.
 * The constructor puts an EmptyScreenSource in place of a null source, so the methods dereference
 * m_source without a check.
 */
#include "Capture/Screens.h"

#include "Platform/EmptyScreenSource.h"
#include "Platform/MonitorChoice.h"
#include "Platform/PlatformScreen.h"

namespace {

QRectF rectOf(const QRectF& rect)
{
    return QRectF(rect);
}

}  // namespace

Screens::Screens(std::shared_ptr<ScreenSource> source)
    : m_source(source ? std::move(source) : std::make_shared<EmptyScreenSource>())
{
}

std::vector<Screen> Screens::fromPlatform(const std::vector<PlatformScreen>& platformScreens)
{
    std::vector<Screen> screens;
    // The order comes as indices into platformScreens, so the records are read in that order
    // without being moved.
    for (const size_t i : MonitorChoice::screenListOrder(nativeMonitorsOf(platformScreens))) {
        const PlatformScreen& platform = platformScreens[i];
        Screen screen;
        screen.name = platform.name;
        screen.displayID = platform.displayID;
        screen.frame = rectOf(platform.geometry);
        screen.visibleFrame = rectOf(platform.availableGeometry);
        screen.backingScaleFactor = platform.devicePixelRatio;
        screen.nativeGeometry = platform.nativeGeometry;
        screens.push_back(screen);
    }
    return screens;
}

std::vector<Screen> Screens::all() const
{
    return fromPlatform(m_source->screens());
}

std::optional<Screen> Screens::main() const
{
    const std::vector<Screen> screens = all();
    if (screens.empty())
        return std::nullopt;
    // A focused name that matches no listed screen is no error: the loop ends and the primary is
    // returned.
    if (const std::optional<QString> focused = m_source->focusedScreenName()) {
        for (const Screen& screen : screens) {
            if (screen.name == *focused)
                return screen;
        }
    }
    return screens.front();
}

std::optional<QPointF> Screens::mouseLocation() const
{
    const std::optional<QPointF> pointer = m_source->pointerPosition();
    if (!pointer)
        return std::nullopt;
    return QPointF(pointer->x(), pointer->y());
}
