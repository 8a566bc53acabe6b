/*
 * Produces the replacement pixels for a region by picking a filter for the effect. The region is
 * first cut to the image and turned into whole pixels, and that rectangle then drives the block
 * filter, the blur, or the two in sequence.
 */
#include "Annotation/Redaction/AnnotationMosaicRenderer.h"

#include "Annotation/Redaction/AnnotationPixelator.h"
#include "Annotation/Redaction/GaussianBlurFilter.h"
#include "Annotation/Redaction/PixelateFilter.h"

#include <algorithm>
#include <cmath>

namespace {

// The whole pixels of a region within the image; null when it leaves less than a pixel of the image.
std::optional<QRect> imagePixelRect(const QImage& image, const std::optional<QRectF>& region)
{
    const QRectF extent(0, 0, image.width(), image.height());
    const QRectF clip = region ? region->intersected(extent) : extent;
    // Testing the size before rounding down means the integer width and height below are at least
    // 1. Rounding down also keeps the rectangle inside the image: a region from 10 to 14 in an
    // image 12 wide gives x 10, width 2.
    if (clip.isNull() || clip.width() < 1 || clip.height() < 1)
        return std::nullopt;
    const int x = static_cast<int>(std::floor(clip.left()));
    const int y = static_cast<int>(std::floor(clip.top()));
    const int width = static_cast<int>(std::floor(clip.width()));
    const int height = static_cast<int>(std::floor(clip.height()));
    return QRect(x, y, width, height);
}

QImage pixelateFallback(const QImage& image, int radius, const std::optional<QRectF>& region)
{
    // The whole image is pixelated before the region is cut out, so the blocks lie where a
    // whole-image pass puts them, whatever the region.
    const QImage pixelated = AnnotationPixelator::pixelatedImage(image, radius);
    if (!region || pixelated.isNull())
        return pixelated;
    const QRectF r = region->normalized();
    return pixelated.copy(QRect(static_cast<int>(r.left()), static_cast<int>(r.top()), static_cast<int>(r.width()),
                                static_cast<int>(r.height())));
}

}  // namespace

namespace AnnotationMosaicRenderer {

QImage renderedImage(const QImage& image, AnnotationMosaicEffect effect, int radius, const std::optional<QRectF>& region)
{
    if (image.width() < 1 || image.height() < 1)
        return {};
    using GaussianBlurFilter::EdgeMode;
    const std::optional<QRect> clip = imagePixelRect(image, region);
    switch (effect) {
    case AnnotationMosaicEffect::pixelate: {
        QImage result;
        if (clip)
            result = PixelateFilter::pixelated(image, std::max(radius, 2), *clip);
        return result.isNull() ? pixelateFallback(image, radius, region) : result;
    }
    case AnnotationMosaicEffect::secureBlur: {
        if (!clip)
            return {};
        // The blur is scaled to the blocks: radius 10 gives blocks of 10 pixels and a sigma of
        // 3.5, whose reach is 9.
        const double sigma = std::max(0.35 * radius, 1.0);
        const int reach = GaussianBlurFilter::reach(sigma);
        // Pixelate the clip plus the blur's reach, so the blur sees the same blocks as a whole-image pass.
        const QRect apron = clip->adjusted(-reach, -reach, reach, reach).intersected(image.rect());
        const QImage pixelated = PixelateFilter::pixelated(image, std::max(radius, 2), apron);
        if (pixelated.isNull())
            return {};
        // The clip must be restated in the apron's own coordinates. With a reach of 9, a clip
        // starting at x 100 has its apron at 91 and so starts at 9. At an image border the apron
        // is cut short, and clamping then repeats the true edge pixels.
        return GaussianBlurFilter::blurred(pixelated, sigma, EdgeMode::clamp, clip->translated(-apron.topLeft()));
    }
    case AnnotationMosaicEffect::smoothBlur:
        if (!clip)
            return {};
        // Here the radius itself is the sigma, and the blur reads the original pixels, not blocks.
        return GaussianBlurFilter::blurred(image, std::max(radius, 1), EdgeMode::clamp, *clip);
    case AnnotationMosaicEffect::blackOut:
        return {};
    }
    return {};
}

}  // namespace AnnotationMosaicRenderer
