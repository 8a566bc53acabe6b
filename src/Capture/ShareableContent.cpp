#include "Capture/ShareableContent.h"

#include "Capture/CaptureConnection.h"
#include "Capture/ScreenContentError.h"
#include "Capture/Screens.h"
#include "Platform/X11/XcbWindowList.h"
#include "Utilities/GlobalCoordinates.h"

#include <QCoreApplication>

namespace {

// Root pixels to top-left points, through the screen that holds the rectangle's centre (screens can differ in
// scale), else the primary.
Rect topLeftPoints(const QRect& native, const std::vector<Screen>& screens)
{
    if (screens.empty())
        return Rect(native.x(), native.y(), native.width(), native.height());
    const Screen* owner = &screens.front();
    for (const Screen& screen : screens) {
        if (screen.nativeGeometry.contains(native.center())) {
            owner = &screen;
            break;
        }
    }
    const double scale = owner->backingScaleFactor > 0 ? owner->backingScaleFactor : 1;
    const Rect root(owner->rootFrame.minX() + (native.x() - owner->nativeGeometry.x()) / scale,
        owner->rootFrame.minY() + (native.y() - owner->nativeGeometry.y()) / scale, native.width() / scale,
        native.height() / scale);
    return GlobalCoordinates::topLeftFromRoot(root, screens.front().rootFrame);
}

}  // namespace

ShareableContent ShareableContent::current()
{
    XcbConnection& connection = CaptureConnection::mainThread();
    return read(connection, Screens::all());
}

ShareableContent ShareableContent::read(XcbConnection& connection, const std::vector<Screen>& screens)
{
    ShareableContent content;
    content.ownProcessID = QCoreApplication::applicationPid();
    for (const Screen& screen : screens) {
        if (!screen.displayID)
            continue;
        content.displays.push_back({*screen.displayID, screen.nativeGeometry, screen.frame.width(),
            screen.frame.height(), screen.backingScaleFactor});
    }
    for (const XcbWindowInfo& window : XcbWindowList::windows(connection)) {
        ContentWindow entry;
        entry.windowID = window.window;
        entry.app = XcbWindowList::applicationName(window);
        entry.title = window.title;
        entry.pid = window.pid;
        entry.nativeBounds = window.bounds;
        entry.frame = topLeftPoints(window.bounds, screens);
        entry.onScreen = window.viewable && !window.hidden;
        entry.ordinaryLayer = window.ordinaryLayer;
        content.windows.push_back(entry);
    }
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
