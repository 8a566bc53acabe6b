#include "Platform/Snapshot/SnapshotRequest.h"

#include "Platform/PlainText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace SnapshotRequest {
namespace {

bool isBlank(const char* value)
{
    return !value || std::all_of(value, value + std::strlen(value), [](char c) { return std::isspace(uint8_t(c)); });
}

bool endsWithFolded(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    if (text.size() < length)
        return false;
    return std::equal(suffix, suffix + length, text.end() - std::ptrdiff_t(length),
                      [](char a, char b) { return a == std::tolower(uint8_t(b)); });
}

// Set to something: blank values count as unset, as the program's session check takes them. A value with bytes
// outside ASCII, which that check may read otherwise, decides nothing here.
std::optional<bool> isSet(const char* value)
{
    if (value && std::any_of(value, value + std::strlen(value), [](char c) { return uint8_t(c) >= 0x80; }))
        return std::nullopt;
    return !isBlank(value);
}

// "x11" in any case, with blanks around it or none.
bool saysX11(const char* value)
{
    std::string_view text = value ? value : "";
    while (!text.empty() && std::isspace(uint8_t(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(uint8_t(text.back())))
        text.remove_suffix(1);
    return text.size() == 3 && std::tolower(uint8_t(text[0])) == 'x' && text.substr(1) == "11";
}

}  // namespace

std::optional<PlainCapture> plainCapture(int argc, const char* const* argv, const char* (*environment)(const char*))
{
    if (argc < 3 || std::strcmp(argv[1], "capture-full") != 0)
        return std::nullopt;
    std::string out;
    if (argc == 3 && std::strncmp(argv[2], "--out=", 6) == 0)
        out = argv[2] + 6;
    else if (argc == 4 && std::strcmp(argv[2], "--out") == 0 && std::strncmp(argv[3], "--", 2) != 0)
        out = argv[3];
    else
        return std::nullopt;
    if (out.empty() || out.back() == '/' || !isPlainText(out) || endsWithFolded(out, ".jpg") || endsWithFolded(out, ".jpeg"))
        return std::nullopt;
    const char* sandbox = environment("VELLUMIX_SANDBOX_ROOT");
    if (sandbox && *sandbox)
        return std::nullopt;
    const std::optional<bool> wayland = isSet(environment("WAYLAND_DISPLAY"));
    const std::optional<bool> x11 = isSet(environment("DISPLAY"));
    if (!wayland || !x11)
        return std::nullopt;
    if (!*wayland)
        return *x11 ? std::optional<PlainCapture>({out, PlainCapture::Display::x11}) : std::nullopt;
    // An X11 session that runs a nested Wayland compositor is the full command line's to tell apart.
    const char* sessionType = environment("XDG_SESSION_TYPE");
    if (*x11 && (!isSet(sessionType).has_value() || saysX11(sessionType)))
        return std::nullopt;
    return PlainCapture{out, PlainCapture::Display::wayland};
}

}  // namespace SnapshotRequest
