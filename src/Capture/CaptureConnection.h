#pragma once

class XcbConnection;
class XcbImageGrabber;

// The main thread's X connection for still captures, opened on first use and reopened after the server
// went away, with its screen grabber (whose shared-memory segment is reused across captures).
namespace CaptureConnection {

// Throws ScreenContentError (displayUnavailable) when no X display can be reached.
XcbConnection& mainThread();
XcbImageGrabber& mainThreadGrabber();

}  // namespace CaptureConnection
