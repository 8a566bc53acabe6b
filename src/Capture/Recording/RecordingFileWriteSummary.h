#pragma once

#include <QString>

// What the movie writer reports of a completed file.
struct RecordingFileWriteSummary {
    QString filePath;
    double duration = 0;  // seconds from the first to the last video frame
    bool hadAudioTrack = false;
};
