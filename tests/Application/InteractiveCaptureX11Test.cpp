// Area and window captures of the running application on two 1920 x 1080 monitors (L primary, R to its right),
// driven with xdotool as a person would: the overlay is the application's own, no second program is started, and
// the history keeps exactly the pixels chosen.
#include "support/AppProcess.h"
#include "support/ImageDifference.h"
#include "support/OverlayX11Session.h"
#include "support/X11PatternWindow.h"

#include <QDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace InteractiveCaptureX11 {

using Action = StatusMenuLayout::Action;
using ImageDifference::firstColourDifference;

bool coversAMonitor(const X11Window& window)
{
    return window.geometry.width() >= 1920 && window.geometry.height() >= 1080;
}

class InteractiveCaptureX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OverlayX11Session::makeTwoMonitors());
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        Desktop::pause(2500);  // the overlay made ready a moment after the start, as for a person
    }

    // The overlay (or window picker) is up on both monitors and takes the pointer; no other program shows it.
    void waitForOverlay()
    {
        ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(coversAMonitor).size() == 2; }, 15000))
            << "the overlay shows on both monitors\n" << app.log().toStdString();
        EXPECT_TRUE(app.allChildren().isEmpty()) << "no second program";
        ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the input";
    }
    bool overlayGone() const
    {
        return Desktop::waitUntil([&] { return app.windows(coversAMonitor).isEmpty(); });
    }
    bool waitForHistory(qsizetype count) const
    {
        return Desktop::waitUntil([&] {
            const QList<QImage> images = app.historyImages();
            return images.size() == count
                && std::all_of(images.begin(), images.end(), [](const QImage& image) { return !image.isNull(); });
        }, 15000);
    }

    AppProcess app;
};

TEST_F(InteractiveCaptureX11Test, AreaDragAndReturnKeepExactlyTheDraggedPixelsOfTheSecondMonitor)
{
    X11PatternWindow::Options options;
    options.geometry = QRect(2000, 200, 600, 400);
    options.overrideRedirect = true;
    X11PatternWindow pattern(options);
    ASSERT_TRUE(pattern.waitUntilShown());

    ASSERT_TRUE(app.chooseTrayRow(Action::captureArea));
    waitForOverlay();
    ASSERT_TRUE(Desktop::drag({2050, 250}, {2250, 400}));
    OverlayX11Session::saveScreenshot(QStringLiteral("app-area-dragged"));
    ASSERT_TRUE(Desktop::key(QStringLiteral("Return")));
    ASSERT_TRUE(overlayGone());
    ASSERT_TRUE(waitForHistory(1)) << app.log().toStdString();
    const QString difference = firstColourDifference(app.historyImages().first(), pattern.pattern().copy(50, 50, 200, 150));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    EXPECT_TRUE(OverlayX11Session::keyboardIsFree());
}

TEST_F(InteractiveCaptureX11Test, AClickedWindowIsKeptWithItsOwnPixels)
{
    X11PatternWindow::Options options;
    options.geometry = QRect(2200, 300, 320, 240);
    options.title = QStringLiteral("Pick me");
    X11PatternWindow target(options);
    ASSERT_TRUE(target.waitUntilShown());
    const QRect where = target.rootGeometry();

    ASSERT_TRUE(app.chooseTrayRow(Action::captureWindow));
    waitForOverlay();
    const QImage unmarked = Desktop::screenshot().copy(where);
    ASSERT_TRUE(Desktop::xdotool({"mousemove", QString::number(where.center().x()), QString::number(where.center().y())}));
    ASSERT_TRUE(Desktop::waitUntilChanged(where, unmarked)) << "the window under the pointer is marked";
    OverlayX11Session::saveScreenshot(QStringLiteral("app-window-highlighted"));
    ASSERT_TRUE(Desktop::click(where.center()));
    ASSERT_TRUE(overlayGone());
    ASSERT_TRUE(waitForHistory(1)) << app.log().toStdString();
    const QString difference = firstColourDifference(app.historyImages().first(), target.pattern());
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

TEST_F(InteractiveCaptureX11Test, EscapeLeavesNothingBehind)
{
    const QStringList filesBefore = QDir(app.homePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Action action : {Action::captureArea, Action::captureWindow}) {
        SCOPED_TRACE(int(action));
        ASSERT_TRUE(app.chooseTrayRow(action));
        waitForOverlay();
        if (action == Action::captureArea) {
            ASSERT_TRUE(Desktop::drag({300, 300}, {500, 500}));  // a selection made is dropped as well
        }
        ASSERT_TRUE(Desktop::key(QStringLiteral("Escape")));
        ASSERT_TRUE(overlayGone());
        EXPECT_TRUE(OverlayX11Session::keyboardIsFree());
    }
    Desktop::pause(1000);  // a while in which a capture, were one kept, would be written
    EXPECT_TRUE(app.historyImages().isEmpty()) << "no capture kept";
    EXPECT_TRUE(app.windows([](const X11Window& w) { return w.geometry.width() > 48 && w.geometry.height() > 48; }).isEmpty())
        << "no thumbnail, editor or message";
    EXPECT_TRUE(QDir(app.desktopDir()).isEmpty());
    EXPECT_EQ(QDir(app.homePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    EXPECT_TRUE(app.isRunning());
}

}  // namespace InteractiveCaptureX11
