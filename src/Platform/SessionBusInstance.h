#pragma once

#include "Platform/SessionBusLinkForwarder.h"

#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

// The running instance on the session bus. It owns the well-known name (the bundle identifier) and serves
// org.freedesktop.Application at the name's object path. Claiming takes the name atomically from any earlier
// owner and lets a later claim take it in turn, so among instances started at nearly the same moment exactly
// one, the last to claim, keeps it; an instance that loses the name is told through nameLost(). Only the session
// bus is used, never the system bus. Main thread only.
class SessionBusInstance : public QObject
{
    Q_OBJECT
public:
    // busy: the instance has the links but has not answered in time; it takes them once free. ended: it ended
    // before it took them, and nobody carries them out.
    enum class Delivery { delivered, noInstance, busy, ended, failed };

    explicit SessionBusInstance(QString serviceName, QObject* parent = nullptr);
    ~SessionBusInstance() override;

    static bool isBusAvailable();
    // "/" and the name with "." replaced by "/".
    static QString objectPath(const QString& serviceName);
    // Hands links to the instance that owns `serviceName` (org.freedesktop.Application.Open).
    static Delivery forwardLinks(const QStringList& urls, const QString& serviceName,
                                 int timeoutMs = SessionBusLinkForwarder::answerTimeoutMs);

    // The process of the instance that owns `serviceName` when it does not answer from its main thread within
    // `timeoutMs` (a long piece of work holds it): such an instance is alive, and replacing it would lose what it
    // holds. Nothing when no instance runs or it answers.
    static std::optional<quint32> busyOwner(const QString& serviceName,
                                            int timeoutMs = SessionBusLinkForwarder::answerTimeoutMs);

    // Exports the interfaces, then requests the name with replacement allowed both ways. False without a bus or
    // when the bus refused.
    bool claim();
    bool ownsName() const { return m_ownsName; }
    // Calls `done(true)` once the replaced instance has left the bus and its process has ended, at once when
    // nothing was replaced, or `done(false)` after `timeout`.
    // The replaced instance is known from the owner seen before the claim, or, when another instance claimed in
    // between, from the bus's owner-change signal for this claim, which is read before the first check.
    void whenPredecessorEnded(std::chrono::milliseconds timeout, std::function<void(bool ended)> done);

    // Broadcasts an "InstanceClaim" signal with `userInfo` on the name's own interface.
    void broadcastClaim(const QVariantMap& userInfo);

signals:
    void nameLost();
    void activateRequested();
    void openRequested(const QStringList& uris);
    void actionRequested(const QString& actionName, const QVariantList& parameter);
    // Claims sent by the current owner of the name (another sender's claims are not passed on).
    void claimReceived(const QVariantMap& userInfo);

private slots:
    void handleNameLost(const QString& name);
    void handleNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void handleInstanceClaim(const QVariantMap& userInfo, const QDBusMessage& message);

private:
    void notePredecessor(const QString& busName);

    QString m_serviceName;
    bool m_ownsName = false;
    std::optional<quint32> m_predecessorPid;
    QString m_predecessorBusName;
};
