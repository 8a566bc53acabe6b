#include "Capture/DisplayStream.h"
#include "Capture/StreamOutput.h"
#include "Platform/CursorReader.h"
#include "Platform/DisplayWatchdog.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenGrabber.h"
#include "Utilities/SerialQueue.h"
#include "Utilities/WaitForTask.h"
#include "support/TestPlatform.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// A screen of one colour, read by grabbers that count themselves and can run a test's code in their reads (which
// happen on the stream's own thread).
class CountedGrabber : public ScreenGrabber
{
public:
    CountedGrabber(std::atomic<int>& alive, std::function<void()> onRead)
        : m_alive(alive)
        , m_onRead(std::move(onRead))
    {
        ++m_alive;
    }
    ~CountedGrabber() override { --m_alive; }

    QRect screenRect() override { return QRect(0, 0, 64, 48); }
    QImage grab(const QRect& rect) override
    {
        QImage image;
        grabInto(rect, image);
        return image;
    }
    void grabInto(const QRect& rect, QImage& target) override
    {
        if (m_onRead)
            m_onRead();
        if (target.size() != rect.size() || target.format() != QImage::Format_RGB32)
            target = QImage(rect.size(), QImage::Format_RGB32);
        target.fill(Qt::green);
    }
    QImage grabWindow(quint32, const QSize&, QString* reason) override
    {
        *reason = QStringLiteral("no windows here");
        return {};
    }

private:
    std::atomic<int>& m_alive;
    std::function<void()> m_onRead;
};

class CountedGrabberPlatform : public PlatformBackend
{
public:
    std::atomic<int> grabbersAlive {0};
    std::function<void()> onRead;

    QString name() const override { return QStringLiteral("Counted"); }
    std::unique_ptr<ScreenSource> createScreenSource() override { return nullptr; }
    ScreenGrabber& stillImageGrabber() override { return testPlatform().stillImageGrabber(); }
    std::unique_ptr<ScreenGrabber> openStreamGrabber() override
    {
        return std::make_unique<CountedGrabber>(grabbersAlive, onRead);
    }
    std::unique_ptr<CursorReader> openCursorReader() override { return nullptr; }
    WindowList& windowList() override { return testPlatform().windowList(); }
    SyntheticPointer& syntheticPointer() override { return testPlatform().syntheticPointer(); }
    TextRecognitionEngines& textRecognition() override { return testPlatform().textRecognition(); }
    bool screenCaptureGranted() override { return true; }
    std::unique_ptr<DisplayWatchdog> watchDisplay(std::chrono::milliseconds, std::function<void()>) override
    {
        return std::make_unique<DisplayWatchdog>();
    }
};

class CallbackOutput : public StreamOutput
{
public:
    std::function<void()> onFrame;
    QSemaphore frames;

    void streamDidOutputFrame(DisplayStream&, const StreamFrame&) override
    {
        if (onFrame)
            onFrame();
        frames.release();
    }
};

ContentFilter wholeScreen()
{
    ContentFilter filter;
    filter.display.displayID = 1;
    filter.display.nativeGeometry = QRect(0, 0, 64, 48);
    filter.display.width = 64;
    filter.display.height = 48;
    return filter;
}

StreamConfiguration everySeconds(double interval)
{
    StreamConfiguration configuration;
    configuration.width = 64;
    configuration.height = 48;
    configuration.showsCursor = false;
    configuration.minimumFrameInterval = interval;
    return configuration;
}

class DisplayStreamThreadTest : public ::testing::Test
{
protected:
    std::unique_ptr<DisplayStream> startedStream(double interval)
    {
        auto stream = std::make_unique<DisplayStream>(platform, wholeScreen(), everySeconds(interval), nullptr);
        stream->addStreamOutput(&output, queue);
        waitForTask(stream->startCapture());
        return stream;
    }

    CountedGrabberPlatform platform;
    CallbackOutput output;
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("frames");
};

}  // namespace

// A consumer may let go of its stream from the frame it was handed: the stream's thread has ended, grabber and
// all, by the time the stream is gone.
TEST_F(DisplayStreamThreadTest, AStreamDestroyedFromItsFrameCallbackHasEndedItsThread)
{
    std::unique_ptr<DisplayStream> stream = startedStream(0.01);
    std::atomic<int> grabbersAfterDestruction {-1};
    QSemaphore destroyed;
    // From here on the stream is the queue's: the next frame destroys it.
    queue->sync([&] {
        output.onFrame = [&] {
            if (!stream)
                return;
            stream.reset();
            grabbersAfterDestruction = platform.grabbersAlive.load();
            destroyed.release();
        };
    });
    ASSERT_TRUE(destroyed.tryAcquire(1, 10000));
    EXPECT_EQ(grabbersAfterDestruction, 0);
}

// The stream sleeps until its next frame is due; a stop ends that sleep rather than waiting it out (an hour here).
TEST_F(DisplayStreamThreadTest, AStopEndsTheWaitForTheNextFrame)
{
    const std::unique_ptr<DisplayStream> stream = startedStream(3600);
    ASSERT_TRUE(output.frames.tryAcquire(1, 10000));
    stream->stopCapture();
    EXPECT_FALSE(stream->isRunning());
    EXPECT_EQ(platform.grabbersAlive, 0);
}

// A stop asked for on the stream's own thread cannot wait for that thread: it only asks, nothing more is read,
// and the owner's destruction joins the thread.
TEST_F(DisplayStreamThreadTest, AStopFromTheStreamsOwnThreadIsJoinedByItsOwner)
{
    std::atomic<DisplayStream*> started {nullptr};
    std::atomic<bool> stopped {false};
    std::atomic<int> readsAfterStop {0};
    QSemaphore stoppedFromInside;
    QSemaphore carryOn;
    platform.onRead = [&] {
        DisplayStream* const stream = started.load();
        if (!stream)
            return;
        if (stopped.exchange(true)) {
            ++readsAfterStop;
            return;
        }
        stream->stopCapture();
        stoppedFromInside.release();
        carryOn.acquire();
    };
    std::unique_ptr<DisplayStream> stream = startedStream(0.01);
    started = stream.get();
    ASSERT_TRUE(stoppedFromInside.tryAcquire(1, 10000));
    EXPECT_FALSE(stream->isRunning());
    carryOn.release();
    stream.reset();
    EXPECT_EQ(platform.grabbersAlive, 0);
    EXPECT_EQ(readsAfterStop, 0);
}
