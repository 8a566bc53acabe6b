#pragma once

#include <QImage>
#include <QString>

// A finished movie, as the recording pipeline makes it and the thumbnail and the video editor take it.
struct RecordingResult {
    QString filePath;
    QImage posterFrame;           // a still of the movie, never null
    double duration = 0;          // seconds of video
    bool hadMicrophoneTrack = false;  // at least one microphone sample was written
    // Video frames the frame rate asked for and the movie does not have (the machine could not keep up), out of
    // how many it asked for; both 0 when nobody counted (an edited movie).
    qint64 droppedVideoFrames = 0;
    qint64 expectedVideoFrames = 0;
    // Why the movie ends before the recording did (a failed write: "Recording failed: …"); empty when it is whole.
    QString cutShortBecause {};

    // Whether so many frames are missing that the movie visibly stutters: more than one in twenty.
    bool droppedManyFrames() const { return expectedVideoFrames > 0 && droppedVideoFrames * 20 > expectedVideoFrames; }
};
