/*
 * Reads and operates another process's windows through the AT-SPI accessibility bus, as a screen
 * reader would. Each public function gets the shared bus connection, finds the application by its
 * process id, and walks down from its windows with blocking D-Bus calls. Subtrees that are not
 * showing are skipped, so hidden pages neither contribute texts nor get pressed. Failures are not
 * told apart: a missing bus, an unknown process or an unanswered call ends as an empty list or
 * false, so a caller that expects a window to appear has to ask again.
 */
#include "support/AccessibleWindows.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <optional>

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// AT-SPI state bits: a part that is on screen now (a hidden page of a stack is not).
constexpr int showingState = 25;

// The address of one accessible object: the bus name of the process that owns it and the object's
// path there. It holds no state, so each question about it is a new call, and the object may be
// gone by then.
struct Node
{
    QString service;
    QString path;
};

// The accessibility bus of the session (its address is on the session bus), connected once per process.
std::optional<QDBusConnection> accessibilityBus()
{
    static const QString name = QStringLiteral("vx-test-accessibility");
    // Constructing by name only looks up a connection made earlier; it is unconnected if there is
    // none, or if that one has been lost.
    QDBusConnection existing(name);
    if (existing.isConnected())
        return existing;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(call);
    if (!address.isValid())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), name);
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

QDBusMessage callOn(const QDBusConnection& bus, const Node& node, const QString& interface, const QString& method,
                    const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    call.setArguments(arguments);
    // The two seconds bound each call, not a whole walk: a tree of many parts that do not answer
    // can take far longer. A timeout arrives as an error message, which the callers treat like any
    // other missing reply.
    return bus.call(call, QDBus::Block, 2000);
}

QVariant property(const QDBusConnection& bus, const Node& node, const QString& interface, const QString& name)
{
    const QDBusMessage reply = callOn(bus, node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                      {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its result in a D-Bus variant, so it has to be unpacked once more to
    // reach the value.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QList<Node> children(const QDBusConnection& bus, const Node& node)
{
    QList<Node> found;
    const QDBusMessage reply = callOn(bus, node, accessibleInterface, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    const QDBusArgument array = reply.arguments().first().value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        Node child;
        QDBusObjectPath path;
        // Each child arrives as a structure of bus name and object path. The begin and end calls
        // must pair up around the two reads, or the following elements are read from the wrong
        // place.
        array.beginStructure();
        array >> child.service >> path;
        array.endStructure();
        child.path = path.path();
        found << child;
    }
    array.endArray();
    return found;
}

bool isShowing(const QDBusConnection& bus, const Node& node)
{
    const QDBusMessage reply = callOn(bus, node, accessibleInterface, QStringLiteral("GetState"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    QList<uint> words;
    reply.arguments().first().value<QDBusArgument>() >> words;
    // The state set comes as 32-bit words with the lowest states first, so bit 25 lies in the
    // first word and is tested with 1u << 25, or 0x2000000.
    return !words.isEmpty() && (words.first() & (1u << showingState));
}

// A field's text (a line edit, a spin box), which is not its name.
QString textContent(const QDBusConnection& bus, const Node& node)
{
    // The range from 0 to -1 asks for the whole text. A part without the Text interface answers
    // with an error, which gives an empty string below.
    const QDBusMessage reply = callOn(bus, node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"),
                                      {0, -1});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

// Appends the texts of a part and then of its descendants, depth first, so they come in tree
// order. A part that is not showing ends the walk there, and its children are not asked.
void collect(const QDBusConnection& bus, const Node& node, QStringList& texts)
{
    if (!isShowing(bus, node))
        return;
    const QString name = property(bus, node, accessibleInterface, QStringLiteral("Name")).toString();
    if (!name.isEmpty())
        texts << name;
    const QString text = textContent(bus, node);
    // Some parts offer the same string as name and as content; it is listed once for such a part,
    // though equal texts of different parts are all kept.
    if (!text.isEmpty() && text != name)
        texts << text;
    for (const Node& child : children(bus, node))
        collect(bus, child, texts);
}

// The process's connection on the accessibility bus.
std::optional<Node> applicationOf(const QDBusConnection& bus, qint64 pid)
{
    const QStringList names = bus.interface()->registeredServiceNames().value();
    for (const QString& name : names) {
        // Every connection has a unique name beginning with a colon, and may own well-known names
        // as well. Looking only at the unique ones asks about each connection once.
        if (!name.startsWith(QLatin1Char(':')))
            continue;
        if (bus.interface()->servicePid(name).value() == uint(pid))
            return Node{name, rootPath};
    }
    return std::nullopt;
}

// Depth-first search that stops at the first exact match, so a parent wins over a child of the
// same name. A match inside a hidden part is not found.
std::optional<Node> showingNamed(const QDBusConnection& bus, const Node& node, const QString& name)
{
    if (!isShowing(bus, node))
        return std::nullopt;
    if (property(bus, node, accessibleInterface, QStringLiteral("Name")).toString() == name)
        return node;
    for (const Node& child : children(bus, node)) {
        if (std::optional<Node> found = showingNamed(bus, child, name))
            return found;
    }
    return std::nullopt;
}

// The first showing part named `name` in any of `pid`'s windows.
std::optional<Node> findShowing(const QDBusConnection& bus, qint64 pid, const QString& name)
{
    const std::optional<Node> application = applicationOf(bus, pid);
    if (!application)
        return std::nullopt;
    // The search starts at the windows; the application's root is neither checked for showing nor
    // compared with the name.
    for (const Node& window : children(bus, *application)) {
        if (std::optional<Node> found = showingNamed(bus, window, name))
            return found;
    }
    return std::nullopt;
}

}  // namespace

namespace AccessibleWindows {

QStringList texts(qint64 pid, const QString& title)
{
    const std::optional<QDBusConnection> bus = accessibilityBus();
    if (!bus)
        return {};
    const std::optional<Node> application = applicationOf(*bus, pid);
    if (!application)
        return {};
    QStringList found;
    for (const Node& window : children(*bus, *application)) {
        // Several windows may share the title, in which case their texts follow one another in the
        // list. The title itself is among them, as collect starts with the window's own name.
        if (property(*bus, window, accessibleInterface, QStringLiteral("Name")).toString() == title)
            collect(*bus, window, found);
    }
    return found;
}

bool shows(qint64 pid, const QString& name)
{
    const std::optional<QDBusConnection> bus = accessibilityBus();
    return bus && findShowing(*bus, pid, name);
}

bool press(qint64 pid, const QString& name)
{
    const std::optional<QDBusConnection> bus = accessibilityBus();
    if (!bus)
        return false;
    const std::optional<Node> button = findShowing(*bus, pid, name);
    if (!button)
        return false;
    // Action 0 is the first one the part offers. The name may belong to any kind of part, and one
    // without the Action interface answers with an error, which counts as not pressed.
    const QDBusMessage reply = callOn(*bus, *button, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"),
                                      {0});
    // True means that the program accepted the action, not that its effects are already visible.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toBool();
}

}  // namespace AccessibleWindows
