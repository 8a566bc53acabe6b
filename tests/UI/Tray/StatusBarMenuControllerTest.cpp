/*
 * Drives the tray menu's controller without a tray: tests change the state, the shortcut store or
 * the fakes, call menuWillOpen() and menuDidClose() as a tray host would, and read the row
 * actions. What a row or a typed key sets off lands in one list of calls, so both the action and
 * its order can be compared. Some changes reach the rows at once, while others need a refresh or
 * an opening, and the tests keep these apart. The updater is asked for through a counting fake,
 * which shows when the controller first wants it.
 */
#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/ShortcutRegistration.h"
#include "App/UpdaterController.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/Pins/RecentlyClosedPins.h"
#include "UI/Tray/StatusBarMenuController.h"
#include "UI/Tray/StatusMenuApplication.h"
#include "support/CallListFlowFactory.h"
#include "support/FakeGlobalKeyGrabber.h"
#include "support/InertLoginItem.h"
#include "support/LocalHttpServer.h"
#include "support/QueuedWork.h"
#include "support/UpdateFeeds.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Action = StatusMenuLayout::Action;

// Writes each start into the fixture's list instead of capturing. It holds a reference, so the
// list must outlive it.
class CountingCaptureFlow : public CaptureFlowing
{
public:
    explicit CountingCaptureFlow(QStringList& calls) : m_calls(calls) {}
    void startCapture(CaptureMode mode) override { m_calls << mode.rawValue(); }
    // Leaves no trace in the list: the full-screen key is seen through startCapture, whose mode
    // writes "Full Screen".
    void startFullScreenCapture(std::optional<quint32>) override {}
    void startAllInOneCapture() override { m_calls << "all-in-one"; }
    void replayLastCapture() override { m_calls << "replay"; }

private:
    QStringList& m_calls;
};

class StatusBarMenuControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is filled before the controller is made, so the rows have their keys from the
        // start. The defaults put Print on the full screen and Shift+Print on the area; the
        // all-in-one key is set by hand.
        ShortcutRegistration::setDefaultShortcutsIfNeeded(store);
        store.setShortcut(QKeySequence("Ctrl+Alt+A"), GlobalShortcutName::captureAllInOne);
        // The shortcuts take ownership of the grabber here. The raw pointer stays usable for
        // typing keys as long as they live.
        shortcuts = std::make_unique<GlobalShortcuts>(store, std::unique_ptr<GlobalKeyGrabber>(grabber));
        ShortcutRegistration::registerAll(*shortcuts, state);
        state.settingsWindow.registerOpener([this](const std::optional<QString>&) { calls << "settings"; });
        controller = std::make_unique<StatusBarMenuController>(state, *shortcuts,
                                                               StatusBarMenuController::Parts {&application, &pins});
    }

    // The application and the pins answer from the test's fields and write down what they were asked.
    struct FakeApplication final : StatusMenuApplication
    {
        explicit FakeApplication(StatusBarMenuControllerTest& test) : t(test) {}
        UpdaterController* updater() override
        {
            // Counting the requests is how the tests tell an opening, which asks for the updater,
            // from a mere refresh, which does not.
            ++t.updaterRequests;
            return t.updaterInUse;
        }
        void quitAsked() override { t.calls << "quit"; }
        StatusBarMenuControllerTest& t;
    };
    struct FakePins final : RecentlyClosedPins
    {
        explicit FakePins(StatusBarMenuControllerTest& test) : t(test) {}
        bool hasRecentlyClosedPin() const override { return t.hasRecentlyClosedPin; }
        void restoreRecentlyClosedPin() override { t.calls << "restore pin"; }
        StatusBarMenuControllerTest& t;
    };

    // The rows as a person would read them: hidden ones are left out and a separator becomes
    // "---".
    QStringList visibleRows() const
    {
        QStringList rows;
        for (QAction* action : controller->rowActions()) {
            if (action->isVisible())
                rows << (action->isSeparator() ? QString("---") : action->text());
        }
        return rows;
    }

    // The order of these fields matters. Each is built from ones above it, as the flows are from
    // this list and the state from the flows, and they are destroyed in reverse, so the controller
    // goes before what it refers to.
    QStringList calls;
    bool hasRecentlyClosedPin = false;
    int updaterRequests = 0;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences{*defaults, std::make_shared<InertLoginItem>()};
    CallListFlowFactory<CountingCaptureFlow> flows{calls};
    AppState state{preferences, &flows};
    SystemShortcutStore store{*defaults};
    FakeGlobalKeyGrabber* grabber = new FakeGlobalKeyGrabber;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    UpdaterController updater{*defaults, "0.1.0", {}};
    // A test can point this at another updater before the first opening.
    UpdaterController* updaterInUse = &updater;
    FakeApplication application {*this};
    FakePins pins {*this};
    std::unique_ptr<StatusBarMenuController> controller;
};

TEST_F(StatusBarMenuControllerTest, RowsInOrderWithTheirShortcuts)
{
    EXPECT_EQ(updaterRequests, 0) << "the updater is made at the first opening, not at launch";
    // A QMenu draws what follows the tab in its shortcut column, so the key is part of the row's
    // text. A row without a key has no tab.
    EXPECT_EQ(visibleRows(), (QStringList{
                                 "Capture All-in-One\tCtrl+Alt+A",
                                 "Capture Previous Area",
                                 "---",
                                 "Capture Full Screen\tPrint",
                                 "Capture Area\tShift+Print",
                                 "Capture Window",
                                 "Capture Scrolling Content",
                                 "---",
                                 "Record Video",
                                 "---",
                                 "Open History",
                                 "Restore Recently Closed",
                                 "---",
                                 "Settings",
                                 "---",
                                 "Quit",
                             }));
    // Sixteen rows show above. The other three are hidden: the update row, the separator below it
    // and Stop Recording.
    EXPECT_EQ(controller->rowActions().size(), 19);
    for (const Action withSymbol : {Action::captureAllInOne, Action::captureArea, Action::recordVideo,
                                    Action::openHistory, Action::restoreRecentlyClosed})
        EXPECT_FALSE(controller->action(withSymbol)->icon().isNull()) << int(withSymbol);
    EXPECT_TRUE(controller->action(Action::quit)->icon().isNull());
}

TEST_F(StatusBarMenuControllerTest, ShortcutChangesShowOnTheirRows)
{
    // No opening and no refresh follows: a change in the store must reach the row's text by
    // itself. Capture Window had no key before, and Capture Area loses its Shift+Print.
    store.setShortcut(QKeySequence("Alt+Shift+W"), GlobalShortcutName::captureWindow);
    store.setShortcut(std::nullopt, GlobalShortcutName::captureArea);
    EXPECT_EQ(controller->action(Action::captureWindow)->text(), "Capture Window\tAlt+Shift+W");
    EXPECT_EQ(controller->action(Action::captureArea)->text(), "Capture Area");
}

TEST_F(StatusBarMenuControllerTest, OpeningRefreshesEnabledAndVisibleRows)
{
    const QList<Action> captureRows{Action::captureAllInOne, Action::capturePreviousArea, Action::captureFullScreen,
                                    Action::captureArea,     Action::captureWindow,       Action::captureScrolling,
                                    Action::recordVideo};
    struct Case
    {
        const char* name;
        bool capturing, recording, recentPin;
        bool capturesEnabled;
    };
    // The recent pin is present only while capturing, when the capture rows are disabled. This
    // shows that Restore Recently Closed follows the pin and not the capture.
    const Case cases[] = {
        {"idle", false, false, false, true},
        {"capturing", true, false, true, false},
        {"recording", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one state, so both flags are set each time and nothing is carried over
        // from the case before.
        state.setCapturing(c.capturing);
        state.setRecording(c.recording);
        hasRecentlyClosedPin = c.recentPin;
        controller->menuWillOpen();
        for (const Action row : captureRows)
            EXPECT_EQ(controller->action(row)->isEnabled(), c.capturesEnabled) << int(row);
        EXPECT_EQ(controller->action(Action::restoreRecentlyClosed)->isEnabled(), c.recentPin);
        for (const Action row : {Action::openHistory, Action::openSettings, Action::quit})
            EXPECT_TRUE(controller->action(row)->isEnabled());
        EXPECT_FALSE(controller->action(Action::installUpdate)->isVisible());
        // The row at index 1 is the update row's separator; left visible alone, it would put a
        // line near the top of the menu.
        EXPECT_FALSE(controller->rowActions().at(1)->isVisible());
        // Stop Recording shows, enabled, only while recording.
        EXPECT_EQ(controller->action(Action::stopRecording)->isVisible(), c.recording);
        if (c.recording) {
            EXPECT_TRUE(controller->action(Action::stopRecording)->isEnabled());
        }
        controller->menuDidClose();
    }
    // One request for each of the three openings.
    EXPECT_EQ(updaterRequests, 3);
}

// A desktop theme that gives menus their own colours (dark menus beside light windows) does not colour the tray
// menu: it looks like our windows.
TEST_F(StatusBarMenuControllerTest, TheMenuHasTheColoursOfOurWindowsWhateverTheThemeGivesMenus)
{
    // Taken before the change, as the measure for the colours the menu should show.
    const QPalette windows = QApplication::palette();
    QPalette darkMenus = windows;
    darkMenus.setColor(QPalette::Window, QColor(20, 20, 20));
    darkMenus.setColor(QPalette::WindowText, QColor(235, 235, 235));
    darkMenus.setColor(QPalette::Base, QColor(30, 30, 30));
    darkMenus.setColor(QPalette::Text, QColor(235, 235, 235));
    // With a class name, the palette applies to menus only, so QApplication::palette() still gives
    // the light or dark colours of the windows.
    QApplication::setPalette(darkMenus, "QMenu");
    controller->menuWillOpen();
    const QPalette shown = controller->menu()->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text})
        EXPECT_EQ(shown.color(role), windows.color(role)) << int(role);
    controller->menuDidClose();
    // Class palettes hold for the whole process, so the dark one must not stay for the tests that
    // follow.
    QApplication::setPalette(windows, "QMenu");
}

TEST_F(StatusBarMenuControllerTest, StateChangesReachTheRowsWithoutAnOpening)
{
    // Some tray hosts never say that the menu opens.
    state.setRecording(true);
    // Read straight after the change, with no event loop between: the controller hears the state
    // directly.
    EXPECT_FALSE(controller->action(Action::captureArea)->isEnabled());
    state.setRecording(false);
    EXPECT_TRUE(controller->action(Action::captureArea)->isEnabled());
    hasRecentlyClosedPin = true;
    // The pin is a plain field here and announces nothing, so the controller has to be told to
    // look again.
    controller->refreshStates();
    EXPECT_TRUE(controller->action(Action::restoreRecentlyClosed)->isEnabled());
    EXPECT_EQ(updaterRequests, 0) << "only an opening makes the updater";
}

TEST_F(StatusBarMenuControllerTest, ShortcutsAreSuspendedWhileTheMenuIsOpen)
{
    controller->menuWillOpen();
    grabber->type(QKeyCombination(Qt::Key_Print));
    // A key's action may come through the event loop. Without this turn the list could be empty
    // just because the call was still on its way.
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_TRUE(calls.isEmpty());
    controller->menuDidClose();
    grabber->type(QKeyCombination(Qt::Key_Print));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }, 10000));
    // A second turn catches a late call from the press made while the menu was open. Two presses
    // were typed, and only the one after closing may count.
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_EQ(calls, QStringList{"Full Screen"});
}

// Nothing tells a program that another has let a key go: the menu's opening tries the taken keys again.
TEST_F(StatusBarMenuControllerTest, OpeningTakesAKeyAnotherProgramHasLetGoSince)
{
    grabber->taken << QKeyCombination(Qt::Key_Print);
    // Print was already grabbed in SetUp, so marking it taken changes nothing yet. Clearing the
    // shortcut and setting it again forces a new grab, which the fake now refuses.
    store.setShortcut(std::nullopt, GlobalShortcutName::captureFullScreen);
    store.setShortcut(QKeySequence(Qt::Key_Print), GlobalShortcutName::captureFullScreen);
    ASSERT_EQ(controller->action(Action::captureFullScreen)->text(), "Capture Full Screen\tPrint (taken)");
    controller->menuWillOpen();
    controller->menuDidClose();
    // The key is still taken, so the retry at this opening fails and the mark has to stay.
    EXPECT_EQ(controller->action(Action::captureFullScreen)->text(), "Capture Full Screen\tPrint (taken)");

    grabber->taken.clear();
    controller->menuWillOpen();
    // The mark is gone while the menu is still open, so the person sees the right text at this
    // opening and not at the next.
    EXPECT_EQ(controller->action(Action::captureFullScreen)->text(), "Capture Full Screen\tPrint");
    controller->menuDidClose();
    // The text alone would not prove the grab; the key must also start its capture again.
    grabber->type(QKeyCombination(Qt::Key_Print));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }, 10000));
    EXPECT_EQ(calls, QStringList{"Full Screen"});
}

TEST_F(StatusBarMenuControllerTest, RowsCallTheirActions)
{
    int historyOpened = 0;
    state.historyWindow.registerOpener([&](const std::monostate&) { ++historyOpened; });
    hasRecentlyClosedPin = true;  // a disabled row cannot be chosen
    controller->refreshStates();
    for (const Action row : {Action::captureArea, Action::captureScrolling, Action::captureAllInOne,
                             Action::capturePreviousArea, Action::restoreRecentlyClosed, Action::openSettings,
                             Action::quit, Action::openHistory})
        controller->action(row)->trigger();
    // Seven of the eight rows write to the list, in the order they were triggered. Opening the
    // history is counted apart, so it has no entry here. Nothing is waited for: each action has
    // run when trigger() returns.
    EXPECT_EQ(calls, (QStringList{"Area", "Scrolling", "all-in-one", "replay", "restore pin", "settings", "quit"}));
    EXPECT_EQ(historyOpened, 1);
}

TEST_F(StatusBarMenuControllerTest, TheUpdateRowFollowsTheChecksOfAFeed)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    // The feed offers 0.2.0 while the updater below is told it runs 0.1.0, so the first check
    // finds an update.
    server.serve("/feed.xml", {.body = updateFeed("0.2.0")});
    const auto feedDefaults = UserDefaults::inMemory({{"updateFeedURL", server.url("/feed.xml").toString()}});
    struct NetworkFeed final : UpdaterServices
    {
        std::unique_ptr<WebDocumentReader> makeFeedReader() override
        {
            // A real reader fetches from the local server, so the check takes its full path and
            // ends later, in the event loop.
            return WebDocumentReader::overNetwork(WebDocumentReader::Limits {});
        }
        void showOutcome(const UpdateCheckOutcome&) override {}
    } feed;
    UpdaterController feedUpdater(*feedDefaults, "0.1.0", &feed);
    // Set before the first opening, because that is when the controller asks for its updater.
    updaterInUse = &feedUpdater;
    const auto updateRowsShown = [&] {
        return controller->action(Action::installUpdate)->isVisible() && controller->rowActions().at(1)->isVisible();
    };

    // This opening makes the controller ask for the updater. The menu is not opened again, so from
    // here on the rows can change only through what the updater reports.
    controller->menuWillOpen();
    controller->menuDidClose();
    EXPECT_FALSE(updateRowsShown()) << "hidden until a check finds an update";
    feedUpdater.checkInBackground();
    EXPECT_TRUE(QTest::qWaitFor(updateRowsShown, 5000)) << "a found update shows the row and its separator";

    // The feed now names the running version, which is no update, so the row has to go away again.
    server.serve("/feed.xml", {.body = updateFeed("0.1.0")});
    feedUpdater.checkInBackground();
    // Waiting for updateRowsShown to turn false would be too weak, as it does so when either row
    // hides. The update row is waited for and its separator checked on its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->action(Action::installUpdate)->isVisible(); }, 15000));
    EXPECT_FALSE(controller->rowActions().at(1)->isVisible());
    // One request for each of the two checks, so the opening itself fetched nothing.
    EXPECT_EQ(server.requests("/feed.xml"), 2);
}

}  // namespace
