#pragma once

#include <QString>

// A duration in seconds as minutes and seconds, "%02d:%02d" of the whole seconds; the minutes never wrap into
// hours (3725 gives 62:05). Not localised. For finite durations.
QString recordingTimestampText(double seconds);
