/*
 * Keeps one X connection and one image grabber for still captures, shared by the main thread's
 * callers and created on demand. Each request first checks the connection and replaces it if it
 * has failed, and the grabber is then built on top of it. A returned reference is good only until
 * a later call finds the connection broken, so ask again for each capture instead of storing it.
 */
#include "Capture/CaptureConnection.h"

#include "Capture/ScreenContentError.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbImageGrabber.h"

#include <memory>

namespace CaptureConnection {
namespace {

// Members are destroyed in reverse order, so the grabber goes before the connection it was built
// on.
struct State {
    std::unique_ptr<XcbConnection> connection;
    std::unique_ptr<XcbImageGrabber> grabber;
};

State& state()
{
    static State shared;
    return shared;
}

}  // namespace

std::unique_ptr<XcbConnection> openForCapture(QString* reason)
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        if (reason)
            *reason = QStringLiteral("this is a Wayland session; Vellumix captures the screen through X11, which cannot see Wayland windows");
        return nullptr;
    }
    return XcbConnection::open(reason);
}

XcbConnection& mainThread()
{
    State& current = state();
    if (current.connection && xcb_connection_has_error(current.connection->get())) {
        // The grabber goes first because it was made from the connection released on the next
        // line.
        current.grabber.reset();
        current.connection.reset();
    }
    if (!current.connection) {
        QString reason;
        current.connection = openForCapture(&reason);
        // The state stays empty after a failure, so the next call tries to open again.
        if (!current.connection)
            throw ScreenContentError(ScreenContentError::Kind::displayUnavailable, reason);
    }
    return *current.connection;
}

XcbImageGrabber& mainThreadGrabber()
{
    // This must come before the grabber is tested, since it may drop a grabber that belonged to a
    // dead connection.
    XcbConnection& connection = mainThread();
    State& current = state();
    if (!current.grabber)
        current.grabber = std::make_unique<XcbImageGrabber>(connection);
    return *current.grabber;
}

}  // namespace CaptureConnection
