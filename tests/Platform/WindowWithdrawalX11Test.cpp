// Our windows withdrawn by the server's word: the watch confirms only once the window is off the screen and what
// lay under it has been drawn again by its owner. The window below has no background of its own (as Qt's
// windows have none), so until its owner repaints, the server leaves our window's last pixels on the screen.

#include "Platform/PlatformBackend.h"
#include "Platform/WindowWithdrawalWatch.h"
#include "Platform/X11/XcbConnection.h"
#include "support/AppProcess.h"
#include "support/TestPlatform.h"
#include "support/X11PatternWindow.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

const QRect belowArea(100, 100, 400, 300);
const QRect ourArea(200, 180, 120, 90);
constexpr quint32 green = 0x28a05a;

// Another program's window without a background: it paints itself green whenever it is asked to (`paint`).
class BareWindow
{
public:
    BareWindow()
        : m_connection(XcbConnection::open())
    {
        xcb_connection_t* c = m_connection->get();
        m_window = xcb_generate_id(c);
        const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1u, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_connection->root(), int16_t(belowArea.x()),
                          int16_t(belowArea.y()), uint16_t(belowArea.width()), uint16_t(belowArea.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_connection->screen()->root_visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        m_gc = xcb_generate_id(c);
        xcb_create_gc(c, m_gc, m_window, XCB_GC_FOREGROUND, &green);
        xcb_map_window(c, m_window);
        paint();
    }

    void paint()
    {
        xcb_connection_t* c = m_connection->get();
        const xcb_rectangle_t all{0, 0, uint16_t(belowArea.width()), uint16_t(belowArea.height())};
        xcb_poly_fill_rectangle(c, m_window, m_gc, 1, &all);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    // Whether the server asked for a repaint since the last call.
    bool exposed()
    {
        bool any = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
            any = any || (event->response_type & 0x7f) == XCB_EXPOSE;
            std::free(event);
        }
        return any;
    }

private:
    std::unique_ptr<XcbConnection> m_connection;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
};

bool showsGreen(const QRect& area)
{
    const QImage shot = Desktop::screenshot().copy(area);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if ((shot.pixel(x, y) & 0xffffffu) != green)
                return false;
        }
    }
    return true;
}

}  // namespace

TEST(WindowWithdrawalX11Test, ConfirmedOnlyOnceWhatLayUnderOurWindowIsDrawnAgain)
{
    BareWindow below;
    ASSERT_TRUE(Desktop::waitUntil([&] { return showsGreen(belowArea); }));
    X11PatternWindow::Options options;
    options.geometry = ourArea;
    options.overrideRedirect = true;
    X11PatternWindow ours(options);
    ASSERT_TRUE(ours.waitUntilShown());
    below.exposed();

    // Nobody repaints: our pixels stay where the window was, and the watch does not confirm.
    {
        const auto watch = testPlatform().watchWindowWithdrawal({quint64(ours.id())}, belowArea);
        ASSERT_TRUE(watch);
        ASSERT_TRUE(Desktop::xdotool({"windowunmap", QString::number(ours.id())}));
        EXPECT_FALSE(watch->waitUntilWithdrawn(std::chrono::milliseconds(500)));
        EXPECT_FALSE(showsGreen(ourArea)) << "the server left the old pixels for the owner to repaint";
        ASSERT_TRUE(Desktop::waitUntil([&] { return below.exposed(); }));
        below.paint();
        ASSERT_TRUE(showsGreen(belowArea));
    }

    // The owner repaints when asked: confirmed, and the area shows its pixels at once.
    ASSERT_TRUE(Desktop::xdotool({"windowmap", "--sync", QString::number(ours.id())}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return !showsGreen(ourArea); }));
    below.exposed();
    const std::shared_ptr<WindowWithdrawalWatch> watch
        = testPlatform().watchWindowWithdrawal({quint64(ours.id())}, belowArea);
    ASSERT_TRUE(watch);
    QFuture<bool> confirmed = QtConcurrent::run([watch] { return watch->waitUntilWithdrawn(std::chrono::seconds(10)); });
    ASSERT_TRUE(Desktop::xdotool({"windowunmap", QString::number(ours.id())}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return below.exposed(); }));
    below.paint();
    EXPECT_TRUE(confirmed.result());
    EXPECT_TRUE(showsGreen(ourArea));

    // A window already off the screen needs no waiting.
    const auto idle = testPlatform().watchWindowWithdrawal({quint64(ours.id())}, belowArea);
    ASSERT_TRUE(idle);
    EXPECT_TRUE(idle->waitUntilWithdrawn(std::chrono::milliseconds(0)));
}
