#pragma once

#include <QString>

#include <memory>

class XcbConnection;

// Connections for capturing the screen.
namespace XcbCaptureConnection {

// A new connection for capturing, or nothing with `reason` filled. A Wayland session is refused even when
// XWayland offers a display: its root window shows only X clients, so captures would be silently wrong.
std::unique_ptr<XcbConnection> openForCapture(QString* reason);

}  // namespace XcbCaptureConnection
