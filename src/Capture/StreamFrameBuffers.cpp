/*
 * Hands out images over reusable buffers and marks each buffer held until Qt's clean-up callback
 * gives it back. take() picks, adds or grows a buffer under the lock and wraps it in an image with
 * a Lease; giveBack() uses that lease to find the buffer. The state lives in Shared, owned jointly
 * by the set and the outstanding leases, so images can outlive the set.
 */
#include "Capture/StreamFrameBuffers.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

struct StreamFrameBuffers::Shared {
    struct Buffer {
        std::unique_ptr<uchar[]> pixels;
        std::size_t bytes = 0;
        bool held = false;
    };

    // What an image over a buffer carries to give it back; the set's memory lives at least as long.
    struct Lease {
        std::shared_ptr<Shared> shared;
        std::size_t index = 0;
    };

    // QImage's clean-up function: the last image over the buffer was released.
    static void giveBack(void* info)
    {
        // The lock is declared after the lease, so it is released first. The lease may own the
        // last reference to Shared, and deleting it earlier would destroy the mutex while locked.
        const std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
        std::lock_guard lock(lease->shared->mutex);
        lease->shared->buffers[lease->index].held = false;
    }

    std::mutex mutex;
    int limit = 1;
    std::vector<Buffer> buffers;
};

std::shared_ptr<StreamFrameBuffers> StreamFrameBuffers::create(int limit)
{
    auto shared = std::make_shared<Shared>();
    shared->limit = std::max(1, limit);
    shared->buffers.reserve(std::size_t(shared->limit));
    return std::shared_ptr<StreamFrameBuffers>(new StreamFrameBuffers(std::move(shared)));
}

StreamFrameBuffers::StreamFrameBuffers(std::shared_ptr<Shared> shared)
    : m_shared(std::move(shared))
{
}

StreamFrameBuffers::~StreamFrameBuffers() = default;

QImage StreamFrameBuffers::take(const QSize& size)
{
    if (size.isEmpty())
        return {};
    const std::size_t bytesPerLine = std::size_t(size.width()) * 4;
    const std::size_t bytes = bytesPerLine * std::size_t(size.height());
    uchar* pixels = nullptr;
    std::size_t index = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        std::vector<Shared::Buffer>& buffers = m_shared->buffers;
        const auto free = std::find_if(buffers.begin(), buffers.end(), [](const Shared::Buffer& b) { return !b.held; });
        if (free != buffers.end()) {
            index = std::size_t(free - buffers.begin());
        } else if (int(buffers.size()) < m_shared->limit) {
            index = buffers.size();
            buffers.emplace_back();
        } else {
            return {};
        }
        Shared::Buffer& buffer = buffers[index];
        // A stream keeps one size; a buffer too small for a new one is made anew.
        if (buffer.bytes < bytes) {
            buffer.pixels.reset(new (std::nothrow) uchar[bytes]);
            // After a failed allocation the buffer counts as zero bytes and stays unheld, so a
            // later take() tries again.
            buffer.bytes = buffer.pixels ? bytes : 0;
            if (!buffer.pixels)
                return {};
        }
        // Set under the lock, so that take() on another thread can't pick the same buffer.
        buffer.held = true;
        pixels = buffer.pixels.get();
    }
    auto* lease = new Shared::Lease {m_shared, index};
    QImage image(pixels, size.width(), size.height(), qsizetype(bytesPerLine), QImage::Format_RGB32, Shared::giveBack, lease);
    // Without an image nothing would run the clean-up, so it is called by hand. The lock has to be
    // released by now, since giveBack() takes it.
    if (image.isNull()) {
        Shared::giveBack(lease);
        return {};
    }
    return image;
}

int StreamFrameBuffers::bufferCount() const
{
    std::lock_guard lock(m_shared->mutex);
    return int(m_shared->buffers.size());
}
