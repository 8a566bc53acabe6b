/*
 * Turns one recording into a result that many readers can await. A pending ticket starts a
 * coroutine that fills the shared result later, a resolved one fills it before the ticket exists,
 * and item() waits on the result in either case.
 */
#include "History/CapturePersistenceTicket.h"

#include "History/SharedHistoryItemResult.h"

CapturePersistenceTicket::CapturePersistenceTicket(std::shared_ptr<SharedHistoryItemResult> result)
    : m_result(std::move(result))
{
}

std::shared_ptr<CapturePersistenceTicket> CapturePersistenceTicket::pending(Operation operation)
{
    auto result = std::make_shared<SharedHistoryItemResult>();
    // The running coroutine holds the result itself, so it outlives every ticket reference.
    run(result, std::move(operation));
    return std::shared_ptr<CapturePersistenceTicket>(new CapturePersistenceTicket(std::move(result)));
}

std::shared_ptr<CapturePersistenceTicket> CapturePersistenceTicket::resolved(std::optional<CaptureHistoryItem> item)
{
    auto result = std::make_shared<SharedHistoryItemResult>();
    result->resolve(std::move(item));
    return std::shared_ptr<CapturePersistenceTicket>(new CapturePersistenceTicket(std::move(result)));
}

QCoro::Task<> CapturePersistenceTicket::run(std::shared_ptr<SharedHistoryItemResult> result, Operation operation)
{
    // Declared outside the try so that it is still empty after an exception.
    std::optional<CaptureHistoryItem> item;
    try {
        QCoro::Task<std::optional<CaptureHistoryItem>> running = operation();
        item = co_await std::move(running);
    } catch (...) {
        // A recorder that fails simply leaves the capture without a history item.
    }
    // Reached on success and failure alike; without it, readers already waiting would never
    // resume.
    result->resolve(std::move(item));
}

QCoro::Task<std::optional<CaptureHistoryItem>> CapturePersistenceTicket::item() const
{
    // The local copy keeps the result alive if the last ticket reference goes while this reader is
    // suspended.
    std::shared_ptr<SharedHistoryItemResult> result = m_result;
    co_return co_await result->value();
}
