#include "Platform/X11/XcbFrameSegments.h"

#include "Platform/X11/XcbConnection.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

struct XcbFrameSegments::Shared {
    struct Entry {
        xcb_shm_seg_t id = 0;
        uint8_t* address = nullptr;
        std::size_t bytes = 0;
        bool held = false;
    };

    // What an image over a segment carries to give it back; the entries live at least as long.
    struct Lease {
        std::shared_ptr<Shared> shared;
        std::size_t index = 0;
    };

    // QImage's clean-up function: the last image over the segment was released.
    static void release(void* info)
    {
        const std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
        lease->shared->giveBack(lease->index);
    }

    void giveBack(std::size_t index)
    {
        std::lock_guard lock(mutex);
        Entry& entry = entries[index];
        entry.held = false;
        // The grabber is gone, and the server forgot the segment with it: nothing reads into it again.
        if (ownerGone && entry.address) {
            shmdt(entry.address);
            entry.address = nullptr;
        }
    }

    std::mutex mutex;
    std::vector<Entry> entries;
    bool ownerGone = false;
};

namespace {

// A new segment of `bytes` attached to the server; its id 0 when it could not be made.
XcbFrameSegments::Segment attachedSegment(XcbConnection& connection, std::size_t bytes)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return {};
    void* address = shmat(id, nullptr, 0);
    // Marked for removal at once: the memory goes with its last user, even if we crash.
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1))
        return {};
    const xcb_shm_seg_t segment = xcb_generate_id(connection.get());
    xcb_generic_error_t* error
        = xcb_request_check(connection.get(), xcb_shm_attach_checked(connection.get(), segment, uint32_t(id), 0));
    if (error) {
        std::free(error);
        shmdt(address);
        return {};
    }
    return {segment, static_cast<uint8_t*>(address), 0};
}

}  // namespace

XcbFrameSegments::XcbFrameSegments(XcbConnection& connection)
    : m_connection(connection)
    , m_shared(std::make_shared<Shared>())
{
}

XcbFrameSegments::~XcbFrameSegments()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->ownerGone = true;
    for (Shared::Entry& entry : m_shared->entries) {
        if (!entry.address)
            continue;
        xcb_shm_detach(m_connection.get(), entry.id);
        // A held segment stays mapped until its last image goes.
        if (!entry.held) {
            shmdt(entry.address);
            entry.address = nullptr;
        }
    }
    xcb_flush(m_connection.get());
}

std::optional<XcbFrameSegments::Segment> XcbFrameSegments::take(std::size_t bytes, int maximumHeld)
{
    if (!m_usable)
        return std::nullopt;
    std::lock_guard lock(m_shared->mutex);
    std::vector<Shared::Entry>& entries = m_shared->entries;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < entries.size() && !index; ++i) {
        if (!entries[i].held && entries[i].bytes >= bytes)
            index = i;
    }
    if (!index) {
        // A free segment too small for a new size is made anew in its place, else one is added.
        for (std::size_t i = 0; i < entries.size() && !index; ++i) {
            if (!entries[i].held) {
                if (entries[i].address) {
                    xcb_shm_detach(m_connection.get(), entries[i].id);
                    shmdt(entries[i].address);
                }
                entries[i] = {};
                index = i;
            }
        }
        if (!index && int(entries.size()) >= maximumHeld)
            return std::nullopt;
        const Segment made = attachedSegment(m_connection, bytes);
        if (!made.address) {
            m_usable = false;  // an entry emptied above stays empty: images over the others know theirs by place
            return std::nullopt;
        }
        if (!index) {
            index = entries.size();
            entries.emplace_back();
        }
        entries[*index] = {made.id, made.address, bytes, false};
    }
    Shared::Entry& entry = entries[*index];
    entry.held = true;
    return Segment {entry.id, entry.address, *index};
}

QImage XcbFrameSegments::imageOver(const Segment& segment, const QSize& size)
{
    auto* lease = new Shared::Lease {m_shared, segment.index};
    QImage image(segment.address, size.width(), size.height(), qsizetype(size.width()) * 4, QImage::Format_RGB32,
                 Shared::release, lease);
    if (image.isNull())
        Shared::release(lease);
    return image;
}

void XcbFrameSegments::giveBack(const Segment& segment)
{
    m_shared->giveBack(segment.index);
}
