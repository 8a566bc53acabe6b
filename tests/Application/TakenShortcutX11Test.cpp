// A desktop whose own screenshot tool holds Print before the application starts: the person is told once which
// key does nothing and how to free or change it, and the tray menu marks the key as taken.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/OverlayX11Session.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

const QString noticeTitle = QStringLiteral("Shortcut Used by Another Program");
constexpr xcb_keysym_t printKeysym = 0xff61;

// Another X client that grabs Print (without modifiers) on the root window for as long as it lives.
class PrintKeyHolder
{
public:
    PrintKeyHolder()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, printKeysym);
        for (xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code) {
            xcb_generic_error_t* error = xcb_request_check(
                m_connection, xcb_grab_key_checked(m_connection, 1, screen->root, 0, *code, XCB_GRAB_MODE_ASYNC,
                                                   XCB_GRAB_MODE_ASYNC));
            m_holds = m_holds || !error;
            std::free(error);
        }
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    ~PrintKeyHolder() { xcb_disconnect(m_connection); }

    bool holds() const { return m_holds; }

private:
    xcb_connection_t* m_connection;
    bool m_holds = false;
};

// The text a person reads in the tray menu, opened and then closed again.
QString trayMenuText(AppProcess& app)
{
    if (!app.openTrayMenu())
        return {};
    const QList<X11Window> menus = app.windows([](const X11Window& w) { return w.overrideRedirect && w.parentIsRoot; });
    QString text;  // read once the menu is drawn
    Desktop::waitUntil([&] {
        if (!menus.isEmpty())
            text = Desktop::readText(Desktop::screenshot().copy(menus.first().geometry)).simplified();
        return text.contains(QStringLiteral("Quit"));
    });
    OverlayX11Session::saveScreenshot(QStringLiteral("taken-shortcut-menu"));
    Desktop::key(QStringLiteral("Escape"));
    return text;
}

QStringList announcedInSettings(const AppProcess& app)
{
    QFile file(app.settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList entries;
    for (const QJsonValue& entry :
         QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("takenShortcutsNoticeShown")).toArray())
        entries << entry.toString();
    return entries;
}

TEST(TakenShortcutX11Test, AKeyAnotherProgramHoldsIsNamedOnceAndMarkedInTheTrayMenu)
{
    PrintKeyHolder desktopTool;
    ASSERT_TRUE(desktopTool.holds());
    auto home = std::make_shared<QTemporaryDir>();
    {
        AppProcess app(home);
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        const std::optional<X11Window> notice = app.waitForWindowTitled(noticeTitle);
        ASSERT_TRUE(notice) << app.log().toStdString();
        OverlayX11Session::saveScreenshot(QStringLiteral("taken-shortcut-notice"));
        QString text;  // read once the window is drawn
        Desktop::waitUntil([&] {
            text = Desktop::readText(Desktop::screenshot().copy(notice->geometry)).simplified();
            return text.contains(QStringLiteral("Vellumix"));
        });
        for (const char* words : {"already uses Print", "Capture Full", "keyboard shortcut settings", "Shortcuts"})
            EXPECT_TRUE(text.contains(QLatin1String(words))) << words << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("defaults.json"))) << text.toStdString();
        EXPECT_EQ(announcedInSettings(app), QStringList{QStringLiteral("captureFullScreen=Print")});

        const QString menu = trayMenuText(app);
        EXPECT_TRUE(menu.contains(QStringLiteral("Print (taken)"))) << menu.toStdString();
        EXPECT_TRUE(menu.contains(QStringLiteral("Shift+Print"))) << menu.toStdString();
        EXPECT_FALSE(menu.contains(QStringLiteral("Shift+Print (taken)"))) << menu.toStdString();
        ASSERT_TRUE(app.quitThroughTray());
    }

    // The next launch, with the key still held: no notice again, the menu still says so.
    AppProcess again(home);
    ASSERT_TRUE(again.start()) << again.log().toStdString();
    EXPECT_TRUE(again.waitForLog(QStringLiteral("already taken by another program")));
    EXPECT_FALSE(again.waitForWindowTitled(noticeTitle, 4000)) << "the notice is shown once";
    const QString menu = trayMenuText(again);
    EXPECT_TRUE(menu.contains(QStringLiteral("Print (taken)"))) << menu.toStdString();
}

// A first launch: the guide asks about the shortcuts before anything is said about them; its last page marks the
// taken key as the tray menu does, and the notice that follows opens the pane where a key is changed.
TEST(TakenShortcutX11Test, TheGuideComesFirstThenTheNoticeLeadsToTheShortcutsPane)
{
    PrintKeyHolder desktopTool;
    ASSERT_TRUE(desktopTool.holds());
    AppProcess app;
    app.allowFirstRunGuide();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const auto guide = [&] {
        return app.windows([](const X11Window& w) { return w.geometry.size() == QSize(600, 600); });
    };
    ASSERT_TRUE(Desktop::waitUntil([&] { return !guide().isEmpty(); })) << app.log().toStdString();
    EXPECT_TRUE(app.windows([](const X11Window& w) { return w.title == noticeTitle; }).isEmpty())
        << "the notice does not cover the guide";

    const auto pageText = [&](const QString& expected) {
        // What a screen reader finds on the page first; what recognition reads off it where that falls short.
        QString text;
        Desktop::waitUntil([&] {
            const QList<X11Window> windows = guide();
            if (windows.isEmpty())
                return false;
            text = AccessibleWindows::texts(app.pid(), windows.first().title).join(QLatin1Char(' ')).simplified();
            if (!text.contains(expected))
                text = Desktop::readText(Desktop::screenshot().copy(windows.first().geometry), 1).simplified();
            return text.contains(expected);
        }, 20000);
        return text;
    };
    Desktop::key(QStringLiteral("Return"));  // Welcome
    ASSERT_TRUE(pageText(QStringLiteral("default")).contains(QStringLiteral("default")));
    Desktop::key(QStringLiteral("Return"));  // "Yes!": Print, which the desktop's tool holds
    ASSERT_TRUE(pageText(QStringLiteral("Keyboard Settings")).contains(QStringLiteral("Keyboard Settings")));
    const QRect page = guide().first().geometry;
    Desktop::click(QPoint(page.left() + 28 + 40, page.bottom() - 16 - 14));  // "I'll do it later"
    ASSERT_TRUE(pageText(QStringLiteral("Tweak")).contains(QStringLiteral("Tweak")));
    Desktop::key(QStringLiteral("Return"));
    const QString ready = pageText(QStringLiteral("(taken)"));
    OverlayX11Session::saveScreenshot(QStringLiteral("taken-shortcut-guide-ready"));
    EXPECT_TRUE(ready.contains(QStringLiteral("Print (taken)"))) << ready.toStdString();
    EXPECT_TRUE(app.windows([](const X11Window& w) { return w.title == noticeTitle; }).isEmpty());

    Desktop::key(QStringLiteral("Return"));  // "Awesome!"
    const std::optional<X11Window> notice = app.waitForWindowTitled(noticeTitle);
    ASSERT_TRUE(notice) << "named once the guide is done: " << app.log().toStdString();
    OverlayX11Session::saveScreenshot(QStringLiteral("taken-shortcut-notice-after-guide"));
    Desktop::key(QStringLiteral("Return"));  // Open Settings
    const std::optional<X11Window> settings = app.waitForWindowTitled(QStringLiteral("Settings"));
    ASSERT_TRUE(settings) << app.log().toStdString();
    QString pane;
    Desktop::waitUntil([&] {
        pane = Desktop::readText(Desktop::screenshot().copy(settings->geometry)).simplified();
        return pane.contains(QStringLiteral("Previous Area"));
    });
    EXPECT_TRUE(pane.contains(QStringLiteral("Previous Area"))) << "on the Shortcuts pane: " << pane.toStdString();
}

}  // namespace
