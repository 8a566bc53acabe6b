/*
 * Finds one kB field in a process's status text and converts it to bytes.
 */
#include "support/ProcessMemory.h"

#include <QFile>
#include <QString>

qint64 ProcessMemory::statusField(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmRSS: 2048 kB" gives 2097152; the colon keeps longer names from matching.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}
