// Qt's idea of where a window of ours stands is put right by the server's word once the window shows, under
// openbox, which frames the window at each show. A move of our own made right after the show (a stack of
// thumbnails closing up as one more comes) may not be carried out yet when the window comes on screen, as the
// window manager carries it out: it stands all the same, rather than the window going back to where the server
// still had it.
#include "Platform/PlatformBackend.h"
#include "Platform/X11/XcbConnection.h"
#include "Platform/X11/XcbWindowList.h"
#include "UI/WindowPositionSync.h"
#include "support/InterimCornerNotices.h"
#include "support/OverlayX11Session.h"
#include "support/StoppedProcess.h"
#include "support/TestPlatform.h"
#include "support/X11Windows.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using OverlayX11Session::waitUntil;

// The window manager's process: the client that made the frame `window` stands in.
qint64 windowManagerOf(const QWidget& window)
{
    const X11Window framed = X11Windows::refreshed(uint32_t(window.winId()));
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    return connection && !framed.parentIsRoot ? XcbWindowList::clientPid(*connection, framed.parent) : 0;
}

// Whether the server shows the window within 15 s, asked without letting Qt handle anything it hears meanwhile.
bool serverShowsBeforeQtHears(const QWidget& window)
{
    xcb_flush(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    const QDeadlineTimer deadline(15000);
    while (!X11Windows::refreshed(uint32_t(window.winId())).viewable) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

TEST(WindowPositionSyncX11Test, AMoveMadeRightAfterTheShowStands)
{
    const QPoint shownAt(300, 175);
    const QPoint movedTo(300, 166);  // as a thumbnail's slot moves when the stack closes up
    // Floating and never focused, as a thumbnail is.
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setStyleSheet(QStringLiteral("background: #3070c0"));
    window.setFixedSize(220, 165);
    WindowPositionSync::watch(&window, &testPlatform());
    window.move(shownAt);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return testPlatform().windowPosition(window.winId()) == shownAt; }));
    // The server may show the window where it was asked before the window manager frames it (on a busy machine).
    qint64 windowManager = 0;
    ASSERT_TRUE(waitUntil([&] {
        windowManager = windowManagerOf(window);
        return windowManager > 0;
    })) << "the window manager framed the window";

    struct Case
    {
        const char* name;
        // Hidden before until the window manager let go of it, so that it frames the window anew; otherwise
        // shown again as soon as it is off the screen, as after a capture left it out.
        bool framedAnew;
        // Qt hears of the frame's interim corner while the window manager frames the window.
        bool interimCorner;
    };
    const Case cases[] = {
        {"framed anew", true, false},
        {"shown again as soon as it was off the screen", false, false},
        {"framed anew while Qt hears of an interim corner", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.hide();
        ASSERT_TRUE(waitUntil([&] {
            const X11Window hidden = X11Windows::refreshed(uint32_t(window.winId()));
            return !hidden.viewable && (hidden.parentIsRoot || !c.framedAnew);
        }));
        std::optional<InterimCornerNotices> notices;
        if (c.interimCorner) {
            notices.emplace([&](xcb_window_t id) -> std::optional<QSize> {
                return id == xcb_window_t(window.winId()) ? std::optional(window.size()) : std::nullopt;
            });
        }
        window.move(shownAt);
        window.show();
        // The window manager is held once the window is on screen, before it hears of the move: the server
        // still has the window where it showed when its first expose reaches Qt, as on a busy machine.
        ASSERT_TRUE(serverShowsBeforeQtHears(window));
        {
            StoppedProcess held(windowManager);
            ASSERT_TRUE(held.stopped());
            window.move(movedTo);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 15000));
        }

        // Settled: the server has the window where Qt believes it, and Qt heard of an interim corner where it was to
        // (once per reparenting into a frame: once, or again where the manager framed the window once more).
        std::optional<QPoint> onServer;
        const bool settled = waitUntil([&] {
            onServer = testPlatform().windowPosition(window.winId());
            return onServer == window.geometry().topLeft() && onServer == movedTo && (!notices || notices->sent() >= 1);
        });
        EXPECT_TRUE(settled) << "the window stands at " << (onServer ? onServer->x() : -1) << ","
                             << (onServer ? onServer->y() : -1) << " and Qt believes it at " << window.geometry().x()
                             << "," << window.geometry().y() << (notices ? ", interim corners heard of: " : "")
                             << (notices ? std::to_string(notices->sent()) : std::string());
    }
}

}  // namespace
