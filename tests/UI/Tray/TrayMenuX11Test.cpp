#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/ShortcutRegistration.h"
#include "App/UpdaterController.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "UI/Pins/RecentlyClosedPins.h"
#include "UI/Tray/StatusBarMenuController.h"
#include "UI/Tray/StatusMenuApplication.h"
#include "support/CallListFlowFactory.h"
#include "support/InertLoginItem.h"
#include "support/ProcessRunner.h"
#include "support/QueuedWork.h"
#include "support/RecordingCaptureFlow.h"
#include "support/TestPlatform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the releases of one key that reach this application's windows (an open menu holds the keyboard, so a key
// pressed then comes to the menu instead of the global grab).
class KeyReleases : public QObject
{
public:
    explicit KeyReleases(int key)
        : m_key(key)
    {
        qApp->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == m_key && watched->isWidgetType())
            ++m_count;
        return false;
    }

private:
    int m_key;
    int m_count = 0;
};

// The menu's application hands out the test's updater and quits nothing; a pin always counts as recently closed.
struct TrayApplication final : StatusMenuApplication, RecentlyClosedPins
{
    explicit TrayApplication(UpdaterController& updater) : m_updater(updater) {}
    UpdaterController* updater() override { return &m_updater; }
    void quitAsked() override {}
    bool hasRecentlyClosedPin() const override { return true; }
    void restoreRecentlyClosedPin() override {}
    UpdaterController& m_updater;
};

// The real tray icon and menu in the session's tray, with the real key grabs.
TEST(TrayMenuX11Test, TheOpenMenuSuspendsTheShortcutsAndItsRowsWork)
{
    // The session starts its tray host just before the tests, which may come before the host has claimed the tray.
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000))
        << "the test session runs a tray host";
    QStringList calls;
    const auto defaults = UserDefaults::inMemory();
    AppPreferences preferences(*defaults, std::make_shared<InertLoginItem>());
    CallListFlowFactory<RecordingCaptureFlow> flows(calls);
    AppState state(preferences, &flows);
    SystemShortcutStore store(*defaults);
    ShortcutRegistration::setDefaultShortcutsIfNeeded(store);
    std::unique_ptr<GlobalKeyGrabber> grabber = testPlatform().createGlobalKeyGrabber();
    QSignalSpy released(grabber.get(), &GlobalKeyGrabber::released);
    GlobalShortcuts shortcuts(store, std::move(grabber));
    ShortcutRegistration::registerAll(shortcuts, state);
    UpdaterController updater(*defaults, "0.1.0", {});
    TrayApplication application(updater);
    StatusBarMenuController controller(state, shortcuts, {&application, &application});
    EXPECT_TRUE(controller.trayIcon()->isVisible());

    controller.menu()->popup(QPoint(1500, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.menu(), 15000));
    EXPECT_FALSE(shortcuts.isEnabled(GlobalShortcutName::captureFullScreen));
    const QString shot = qEnvironmentVariable("VX_TRAY_MENU_SHOT");
    if (!shot.isEmpty())  // for a person to look at the menu
        ProcessRunner::run("import", {"-window", "root", shot});
    KeyReleases menuReleases(Qt::Key_Print);
    ProcessRunner::run("xdotool", {"key", "Print"});
    // The key reached the application, through the grab or the menu, and what it started has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return released.count() + menuReleases.count() >= 1; }, 10000));
    ASSERT_TRUE(queuedWorkRan());
    EXPECT_TRUE(calls.isEmpty()) << "no shortcut fires while the menu is open";

    controller.menu()->hide();
    EXPECT_TRUE(shortcuts.isEnabled(GlobalShortcutName::captureFullScreen));
    ProcessRunner::run("xdotool", {"key", "Print"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == QStringList{"Full Screen"}; }, 10000));

    // A row chosen with the keyboard in the open menu.
    controller.menu()->popup(QPoint(1500, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.menu(), 15000));
    controller.menu()->setActiveAction(controller.action(StatusMenuLayout::Action::captureArea));
    QTest::keyClick(controller.menu(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls.size() == 2; }, 10000));
    EXPECT_EQ(calls.last(), "Area");
}

}  // namespace
