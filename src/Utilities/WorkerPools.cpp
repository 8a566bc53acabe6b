#include "Utilities/WorkerPools.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

WorkerPools::WorkerPools()
    : m_fileWriting(std::make_unique<QThreadPool>())
    , m_userInitiated(std::make_unique<QThreadPool>())
    , m_recognition(std::make_unique<QThreadPool>())
{
    m_fileWriting->setObjectName(QStringLiteral("vx-files"));
    m_userInitiated->setObjectName(QStringLiteral("vx-user"));
    m_recognition->setObjectName(QStringLiteral("vx-ocr"));
    m_fileWriting->setThreadPriority(QThread::LowPriority);
    m_recognition->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
    // Recognition threads keep their engines, which take long to start, while text is being read now and then;
    // a while after the last reading they end, and their engines (tens of MB each) go with them.
    m_recognition->setExpiryTimeout(int(recognitionIdleExpiry.count()));
}

WorkerPools::~WorkerPools()
{
    if (!m_drained)
        drain();
}

bool WorkerPools::drain(std::chrono::milliseconds bound)
{
    m_drained = true;
    const QDeadlineTimer deadline(bound);
    bool finished = true;
    for (std::unique_ptr<QThreadPool>* pool : {&m_fileWriting, &m_userInitiated, &m_recognition}) {
        if (!*pool)
            continue;
        if (!(*pool)->waitForDone(int(std::max<qint64>(0, deadline.remainingTime())))) {
            // QThreadPool's destructor would wait for the late work without end: leave it to the process's end.
            (void)pool->release();
            finished = false;
        }
    }
    return finished;
}
