/*
 * Turns JPEG bytes held in memory into a QImage by driving libjpeg one scanline at a time. decode
 * checks the signature, reads the header, compares the pixel size with the limit, then allocates
 * the image and fills it, with CMYK rows passing through a side buffer. libjpeg reports trouble
 * through callbacks in ErrorManager: fatal errors and pixel-damaging warnings end in stop, which
 * jumps back into decode's setjmp branch for cleanup. The jump runs no destructors, so what must
 * be freed is held by pointers set up before setjmp.
 */
#include "Platform/Imaging/JpegDecoder.h"

#include <QColorSpace>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace JpegDecoder {
namespace {

struct ErrorManager
{
    // Must stay the first member: stop casts the jpeg_error_mgr pointer in info->err back to the
    // whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// The text is formatted before the jump, while the codec state that describes the error still
// exists.
[[noreturn]] void stop(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings that mean pixels are missing or wrong; libjpeg would carry on and paint them grey.
bool damagesPixels(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

void emitMessage(j_common_ptr info, int level)
{
    // libjpeg passes -1 for corrupt-data warnings and 0 or more for trace messages, which are
    // dropped here.
    if (level < 0 && damagesPixels(info->err->msg_code))
        stop(info);
}

void discardMessage(j_common_ptr) { }

// Adobe's inverted CMYK (0 is full ink) to opaque RGB.
void convertInvertedCmyk(const JSAMPLE* cmyk, QRgb* out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        // K is inverted too, so 255 means no black and leaves the colour as it is; with C and K
        // both 128, red is 128 * 128 / 255 = 64.
        const int k = cmyk[3];
        out[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
    }
}

}  // namespace

bool isJpeg(const QByteArray& data)
{
    // The size test comes first, so shorter data is never indexed.
    return data.size() >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF;
}

Result decode(const QByteArray& data, qint64 maximumBytes)
{
    Result result;
    if (!isJpeg(data)) {
        result.error = QStringLiteral("not a JPEG file");
        return result;
    }
    // Zeroed, so that destroying it finds nothing to free if creation itself fails; the error
    // manager is attached first because creation can already report errors.
    jpeg_decompress_struct info {};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = stop;
    errors.base.emit_message = emitMessage;
    errors.base.output_message = discardMessage;
    // Written before setjmp and read after a longjmp: volatile keeps them out of registers.
    QImage* volatile image = new QImage;
    std::vector<JSAMPLE>* volatile cmykRow = new std::vector<JSAMPLE>;
    // The direct call gives 0 and goes on; a jump from stop arrives here with 1.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        delete cmykRow;
        delete image;
        result.error = QString::fromUtf8(errors.message[0] ? errors.message : "unknown error");
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    // Has to precede jpeg_read_header, which would otherwise skip these markers and leave
    // jpeg_read_icc_profile nothing to assemble.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);  // ICC profile chunks
    jpeg_read_header(&info, TRUE);

    const qint64 width = info.image_width;
    const qint64 height = info.image_height;
    // The width bound keeps a row of four-byte pixels within a 32-bit int. In the message,
    // 4000x3000 needs 48000000 bytes, shown as 45 MB because the shift drops the fraction.
    if (width * height * 4 > maximumBytes || width > 0x7fffffff / 4) {
        jpeg_destroy_decompress(&info);
        delete cmykRow;
        delete image;
        result.tooLarge = true;
        result.error = QStringLiteral("%1x%2 pixels need %3 MB decoded, more than the %4 MB allowed")
                           .arg(width)
                           .arg(height)
                           .arg((width * height * 4) >> 20)
                           .arg(maximumBytes >> 20);
        return result;
    }

    // libjpeg turns YCCK into CMYK but neither into RGB, so both take the manual conversion.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // libjpeg-turbo fills the X byte with 0xff, which is what Format_RGB32 needs.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
#else
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_XRGB;
#endif
    jpeg_start_decompress(&info);

    *image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image->isNull())
        ERREXIT1(&info, JERR_OUT_OF_MEMORY, 0);
    if (cmyk)
        cmykRow->resize(size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        auto* line = reinterpret_cast<QRgb*>(image->scanLine(int(info.output_scanline)));
        // RGB rows are decoded straight into the image's memory, without a copy.
        JSAMPROW row = cmyk ? cmykRow->data() : reinterpret_cast<JSAMPROW>(line);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            ERREXIT(&info, JERR_INPUT_EMPTY);
        if (cmyk)
            convertInvertedCmyk(cmykRow->data(), line, info.output_width);
    }

    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    // A profile that Qt cannot use leaves the image without a colour space; it does not fail the
    // decode.
    if (jpeg_read_icc_profile(&info, &profile, &profileLength) && profile && profileLength) {
        const QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(profile), qsizetype(profileLength)));
        if (space.isValid())
            image->setColorSpace(space);
    }
    // The profile was allocated with malloc for the caller; freeing null is harmless when there
    // was none.
    std::free(profile);
    // The end of the file is not read: whatever follows the pixels cannot change them.
    jpeg_destroy_decompress(&info);
    result.image = std::move(*image);
    delete cmykRow;
    delete image;
    return result;
}

}  // namespace JpegDecoder
