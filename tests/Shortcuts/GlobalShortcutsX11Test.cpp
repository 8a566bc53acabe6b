#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "App/ShortcutRegistration.h"
#include "Platform/GlobalKeyGrabber.h"
#include "Platform/PlatformBackend.h"
#include "Platform/UserDefaults.h"
#include "Shortcuts/GlobalShortcuts.h"
#include "Shortcuts/SystemShortcutStore.h"
#include "support/CallListFlowFactory.h"
#include "support/InertLoginItem.h"
#include "support/ProcessRunner.h"
#include "support/QueuedWork.h"
#include "support/TestPlatform.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace {

using Name = GlobalShortcutName;

// Records what the shortcuts started, the way the screenshot flow would receive it.
class RecordingCaptureFlow : public CaptureFlowing
{
public:
    explicit RecordingCaptureFlow(QStringList& calls) : m_calls(calls) {}
    void startCapture(CaptureMode mode) override { m_calls << mode.rawValue(); }
    void startFullScreenCapture(std::optional<quint32>) override { m_calls << "full screen on display"; }
    void startAllInOneCapture() override { m_calls << "all-in-one"; }
    void replayLastCapture() override { m_calls << "replay"; }

private:
    QStringList& m_calls;
};

class RecordingRecordingFlow : public RecordingFlowing
{
public:
    explicit RecordingRecordingFlow(QStringList& calls) : m_calls(calls) {}
    void startRecording() override { m_calls << "record"; }

private:
    QStringList& m_calls;
};

void xdotool(const QStringList& arguments)
{
    const ProcessResult result = ProcessRunner::run("xdotool", arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err().toStdString();
}

// The application's shortcuts over the real X grabs, observed through fake flows.
class GlobalShortcutsX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShortcutRegistration::setDefaultShortcutsIfNeeded(store);
        std::unique_ptr<GlobalKeyGrabber> grabber = testPlatform().createGlobalKeyGrabber();
        pressed = std::make_unique<QSignalSpy>(grabber.get(), &GlobalKeyGrabber::pressed);
        released = std::make_unique<QSignalSpy>(grabber.get(), &GlobalKeyGrabber::released);
        shortcuts = std::make_unique<GlobalShortcuts>(store, std::move(grabber));
        ShortcutRegistration::registerAll(*shortcuts, state);
    }

    // Waits for the grabs to have reported `presses` presses and `releases` releases in all, and for the tasks
    // the shortcuts started from them to run.
    bool settle(int presses, int releases)
    {
        return QTest::qWaitFor([&] { return pressed->count() >= presses && released->count() >= releases; }, 10000)
            && queuedWorkRan();
    }
    // Waits for as many calls as expected, and for any task still queued to add its own.
    bool waitForCalls(const QStringList& expected)
    {
        (void)QTest::qWaitFor([&] { return calls.size() >= expected.size(); }, 10000);
        return queuedWorkRan() && calls == expected;
    }

    QStringList calls;
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppPreferences preferences{*defaults, std::make_shared<InertLoginItem>()};
    CallListFlowFactory<RecordingCaptureFlow, RecordingRecordingFlow> flows{calls};
    AppState state{preferences, &flows};
    SystemShortcutStore store{*defaults};
    std::unique_ptr<GlobalShortcuts> shortcuts;
    std::unique_ptr<QSignalSpy> pressed;
    std::unique_ptr<QSignalSpy> released;
};

TEST_F(GlobalShortcutsX11Test, DefaultsStartFullScreenAndAreaCapturesOnRelease)
{
    ASSERT_EQ(shortcuts->state(Name::captureFullScreen), GlobalShortcuts::State::active);
    ASSERT_EQ(shortcuts->state(Name::captureArea), GlobalShortcuts::State::active);
    EXPECT_EQ(shortcuts->state(Name::captureWindow), GlobalShortcuts::State::noShortcut);

    xdotool({"keydown", "Print"});
    ASSERT_TRUE(settle(1, 0));
    EXPECT_TRUE(calls.isEmpty()) << "a press alone starts nothing";
    xdotool({"keyup", "Print"});
    EXPECT_TRUE(waitForCalls({"Full Screen"})) << calls.join(", ").toStdString();

    xdotool({"key", "shift+Print"});
    EXPECT_TRUE(waitForCalls({"Full Screen", "Area"})) << calls.join(", ").toStdString();
}

// The server announces the keyboard's map again, unchanged, whenever another keyboard types: a shortcut held down
// meanwhile still starts its capture when it is let go, and the grabs are not let go in between.
TEST_F(GlobalShortcutsX11Test, AnUnchangedKeyboardMapAnnouncedWhileAShortcutIsHeldKeepsIt)
{
    xdotool({"keydown", "Print"});
    ASSERT_TRUE(settle(1, 0));

    // Another client sets one key to what it already is: every client hears of a new map.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const xcb_setup_t* setup = xcb_get_setup(other);
    const xcb_keycode_t key = setup->min_keycode;
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(other, xcb_get_keyboard_mapping(other, key, 1), nullptr);
    ASSERT_NE(mapping, nullptr);
    std::free(xcb_request_check(other, xcb_change_keyboard_mapping_checked(
                                           other, 1, key, mapping->keysyms_per_keycode,
                                           xcb_get_keyboard_mapping_keysyms(mapping))));
    std::free(mapping);
    // Once this client has heard of it, the grabs' connection has it ahead of the key's release.
    bool announced = false;
    for (int tries = 0; tries < 1000 && !announced; ++tries) {
        xcb_generic_event_t* event = xcb_wait_for_event(other);
        announced = event && (event->response_type & 0x7f) == XCB_MAPPING_NOTIFY;
        std::free(event);
    }
    xcb_disconnect(other);
    ASSERT_TRUE(announced);

    xdotool({"keyup", "Print"});
    EXPECT_TRUE(waitForCalls({"Full Screen"})) << calls.join(", ").toStdString();
}

TEST_F(GlobalShortcutsX11Test, LockKeysDoNotStopAShortcut)
{
    xdotool({"key", "Num_Lock"});
    xdotool({"key", "Print"});
    xdotool({"key", "Caps_Lock"});
    xdotool({"key", "shift+Print"});
    xdotool({"key", "Num_Lock"});
    xdotool({"key", "Caps_Lock"});
    EXPECT_TRUE(waitForCalls({"Full Screen", "Area"})) << calls.join(", ").toStdString();
}

TEST_F(GlobalShortcutsX11Test, RecordedShortcutsReachTheirActionsAndChangesRegrab)
{
    store.setShortcut(QKeySequence("Ctrl+Alt+W"), Name::captureWindow);
    store.setShortcut(QKeySequence("Ctrl+Alt+R"), Name::recordVideo);
    store.setShortcut(QKeySequence("Ctrl+Alt+P"), Name::capturePreviousArea);
    store.setShortcut(std::nullopt, Name::captureFullScreen);
    EXPECT_EQ(shortcuts->state(Name::captureFullScreen), GlobalShortcuts::State::noShortcut);
    xdotool({"key", "Print"});  // no longer ours
    xdotool({"key", "ctrl+alt+w"});
    xdotool({"key", "ctrl+alt+r"});
    xdotool({"key", "ctrl+alt+p"});
    EXPECT_TRUE(waitForCalls({"Window", "record", "replay"})) << calls.join(", ").toStdString();
}

TEST_F(GlobalShortcutsX11Test, SuspendedShortcutsDoNotFire)
{
    shortcuts->disable(GlobalShortcutNames::all());
    xdotool({"key", "Print"});
    ASSERT_TRUE(settle(1, 1));
    EXPECT_TRUE(calls.isEmpty());
    shortcuts->enable(GlobalShortcutNames::all());
    xdotool({"key", "Print"});
    EXPECT_TRUE(waitForCalls({"Full Screen"}));
}

TEST_F(GlobalShortcutsX11Test, AGrabHeldByAnotherClientIsReported)
{
    // Another program takes Ctrl+Alt+K first.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x6b);  // k
    ASSERT_NE(codes, nullptr);
    const xcb_keycode_t k = codes[0];
    std::free(codes);
    xcb_key_symbols_free(symbols);
    std::free(xcb_request_check(other, xcb_grab_key_checked(other, 1, screen->root,
                                                            XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, k,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnings << text;
    });
    store.setShortcut(QKeySequence("Ctrl+Alt+K"), Name::captureWindow);
    qInstallMessageHandler(previous);

    EXPECT_EQ(shortcuts->state(Name::captureWindow), GlobalShortcuts::State::heldByAnotherProgram);
    EXPECT_TRUE(warnings.join("\n").contains("Ctrl+Alt+K for captureWindow is already taken by another program"))
        << warnings.join("\n").toStdString();
    xcb_disconnect(other);

    // Once the other program is gone, setting it again takes it. The server notices the other connection's end
    // in its own time, so the setting is repeated until it has.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        store.setShortcut(std::nullopt, Name::captureWindow);
        store.setShortcut(QKeySequence("Ctrl+Alt+K"), Name::captureWindow);
        return shortcuts->state(Name::captureWindow) == GlobalShortcuts::State::active;
    }, 15000));
    xdotool({"key", "ctrl+alt+k"});
    EXPECT_TRUE(waitForCalls({"Window"}));
}

}  // namespace
