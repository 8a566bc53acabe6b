#pragma once

#include <QProcess>
#include <QString>

// A session bus daemon of the test's own, for a portal of ours that the program under test must reach instead of
// the session's. Ended with SIGTERM and waited for, so that it removes its socket from the temporary folder (a
// daemon killed outright leaves it behind).
class PrivateSessionBus
{
public:
    // Starts the daemon and waits until it says where it listens.
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Where it listens; empty when it did not start.
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
