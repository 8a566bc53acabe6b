#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the edited movie does with the recording's sound. "Convert to mono" keeps the sound as it is: recordings
// are mono already.
enum class VideoAudioMode { preserve, mono, mute, customVolume };

namespace VideoAudioModes {

const QList<VideoAudioMode>& allCases();
// "Don't change", "Convert to mono", "Mute", "Change volume".
QString rawValue(VideoAudioMode mode);
std::optional<VideoAudioMode> fromRawValue(const QString& raw);
// The raw value, localised.
QString title(VideoAudioMode mode);

}  // namespace VideoAudioModes
