/*
 * Asks PngDecoder and then JpegDecoder whether they recognise the bytes, and leaves everything
 * else to Qt's QImageReader. Whichever decoder runs, its image, size refusal and error text end up
 * in the same Result. An image that was decoded then gets one resolution and, where needed, a
 * conversion to sRGB, while a null one returns before those steps.
 */
#include "Storage/ImageDecoding.h"

#include "Platform/Imaging/JpegDecoder.h"
#include "Platform/Imaging/PngDecoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include <algorithm>

namespace ImageDecoding {
namespace {

Result decodedByQt(const QByteArray& data, qint64 maximumBytes)
{
    Result result;
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    // Qt counts this limit in whole megabytes and takes 0 as no limit, so a maximum below 1 MB is
    // raised to 1.
    reader.setAllocationLimit(int(std::max<qint64>(1, maximumBytes >> 20)));
    const QSize size = reader.size();
    // Four bytes a pixel, multiplied in 64 bits: 8000 x 6000 needs 192,000,000 bytes, over the
    // default 167,772,160, and is refused before decoding. A format that reports no size is held
    // only by the allocation limit.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > maximumBytes) {
        result.tooLarge = true;
        result.error = QStringLiteral("%1x%2 pixels need %3 MB decoded, more than the %4 MB allowed")
                           .arg(size.width())
                           .arg(size.height())
                           .arg((qint64(size.width()) * size.height() * 4) >> 20)
                           .arg(maximumBytes >> 20);
        return result;
    }
    result.image = reader.read();
    if (result.image.isNull())
        result.error = reader.errorString();
    return result;
}

}  // namespace

Result decode(const QByteArray& data, qint64 maximumBytes)
{
    Result result;
    if (PngDecoder::isPng(data)) {
        PngDecoder::Result png = PngDecoder::decode(data, maximumBytes);
        result.image = std::move(png.image);
        result.tooLarge = png.tooLarge;
        result.error = png.error;
    } else if (JpegDecoder::isJpeg(data)) {
        JpegDecoder::Result jpeg = JpegDecoder::decode(data, maximumBytes);
        result.image = std::move(jpeg.image);
        result.tooLarge = jpeg.tooLarge;
        result.error = jpeg.error;
    } else {
        result = decodedByQt(data, maximumBytes);
    }
    if (result.image.isNull())
        return result;
    // A fresh image carries Qt's default resolution, so it serves as the source of both values.
    const QImage plain(1, 1, QImage::Format_RGB32);
    result.image.setDotsPerMeterX(plain.dotsPerMeterX());
    result.image.setDotsPerMeterY(plain.dotsPerMeterY());
    if (result.image.colorSpace().isValid() && result.image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        result.image.convertToColorSpace(QColorSpace::SRgb);
    return result;
}

}  // namespace ImageDecoding
