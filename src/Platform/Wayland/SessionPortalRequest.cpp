/*
 * Sends one portal method call and turns its later Response signal into a return value or an
 * exception. run drives it all: it subscribes, sends the call and waits in a local event loop,
 * while the reply watcher and onResponse run inside that loop and report back through the members.
 * Because those members describe a single request, one object handles its calls one after another,
 * not nested.
 */
#include "Platform/Wayland/SessionPortalRequest.h"

#include "Platform/PlatformCaptureError.h"
#include "Platform/Wayland/DesktopPortalAddress.h"
#include "Platform/Wayland/PortalUnanswered.h"

#include <QAtomicInteger>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

using DesktopPortalAddress::requestInterface;

SessionPortalRequest::SessionPortalRequest(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

// The salt is drawn once per process and the counter grows with each call, atomically, so threads
// can share it. With a salt of hex 1a2b the third call gives vellumix_00001a2b_3.
QString SessionPortalRequest::uniqueToken()
{
    static QAtomicInteger<quint32> counter;
    static const quint32 salt = QRandomGenerator::system()->generate();
    return QStringLiteral("vellumix_%1_%2").arg(salt, 8, 16, QLatin1Char('0')).arg(++counter);
}

QString SessionPortalRequest::requestPath(const QDBusConnection& bus, const QString& token)
{
    return DesktopPortalAddress::requestPath(bus.baseService(), token);
}

void SessionPortalRequest::subscribe(const QString& path)
{
    // Drops the former path first, so at most one is subscribed and m_path names it.
    unsubscribe();
    m_path = path;
    m_bus.connect(service, m_path, requestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
}

void SessionPortalRequest::unsubscribe()
{
    // Lets subscribe call this without a check, also the first time, when no path is set.
    if (m_path.isEmpty())
        return;
    m_bus.disconnect(service, m_path, requestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap)));
    m_path.clear();
}

void SessionPortalRequest::onResponse(uint response, const QVariantMap& results)
{
    m_answered = true;
    m_response = response;
    m_results = results;
    // m_loop is set only while run waits; at other times the answer is stored and there is no loop
    // to end.
    if (m_loop)
        m_loop->quit();
}

QVariantMap SessionPortalRequest::run(const Call& call, std::chrono::milliseconds timeout)
{
    if (!m_bus.isConnected())
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   QStringLiteral("no session bus to reach the desktop portal"));
    const QString token = uniqueToken();
    subscribe(requestPath(m_bus, token));
    // Without this a second run on the same object would take the previous answer for its own. The
    // old code and results may stay, as they are read only once m_answered is true.
    m_answered = false;

    QDBusMessage message = QDBusMessage::createMethodCall(service, objectPath, call.interface, call.method);
    QVariantMap options = call.options;
    // Goes into a copy, so the caller's Call stays as it was. It must be the token that the
    // subscribed path was built from, and it replaces any handle_token the caller had put in.
    options.insert(QStringLiteral("handle_token"), token);
    message.setArguments(call.leadingArguments + QVariantList {options} + call.trailingArguments);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QString callError;
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(message, int(timeout.count())));
    // A successful reply does not end the wait: it only says that the portal took the request, and
    // the person's answer comes later by signal. Only an error quits the loop here. The captured
    // locals outlive every call of this lambda, since it runs only while the loop does.
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusMessage reply = watcher.reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            callError = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
            loop.quit();
            return;
        }
        // Portals older than the handle_token convention answer on a path of their own choosing.
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        if (!path.isEmpty() && path != m_path)
            subscribe(path);
    });
    deadline.start(timeout);
    // The Response arrives as a queued call on this thread: the loop runs until it came, the call failed or the
    // deadline passed.
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    // Copied because unsubscribe clears m_path, and Close below still needs the path, which may be
    // the one the portal chose.
    const QString path = m_path;
    unsubscribe();

    if (!callError.isEmpty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::displayUnavailable,
                                   QStringLiteral("the desktop portal refused %1: %2").arg(call.what, callError));
    if (!m_answered) {
        // Whatever the portal still shows for it is closed: nobody waits for its answer any more.
        m_bus.send(QDBusMessage::createMethodCall(service, path, requestInterface, QStringLiteral("Close")));
        // Whole seconds by integer division: a timeout of 2500 ms reads as 2 s.
        throw PortalUnanswered(QStringLiteral("the desktop did not answer %1 within %2 s")
                                   .arg(call.what)
                                   .arg(timeout.count() / 1000));
    }
    // Reached only with a real answer. Any code other than 0 and 1 ends in the default branch as a
    // refusal.
    switch (m_response) {
    case 0:
        return m_results;
    case 1:
        // The person said no in the desktop's dialog.
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("%1 was declined in the desktop's dialog").arg(call.what));
    default:
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the desktop refused %1").arg(call.what));
    }
}
