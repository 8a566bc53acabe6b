#pragma once

#include "Annotation/Redaction/AnnotationMosaicEffect.h"

#include <QHash>
#include <QImage>
#include <QRectF>

#include <optional>

// What shapes need of the image they lie on: the source pixels for redaction, where the image is drawn in canvas
// units, and the redacted regions already made.
class AnnotationRenderContext
{
public:
    struct MosaicRegionCacheKey
    {
        AnnotationMosaicEffect effect;
        int radiusInSourcePixels;
        int regionX;
        int regionY;
        int regionWidth;
        int regionHeight;
        bool operator==(const MosaicRegionCacheKey&) const = default;
    };

    struct RegionImage
    {
        QImage image;  // top-down rows, exactly the region's pixels
        QRectF drawRect;  // canvas units
    };

    static constexpr int maximumCachedRegions = 64;

    AnnotationRenderContext(QImage sourceImage, const QRectF& imageDrawRect);

    const QImage& sourceImage() const { return m_sourceImage; }
    const QRectF& imageDrawRect() const { return m_imageDrawRect; }

    // An exported image must never show what a redaction hides: a redaction replaces the pixels under it, and one
    // that cannot be rendered is filled opaque black instead of the on-screen translucent placeholder.
    bool isForExport() const { return m_forExport; }
    void setForExport(bool forExport) { m_forExport = forExport; }

    // The transformed part of the source under `canvasRect`, and where to draw it; absent for black-out and for
    // regions that miss the image or are smaller than a source pixel.
    // The cache is not part of the context's meaning, so a const context (what shapes receive) still fills it.
    std::optional<RegionImage> mosaicRegionImage(AnnotationMosaicEffect effect, double radiusInCanvasPoints,
                                                 const QRectF& canvasRect) const;

    // The radius in source pixels that a radius in canvas points gives for this effect.
    int radiusInSourcePixels(AnnotationMosaicEffect effect, double radiusInCanvasPoints) const;

    int cachedRegionCount() const { return static_cast<int>(m_mosaicRegionImages.size()); }

private:
    QImage m_sourceImage;
    QRectF m_imageDrawRect;
    bool m_forExport = false;
    mutable QHash<MosaicRegionCacheKey, QImage> m_mosaicRegionImages;
};

size_t qHash(const AnnotationRenderContext::MosaicRegionCacheKey& key, size_t seed = 0);
