#pragma once

#include <optional>
#include <string_view>

// The picture file the Screenshot portal answers with (read by PortalScreenshotFile), as far as the plain capture
// module writes it as it came: only a picture the command line would write as it came too.
namespace PortalPictureFile {

struct Size
{
    int width = 0;
    int height = 0;
};

// The width and height in a PNG file's header when it holds 8-bit RGB without transparency, interlacing or a
// palette: a picture written as the program writes one.
std::optional<Size> plainRgbPngSize(std::string_view file);

}  // namespace PortalPictureFile
