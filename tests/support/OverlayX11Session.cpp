#include "support/OverlayX11Session.h"

#include "Platform/X11/XcbConnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace OverlayX11Session {

bool runWithEvents(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

bool makeTwoMonitors()
{
    runWithEvents(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("L")});
    runWithEvents(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("R")});
    return runWithEvents(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("*L"),
                                                    QStringLiteral("1920/508x1080/286+0+0"), QStringLiteral("screen")})
        && runWithEvents(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("R"),
                                                    QStringLiteral("1920/508x1080/286+1920+0"), QStringLiteral("none")});
}

bool xdotool(const QStringList& arguments)
{
    return runWithEvents(QStringLiteral("xdotool"), arguments);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QElapsedTimer checking;
    for (;;) {
        checking.start();
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        // A costly check (a screenshot, a walk of the accessibility tree) is made less often, so that the waiting
        // test takes at most about a tenth of a core from the programs it waits on (at a fifth each, four tests
        // waiting side by side on two cores took two fifths of the machine); a cheap one every 10 ms.
        const qint64 pauseMs = std::clamp<qint64>(checking.elapsed() * 9, 10, 250);
        QEventLoop loop;
        const qint64 left = deadline.isForever() ? pauseMs : std::max<qint64>(deadline.remainingTime(), 1);
        QTimer::singleShot(std::min(pauseMs, left), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void pause(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}

bool dragSlowly(const QPoint& from, const QPoint& to)
{
    const bool pressed = xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
    pause(80);
    const bool moved = xdotool({"mousemove", QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2)});
    pause(80);
    const bool arrived = xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
    pause(80);
    return pressed && moved && arrived && xdotool({"mouseup", "1"});
}

bool keyboardIsFree()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return false;
    xcb_connection_t* c = connection->get();
    // The release goes out with the grab, before its answer is read: the server handles both together, so a window
    // that grabs the keyboard just then (a menu opening) never finds it held by this probe.
    const xcb_grab_keyboard_cookie_t grab =
        xcb_grab_keyboard(c, 1, connection->root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(c, grab, nullptr);
    const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return free;
}

bool pointerIsFree()
{
    const std::unique_ptr<XcbConnection> connection = XcbConnection::open();
    if (!connection)
        return false;
    xcb_connection_t* c = connection->get();
    const xcb_grab_pointer_cookie_t grab = xcb_grab_pointer(c, 0, connection->root(), XCB_EVENT_MASK_NO_EVENT, XCB_GRAB_MODE_ASYNC,
                                                            XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, grab, nullptr);
    const bool free = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return free;
}

void saveScreenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("VX_OVERLAY_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    // Let the server finish drawing first.
    pause(150);
    runWithEvents(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                             QDir(folder).filePath(name + QStringLiteral(".png"))});
}

}  // namespace OverlayX11Session
