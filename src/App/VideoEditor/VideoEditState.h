#pragma once

#include "App/VideoEditor/MediaTime.h"
#include "App/VideoEditor/VideoAudioMode.h"
#include "App/VideoEditor/VideoDimensionPreset.h"

#include <QSizeF>
#include <QString>

struct VideoEditSource;

// The encoder setting a quality value chooses; the quality word names it.
enum class VideoQualityTier { low, medium, high };

// The user's choices for one edited movie. Stored as given: the sliders bound quality (0...1) and volume (0...2),
// and the time range is clamped where it is used; only the custom-size operations enforce bounds.
struct VideoEditState
{
    static constexpr double initialQuality = 0.62;

    MediaTimeRange selectedTimeRange;
    double quality = initialQuality;
    VideoDimensionPreset dimensionPreset = VideoDimensionPreset::original;
    QSizeF customSize {2, 2};
    VideoAudioMode audioMode = VideoAudioMode::preserve;
    double volumeMultiplier = 1.0;

    // Below 0.34 low, below 0.67 medium, otherwise high.
    VideoQualityTier qualityTier() const;
    // "Low", "Medium" or "High", localised.
    QString qualityLabel() const;
    // The preset's size, or for custom the custom size made even.
    QSizeF resolvedOutputSize(const QSizeF& sourceSize) const;
    // Sets the custom preset and a size of the source's aspect from one typed side (at least 2), both made even.
    void updateCustomWidth(qint64 width, const QSizeF& sourceSize);
    void updateCustomHeight(qint64 height, const QSizeF& sourceSize);
    // A rough size of the edited movie in bytes, from the output size, the quality, the sound and the selection.
    qint64 estimatedFileSizeBytes(const VideoEditSource& source) const;

    bool operator==(const VideoEditState&) const = default;
};
