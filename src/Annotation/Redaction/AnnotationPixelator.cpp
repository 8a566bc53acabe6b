/*
 * Makes coarse blocks by sampling the image down to roughly one pixel per block and drawing that
 * small image back at full size.
 */
#include "Annotation/Redaction/AnnotationPixelator.h"

#include <QPainter>

#include <algorithm>

namespace AnnotationPixelator {

QImage pixelatedImage(const QImage& image, int pixelBlockSize)
{
    const int width = image.width();
    const int height = image.height();
    if (width < 1 || height < 1)
        return {};
    const int block = std::max(pixelBlockSize, 1);
    // The block count is rounded down but never below one: 100 × 50 with blocks of 16 gives 6 × 3
    // samples, so blocks come out slightly larger than asked. Fast scaling picks existing pixels
    // instead of averaging them.
    const QImage small = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(std::max(width / block, 1), std::max(height / block, 1), Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation);
    if (small.isNull())
        return {};
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, width, height), small);
    painter.end();
    return result;
}

}  // namespace AnnotationPixelator
