/*
 * Sorts a Response's code into a verdict; every code above 1 counts as refused.
 */
#include "Platform/PortalScreenshotRequest.h"

namespace PortalScreenshotRequest {

Verdict verdict(std::uint32_t code)
{
    if (code == 0)
        return Verdict::picture;
    return code == 1 ? Verdict::cancelled : Verdict::refused;
}

}  // namespace PortalScreenshotRequest
