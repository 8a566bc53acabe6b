// capture-scrolling end to end in a Wayland session: the built vellumix streams the region through the desktop's
// ScreenCast portal, and auto-scroll needs synthetic input the desktop may not offer.

#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/WaylandStreamGrabber.h"
#include "support/ProcessRunner.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Why this desktop does not start screen sharing; nothing when it does. (xdg-desktop-portal-wlr 0.7 refuses every
// start under a compositor that renders without a GPU, as the headless test session's does.)
std::optional<QString> screenSharingRefusal()
{
    const std::unique_ptr<UserDefaults> settings = UserDefaults::inMemory();
    try {
        WaylandStreamGrabber probe(*settings, {});
        return std::nullopt;
    } catch (const PlatformCaptureError& error) {
        return error.reason();
    }
}

QString errorOf(const ProcessResult& result)
{
    return QJsonDocument::fromJson(result.standardError.trimmed().split('\n').last()).object().value("error").toString();
}

}  // namespace

TEST(CaptureScrollingWaylandTest, AutoScrollWithoutSyntheticInputSaysToScrollByHand)
{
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
    QTemporaryDir folder;
    const QString out = folder.filePath("page.png");
    const ProcessResult result = ProcessRunner::runVellumix(
        {"capture-scrolling", "--rect", "100,100,400,300", "--out", out, "--idle-seconds", "1", "--no-auto-scroll"});
    if (const std::optional<QString> refusal = screenSharingRefusal()) {
        // The desktop's own refusal reaches the person as it was given, and nothing is written.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(errorOf(result), QStringLiteral("capture failed: ") + *refusal) << result.err().toStdString();
        EXPECT_FALSE(QFile::exists(out));
        return;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
    EXPECT_EQ(QImage(out).size(), QSize(400, 300));
}
