#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QDBusServiceWatcher;
class QSocketNotifier;

// Waits for an instance this one replaced to go: calls `done(true)` once its connection has left the session bus
// and its process has ended (a process its parent has not reaped yet counts as ended), or `done(false)` when
// `timeout` passed first; once, on the main thread, and not from inside the constructor; then it deletes itself.
// Woken by the bus as the connection goes and by the kernel as the process ends (a pidfd), never by a pace. An
// empty `busName` or no `pid` is not waited for.
class PredecessorEndWait : public QObject
{
    Q_OBJECT

public:
    PredecessorEndWait(QString busName, std::optional<quint32> pid, std::chrono::milliseconds timeout,
                       std::function<void(bool ended)> done, QObject* parent = nullptr);
    ~PredecessorEndWait() override;

private:
    void watchBus();
    void watchProcess();
    bool processEnded() const;
    void settleIfEnded();
    void finish(bool ended);

    QString m_busName;
    std::optional<quint32> m_pid;
    std::function<void(bool)> m_done;
    bool m_leftBus = true;
    bool m_processExited = false;
    int m_processDescriptor = -1;
    QDBusServiceWatcher* m_busWatch = nullptr;
    QSocketNotifier* m_exitWatch = nullptr;
    QTimer m_deadline;
};
