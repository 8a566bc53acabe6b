#include "Capture/Screens.h"

#include "Capture/ScreenTopologyObserver.h"
#include "Platform/NotificationBus.h"
#include "Platform/EmptyScreenSource.h"
#include "Utilities/GlobalCoordinates.h"

#include <QCoreApplication>

#include <algorithm>

namespace Screens {
namespace {

std::function<std::unique_ptr<ScreenSource>()>& factory()
{
    static std::function<std::unique_ptr<ScreenSource>()> made;
    return made;
}

std::shared_ptr<ScreenSource>& current()
{
    static std::shared_ptr<ScreenSource> source;
    return source;
}

void releaseSource()
{
    current().reset();
}

void install(std::shared_ptr<ScreenSource> source)
{
    // The source owns socket notifiers of the application's event loop: let it go with the application rather
    // than at static destruction.
    static const bool releasedWithApplication = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(&releaseSource);
        return QCoreApplication::instance() != nullptr;
    }();
    (void)releasedWithApplication;
    if (current())
        QObject::disconnect(current().get(), nullptr, nullptr, nullptr);
    current() = std::move(source);
    if (current()) {
        QObject::connect(current().get(), &ScreenSource::screensChanged, [] {
            NotificationBus::defaultCenter().post(ScreenTopologyObserver::notificationName());
        });
    }
}

Rect rectOf(const QRectF& rect)
{
    return Rect::fromQRectF(rect);
}

}  // namespace

ScreenSource& source()
{
    if (!current()) {
        std::shared_ptr<ScreenSource> made = factory() ? factory()() : nullptr;
        if (!made)
            made = std::make_shared<EmptyScreenSource>();
        install(std::move(made));
    }
    return *current();
}

void setSource(std::shared_ptr<ScreenSource> source)
{
    install(std::move(source));
}

void setSourceFactory(std::function<std::unique_ptr<ScreenSource>()> made)
{
    factory() = std::move(made);
}

std::vector<Screen> fromPlatform(const std::vector<PlatformScreen>& platformScreens)
{
    std::vector<PlatformScreen> ordered = platformScreens;
    std::stable_partition(ordered.begin(), ordered.end(), [](const PlatformScreen& s) { return s.primary; });
    std::vector<Screen> screens;
    if (ordered.empty())
        return screens;
    const Rect primary = rectOf(ordered.front().geometry);
    for (const PlatformScreen& platform : ordered) {
        Screen screen;
        screen.name = platform.name;
        screen.displayID = platform.displayID;
        screen.rootFrame = rectOf(platform.geometry);
        screen.frame = GlobalCoordinates::bottomLeftFromRoot(screen.rootFrame, primary);
        screen.visibleFrame = GlobalCoordinates::bottomLeftFromRoot(rectOf(platform.availableGeometry), primary);
        screen.backingScaleFactor = platform.devicePixelRatio;
        screen.nativeGeometry = platform.nativeGeometry;
        screens.push_back(screen);
    }
    return screens;
}

std::vector<Screen> all()
{
    return fromPlatform(source().screens());
}

std::optional<Screen> main()
{
    const std::vector<Screen> screens = all();
    if (screens.empty())
        return std::nullopt;
    if (const std::optional<QString> focused = source().focusedScreenName()) {
        for (const Screen& screen : screens) {
            if (screen.name == *focused)
                return screen;
        }
    }
    return screens.front();
}

std::optional<Point> mouseLocation()
{
    const std::optional<QPointF> pointer = source().pointerPosition();
    if (!pointer)
        return std::nullopt;
    const std::vector<Screen> screens = all();
    if (screens.empty())
        return std::nullopt;
    return GlobalCoordinates::bottomLeftFromRoot(Point(pointer->x(), pointer->y()), screens.front().rootFrame);
}

}  // namespace Screens
