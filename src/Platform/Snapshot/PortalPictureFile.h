#pragma once

#include <optional>
#include <string>
#include <string_view>

// The picture file the Screenshot portal answers with, read as the full command line reads it, for the cases it
// reads in one plain way only; anything else is left to it.
namespace PortalPictureFile {

// The local path of a `file:///...` URI whose path holds only characters a URI may carry as they are and %XX
// escapes, decoded into plain text; nothing for any other URI.
std::optional<std::string> localPath(std::string_view uri);

// The bytes of the regular file at exactly `path`, never read through a link, a FIFO or a device; nothing when
// there is no such file, or it is empty or larger than any screenshot.
std::optional<std::string> read(const std::string& path);

struct Size
{
    int width = 0;
    int height = 0;
};

// The width and height in a PNG file's header when it holds 8-bit RGB without transparency, interlacing or a
// palette: a picture written as the program writes one.
std::optional<Size> plainRgbPngSize(std::string_view file);

}  // namespace PortalPictureFile
