#include "Platform/Snapshot/SnapshotRequest.h"

#include <algorithm>
#include <cctype>
#include <cstring>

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

// Text the command line reads as it is: well-formed UTF-8 without control characters.
bool isPlainText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        int continuation = 0;
        if (lead < 0x20 || lead == 0x7f)
            return false;
        if (lead < 0x80)
            continuation = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            continuation = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            continuation = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            continuation = 3;
        else
            return false;
        if (i + size_t(continuation) >= text.size())
            return false;
        uint32_t code = continuation == 0 ? lead : lead & (0x3f >> continuation);
        for (int k = 1; k <= continuation; ++k) {
            const auto byte = uint8_t(text[i + size_t(k)]);
            if ((byte & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (byte & 0x3f);
        }
        // Overlong forms, surrogates and code points past Unicode are not plain text.
        static constexpr uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[continuation] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return false;
        i += size_t(continuation) + 1;
    }
    return true;
}

}  // namespace

std::optional<std::string> plainOutput(int argc, const char* const* argv, const char* (*environment)(const char*))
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
    if (!isBlank(environment("WAYLAND_DISPLAY")) || isBlank(environment("DISPLAY")))
        return std::nullopt;
    return out;
}

}  // namespace SnapshotRequest
