/*
 * Opens a capture connection through XcbConnection::open, unless WAYLAND_DISPLAY is set: then it
 * gives null. Callers that need no text may pass a null reason.
 */
#include "Platform/X11/XcbCaptureConnection.h"

#include "Platform/X11/XcbConnection.h"

namespace XcbCaptureConnection {

std::unique_ptr<XcbConnection> openForCapture(QString* reason)
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        if (reason)
            *reason = QStringLiteral("this is a Wayland session; Vellumix captures the screen through X11, which cannot see Wayland windows");
        return nullptr;
    }
    return XcbConnection::open(reason);
}

}  // namespace XcbCaptureConnection
