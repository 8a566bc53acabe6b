#include "Platform/Wayland/PortalSyntheticPointer.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/SessionPortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <chrono>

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

bool PortalSyntheticPointer::startSession()
{
    if (!m_sessionHandle.isEmpty())
        return true;
    if (m_sessionFailed || !canPostEvents())
        return false;
    using namespace std::chrono_literals;
    SessionPortalRequest portal(m_bus);
    const QString stored = m_settings ? m_settings->stringForKey(restoreTokenKey) : QString();
    try {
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
        if (!stored.isEmpty())
            select.options.insert(QStringLiteral("restore_token"), stored);
        select.what = QStringLiteral("choosing the pointer for remote input");
        portal.run(select, 10s);

        SessionPortalRequest::Call start;
        start.interface = remoteDesktopInterface;
        start.method = QStringLiteral("Start");
        start.leadingArguments = {QVariant::fromValue(QDBusObjectPath(handle)), QString()};
        start.what = QStringLiteral("starting remote input");
        const QString token = portal.run(start, 120s).value(QStringLiteral("restore_token")).toString();
        if (m_settings) {
            if (token.isEmpty())
                m_settings->remove(restoreTokenKey);
            else
                m_settings->set(restoreTokenKey, token);
        }
        m_sessionHandle = handle;
        return true;
    } catch (const PlatformCaptureError& error) {
        if (m_settings && !stored.isEmpty())
            m_settings->remove(restoreTokenKey);
        qCWarning(lcCapture) << "auto-scroll cannot post wheel clicks:" << error.reason();
        m_sessionFailed = true;
        return false;
    }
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
