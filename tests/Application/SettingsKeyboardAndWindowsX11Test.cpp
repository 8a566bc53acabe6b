// The settings window and the setup guide as a person comes back to them and drives them with the keyboard:
// minimized windows come back in front, a link to a tab puts the keys at its row, steppers stop at their ends,
// recorded shortcuts are the keys pressed, and the tray menu shows only keys that work.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace SettingsKeyboardAndWindowsX11 {

using Action = StatusMenuLayout::Action;

const QString settingsTitle = QStringLiteral("Settings");

QJsonObject settings(const AppProcess& app)
{
    QFile file(app.settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeSettings(const AppProcess& app, const QJsonObject& values)
{
    QDir().mkpath(app.configDir());
    QFile file(app.settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
}

qsizetype historyCount(const AppProcess& app)
{
    QFile file(QDir(app.dataDir()).filePath(QStringLiteral("History/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("items")).toArray().size();
}

// The texts of the window titled `title`, once they contain `expected` (or what was read last): what a screen
// reader finds, and what recognition reads off the window for the shortcut fields, which draw their keys.
QString windowText(const AppProcess& app, const QString& expected, const QString& title = settingsTitle)
{
    QString text;
    Desktop::waitUntil([&] {
        text = AccessibleWindows::texts(app.pid(), title).join(QLatin1Char(' '));
        if (text.contains(expected))
            return true;
        const QList<X11Window> windows = app.windows([&](const X11Window& w) { return w.title == title; });
        if (windows.isEmpty())
            return false;
        text = Desktop::readText(Desktop::screenshot().copy(windows.first().geometry)).simplified();
        return text.contains(expected);
    }, 20000);  // a busy machine may take seconds to build and show the window
    return text;
}

void openOn(const AppProcess& app, const QString& tab, const QString& expected)
{
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=") + tab));
    ASSERT_TRUE(windowText(app, expected).contains(expected)) << tab.toStdString() << app.log().toStdString();
    // Keys typed next go to the window with the focus: shown is not yet focused.
    const std::optional<X11Window> settings = app.waitForWindowTitled(QStringLiteral("Settings"));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(Desktop::waitUntilFocused(settings->id)) << "the keys go to the settings window";
}

std::optional<X11Window> windowTitled(const AppProcess& app, const QString& title)
{
    const QList<X11Window> windows = app.windows([&](const X11Window& w) { return w.title == title; });
    return windows.isEmpty() ? std::nullopt : std::optional(windows.first());
}

// The window the window manager says has the focus.
uint32_t activeWindow()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    xdotool.waitForFinished(5000);
    return xdotool.readAllStandardOutput().trimmed().toUInt();
}

// Minimizes the window titled `title` and waits until it no longer shows.
void minimize(const AppProcess& app, const QString& title)
{
    const std::optional<X11Window> window = windowTitled(app, title);
    ASSERT_TRUE(window) << title.toStdString();
    // A request that comes before the window manager has taken the window in is lost: asked again until it shows.
    QElapsedTimer sinceAsked;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        if (!windowTitled(app, title))
            return true;
        if (!sinceAsked.isValid() || sinceAsked.elapsed() > 1000) {
            Desktop::xdotool({QStringLiteral("windowminimize"), QString::number(window->id)});
            sinceAsked.start();
        }
        return false;
    })) << title.toStdString();
}

// The window titled `title` shows again and has the focus.
bool backInFront(const AppProcess& app, const QString& title)
{
    return Desktop::waitUntil([&] {
        const std::optional<X11Window> window = windowTitled(app, title);
        return window && activeWindow() == window->id;
    });
}

// The windows of the application titled `title`, shown or not (a minimized window is unmapped).
QList<uint32_t> everyWindowTitled(const AppProcess& app, const QString& title)
{
    QList<uint32_t> ids;
    for (const X11Window& window : X11Windows::ofProcess(app.pid())) {
        if (window.title == title && !ids.contains(window.id))
            ids << window.id;
    }
    return ids;
}

TEST(SettingsKeyboardAndWindowsX11Test, MinimizedSettingsAndGuideComeBackInFrontEveryWayTheyOpen)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::openSettings));
    ASSERT_TRUE(backInFront(app, settingsTitle)) << app.log().toStdString();
    const std::optional<X11Window> first = windowTitled(app, settingsTitle);
    ASSERT_TRUE(first);

    // The same window comes back, and no second one opens beside it.
    const auto theOneWindowIsBack = [&] {
        return backInFront(app, settingsTitle) && windowTitled(app, settingsTitle)->id == first->id
            && everyWindowTitled(app, settingsTitle) == QList<uint32_t> {first->id};
    };
    minimize(app, settingsTitle);
    ASSERT_TRUE(app.chooseTrayRow(Action::openSettings));
    EXPECT_TRUE(theOneWindowIsBack()) << "the tray row";
    minimize(app, settingsTitle);
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings")));
    EXPECT_TRUE(theOneWindowIsBack()) << "the link";

    // Show Setup Guide Again is the General pane's last control.
    openOn(app, QStringLiteral("general"), QStringLiteral("Setup Guide"));
    Desktop::key(QStringLiteral("shift+Tab"));
    Desktop::key(QStringLiteral("space"));
    const QString guideTitle = QStringLiteral("Vellumix");
    ASSERT_TRUE(backInFront(app, guideTitle)) << app.log().toStdString();
    minimize(app, guideTitle);
    const std::optional<X11Window> settingsWindow = windowTitled(app, settingsTitle);
    ASSERT_TRUE(settingsWindow);
    ASSERT_TRUE(Desktop::xdotool({QStringLiteral("windowactivate"), QString::number(settingsWindow->id)}));
    ASSERT_TRUE(backInFront(app, settingsTitle));
    Desktop::key(QStringLiteral("space"));  // the button still has the focus
    EXPECT_TRUE(backInFront(app, guideTitle)) << "Show Setup Guide Again";
}

TEST(SettingsKeyboardAndWindowsX11Test, SpaceOnAStepperStopsAtItsEnd)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // Previews shown is the Screenshots pane's last control: its minus is two back from the sidebar.
    openOn(app, QStringLiteral("screenshots"), QStringLiteral("Previews shown: 5"));
    Desktop::key(QStringLiteral("shift+Tab"));
    Desktop::key(QStringLiteral("shift+Tab"));
    for (int press = 0; press < 6; ++press)
        Desktop::key(QStringLiteral("space"));
    const QString shown = windowText(app, QStringLiteral("Previews shown: 1"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Previews shown: 1"))) << shown.toStdString() << app.log().toStdString();
    // The presses are all handled once another pane shows.
    openOn(app, QStringLiteral("general"), QStringLiteral("Play sound"));
    EXPECT_EQ(settings(app).value(QStringLiteral("quickAccessMaxCount")).toInt(), 1);
}

TEST(SettingsKeyboardAndWindowsX11Test, ALinkToTheOpenTabPutsTheKeysBackAtItsRow)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    openOn(app, QStringLiteral("general"), QStringLiteral("Play sound"));
    // Into the pane, past Play sound to the clipboard switch.
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("Tab"));
    openOn(app, QStringLiteral("general"), QStringLiteral("Play sound"));
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("space"));  // Play sound on capture: off
    ASSERT_TRUE(Desktop::waitUntil([&] { return settings(app).value(QStringLiteral("playSound")) == QJsonValue(false); }))
        << QJsonDocument(settings(app)).toJson().toStdString();
    EXPECT_NE(settings(app).value(QStringLiteral("autoCopyToClipboard")), QJsonValue(true));
}

TEST(SettingsKeyboardAndWindowsX11Test, RecordedShortcutsAreTheKeysPressedAndStoredSymbolsReadAsKeys)
{
    AppProcess app;
    // Stored that way by an earlier version.
    writeSettings(app, {{"captureAllInOne", "Ctrl+Shift+#"}, {"showThumbnail", false}});
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    openOn(app, QStringLiteral("shortcuts"), QStringLiteral("Capture Full Screen"));
    EXPECT_TRUE(windowText(app, QStringLiteral("Shift+3")).contains(QStringLiteral("Shift+3"))) << "not Shift+#";

    // The Area field, its clear button, then the Full Screen field.
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("space"));
    Desktop::key(QStringLiteral("alt+Print"));  // X11 reports SysRq
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return settings(app).value(QStringLiteral("captureArea")).toString() == QStringLiteral("Alt+Print");
    })) << settings(app).value(QStringLiteral("captureArea")).toString().toStdString() << app.log().toStdString();
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("space"));
    Desktop::key(QStringLiteral("ctrl+shift+4"));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return settings(app).value(QStringLiteral("captureFullScreen")).toString() == QStringLiteral("Ctrl+Shift+4");
    })) << settings(app).value(QStringLiteral("captureFullScreen")).toString().toStdString();
    EXPECT_TRUE(windowText(app, QStringLiteral("Alt+Print")).contains(QStringLiteral("Alt+Print")));
    Desktop::key(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !windowTitled(app, settingsTitle); }));

    // Both work as pressed.
    Desktop::key(QStringLiteral("ctrl+shift+4"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return historyCount(app) == 1; })) << "full screen";
    Desktop::key(QStringLiteral("alt+Print"));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return !app.windows([](const X11Window& w) { return w.geometry.width() >= 1920; }).isEmpty();
    })) << "the area overlay";
    ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the overlay takes the keyboard";
    Desktop::key(QStringLiteral("Escape"));
}

}  // namespace SettingsKeyboardAndWindowsX11
