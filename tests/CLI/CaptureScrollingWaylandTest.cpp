// capture-scrolling end to end in a Wayland session: the built vellumix streams the region through the desktop's
// ScreenCast portal, and auto-scroll needs synthetic input the desktop may not offer.

#include "Platform/DesktopPortals.h"
#include "support/HandScrolledPage.h"
#include "support/ProcessRunner.h"
#include "support/ScreenSharingGrant.h"
#include "support/ScrollingPageFixtures.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString errorOf(const ProcessResult& result)
{
    return QJsonDocument::fromJson(result.standardError.trimmed().split('\n').last()).object().value("error").toString();
}

}  // namespace

TEST(CaptureScrollingWaylandTest, AutoScrollWithoutSyntheticInputSaysToScrollByHand)
{
    if (DesktopPortals::version(QStringLiteral("RemoteDesktop")))
        GTEST_SKIP() << "this desktop offers synthetic input (its RemoteDesktop portal asks the person first)";
    QTemporaryDir folder;
    const QString out = folder.filePath("page.png");
    const ProcessResult result = ProcessRunner::runVellumix(
        {"capture-scrolling", "--rect", "100,100,400,300", "--out", out, "--idle-seconds", "1"});
    EXPECT_EQ(result.exitCode, 1) << result.err().toStdString();
    // This desktop has no RemoteDesktop portal: nothing to allow, unlike an X server without XTEST.
    EXPECT_EQ(errorOf(result), "capture failed: auto-scroll is not available on this desktop (it offers no synthetic "
                               "input), so pass --no-auto-scroll and scroll manually");
    EXPECT_FALSE(QFile::exists(out));
}

TEST(CaptureScrollingWaylandTest, ScrollingByHandStreamsTheRegionThroughScreenSharing)
{
    ScreenSharingGrant::storeForTheApplication();
    QTemporaryDir folder;
    const QString out = folder.filePath("page.png");
    const ProcessResult result = ProcessRunner::runVellumix(
        {"capture-scrolling", "--rect", "100,100,400,300", "--out", out, "--idle-seconds", "1", "--no-auto-scroll"});
    if (const std::optional<QString> refusal = ScreenSharingGrant::refusal()) {
        // The desktop's own refusal reaches the person as it was given, and nothing is written.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(errorOf(result), QStringLiteral("capture failed: ") + *refusal) << result.err().toStdString();
        EXPECT_FALSE(QFile::exists(out));
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(400, 300));
}

TEST(CaptureScrollingWaylandTest, APageScrolledByHandStitchesIntoOneTallSliceOfIt)
{
    if (const std::optional<QString> refusal = ScreenSharingGrant::refusal())
        GTEST_SKIP() << "this desktop does not share its screen here: " << refusal->toStdString();
    ScreenSharingGrant::storeForTheApplication();
    const QImage page = ScrollingPageFixtures::noisePage(1920, 4000, 11);
    HandScrolledPage window(page);
    window.showFullScreen();
    // Exposed, the window may still be fading in on a busy machine: the capture's first frame may show it half
    // blended with the desktop, and the image starts from the first frames that join each other.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));

    // The person starts scrolling once the screen is being shared (the portal answered the start).
    QProcess monitor;
    monitor.start("dbus-monitor", {"--session", "interface='org.freedesktop.portal.ScreenCast',member='Start'",
                                   "interface='org.freedesktop.portal.Request',member='Response'"});
    ASSERT_TRUE(monitor.waitForStarted());
    ASSERT_TRUE(monitor.waitForReadyRead(10000));
    QString traffic;
    const auto sharing = [&] {
        traffic += QString::fromUtf8(monitor.readAllStandardOutput());
        const qsizetype start = traffic.indexOf(QLatin1String("member=Start"));
        return start >= 0 && traffic.indexOf(QLatin1String("member=Response"), start) > start;
    };

    QTemporaryDir folder;
    const QString out = folder.filePath("page.png");
    QProcess capture;
    capture.start(ProcessRunner::vellumixPath(), {"capture-scrolling", "--rect", "100,100,400,300", "--out", out,
                                                  "--idle-seconds", "2", "--no-auto-scroll"});
    ASSERT_TRUE(capture.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(sharing, 60000)) << traffic.toStdString();
    // A notch at a time, then the person stops; the capture ends once the page stood still.
    QTimer wheel;
    QObject::connect(&wheel, &QTimer::timeout, &window, [&] {
        if (window.offset() < 1200)
            window.scrollBy(40);
    });
    wheel.start(150);
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture.state() == QProcess::NotRunning; }, 120000));
    wheel.stop();
    ASSERT_EQ(capture.exitCode(), 0) << capture.readAllStandardError().toStdString();

    const QImage image(out);
    ASSERT_EQ(image.width(), 400);
    // More than the region: frames were joined.
    ASSERT_GT(image.height(), 300) << "only " << image.height() << " rows; " << capture.readAllStandardError().toStdString();
    // The whole image is one slice of the page, from wherever the first frame showed it.
    int first = -1;
    for (int row = 100; row + image.height() <= page.height(); ++row) {
        if (HandScrolledPage::sameRow(image, 0, page, row, 100)) {
            first = row;
            break;
        }
    }
    ASSERT_GE(first, 0) << "the first row is nowhere on the page";
    for (int row = 0; row < image.height(); ++row)
        ASSERT_TRUE(HandScrolledPage::sameRow(image, row, page, first + row, 100)) << "row " << row << " of " << image.height();
}
