/*
 * Keeps two independent one-entry memos in front of AnnotationBackgroundRenderer, one for the
 * backdrop and one for the shadow. Each call builds a key, returns the stored result on an exact
 * match, and otherwise renders and, on success, replaces the entry.
 */
#include "Annotation/Background/AnnotationBackgroundBitmapCache.h"

#include "Annotation/Background/AnnotationBackgroundRenderer.h"

QImage AnnotationBackgroundBitmapCache::blurredBackdrop(const QImage& source, const std::optional<QRectF>& cropRect,
                                                        const QRectF& imageDrawRect,
                                                        const AnnotationBackgroundStyle& style)
{
    // Other fills return before the entry is touched, so a stored backdrop survives a switch to
    // another fill and back.
    const auto* blur = std::get_if<AnnotationBackgroundFills::Blur>(&style.fill);
    if (!blur)
        return {};
    // The backdrop does not depend on the corner radius.
    const Key key{source.cacheKey(), cropRect, 0, blur->amount};
    if (m_blurredBackdrop && m_blurredBackdrop->first == key)
        return m_blurredBackdrop->second;
    const QImage image = AnnotationBackgroundRenderer::blurredBackdrop(source, cropRect, imageDrawRect, blur->amount);
    if (image.isNull())
        return {};
    m_blurredBackdrop = std::make_pair(key, image);
    return image;
}

std::optional<AnnotationBackgroundShadow> AnnotationBackgroundBitmapCache::cachedShadow(
    const QImage& source, const std::optional<QRectF>& cropRect, const QRectF& imageDrawRect,
    const AnnotationBackgroundStyle& style)
{
    // The key's amount holds the shadow strength here. Doubles are compared exactly, so going from
    // 0.5 to 0.51 renders again.
    const Key key{source.cacheKey(), cropRect, style.cornerRadius, style.shadow};
    if (m_shadow && m_shadow->first == key)
        return m_shadow->second;
    auto shadow = AnnotationBackgroundRenderer::shadowImage(source, cropRect, imageDrawRect, style);
    if (shadow)
        m_shadow = std::make_pair(key, *shadow);
    return shadow;
}
