/*
 * Runs the application in this process, takes it through a whole area capture and reports only the
 * last leg through manual timing. Input has an X connection of its own, with which it injects
 * pointer and key events and probes for the overlay. The application lives on the same thread, so
 * every wait goes through spin, which keeps the Qt event loop turning. Each iteration starts a
 * capture, drags out the area, presses Return and waits for the clipboard's change signal, then
 * for the flow to become idle.
 */
#include "App/AppPreferences.h"
#include "App/AppState.h"
#include "CaptureFlow/CaptureFlowController.h"
#include "Platform/UserDefaults.h"
#include "UI/CaptureFlowServices.h"
#include "UI/StateEditorRoute.h"
#include "UI/VellumixApp.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <functional>

// From Return in the interactive screenshot tool to the image on the clipboard, for a 1920 x 1080 area, on a
// real X server (run through bench/scripts/capture-flow-bench.sh, which starts a private 2560 x 1440 Xvfb):
// the application cuts the area from its frozen display, routes it and encodes the clipboard's PNG. Dragging the
// area is not timed.

namespace {

// Returns when the condition holds or the time is up, without saying which, so callers check the
// state themselves. A condition that is always false makes it a plain delay during which events
// are still handled.
void spin(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        // Ends the nested loop after about a millisecond, so the condition is tested again even if
        // no other event arrives.
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Synthetic input through XTEST, sent at once (no helper process between the key and the clock).
class Input
{
public:
    Input() : m_connection(xcb_connect(nullptr, nullptr)), m_symbols(xcb_key_symbols_alloc(m_connection)) {}
    // The symbol table was made from the connection, so it is freed first.
    ~Input()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    void move(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }
    void button(bool down) { fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1); }
    // A keysym that no key produces yields no list, and nothing is sent. Otherwise the first
    // keycode is used, and the list is the caller's to free.
    void key(uint32_t keysym)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        if (!codes)
            return;
        fake(XCB_KEY_PRESS, codes[0]);
        fake(XCB_KEY_RELEASE, codes[0]);
        std::free(codes);
    }
    // Whether another client holds the keyboard (the tool's overlay is up).
    bool keyboardTaken()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            m_connection,
            xcb_grab_keyboard(m_connection, 1, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
        const bool taken = !reply || reply->status != XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        // Gives back a grab that succeeded, and has no effect on another client's. Without the
        // flush the request could stay in the buffer, and this connection would itself keep the
        // keyboard from the overlay.
        xcb_ungrab_keyboard(m_connection, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
        return taken;
    }

private:
    void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0)
    {
        // Motion is given in coordinates of this root window; key and button events need no
        // window.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root : XCB_NONE,
                            int16_t(x), int16_t(y), 0);
        xcb_flush(m_connection);
    }

    // Must stay declared before the symbols, since members are initialised in this order and the
    // symbol table needs the connection.
    xcb_connection_t* m_connection;
    xcb_key_symbols_t* m_symbols;
};

void BM_ReturnToClipboard1080pArea(benchmark::State& state)
{
    VellumixApp::Parts parts;
    parts.defaults = UserDefaults::inMemory();
    VellumixApp app(std::move(parts));
    // The clipboard copy stays on while thumbnail, sound and history are turned off, to keep their
    // work out of the measured time.
    app.preferences().setAutoCopyToClipboard(true);
    app.preferences().setShowThumbnail(false);
    app.preferences().setPlaySound(false);
    app.preferences().setHistoryEnabled(false);
    CaptureFlowController& flow = *StateEditorRoute::captureFlowOf(&app.state(), app.captureFlow());
    Input input;
    bool copied = false;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [&] { copied = true; });

    for (auto _ : state) {
        copied = false;
        flow.startCapture(CaptureMode::area);
        // The drag must not begin before the overlay holds the keyboard, or the input would go to
        // whatever is on screen.
        spin([&] { return input.keyboardTaken(); });
        input.move(200, 150);
        spin([] { return false; }, 50);
        input.button(true);
        // The halfway point of the drag. From (200, 150) to (2120, 1230) the area is 1920 by 1080,
        // and the short waits let the overlay handle each movement.
        input.move(1160, 690);
        spin([] { return false; }, 20);
        input.move(2120, 1230);
        spin([] { return false; }, 20);
        input.button(false);
        spin([] { return false; }, 150);

        QElapsedTimer clock;
        clock.start();
        input.key(0xff0d);  // Return
        spin([&] { return copied; });
        // Read before the image is fetched from the clipboard, so decoding it for the size check
        // is not counted.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!copied)
            state.SkipWithError("the clipboard never received the image");
        const QImage image = QGuiApplication::clipboard()->image();
        if (image.size() != QSize(1920, 1080))
            state.SkipWithError("the clipboard image is not 1920 x 1080");
        // A new capture starts only after this one has ended, or after the wait runs out.
        spin([&] { return !flow.isCapturing(); });
    }
}
// Each repetition is one capture in a newly built application, and the report shows only the
// aggregates over the fifteen.
BENCHMARK(BM_ReturnToClipboard1080pArea)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
