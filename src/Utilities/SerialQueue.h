#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

// A serial queue: blocks run one after another, in order, on the queue's own thread (or on the main thread for
// main()). Stream frames are delivered on the queue their consumer chose.
class SerialQueue
{
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // The main thread's queue.
    static std::shared_ptr<SerialQueue> main();

    void async(std::function<void()> block);
    // Runs `block` on the queue and waits for it (never call it from the queue itself).
    void sync(const std::function<void()>& block);
    QThread* thread() const;
    QString label() const { return m_label; }

private:
    struct MainTag {};
    SerialQueue(MainTag);

    QString m_label;
    std::unique_ptr<QThread> m_thread;  // null for the main queue
    std::unique_ptr<QObject> m_context;
};
