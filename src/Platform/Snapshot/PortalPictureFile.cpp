/*
 * Takes a PNG's size from the fixed positions of its header, without decoding any pixels.
 */
#include "Platform/Snapshot/PortalPictureFile.h"

#include <cstdint>

namespace PortalPictureFile {
namespace {

// The caller makes sure that four bytes follow `at`. The step through uint8_t keeps bytes from
// 0x80 up from being sign-extended.
uint32_t bigEndian(std::string_view bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
        | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

}  // namespace
std::optional<Size> plainRgbPngSize(std::string_view file)
{
    constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the signature (8) and the whole IHDR chunk (length 4, type 4, data 13, checksum
    // 4), so the offsets read below are within the file.
    if (file.size() < 33 || file.substr(0, 8) != signature || file.substr(12, 4) != "IHDR")
        return std::nullopt;
    const uint32_t width = bigEndian(file, 16);
    const uint32_t height = bigEndian(file, 20);
    const int depth = uint8_t(file[24]);
    const int colourType = uint8_t(file[25]);
    const int interlace = uint8_t(file[28]);
    if (depth != 8 || colourType != 2 || interlace != 0 || width == 0 || height == 0 || width > 65535 || height > 65535)
        return std::nullopt;
    return Size{int(width), int(height)};
}

}  // namespace PortalPictureFile
