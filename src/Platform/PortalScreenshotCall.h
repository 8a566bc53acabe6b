#pragma once

#include "Platform/PortalScreenshotRequest.h"

#include <chrono>

// One Screenshot portal request over the session bus through libdbus, without Qt: the call every capture path makes
// (PortalScreenshotRequest, PortalAddress), its Response awaited within a bound on a private connection, on the
// calling thread. Blocking, and it runs no event loop: for the plain capture module, which has none, and for a read
// that must have its picture where it is made (PortalScreenshot::takeFile).
namespace PortalScreenshotCall {

PortalScreenshotRequest::Answer ask(std::chrono::milliseconds bound);

}  // namespace PortalScreenshotCall
