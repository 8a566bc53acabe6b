#pragma once

#include <QString>

#include <array>
#include <optional>

// What the start-recording entry records; no behaviour depends on it.
enum class RecordingMode { video };

namespace RecordingModes {

inline constexpr std::array<RecordingMode, 1> allCases {RecordingMode::video};

inline QString rawValue(RecordingMode mode)
{
    switch (mode) {
    case RecordingMode::video:
        return QStringLiteral("Video");
    }
    return {};
}

inline std::optional<RecordingMode> fromRawValue(const QString& value)
{
    if (value == QLatin1String("Video"))
        return RecordingMode::video;
    return std::nullopt;
}

}  // namespace RecordingModes
