#pragma once

#include <QByteArray>
#include <QtGlobal>

// What a running process holds in memory, as /proc/<pid>/status tells it.
namespace ProcessMemory {

// A field of the status in bytes ("VmRSS" now, "VmHWM" the peak so far); -1 when unknown.
qint64 statusField(qint64 pid, const QByteArray& field);

}  // namespace ProcessMemory
