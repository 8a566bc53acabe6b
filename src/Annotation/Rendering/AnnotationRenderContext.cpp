/*
 * Converts a redaction box from canvas units to source pixels, has its replacement image rendered,
 * and remembers the result. A request fixes the radius and the pixel region first, since together
 * with the effect they form the cache key. The pixels are cached, while the rectangle to draw them
 * in is worked out on each call.
 */
#include "Annotation/Rendering/AnnotationRenderContext.h"

#include "Annotation/Redaction/AnnotationMosaicRenderer.h"
#include "Utilities/RectRules.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

// Covers the same fields that operator== compares, so equal keys hash alike, as QHash requires.
size_t qHash(const AnnotationRenderContext::MosaicRegionCacheKey& key, size_t seed)
{
    return qHashMulti(seed, static_cast<int>(key.effect), key.radiusInSourcePixels, key.regionX, key.regionY,
                      key.regionWidth, key.regionHeight);
}

AnnotationRenderContext::AnnotationRenderContext(QImage sourceImage, const QRectF& imageDrawRect)
    : m_sourceImage(std::move(sourceImage))
    , m_imageDrawRect(imageDrawRect)
{
}

int AnnotationRenderContext::radiusInSourcePixels(AnnotationMosaicEffect effect, double radius) const
{
    // Treating a width or height below 1 as 1 avoids dividing by zero.
    const double sx = m_sourceImage.width() / std::max(m_imageDrawRect.width(), 1.0);
    const double sy = m_sourceImage.height() / std::max(m_imageDrawRect.height(), 1.0);
    const double minimum = effect == AnnotationMosaicEffect::smoothBlur ? 1 : 2;
    // Takes the larger of the two scales, and at least 1, so an image drawn enlarged does not get
    // a smaller radius. A 2000-pixel-wide image drawn 1000 units wide, with the same ratio in
    // height, turns radius 10 into 20.
    const double scaled = std::round(radius * std::max({sx, sy, 1.0}));
    // Keeps absurd radii within int; a blur that wide is a flat colour anyway.
    return static_cast<int>(std::clamp(std::max(minimum, scaled), minimum, 1.0e6));
}

std::optional<AnnotationRenderContext::RegionImage> AnnotationRenderContext::mosaicRegionImage(
    AnnotationMosaicEffect effect, double radius, const QRectF& canvasRect) const
{
    if (effect == AnnotationMosaicEffect::blackOut)
        return std::nullopt;
    const double pw = m_sourceImage.width();
    const double ph = m_sourceImage.height();
    const double sx = pw / std::max(m_imageDrawRect.width(), 1.0);
    const double sy = ph / std::max(m_imageDrawRect.height(), 1.0);
    const int rp = radiusInSourcePixels(effect, radius);

    // Moves the box to the image's origin, then scales each axis separately.
    const QRectF mapped((canvasRect.left() - m_imageDrawRect.left()) * sx,
                      (canvasRect.top() - m_imageDrawRect.top()) * sy, canvasRect.width() * sx,
                      canvasRect.height() * sy);
    const QRectF region = outwardIntegral(mapped).intersected(QRectF(0, 0, pw, ph));
    if (region.isNull() || region.width() < 1 || region.height() < 1)
        return std::nullopt;
    // Derived back from the pixel region, not from canvasRect, so the rendered pixels land exactly
    // over the source pixels they replace.
    const QRectF drawRect(m_imageDrawRect.left() + region.left() / sx, m_imageDrawRect.top() + region.top() / sy,
                        region.width() / sx, region.height() / sy);

    // Boxes that cover the same source pixels share an entry even if their canvas rectangles
    // differ slightly. The source image needs no place in the key, as the cache belongs to a
    // single context.
    const MosaicRegionCacheKey key{effect,
                                   rp,
                                   static_cast<int>(region.left()),
                                   static_cast<int>(region.top()),
                                   static_cast<int>(region.width()),
                                   static_cast<int>(region.height())};
    const auto cached = m_mosaicRegionImages.constFind(key);
    if (cached != m_mosaicRegionImages.constEnd())
        return RegionImage{cached.value(), drawRect};

    const QImage rendered = AnnotationMosaicRenderer::renderedImage(m_sourceImage, effect, rp, region);
    // A failure is not stored, so the next call tries again.
    if (rendered.isNull())
        return std::nullopt;
    // A full cache is emptied outright instead of dropping its oldest entry, which keeps it at 64
    // images or fewer. Images already returned stay valid, because QImage shares its data by
    // reference count.
    if (m_mosaicRegionImages.size() >= maximumCachedRegions)
        m_mosaicRegionImages.clear();
    m_mosaicRegionImages.insert(key, rendered);
    return RegionImage{rendered, drawRect};
}
