/*
 * Lists the ready-made crop presets and derives a preset's label and aspect ratio from its kind.
 * Both lists keep their written order.
 */
#include "Annotation/Crop/AnnotationCropPreset.h"

#include "Utilities/L10n.h"

QList<AnnotationCropPreset> AnnotationCropPreset::ratios()
{
    return {free(), original(), ratio(1, 1), ratio(4, 3), ratio(3, 2), ratio(16, 9), ratio(9, 16), ratio(4, 5)};
}

QList<AnnotationCropPreset> AnnotationCropPreset::sizes()
{
    return {pixels(1920, 1080), pixels(1280, 720), pixels(1080, 1080), pixels(1080, 1920), pixels(1200, 630)};
}

QString AnnotationCropPreset::title() const
{
    switch (m_kind) {
    case Kind::free: return L10n::tr("Free");
    case Kind::original: return L10n::tr("Original Ratio");
    case Kind::ratio: return QStringLiteral("%1:%2").arg(m_width).arg(m_height);
    case Kind::pixels: return QStringLiteral("%1 \u00D7 %2").arg(m_width).arg(m_height);
    }
    return {};
}

std::optional<double> AnnotationCropPreset::aspectRatio(const QSizeF& imageSize) const
{
    switch (m_kind) {
    case Kind::free: return std::nullopt;
    case Kind::original:
        // Written as a negation so that a NaN height gives no ratio either.
        if (!(imageSize.height() > 0))
            return std::nullopt;
        return imageSize.width() / imageSize.height();
    case Kind::ratio:
    // A pixel size yields a ratio too, so 1920 × 1080 keeps its 16:9 shape when a handle is
    // dragged later.
    case Kind::pixels:
        if (m_height < 1)
            return std::nullopt;
        // Without the casts, integer division would turn 4:3 into 1.
        return double(m_width) / double(m_height);
    }
    return std::nullopt;
}
