#pragma once

#include "Platform/AudioSampleBuffer.h"

#include <QImage>
#include <QString>

// What a new movie holds: an H.264 track of `width` x `height` at the average bit rate and, when asked, one AAC
// track. Sizes are whole and even.
struct MovieEncoderSettings {
    QString path;
    int width = 2;
    int height = 2;
    int frameRate = 30;
    qint64 videoBitRate = 4000000;
    bool includesAudio = false;
    int audioSampleRate = 44100;
    int audioChannelCount = 1;
    qint64 audioBitRate = 128000;
};

// Encodes one QuickTime movie in real time. The file is created by the first video frame, never over an existing
// one, and written as fragments of about a second: whatever reached the disk plays, also when the process dies
// before finish(). Until its first fragment is complete it is written under a hidden name beside its path, so
// that the path never names a movie that does not play. Times are nanoseconds from the movie's start. Used by one
// thread at a time; every failure is thrown as a MediaError, after which the encoder takes nothing more and the
// file at the path is cut back to its last complete fragment, so that it plays to its end (keptNanoseconds()).
class MovieEncoder
{
public:
    virtual ~MovieEncoder();

    // A frame of Format_RGB32 or ARGB32 pixels at the settings' size. Frames take the places of the frame rate's
    // grid, each lasting until the next: one stamped within a frame of the place after the last takes that place,
    // one further off the nearest place, and one that finds no free place after the last is skipped.
    virtual void writeVideoFrame(const QImage& frame, qint64 presentationTimeNanoseconds) = 0;
    // Sound in any rate and channel count, resampled to the track's; ignored before the first video frame and
    // without an audio track. Gaps are filled with silence, overlaps cut, so the track keeps the stamps' time; a
    // sample stamped at t plays at t, and samples stamped before zero are cut.
    virtual void writeAudio(const AudioSampleBuffer& buffer, qint64 presentationTimeNanoseconds) = 0;
    // Whether the movie file exists (a video frame was written).
    virtual bool hasStarted() const = 0;
    // Whether the movie is at its path: from its first complete fragment, or from finish(), on.
    virtual bool hasPublishedFile() const = 0;
    // After a failure, how long the movie left at its path plays; 0 when none is (a hidden file goes with the
    // encoder).
    virtual qint64 keptNanoseconds() const = 0;
    // How long the movie written so far plays: its last frame's time plus one frame's; 0 before the first frame.
    virtual qint64 pictureEndNanoseconds() const = 0;
    // Drains the encoders and completes the file. The sound track ends where the picture does (the last frame's
    // time plus one frame's): silence fills it up to there, sound stamped past it is cut.
    virtual void finish() = 0;
    // Stops without completing: a published file keeps the fragments already written, one still hidden is
    // removed. Never throws.
    virtual void abandon() = 0;
};
