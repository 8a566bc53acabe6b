#include "Platform/Wayland/PortalSyntheticPointer.h"

#include "Platform/LogCategories.h"
#include "Platform/PlatformCaptureError.h"
#include "Platform/UserDefaults.h"
#include "Platform/Wayland/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <QCoroFuture>
#include <QPromise>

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
        m_bus.send(QDBusMessage::createMethodCall(PortalRequest::service, m_sessionHandle,
                                                  QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")));
}

bool PortalSyntheticPointer::canPostEvents()
{
    if (!m_offersPointer) {
        QDBusMessage get = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::objectPath,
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

// The steps of the handshake (built outside the coroutine: GCC 12 cannot keep QStringLiteral's static data in a
// coroutine frame).
PortalRequest::Call createSessionCall()
{
    PortalRequest::Call create;
    create.interface = remoteDesktopInterface;
    create.method = QStringLiteral("CreateSession");
    create.options.insert(QStringLiteral("session_handle_token"), PortalRequest::uniqueToken());
    create.what = QStringLiteral("creating a remote input session");
    return create;
}

PortalRequest::Call selectDevicesCall(const QString& handle, const QString& storedToken)
{
    PortalRequest::Call select;
    select.interface = remoteDesktopInterface;
    select.method = QStringLiteral("SelectDevices");
    select.leadingArguments = {QVariant::fromValue(QDBusObjectPath(handle))};
    select.options.insert(QStringLiteral("types"), pointerDevice);
    select.options.insert(QStringLiteral("persist_mode"), quint32(2));
    if (!storedToken.isEmpty())
        select.options.insert(QStringLiteral("restore_token"), storedToken);
    select.what = QStringLiteral("choosing the pointer for remote input");
    return select;
}

PortalRequest::Call startCall(const QString& handle)
{
    PortalRequest::Call start;
    start.interface = remoteDesktopInterface;
    start.method = QStringLiteral("Start");
    start.leadingArguments = {QVariant::fromValue(QDBusObjectPath(handle)), QString()};
    start.what = QStringLiteral("starting remote input");
    return start;
}

QString sessionHandleOf(const QVariantMap& results)
{
    const QString handle = results.value(QStringLiteral("session_handle")).toString();
    if (handle.isEmpty())
        throw PlatformCaptureError(PlatformCaptureError::Kind::readFailed,
                                   QStringLiteral("the remote input portal created no session"));
    return handle;
}

QString restoreTokenOf(const QVariantMap& results)
{
    return results.value(QStringLiteral("restore_token")).toString();
}

// The handshake, awaited on this thread while its event loop goes on: fills `outcome`, then finishes `finished`.
// Owns what it uses, so that it ends within its requests' bounds whether or not the pointer still waits for it.
// (Arguments by reference, copied before the first suspension: g++ 12 destroys by-value coroutine arguments twice.)
QCoro::Task<> handshake(const QDBusConnection& sessionBus, const QString& token,
                        const std::shared_ptr<PortalSyntheticPointer::Handshake>& handshakeOutcome,
                        const std::shared_ptr<QPromise<void>>& handshakeFinished)
{
    using namespace std::chrono_literals;
    const std::shared_ptr<PortalSyntheticPointer::Handshake> outcome = handshakeOutcome;
    const std::shared_ptr<QPromise<void>> finished = handshakeFinished;
    const QString storedToken = token;
    PortalRequest portal(sessionBus);
    try {
        const PortalRequest::Call create = createSessionCall();
        QCoro::Task<QVariantMap> creating = portal.results(create, 10s);
        const QVariantMap created = co_await std::move(creating);
        const QString handle = sessionHandleOf(created);
        const PortalRequest::Call select = selectDevicesCall(handle, storedToken);
        QCoro::Task<QVariantMap> selecting = portal.results(select, 10s);
        co_await std::move(selecting);
        const PortalRequest::Call start = startCall(handle);
        QCoro::Task<QVariantMap> starting = portal.results(start, 120s);
        const QVariantMap started = co_await std::move(starting);
        outcome->token = restoreTokenOf(started);
        outcome->handle = handle;
    } catch (const PlatformCaptureError& error) {
        outcome->failure = error.reason();
    }
    finished->finish();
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
    // Not waited for here (the desktop may ask the person first, the first time): it runs on by itself as the
    // answers come, and ends within its requests' bounds.
    handshake(m_bus, stored, outcome, finished);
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
    QDBusMessage axis = QDBusMessage::createMethodCall(PortalRequest::service, PortalRequest::objectPath,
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
        QDBusMessage motion = QDBusMessage::createMethodCall(PortalRequest::service,
                                                             PortalRequest::objectPath, remoteDesktopInterface,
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
