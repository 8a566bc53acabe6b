#pragma once

#include "Capture/ShareableContent.h"

#include <QPointF>

#include <optional>
#include <vector>

// Which window a window-capture pick means at a point: the front-most ordinary, on-screen window with an area
// that holds the point, never one of this process's own.
namespace CaptureWindowHitTest {

// `windows` front to back; `point` in top-left global points.
std::optional<ContentWindow> windowAt(const QPointF& point, const std::vector<ContentWindow>& windows, qint64 ownProcessID);

}  // namespace CaptureWindowHitTest
