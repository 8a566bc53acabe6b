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

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <algorithm>

#include <xcb/xcb.h>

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

// Whether the tray host has taken our tray icon in, as this application has heard it. A host announces itself as it
// starts, and Qt answers an announcement it hears once the icon exists with a new icon window, which the host takes
// in anew: an open menu closes meanwhile. A host announces itself before it takes any icon in, so once Qt has heard
// that the icon window it has now was taken in, no announcement is left to come.
class TrayIconEmbedding : public QAbstractNativeEventFilter
{
public:
    TrayIconEmbedding()
        : m_root(xcb_setup_roots_iterator(
                     xcb_get_setup(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection()))
                     .data->root)
    {
        qApp->installNativeEventFilter(this);
    }
    ~TrayIconEmbedding() override { qApp->removeNativeEventFilter(this); }

    bool embedded() const
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto icon = std::find_if(windows.begin(), windows.end(),
                                       [](const QWidget* window) { return window->inherits("QSystemTrayIconSys"); });
        return icon != windows.end() && m_takenIn.contains(xcb_window_t((*icon)->internalWinId()));
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (reparent->parent == m_root)
                m_takenIn.remove(reparent->window);
            else
                m_takenIn.insert(reparent->window);
        }
        return false;
    }

private:
    xcb_window_t m_root;
    QSet<xcb_window_t> m_takenIn;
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
    const TrayIconEmbedding embedding;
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return embedding.embedded(); }, 15000)) << "the tray host takes the icon in";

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
