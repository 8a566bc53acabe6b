#include "Platform/Imaging/PngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

namespace PngEncoder {
namespace {

void appendToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    auto* buffer = static_cast<QByteArray*>(png_get_io_ptr(png));
    buffer->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

void flushNothing(png_structp) { }

// libpng reports errors by longjmp; warnings are not interesting to a user.
void ignoreWarning(png_structp, png_const_charp) { }

}  // namespace

Settings Settings::fast()
{
    // Measured on desktop-like 1080p content (bench/PngEncodeBench): the Up filter with zlib level 1 keeps
    // runs of flat panels and text lines cheap to find.
    Settings settings;
    settings.compressionLevel = 1;
    settings.filters = PNG_FILTER_UP;
    return settings;
}

std::optional<QByteArray> encode(const QImage& source, const Settings& settings)
{
    if (source.isNull())
        return std::nullopt;
    const bool alpha = source.hasAlphaChannel();
    // Qt keeps 32-bit pixels as B, G, R, A/X bytes in memory on little-endian machines; libpng reads them in
    // place with png_set_bgr (and png_set_filler to skip the unused byte).
    const QImage image = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;

    QByteArray buffer;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    png_set_write_fn(png, &buffer, appendToBuffer, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
        alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, settings.compressionLevel);
    if (settings.filters >= 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
    if (settings.strategy >= 0)
        png_set_compression_strategy(png, settings.strategy);
    png_write_info(png, info);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    for (int y = 0; y < image.height(); ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.constScanLine(y));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return buffer;
}

}  // namespace PngEncoder
