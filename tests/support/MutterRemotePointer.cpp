/*
 * Moves and scrolls a pointer in mutter's remote-desktop session by relative motion, so it needs
 * no screen-cast stream. The constructor creates the session and starts it; m_session keeps the
 * object path only if both succeed. Later events are blocking calls on that path, true when mutter
 * sends a normal reply.
 */
#include "support/MutterRemotePointer.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");

}  // namespace

MutterRemotePointer::MutterRemotePointer()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("vx-mutter-remote-pointer")))
{
    const QDBusMessage reply = m_bus.call(QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service, QStringLiteral("CreateSession")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    m_session = reply.arguments().first().value<QDBusObjectPath>().path();
    // With the path cleared, isReady() is false and the destructor sends no Stop for a session
    // that did not start.
    if (!call(QStringLiteral("Start")))
        m_session.clear();
}

MutterRemotePointer::~MutterRemotePointer()
{
    if (isReady())
        call(QStringLiteral("Stop"));
    QDBusConnection::disconnectFromBus(QStringLiteral("vx-mutter-remote-pointer"));
}

bool MutterRemotePointer::moveTo(QPoint point)
{
    // The pointer stops at the screen's edges: far up and left is the top-left corner wherever it was.
    return call(QStringLiteral("NotifyPointerMotionRelative"), {-100000.0, -100000.0})
        && call(QStringLiteral("NotifyPointerMotionRelative"), {double(point.x()), double(point.y())});
}

bool MutterRemotePointer::scrollDown()
{
    // QtDBus derives the D-Bus types from the C++ ones, so the axis must stay unsigned and the
    // step signed.
    return call(QStringLiteral("NotifyPointerAxisDiscrete"), {0u, 1});
}

bool MutterRemotePointer::call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, m_session, sessionInterface, method);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}
