/*
 * Holds the program's name on the session bus, and lets a later launch either hand its links to
 * the present owner or take its place. The static calls need no object: they ask the bus who owns
 * the name and turn its error replies into an outcome. An object begins with claim(), which
 * exports it, subscribes to the bus's signals and then takes the name; whenPredecessorEnded()
 * waits for the connection noted during that claim. The slots share the ownership flag and the
 * predecessor fields with these calls.
 */
#include "Platform/SessionBusInstance.h"

#include "Platform/ApplicationBusAdaptor.h"
#include "Platform/LogCategories.h"
#include "Platform/PredecessorEndWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QTimer>

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");
// Used both to send and to subscribe, so that instances hear each other.
const QString claimSignal = QStringLiteral("InstanceClaim");

}  // namespace

SessionBusInstance::SessionBusInstance(QString serviceName, QObject* parent)
    : QObject(parent)
    , m_serviceName(std::move(serviceName))
{
    // Must exist before claim(), whose ExportAdaptors publishes the adaptors attached to this
    // object.
    new ApplicationBusAdaptor(this);
}

SessionBusInstance::~SessionBusInstance()
{
    // A name already lost belongs to another connection, so it is released only while the flag
    // still holds. The name goes before the object, so that callers finding the name still find
    // the object behind it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (m_ownsName)
        bus.unregisterService(m_serviceName);
    bus.unregisterObject(objectPath(m_serviceName));
}

bool SessionBusInstance::isBusAvailable()
{
    return QDBusConnection::sessionBus().isConnected();
}

QString SessionBusInstance::objectPath(const QString& serviceName)
{
    // The copy is needed because replace() edits in place: "app.vellumix.Vellumix" gives
    // "/app/vellumix/Vellumix".
    return QLatin1Char('/') + QString(serviceName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

SessionBusInstance::Delivery SessionBusInstance::forwardLinks(const QStringList& urls, const QString& serviceName,
                                                              int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Delivery::noInstance;
    // The links go to the process that owns the name now, so that its end can be told from a slow answer.
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(serviceName);
    if (!owner.isValid() || owner.value().isEmpty())
        return Delivery::noInstance;
    // Addressed to the owner's unique name, which the bus does not pass to a successor: if that
    // process leaves, the call fails instead of reaching whoever claims next.
    QDBusMessage call =
        QDBusMessage::createMethodCall(owner.value(), objectPath(serviceName), applicationInterface, QStringLiteral("Open"));
    call << urls << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Delivery::delivered;
    // The owner left between the lookup and the call, so the links reached nobody.
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        return Delivery::noInstance;
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
        // The same word comes when the instance ended with the links unread.
        const QDBusReply<bool> alive = bus.interface()->isServiceRegistered(owner.value());
        // Ended needs a clear "not registered" from the bus. If this check itself fails the answer
        // is busy, since the links may still be taken.
        return alive.isValid() && !alive.value() ? Delivery::ended : Delivery::busy;
    }
    qCWarning(lcApp).noquote() << "Could not hand the link to the running instance:" << reply.errorMessage();
    return Delivery::failed;
}

std::optional<quint32> SessionBusInstance::busyOwner(const QString& serviceName, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    // Read first: without an owner there is no pid, and the call below is not made.
    const QDBusReply<uint> pid = bus.interface()->servicePid(serviceName);
    if (!pid.isValid())
        return std::nullopt;
    // An action no instance knows: answered from the main thread, which is what a launch needs to know is free,
    // and otherwise ignored.
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath(serviceName), applicationInterface,
                                                       QStringLiteral("ActivateAction"));
    call << QStringLiteral("answer") << QVariantList() << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    // An error reply to the unknown action still proves that the instance answers; just these two
    // errors, which stand for silence within the timeout, count as busy.
    const bool busy = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
                      || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout");
    return busy ? std::optional<quint32>(pid.value()) : std::nullopt;
}

bool SessionBusInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The order matters: the object is exported and the signals are connected before the name is
    // requested, so that callers who see the name find the object and the owner change caused by
    // the request is not missed.
    const QString path = objectPath(m_serviceName);
    bus.registerObject(path, this, QDBusConnection::ExportAdaptors);
    // Only the owner's claims count: a claim from a process that has already been replaced is stale.
    bus.connect(QString(), path, m_serviceName, claimSignal, this,
                SLOT(handleInstanceClaim(QVariantMap, QDBusMessage)));
    bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameLost"), this,
                SLOT(handleNameLost(QString)));

    // Another launch may take the name between the owner read below and our request: the owner change that our
    // request causes names whoever held it at that moment.
    bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), {m_serviceName}, QString(),
                this, SLOT(handleNameOwnerChanged(QString, QString, QString)));

    QDBusConnectionInterface* daemon = bus.interface();
    const QDBusReply<QString> owner = daemon->serviceOwner(m_serviceName);
    if (owner.isValid())
        notePredecessor(owner.value());
    // Replacing takes the name from an owner that allowed it; allowing replacement lets the next
    // launch do the same to this one. Any reply but ServiceRegistered leaves the flag false.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = daemon->registerService(
        m_serviceName, QDBusConnectionInterface::ReplaceExistingService, QDBusConnectionInterface::AllowReplacement);
    m_ownsName = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!m_ownsName)
        qCWarning(lcApp).noquote() << "The session bus did not give this instance its name:" << reply.error().message();
    return m_ownsName;
}

void SessionBusInstance::notePredecessor(const QString& busName)
{
    // The first name noted stays. Usually the read in claim() and the later owner change name the
    // same connection, and the second call ends here; an empty name means nobody was replaced.
    if (busName.isEmpty() || !m_predecessorBusName.isEmpty())
        return;
    m_predecessorBusName = busName;
    // The name is kept even when the pid cannot be read; the pid then stays unset.
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(busName);
    if (pid.isValid())
        m_predecessorPid = pid.value();
}

void SessionBusInstance::whenPredecessorEnded(std::chrono::milliseconds timeout, std::function<void(bool)> done)
{
    // Begun after the signals already received (the owner change of our claim among them, which may name the
    // replaced instance).
    QTimer::singleShot(0, this, [this, timeout, done = std::move(done)]() mutable {
        new PredecessorEndWait(m_predecessorBusName, m_predecessorPid, timeout, [done = std::move(done)](bool ended) {
            if (!ended)
                qCWarning(lcApp) << "The replaced instance did not end in time; starting anyway";
            done(ended);
        }, this);
    });
}

void SessionBusInstance::broadcastClaim(const QVariantMap& userInfo)
{
    // Send it after claim() has succeeded: receivers compare the sender with the name's current
    // owner and drop the signal otherwise.
    QDBusMessage signal = QDBusMessage::createSignal(objectPath(m_serviceName), m_serviceName, claimSignal);
    signal << userInfo;
    QDBusConnection::sessionBus().send(signal);
}

void SessionBusInstance::handleNameLost(const QString& name)
{
    if (name != m_serviceName || !m_ownsName)
        return;
    // Cleared before the signal, so that its receivers see ownsName() as false and a repeated
    // notice emits nothing.
    m_ownsName = false;
    emit nameLost();
}

void SessionBusInstance::handleNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
{
    // Only the change that made this connection the owner names its predecessor; a later change,
    // when another instance takes over, is ignored.
    if (name == m_serviceName && newOwner == QDBusConnection::sessionBus().baseService())
        notePredecessor(oldOwner);
}

void SessionBusInstance::handleInstanceClaim(const QVariantMap& userInfo, const QDBusMessage& message)
{
    // Ownership is asked afresh for each claim, because the name may have moved since the signal
    // was sent. Both sides of the comparison are unique connection names.
    const QDBusReply<QString> owner = QDBusConnection::sessionBus().interface()->serviceOwner(m_serviceName);
    if (owner.isValid() && owner.value() == message.service())
        emit claimReceived(userInfo);
}
