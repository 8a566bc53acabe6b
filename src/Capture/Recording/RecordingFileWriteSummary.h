#pragma once

#include <QString>
#include <QtGlobal>

// What the movie writer reports of a completed file.
struct RecordingFileWriteSummary {
    QString filePath;
    double duration = 0;  // seconds the movie plays: to the end of its last frame
    bool hadAudioTrack = false;
    // Video frames written, and the frames the frame rate asked for from the first to the last one.
    qint64 writtenVideoFrames = 0;
    qint64 expectedVideoFrames = 0;
    // Why the file ends before the recording did; empty when it is whole.
    QString cutShortBecause {};
};
