/*
 * Runs blocks one at a time, in the order posted, by sending queued calls to a context object that
 * lives on the target thread. That thread is either owned by the queue or, for the main queue, the
 * application's.
 */
#include "Utilities/DispatchQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>

DispatchQueue::DispatchQueue(const QString& label)
    : m_label(label)
    , m_thread(std::make_unique<QThread>())
    , m_context(std::make_unique<QObject>())
{
    m_thread->setObjectName(label);
    // Moved by the thread that created it, as Qt requires, and before any block can be posted to
    // it.
    m_context->moveToThread(m_thread.get());
    m_thread->start();
}

DispatchQueue::DispatchQueue(MainTag)
    : m_label(QStringLiteral("main"))
    , m_context(std::make_unique<QObject>())
{
    if (QCoreApplication::instance())
        m_context->moveToThread(QCoreApplication::instance()->thread());
}

DispatchQueue::~DispatchQueue()
{
    if (m_thread) {
        // Blocks already queued still run; then the thread ends and the context goes with it.
        QObject* context = m_context.release();
        // Queued behind the earlier blocks, so it runs last, and the context is deleted on its own
        // thread.
        QMetaObject::invokeMethod(context, [context, thread = m_thread.get()]() {
            delete context;
            thread->quit();
        }, Qt::QueuedConnection);
        m_thread->wait();
    }
}

std::shared_ptr<DispatchQueue> DispatchQueue::main()
{
    static std::shared_ptr<DispatchQueue> queue(new DispatchQueue(MainTag {}));
    return queue;
}

void DispatchQueue::async(std::function<void()> block)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(block), Qt::QueuedConnection);
}

void DispatchQueue::sync(const std::function<void()>& block)
{
    // Waiting here from the queue's own thread would block the very thread that has to run the
    // block.
    if (QThread::currentThread() == m_context->thread()) {
        block();
        return;
    }
    QSemaphore done;
    async([&]() {
        block();
        done.release();
    });
    done.acquire();
}

QThread* DispatchQueue::thread() const
{
    return m_context->thread();
}
