#pragma once

#include <QStringList>

// The threads of this process as the kernel lists them (/proc/self/task).
namespace ProcessThreads {
// The names of every thread but the calling one; empty when it is the only one.
QStringList othersThanCurrent();
}  // namespace ProcessThreads
