#pragma once

#include <QStringList>

#include <chrono>

// The threads of this process as the kernel lists them (/proc/self/task).
namespace ProcessThreads {
// The names of every thread but the calling one; empty when it is the only one.
QStringList othersThanCurrent();
// Waits at most `bound` for every thread but the calling one and those named in `ignored` to end, and returns the
// names of those still there (as othersThanCurrent(), without the ignored ones). A thread another one has joined
// stays listed for a moment after: the kernel tells of each end as it comes.
QStringList othersAfterTheyEnd(std::chrono::milliseconds bound, const QStringList& ignored);
}  // namespace ProcessThreads
