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

const QString connectionName = QStringLiteral("fake-screenshot-portal");

}  // namespace

class FakeScreenshotPortal::Object : public QDBusVirtualObject
{
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && message.member() == "Get") {
            const bool screenshot = message.arguments().value(0).toString() == "org.freedesktop.portal.Screenshot";
            connection.send(screenshot ? message.createReply(QVariant::fromValue(QDBusVariant(uint(2))))
                                       : message.createErrorReply(QDBusError::UnknownInterface, "not offered"));
            return true;
        }
        if (message.interface() != QLatin1String("org.freedesktop.portal.Screenshot") || message.member() != "Screenshot")
            return false;
        ++requests;
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value("handle_token").toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QMutexLocker locker(&lock);
        if (holding)
            held.append(path);
        else
            respond(connection, path);
        return true;
    }

    // The answer at `path`; `lock` held.
    void respond(QDBusConnection connection, const QString& path)
    {
        QDBusMessage response = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        response << code << QVariantMap{{"uri", uri}};
        connection.send(response);
    }

    mutable QMutex lock;
    uint code = 0;
    QString uri;
    bool holding = false;
    QStringList held;
    std::atomic<int> requests{0};
};

FakeScreenshotPortal::FakeScreenshotPortal()
    : m_object(std::make_unique<Object>())
{
    if (m_bus.address().isEmpty())
        return;
    // The portal answers on a thread of its own while the test's waits for vellumix.
    m_thread.start();
    m_object->moveToThread(&m_thread);
    QDBusConnection connection = QDBusConnection::connectToBus(m_bus.address(), connectionName);
    m_running = connection.isConnected()
        && connection.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_object.get())
        && connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

FakeScreenshotPortal::~FakeScreenshotPortal()
{
    QDBusConnection::disconnectFromBus(connectionName);
    m_thread.quit();
    m_thread.wait();
}

void FakeScreenshotPortal::answer(uint code, const QString& uri)
{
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
