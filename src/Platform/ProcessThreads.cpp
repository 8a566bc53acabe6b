#include "Platform/ProcessThreads.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// pidfd_open's flag for a descriptor of one thread (Linux 6.9), which becomes readable once the thread has ended.
constexpr unsigned pidfdThread = O_EXCL;

struct Task
{
    pid_t id = 0;
    QString name;
};

std::vector<Task> othersTasks()
{
    const long current = long(::syscall(SYS_gettid));
    const QDir tasks(QStringLiteral("/proc/self/task"));
    std::vector<Task> found;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task.toLong() == current)
            continue;
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        found.push_back({pid_t(task.toLong()), name.isEmpty() ? task : name});
    }
    return found;
}

QStringList namesOf(const std::vector<Task>& tasks, const QStringList& ignored)
{
    QStringList names;
    for (const Task& task : tasks) {
        if (!ignored.contains(task.name))
            names << task.name;
    }
    return names;
}

}  // namespace

namespace ProcessThreads {

QStringList othersThanCurrent()
{
    return namesOf(othersTasks(), {});
}

QStringList othersAfterTheyEnd(std::chrono::milliseconds bound, const QStringList& ignored)
{
    const QDeadlineTimer deadline(bound);
    std::vector<pollfd> watched;
    bool unwatchable = false;
    for (const Task& task : othersTasks()) {
        if (ignored.contains(task.name))
            continue;
        const int descriptor = int(::syscall(SYS_pidfd_open, task.id, pidfdThread));
        if (descriptor >= 0)
            watched.push_back({descriptor, POLLIN, 0});
        else if (errno != ESRCH)  // ESRCH: ended already
            unwatchable = true;
    }
    while (!watched.empty() && !deadline.hasExpired()) {
        const int waitMs = int(std::max<qint64>(deadline.remainingTime(), 0));
        const int ready = ::poll(watched.data(), nfds_t(watched.size()), waitMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;  // interrupted, or woken a moment before the deadline
        const auto ended = std::partition(watched.begin(), watched.end(),
                                          [](const pollfd& entry) { return entry.revents == 0; });
        for (auto entry = ended; entry != watched.end(); ++entry)
            ::close(entry->fd);
        watched.erase(ended, watched.end());
    }
    for (const pollfd& entry : watched)
        ::close(entry.fd);
    QStringList left = namesOf(othersTasks(), ignored);
    // A kernel before 6.9 gives no descriptor of a thread, so nothing tells of its end: the list is read again at
    // a short pace instead, within the same bound. Only at the process's end, with no event loop left to block.
    while (unwatchable && !left.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(10);
        left = namesOf(othersTasks(), ignored);
    }
    return left;
}

}  // namespace ProcessThreads
