/*
 * Wires a coordinator to in-memory settings and a fake key grabber, then checks what it sets
 * going. The capture flows and the windows write into one shared call list, so a test can compare
 * order across them. Window requests made before the coordinator exists are delivered while it is
 * being constructed, and the start-up work follows once the event loop runs. Key presses typed
 * into the grabber come out as capture names in the same list.
 */
#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/AppCoordinator.h"
#include "UI/SettingsAndHistoryWindows.h"
#include "UI/StartupWork.h"
#include "support/FakeGlobalKeyGrabber.h"
#include "support/CallListFlowFactory.h"
#include "support/InertLoginItem.h"
#include "support/QueuedWork.h"
#include "support/RecordingCaptureFlow.h"

#include <QAction>
#include <QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The settings and history windows, and a start-up work that takes a while, noted in the call list.
class CallListWindows final : public SettingsAndHistoryWindows, public StartupWork
{
public:
    explicit CallListWindows(QStringList& calls)
        : m_calls(calls)
    {
    }

    void showSettings(const std::optional<QString>& tab) override { m_calls << "settings " + tab.value_or("none"); }
    void showHistory() override { m_calls << "history"; }
    QCoro::Task<> restoreOverlays() override
    {
        m_calls << "restore overlays";
        // Suspending here hands control back to the event loop, and the next line uses this object
        // after the wait, so the object has to outlive the task.
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));  // reopening pins and thumbnails takes a while
        m_calls << "overlays restored";
    }

private:
    QStringList& m_calls;
};

class AppCoordinatorTest : public ::testing::Test
{
protected:
    QStringList calls;
    // The members below build on each other in declaration order: the preferences and the store
    // read these defaults, and the state takes the address of the flows. Reordering them would
    // hand out objects that are not yet constructed.
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences{*defaults, std::make_shared<InertLoginItem>()};
    CallListFlowFactory<RecordingCaptureFlow> flows{calls};
    AppState state{preferences, &flows};
    SystemShortcutStore store{*defaults};
    // Owned by `shortcuts`, which wraps this pointer in a unique_ptr. The plain pointer stays for
    // typing keys and must not be deleted here.
    FakeGlobalKeyGrabber* grabber = new FakeGlobalKeyGrabber;
    GlobalShortcuts shortcuts{store, std::unique_ptr<GlobalKeyGrabber>(grabber)};
};

TEST_F(AppCoordinatorTest, WiresOpenersShortcutsMenuAndThenTheStartupWork)
{
    state.settingsWindow.request(QString("history"));
    // The later request replaces the earlier one, so a single "settings general" is expected.
    state.settingsWindow.request(QString("general"));
    state.historyWindow.request();
    state.annotationEditorWindow.request();

    // Declared before the coordinator and so destroyed after it.
    CallListWindows windows(calls);
    AppCoordinator coordinator(state, shortcuts, {&windows}, &windows, {});

    EXPECT_EQ(calls, (QStringList{"settings general", "history"})) << "pending requests open during wiring, once";
    EXPECT_TRUE(state.annotationEditorWindow.pending()) << "no editor in this program: its request waits";
    EXPECT_EQ(store.shortcut(GlobalShortcutName::captureFullScreen), QKeySequence(Qt::Key_Print));
    EXPECT_EQ(shortcuts.state(GlobalShortcutName::captureArea), GlobalShortcuts::State::active);
    ASSERT_NE(coordinator.statusBarMenuController(), nullptr);
    EXPECT_FALSE(coordinator.startupFinished()) << "the start-up work runs as a task of its own";

    EXPECT_TRUE(QTest::qWaitFor([&] { return coordinator.startupFinished(); }, 10000));
    // Skips the two window entries noted during wiring.
    EXPECT_EQ(calls.mid(2), (QStringList{"restore overlays", "overlays restored"}));

    grabber->type(QKeyCombination(Qt::ShiftModifier, Qt::Key_Print));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.last() == "Area"; }, 10000));

    // The menu's Settings row opens the settings window without a tab.
    coordinator.statusBarMenuController()->action(StatusMenuLayout::Action::openSettings)->trigger();
    EXPECT_EQ(calls.last(), "settings none");
}

TEST_F(AppCoordinatorTest, HandlersAreRegisteredOncePerProcess)
{
    {
        AppCoordinator first(state, shortcuts, {}, {}, {});
    }
    // Uses the same state and shortcuts as the destroyed first coordinator. Had both left a
    // handler behind, one press would note "Full Screen" twice.
    AppCoordinator second(state, shortcuts, {}, {}, {});
    grabber->type(QKeyCombination(Qt::Key_Print));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !calls.isEmpty(); }, 10000));
    // Comes before the comparison so that a second, queued entry would already be in the list.
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_EQ(calls, QStringList{"Full Screen"});
}

}  // namespace
