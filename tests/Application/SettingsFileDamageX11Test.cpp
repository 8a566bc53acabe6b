// A settings file that cannot be read, as a person meets it: a typo made while the application runs costs none
// of the settings in use, the screen says where the damaged copy went, and the settings are written back with
// the next change; a start with such a file uses the defaults and says so.
#include "support/AppProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace SettingsFileDamageX11 {

const QString noticeTitle = QStringLiteral("Settings File Could Not Be Read");

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList damagedCopies(const AppProcess& app)
{
    return QDir(app.configDir()).entryList({QStringLiteral("defaults.json.corrupt-*")}, QDir::Files);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Whether the settings window shows `expected` (read off the screen).
bool settingsShow(const AppProcess& app, const QString& expected)
{
    return Desktop::waitUntil([&] {
        const QList<X11Window> windows = app.windows([](const X11Window& w) { return w.title == QStringLiteral("Settings"); });
        return !windows.isEmpty()
               && Desktop::readText(Desktop::screenshot().copy(windows.first().geometry)).simplified().contains(expected);
    });
}

// Clicks the window titled `title` and answers it with Return; true once it has gone.
bool dismiss(const AppProcess& app, const QString& title)
{
    const std::optional<X11Window> window = app.waitForWindowTitled(title);
    if (!window)
        return false;
    Desktop::click(window->geometry.center());
    Desktop::key(QStringLiteral("Return"));
    return Desktop::waitUntil([&] { return app.windows([&](const X11Window& w) { return w.title == title; }).isEmpty(); });
}

TEST(SettingsFileDamageX11Test, ATypoWhileRunningKeepsTheSettingsAndTheNextChangeWritesThemBack)
{
    AppProcess app;
    writeFile(app.settingsPath(), R"({"captureAllInOne": "Ctrl+Alt+A", "playSound": false})");
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=general")));
    ASSERT_TRUE(app.waitForWindowTitled(QStringLiteral("Settings")));

    // The person edits the file by hand and leaves a typo in it.
    QByteArray typo = contents(app.settingsPath());
    typo.insert(typo.indexOf(','), ",");
    writeFile(app.settingsPath(), typo);
    ASSERT_TRUE(app.waitForWindowTitled(noticeTitle)) << app.log().toStdString();
    ASSERT_EQ(damagedCopies(app).size(), 1);
    EXPECT_EQ(contents(QDir(app.configDir()).filePath(damagedCopies(app).first())), typo) << "kept as it was";
    EXPECT_FALSE(QFile::exists(app.settingsPath())) << "nothing is written before the person changes something";
    ASSERT_TRUE(dismiss(app, noticeTitle));

    // The shortcut in use still works.
    Desktop::key(QStringLiteral("ctrl+alt+a"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !app.windows(X11Windows::coversTheScreen).isEmpty(); })) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the keyboard";
    Desktop::key(QStringLiteral("Escape"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return app.windows(X11Windows::coversTheScreen).isEmpty(); }));

    // A change in the settings window writes it with every kept setting.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=general")));
    ASSERT_TRUE(settingsShow(app, QStringLiteral("Play sound")));
    const std::optional<X11Window> settings = app.waitForWindowTitled(QStringLiteral("Settings"));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(Desktop::waitUntilFocused(settings->id)) << "the keys go to the settings window";
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("space"));  // Play sound on capture: on
    // (The launcher of each link writes to the file too: the change is waited for, not the file.)
    QJsonObject written;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        written = QJsonDocument::fromJson(contents(app.settingsPath())).object();
        return written.value(QStringLiteral("playSound")) == QJsonValue(true);
    })) << contents(app.settingsPath()).toStdString() << app.log().toStdString();
    EXPECT_EQ(written.value(QStringLiteral("captureAllInOne")), QJsonValue(QStringLiteral("Ctrl+Alt+A")));
}

TEST(SettingsFileDamageX11Test, AStartWithADamagedFileSetsItAsideAndSaysSo)
{
    AppProcess app;
    const QByteArray damaged = R"({"captureAllInOne": "Ctrl+Alt+A",, "playSound": false})";
    writeFile(app.settingsPath(), damaged);
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    EXPECT_TRUE(app.waitForWindowTitled(noticeTitle)) << app.log().toStdString();
    ASSERT_EQ(damagedCopies(app).size(), 1);
    EXPECT_EQ(contents(QDir(app.configDir()).filePath(damagedCopies(app).first())), damaged);
    EXPECT_TRUE(app.isRunning());
}

}  // namespace SettingsFileDamageX11
