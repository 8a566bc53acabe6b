/*
 * Decodes a PNG held in memory into a 32-bit QImage through libpng. decode reads the header,
 * applies the size limit, sets up transforms that bring the colour types to one four-byte layout,
 * and lets libpng write into the image's own scanlines. Source is the read position that
 * readFromBuffer advances; ErrorState carries the message that recordError stores before jumping
 * back to decode's cleanup branch. As that jump skips destructors, the image and row table are
 * heap objects deleted by hand on the way out.
 */
#include "Platform/Imaging/PngDecoder.h"

#include <QColorSpace>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace PngDecoder {
namespace {

struct Source
{
    // Borrowed from decode's caller, and must outlive the read.
    const QByteArray* data;
    qsizetype offset = 0;
};

struct ErrorState
{
    char message[256] = {};
};

void readFromBuffer(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // Compared with what remains, so the offset never passes the end: with 100 bytes and offset
    // 96, a request for 8 exceeds the 4 left. png_error does not return, so the copy is not
    // reached.
    if (qsizetype(length) > source->data->size() - source->offset)
        png_error(png, "the file ends before the image does");
    std::memcpy(out, source->data->constData() + source->offset, length);
    source->offset += qsizetype(length);
}

// libpng would print to stderr; the message is kept for the caller instead.
void recordError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    if (state)
        std::snprintf(state->message, sizeof state->message, "%s", message ? message : "unknown error");
    // libpng does not allow an error handler to return, so control must leave by the jump.
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) { }

}  // namespace

bool isPng(const QByteArray& data)
{
    // png_sig_cmp reads eight bytes here, hence the size test before it.
    return data.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(data.constData()), 0, 8) == 0;
}

Result decode(const QByteArray& data, qint64 maximumBytes)
{
    Result result;
    if (!isPng(data)) {
        result.error = QStringLiteral("not a PNG file");
        return result;
    }
    ErrorState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, recordError, ignoreWarning);
    if (!png) {
        result.error = QStringLiteral("out of memory");
        return result;
    }
    png_infop info = png_create_info_struct(png);
    Source source{&data};
    // Written before setjmp and read after a longjmp: volatile keeps them out of registers.
    QImage* volatile image = new QImage;
    std::vector<png_bytep>* volatile rows = new std::vector<png_bytep>;
    // A missing info struct shares the cleanup with later errors. It leaves the message empty,
    // which is then reported as out of memory.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        delete rows;
        delete image;
        result.error = QString::fromUtf8(state.message[0] ? state.message : "out of memory");
        return result;
    }
    png_set_read_fn(png, &source, readFromBuffer);
    // Ancillary chunks can be many; text and unknown chunks are never needed.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    // Caps the memory for a single chunk at 16777216 bytes, separately from the caller's limit on
    // pixels.
    png_set_chunk_malloc_max(png, 16 * 1024 * 1024);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Widened before multiplying: 60000x60000 needs 14400000000 bytes, which does not fit 32 bits.
    // The other bounds keep the row size and the height within an int.
    if (qint64(width) * qint64(height) * 4 > maximumBytes || width > 0x7fffffffu / 4 || height > 0x7fffffffu) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete rows;
        delete image;
        result.tooLarge = true;
        result.error = QStringLiteral("%1x%2 pixels need %3 MB decoded, more than the %4 MB allowed")
                           .arg(width)
                           .arg(height)
                           .arg((qint64(width) * qint64(height) * 4) >> 20)
                           .arg(maximumBytes >> 20);
        return result;
    }

    const int colorType = png_get_color_type(png, info);
    // A tRNS chunk gives transparency to palette, grey or RGB files whose colour type has no alpha
    // bit.
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);  // palette to RGB, low bit depths to 8, tRNS to an alpha channel
    png_set_scale_16(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // QImage's 0xAARRGGBB words lie in memory as B, G, R, A on little-endian machines; the filler
    // supplies an opaque fourth byte where the file has no alpha.
    png_set_bgr(png);
    if (!alpha)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
    if (alpha)
        png_set_swap_alpha(png);
    else
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    // Must be set before png_read_update_info, which fixes the transforms and the row size;
    // png_read_image then runs all passes of an interlaced file.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    *image = QImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image->isNull())
        png_error(png, "out of memory");
    // libpng takes one pointer per row, and interlaced files revisit rows, so the table must cover
    // the full height.
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        (*rows)[y] = image->scanLine(int(y));
    // The end of the file is not read: whatever follows the pixels cannot change them.
    png_read_image(png, rows->data());

    png_charp profileName = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    // The profile stays owned by the info struct, so it is copied before that is destroyed.
    if (png_get_iCCP(png, info, &profileName, &compression, &profile, &profileLength) && profile && profileLength) {
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileLength)));
        if (space.isValid())
            image->setColorSpace(space);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    result.image = std::move(*image);
    delete rows;
    delete image;
    return result;
}

}  // namespace PngDecoder
