#pragma once

#include "Platform/ScreenGrabber.h"

#include <QRect>

#include <chrono>
#include <memory>

class PipeWireFrameConsumer;

// Grabs from the latest frame of a PipeWire video stream that shows a part of the desktop: `placement` is where
// that part lies in root pixels (its size empty when the stream's own frame size is to be taken). Each grab copies
// from the frame the compositor sent last; the first waits for the first frame, within a bound. A stream whose
// frames are larger than the placement (a scaled output sends its own pixels) is scaled to the size asked. It
// reports each frame as it arrives (reportsNewPictures), so a stream reads each once rather than polling.
class PipeWireScreenGrabber : public ScreenGrabber
{
public:
    PipeWireScreenGrabber(std::unique_ptr<PipeWireFrameConsumer> frames, QRect placement,
                          std::chrono::milliseconds firstFrameTimeout);
    ~PipeWireScreenGrabber() override;

    QRect screenRect() override;
    QImage grab(const QRect& rect) override;
    void grabInto(const QRect& rect, QImage& target) override;
    QImage grabWindow(quint32 windowID, const QSize& size, QString* reason) override;
    bool reportsNewPictures(std::function<void()> arrived) override;

private:
    void waitForFirstFrame();

    std::unique_ptr<PipeWireFrameConsumer> m_frames;
    QRect m_placement;
    std::chrono::milliseconds m_firstFrameTimeout;
    bool m_hadFrame = false;
};
