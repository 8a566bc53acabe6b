#pragma once

#include <QImage>

// One frame of a frame source: its BGRA pixels (shared, never copied by the source) and its running number.
// A changed number always means new content.
struct ScrollingFrame
{
    QImage pixelBuffer;
    quint64 frameID = 0;
};
