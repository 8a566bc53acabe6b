// The first-run guide as a new user meets it: it opens at the first launch, is walked with the keyboard and the
// mouse, and leaves the shortcuts and the autostart entry as the answers say.
#include "support/AppProcess.h"
#include "Platform/X11/XcbConnection.h"
#include "support/AccessibleWindows.h"
#include "support/OverlayX11Session.h"
#include "support/PrintKeyHolder.h"
#include "support/X11PatternWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

namespace FirstRunGuideX11 {

using Action = StatusMenuLayout::Action;

QJsonObject settings(const AppProcess& app)
{
    QFile file(app.settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool autostartEntryExists(const AppProcess& app)
{
    return QFile::exists(QDir(QFileInfo(app.configDir()).absolutePath())
                             .filePath(QStringLiteral("autostart/app.vellumix.Vellumix.desktop")));
}

// The guide: the application's 600 x 600 window.
std::optional<X11Window> guideWindow(const AppProcess& app)
{
    const QList<X11Window> found = app.waitForWindows([](const QList<X11Window>& windows) {
        return std::any_of(windows.begin(), windows.end(), [](const X11Window& w) {
            return w.geometry.size() == QSize(600, 600) && !w.overrideRedirect;
        });
    }, 10000);
    for (const X11Window& window : found) {
        if (window.geometry.size() == QSize(600, 600) && !window.overrideRedirect)
            return window;
    }
    return std::nullopt;
}

bool guideIsOpen(const AppProcess& app)
{
    return !app.windows([](const X11Window& w) { return w.geometry.size() == QSize(600, 600); }).isEmpty();
}

qsizetype historyCount(const AppProcess& app)
{
    QFile file(QDir(app.dataDir()).filePath(QStringLiteral("History/index.json")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("items")).toArray().size();
}

qint64 storedStep(const AppProcess& app)
{
    return settings(app).value(QStringLiteral("onboardingStepV1")).toInteger(-1);
}

// The text on the guide's page once it contains `expected`.
// The page's text once all of `expected` reads in it: a page read while it fades in misreads its fainter words.
QString pageText(const AppProcess& app, const QStringList& expected)
{
    QString text;
    Desktop::waitUntil([&] {
        const std::optional<X11Window> window = guideWindow(app);
        if (!window)
            return false;
        // As shown: enlarged, the page's right-aligned column loses its last letters to the reader's layout.
        text = Desktop::readText(Desktop::screenshot().copy(window->geometry), 1).simplified();
        return std::all_of(expected.begin(), expected.end(), [&](const QString& part) { return text.contains(part); });
    }, 15000);
    return text;
}

QString pageText(const AppProcess& app, const QString& expected)
{
    return pageText(app, QStringList {expected});
}

// The footer's left button (the secondary answer), where a person clicks it.
void clickSecondary(const AppProcess& app)
{
    const std::optional<X11Window> window = guideWindow(app);
    ASSERT_TRUE(window);
    Desktop::click(QPoint(window->geometry.left() + 28 + 40, window->geometry.bottom() - 16 - 14));
}

void moveOn(const AppProcess& app, qint64 step, const QString& shot)
{
    Desktop::pause(350);  // the page has faded in
    OverlayX11Session::saveScreenshot(shot);
    Desktop::key(QStringLiteral("Return"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return storedStep(app) == step; })) << shot.toStdString();
}

TEST(FirstRunGuideX11Test, YesSetsTheDefaultShortcutsAndLoginAndFinishingClosesTheGuideForGood)
{
    AppProcess app;
    app.allowFirstRunGuide();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(guideWindow(app)) << "a first launch opens the guide";
    EXPECT_TRUE(pageText(app, QStringLiteral("Welcome to Vellumix")).contains(QStringLiteral("Welcome")));
    // This session can read the screen, so there is nothing to grant and no page for it.
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 2, QStringLiteral("guide-0-en")));
    EXPECT_TRUE(pageText(app, QStringLiteral("default")).contains(QStringLiteral("Set as default")));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 3, QStringLiteral("guide-2-en")));  // "Yes!"
    EXPECT_EQ(settings(app).value(QStringLiteral("captureFullScreen")).toString(), QStringLiteral("Print"));
    EXPECT_EQ(settings(app).value(QStringLiteral("captureArea")).toString(), QStringLiteral("Shift+Print"));
    EXPECT_EQ(settings(app).value(QStringLiteral("onboardingSetAsDefaultV1")), QJsonValue(true));
    EXPECT_TRUE(autostartEntryExists(app));

    // A plain window manager has no keyboard settings we know or could read: the page says where other keys are
    // chosen, and "Done" goes on.
    EXPECT_TRUE(pageText(app, QStringLiteral("screenshot keys")).contains(QStringLiteral("Shortcuts")));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 4, QStringLiteral("guide-3-en")));
    EXPECT_TRUE(app.windows([](const X11Window& w) { return w.title == QStringLiteral("Shortcuts not disabled"); }).isEmpty());
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 5, QStringLiteral("guide-4-en")));
    const QString summary = pageText(app, {QStringLiteral("Shift+Print"), QStringLiteral("No shortcut")});
    EXPECT_TRUE(summary.contains(QStringLiteral("No shortcut")))
        << "the summary lists the keys and the actions without one: " << summary.toStdString();
    Desktop::pause(300);
    OverlayX11Session::saveScreenshot(QStringLiteral("guide-5-en"));
    Desktop::key(QStringLiteral("Return"));  // "Awesome!"
    ASSERT_TRUE(Desktop::waitUntil([&] { return !guideIsOpen(app); })) << "finishing closes the guide";
    EXPECT_EQ(settings(app).value(QStringLiteral("onboardingCompletedV1")), QJsonValue(true));
    EXPECT_EQ(storedStep(app), 0);

    // The set keys work: Print takes a full-screen capture.
    Desktop::key(QStringLiteral("Print"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return historyCount(app) == 1; })) << "Print starts a capture";

    // Settings > General > Show Setup Guide Again (the pane's last control) opens it on its first page.
    ASSERT_TRUE(app.chooseTrayRow(Action::openSettings));
    const std::optional<X11Window> settings = app.waitForWindowTitled(QStringLiteral("Settings"));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(Desktop::waitUntilFocused(settings->id)) << "the settings take the keyboard";
    Desktop::key(QStringLiteral("shift+Tab"));
    Desktop::key(QStringLiteral("space"));
    ASSERT_TRUE(guideWindow(app));
    EXPECT_TRUE(pageText(app, QStringLiteral("Welcome to Vellumix")).contains(QStringLiteral("Welcome")));
    app.terminate();

    // Completed: the next launch shows no guide.
    AppProcess next(app.home());
    next.allowFirstRunGuide();
    ASSERT_TRUE(next.start());
    Desktop::pause(1500);  // a while in which the guide, were it to open, would show
    EXPECT_FALSE(guideIsOpen(next));
}

TEST(FirstRunGuideX11Test, NotNowClearsTheTwoShortcutsAndAClosedGuideResumesWhereItWasLeft)
{
    AppProcess app;
    app.allowFirstRunGuide();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(guideWindow(app));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 2, QStringLiteral("guide-0-again")));
    Desktop::pause(350);
    clickSecondary(app);  // "Not now"
    ASSERT_TRUE(Desktop::waitUntil([&] { return storedStep(app) == 4; })) << "straight to the tweak page";
    const QJsonObject stored = settings(app);
    EXPECT_TRUE(stored.value(QStringLiteral("captureFullScreen")).toString().isEmpty());
    EXPECT_TRUE(stored.value(QStringLiteral("captureArea")).toString().isEmpty());
    EXPECT_EQ(stored.value(QStringLiteral("hasSetDefaultShortcutsV3")), QJsonValue(true));
    EXPECT_EQ(stored.value(QStringLiteral("onboardingSetAsDefaultV1")), QJsonValue(false));
    EXPECT_FALSE(autostartEntryExists(app));

    // Closed with its close button: the next launch comes back on the same page.
    Desktop::key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !guideIsOpen(app); }));
    app.terminate();
    AppProcess next(app.home());
    next.allowFirstRunGuide();
    ASSERT_TRUE(next.start());
    ASSERT_TRUE(guideWindow(next));
    EXPECT_TRUE(pageText(next, QStringLiteral("Tweak your workflow")).contains(QStringLiteral("Tweak")));
    ASSERT_NO_FATAL_FAILURE(moveOn(next, 5, QStringLiteral("guide-4-again")));
    const QString summary = pageText(next, QStringLiteral("Record Video"));
    EXPECT_TRUE(summary.contains(QStringLiteral("Capture Full Screen")) && !summary.contains(QStringLiteral("Print")))
        << "full screen and area have no keys now: " << summary.toStdString();
    Desktop::key(QStringLiteral("Return"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !guideIsOpen(next); }));
    Desktop::key(QStringLiteral("Print"));
    Desktop::pause(1500);  // a while in which a capture, were one started, would be kept
    EXPECT_EQ(historyCount(next), 0) << "Print was cleared and starts nothing";
}

// The window manager holds Print (openbox binds it to its own command): the guide names the key once, leads to
// Settings › Shortcuts while it stays open, and goes on; no notice names the key again afterwards.
TEST(FirstRunGuideX11Test, AKeyTheWindowManagerHoldsIsNamedOnceWithTheWayToAnother)
{
    PrintKeyHolder windowManager;
    ASSERT_TRUE(windowManager.holds());
    AppProcess app;
    app.allowFirstRunGuide();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(guideWindow(app));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 2, QStringLiteral("guide-0-held")));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 3, QStringLiteral("guide-2-held")));  // "Yes!"
    QStringList page;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        page = AccessibleWindows::texts(app.pid(), QStringLiteral("Vellumix"));
        return page.contains(QStringLiteral("Another program holds Print"));
    })) << "the page names the held key: " << page.join(QLatin1Char('|')).toStdString();
    Desktop::pause(350);
    OverlayX11Session::saveScreenshot(QStringLiteral("guide-3-held"));

    ASSERT_TRUE(AccessibleWindows::press(app.pid(), QStringLiteral("Open Shortcuts Settings")));
    const std::optional<X11Window> settings = app.waitForWindowTitled(QStringLiteral("Settings"));
    ASSERT_TRUE(settings) << "Settings open while the guide is open";
    EXPECT_TRUE(Desktop::waitUntilFocused(settings->id)) << "in front, with the keyboard";
    EXPECT_TRUE(Desktop::waitUntil([&] { return AccessibleWindows::shows(app.pid(), QStringLiteral("Capture Full Screen")); }))
        << "at the Shortcuts tab";
    Desktop::key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(settings->id).viewable; }));

    ASSERT_TRUE(Desktop::waitUntil([&] {
        const std::optional<X11Window> guide = guideWindow(app);
        return guide && Desktop::waitUntilFocused(guide->id, 500);
    }));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 4, QStringLiteral("guide-3-held-done")));  // "Done" goes on
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 5, QStringLiteral("guide-4-held")));
    Desktop::key(QStringLiteral("Return"));  // "Awesome!"
    ASSERT_TRUE(Desktop::waitUntil([&] { return !guideIsOpen(app); }));
    Desktop::pause(1500);  // a while in which a notice about the key, were one to open, would show
    EXPECT_TRUE(app.windows([](const X11Window& w) {
        return w.title == QStringLiteral("Shortcut Used by Another Program") || w.title == QStringLiteral("Shortcuts not disabled");
    }).isEmpty()) << "the key was named once, on the guide's page";
}

// What a program does when the person types into it: its _NET_WM_USER_TIME becomes the server's time now, which
// a window manager weighs against a window that asks for the focus later.
void typedInto(xcb_window_t window)
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    ASSERT_TRUE(connection);
    xcb_connection_t* c = connection->get();
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t marker = connection->atom("VX_TEST_NOW");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, marker, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(c);
    xcb_timestamp_t now = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            now = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (now)
            break;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, connection->atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL,
                        32, 1, &now);
    xcb_flush(c);
}

// A settings link followed while the guide is open, in another program that has the keyboard, with Settings or
// the guide minimized: each time Settings come to the front with the keyboard.
TEST(FirstRunGuideX11Test, ASettingsLinkShowsTheSettingsGuideOrNoGuideMinimizedOrNot)
{
    AppProcess app;
    app.allowFirstRunGuide();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<X11Window> guide = guideWindow(app);
    ASSERT_TRUE(guide);
    ASSERT_TRUE(Desktop::waitUntilFocused(guide->id));
    const auto followLink = [&] {
        AppProcess launcher(app.home());
        return launcher.launch({QStringLiteral("vellumix://open-settings")}) && launcher.waitForExit();
    };
    const auto settingsInFront = [&](const char* when) {
        const std::optional<X11Window> settings = app.waitForWindowTitled(QStringLiteral("Settings"));
        EXPECT_TRUE(settings) << when;
        if (settings) {
            EXPECT_TRUE(Desktop::waitUntilFocused(settings->id)) << when << ": in front, with the keyboard";
        }
        return settings;
    };

    // The link is followed in another program, which has the keyboard.
    X11PatternWindow::Options options;
    options.geometry = QRect(400, 200, 900, 600);
    options.title = QStringLiteral("Terminal");
    X11PatternWindow terminal(options);
    ASSERT_TRUE(terminal.waitUntilShown());
    Desktop::click(terminal.rootGeometry().center());
    ASSERT_TRUE(Desktop::waitUntilFocused(terminal.id()));
    ASSERT_NO_FATAL_FAILURE(typedInto(terminal.id()));
    ASSERT_TRUE(followLink());
    const std::optional<X11Window> settings = settingsInFront("with the guide open");
    ASSERT_TRUE(settings);

    // Minimized, then the link again.
    ASSERT_TRUE(Desktop::xdotool({"windowminimize", QString::number(settings->id)}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !X11Windows::refreshed(settings->id).viewable; }));
    Desktop::click(terminal.rootGeometry().center());
    ASSERT_TRUE(Desktop::waitUntilFocused(terminal.id()));
    ASSERT_NO_FATAL_FAILURE(typedInto(terminal.id()));
    ASSERT_TRUE(followLink());
    settingsInFront("after Settings were minimized");

    // The guide minimized too.
    ASSERT_TRUE(Desktop::xdotool({"windowminimize", QString::number(settings->id)}));
    ASSERT_TRUE(Desktop::xdotool({"windowminimize", QString::number(guide->id)}));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return !X11Windows::refreshed(settings->id).viewable && !X11Windows::refreshed(guide->id).viewable;
    }));
    ASSERT_NO_FATAL_FAILURE(typedInto(terminal.id()));
    ASSERT_TRUE(followLink());
    settingsInFront("after the guide was minimized");
}

// Every page in Chinese, for a person to look at (VX_OVERLAY_SHOTS).
TEST(FirstRunGuideX11Test, EveryPageInChinese)
{
    AppProcess app;
    app.allowFirstRunGuide();
    app.environment().insert(QStringLiteral("LANGUAGE"), QStringLiteral("zh_CN:zh"));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(guideWindow(app));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 2, QStringLiteral("guide-0-zh")));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 3, QStringLiteral("guide-2-zh")));
    Desktop::pause(350);
    OverlayX11Session::saveScreenshot(QStringLiteral("guide-3-zh"));
    clickSecondary(app);
    ASSERT_TRUE(Desktop::waitUntil([&] { return storedStep(app) == 4; }));
    ASSERT_NO_FATAL_FAILURE(moveOn(app, 5, QStringLiteral("guide-4-zh")));
    Desktop::pause(350);
    OverlayX11Session::saveScreenshot(QStringLiteral("guide-5-zh"));
}

}  // namespace FirstRunGuideX11
