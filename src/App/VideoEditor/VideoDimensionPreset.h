#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

// How the edited movie's size is chosen: the source's, a bound on the longer side, or the typed custom size.
enum class VideoDimensionPreset { original, p1440, p1080, p720, p480, custom };

namespace VideoDimensionPresets {

// Every preset, in the order the picker lists them.
const QList<VideoDimensionPreset>& allCases();
QString rawValue(VideoDimensionPreset preset);
std::optional<VideoDimensionPreset> fromRawValue(const QString& raw);
// "Original" and "Custom" localised; the numbered ones as they stand.
QString title(VideoDimensionPreset preset);
// The output size for a source of `size`: the even size itself for original and custom; for a numbered preset
// the longer side bounded by its number (never enlarged), then made even.
QSizeF resolvedSize(VideoDimensionPreset preset, const QSizeF& size);

}  // namespace VideoDimensionPresets
