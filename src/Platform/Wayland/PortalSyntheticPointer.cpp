#include "Platform/Wayland/PortalSyntheticPointer.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/SessionPortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <chrono>
#include <thread>

#include <pthread.h>

namespace {

const QString remoteDesktopInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
constexpr quint32 pointerDevice = 2;
constexpr quint32 verticalAxis = 0;

}  // namespace

PortalSyntheticPointer::PortalSyntheticPointer(UserDefaults* settings, QDBusConnection bus)
    : m_settings(settings)
    , m_bus(std::move(bus))
{
}

PortalSyntheticPointer::~PortalSyntheticPointer()
{
    if (!m_sessionHandle.isEmpty())
        m_bus.send(QDBusMessage::createMethodCall(SessionPortalRequest::service, m_sessionHandle,
                                                  QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")));
}

bool PortalSyntheticPointer::canPostEvents()
{
    if (!m_offersPointer) {
        QDBusMessage get = QDBusMessage::createMethodCall(SessionPortalRequest::service, SessionPortalRequest::objectPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get.setArguments({remoteDesktopInterface, QStringLiteral("AvailableDeviceTypes")});
        const QDBusMessage reply = m_bus.call(get, QDBus::Block, 5000);
        const quint32 types = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            ? reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt()
            : 0;
        m_offersPointer = (types & pointerDevice) != 0;
    }
    return *m_offersPointer && !m_sessionFailed;
}

bool PortalSyntheticPointer::canBeAllowed()
{
    return false;
}

// The handshake, on the calling thread. Returns the session's handle; throws PlatformCaptureError.
QString PortalSyntheticPointer::handshake(const QString& storedToken, QString* newToken)
{
    using namespace std::chrono_literals;
    SessionPortalRequest portal(m_bus);
    SessionPortalRequest::Call create;
    create.interface = remoteDesktopInterface;
    create.method = QStringLiteral("CreateSession");
    create.options.insert(QStringLiteral("session_handle_token"), SessionPortalRequest::uniqueToken());
    create.what = QStringLiteral("creating a remote input session");
    const QString handle = portal.run(create, 10s).value(QStringLiteral("session_handle")).toString();
    if (handle.isEmpty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the remote input portal created no session"));

    SessionPortalRequest::Call select;
    select.interface = remoteDesktopInterface;
    select.method = QStringLiteral("SelectDevices");
    select.leadingArguments = {QVariant::fromValue(QDBusObjectPath(handle))};
    select.options.insert(QStringLiteral("types"), pointerDevice);
    select.options.insert(QStringLiteral("persist_mode"), quint32(2));
    if (!storedToken.isEmpty())
        select.options.insert(QStringLiteral("restore_token"), storedToken);
    select.what = QStringLiteral("choosing the pointer for remote input");
    portal.run(select, 10s);

    SessionPortalRequest::Call start;
    start.interface = remoteDesktopInterface;
    start.method = QStringLiteral("Start");
    start.leadingArguments = {QVariant::fromValue(QDBusObjectPath(handle)), QString()};
    start.what = QStringLiteral("starting remote input");
    *newToken = portal.run(start, 120s).value(QStringLiteral("restore_token")).toString();
    return handle;
}

bool PortalSyntheticPointer::startSession()
{
    if (!m_sessionHandle.isEmpty())
        return true;
    if (m_sessionFailed || !canPostEvents())
        return false;
    const QString stored = m_settings ? m_settings->stringForKey(restoreTokenKey) : QString();
    QString handle;
    QString token;
    QString failure;
    // The waits run on a thread of their own, joined here: the application's event loop is never re-entered while
    // the desktop asks the person (only the first time, with the token kept).
    std::thread worker([&] {
        pthread_setname_np(pthread_self(), "vx-remote-input");
        try {
            handle = handshake(stored, &token);
        } catch (const PlatformCaptureError& error) {
            failure = error.reason();
        }
    });
    worker.join();
    if (m_settings) {
        // A token is used up by the start it was given to, whatever came of it.
        if (token.isEmpty())
            m_settings->remove(restoreTokenKey);
        else
            m_settings->set(restoreTokenKey, token);
    }
    if (!failure.isEmpty()) {
        qCWarning(lcCapture) << "auto-scroll cannot post wheel clicks:" << failure;
        m_sessionFailed = true;
        return false;
    }
    m_sessionHandle = handle;
    return true;
}

bool PortalSyntheticPointer::postWheelClicks(Wheel direction, int clicks)
{
    if (clicks <= 0 || !startSession())
        return false;
    QDBusMessage axis = QDBusMessage::createMethodCall(SessionPortalRequest::service, SessionPortalRequest::objectPath,
                                                       remoteDesktopInterface,
                                                       QStringLiteral("NotifyPointerAxisDiscrete"));
    // Positive steps scroll down, as a wheel turned towards the person does.
    axis.setArguments({QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QVariantMap(), verticalAxis,
                       direction == Wheel::down ? clicks : -clicks});
    return m_bus.send(axis);
}

bool PortalSyntheticPointer::warpPointer(QPoint)
{
    return false;
}

std::optional<QPoint> PortalSyntheticPointer::pointerPosition()
{
    return std::nullopt;
}
