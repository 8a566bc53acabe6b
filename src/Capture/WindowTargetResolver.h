#pragma once

#include "Capture/ShareableContent.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class Screens;
class WindowList;

// Which application owns the frontmost ordinary window at a point, never this process itself. Scrolling
// capture and recording ask it for the application under their selected area. Main thread.
namespace WindowTargetResolver {

struct WindowInfo {
    qint32 ownerPID = 0;
    qint64 layer = 0;  // 0 for ordinary application windows
    QRectF bounds;       // top-left space points
    quint32 windowID = 0;

    // Nothing for a window without a known owner or with unusable bounds.
    static std::optional<WindowInfo> from(const ContentWindow& window);
};

struct RunningApplication {
    qint64 pid = 0;
    QString name;
    quint32 windowID = 0;  // its window at the point, the one to activate
};

// `point` in global points; the windows come from `windowList`.
std::optional<RunningApplication> application(const QPointF& point, WindowList& windowList, const Screens& screens);
// `windows` front to back; windows of `excludingProcessID` and of other layers than 0 are skipped.
std::optional<WindowInfo> frontmostWindow(const QPointF& point, const std::vector<WindowInfo>& windows,
                                          qint64 excludingProcessID);
std::optional<qint32> ownerPID(const QPointF& point, const std::vector<WindowInfo>& windows, qint64 excludingProcessID);

}  // namespace WindowTargetResolver
