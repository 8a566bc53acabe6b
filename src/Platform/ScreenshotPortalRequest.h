#pragma once

#include <cstdint>

// The Screenshot portal's request as every capture path makes it and reads its answer, without Qt so that the plain
// capture module and the program ask alike: Screenshot("", options) with the options below and a handle_token, then
// the Response (code, results) of the request object (PortalAddress::requestPath).
namespace ScreenshotPortalRequest {

inline constexpr char interface[] = "org.freedesktop.portal.Screenshot";
inline constexpr char method[] = "Screenshot";

// No dialog where the desktop allows it, and not modal.
struct Option
{
    const char* key;
    bool value;
};
inline constexpr Option options[] = {{"interactive", false}, {"modal", false}};

// The result that names the picture's file: a URI.
inline constexpr char uriKey[] = "uri";

// What a Response's code says.
enum class Verdict {
    picture,    // 0: the file is at the result's URI
    cancelled,  // 1: the person cancelled the desktop's dialog, this once
    refused,    // anything else: refused (a permission matter) or ended another way
};
Verdict verdict(std::uint32_t code);

}  // namespace ScreenshotPortalRequest
