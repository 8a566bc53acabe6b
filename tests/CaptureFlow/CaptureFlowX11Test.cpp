// The capture flow of the running application end to end in a private X session, over a patterned "desk"
// that covers the screen: the screenshot tool driven with xdotool, the clipboard read back with xclip, files
// read back from the Desktop folder.

#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "Capture/Screens.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "CaptureFlow/CapturedImageActions.h"
#include "Platform/UserDefaults.h"
#include "UI/CaptureFlowServices.h"
#include "UI/StateEditorRoute.h"
#include "UI/VellumixApp.h"
#include "support/ImageDifference.h"
#include "support/OverlayX11Session.h"
#include "support/ProcessRunner.h"
#include "support/X11PatternWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTime>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

using namespace OverlayX11Session;

namespace {

using ImageDifference::firstColourDifference;

// The clipboard as PNG, read by another X client while this process (its owner) keeps serving it.
QImage clipboardImage()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
    if (!waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000))
        return {};
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

class CaptureFlowX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Desktop is a folder of this test's own.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        desktop = QDir(config).filePath(QStringLiteral("../desktop-folder"));
        QDir().mkpath(desktop);
        QFile dirs(QDir(config).filePath(QStringLiteral("user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(QFileInfo(desktop).absoluteFilePath()).toUtf8());
        dirs.close();
        ASSERT_EQ(QFileInfo(CapturedImageActions::desktopFolder()).absoluteFilePath(), QFileInfo(desktop).absoluteFilePath());

        X11PatternWindow::Options options;
        options.geometry = QRect(0, 0, 1920, 1080);
        options.overrideRedirect = true;
        desk = std::make_unique<X11PatternWindow>(options);
        ASSERT_TRUE(desk->waitUntilShown());

        QGuiApplication::clipboard()->clear();
        VellumixApp::Parts parts;
        parts.defaults = UserDefaults::atFile(UserDefaults::standardFilePath());
        parts.defaults->set(QStringLiteral("onboardingCompletedV1"), true);  // no first-run guide over the desk
        app = std::make_unique<VellumixApp>(std::move(parts));
        AppPreferences& preferences = app->preferences();
        preferences.setShowThumbnail(false);  // nothing of ours over the desk
        preferences.setAutoCopyToClipboard(true);
        preferences.setPlaySound(false);
        preferences.setFreezeScreenDuringCapture(true);
        // History admission is covered with fakes; here its writes would outlive each test's application.
        preferences.setHistoryEnabled(false);
        QObject::connect(&flow(), &CaptureFlowController::flowFinished, [this] { ++finished; });
    }

    void TearDown() override
    {
        app.reset();
    }

    // The application state's flow, the one the shortcuts and the tray menu start.
    CaptureFlowController& flow() { return *StateEditorRoute::captureFlowOf(&app->state(), app->captureFlow()); }
    bool flowsFinished(int count) { return waitUntil([&] { return finished >= count; }, 20000); }
    // A rectangle of the primary screen as a selection of the flow.
    CaptureSelection selection(const QRect& rect)
    {
        const Screen screen = app->screens().all().front();
        return {screen, QRectF(screen.frame.left() + rect.x(), screen.frame.top() + rect.y(), rect.width(), rect.height())};
    }

    QString desktop;
    std::unique_ptr<X11PatternWindow> desk;
    std::unique_ptr<VellumixApp> app;
    int finished = 0;
};

}  // namespace

TEST_F(CaptureFlowX11Test, AreaDragAndReturnPutExactlyTheSelectedPixelsOnTheClipboard)
{
    flow().startCapture(CaptureMode::area);
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }));
    ASSERT_TRUE(dragSlowly({300, 200}, {700, 450}));
    // Return follows the drag's release in the overlay's own queue of input.
    saveScreenshot(QStringLiteral("flow-area-dragged"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(flowsFinished(1));
    ASSERT_TRUE(waitUntil([] { return !clipboardImage().isNull(); }));

    const QString difference = firstColourDifference(clipboardImage(), desk->pattern().copy(300, 200, 400, 250));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    // The dragged area is remembered for "previous area".
    const std::optional<StoredCaptureSelection> remembered = app->preferences().lastCaptureSelection();
    ASSERT_TRUE(remembered && remembered->area());
    EXPECT_EQ(remembered->area()->width, 400);
    EXPECT_EQ(remembered->area()->height, 250);
}

TEST_F(CaptureFlowX11Test, ASecondRequestWhileTheToolRunsIsRefusedAndEscapeReopensTheGate)
{
    flow().startCapture(CaptureMode::area);
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }));
    EXPECT_TRUE(flow().isCapturing());
    flow().startCapture(CaptureMode::area);
    flow().startAllInOneCapture();
    flow().replayLastCapture();
    pause(300);  // a while in which a second flow, were one started, would finish
    EXPECT_EQ(finished, 0);

    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(flowsFinished(1));
    EXPECT_FALSE(flow().isCapturing());
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));

    // Open again: the next request runs.
    flow().startCapture(CaptureMode::area);
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(flowsFinished(2));
    EXPECT_EQ(finished, 2);
}

TEST_F(CaptureFlowX11Test, FullScreenSavesToTheDesktopUnderTheScreenshotNameAndASecondInTheSameSecondGetsTwo)
{
    const QRegularExpression name(QStringLiteral("^Screenshot \\d{4}-\\d{2}-\\d{2} at \\d{2}\\.\\d{2}\\.\\d{2}( \\(2\\))?\\.png$"));
    // Two saves in one second, started just after a second begins; tried again if they still straddle a second.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QDir(desktop).removeRecursively();
        QDir().mkpath(desktop);
        waitUntil([] { return QTime::currentTime().msec() < 50; }, 2000);
        const int before = finished;
        flow().startFullScreenCapture(std::nullopt, CaptureOutputAction::save());
        ASSERT_TRUE(flowsFinished(before + 1));
        flow().startFullScreenCapture(std::nullopt, CaptureOutputAction::save());
        ASSERT_TRUE(flowsFinished(before + 2));
        ASSERT_TRUE(waitUntil([&] {
            const QStringList files = QDir(desktop).entryList(QDir::Files);
            return files.size() == 2 && QFileInfo(QDir(desktop).filePath(files.last())).size() > 0
                && QFileInfo(QDir(desktop).filePath(files.first())).size() > 0;
        }));
        QStringList files = QDir(desktop).entryList(QDir::Files, QDir::Name);
        for (const QString& file : files)
            EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();
        const QString first = files.filter(QRegularExpression(QStringLiteral("\\d\\.png$"))).value(0);
        const QString stem = first.chopped(4);
        if (!files.contains(stem + QStringLiteral(" (2).png"))) {
            std::printf("saved into different seconds: %s\n", qPrintable(files.join(QStringLiteral(", "))));
            continue;
        }
        const QImage written(QDir(desktop).filePath(first));
        const QString difference = firstColourDifference(written, desk->pattern());
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
        return;
    }
    FAIL() << "no two saves fell into the same second";
}

TEST_F(CaptureFlowX11Test, PreviousAreaReplaysTheRegionTheCommandLineStored)
{
    const QString out = QDir(desktop).filePath(QStringLiteral("cli.png"));
    const ProcessResult stored = ProcessRunner::runVellumix({"capture-region", "--rect", "120,80,300,200", "--out", out});
    ASSERT_EQ(stored.exitCode, 0) << stored.err().toStdString();

    flow().replayLastCapture();
    ASSERT_TRUE(flowsFinished(1));
    ASSERT_TRUE(waitUntil([] { return !clipboardImage().isNull(); }));
    const QString difference = firstColourDifference(clipboardImage(), desk->pattern().copy(120, 80, 300, 200));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

TEST_F(CaptureFlowX11Test, SelfTimerCountsDownThenCapturesTheSelection)
{
    flow().startSelfTimerCapture(selection(QRect(500, 300, 320, 180)), 2);
    QWidget* panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->width() == 150 && widget->height() == 82)
                panel = widget;
        }
        return panel != nullptr;
    }));
    saveScreenshot(QStringLiteral("flow-self-timer"));
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(flowsFinished(1));
    ASSERT_TRUE(waitUntil([] { return !clipboardImage().isNull(); }));
    const QString difference = firstColourDifference(clipboardImage(), desk->pattern().copy(500, 300, 320, 180));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

TEST_F(CaptureFlowX11Test, TheApplicationCanEndWhileItStillTriesToGiveTheFocusBack)
{
    // Another program's window has the focus when the capture starts and is gone when it ends: the application
    // keeps trying to give the focus back for a while, and is ended before those tries are over.
    X11PatternWindow::Options options;
    options.geometry = QRect(60, 60, 240, 160);
    options.title = QStringLiteral("focused");
    // Managed, but under the desk (which stays above every managed window): not waited for as drawn.
    auto focused = std::make_unique<X11PatternWindow>(options);
    ASSERT_TRUE(waitUntil([&] { return xdotool({"windowactivate", "--sync", QString::number(focused->id())}); }));

    flow().startCapture(CaptureMode::area);
    ASSERT_TRUE(waitUntil([] { return !keyboardIsFree(); }));
    ASSERT_TRUE(dragSlowly({400, 300}, {600, 420}));
    focused.reset();
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(flowsFinished(1));
    app.reset();
    // The tries that fall due after the end run against nothing.
    pause(1000);
    EXPECT_TRUE(keyboardIsFree());
}
