#include "App/VideoEditor/VideoDimensionPreset.h"

#include "App/VideoEditor/EvenPixelSize.h"
#include "Utilities/L10n.h"

namespace {

double longerSideBound(VideoDimensionPreset preset)
{
    switch (preset) {
    case VideoDimensionPreset::p1440: return 1440;
    case VideoDimensionPreset::p1080: return 1080;
    case VideoDimensionPreset::p720: return 720;
    case VideoDimensionPreset::p480: return 480;
    case VideoDimensionPreset::original:
    case VideoDimensionPreset::custom: break;
    }
    return 0;
}

}  // namespace

namespace VideoDimensionPresets {

const QList<VideoDimensionPreset>& allCases()
{
    static const QList<VideoDimensionPreset> cases {VideoDimensionPreset::original, VideoDimensionPreset::p1440,
                                                    VideoDimensionPreset::p1080, VideoDimensionPreset::p720,
                                                    VideoDimensionPreset::p480, VideoDimensionPreset::custom};
    return cases;
}

QString rawValue(VideoDimensionPreset preset)
{
    switch (preset) {
    case VideoDimensionPreset::original: return QStringLiteral("Original");
    case VideoDimensionPreset::p1440: return QStringLiteral("1440p");
    case VideoDimensionPreset::p1080: return QStringLiteral("1080p");
    case VideoDimensionPreset::p720: return QStringLiteral("720p");
    case VideoDimensionPreset::p480: return QStringLiteral("480p");
    case VideoDimensionPreset::custom: return QStringLiteral("Custom");
    }
    return {};
}

std::optional<VideoDimensionPreset> fromRawValue(const QString& raw)
{
    for (VideoDimensionPreset preset : allCases())
        if (rawValue(preset) == raw)
            return preset;
    return std::nullopt;
}

QString title(VideoDimensionPreset preset)
{
    switch (preset) {
    case VideoDimensionPreset::original: return L10n::tr("Original");
    case VideoDimensionPreset::custom: return L10n::tr("Custom");
    default: return rawValue(preset);
    }
}

QSizeF resolvedSize(VideoDimensionPreset preset, const QSizeF& size)
{
    const double bound = longerSideBound(preset);
    if (bound <= 0 || size.width() <= 0 || size.height() <= 0)
        return EvenPixelSize::of(size);
    // A square counts its height as the longer side; the result is the same either way.
    const double longer = size.width() > size.height() ? size.width() : size.height();
    if (bound < longer) {
        const double factor = bound / longer;
        return EvenPixelSize::of({size.width() * factor, size.height() * factor});
    }
    return EvenPixelSize::of(size);
}

}  // namespace VideoDimensionPresets
