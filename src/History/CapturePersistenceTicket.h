#pragma once

#include "History/CaptureHistoryItem.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class SharedHistoryItemResult;

// The history item of one capture, pending while it is being recorded or known from the start. Shared by
// reference among everybody who waits for it; every reader receives the same item (or nothing: the capture has
// no history item). Releasing every reference does not stop the recording. Main thread only.
class CapturePersistenceTicket
{
public:
    using Operation = std::function<QCoro::Task<std::optional<CaptureHistoryItem>>()>;

    // Starts `operation` at once; it runs exactly once, whether or not anybody reads the ticket.
    static std::shared_ptr<CapturePersistenceTicket> pending(Operation operation);
    static std::shared_ptr<CapturePersistenceTicket> resolved(std::optional<CaptureHistoryItem> item);

    QCoro::Task<std::optional<CaptureHistoryItem>> item() const;

private:
    explicit CapturePersistenceTicket(std::shared_ptr<SharedHistoryItemResult> result);
    static QCoro::Task<> run(std::shared_ptr<SharedHistoryItemResult> result, Operation operation);

    std::shared_ptr<SharedHistoryItemResult> m_result;
};
