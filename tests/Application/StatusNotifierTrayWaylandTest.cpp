// The tray in a Wayland session: a panel that hosts StatusNotifierItems (a watcher of the test's own on the session
// bus, as KDE Plasma, waybar or GNOME's AppIndicator extension run one) is given the application's icon, and its
// menu, read and clicked through the dbusmenu interface as the panel does, captures. Without such a panel the
// application says so on screen, as on X11.
#include "support/AppProcess.h"
#include "support/ImageDifference.h"
#include "support/ProcessRunner.h"
#include "support/StatusNotifierMenu.h"
#include "support/StatusNotifierPanel.h"
#include "support/WaylandSession.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using ImageDifference::firstColourDifference;
using WaylandSession::Window;

class StatusNotifierTrayWaylandTest : public ::testing::Test
{
protected:
    void SetUp() override { app.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")); }

    bool startApp()
    {
        return app.launch() && Desktop::waitUntil([&] { return app.ownsInstanceName(); }, 15000);
    }
    bool waitForHistory(qsizetype count) const
    {
        return Desktop::waitUntil([&] {
            const QList<QImage> images = app.historyImages();
            return images.size() == count
                && std::all_of(images.begin(), images.end(), [](const QImage& image) { return !image.isNull(); });
        }, 20000);
    }

    AppProcess app;
};

}  // namespace

TEST_F(StatusNotifierTrayWaylandTest, APanelWithAStatusNotifierHostGetsTheIconAndItsMenuCaptures)
{
    StatusNotifierPanel watcher;
    ASSERT_TRUE(watcher.isRegistered());

    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return !watcher.items().isEmpty(); }, 15000))
        << "the icon registers with the panel\n" << app.log().toStdString();
    // The panel opens the menu: it reads the rows and clicks one.
    const StatusNotifierMenu menu(watcher.items().first());
    EXPECT_EQ(menu.itemProperty(QStringLiteral("Title")).toString(), QStringLiteral("Vellumix"));
    ASSERT_TRUE(menu.isRead());
    ASSERT_TRUE(menu.hasRow(QStringLiteral("Capture Area")));
    ASSERT_TRUE(menu.hasRow(QStringLiteral("Quit")));
    // This session lets no program take keys for the whole desktop: no row names a key that would do nothing.
    for (const QString& label : {QStringLiteral("Capture Full Screen"), QStringLiteral("Capture Area")}) {
        const QVariantMap row = menu.rowProperties(label);
        EXPECT_FALSE(row.value(QStringLiteral("label")).toString().contains(QLatin1String("Print")))
            << row.value(QStringLiteral("label")).toString().toStdString();
        EXPECT_FALSE(row.contains(QStringLiteral("shortcut"))) << label.toStdString();
    }
    // No window can be picked here (the compositor shows no program the others'): Capture Window is there but off.
    ASSERT_TRUE(menu.hasRow(QStringLiteral("Capture Window")));
    EXPECT_FALSE(menu.rowProperties(QStringLiteral("Capture Window")).value(QStringLiteral("enabled"), true).toBool());
    EXPECT_TRUE(menu.rowProperties(QStringLiteral("Capture Area")).value(QStringLiteral("enabled"), true).toBool());
    ASSERT_TRUE(menu.click(QStringLiteral("Capture Full Screen")));
    EXPECT_TRUE(waitForHistory(1)) << "the row captured\n" << app.log().toStdString();

    // With a panel there, nothing tells the person that there is none (the notice waits 5 s for a late panel).
    Desktop::pause(6000);
    const QList<Window> windows = WaylandSession::windows(app.pid());
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(), [](const Window& window) {
        return window.title == QLatin1String("No System Tray Found");
    }));
}

TEST_F(StatusNotifierTrayWaylandTest, WithoutAPanelTheApplicationSaysHowToReachIt)
{
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    const std::optional<Window> notice = WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.title == QLatin1String("No System Tray Found");
    }, 15000);
    ASSERT_TRUE(notice.has_value()) << app.log().toStdString();
    QString text;  // read once the notice is painted
    Desktop::waitUntil([&] {
        text = Desktop::readText(WaylandSession::screenshot().copy(notice->rect)).simplified();
        return text.contains(QStringLiteral("no system tray"));
    });
    EXPECT_TRUE(text.contains(QStringLiteral("no system tray"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("vellumix help"))) << text.toStdString();
    // No key is named that does nothing here: the desktop's own settings bind one to a link instead.
    EXPECT_FALSE(text.contains(QStringLiteral("Print captures"))) << text.toStdString();
    EXPECT_TRUE(QString(text).remove(u' ').contains(QStringLiteral("vellumix://capture-area"))) << text.toStdString();
}

// The notice is ours: a full-screen capture taken while it is up holds only what lies under it (sway's black
// background here), and the notice comes back afterwards.
TEST_F(StatusNotifierTrayWaylandTest, TheNoticeOfAMissingTrayIsLeftOutOfAFullScreenCapture)
{
    const QImage background = WaylandSession::screenshot();
    ASSERT_FALSE(background.isNull());
    ASSERT_TRUE(startApp()) << app.log().toStdString();
    ASSERT_TRUE(WaylandSession::waitForWindow([&](const Window& window) {
        return window.pid == app.pid() && window.title == QLatin1String("No System Tray Found");
    }, 15000).has_value()) << app.log().toStdString();
    const auto noticeShows = [&] { return WaylandSession::screenshot() != background; };
    ASSERT_TRUE(Desktop::waitUntil(noticeShows)) << "the notice is painted";

    ASSERT_TRUE(ProcessRunner::runVellumix({QStringLiteral("vellumix://capture-fullscreen")}, app.environment()).exitCode
                == 0);
    ASSERT_TRUE(waitForHistory(1)) << app.log().toStdString();
    const QString difference = firstColourDifference(app.historyImages().first(), background);
    EXPECT_TRUE(difference.isEmpty()) << "the notice is in the picture: " << difference.toStdString();
    EXPECT_TRUE(Desktop::waitUntil(noticeShows)) << "the notice is back";
}
