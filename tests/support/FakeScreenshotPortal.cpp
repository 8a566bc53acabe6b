/*
 * Answers screenshot and screen cast portal calls on a private bus. Each accepted call first gets
 * a reply naming a request path, and the outcome follows as a Response signal on that path. Calls
 * arrive on the portal's own thread while the test changes the answer from another, so the answer
 * and the list of held paths share one mutex. Holding a request means keeping its path and sending
 * the signal later.
 */
#include "support/FakeScreenshotPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace {

// QtDBus keeps connections by name for the whole process, which lets release() and answerHeld()
// find this one again. Two portals alive at once would share a single connection.
const QString connectionName = QStringLiteral("fake-screenshot-portal");

}  // namespace

// The D-Bus side of the portal, living on the portal's thread. `lock` guards `code`, `uri`,
// `holding` and `held`; the atomics are read and written without it.
class FakeScreenshotPortal::Object : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }

    // Returning false tells QtDBus that the message was not handled. Until offerScreenCast() is
    // called, ScreenCast calls end that way too, as on a desktop lacking that portal.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && message.member() == "Get") {
            connection.send(propertyReply(message));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.ScreenCast") && screenCastOffered)
            return screenCast(message, connection);
        if (message.interface() != QLatin1String("org.freedesktop.portal.Screenshot") || message.member() != "Screenshot")
            return false;
        // Counted before the path joins `held`, so heldRequests() may briefly lag behind; a test
        // about to release requests should wait for that count instead.
        ++requests;
        const QString path = replyWithRequest(message, connection, 1);
        // Held across the check and the append, so release() cannot slip in between and leave a
        // path behind unanswered.
        QMutexLocker locker(&lock);
        if (holding)
            held.append(path);
        else
            respond(connection, path);
        return true;
    }

    QDBusMessage propertyReply(const QDBusMessage& message) const
    {
        const QString interface = message.arguments().value(0).toString();
        const QString property = message.arguments().value(1).toString();
        // Whichever Screenshot property is asked for, the value is 2. It is wrapped in a
        // QDBusVariant because Get returns a variant.
        if (interface == "org.freedesktop.portal.Screenshot")
            return message.createReply(QVariant::fromValue(QDBusVariant(uint(2))));
        if (interface == "org.freedesktop.portal.ScreenCast" && screenCastOffered) {
            const uint value = property == "version" ? 4 : property == "AvailableSourceTypes" ? 3 : 7;
            return message.createReply(QVariant::fromValue(QDBusVariant(value)));
        }
        return message.createErrorReply(QDBusError::UnknownInterface, "not offered");
    }

    // Replies with the path of the request whose options are argument `optionsAt`; the path.
    static QString replyWithRequest(const QDBusMessage& message, const QDBusConnection& connection, int optionsAt)
    {
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(optionsAt));
        // Follows the portal convention that lets a caller work out the path in advance and
        // subscribe early: sender :1.42 with token t1 gives a path ending in request/1_42/t1. The
        // token must be present, since an object path may not end in a slash.
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value("handle_token").toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        return path;
    }

    static void respondWith(const QDBusConnection& connection, const QString& path, uint code, const QVariantMap& results)
    {
        QDBusMessage response = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        // `code` has to stay a uint: the argument types form the signal's signature, and a slot
        // expecting a uint and a map would not match an int.
        response << code << results;
        connection.send(response);
    }

    // A session is made and its sources chosen; Start gives the chosen answer.
    bool screenCast(const QDBusMessage& message, const QDBusConnection& connection)
    {
        // The options move back as the calls take more arguments: index 0 here, 1 for
        // SelectSources, 2 for Start. Every session gets the same handle.
        if (message.member() == "CreateSession") {
            const QString path = replyWithRequest(message, connection, 0);
            respondWith(connection, path, 0, {{"session_handle", QStringLiteral("/org/freedesktop/portal/desktop/session/vx/1")}});
        } else if (message.member() == "SelectSources") {
            respondWith(connection, replyWithRequest(message, connection, 1), 0, {});
        } else if (message.member() == "Start") {
            // Raised before the answer goes out, so a program that has seen the Response is
            // already counted.
            ++screenCastStarts;
            respondWith(connection, replyWithRequest(message, connection, 2), startCode, {});
        } else {
            return false;
        }
        return true;
    }

    // The answer at `path`; `lock` held.
    void respond(QDBusConnection connection, const QString& path)
    {
        // Reads `code` and `uri` without locking, because the mutex is not recursive and callers
        // already hold it.
        respondWith(connection, path, code, {{"uri", uri}});
    }

    mutable QMutex lock;
    uint code = 0;
    QString uri;
    bool holding = false;
    QStringList held;
    std::atomic<int> requests{0};
    std::atomic<bool> screenCastOffered{false};
    std::atomic<uint> startCode{2};
    std::atomic<int> screenCastStarts{0};
};

FakeScreenshotPortal::FakeScreenshotPortal()
    : m_object(std::make_unique<Object>())
{
    // Without a bus the thread is not started and `m_running` stays false; the destructor's quit()
    // and wait() then return at once.
    if (m_bus.address().isEmpty())
        return;
    // The portal answers on a thread of its own while the test's waits for vellumix.
    m_thread.start();
    // Moved before it is registered, so that even the first call is handled on the portal's
    // thread.
    m_object->moveToThread(&m_thread);
    QDBusConnection connection = QDBusConnection::connectToBus(m_bus.address(), connectionName);
    // The service name is claimed last: once a program can find the portal, the object is already
    // there to answer.
    m_running = connection.isConnected()
        && connection.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_object.get())
        && connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

FakeScreenshotPortal::~FakeScreenshotPortal()
{
    // The connection goes first so that no further calls come in; the thread is then stopped
    // before the members, `m_object` among them, are destroyed.
    QDBusConnection::disconnectFromBus(connectionName);
    m_thread.quit();
    m_thread.wait();
}

void FakeScreenshotPortal::answer(uint code, const QString& uri)
{
    // Requests already held are affected too, as they read the answer when released: hold(),
    // answer(1, uri), release() sends them code 1.
    QMutexLocker locker(&m_object->lock);
    m_object->code = code;
    m_object->uri = uri;
}

void FakeScreenshotPortal::hold()
{
    QMutexLocker locker(&m_object->lock);
    m_object->holding = true;
}

void FakeScreenshotPortal::release()
{
    // One lock covers the flag and the list: a request arriving meanwhile waits, then finds
    // `holding` false and is answered directly.
    QMutexLocker locker(&m_object->lock);
    m_object->holding = false;
    const QDBusConnection connection(connectionName);
    for (const QString& path : std::as_const(m_object->held))
        m_object->respond(connection, path);
    m_object->held.clear();
}

void FakeScreenshotPortal::answerHeld(uint code, const QString& uri)
{
    QMutexLocker locker(&m_object->lock);
    // respond() reads the fields, so the special answer is swapped in and put back under the same
    // lock. With answer 0 set and two requests held, answerHeld(1, uri) sends both code 1, and
    // later requests get 0 again.
    const uint keptCode = std::exchange(m_object->code, code);
    const QString keptUri = std::exchange(m_object->uri, uri);
    const QDBusConnection connection(connectionName);
    for (const QString& path : std::as_const(m_object->held))
        m_object->respond(connection, path);
    m_object->held.clear();
    m_object->code = keptCode;
    m_object->uri = keptUri;
}

int FakeScreenshotPortal::heldRequests() const
{
    QMutexLocker locker(&m_object->lock);
    return int(m_object->held.size());
}

int FakeScreenshotPortal::requests() const
{
    return m_object->requests;
}

void FakeScreenshotPortal::offerScreenCast(uint startCode)
{
    // Stored before the offer becomes visible, so a Start that gets through finds the chosen code.
    m_object->startCode = startCode;
    m_object->screenCastOffered = true;
}

int FakeScreenshotPortal::screenCastStarts() const
{
    return m_object->screenCastStarts;
}
