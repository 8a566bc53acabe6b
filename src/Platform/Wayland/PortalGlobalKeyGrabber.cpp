/*
 * Registers global shortcuts with the desktop portal over D-Bus and turns its signals into pressed
 * and released. Grabs, ungrabs and descriptions only change local maps and schedule one binding on
 * the event loop. A binding closes the old session, asks for a new one, and on that answer sends
 * the complete list of shortcuts; both answers arrive in onResponse, which tells them apart by
 * request path. At most one such exchange is under way, and changes made meanwhile lead to another
 * round.
 */
#include "Platform/Wayland/PortalGlobalKeyGrabber.h"

#include "Platform/LogCategories.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QKeySequence>
#include <QTimer>

namespace {

const QString shortcutPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString shortcutRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString shortcutSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// One shortcut of BindShortcuts' a(sa{sv}).
struct PortalShortcutEntry
{
    QString name;
    QVariantMap properties;
};

// Writes the structure (sa{sv}). The field order is the wire format, so it must stay the same as
// in the reading operator below.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry)
{
    argument.beginStructure();
    argument << entry.name << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry)
{
    argument.beginStructure();
    argument >> entry.name >> entry.properties;
    argument.endStructure();
    return argument;
}

// The keysym names of the keys whose Qt name differs (the portal's triggers follow xkb).
QString shortcutKeysymName(int key)
{
    // Qt numbers letters, digits and function keys consecutively, so an offset is enough. Letters
    // come out in lower case, which is the keysym of the unshifted key; Shift is named separately
    // in the trigger.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Print: return QStringLiteral("Print");
    case Qt::Key_SysReq: return QStringLiteral("Sys_Req");
    case Qt::Key_Pause: return QStringLiteral("Pause");
    case Qt::Key_Escape: return QStringLiteral("Escape");
    case Qt::Key_Return: return QStringLiteral("Return");
    case Qt::Key_Enter: return QStringLiteral("KP_Enter");
    case Qt::Key_Tab: return QStringLiteral("Tab");
    case Qt::Key_Backspace: return QStringLiteral("BackSpace");
    case Qt::Key_Space: return QStringLiteral("space");
    case Qt::Key_Insert: return QStringLiteral("Insert");
    case Qt::Key_Delete: return QStringLiteral("Delete");
    case Qt::Key_Home: return QStringLiteral("Home");
    case Qt::Key_End: return QStringLiteral("End");
    case Qt::Key_PageUp: return QStringLiteral("Page_Up");
    case Qt::Key_PageDown: return QStringLiteral("Page_Down");
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Down: return QStringLiteral("Down");
    case Qt::Key_Menu: return QStringLiteral("Menu");
    case Qt::Key_Comma: return QStringLiteral("comma");
    case Qt::Key_Period: return QStringLiteral("period");
    case Qt::Key_Slash: return QStringLiteral("slash");
    case Qt::Key_Backslash: return QStringLiteral("backslash");
    case Qt::Key_Semicolon: return QStringLiteral("semicolon");
    case Qt::Key_Apostrophe: return QStringLiteral("apostrophe");
    case Qt::Key_BracketLeft: return QStringLiteral("bracketleft");
    case Qt::Key_BracketRight: return QStringLiteral("bracketright");
    case Qt::Key_Minus: return QStringLiteral("minus");
    case Qt::Key_Equal: return QStringLiteral("equal");
    case Qt::Key_QuoteLeft: return QStringLiteral("grave");
    // An empty name makes preferredTrigger empty too, and grab then answers unknownKey.
    default: return {};
    }
}

// Reduces a handle to plain text whether it arrives as an object path or as a string, so that
// handles from answers and from signals can be compared with m_session.
QString shortcutObjectPathText(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

}  // namespace

// Has to stand outside the unnamed namespace, and before the code that puts entries into a
// QVariant or registers them.
Q_DECLARE_METATYPE(PortalShortcutEntry)

std::unique_ptr<PortalGlobalKeyGrabber> PortalGlobalKeyGrabber::open(const QDBusConnection& bus, const QString& service)
{
    if (!bus.isConnected())
        return nullptr;
    // The frontend offers the interface only when a desktop backend implements it: its version says so.
    QDBusMessage query = QDBusMessage::createMethodCall(service, shortcutPortalPath,
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
    query << shortcutsInterface << QStringLiteral("version");
    // Blocks the calling thread for up to two seconds. Any answer other than a normal reply, a
    // timeout included, counts as having no portal.
    const QDBusMessage reply = QDBusConnection(bus).call(query, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCInfo(lcApp).noquote() << "No global shortcuts portal:" << reply.errorMessage();
        return nullptr;
    }
    // Properties.Get wraps its value in a variant, hence the extra unwrapping.
    qCInfo(lcApp).noquote() << "Global shortcuts through the portal, version"
                            << reply.arguments().value(0).value<QDBusVariant>().variant().toUInt();
    return std::unique_ptr<PortalGlobalKeyGrabber>(new PortalGlobalKeyGrabber(bus, service));
}

PortalGlobalKeyGrabber::PortalGlobalKeyGrabber(const QDBusConnection& bus, const QString& service)
    : m_bus(bus)
    , m_service(service)
{
    // Qt can marshal the shortcut list only after both the entry and the list type are registered,
    // so this comes before any binding.
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    m_bus.connect(m_service, shortcutPortalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
    m_bus.connect(m_service, shortcutPortalPath, shortcutsInterface, QStringLiteral("Deactivated"), this,
                  SLOT(onDeactivated(QDBusMessage)));
}

PortalGlobalKeyGrabber::~PortalGlobalKeyGrabber()
{
    closeSession();
}

// Only notes the wish: grabbed means that the trigger is known and stored, not that the desktop
// has agreed. Its answer comes later and goes to the log.
GlobalKeyGrabber::GrabResult PortalGlobalKeyGrabber::grab(int id, int key, Qt::KeyboardModifiers modifiers)
{
    const QString trigger = preferredTrigger(key, modifiers);
    if (trigger.isEmpty()) {
        // A key without a name also ends the id's earlier grab, so the old trigger does not stay
        // active.
        ungrab(id);
        return GrabResult::unknownKey;
    }
    const auto existing = m_bindings.constFind(id);
    // Grabbing the same trigger again changes nothing and spares the session from being closed and
    // reopened.
    if (existing == m_bindings.constEnd() || existing->trigger != trigger) {
        m_bindings.insert(id, Binding{trigger});
        scheduleBinding();
    }
    return GrabResult::grabbed;
}

void PortalGlobalKeyGrabber::ungrab(int id)
{
    // The description stays behind, so a later grab of the same id finds its name again.
    if (m_bindings.remove(id) > 0)
        scheduleBinding();
}

void PortalGlobalKeyGrabber::describe(int id, const QString& name, const QString& description)
{
    m_descriptions.insert(id, Description{name, description});
    if (m_bindings.contains(id))
        scheduleBinding();
}

// Builds the portal's trigger text, modifiers first in a fixed order: Ctrl+Shift+S gives
// "CTRL+SHIFT+s". The fixed order lets grab compare triggers as plain strings.
QString PortalGlobalKeyGrabber::preferredTrigger(int key, Qt::KeyboardModifiers modifiers)
{
    const QString keyName = shortcutKeysymName(key);
    if (keyName.isEmpty())
        return {};
    QStringList parts;
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << keyName;
    return parts.join(u'+');
}

void PortalGlobalKeyGrabber::scheduleBinding()
{
    // Every grab of one settings change (or of the start) goes into one binding.
    if (m_bindingScheduled)
        return;
    m_bindingScheduled = true;
    // A zero timer fires once control is back in the event loop, after the current run of calls.
    // With this as its context it is dropped if the grabber is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_bindingScheduled = false;
        bindAll();
    });
}

void PortalGlobalKeyGrabber::bindAll()
{
    // An exchange is still open. Starting another would overwrite the path its answer is matched
    // by, so the change is only noted and onResponse schedules the next round.
    if (!m_pendingCreate.isEmpty() || !m_pendingBind.isEmpty()) {
        m_changedWhileBinding = true;
        return;
    }
    m_changedWhileBinding = false;
    // The portal lets a session bind its shortcuts only once, so each change needs a new session.
    // With no bindings left, closing the old one is all there is to do.
    closeSession();
    if (m_bindings.isEmpty())
        return;
    const QString token = QStringLiteral("vellumix_session%1").arg(++m_tokens);
    m_pendingCreate = expectResponse(QStringLiteral("vellumix_create"));
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, shortcutPortalPath, shortcutsInterface,
                                                       QStringLiteral("CreateSession"));
    // The portal builds the request path from handle_token, so it must be the last part of the
    // path being listened on; section(u'/', -1) takes it from there.
    QVariantMap options{{QStringLiteral("handle_token"), m_pendingCreate.section(u'/', -1)},
                        {QStringLiteral("session_handle_token"), token}};
    call << options;
    m_bus.asyncCall(call);
}

QString PortalGlobalKeyGrabber::expectResponse(const QString& tokenPrefix)
{
    // The portal answers on a request object whose path it derives from our bus name and the token; listening
    // before the call means no answer can come first.
    const QString token = QStringLiteral("%1%2").arg(tokenPrefix).arg(++m_tokens);
    // A bus name of :1.42 becomes 1_42: the colon is dropped and dots, which object paths do not
    // allow, turn into underscores.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    m_bus.connect(m_service, path, shortcutRequestInterface, QStringLiteral("Response"), this, SLOT(onResponse(QDBusMessage)));
    return path;
}

void PortalGlobalKeyGrabber::onResponse(const QDBusMessage& message)
{
    const QString path = message.path();
    // A request object answers once, and every request has a path of its own, so the subscription
    // is removed here to keep them from piling up.
    m_bus.disconnect(m_service, path, shortcutRequestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(QDBusMessage)));
    const uint response = message.arguments().value(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(message.arguments().value(1));
    if (path == m_pendingCreate) {
        // Cleared before the answer is handled; otherwise bindAll would go on believing that an
        // exchange is open.
        m_pendingCreate.clear();
        if (response != 0) {
            qCWarning(lcApp) << "The desktop refused a global shortcuts session, answer" << response;
            return;
        }
        sessionCreated(results);
    } else if (path == m_pendingBind) {
        m_pendingBind.clear();
        shortcutsBound(response, results);
    }
    // If sessionCreated has just sent its bind request, the scheduled bindAll finds it pending,
    // sets the flag again, and the new round follows that answer.
    if (m_changedWhileBinding)
        scheduleBinding();
}

void PortalGlobalKeyGrabber::sessionCreated(const QVariantMap& results)
{
    m_session = shortcutObjectPathText(results.value(QStringLiteral("session_handle")));
    if (m_session.isEmpty()) {
        qCWarning(lcApp) << "The global shortcuts portal gave no session";
        return;
    }
    QList<PortalShortcutEntry> shortcuts;
    // Reads the bindings as they are now, so grabs made while the session was being created are
    // already included.
    for (auto binding = m_bindings.constBegin(); binding != m_bindings.constEnd(); ++binding) {
        const Description description = m_descriptions.value(binding.key());
        shortcuts << PortalShortcutEntry{
            shortcutName(binding.key()),
            {{QStringLiteral("description"), description.description.isEmpty() ? shortcutName(binding.key())
                                                                                : description.description},
             {QStringLiteral("preferred_trigger"), binding->trigger}}};
    }
    m_pendingBind = expectResponse(QStringLiteral("vellumix_bind"));
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, shortcutPortalPath, shortcutsInterface,
                                                       QStringLiteral("BindShortcuts"));
    // The argument types must match the method's signature: the session goes as an object path,
    // not as a string, and the list as its registered type.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), m_pendingBind.section(u'/', -1)}};
    m_bus.asyncCall(call);
}

// Changes no state: the outcome is only logged. The trigger was just a preference, so the
// description the desktop returns may name another key.
void PortalGlobalKeyGrabber::shortcutsBound(uint response, const QVariantMap& results)
{
    if (response != 0) {
        qCWarning(lcApp) << "The desktop did not bind the global shortcuts, answer" << response;
        return;
    }
    const auto bound = qdbus_cast<QList<PortalShortcutEntry>>(results.value(QStringLiteral("shortcuts")));
    for (const PortalShortcutEntry& entry : bound)
        qCInfo(lcApp).noquote() << "Global shortcut" << entry.name << "bound to"
                                << entry.properties.value(QStringLiteral("trigger_description")).toString();
}

void PortalGlobalKeyGrabber::closeSession()
{
    // Nothing to do when no session was opened or it is already closed. The call does not wait for
    // an answer, and clearing the handle makes the signal handlers ignore whatever that session
    // still sends.
    if (m_session.isEmpty())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(m_service, m_session, shortcutSessionInterface, QStringLiteral("Close")));
    m_session.clear();
}

// The name a shortcut is bound under and recognised by when its signal comes back. Without a
// described name it is the number itself, so id 7 becomes "7".
QString PortalGlobalKeyGrabber::shortcutName(int id) const
{
    const QString name = m_descriptions.value(id).name;
    return name.isEmpty() ? QString::number(id) : name;
}

// Searches only current bindings, so a signal for a shortcut ungrabbed in the meantime finds no id
// and is dropped.
std::optional<int> PortalGlobalKeyGrabber::idForShortcut(const QString& name) const
{
    for (auto binding = m_bindings.constBegin(); binding != m_bindings.constEnd(); ++binding) {
        if (shortcutName(binding.key()) == name)
            return binding.key();
    }
    return std::nullopt;
}

void PortalGlobalKeyGrabber::onActivated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // Names repeat from one session to the next, so the handle decides: a late signal from a
    // closed session must not count as a key press.
    if (m_session.isEmpty() || shortcutObjectPathText(arguments.value(0)) != m_session)
        return;
    if (const std::optional<int> id = idForShortcut(arguments.value(1).toString()))
        emit pressed(*id);
}

void PortalGlobalKeyGrabber::onDeactivated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (m_session.isEmpty() || shortcutObjectPathText(arguments.value(0)) != m_session)
        return;
    // Goes through the same lookup as the press, so both signals report the same id as long as
    // bindings and names are unchanged.
    if (const std::optional<int> id = idForShortcut(arguments.value(1).toString()))
        emit released(*id);
}
