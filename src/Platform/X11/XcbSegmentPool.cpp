/*
 * Lends out shared memory segments that both this process and the X server have attached, so that
 * repeated reads can reuse them. A segment is either out with a caller or in m_free: `take` moves
 * it out, and `give` puts it back and then trims the free ones to the kept limit. The pool tracks
 * only the free ones, so a segment that is out counts toward no limit and has to come back before
 * the pool is destroyed.
 */
#include "Platform/X11/XcbSegmentPool.h"

#include "Platform/X11/XcbConnection.h"

#include <algorithm>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>

XcbSegmentPool::XcbSegmentPool(XcbConnection& connection, size_t keptBytes)
    : m_connection(connection)
    , m_keptBytes(keptBytes)
{
}

XcbSegmentPool::~XcbSegmentPool()
{
    trimTo(0);
}

void XcbSegmentPool::release(const Segment& segment)
{
    xcb_shm_detach(m_connection.get(), segment.id);
    shmdt(segment.address);
}

void XcbSegmentPool::setKeptBytes(size_t bytes)
{
    m_keptBytes = bytes;
    trimTo(bytes);
}

void XcbSegmentPool::trimTo(size_t bytes)
{
    // The biggest are kept: they are the costly ones to make again.
    std::sort(m_free.begin(), m_free.end(), [](const Segment& a, const Segment& b) { return a.size > b.size; });
    // Keeps a run from the largest down and stops at the first that would pass the limit: with 100
    // bytes allowed and sizes 60, 50 and 30, the 60 stays and the other two go.
    size_t kept = 0;
    auto firstDropped = m_free.begin();
    while (firstDropped != m_free.end() && kept + firstDropped->size <= bytes) {
        kept += firstDropped->size;
        ++firstDropped;
    }
    if (firstDropped == m_free.end())
        return;
    for (auto it = firstDropped; it != m_free.end(); ++it)
        release(*it);
    m_free.erase(firstDropped, m_free.end());
    // The detach requests may wait in xcb's buffer until this sends them, and the server holds the
    // memory until it gets them.
    xcb_flush(m_connection.get());
}

std::optional<XcbSegmentPool::Segment> XcbSegmentPool::take(size_t bytes)
{
    auto best = m_free.end();
    for (auto it = m_free.begin(); it != m_free.end(); ++it) {
        if (it->size >= bytes && (best == m_free.end() || it->size < best->size))
            best = it;
    }
    if (best != m_free.end()) {
        // Copied first, since erasing invalidates the iterator.
        const Segment found = *best;
        m_free.erase(best);
        return found;
    }
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return std::nullopt;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(m_connection.get());
    // The check waits for the server's verdict, so the server has attached or refused before the
    // id is marked for removal.
    xcb_generic_error_t* error
        = xcb_request_check(m_connection.get(), xcb_shm_attach_checked(m_connection.get(), segment, uint32_t(id), 0));
    // Marked for removal at once: the memory goes with its last user, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        return std::nullopt;
    }
    return Segment {segment, static_cast<uint8_t*>(address), bytes};
}

void XcbSegmentPool::give(const Segment& segment)
{
    m_free.push_back(segment);
    trimTo(m_keptBytes);
}
