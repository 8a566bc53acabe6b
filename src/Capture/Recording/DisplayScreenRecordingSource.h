#pragma once

#include "Capture/Recording/ScreenRecordingSource.h"
#include "Capture/Screen.h"
#include "Capture/StreamOutput.h"

#include <QRectF>

#include <memory>
#include <mutex>

class DesktopAnswerWait;
class DisplayStream;
class PlatformBackend;
class Screens;
class SerialQueue;
struct ContentFilter;
struct StreamConfiguration;

// The screen source of a recording: a display stream of the selected area at the frame rate, on its own grab
// thread, delivering every frame on the source's queue ("….recording.screen-source") with the pointer drawn in
// when asked. The area's pixel size is even, at the screen's backing scale (at least 1).
class DisplayScreenRecordingSource : public ScreenRecordingSource, private StreamOutput
{
public:
    // `selectionFrame` in global points on `screen`. The stream grabs through `platform` and finds
    // the screen's display among `screens`; both outlive the source.
    DisplayScreenRecordingSource(PlatformBackend& platform, const Screens& screens, Screen screen, QRectF selectionFrame,
                                 int frameRate, bool showsCursor);
    ~DisplayScreenRecordingSource() override;

    // The stream of `selectionFrame` on a screen of `screenFrame` and `backingScaleFactor`.
    static StreamConfiguration configuration(const QRectF& screenFrame, double backingScaleFactor, const QRectF& selectionFrame,
                                             int frameRate, bool showsCursor);

    // Told while the start waits on the desktop (which may ask the person which screen to share first); it
    // outlives the source.
    void setDesktopAnswerWait(DesktopAnswerWait* wait) { m_answerWait = wait; }

    void setOnVideoSampleBuffer(VideoHandler handler) override;
    void setOnError(ErrorHandler handler) override;
    // Main thread (it reads the screen list). Throws RecordingError::noDisplay for a screen without a display;
    // other start-up failures unchanged.
    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;

private:
    void streamDidOutputFrame(DisplayStream& stream, const StreamFrame& frame) override;
    void streamDidStopWithError(DisplayStream& stream, const QString& error) override;

    PlatformBackend& m_platform;
    const Screens& m_screens;
    Screen m_screen;
    QRectF m_selectionFrame;
    int m_frameRate;
    DesktopAnswerWait* m_answerWait = nullptr;
    bool m_showsCursor;
    std::shared_ptr<SerialQueue> m_outputQueue;
    std::unique_ptr<DisplayStream> m_stream;

    std::mutex m_handlerMutex;  // the callbacks are set from the coordinator's thread and read on the queue
    VideoHandler m_onVideoSampleBuffer;
    ErrorHandler m_onError;
};
