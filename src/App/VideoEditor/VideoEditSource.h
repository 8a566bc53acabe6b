#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

struct RecordingResult;

// The recording the video editor works on.
struct VideoEditSource
{
    // Recordings are made at this rate; it is not read back from the file.
    static constexpr double recordingFrameRate = 30.0;

    QString originalPath;
    QImage posterFrame;
    double duration = 0;        // seconds, never negative
    bool hasAudio = false;      // the microphone was recorded
    QSizeF sourceSize{0, 0};    // pixels, even in both directions
    double nominalFrameRate = recordingFrameRate;

    // The source of a finished recording: its file, poster and microphone flag, its duration when positive,
    // the poster's even pixel size.
    static VideoEditSource fromRecording(const RecordingResult& result);
};
