#pragma once

#include <QImage>
#include <QString>

// A finished movie, as the recording pipeline makes it and the thumbnail and the video editor take it.
struct RecordingResult {
    QString filePath;
    QImage posterFrame;           // a still of the movie, never null
    double duration = 0;          // seconds of video
    bool hadMicrophoneTrack = false;  // at least one microphone sample was written
};
