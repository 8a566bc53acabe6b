/*
 * Compresses a QImage into JPEG bytes in one TurboJPEG call, after mapping the 0...1 quality to
 * libjpeg's scale; a null image or a failed call gives nullopt.
 */
#include "Platform/Imaging/JpegEncoder.h"

#include <turbojpeg.h>

#include <cmath>

namespace JpegEncoder {

int libjpegQuality(double quality)
{
    // Tested first: NaN fails both range comparisons and would reach the integer cast.
    if (std::isnan(quality))
        return 75;
    const double scaled = std::round(quality * 100.0);
    // A quality of 0.004 scales to 0.4, rounds to 0 and is raised to 1.
    if (scaled < 1.0)
        return 1;
    if (scaled > 100.0)
        return 100;
    return static_cast<int>(scaled);
}

std::optional<QByteArray> encode(const QImage& source, double quality)
{
    if (source.isNull())
        return std::nullopt;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    tjhandle handle = tjInitCompress();
    if (!handle)
        return std::nullopt;
    // Left null so that TurboJPEG allocates the buffer, which tjFree releases after the bytes are
    // copied.
    unsigned char* output = nullptr;
    unsigned long size = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const int pixelFormat = TJPF_BGRX;
#else
    const int pixelFormat = TJPF_XRGB;
#endif
    const int status = tjCompress2(handle, image.constBits(), image.width(), static_cast<int>(image.bytesPerLine()),
        image.height(), pixelFormat, &output, &size, TJSAMP_444, libjpegQuality(quality), 0);
    std::optional<QByteArray> result;
    if (status == 0 && output)
        result = QByteArray(reinterpret_cast<const char*>(output), static_cast<qsizetype>(size));
    tjFree(output);
    tjDestroy(handle);
    return result;
}

}  // namespace JpegEncoder
