#pragma once

#include <QImage>
#include <QString>

// What an export wrote: the edited movie, its first frame, its length read back from the file, and whether it
// has a sound track.
struct VideoEditResult
{
    QString exportedPath;
    QImage posterFrame;
    double duration = 0;
    bool hadAudioTrack = false;
};
