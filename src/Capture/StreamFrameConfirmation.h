#pragma once

#include <QImage>

#include <functional>

// Tells whether a stream's frame that differs from the last one handed on holds still: a second read a moment
// later must show the same pixels, so that a program caught halfway through redrawing (lines moved up, new ones
// not drawn yet) is not taken for what it shows. Pixels that never hold still are confirmed now and then all the
// same. Lives on the stream's thread.
class StreamFrameConfirmation
{
public:
    // Whether `frame` may be handed on. `readPart` is the part of it that holds the pixels as read; `readAgain`
    // reads them once more into the image given (which it may reuse) and throws what the read throws.
    bool confirms(const QImage& frame, const QImage& readPart, const std::function<void(QImage&)>& readAgain);

private:
    QImage m_lastConfirmed;
    QImage m_readAgain;
    int m_unconfirmedTicks = 0;
};
