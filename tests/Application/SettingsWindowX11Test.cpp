// The settings window as a person uses it: opened from the tray and by links, driven with the keyboard, and what
// each pane changes on disk and in the running application.
#include "Platform/UserDefaults.h"
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/OverlayX11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace SettingsWindowX11 {

using Action = StatusMenuLayout::Action;

const QString settingsTitle = QStringLiteral("Settings");

QJsonObject settings(const AppProcess& app)
{
    QFile file(app.settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonArray historyItems(const AppProcess& app)
{
    QFile file(QDir(app.dataDir()).filePath(QStringLiteral("History/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("items")).toArray();
}

QString autostartEntry(const AppProcess& app)
{
    return QDir(QFileInfo(app.configDir()).absolutePath())
        .filePath(QStringLiteral("autostart/app.vellumix.Vellumix.desktop"));
}

// The texts of the open settings window (its showing labels, buttons and fields, as a screen reader finds them),
// once they contain `expected`; joined by blanks.
QString windowText(const AppProcess& app, const QString& expected, const QString& title = settingsTitle)
{
    QString text;
    Desktop::waitUntil([&] {
        text = AccessibleWindows::texts(app.pid(), title).join(QLatin1Char(' '));
        return text.contains(expected);
    }, 8000);
    return text;
}

void writeSettings(const AppProcess& app, const QJsonObject& values)
{
    QDir().mkpath(app.configDir());
    QFile file(app.settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(values).toJson());
}

// Opens the window on `tab` through a link and waits until its pane shows `expected`; the sidebar has the focus.
void openOn(const AppProcess& app, const QString& tab, const QString& expected)
{
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=") + tab));
    const std::optional<X11Window> window = app.waitForWindowTitled(settingsTitle);
    ASSERT_TRUE(window) << app.log().toStdString();
    ASSERT_TRUE(windowText(app, expected).contains(expected)) << tab.toStdString();
    // Keys typed next go to the settings window.
    ASSERT_TRUE(Desktop::waitUntilFocused(window->id)) << tab.toStdString();
}

void closeSettings(const AppProcess& app)
{
    Desktop::key(QStringLiteral("ctrl+w"));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return app.windows([](const X11Window& w) { return w.title == settingsTitle; }).isEmpty();
    }));
}

void tabs(int count)
{
    for (int i = 0; i < count; ++i)
        Desktop::key(QStringLiteral("Tab"));
}

// Another X client holding a key combination on the root window while it lives.
class KeyHolder
{
public:
    KeyHolder(xcb_keysym_t keysym, uint16_t modifiers)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        for (xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code) {
            xcb_generic_error_t* error = xcb_request_check(
                m_connection, xcb_grab_key_checked(m_connection, 1, screen->root, modifiers, *code,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            m_holds = m_holds || !error;
            std::free(error);
        }
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    ~KeyHolder() { xcb_disconnect(m_connection); }
    bool holds() const { return m_holds; }

private:
    xcb_connection_t* m_connection;
    bool m_holds = false;
};

TEST(SettingsWindowX11Test, TrayRowAndLinksOpenItAndTheKeyboardMovesThroughItsTabs)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::openSettings));
    const std::optional<X11Window> window = app.waitForWindowTitled(settingsTitle);
    ASSERT_TRUE(window) << "tray > Settings opens the window";
    EXPECT_GE(window->geometry.width(), 660);
    EXPECT_GE(window->geometry.height(), 520);
    const QString general = windowText(app, QStringLiteral("Play sound"));
    EXPECT_TRUE(general.contains(QStringLiteral("Play sound"))) << "on General";
    EXPECT_FALSE(general.contains(QStringLiteral("Haptic"))) << "no switch for what Linux desktops cannot do";

    // The sidebar has the focus: Down goes to Shortcuts, then past the section title to Screenshots.
    Desktop::key(QStringLiteral("Down"));
    EXPECT_TRUE(windowText(app, QStringLiteral("Previous Area")).contains(QStringLiteral("Previous Area")));
    Desktop::key(QStringLiteral("Down"));
    EXPECT_TRUE(windowText(app, QStringLiteral("Self timer")).contains(QStringLiteral("Self timer")));
    Desktop::key(QStringLiteral("alt+Left"));
    EXPECT_TRUE(windowText(app, QStringLiteral("Previous Area")).contains(QStringLiteral("Previous Area")))
        << "Back";
    Desktop::key(QStringLiteral("alt+Left"));
    EXPECT_TRUE(windowText(app, QStringLiteral("Play sound")).contains(QStringLiteral("Play sound")));
    Desktop::key(QStringLiteral("alt+Right"));
    EXPECT_TRUE(windowText(app, QStringLiteral("Previous Area")).contains(QStringLiteral("Previous Area")))
        << "Forward";

    // A link switches the open window; one naming no tab (case matters) leaves it as it is.
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=history")));
    EXPECT_TRUE(windowText(app, QStringLiteral("Maximum items")).contains(QStringLiteral("Maximum items")));
    ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=Storage")));
    Desktop::pause(500);  // a while in which the link, were it taken, would switch the pane
    EXPECT_TRUE(windowText(app, QStringLiteral("Maximum items")).contains(QStringLiteral("Maximum items")));
    EXPECT_EQ(app.windows([](const X11Window& w) { return w.title == settingsTitle; }).size(), 1);

    closeSettings(app);
    openOn(app, QStringLiteral("about"), QStringLiteral("Vellumix"));
    EXPECT_TRUE(windowText(app, QStringLiteral("no update feed")).contains(QStringLiteral("no update feed")))
        << "the About pane says why it offers no check";
    EXPECT_TRUE(app.isRunning());
}

// Without an update feed the automatic check would do nothing: its switch cannot be reached or ticked, and the
// pane says why. With a feed the same keys tick it.
TEST(SettingsWindowX11Test, TheAutomaticUpdateCheckIsOfferedOnlyWithAFeed)
{
    for (const bool withFeed : {false, true}) {
        SCOPED_TRACE(withFeed ? "with a feed" : "without a feed");
        AppProcess app;
        if (withFeed)
            writeSettings(app, {{QStringLiteral("updateFeedURL"), QStringLiteral("https://127.0.0.1:9/feed.xml")}});
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        openOn(app, QStringLiteral("about"), QStringLiteral("Vellumix"));
        // Into the pane: Check for Updates, then the automatic switch, where either can take the focus.
        tabs(2);
        Desktop::key(QStringLiteral("space"));
        // A later change in another pane, written after whatever the keys above did.
        ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=general")));
        ASSERT_TRUE(windowText(app, QStringLiteral("Play sound")).contains(QStringLiteral("Play sound")));
        tabs(1);
        Desktop::key(QStringLiteral("space"));
        ASSERT_TRUE(Desktop::waitUntil(
            [&] { return settings(app).value(QStringLiteral("playSound")) == QJsonValue(false); }));
        EXPECT_EQ(settings(app).value(QStringLiteral("automaticallyChecksForUpdates")) == QJsonValue(true), withFeed);
    }
}

// Ctrl+, as the tray menu shows it: from the application's own windows, here the history.
TEST(SettingsWindowX11Test, CtrlCommaInTheHistoryWindowOpensTheSettings)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(app.chooseTrayRow(Action::openHistory));
    const std::optional<X11Window> history = app.waitForWindowTitled(QStringLiteral("Capture History"));
    ASSERT_TRUE(history) << app.log().toStdString();
    Desktop::click(history->geometry.center());
    ASSERT_TRUE(Desktop::waitUntilFocused(history->id)) << "the history window takes the keyboard";
    Desktop::key(QStringLiteral("ctrl+comma"));
    EXPECT_TRUE(app.waitForWindowTitled(settingsTitle)) << "Ctrl+, opens the settings";
}

TEST(SettingsWindowX11Test, GeneralSwitchesLandInTheSettingsFileAndLaunchAtLoginShowsTheRealState)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    openOn(app, QStringLiteral("general"), QStringLiteral("Play sound"));
    const QJsonObject before = settings(app);

    tabs(1);
    Desktop::key(QStringLiteral("space"));  // Play sound on capture: off
    ASSERT_TRUE(Desktop::waitUntil([&] { return settings(app).value(QStringLiteral("playSound")) == QJsonValue(false); }));
    tabs(4);
    Desktop::key(QStringLiteral("space"));  // Confirm actions from links: on
    ASSERT_TRUE(Desktop::waitUntil(
        [&] { return settings(app).value(QStringLiteral("confirmURLSchemeActions")) == QJsonValue(true); }));
    QJsonObject expected = before;
    expected.insert(QStringLiteral("playSound"), false);
    expected.insert(QStringLiteral("confirmURLSchemeActions"), true);
    EXPECT_EQ(settings(app), expected) << "nothing else was written";

    Desktop::key(QStringLiteral("shift+Tab"));
    Desktop::key(QStringLiteral("space"));  // Launch at login
    ASSERT_TRUE(Desktop::waitUntil([&] { return QFile::exists(autostartEntry(app)); })) << "the autostart entry is written";
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !QFile::exists(autostartEntry(app)); })) << "and removed";

    // The entry cannot be written (a file stands where its folder should be): the switch goes back to off, so the
    // next press tries again rather than "turning off" what never happened.
    QFile blocker(QFileInfo(autostartEntry(app)).absolutePath());
    QDir().rmdir(blocker.fileName());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Failed to update login item")));
    Desktop::pause(300);
    Desktop::key(QStringLiteral("space"));
    EXPECT_TRUE(Desktop::waitUntil(
        [&] { return app.log().count(QStringLiteral("Failed to update login item")) == 2; }, 5000))
        << app.log().toStdString();
}

TEST(SettingsWindowX11Test, ARecordedShortcutIsGrabbedAtOnceAndATakenOneIsRefused)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    openOn(app, QStringLiteral("shortcuts"), QStringLiteral("Capture Full Screen"));
    OverlayX11Session::saveScreenshot(QStringLiteral("settings-shortcuts-before"));

    // Area field, its clear button, then the Full Screen field.
    tabs(3);
    Desktop::key(QStringLiteral("space"));
    // The field takes the keyboard to record. Its grab is made once, so it is not probed with a grab of our own
    // (that could make it fail): a moment for the space to be handled.
    Desktop::pause(300);
    Desktop::key(QStringLiteral("ctrl+alt+f"));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return settings(app).value(QStringLiteral("captureFullScreen")).toString() == QStringLiteral("Ctrl+Alt+F");
    })) << app.log().toStdString();
    closeSettings(app);

    Desktop::key(QStringLiteral("ctrl+alt+f"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return historyItems(app).size() == 1; }))
        << "the new combination starts a full-screen capture";
    Desktop::key(QStringLiteral("Print"));
    Desktop::pause(1500);  // a while in which a capture, were one started, would be kept
    EXPECT_EQ(historyItems(app).size(), 1) << "the old one no longer does";

    // Another program holds Ctrl+Alt+T: recording it for Capture Window keeps nothing and says why.
    const KeyHolder holder(0x74 /* t */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    ASSERT_TRUE(holder.holds());
    openOn(app, QStringLiteral("shortcuts"), QStringLiteral("Capture Window"));
    // Area field and clear, Full Screen field and clear, All-in-One, Previous Area, then Window.
    tabs(7);
    Desktop::key(QStringLiteral("space"));
    // The field takes the keyboard to record. Its grab is made once, so it is not probed with a grab of our own
    // (that could make it fail): a moment for the space to be handled.
    Desktop::pause(300);
    Desktop::key(QStringLiteral("ctrl+alt+t"));
    EXPECT_TRUE(windowText(app, QStringLiteral("taken by another program")).contains(QStringLiteral("taken by another")));
    OverlayX11Session::saveScreenshot(QStringLiteral("settings-shortcuts-taken"));
    EXPECT_FALSE(settings(app).contains(QStringLiteral("captureWindow"))) << "a key that does not work is not stored";
}

TEST(SettingsWindowX11Test, LoweringAHistoryLimitPrunesAndClearHistoryAsksFirst)
{
    AppProcess app;
    writeSettings(app, {{"historyMaxCount", 3}, {"showThumbnail", false}});
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    for (int capture = 1; capture <= 3; ++capture) {
        ASSERT_TRUE(app.chooseTrayRow(Action::captureFullScreen));
        ASSERT_TRUE(Desktop::waitUntil([&] { return historyItems(app).size() == capture; })) << capture;
        Desktop::pause(1200);  // captures come one at a time
    }
    openOn(app, QStringLiteral("history"), QStringLiteral("Maximum items: 3"));
    Desktop::pause(500);  // a while in which a pruning, were one made, would be written
    EXPECT_EQ(historyItems(app).size(), 3) << "showing the pane prunes nothing";

    // Save, Pause, then the minus of Maximum items.
    tabs(3);
    Desktop::key(QStringLiteral("space"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return historyItems(app).size() == 2; })) << "each step prunes at once";
    EXPECT_EQ(settings(app).value(QStringLiteral("historyMaxCount")).toInt(), 2);
    EXPECT_TRUE(windowText(app, QStringLiteral("Maximum items: 2")).contains(QStringLiteral("Maximum items: 2")));

    // The command line changes the limit in the file while the pane shows: the pane shows it and applies it.
    {
        auto other = UserDefaults::atFile(app.settingsPath());
        other->set(QStringLiteral("historyMaxCount"), qint64(1));
    }
    EXPECT_TRUE(Desktop::waitUntil([&] { return historyItems(app).size() == 1; }));
    EXPECT_TRUE(windowText(app, QStringLiteral("Maximum items: 1")).contains(QStringLiteral("Maximum items: 1")));

    // Clear History is the pane's last control: Cancel keeps the history, the destructive button empties it.
    closeSettings(app);
    openOn(app, QStringLiteral("history"), QStringLiteral("Clear History"));
    Desktop::key(QStringLiteral("shift+Tab"));
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(app.waitForWindowTitled(QStringLiteral("Clear Capture History?")));
    OverlayX11Session::saveScreenshot(QStringLiteral("settings-history-confirm"));
    Desktop::key(QStringLiteral("Escape"));
    Desktop::pause(800);  // a while in which a clearing, were one made, would be written
    EXPECT_EQ(historyItems(app).size(), 1) << "cancelled";
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(app.waitForWindowTitled(QStringLiteral("Clear Capture History?")));
    Desktop::key(QStringLiteral("Tab"));
    Desktop::key(QStringLiteral("space"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return historyItems(app).isEmpty(); })) << "confirmed";
}

TEST(SettingsWindowX11Test, ScreenshotsAndStoragePanesWriteTheirSettings)
{
    AppProcess app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    openOn(app, QStringLiteral("storage"), QStringLiteral("Default image format"));
    tabs(1);
    Desktop::key(QStringLiteral("Down"));
    ASSERT_TRUE(Desktop::waitUntil(
        [&] { return settings(app).value(QStringLiteral("defaultImageFormat")).toString() == QStringLiteral("jpeg"); }));

    // Presets switch, preset box, self timer minus, then plus.
    closeSettings(app);
    openOn(app, QStringLiteral("screenshots"), QStringLiteral("Self timer: 5"));
    tabs(4);
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(Desktop::waitUntil(
        [&] { return settings(app).value(QStringLiteral("selfTimerDurationSeconds")).toInt() == 6; }));
    EXPECT_TRUE(windowText(app, QStringLiteral("Self timer: 6")).contains(QStringLiteral("Self timer: 6")));
    // Turning presets off keeps the chosen preset.
    Desktop::key(QStringLiteral("shift+Tab"));
    Desktop::key(QStringLiteral("shift+Tab"));
    Desktop::key(QStringLiteral("Down"));  // the preset box: 1:1 (Square)
    ASSERT_TRUE(Desktop::waitUntil([&] { return settings(app).contains(QStringLiteral("capturePreset")); }));
    const QJsonValue preset = settings(app).value(QStringLiteral("capturePreset"));
    Desktop::key(QStringLiteral("shift+Tab"));
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(Desktop::waitUntil(
        [&] { return settings(app).value(QStringLiteral("capturePresetsEnabled")) == QJsonValue(false); }));
    EXPECT_EQ(settings(app).value(QStringLiteral("capturePreset")), preset);
}

// Every pane and the sidebar, in English and in Chinese, for a person to look at (VX_OVERLAY_SHOTS).
TEST(SettingsWindowX11Test, EveryPaneInEnglishAndChinese)
{
    const QStringList panes {QStringLiteral("general"), QStringLiteral("shortcuts"), QStringLiteral("screenshots"),
                             QStringLiteral("history"), QStringLiteral("storage"), QStringLiteral("about")};
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh")}) {
        AppProcess app;
        if (language == QStringLiteral("zh"))
            app.environment().insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN:zh"));
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        const QString title = language == QStringLiteral("zh") ? QStringLiteral("设置") : settingsTitle;
        for (const QString& pane : panes) {
            ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=") + pane));
            ASSERT_TRUE(app.waitForWindowTitled(title)) << language.toStdString();
            Desktop::pause(400);
            OverlayX11Session::saveScreenshot(QStringLiteral("settings-%1-%2").arg(pane, language));
        }
        EXPECT_TRUE(app.isRunning());
    }
}

}  // namespace SettingsWindowX11
