#pragma once

#include <optional>

// Where a recording stands; the coordinator and the session report each change.
enum class RecordingLifecycleState { idle = 0, starting = 1, recording = 2, finishing = 3, finished = 4 };

namespace RecordingLifecycle {

inline int rawValue(RecordingLifecycleState state)
{
    return static_cast<int>(state);
}

// Nothing for a value outside 0 to 4.
inline std::optional<RecordingLifecycleState> fromRawValue(int value)
{
    if (value < 0 || value > 4)
        return std::nullopt;
    return static_cast<RecordingLifecycleState>(value);
}

}  // namespace RecordingLifecycle
