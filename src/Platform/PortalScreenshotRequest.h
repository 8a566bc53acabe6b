#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The Screenshot portal's request as every capture path makes it and reads its answer, without Qt so that the plain
// capture module and the program ask alike: Screenshot("", options) with the options below and a handle_token, then
// the Response (code, results) of the request object (PortalAddress::requestPath).
namespace PortalScreenshotRequest {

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

// How long a screenshot may take: long enough for a person to answer the desktop's consent dialog the first time,
// bounded so that a portal that never answers does not hold the caller for ever.
constexpr std::chrono::milliseconds answerBound{30000};

// What came of one request, however it was made.
struct Answer
{
    enum class Kind {
        noBus,       // the session bus cannot be reached: `errorMessage` says why
        refused,     // the call failed (no portal, no such method, an error): `errorName` and `errorMessage`
        answered,    // the Response came: `code` and `uri`
        unanswered,  // no Response within the bound; the request was closed
    };
    Kind kind = Kind::noBus;
    std::uint32_t code = 0;
    std::string uri;  // the Response's "uri" ("" when none)
    std::string errorName;
    std::string errorMessage;
};

// What a Response's code says.
enum class Verdict {
    picture,    // 0: the file is at the result's URI
    cancelled,  // 1: the person cancelled the desktop's dialog, this once
    refused,    // anything else: refused (a permission matter) or ended another way
};
Verdict verdict(std::uint32_t code);

}  // namespace PortalScreenshotRequest
