#include "Platform/Imaging/PngEncoder.h"

#include "Platform/Imaging/PngStripEncoder.h"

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

// The filters among which PngStripEncoder chooses for each row.
constexpr int stripFilters = PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_PAETH;

// libpng reports errors by longjmp; warnings are not interesting to a user.
void ignoreWarning(png_structp, png_const_charp) { }

}  // namespace

Settings Settings::fast()
{
    // Measured on desktop-like 1080p content (bench/PngEncodeBench): the strips choose among Sub, Up and Paeth
    // from a sample of each row, far cheaper than libpng's choice among all five over every byte. zlib's levels 1
    // to 3 take the same time on screenshots; 3 makes files about 3% smaller. A small hash table (memory level 7)
    // stays in cache: faster than the default and as small.
    Settings settings;
    settings.compressionLevel = 3;
    settings.filters = stripFilters;
    settings.memoryLevel = 7;
    settings.bufferSize = 256 * 1024;
    settings.threads = 0;
    return settings;
}

std::optional<QByteArray> encode(const QImage& source, const Settings& settings)
{
    if (source.isNull())
        return std::nullopt;
    if (settings.threads != 1 && settings.filters == stripFilters && settings.strategy < 0)
        return PngStripEncoder::encode(source, settings.compressionLevel, settings.threads);
    const bool alpha = source.hasAlphaChannel();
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
    std::vector<png_byte> row;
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
    if (settings.memoryLevel > 0)
        png_set_compression_mem_level(png, settings.memoryLevel);
    if (settings.bufferSize > 0)
        png_set_compression_buffer_size(png, settings.bufferSize);
    png_write_info(png, info);
    // Rows are repacked to R, G, B(, A) bytes in one pass: cheaper than libpng's own byte-swapping and filler
    // stripping transforms, which walk every row twice.
    const int channels = alpha ? 4 : 3;
    row.resize(size_t(image.width()) * size_t(channels));
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        png_bytep out = row.data();
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = pixels[x];
            *out++ = png_byte(qRed(pixel));
            *out++ = png_byte(qGreen(pixel));
            *out++ = png_byte(qBlue(pixel));
            if (alpha)
                *out++ = png_byte(qAlpha(pixel));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return buffer;
}

}  // namespace PngEncoder
