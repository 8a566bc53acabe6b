#include "Platform/ProcessThreads.h"

#include <QDir>
#include <QFile>

#include <sys/syscall.h>
#include <unistd.h>

namespace ProcessThreads {

QStringList othersThanCurrent()
{
    const QString current = QString::number(long(::syscall(SYS_gettid)));
    const QDir tasks(QStringLiteral("/proc/self/task"));
    QStringList names;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == current)
            continue;
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        names << (name.isEmpty() ? task : name);
    }
    return names;
}

}  // namespace ProcessThreads
