// A desktop whose own screenshot tool holds Print before the application starts: the person is told once which
// key does nothing and how to free or change it, and the tray menu marks the key as taken.
#include "support/AccessibleWindows.h"
#include "support/AppProcess.h"
#include "support/OverlayX11Session.h"
#include "support/PrintKeyHolder.h"

#include <functional>
#include <optional>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace TakenShortcutX11 {

const QString noticeTitle = QStringLiteral("Shortcut Used by Another Program");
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
    // The open menu holds the keyboard: a key pressed before it lets go goes to the menu, not to a shortcut.
    EXPECT_TRUE(Desktop::waitUntil([] { return OverlayX11Session::keyboardIsFree(); })) << "the menu closes";
    // Read as a row, "Shift+Print" may come out with a space after its "+", as from the tesseract command.
    return text.replace(QStringLiteral("+ "), QStringLiteral("+"));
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

// A first launch: the guide asks about the shortcuts before anything is said about them, names the taken key on its
// page about the desktop's keys (this desktop's keyboard settings are unknown) and marks it on its last page as the
// tray menu does; having been named there, the key gets no notice of its own afterwards.
TEST(TakenShortcutX11Test, TheGuideComesFirstAndNamesTheTakenKeyItself)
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
    ASSERT_TRUE(pageText(QStringLiteral("Another program holds Print")).contains(QStringLiteral("Shortcuts")));
    const QRect page = guide().first().geometry;
    Desktop::click(QPoint(page.left() + 28 + 40, page.bottom() - 16 - 14));  // "I'll do it later"
    ASSERT_TRUE(pageText(QStringLiteral("Tweak")).contains(QStringLiteral("Tweak")));
    Desktop::key(QStringLiteral("Return"));
    const QString ready = pageText(QStringLiteral("(taken)"));
    OverlayX11Session::saveScreenshot(QStringLiteral("taken-shortcut-guide-ready"));
    EXPECT_TRUE(ready.contains(QStringLiteral("Print (taken)"))) << ready.toStdString();
    EXPECT_TRUE(app.windows([](const X11Window& w) { return w.title == noticeTitle; }).isEmpty());

    Desktop::key(QStringLiteral("Return"));  // "Awesome!"
    ASSERT_TRUE(Desktop::waitUntil([&] { return guide().isEmpty(); }));
    Desktop::pause(1500);  // a while in which the notice, were it to open, would show
    EXPECT_TRUE(app.windows([](const X11Window& w) { return w.title == noticeTitle; }).isEmpty())
        << "the guide has named the key";
    EXPECT_TRUE(announcedInSettings(app).contains(QStringLiteral("captureFullScreen=Print")));
}

const QString takenRowText = QStringLiteral("Print is taken by another program.");

// The settings, shown and with the keyboard.
void waitForSettings(const AppProcess& app)
{
    const std::optional<X11Window> settings = app.waitForWindowTitled(QStringLiteral("Settings"), 20000);
    ASSERT_TRUE(settings) << app.log().toStdString();
    ASSERT_TRUE(Desktop::waitUntilFocused(settings->id));
}

// The desktop's tool lets Print go after the application found it taken (the person removed its binding): nothing
// tells a program so, and Print works from the moment the person comes back to the application, whichever way.
TEST(TakenShortcutX11Test, AKeyLetGoLaterWorksOnceThePersonComesBack)
{
    struct Way
    {
        const char* name;
        // Comes back to the application; `letGo` frees the key at the moment the way needs.
        std::function<void(AppProcess&, const std::function<void()>& letGo)> comeBack;
    };
    const Way ways[] = {
        {"the tray menu opens",
         [](AppProcess& app, const std::function<void()>& letGo) {
             letGo();
             const QString menu = trayMenuText(app);
             EXPECT_TRUE(menu.contains(QStringLiteral("Print"))) << menu.toStdString();
             EXPECT_FALSE(menu.contains(QStringLiteral("(taken)"))) << menu.toStdString();
         }},
        {"a window of ours gets the focus",
         [](AppProcess& app, const std::function<void()>& letGo) {
             letGo();
             ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=shortcuts")));
             ASSERT_NO_FATAL_FAILURE(waitForSettings(app));
             EXPECT_TRUE(Desktop::waitUntil([&] { return !AccessibleWindows::shows(app.pid(), takenRowText); }))
                 << "the row no longer says the key is taken";
         }},
        {"the key is recorded again",
         [](AppProcess& app, const std::function<void()>& letGo) {
             ASSERT_TRUE(app.sendLink(QStringLiteral("vellumix://open-settings?tab=shortcuts")));
             ASSERT_NO_FATAL_FAILURE(waitForSettings(app));
             ASSERT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), takenRowText); }, 20000))
                 << "the row says the key is taken\n" << app.log().toStdString();
             letGo();  // with the settings in front: no coming back but the recording itself
             // The Area field, its clear button, then the Full Screen field, which records.
             for (const char* key : {"Tab", "Tab", "Tab", "space"})
                 ASSERT_TRUE(Desktop::key(QLatin1String(key)));
             ASSERT_TRUE(Desktop::waitUntilInputTaken()) << "the field records";
             ASSERT_TRUE(Desktop::key(QStringLiteral("Print")));
             EXPECT_TRUE(Desktop::waitUntil([&] { return !AccessibleWindows::shows(app.pid(), takenRowText); }))
                 << "the row no longer says the key is taken";
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        std::optional<PrintKeyHolder> desktopTool(std::in_place);
        ASSERT_TRUE(desktopTool->holds());
        AppProcess app;
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        const std::optional<X11Window> notice = app.waitForWindowTitled(noticeTitle);
        ASSERT_TRUE(notice) << app.log().toStdString();
        ASSERT_TRUE(Desktop::waitUntilFocused(notice->id));
        Desktop::key(QStringLiteral("Escape"));
        ASSERT_TRUE(Desktop::waitUntil([&] { return !app.hasWindowTitled(noticeTitle); }));

        way.comeBack(app, [&] { desktopTool.reset(); });
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(Desktop::key(QStringLiteral("Print")));
        EXPECT_TRUE(Desktop::waitUntil([&] { return app.historyImages().size() == 1; }, 15000))
            << "Print captures the screen\n" << app.log().toStdString();
    }
}

}  // namespace TakenShortcutX11
