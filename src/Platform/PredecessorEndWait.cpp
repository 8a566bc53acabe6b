#include "Platform/PredecessorEndWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <utility>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Without a descriptor of the process (a kernel before 5.3): whether it runs now. A process that has ended but
// was not yet reaped by its parent counts as ended.
bool processIsRunning(quint32 pid)
{
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName < 0 || afterName + 2 >= line.size() || line.at(afterName + 2) != 'Z';
}

}  // namespace

PredecessorEndWait::PredecessorEndWait(QString busName, std::optional<quint32> pid, std::chrono::milliseconds timeout,
                                       std::function<void(bool)> done, QObject* parent)
    : QObject(parent)
    , m_busName(std::move(busName))
    , m_pid(pid)
    , m_done(std::move(done))
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(processEnded() && m_leftBus); });
    m_deadline.start(timeout);
    watchBus();
    watchProcess();
    // On a turn of its own, whatever is known already.
    QMetaObject::invokeMethod(this, &PredecessorEndWait::settleIfEnded, Qt::QueuedConnection);
}

PredecessorEndWait::~PredecessorEndWait()
{
    if (m_processDescriptor >= 0)
        ::close(m_processDescriptor);
}

void PredecessorEndWait::watchBus()
{
    if (m_busName.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Watched before it is asked about, so that a departure in between is not missed.
    m_busWatch = new QDBusServiceWatcher(m_busName, bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_busWatch, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        m_leftBus = true;
        settleIfEnded();
    });
    m_leftBus = !bus.isConnected() || !bus.interface()->isServiceRegistered(m_busName);
}

void PredecessorEndWait::watchProcess()
{
    if (!m_pid)
        return;
    m_processDescriptor = int(::syscall(SYS_pidfd_open, pid_t(*m_pid), 0u));
    if (m_processDescriptor < 0) {
        m_processExited = errno == ESRCH;
        return;
    }
    // Readable once the process has ended.
    m_exitWatch = new QSocketNotifier(qintptr(m_processDescriptor), QSocketNotifier::Read, this);
    connect(m_exitWatch, &QSocketNotifier::activated, this, [this] {
        m_exitWatch->setEnabled(false);
        m_processExited = true;
        settleIfEnded();
    });
}

bool PredecessorEndWait::processEnded() const
{
    if (!m_pid || m_processExited)
        return true;
    return m_processDescriptor < 0 && !processIsRunning(*m_pid);
}

void PredecessorEndWait::settleIfEnded()
{
    if (m_leftBus && processEnded())
        finish(true);
}

void PredecessorEndWait::finish(bool ended)
{
    if (!m_done)
        return;
    m_deadline.stop();
    if (m_exitWatch)
        m_exitWatch->setEnabled(false);
    const std::function<void(bool)> done = std::exchange(m_done, nullptr);
    deleteLater();
    done(ended);
}
