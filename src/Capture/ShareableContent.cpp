/*
 * Builds a snapshot in two steps: current() asks the platform for its windows, and read() turns
 * them and the screens into plain entries. Apart from the process id, read() works from its
 * arguments, and the window flag it leaves at its default is set by current() afterwards. The
 * process queries then look at the finished snapshot alone.
 */
#include "Capture/ShareableContent.h"

#include "Capture/ScreenContentError.h"
#include "Capture/Screens.h"
#include "Platform/DevicePixelMapping.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/WindowList.h"

#include <QCoreApplication>

namespace {

// Root pixels to global points, through the screen that holds the rectangle's centre (screens can differ in
// scale), else the primary.
QRectF globalPoints(const QRect& native, const std::vector<Screen>& screens)
{
    // With no screen to map through, pixels count as points one to one.
    if (screens.empty())
        return QRectF(native.x(), native.y(), native.width(), native.height());
    const Screen* owner = &screens.front();
    for (const Screen& screen : screens) {
        if (screen.nativeGeometry.contains(native.center())) {
            owner = &screen;
            break;
        }
    }
    const double scale = owner->backingScaleFactor > 0 ? owner->backingScaleFactor : 1;
    return DevicePixelMapping(owner->frame.topLeft(), owner->nativeGeometry.topLeft(), scale).toLogical(native);
}

}  // namespace

ShareableContent ShareableContent::current(WindowList& windowList, const Screens& screens)
{
    std::vector<PlatformWindow> windows;
    // Callers meet platform failures as the same error type that read() throws.
    try {
        windows = windowList.windows();
    } catch (const PlatformCaptureError& error) {
        throw ScreenContentError::fromPlatform(error);
    }
    ShareableContent content = read(windows, screens.all());
    // read() can't tell an empty desktop from one that lists no windows, so the flag is set here.
    content.windowsListed = windowList.listsWindows();
    return content;
}

ShareableContent ShareableContent::read(const std::vector<PlatformWindow>& windows, const std::vector<Screen>& screens)
{
    ShareableContent content;
    content.ownProcessID = QCoreApplication::applicationPid();
    for (const Screen& screen : screens) {
        // Such a screen is not offered as a display, but still serves to convert window bounds
        // below.
        if (!screen.displayID)
            continue;
        content.displays.push_back({*screen.displayID, screen.nativeGeometry, screen.frame.width(),
            screen.frame.height(), screen.backingScaleFactor});
    }
    for (const PlatformWindow& window : windows) {
        ContentWindow entry;
        entry.windowID = window.id;
        entry.app = window.applicationName;
        entry.title = window.title;
        entry.pid = window.pid;
        entry.nativeBounds = window.bounds;
        entry.frame = globalPoints(window.bounds, screens);
        entry.onScreen = window.viewable && !window.hidden;
        entry.ordinaryLayer = window.ordinaryLayer;
        content.windows.push_back(entry);
    }
    // Screens without an identifier were skipped, so this also fires when there are screens but
    // none has one.
    if (content.displays.empty())
        throw ScreenContentError(ScreenContentError::Kind::noCaptureSource, QStringLiteral("the X server reports no monitor"));
    return content;
}

bool ShareableContent::containsProcess(qint64 pid) const
{
    for (const ContentWindow& window : windows) {
        if (window.pid == pid)
            return true;
    }
    return false;
}

bool ShareableContent::mayShowProcess(qint64 pid) const
{
    return !windowsListed || containsProcess(pid);
}
