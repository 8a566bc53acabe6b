/*
 * Takes the portal's answer from URI to picture in three independent steps that share no state:
 * localPath() decodes the URI, read() loads the file it names, and plainRgbPngSize() inspects the
 * loaded bytes. Each refuses what it does not recognise instead of repairing it.
 */
#include "Platform/PortalScreenshotFile.h"

#include "Platform/PlainText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PortalScreenshotFile {
namespace {

// Far beyond any screenshot's file (8K at 4 bytes a pixel, uncompressed): a bound on what a wrong file costs.
constexpr off_t maximumBytes = 512LL * 1024 * 1024;

// Accepts both cases, so 'f' and 'F' give 15; -1 marks any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What a URI's path may hold unescaped (RFC 3986 pchar and '/').
bool isPathCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr;
}

// The caller makes sure four bytes exist from `at`. Each goes through uint8_t first, since a
// signed char of 0x80 or more would spread its sign over the higher bits.
uint32_t bigEndian(std::string_view bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
        | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

}  // namespace

std::optional<std::string> localPath(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme || uri.size() <= scheme.size() || uri[scheme.size()] != '/')
        return std::nullopt;
    std::string path;
    for (size_t i = scheme.size(); i < uri.size(); ++i) {
        if (uri[i] == '%') {
            // Both digits must lie inside the URI; `low` is read only once `high` is valid, which
            // covers the bound for both. "%41" gives 4 * 16 + 1 = 65, 'A'.
            const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(uri[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            path += char(high * 16 + low);
            i += 2;
        } else if (isPathCharacter(uri[i])) {
            path += uri[i];
        } else {
            return std::nullopt;
        }
    }
    // Checked after decoding, because an escape such as %0A can bring in characters the loop would
    // refuse unescaped.
    if (!isPlainText(path))
        return std::nullopt;
    return path;
}

std::variant<std::string, Problem> read(const std::string& path)
{
    // O_NOFOLLOW: a link planted at a shared path leads nowhere; O_NONBLOCK: a FIFO there does not hang us.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return Problem{Problem::Kind::cannotOpen, errno};
    std::variant<std::string, Problem> result;
    struct stat status {};
    // Asked of the open descriptor, not the path, so the type and size are those of the very file
    // read below, even if the path is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        result = Problem{Problem::Kind::notRegular};
    } else if (status.st_size > maximumBytes) {
        result = Problem{Problem::Kind::tooLarge};
    } else {
        std::string bytes(size_t(status.st_size), '\0');
        size_t done = 0;
        // A read may return less than asked, so it repeats until the size seen by fstat is
        // reached. An interrupted read is retried; end of file or another error stops it and keeps
        // the bytes so far.
        while (done < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        bytes.resize(done);
        if (bytes.empty())
            result = Problem{Problem::Kind::empty};
        else
            result = std::move(bytes);
    }
    ::close(descriptor);
    return result;
}

std::optional<Size> plainRgbPngSize(std::string_view file)
{
    constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. Every offset read below lies within them.
    if (file.size() < 33 || file.substr(0, 8) != signature || file.substr(12, 4) != "IHDR")
        return std::nullopt;
    // IHDR's data starts at 16. Width bytes 00 00 07 80 give 7 * 256 + 128 = 1920.
    const uint32_t width = bigEndian(file, 16);
    const uint32_t height = bigEndian(file, 20);
    const int depth = uint8_t(file[24]);
    const int colourType = uint8_t(file[25]);
    const int interlace = uint8_t(file[28]);
    // Colour type 2 is RGB. The upper limit also keeps both sizes within int for the conversion
    // below.
    if (depth != 8 || colourType != 2 || interlace != 0 || width == 0 || height == 0 || width > 65535 || height > 65535)
        return std::nullopt;
    return Size{int(width), int(height)};
}

}  // namespace PortalScreenshotFile
