/*
 * Sends keyboard and pointer events to mutter over D-Bus. The constructor creates a remote-desktop
 * session, ties a screen-cast stream to it and starts it; a failure in any of these steps leaves
 * m_session empty, which is what isReady() reads. Events then go out as blocking calls on the
 * session's object path, each true when mutter sends a normal reply. Absolute motion also needs
 * the stream's path, so the stream must exist before moveTo() can work.
 */
#include "support/MutterRemoteInput.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QString screenCastService = QStringLiteral("org.gnome.Mutter.ScreenCast");
const QString connectionName = QStringLiteral("vx-mutter-remote-input");
// The kernel's code of the left mouse button (BTN_LEFT), which mutter takes.
constexpr int leftButton = 0x110;

}  // namespace

MutterRemoteInput::MutterRemoteInput()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{
    const QDBusMessage reply = m_bus.call(QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service, QStringLiteral("CreateSession")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    // Set before the stream is made, since recordPrimaryMonitor() and call() both address this
    // path.
    m_session = reply.arguments().first().value<QDBusObjectPath>().path();
    // The stream is made before the session starts, which starts it too.
    m_stream = recordPrimaryMonitor();
    // Without a stream, Start is not sent at all. Clearing the path makes isReady() false, so the
    // destructor sends no Stop either.
    if (m_stream.isEmpty() || !call(QStringLiteral("Start")))
        m_session.clear();
}

MutterRemoteInput::~MutterRemoteInput()
{
    if (isReady())
        call(QStringLiteral("Stop"));
    // Drops QtDBus's own hold on the named connection; m_bus keeps it open until the members are
    // destroyed after this body.
    QDBusConnection::disconnectFromBus(connectionName);
}

// `call()` stands left of `&& sent`, so a failed call does not cut the sequence short: each key
// pressed is also let go of. {leftAlt, f4} gives Alt down, F4 down, F4 up, Alt up. True only if
// the session is ready and every call got a reply.
bool MutterRemoteInput::press(const QList<quint32>& keysyms)
{
    bool sent = isReady();
    for (quint32 keysym : keysyms)
        sent = call(QStringLiteral("NotifyKeyboardKeysym"), {keysym, true}) && sent;
    for (auto keysym = keysyms.rbegin(); keysym != keysyms.rend(); ++keysym)
        sent = call(QStringLiteral("NotifyKeyboardKeysym"), {*keysym, false}) && sent;
    return sent;
}

bool MutterRemoteInput::moveTo(QPoint point)
{
    return call(QStringLiteral("NotifyPointerMotionAbsolute"),
                {m_stream, double(point.x()), double(point.y())});
}

bool MutterRemoteInput::button(bool pressed)
{
    return call(QStringLiteral("NotifyPointerButton"), {leftButton, pressed});
}

bool MutterRemoteInput::call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, m_session, sessionInterface, method);
    message.setArguments(arguments);
    // Waits up to 5 s; an error or a timeout comes back as another message type and gives false.
    return m_bus.call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

// Three calls, each feeding the next: the session's id, a screen-cast session made with that id,
// and the stream recorded in it. Returns the stream's object path, or an empty string as soon as
// one call fails.
QString MutterRemoteInput::recordPrimaryMonitor()
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, m_session, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get.setArguments({sessionInterface, QStringLiteral("SessionId")});
    const QDBusMessage id = m_bus.call(get, QDBus::Block, 5000);
    if (id.type() != QDBusMessage::ReplyMessage || id.arguments().isEmpty())
        return {};
    // Properties.Get wraps its answer in a D-Bus variant, hence the extra unwrapping.
    const QString sessionId = id.arguments().first().value<QDBusVariant>().variant().toString();

    QDBusMessage create = QDBusMessage::createMethodCall(screenCastService, QStringLiteral("/org/gnome/Mutter/ScreenCast"),
                                                         screenCastService, QStringLiteral("CreateSession"));
    create.setArguments({QVariantMap {{QStringLiteral("remote-desktop-session-id"), sessionId}}});
    const QDBusMessage created = m_bus.call(create, QDBus::Block, 5000);
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty())
        return {};
    const QString screenCastSession = created.arguments().first().value<QDBusObjectPath>().path();

    // No connector names the primary monitor.
    QDBusMessage record = QDBusMessage::createMethodCall(screenCastService, screenCastSession,
                                                         screenCastService + QStringLiteral(".Session"),
                                                         QStringLiteral("RecordMonitor"));
    record.setArguments({QString(), QVariantMap()});
    const QDBusMessage recorded = m_bus.call(record, QDBus::Block, 5000);
    if (recorded.type() != QDBusMessage::ReplyMessage || recorded.arguments().isEmpty())
        return {};
    return recorded.arguments().first().value<QDBusObjectPath>().path();
}
