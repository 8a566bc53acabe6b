// A person who starts the application on a desktop without a system tray: instead of running with nothing on
// screen, it says so in a window, with how to reach it, and its shortcuts still work.
#include "support/AppProcess.h"
#include "support/TrayHost.h"

#include <gtest/gtest.h>

namespace FirstRunWithoutTrayX11 {

const QString noticeTitle = QStringLiteral("No System Tray Found");

bool isThumbnail(const X11Window& window)
{
    // Quick Access thumbnails sit in the bottom right corner and are small.
    return window.geometry.width() < 700 && window.geometry.bottom() > 600 && window.geometry.left() > 1100;
}

TEST(FirstRunWithoutTrayX11Test, WithoutATrayANoticeSaysHowToReachTheApplication)
{
    ASSERT_FALSE(TrayHost::trayIsOwned()) << "the session runs without a tray host";
    AppProcess app;
    ASSERT_TRUE(app.launch());

    const std::optional<X11Window> notice = app.waitForWindowTitled(noticeTitle, 20000);
    ASSERT_TRUE(notice) << app.log().toStdString();
    EXPECT_FALSE(app.trayIcon());
    EXPECT_TRUE(app.log().contains(QStringLiteral("No system tray"))) << app.log().toStdString();
    QString text;  // read once the window is drawn
    Desktop::waitUntil([&] {
        text = Desktop::readText(Desktop::screenshot().copy(notice->geometry)).simplified();
        return text.contains(QStringLiteral("Vellumix"));
    });
    for (const char* words : {"no system tray", "Print captures the full screen", "Shift+Print an area",
                              "vellumix help"})
        EXPECT_TRUE(text.contains(QLatin1String(words), Qt::CaseInsensitive)) << words << "\n" << text.toStdString();

    // The full-screen key works without the tray: a thumbnail of the capture shows.
    Desktop::key(QStringLiteral("Print"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.windows(isThumbnail).isEmpty(); })) << app.log().toStdString();

    // The notice's Quit button ends the application: Tab moves from OK to it.
    Desktop::click(notice->geometry.topLeft() + QPoint(20, 20));
    ASSERT_TRUE(Desktop::waitUntilFocused(notice->id)) << "the notice takes the keyboard";
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(app.waitForExit()) << "Quit Vellumix ends the application";
    EXPECT_EQ(app.exitCode(), 0);
}

}  // namespace FirstRunWithoutTrayX11
