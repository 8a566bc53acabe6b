#include "History/SharedHistoryItemResult.h"

#include <QCoroSignal>

void SharedHistoryItemResult::resolve(std::optional<CaptureHistoryItem> item)
{
    if (m_resolved)
        return;
    m_item = std::move(item);
    m_resolved = true;
    emit resolved();
}

QCoro::Task<std::optional<CaptureHistoryItem>> SharedHistoryItemResult::value()
{
    while (!m_resolved)
        co_await qCoro(this, &SharedHistoryItemResult::resolved);
    // A copy: QCoro moves from an lvalue handed to co_return, which would empty the result for later readers.
    std::optional<CaptureHistoryItem> copy = m_item;
    co_return copy;
}
