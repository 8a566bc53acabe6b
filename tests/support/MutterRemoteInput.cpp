#include "support/MutterRemoteInput.h"

#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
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
    m_session = reply.arguments().first().value<QDBusObjectPath>().path();
    if (!call(QStringLiteral("Start")))
        m_session.clear();
}

MutterRemoteInput::~MutterRemoteInput()
{
    if (isReady())
        call(QStringLiteral("Stop"));
    QDBusConnection::disconnectFromBus(connectionName);
}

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
    // The pointer stops at the screen's edges: far up and left is the top-left corner wherever it was.
    return call(QStringLiteral("NotifyPointerMotionRelative"), {-100000.0, -100000.0})
        && call(QStringLiteral("NotifyPointerMotionRelative"), {double(point.x()), double(point.y())});
}

bool MutterRemoteInput::drag(QPoint from, QPoint to)
{
    if (!moveTo(from) || !button(true))
        return false;
    // In steps, as a hand moves: the window sees the button held while the pointer travels.
    const QPoint step = (to - from) / 4;
    bool moved = true;
    for (int i = 0; i < 3; ++i)
        moved = call(QStringLiteral("NotifyPointerMotionRelative"), {double(step.x()), double(step.y())}) && moved;
    const QPoint rest = to - from - 3 * step;
    moved = call(QStringLiteral("NotifyPointerMotionRelative"), {double(rest.x()), double(rest.y())}) && moved;
    return button(false) && moved;
}

bool MutterRemoteInput::button(bool pressed)
{
    return call(QStringLiteral("NotifyPointerButton"), {leftButton, pressed});
}

bool MutterRemoteInput::call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, m_session, sessionInterface, method);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}
