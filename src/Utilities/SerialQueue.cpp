#include "Utilities/SerialQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>

SerialQueue::SerialQueue(const QString& label)
    : m_label(label)
    , m_thread(std::make_unique<QThread>())
    , m_context(std::make_unique<QObject>())
{
    // The system keeps 15 bytes of a thread's name: the label's last part ("….recording.asset-writer").
    m_thread->setObjectName(label.section(QLatin1Char('.'), -1));
    m_context->moveToThread(m_thread.get());
    m_thread->start();
}

SerialQueue::SerialQueue(MainTag)
    : m_label(QStringLiteral("main"))
    , m_context(std::make_unique<QObject>())
{
    if (QCoreApplication::instance())
        m_context->moveToThread(QCoreApplication::instance()->thread());
}

SerialQueue::~SerialQueue()
{
    if (m_thread && QThread::currentThread() == m_thread.get()) {
        // The last owner let go from a block running on this queue, and a thread cannot wait for itself: the
        // blocks still queued run, then the thread ends and deletes itself (its object lives on the thread that
        // made the queue, whose event loop deletes it).
        QThread* thread = m_thread.release();
        QObject* context = m_context.release();
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        QMetaObject::invokeMethod(context, [context, thread]() {
            delete context;
            thread->quit();
        }, Qt::QueuedConnection);
        return;
    }
    if (m_thread) {
        // Blocks already queued still run; then the thread ends and the context goes with it.
        QObject* context = m_context.release();
        QMetaObject::invokeMethod(context, [context, thread = m_thread.get()]() {
            delete context;
            thread->quit();
        }, Qt::QueuedConnection);
        m_thread->wait();
    }
}

std::shared_ptr<SerialQueue> SerialQueue::main()
{
    static std::shared_ptr<SerialQueue> queue(new SerialQueue(MainTag {}));
    return queue;
}

void SerialQueue::async(std::function<void()> block)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(block), Qt::QueuedConnection);
}

void SerialQueue::sync(const std::function<void()>& block)
{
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

QThread* SerialQueue::thread() const
{
    return m_context->thread();
}
