#pragma once

#include "Capture/StreamConfiguration.h"
#include "Capture/StreamFrameConfirmation.h"
#include "Capture/StreamFrameReader.h"
#include "Capture/StreamOutput.h"
#include "Capture/StreamTickClock.h"
#include "Platform/PlatformCaptureError.h"

#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class CursorReader;
class PlatformBackend;
class ScreenGrabber;
class StreamWake;

// One run of a display stream, on the stream's thread: what it keeps from tick to tick (its own grabber and cursor
// reader, frame buffers, the clock, the last confirmed picture), and the steps of each tick: count the ticks
// missed, grab, confirm, hand on. Between ticks it sleeps until the next one is due; where the grabber reports
// new pictures (a compositor's stream), it wakes for one arriving within half an interval of the tick and reads
// the last one again when none comes, so that a still screen or a stalled stream keeps the stream's rate.
class DisplayStreamLoop
{
public:
    // Where the run's results go; each is called on the stream's thread.
    struct Outlet {
        // Once, after the first tick: nothing when it read the screen, else why it could not (the person may
        // have cancelled the desktop's question).
        std::function<void(const std::optional<PlatformCaptureError>& failure)> started;
        std::function<void(StreamFrame frame)> handOn;
        // A read after the first failed: the run has ended.
        std::function<void(const QString& error)> stoppedWithError;
        // Ticks that handed nothing on.
        std::atomic<qint64>* droppedFrames = nullptr;
    };

    // Opens the grabber and the cursor reader of the run; throws PlatformCaptureError. `source` is in root pixels.
    DisplayStreamLoop(PlatformBackend& platform, const StreamConfiguration& configuration, const QRect& source,
                      Outlet outlet, std::stop_token stop);
    ~DisplayStreamLoop();
    DisplayStreamLoop(const DisplayStreamLoop&) = delete;
    DisplayStreamLoop& operator=(const DisplayStreamLoop&) = delete;

    // Ticks until the stop is requested or a read fails.
    void run();

private:
    // False when the read failed and the run is over.
    bool tick();
    void countMissedTicks();
    QImage grab(bool wanted);
    bool confirm(const QImage& frame);
    void handOn(QImage frame, bool wanted, bool confirmed);
    void drawCursor(QImage& frame);
    void waitForNextTick();

    Outlet m_outlet;
    std::shared_ptr<StreamWake> m_wake;  // shared with the grabber's reports of new pictures
    std::unique_ptr<ScreenGrabber> m_grabber;
    bool m_picturesArrive = false;
    bool m_confirms = false;
    std::unique_ptr<CursorReader> m_cursorReader;  // nothing where the desktop draws the pointer into the stream
    QRect m_source;
    QSize m_outputSize;
    int m_queueDepth;
    std::shared_ptr<std::atomic<int>> m_framesInQueue = std::make_shared<std::atomic<int>>(0);
    StreamFrameReader m_reader;
    StreamFrameConfirmation m_confirmation;
    StreamTickClock m_clock;  // after the rest: it starts once the run is open
    bool m_first = true;
};
