#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The picture file the Screenshot portal answers with, checked and read one way for every capture path, without Qt
// so that the plain capture module shares it. The file may sit at a fixed path shared by every caller (/tmp/out.png
// with some backends), so it is read once, at once, and only as what it claims to be.
namespace PortalScreenshotFile {

// The local path of a `file:///...` URI whose path holds only characters a URI may carry as they are and %XX
// escapes, decoded into plain text (no control characters, well-formed UTF-8); nothing for any other URI (a host, a
// query or fragment, another scheme).
std::optional<std::string> localPath(std::string_view uri);

struct Problem
{
    enum class Kind {
        cannotOpen,  // missing, unreadable, or a link (never followed): `error` says why
        notRegular,  // a folder, a FIFO, a device
        tooLarge,    // larger than any screenshot's file
        empty,
    };
    Kind kind = Kind::cannotOpen;
    int error = 0;
};

// The bytes of the regular file at exactly `path`, never read through a link, nor waiting on a FIFO.
std::variant<std::string, Problem> read(const std::string& path);

struct Size
{
    int width = 0;
    int height = 0;
};

// The width and height in a PNG file's header when it holds 8-bit RGB without transparency, interlacing or a
// palette: a picture as the program writes one, which a whole-screen capture in PNG may write as it came.
std::optional<Size> plainRgbPngSize(std::string_view file);

}  // namespace PortalScreenshotFile
