// Quitting through the tray while captures are still being encoded and written: the work under way is finished,
// and every thread the application started (its pools', and those Qt's image routines borrowed) is joined before
// the process ends.
#include "support/AppProcess.h"
#include "support/ClipboardImage.h"
#include "support/ProcessRunner.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace QuitWhileBusyX11 {

using Action = StatusMenuLayout::Action;

TEST(QuitWhileBusyX11Test, QuittingDuringWorkFinishesItAndJoinsEveryThread)
{
    AppProcess app;
    // The application says at its very end which threads, if any, are still running.
    app.environment().insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellumix.app.info=true"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Desktop::pause(2500);  // the overlay and the sound made ready, as a moment after a person's start

    // Full-screen captures one after the other, each pressed once the last one's thumbnail shows (a press while a
    // capture is still being taken is dropped): their history images are encoded and written on worker threads.
    const auto thumbnails = [&] {
        return app.windows([](const X11Window& w) { return w.title.startsWith(QStringLiteral("Vellumix Thumbnail")); })
            .size();
    };
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(Desktop::key(QStringLiteral("Print")));
        ASSERT_TRUE(Desktop::waitUntil([&] { return thumbnails() == i; }, 30000)) << app.log().toStdString();
    }
    // And the clipboard's encoding of another, on the pool for work the person waits for. Each capture withdraws our
    // windows for its grab, an open menu with them: the person opens the menu once this one is on the clipboard.
    ProcessRunner::runVellumix({QStringLiteral("vellumix://capture-fullscreen?action=copy")});
    ASSERT_TRUE(Desktop::waitUntil([] { return !ClipboardImage::read().isNull(); }, 30000)) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::quit)) << app.log().toStdString();
    // The work under way is waited for (within its bound) before the process ends.
    ASSERT_TRUE(app.waitForExit(60000)) << app.log().toStdString();

    EXPECT_FALSE(app.crashed());
    EXPECT_EQ(app.exitCode(), 0);
    const QString log = app.log();
    EXPECT_TRUE(log.contains(QStringLiteral("Every thread joined at quit"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Threads still running at quit"))) << log.toStdString();
    // What was admitted to the history before the quit is on disk whole.
    const QList<QImage> images = app.historyImages();
    EXPECT_FALSE(images.isEmpty());
    EXPECT_TRUE(std::all_of(images.begin(), images.end(), [](const QImage& image) { return !image.isNull(); }));
}

}  // namespace QuitWhileBusyX11
