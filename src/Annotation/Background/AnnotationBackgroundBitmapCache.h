#pragma once

#include "Annotation/Background/AnnotationBackgroundStyle.h"

#include <QImage>
#include <QRectF>

#include <optional>

// The last blurred backdrop and the last shadow of one canvas, reused while the source image object, the crop rect
// and the style's values stay the same. A failed computation keeps the old entry.
class AnnotationBackgroundBitmapCache
{
public:
    QImage blurredBackdrop(const QImage& source, const std::optional<QRectF>& cropRect, const QRectF& imageDrawRect,
                           const AnnotationBackgroundStyle& style);
    std::optional<AnnotationBackgroundShadow> cachedShadow(const QImage& source, const std::optional<QRectF>& cropRect,
                                                           const QRectF& imageDrawRect,
                                                           const AnnotationBackgroundStyle& style);

private:
    struct Key
    {
        qint64 source = 0;  // the image object's identity, not its pixels
        std::optional<QRectF> cropRect;
        double cornerRadius = 0;
        double amount = 0;
        bool operator==(const Key&) const = default;
    };

    std::optional<std::pair<Key, QImage>> m_blurredBackdrop;
    std::optional<std::pair<Key, AnnotationBackgroundShadow>> m_shadow;
};
