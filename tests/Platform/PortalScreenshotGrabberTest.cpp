#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/PortalScreenshotGrabber.h"
#include "Utilities/WaitForTask.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A desktop picture where every pixel says where it is.
QImage numberedShot(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x + y) & 0xff));
    }
    return image;
}

TEST(PortalScreenshotGrabber, OneScreenshotServesOneCaptureRequest)
{
    int shots = 0;
    PortalScreenshotGrabber grabber([] { return QRect(0, 0, 64, 48); }, [&shots] {
        ++shots;
        return numberedShot(QSize(64, 48));
    });
    // A full-screen capture reads the screen rect and then every display's rect without returning to the loop.
    grabber.screenRect();
    grabber.grab(QRect(0, 0, 32, 48));
    grabber.grab(QRect(32, 0, 32, 48));
    EXPECT_EQ(shots, 1);
    // The next request, after the event loop ran, sees the screen as it is then.
    QCoreApplication::processEvents();
    grabber.grab(QRect(0, 0, 1, 1));
    EXPECT_EQ(shots, 2);
}

TEST(PortalScreenshotGrabber, CropsRootRectsOutOfTheDesktopsPicture)
{
    const QImage shot = numberedShot(QSize(64, 48));
    // Monitors whose union starts away from the origin: root (100, 50) is the picture's first pixel.
    PortalScreenshotGrabber grabber([] { return QRect(100, 50, 64, 48); }, [&shot] { return shot; });
    EXPECT_EQ(grabber.screenRect(), QRect(100, 50, 64, 48));
    EXPECT_EQ(grabber.grab(QRect(110, 53, 7, 5)), shot.copy(10, 3, 7, 5));
    EXPECT_EQ(grabber.grab(QRect(163, 97, 1, 1)), shot.copy(63, 47, 1, 1));
    QImage reused(7, 5, QImage::Format_RGB32);
    const uchar* buffer = reused.constBits();
    grabber.grabInto(QRect(100, 50, 7, 5), reused);
    EXPECT_EQ(reused, shot.copy(0, 0, 7, 5));
    EXPECT_EQ(reused.constBits(), buffer);
    for (const QRect& outside : {QRect(99, 50, 2, 2), QRect(160, 95, 5, 5), QRect(100, 50, 0, 4)})
        EXPECT_THROW(grabber.grab(outside), PlatformCaptureError) << outside.x() << "," << outside.y();
}

TEST(PortalScreenshotGrabber, WithoutKnownMonitorsThePictureIsTheScreen)
{
    const QImage shot = numberedShot(QSize(30, 20));
    PortalScreenshotGrabber grabber([] { return QRect(); }, [&shot] { return shot; });
    EXPECT_EQ(grabber.screenRect(), QRect(0, 0, 30, 20));
    EXPECT_EQ(grabber.grab(QRect(0, 0, 30, 20)), shot);
}

// A portal that composes the monitors at twice their layout's size: the same area, resampled.
TEST(PortalScreenshotGrabber, PictureAtAnotherScaleThanTheLayoutIsResampled)
{
    QImage shot(128, 96, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    for (int y = 0; y < 96; ++y) {
        for (int x = 64; x < 128; ++x)
            shot.setPixel(x, y, qRgb(255, 0, 0));
    }
    PortalScreenshotGrabber grabber([] { return QRect(0, 0, 64, 48); }, [&shot] { return shot; });
    const QImage right = grabber.grab(QRect(40, 10, 10, 10));
    ASSERT_EQ(right.size(), QSize(10, 10));
    EXPECT_EQ(right.format(), QImage::Format_RGB32);
    EXPECT_EQ(right.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(grabber.grab(QRect(5, 5, 10, 10)).pixel(5, 5), qRgb(0, 0, 255));
}

// The check that follows a failed capture (can the screen be read at all?) must not show the person the
// desktop's dialog a second time: within the request it gets the same failure; the next request asks again.
TEST(PortalScreenshotGrabber, AFailedScreenshotAnswersTheRestOfItsRequestWithoutAskingAgain)
{
    int shots = 0;
    PortalScreenshotGrabber grabber([] { return QRect(0, 0, 8, 8); }, [&shots]() -> QImage {
        if (++shots == 1)
            throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, "cancelled");
        return numberedShot(QSize(8, 8));
    });
    for (int read = 0; read < 2; ++read) {
        try {
            grabber.grab(QRect(0, 0, 1, 1));
            ADD_FAILURE() << "read " << read << " succeeded";
        } catch (const PlatformCaptureError& error) {
            EXPECT_EQ(error.kind(), PlatformCaptureError::Kind::readFailed);
            EXPECT_EQ(error.reason(), "cancelled");
        }
    }
    EXPECT_EQ(shots, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(grabber.grab(QRect(0, 0, 8, 8)).size(), QSize(8, 8));
    EXPECT_EQ(shots, 2);
}

// The desktop answers later (its dialog is up, or it is slow): the event loop goes on while readyToGrab() waits,
// and the reads after it come from that one picture, or fail as it failed, without asking the desktop again.
TEST(PortalScreenshotGrabber, AwaitedScreenshotKeepsTheEventLoopRunningAndServesTheReadsAfterIt)
{
    const QImage picture = numberedShot(QSize(64, 48));
    struct Case
    {
        const char* name;
        bool refused;
    };
    for (const Case& c : {Case{"answered", false}, Case{"refused", true}}) {
        QTimer answer;  // the desktop's answer
        answer.setSingleShot(true);
        int awaitedShots = 0;
        int blockingShots = 0;
        PortalScreenshotGrabber grabber(
            [] { return QRect(0, 0, 64, 48); },
            [&blockingShots, &picture] {
                ++blockingShots;
                return picture;
            },
            [&]() -> QCoro::Task<QImage> {
                ++awaitedShots;
                co_await qCoro(&answer, &QTimer::timeout);
                if (c.refused)
                    throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed, "refused");
                co_return picture;
            });
        bool ready = false;
        bool answeredWithPicture = false;
        bool loopRanWhileWaiting = false;
        const auto waitForShot = [&]() -> QCoro::Task<> {
            answeredWithPicture = co_await grabber.readyToGrab();
            ready = true;
        };
        QCoro::Task<> waiting = waitForShot();
        QTimer::singleShot(0, [&] {
            loopRanWhileWaiting = !ready;
            answer.start(0);
        });
        waitForTask(std::move(waiting));
        EXPECT_TRUE(loopRanWhileWaiting) << c.name;
        EXPECT_EQ(awaitedShots, 1) << c.name;
        EXPECT_EQ(answeredWithPicture, !c.refused) << c.name;
        // Within the same turn of the event loop: nothing more to wait for, nothing asked again.
        EXPECT_TRUE(grabber.readyToGrab().isReady()) << c.name;
        if (c.refused) {
            EXPECT_THROW(grabber.grab(QRect(10, 3, 7, 5)), PlatformCaptureError) << c.name;
        } else {
            EXPECT_EQ(grabber.screenRect(), QRect(0, 0, 64, 48));
            EXPECT_EQ(grabber.grab(QRect(10, 3, 7, 5)), picture.copy(10, 3, 7, 5)) << c.name;
        }
        EXPECT_EQ(awaitedShots, 1) << c.name;
        EXPECT_EQ(blockingShots, 0) << c.name;
    }
}

}  // namespace
