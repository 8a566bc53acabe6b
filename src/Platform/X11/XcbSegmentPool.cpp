#include "Platform/X11/XcbSegmentPool.h"

#include "Platform/X11/XcbConnection.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <sys/ipc.h>
#include <sys/shm.h>

// Segments on their way back from images, which may go on any thread.
struct XcbSegmentPool::Returns
{
    std::mutex mutex;
    bool poolAlive = true;
    std::vector<Segment> returned;
    std::vector<Segment> lent;
};

namespace {

struct SegmentLease
{
    std::shared_ptr<XcbSegmentPool::Returns> returns;
    XcbSegmentPool::Segment segment;
};

void returnLease(void* info)
{
    auto* lease = static_cast<SegmentLease*>(info);
    {
        const std::lock_guard<std::mutex> lock(lease->returns->mutex);
        std::vector<XcbSegmentPool::Segment>& lent = lease->returns->lent;
        lent.erase(std::remove_if(lent.begin(), lent.end(),
                                  [lease](const XcbSegmentPool::Segment& s) { return s.id == lease->segment.id; }),
                   lent.end());
        if (lease->returns->poolAlive)
            lease->returns->returned.push_back(lease->segment);
        else
            shmdt(lease->segment.address);  // the pool has already detached it from the server
    }
    delete lease;
}

}  // namespace

XcbSegmentPool::XcbSegmentPool(XcbConnection& connection, size_t keptBytes)
    : m_connection(connection)
    , m_keptBytes(keptBytes)
    , m_returns(std::make_shared<Returns>())
{
}

XcbSegmentPool::~XcbSegmentPool()
{
    std::vector<Segment> lent;
    {
        const std::lock_guard<std::mutex> lock(m_returns->mutex);
        m_returns->poolAlive = false;
        m_free.insert(m_free.end(), m_returns->returned.begin(), m_returns->returned.end());
        m_returns->returned.clear();
        lent = m_returns->lent;
    }
    for (const Segment& segment : m_free)
        release(segment);
    // Their images unmap them when they go; the server lets go of them now.
    for (const Segment& segment : lent)
        xcb_shm_detach(m_connection.get(), segment.id);
    xcb_flush(m_connection.get());
}

void XcbSegmentPool::release(const Segment& segment)
{
    xcb_shm_detach(m_connection.get(), segment.id);
    shmdt(segment.address);
}

void XcbSegmentPool::collectReturns()
{
    const std::lock_guard<std::mutex> lock(m_returns->mutex);
    m_free.insert(m_free.end(), m_returns->returned.begin(), m_returns->returned.end());
    m_returns->returned.clear();
}

void XcbSegmentPool::trimTo(size_t bytes)
{
    // The smallest go first: the big ones are the costly ones to make again.
    std::sort(m_free.begin(), m_free.end(), [](const Segment& a, const Segment& b) { return a.size > b.size; });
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
    xcb_flush(m_connection.get());
}

std::vector<XcbSegmentPool::Segment>::iterator XcbSegmentPool::smallestFreeFitting(size_t bytes)
{
    collectReturns();
    auto best = m_free.end();
    for (auto it = m_free.begin(); it != m_free.end(); ++it) {
        if (it->size >= bytes && (best == m_free.end() || it->size < best->size))
            best = it;
    }
    return best;
}

bool XcbSegmentPool::holdsFree(size_t bytes)
{
    return smallestFreeFitting(bytes) != m_free.end();
}

std::optional<XcbSegmentPool::Segment> XcbSegmentPool::take(size_t bytes)
{
    const auto best = smallestFreeFitting(bytes);
    if (best != m_free.end()) {
        Segment found = *best;
        found.fresh = false;
        m_free.erase(best);
        return found;
    }
    // Room for the new one first, so that what is kept stays within bounds once it comes back.
    trimTo(m_keptBytes > bytes ? m_keptBytes - bytes : 0);
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return std::nullopt;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(m_connection.get());
    xcb_generic_error_t* error
        = xcb_request_check(m_connection.get(), xcb_shm_attach_checked(m_connection.get(), segment, uint32_t(id), 0));
    // Marked for removal at once: the memory goes with its last user, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        return std::nullopt;
    }
    return Segment {segment, static_cast<uint8_t*>(address), bytes, true};
}

void XcbSegmentPool::give(const Segment& segment)
{
    m_free.push_back(segment);
    collectReturns();
    trimTo(m_keptBytes);
}

QImage XcbSegmentPool::lend(const Segment& segment, int width, int height, int bytesPerLine, QImage::Format format)
{
    auto* lease = new SegmentLease {m_returns, segment};
    {
        const std::lock_guard<std::mutex> lock(m_returns->mutex);
        m_returns->lent.push_back(segment);
    }
    QImage image(segment.address, width, height, bytesPerLine, format, returnLease, lease);
    if (image.isNull())
        returnLease(lease);  // QImage runs no cleanup for an image it could not make
    return image;
}
