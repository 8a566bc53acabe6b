#pragma once

#include "Capture/Screen.h"
#include "Capture/Scrolling/ScrollingFrameArrivals.h"
#include "Capture/Scrolling/ScrollingFrameSourcing.h"
#include "Capture/StreamOutput.h"

#include <QImage>
#include <QRectF>

#include <memory>
#include <mutex>

class PlatformBackend;
class Screens;
class SerialQueue;

// The frame source of a scrolling capture: a display stream cropped to the region, at a fixed frame rate, that
// keeps only the newest frame with a running number. The number grows only when the pixels changed, so a
// content that stopped scrolling (the end of a page) shows as a standing frame id at once. That says only that
// there is something new to look at: how the view moved is the motion judge's verdict, which calls every frame
// equal to the one before it still (and may call a changed one still too).
class ScrollingRegionStream : public ScrollingFrameSourcing, private StreamOutput
{
public:
    // `regionFrame` in global points on `screen`; a frame rate below 1 counts as 1. The stream grabs
    // through `platform` and finds the screen's display among `screens`; both outlive it.
    ScrollingRegionStream(PlatformBackend& platform, const Screens& screens, Screen screen, QRectF regionFrame,
                          qint64 frameRate);
    ~ScrollingRegionStream() override;

    // Throws CaptureError::noDisplay for a screen without a display; other start-up failures unchanged.
    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;
    std::optional<ScrollingFrame> latestFrame() const override;
    std::exception_ptr stopError() const override;
    ScrollingFrameArrivals* arrivals() override { return &m_arrivals; }

    qint64 frameRate() const { return m_frameRate; }
    // Takes one grabbed frame (the stream's callback, on the output queue): kept with a new id when its pixels
    // differ from the frame before it, dropped otherwise.
    void receive(const QImage& frame);
    // Records why the stream stopped on its own.
    void receiveStop(const QString& reason);

private:
    void streamDidOutputFrame(DisplayStream& stream, const StreamFrame& frame) override;
    void streamDidStopWithError(DisplayStream& stream, const QString& error) override;

    PlatformBackend& m_platform;
    const Screens& m_screens;
    Screen m_screen;
    QRectF m_regionFrame;
    qint64 m_frameRate;
    std::shared_ptr<SerialQueue> m_outputQueue;
    std::unique_ptr<DisplayStream> m_stream;
    ScrollingFrameArrivals m_arrivals;  // made on the main thread, emitted on the output queue

    mutable std::mutex m_lock;  // guards the fields below
    QImage m_latestBuffer;
    quint64 m_latestFrameID = 0;
    QImage m_lastReceived;  // the pixels the next frame is compared with
    std::exception_ptr m_stopError;
};
