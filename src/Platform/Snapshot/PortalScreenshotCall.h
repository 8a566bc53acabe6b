#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// One request to the desktop's Screenshot portal over the session bus through libdbus, without Qt: the call as the
// full command line makes it (ScreenshotPortalRequest, PortalAddress), then its Response awaited within a bound.
// Blocking.
namespace PortalScreenshotCall {

struct Outcome
{
    enum class Kind {
        notAsked,    // no bus, no portal, or the call failed: the desktop was not asked for a picture
        answered,    // the Response came: `code` and `uri`
        unanswered,  // no Response within the bound; the request was closed
    };
    Kind kind = Kind::notAsked;
    uint32_t code = 0;
    std::string uri;
};

Outcome ask(std::chrono::milliseconds bound);

}  // namespace PortalScreenshotCall
