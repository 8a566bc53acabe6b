#include "Platform/Wayland/PortalSyntheticPointer.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/SessionPortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <QCoroFuture>
#include <QPromise>
#include <QThread>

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

namespace {

// The handshake, on the calling thread. Returns the session's handle; throws PlatformCaptureError.
QString handshake(const QDBusConnection& bus, const QString& storedToken, QString* newToken)
{
    using namespace std::chrono_literals;
    SessionPortalRequest portal(bus);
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

}  // namespace

QFuture<void> PortalSyntheticPointer::handshakeStarted()
{
    if (m_handshakeDone)
        return *m_handshakeDone;
    const QString stored = m_settings ? m_settings->stringForKey(restoreTokenKey) : QString();
    auto outcome = std::make_shared<Handshake>();
    auto finished = std::make_shared<QPromise<void>>();
    m_handshake = outcome;
    m_handshakeDone = finished->future();
    finished->start();
    // Its waits run on a thread of their own (the desktop may ask the person first, the first time): the event loop
    // goes on meanwhile, and the thread ends by itself within the requests' bounds.
    QThread* thread = QThread::create([bus = m_bus, stored, outcome, finished] {
        try {
            outcome->handle = handshake(bus, stored, &outcome->token);
        } catch (const PlatformCaptureError& error) {
            outcome->failure = error.reason();
        }
        finished->finish();
    });
    thread->setObjectName(QStringLiteral("vx-remote-input"));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return *m_handshakeDone;
}

void PortalSyntheticPointer::settle()
{
    if (!m_handshake || !m_handshakeDone || !m_handshakeDone->isFinished())
        return;
    const std::shared_ptr<Handshake> outcome = std::move(m_handshake);
    if (m_settings) {
        // A token is used up by the start it was given to, whatever came of it.
        if (outcome->token.isEmpty())
            m_settings->remove(restoreTokenKey);
        else
            m_settings->set(restoreTokenKey, outcome->token);
    }
    if (!outcome->failure.isEmpty()) {
        qCWarning(lcCapture) << "auto-scroll cannot post wheel clicks:" << outcome->failure;
        m_sessionFailed = true;
        return;
    }
    m_sessionHandle = outcome->handle;
}

QCoro::Task<bool> PortalSyntheticPointer::readyToPost()
{
    if (!m_sessionHandle.isEmpty())
        co_return true;
    if (m_sessionFailed || !canPostEvents())
        co_return false;
    const QFuture<void> started = handshakeStarted();
    const std::weak_ptr<bool> alive = m_alive;
    co_await started;
    if (alive.expired())
        co_return false;
    settle();
    co_return !m_sessionHandle.isEmpty();
}

bool PortalSyntheticPointer::postWheelClicks(Wheel direction, int clicks)
{
    if (clicks <= 0)
        return false;
    if (m_sessionHandle.isEmpty()) {
        // Never waited for here: the session starts meanwhile, and clicks go once it has.
        if (!m_sessionFailed && canPostEvents()) {
            if (m_handshakeDone && m_handshakeDone->isFinished())
                settle();
            else
                handshakeStarted();
        }
        if (m_sessionHandle.isEmpty())
            return false;
    }
    QDBusMessage axis = QDBusMessage::createMethodCall(SessionPortalRequest::service, SessionPortalRequest::objectPath,
                                                       remoteDesktopInterface,
                                                       QStringLiteral("NotifyPointerAxisDiscrete"));
    // Positive steps scroll down, as a wheel turned towards the person does.
    axis.setArguments({QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QVariantMap(), verticalAxis,
                       direction == Wheel::down ? clicks : -clicks});
    return m_bus.send(axis);
}

bool PortalSyntheticPointer::warpPointer(QPoint rootPosition)
{
    if (m_sessionHandle.isEmpty())
        return false;
    // Only relative motion needs no screen-sharing stream: pushed into the top-left corner first (the compositor
    // stops it at the screen's edge), then moved by the position itself.
    const auto moveBy = [this](double dx, double dy) {
        QDBusMessage motion = QDBusMessage::createMethodCall(SessionPortalRequest::service,
                                                             SessionPortalRequest::objectPath, remoteDesktopInterface,
                                                             QStringLiteral("NotifyPointerMotion"));
        motion.setArguments({QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QVariantMap(), dx, dy});
        return m_bus.send(motion);
    };
    constexpr double farOff = -100000;
    return moveBy(farOff, farOff) && moveBy(rootPosition.x(), rootPosition.y());
}

std::optional<QPoint> PortalSyntheticPointer::pointerPosition()
{
    return std::nullopt;
}
