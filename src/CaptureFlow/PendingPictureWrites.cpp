/*
 * Adds up the bytes of pictures being written and reports when enough of them are released,
 * through a count shared with each hold.
 */
#include "CaptureFlow/PendingPictureWrites.h"

PendingPictureWrites::PendingPictureWrites(qsizetype bound, std::function<void()> drained)
    : m_count(std::make_shared<Count>(Count {bound, 0, std::move(drained)}))
{
}

PendingPictureWrites::~PendingPictureWrites()
{
    m_count->drained = nullptr;
}

bool PendingPictureWrites::isFull() const
{
    return m_count->bytes > 0 && m_count->bytes >= m_count->bound;
}

std::shared_ptr<const void> PendingPictureWrites::hold(qsizetype bytes)
{
    m_count->bytes += bytes;
    // The deleter runs although the pointer is null. With a bound of 100 and two holds of 60, the
    // first release (120 to 60) calls `drained`; the second does not.
    return std::shared_ptr<const void>(nullptr, [count = m_count, bytes](const void*) {
        const bool wasFull = count->bytes >= count->bound;
        count->bytes -= bytes;
        if (wasFull && count->bytes < count->bound && count->drained)
            count->drained();
    });
}
