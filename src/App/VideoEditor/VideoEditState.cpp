#include "App/VideoEditor/VideoEditState.h"

#include "App/VideoEditor/EvenPixelSize.h"
#include "App/VideoEditor/VideoEditSource.h"
#include "Utilities/L10n.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double minimumVideoBitRate = 320000.0;
constexpr double audioBitRate = 96000.0;

double sourceAspect(const QSizeF& sourceSize)
{
    const double aspect = sourceSize.width() / std::max(sourceSize.height(), 1.0);
    return aspect <= 0.01 ? 0.01 : aspect;
}

}  // namespace

VideoQualityTier VideoEditState::qualityTier() const
{
    if (quality < 0.34)
        return VideoQualityTier::low;
    if (quality < 0.67)
        return VideoQualityTier::medium;
    return VideoQualityTier::high;
}

QString VideoEditState::qualityLabel() const
{
    switch (qualityTier()) {
    case VideoQualityTier::low: return L10n::tr("Low");
    case VideoQualityTier::medium: return L10n::tr("Medium");
    case VideoQualityTier::high: return L10n::tr("High");
    }
    return {};
}

QSizeF VideoEditState::resolvedOutputSize(const QSizeF& sourceSize) const
{
    if (dimensionPreset == VideoDimensionPreset::custom)
        return EvenPixelSize::of(customSize);
    return VideoDimensionPresets::resolvedSize(dimensionPreset, sourceSize);
}

void VideoEditState::updateCustomWidth(qint64 width, const QSizeF& sourceSize)
{
    const double side = double(std::max<qint64>(width, 2));
    dimensionPreset = VideoDimensionPreset::custom;
    customSize = EvenPixelSize::of({side, side / sourceAspect(sourceSize)});
}

void VideoEditState::updateCustomHeight(qint64 height, const QSizeF& sourceSize)
{
    const double side = double(std::max<qint64>(height, 2));
    dimensionPreset = VideoDimensionPreset::custom;
    customSize = EvenPixelSize::of({sourceAspect(sourceSize) * side, side});
}

qint64 VideoEditState::estimatedFileSizeBytes(const VideoEditSource& source) const
{
    const QSizeF output = resolvedOutputSize(source.sourceSize);
    const double videoBitRate = std::max(
        output.width() * output.height() * source.nominalFrameRate * 0.065 * (quality * 1.15 + 0.35), minimumVideoBitRate);
    double soundBitRate = 0;
    if (source.hasAudio) {
        switch (audioMode) {
        case VideoAudioMode::preserve:
        case VideoAudioMode::mono: soundBitRate = audioBitRate; break;
        case VideoAudioMode::mute: soundBitRate = 0; break;
        case VideoAudioMode::customVolume:
            soundBitRate = audioBitRate * std::max(double(float(volumeMultiplier)), 0.5);
            break;
        }
    }
    const double seconds = std::max(selectedTimeRange.duration.seconds(), 0.0);
    const double bytes = (videoBitRate + soundBitRate) * seconds * 0.125;
    if (!std::isfinite(bytes) || bytes >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(bytes);
}
