#pragma once

class XcbConnection;
class XcbImageGrabber;


// The main thread's X connection for still captures, opened on first use and reopened after the server
// went away, with its screen grabber (whose shared-memory segment is reused across captures).
#include <QString>

#include <memory>

namespace CaptureConnection {

// A new connection for capturing, or nothing with `reason` filled. A Wayland session is refused even when
// XWayland offers a display: its root window shows only X clients, so captures would be silently wrong.
std::unique_ptr<XcbConnection> openForCapture(QString* reason);

// Throws ScreenContentError (displayUnavailable) when no X display can be reached.
XcbConnection& mainThread();
XcbImageGrabber& mainThreadGrabber();

}  // namespace CaptureConnection
