/*
 * Supplies two process-wide thread pools that differ in thread priority. Both are created on the
 * first call, whichever is asked for, and are never deleted.
 */
#include "Utilities/DetachedTask.h"

#include <QThread>

namespace DetachedTask {

QThreadPool* pool(Priority priority)
{
    static QThreadPool* utility = [] {
        auto* created = new QThreadPool;
        created->setThreadPriority(QThread::LowPriority);
        return created;
    }();
    static QThreadPool* userInitiated = [] {
        auto* created = new QThreadPool;
        created->setThreadPriority(QThread::NormalPriority);
        return created;
    }();
    return priority == Priority::utility ? utility : userInitiated;
}

}  // namespace DetachedTask
