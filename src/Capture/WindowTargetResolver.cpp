/*
 * Finds the application under a point by filtering the current window list and taking the first
 * ordinary window that contains the point. application() drives this: it converts on-screen
 * windows through WindowInfo::from, hands them to frontmostWindow with this process excluded, then
 * looks up a name for the owner. List order stands for stacking order, so no step may reorder the
 * windows.
 */
#include "Capture/WindowTargetResolver.h"

#include "Utilities/RectRules.h"


#include <QCoreApplication>
#include <QFile>

#include <cmath>

namespace WindowTargetResolver {

std::optional<WindowInfo> WindowInfo::from(const ContentWindow& window)
{
    const QRectF bounds = window.frame;
    if (window.pid <= 0 || !std::isfinite(bounds.x()) || !std::isfinite(bounds.y())
        || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
        return std::nullopt;
    // Kept-above windows, docks, menus and other special windows sit in layers above ordinary windows.
    return WindowInfo {static_cast<qint32>(window.pid), window.ordinaryLayer ? 0 : 3, bounds, window.windowID};
}

std::optional<WindowInfo> frontmostWindow(const QPointF& point, const std::vector<WindowInfo>& windows,
                                          qint64 excludingProcessID)
{
    for (const WindowInfo& window : windows) {
        // A skipped window does not end the search, so a dock or one of our own windows covering
        // the point still lets the window beneath it be found.
        if (window.ownerPID == excludingProcessID || window.layer != 0)
            continue;
        if (containsHalfOpen(window.bounds, point))
            return window;
    }
    return std::nullopt;
}

std::optional<qint32> ownerPID(const QPointF& point, const std::vector<WindowInfo>& windows, qint64 excludingProcessID)
{
    const std::optional<WindowInfo> window = frontmostWindow(point, windows, excludingProcessID);
    return window ? std::optional<qint32>(window->ownerPID) : std::nullopt;
}

std::optional<RunningApplication> application(const QPointF& point, WindowList& windowList, const Screens& screens)
{
    ShareableContent content;
    try {
        content = ShareableContent::current(windowList, screens);
    } catch (...) {
        // A failed window listing counts as no application at the point; the exception does not
        // reach the caller.
        return std::nullopt;
    }
    std::vector<WindowInfo> windows;
    for (const ContentWindow& window : content.windows) {
        if (!window.onScreen)
            continue;
        if (const std::optional<WindowInfo> info = WindowInfo::from(window))
            windows.push_back(*info);
    }
    const std::optional<WindowInfo> front = frontmostWindow(point, windows, QCoreApplication::applicationPid());
    if (!front)
        return std::nullopt;
    const qint32 pid = front->ownerPID;
    // Opening this file also shows that the process still exists. The kernel cuts the name to 15
    // bytes, so it serves only when no window of the process carries an application name.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return std::nullopt;  // the application has gone
    QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
    // Searches the unfiltered list, so an off-screen window of the same process can supply the
    // name; the first non-empty one wins.
    for (const ContentWindow& window : content.windows) {
        if (window.pid == pid && !window.app.isEmpty()) {
            name = window.app;
            break;
        }
    }
    return RunningApplication {pid, name, front->windowID};
}

}  // namespace WindowTargetResolver
