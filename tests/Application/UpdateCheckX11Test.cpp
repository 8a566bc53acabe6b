// A person whose update feed names a newer version: the tray shows the update row, and choosing it shows the
// found version with a button that opens its download page in the browser.
#include "support/AppProcess.h"
#include "support/LocalHttpServer.h"
#include "support/OverlayX11Session.h"
#include "support/UpdateFeeds.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace UpdateCheckX11 {

using Action = StatusMenuLayout::Action;

bool writeFile(const QString& path, const QByteArray& contents, QFileDevice::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return false;
    file.close();
    return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(UpdateCheckX11Test, AFoundUpdateShowsInTheTrayAndItsWindowOpensTheDownloadPage)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.serve("/feed.xml", {.body = updateFeed("99.1.0", "https://example.org/vellumix/99.1.0")});

    AppProcess app;
    const QJsonObject settings {{"updateFeedURL", server.url("/feed.xml").toString()},
                                {"automaticallyChecksForUpdates", true}};
    ASSERT_TRUE(writeFile(app.settingsPath(), QJsonDocument(settings).toJson()));
    // The browser: a stand-in that notes the address it is given.
    const QString bin = QDir(app.homePath()).filePath("bin");
    const QString opened = QDir(app.homePath()).filePath("opened.txt");
    ASSERT_TRUE(writeFile(bin + "/xdg-open", QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(opened).toUtf8(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    app.environment().insert("PATH", bin + ":" + app.environment().value("PATH"));

    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Desktop::pause(500);  // a while in which a read at launch would have come
    EXPECT_EQ(server.requests("/feed.xml"), 0) << "nothing is read at launch";
    EXPECT_FALSE(readFile(QStringLiteral("/proc/%1/maps").arg(app.pid())).contains("libQt6Network"))
        << "nor is the network code loaded";

    // The first opening of the menu starts the updater, whose first scheduled check is due at once.
    ASSERT_TRUE(app.openTrayMenu());
    ASSERT_TRUE(Desktop::waitUntil([&] { return server.requests("/feed.xml") == 1; })) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntil([&] { return readFile(app.settingsPath()).contains("lastUpdateCheckTime"); }))
        << "the check's time is kept in the settings";
    Desktop::key("Escape");
    const auto menuShows = [&] {
        return !app.windows([](const X11Window& w) { return w.overrideRedirect && w.parentIsRoot; }).isEmpty();
    };
    ASSERT_TRUE(Desktop::waitUntil([&] { return !menuShows(); }));
    // A person reaches for the icon again a moment later (a click in the instant the menu closes is not taken).
    Desktop::pause(300);

    // The update row is now the menu's first row: one Down reaches it (it would start a capture otherwise).
    ASSERT_TRUE(app.chooseTrayRow(Action::installUpdate, {.updateAvailable = true})) << app.log().toStdString();
    const std::optional<X11Window> window = app.waitForWindowTitled("Vellumix 99.1.0 Is Available");
    ASSERT_TRUE(window) << "the update window names the found version";
    EXPECT_EQ(server.requests("/feed.xml"), 2) << "choosing the row checks again";
    EXPECT_LT(window->geometry.width(), 700) << "a small window";
    OverlayX11Session::saveScreenshot("update-window");

    // Return presses its default button, Open Download Page.
    Desktop::key("Return");
    EXPECT_TRUE(Desktop::waitUntil([&] { return readFile(opened).contains("https://example.org/vellumix/99.1.0"); }))
        << "the browser gets the download page";
    EXPECT_TRUE(Desktop::waitUntil([&] { return !app.waitForWindowTitled("Vellumix 99.1.0 Is Available", 0); }))
        << "the window closes";
    EXPECT_EQ(server.requests("/feed.xml"), 2) << "nothing else is fetched";
}

}  // namespace UpdateCheckX11
