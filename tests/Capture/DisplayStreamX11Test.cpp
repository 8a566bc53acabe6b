/*
 * Starts real display streams on the test platform's first screen and checks what they deliver,
 * mostly by comparing images with pattern windows whose pixels are known. The fixture supplies the
 * screens, a serial queue and an output; a test passes these to the startup function with a
 * callback that turns a content filter into a configuration. Frames are handed to the output on
 * the queue's thread, stored under a lock and announced through a semaphore on which the test's
 * thread waits. A test therefore waits first and takes the stored frames afterwards, and for as
 * long as it keeps them they fill places in the stream's queue.
 */
#include "Capture/CaptureError.h"
#include "Capture/StreamStartup.h"
#include "Capture/Screens.h"
#include "Capture/StreamOutput.h"
#include "Platform/PlatformBackend.h"
#include "Platform/ScreenSource.h"
#include "Utilities/SerialQueue.h"
#include "Utilities/WaitForTask.h"
#include "support/X11PatternWindow.h"
#include "support/TestPlatform.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace {

// Keeps every frame it receives (and with it the frame's place in the stream's queue) until told to let go.
class CollectingOutput : public StreamOutput
{
public:
    void streamDidOutputFrame(DisplayStream&, const StreamFrame& frame) override
    {
        {
            // The queue's thread writes these members while the test's thread takes the frames.
            // The lock ends before the semaphore is released, so a test that wakes up does not run
            // straight into it.
            std::lock_guard lock(mutex);
            frames.push_back(frame);
            // Once false this stays false, so a single frame on a wrong thread is still seen at
            // the end of the test.
            onQueueThread = onQueueThread && QThread::currentThread() == expectedThread;
        }
        arrived.release();
    }

    // Gives up after ten seconds. The semaphore counts arrivals, not the frames still stored: if
    // five frames came, a wait for three followed by take() hands out all five and leaves two
    // permits, so a later wait can succeed while the list is empty.
    bool waitForFrames(int count) { return arrived.tryAcquire(count, 10000); }
    std::vector<StreamFrame> take()
    {
        std::lock_guard lock(mutex);
        // Leaves an empty list behind, so the caller holds the output's frames alone and decides
        // when their places in the stream's queue become free.
        return std::exchange(frames, {});
    }

    std::mutex mutex;
    std::vector<StreamFrame> frames;
    QSemaphore arrived;
    QThread* expectedThread = nullptr;
    bool onQueueThread = true;
};

// An error type of the test's own, unrelated to CaptureError. Its default code differs from the 42
// passed in below, so an error built anew instead of passed through would be noticed.
struct RecordingNoDisplay {
    int code = 7;
};

class DisplayStreamX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_screens = m_connected.all();
        ASSERT_FALSE(m_screens.empty());
        // Has to be set before a stream starts, because the output compares against it for each
        // frame it receives.
        m_output.expectedThread = m_queue->thread();
    }

    const Screens m_connected{testPlatform().createScreenSource()};
    std::vector<Screen> m_screens;
    std::shared_ptr<SerialQueue> m_queue = std::make_shared<SerialQueue>("frames");
    // Streams get a plain pointer to this output. They are locals of the test bodies, so they are
    // gone before the fixture is.
    CollectingOutput m_output;
};

}  // namespace

TEST_F(DisplayStreamX11Test, DeliversFramesOfTheRegionAtItsSize)
{
    // The window covers the whole screen, so a position relative to the screen is the same
    // position in the pattern.
    X11PatternWindow cover({m_screens.front().nativeGeometry, true, "vx-cover", "VxCover", "Cover"});
    ASSERT_TRUE(cover.waitUntilShown());
    int configurations = 0;
    auto stream = waitForTask(StreamStartup::startedDisplayStream(testPlatform(), m_connected, m_screens.front(), &m_output, m_queue,
        CaptureError::noDisplay(), [&](const ContentFilter& filter) {
            ++configurations;
            return StreamConfiguration::scrollingRegion(filter, QRectF(100, 50, 320, 200), 30);
        }));
    EXPECT_EQ(configurations, 1);
    ASSERT_TRUE(m_output.waitForFrames(3));
    const std::vector<StreamFrame> frames = m_output.take();
    for (const StreamFrame& frame : frames) {
        ASSERT_EQ(frame.image.size(), QSize(320, 200));
        EXPECT_EQ(frame.image, cover.pattern().copy(100, 50, 320, 200));
    }
    // Waiting for three frames above guarantees that these two elements exist.
    EXPECT_LT(frames[0].timestampNanoseconds, frames[1].timestampNanoseconds);
    EXPECT_TRUE(m_output.onQueueThread);
    stream->stopCapture();
    EXPECT_FALSE(stream->isRunning());
}

TEST_F(DisplayStreamX11Test, HeldFramesFillTheQueueDepth)
{
    auto stream = waitForTask(StreamStartup::startedDisplayStream(testPlatform(), m_connected, m_screens.front(), &m_output, m_queue,
        CaptureError::noDisplay(), [](const ContentFilter& filter) {
            StreamConfiguration configuration = StreamConfiguration::recordingArea(QRectF(0, 0, 64, 48), 1, 120, false);
            (void)filter;
            // Two frames kept by the output now use up all the room, and the stream has no place
            // for a third.
            configuration.queueDepth = 2;
            return configuration;
        }));
    ASSERT_TRUE(m_output.waitForFrames(2));
    std::vector<StreamFrame> held = m_output.take();
    // The empty task runs after those already queued, so a delivery under way has finished before
    // the frames are counted.
    m_queue->sync([] {});
    EXPECT_LE(held.size() + m_output.take().size(), 2u);
    // Each tick that finds the queue full is a frame dropped, and counted.
    QDeadlineTimer deadline(10000);
    while (stream->droppedFrames() < 3 && !deadline.hasExpired())
        QThread::msleep(2);
    EXPECT_GE(stream->droppedFrames(), 3);
    held.clear();  // room again: frames flow on
    // At most two frames had come, and the first wait used up their permits, so this one can only
    // stand for a frame delivered after the release.
    ASSERT_TRUE(m_output.waitForFrames(1));
}

TEST_F(DisplayStreamX11Test, RecordingsOfAnOddSizeRepeatTheAreasEdgeInsteadOfGrabbingBeyondIt)
{
    X11PatternWindow cover({m_screens.front().nativeGeometry, true, "vx-cover", "VxCover", "Cover"});
    ASSERT_TRUE(cover.waitUntilShown());
    const QRect screen = m_screens.front().nativeGeometry;
    // Whatever lies beyond the area (an outline drawn around it) stays out, in the middle as at the screen's corner.
    const std::vector<QRectF> areas {QRectF(40, 30, 101, 81), QRectF(screen.width() - 101, screen.height() - 81, 101, 81),
                                   QRectF(40, 30, 100, 81)};
    for (const QRectF& area : areas) {
        // The areas lie on whole points, so the casts lose nothing.
        const QRect inRoot(int(area.left()), int(area.top()), int(area.width()), int(area.height()));
        auto stream = waitForTask(StreamStartup::startedDisplayStream(testPlatform(), m_connected, m_screens.front(), &m_output,
            m_queue, CaptureError::noDisplay(), [area](const ContentFilter&) {
                return StreamConfiguration::recordingArea(area, 1, 30, false);
            }));
        // The stream reads exactly the area, 101 x 81 in the first case, although the frame it
        // delivers is larger.
        EXPECT_EQ(stream->nativeSourceRect(), inRoot);
        ASSERT_TRUE(m_output.waitForFrames(1));
        stream->stopCapture();
        const StreamFrame frame = m_output.take().front();
        const QImage grabbed = cover.pattern().copy(inRoot);
        // Odd sides grow by one to become even: 101 x 81 gives 102 x 82, while 100 x 81 gives 100
        // x 82.
        ASSERT_EQ(frame.image.size(), QSize(inRoot.width() + inRoot.width() % 2, 82)) << inRoot.x();
        EXPECT_EQ(frame.image.copy(0, 0, inRoot.width(), 81), grabbed) << inRoot.x();
        // With a width of 101 the added column 101 repeats the area's column 100, and in row 81
        // the source row is held at 80. With a width of 100 the last column, 99, is the area's
        // own.
        for (int y = 0; y < 82; ++y)
            ASSERT_EQ(frame.image.pixel(frame.image.width() - 1, y), grabbed.pixel(inRoot.width() - 1, std::min(y, 80))) << y;
        // The added bottom row repeats row 80, and its last pixel repeats the area's bottom right
        // corner.
        for (int x = 0; x < frame.image.width(); ++x)
            ASSERT_EQ(frame.image.pixel(x, 81), grabbed.pixel(std::min(x, inRoot.width() - 1), 80)) << x;
        // A delivery may still be on the queue when the stream has stopped. Letting it finish,
        // dropping its frames and then using up the permits keeps the next area from being checked
        // against a frame of this one.
        m_queue->sync([] {});
        m_output.take();
        while (m_output.arrived.tryAcquire()) {
        }
    }
}

TEST_F(DisplayStreamX11Test, FramesHeldByTheConsumerKeepTheirPixelsWhileTheStreamGoesOn)
{
    const QRect region(0, 0, 96, 64);
    auto stream = waitForTask(StreamStartup::startedDisplayStream(testPlatform(), m_connected, m_screens.front(), &m_output,
        m_queue, CaptureError::noDisplay(), [region](const ContentFilter&) {
            return StreamConfiguration::recordingArea(QRectF(region.x(), region.y(), region.width(), region.height()), 1, 60, false);
        }));
    // Images kept beyond their place in the queue, as an encoder's queue and a poster keep them.
    ASSERT_TRUE(m_output.waitForFrames(4));
    // These images share their pixels with the delivered frames, while the copies in the other
    // list own theirs. A buffer written again while it is still held would make the two differ.
    std::vector<QImage> held;
    std::vector<QImage> asDelivered;
    for (const StreamFrame& frame : m_output.take()) {
        held.push_back(frame.image);
        asDelivered.push_back(frame.image.copy());
    }
    // The screen changes; frames go on arriving until they show it.
    X11PatternWindow cover({region, true, "vx-cover", "VxCover", "Cover"});
    ASSERT_TRUE(cover.waitUntilShown());
    bool showsCover = false;
    // Frames read before the window was fully drawn may still be waiting, so the first ones need
    // not show it.
    for (int round = 0; round < 200 && !showsCover; ++round) {
        ASSERT_TRUE(m_output.waitForFrames(1));
        for (const StreamFrame& frame : m_output.take())
            showsCover = showsCover || frame.image == cover.pattern();
    }
    // Without this the comparison below would also pass for a stream that had stopped reading new
    // pixels.
    ASSERT_TRUE(showsCover);
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(held[i], asDelivered[i]) << "held frame " << i << " was overwritten";
}

TEST_F(DisplayStreamX11Test, ARecordingReadsItsFramesIntoAFewBuffersUsedAgain)
{
    const QRect region(0, 0, 128, 96);
    X11PatternWindow cover({region, true, "vx-cover", "VxCover", "Cover"});
    ASSERT_TRUE(cover.waitUntilShown());
    auto stream = waitForTask(StreamStartup::startedDisplayStream(testPlatform(), m_connected, m_screens.front(), &m_output,
        m_queue, CaptureError::noDisplay(), [region](const ContentFilter&) {
            return StreamConfiguration::recordingArea(QRectF(region.x(), region.y(), region.width(), region.height()), 1, 120, false);
        }));
    // Frames released as they come, as an encoder does: each shows the screen, and no frame costs new memory.
    std::set<const uchar*> buffers;
    // Counts frames rather than waits, because one wait may yield several frames, or none for a
    // leftover permit.
    int seen = 0;
    while (seen < 60) {
        ASSERT_TRUE(m_output.waitForFrames(1));
        for (const StreamFrame& frame : m_output.take()) {
            ASSERT_EQ(frame.image, cover.pattern()) << seen;
            // The address of the pixels identifies the buffer. constBits() does not detach the
            // image, whereas a non-const access to shared pixels would copy them and give a new
            // address.
            buffers.insert(frame.image.constBits());
            ++seen;
        }
    }
    EXPECT_LE(buffers.size(), std::size_t(stream->configuration().queueDepth + 6));
}

TEST_F(DisplayStreamX11Test, CursorIsDrawnOnlyWhenAsked)
{
    X11PatternWindow cover({m_screens.front().nativeGeometry, true, "vx-cover", "VxCover", "Cover"});
    ASSERT_TRUE(cover.waitUntilShown());
    // The pointer is placed inside the recorded area before the stream starts, so the first frame
    // can already show it.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "40", "30"}), 0);
    auto stream = waitForTask(StreamStartup::startedDisplayStream(testPlatform(), m_connected, m_screens.front(), &m_output, m_queue,
        CaptureError::noDisplay(), [](const ContentFilter&) {
            return StreamConfiguration::recordingArea(QRectF(0, 0, 100, 80), 1, 30, true);
        }));
    ASSERT_TRUE(m_output.waitForFrames(1));
    const StreamFrame frame = m_output.take().front();
    EXPECT_EQ(frame.image.size(), QSize(100, 80));
    EXPECT_NE(frame.image, cover.pattern().copy(0, 0, 100, 80));
    // This corner lies 20 points right of the pointer and 30 below it, clear of the cursor image,
    // so the difference found above comes from the cursor and not from a shifted picture.
    EXPECT_EQ(frame.image.copy(60, 60, 40, 20), cover.pattern().copy(60, 60, 40, 20));
}

TEST_F(DisplayStreamX11Test, NoDisplayErrorComesBackUnchanged)
{
    Screen gone = m_screens.front();
    // The changed identifier must not belong to a connected screen, or the stream would start
    // after all.
    gone.displayID = *gone.displayID + 1;
    bool configured = false;
    const auto configure = [&](const ContentFilter&) {
        configured = true;
        return StreamConfiguration();
    };
    // The error passed in comes back with its own type and value. FAIL is reached when nothing is
    // thrown, and ends the test there.
    try {
        waitForTask(StreamStartup::startedDisplayStream(testPlatform(), m_connected, gone, &m_output, m_queue, RecordingNoDisplay {42}, configure));
        FAIL() << "expected the caller's error";
    } catch (const RecordingNoDisplay& error) {
        EXPECT_EQ(error.code, 42);
    }
    try {
        waitForTask(StreamStartup::startedDisplayStream(testPlatform(), m_connected, gone, &m_output, m_queue, CaptureError::noDisplay(), configure));
        FAIL() << "expected the caller's error";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error, CaptureError::noDisplay());
    }
    // The missing display is noticed before a configuration is asked for, in both calls.
    EXPECT_FALSE(configured);
}
