// The overlays' grab of the pointer and the keyboard while another X client holds the keyboard: it is taken once
// that client lets go, and given up at its bound while the client holds on, with the event loop running all along.

#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbInputGrab.h"
#include "support/OverlayX11Session.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace OverlayX11Session;

namespace {

struct Outcome
{
    bool finished = false;
    std::unique_ptr<XcbInputGrab> grab;
};

QCoro::Task<> grabInto(Outcome* outcome, quintptr window, std::chrono::milliseconds bound)
{
    QCoro::Task<std::unique_ptr<XcbInputGrab>> grabbing = XcbInputGrab::grab(window, bound);
    outcome->grab = co_await std::move(grabbing);
    outcome->finished = true;
}

// Another client's keyboard grab on the root window, held until released.
class OtherClientsGrab
{
public:
    OtherClientsGrab() : m_connection(XcbConnection::open())
    {
        if (!m_connection)
            return;
        xcb_connection_t* c = m_connection->get();
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 1, m_connection->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        m_held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
    }

    bool held() const { return m_held; }
    void release()
    {
        xcb_ungrab_keyboard(m_connection->get(), XCB_CURRENT_TIME);
        xcb_flush(m_connection->get());
        m_held = false;
    }

private:
    std::unique_ptr<XcbConnection> m_connection;
    bool m_held = false;
};

class InputGrabX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setGeometry(200, 200, 400, 300);
        window.show();
        ASSERT_TRUE(waitUntil([this] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    }

    QWidget window;
};

TEST_F(InputGrabX11Test, AGrabAnotherClientHoldsIsTakenOnceItLetsGo)
{
    OtherClientsGrab other;
    ASSERT_TRUE(other.held());
    Outcome outcome;
    QCoro::Task<> running = grabInto(&outcome, window.winId(), std::chrono::seconds(60));
    // The first try failed and the wait goes on without holding up the event loop: a timer of ours still fires.
    EXPECT_FALSE(outcome.finished);
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    ASSERT_TRUE(waitUntil([&] { return timerFired; }));
    EXPECT_FALSE(outcome.finished);

    other.release();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished; }, 30000));
    ASSERT_TRUE(outcome.grab);
    EXPECT_FALSE(keyboardIsFree()) << "the keyboard is ours now";
    outcome.grab.reset();
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));
}

TEST_F(InputGrabX11Test, AGrabAnotherClientKeepsIsGivenUpAtTheBound)
{
    OtherClientsGrab other;
    ASSERT_TRUE(other.held());
    Outcome outcome;
    QCoro::Task<> running = grabInto(&outcome, window.winId(), std::chrono::milliseconds(300));
    ASSERT_TRUE(waitUntil([&] { return outcome.finished; }, 30000));
    EXPECT_FALSE(outcome.grab);
    EXPECT_FALSE(keyboardIsFree()) << "the other client still holds it; we hold nothing";
    other.release();
    EXPECT_TRUE(waitUntil([] { return keyboardIsFree(); }));
}

}  // namespace
