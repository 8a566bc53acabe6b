#pragma once

#include <QImage>

// One frame of the screen source: BGRA pixels (Format_RGB32) at the stream's size, or no image for a frame the
// stream could not fill, stamped with std::chrono::steady_clock like the microphone's sound.
struct VideoSampleBuffer {
    QImage image;
    qint64 presentationTimeNanoseconds = 0;
};
