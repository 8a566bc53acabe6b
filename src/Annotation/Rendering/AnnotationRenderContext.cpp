#include "Annotation/Rendering/AnnotationRenderContext.h"

#include "Annotation/Redaction/AnnotationMosaicRenderer.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

size_t qHash(const AnnotationRenderContext::MosaicRegionCacheKey& key, size_t seed)
{
    return qHashMulti(seed, static_cast<int>(key.effect), key.radiusInSourcePixels, key.regionX, key.regionY,
                      key.regionWidth, key.regionHeight);
}

AnnotationRenderContext::AnnotationRenderContext(QImage sourceImage, const Rect& imageDrawRect)
    : m_sourceImage(std::move(sourceImage))
    , m_imageDrawRect(imageDrawRect)
{
}

int AnnotationRenderContext::radiusInSourcePixels(AnnotationMosaicEffect effect, double radius) const
{
    const double sx = m_sourceImage.width() / std::max(m_imageDrawRect.width(), 1.0);
    const double sy = m_sourceImage.height() / std::max(m_imageDrawRect.height(), 1.0);
    const double minimum = effect == AnnotationMosaicEffect::smoothBlur ? 1 : 2;
    const double scaled = std::round(radius * std::max({sx, sy, 1.0}));
    // Keeps absurd radii within int; a blur that wide is a flat colour anyway.
    return static_cast<int>(std::clamp(std::max(minimum, scaled), minimum, 1.0e6));
}

std::optional<AnnotationRenderContext::RegionImage> AnnotationRenderContext::mosaicRegionImage(
    AnnotationMosaicEffect effect, double radius, const Rect& canvasRect) const
{
    if (effect == AnnotationMosaicEffect::blackOut)
        return std::nullopt;
    const double pw = m_sourceImage.width();
    const double ph = m_sourceImage.height();
    const double sx = pw / std::max(m_imageDrawRect.width(), 1.0);
    const double sy = ph / std::max(m_imageDrawRect.height(), 1.0);
    const int rp = radiusInSourcePixels(effect, radius);

    const Rect mapped((canvasRect.minX() - m_imageDrawRect.minX()) * sx,
                      (canvasRect.minY() - m_imageDrawRect.minY()) * sy, canvasRect.width() * sx,
                      canvasRect.height() * sy);
    const Rect region = mapped.integral().intersection(Rect(0, 0, pw, ph));
    if (region.isNull() || region.width() < 1 || region.height() < 1)
        return std::nullopt;
    const Rect drawRect(m_imageDrawRect.minX() + region.minX() / sx, m_imageDrawRect.minY() + region.minY() / sy,
                        region.width() / sx, region.height() / sy);

    const MosaicRegionCacheKey key{effect,
                                   rp,
                                   static_cast<int>(region.minX()),
                                   static_cast<int>(region.minY()),
                                   static_cast<int>(region.width()),
                                   static_cast<int>(region.height())};
    const auto cached = m_mosaicRegionImages.constFind(key);
    if (cached != m_mosaicRegionImages.constEnd())
        return RegionImage{cached.value(), drawRect};

    const QImage rendered = AnnotationMosaicRenderer::renderedImage(m_sourceImage, effect, rp, region);
    if (rendered.isNull())
        return std::nullopt;
    if (m_mosaicRegionImages.size() >= maximumCachedRegions)
        m_mosaicRegionImages.clear();
    m_mosaicRegionImages.insert(key, rendered);
    return RegionImage{rendered, drawRect};
}
