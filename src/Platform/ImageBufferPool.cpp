/*
 * Hands out QImages over large mapped buffers and takes the memory back when the images are gone.
 * image() picks a kept buffer or maps a new one and attaches releaseBuffer() as the QImage's
 * cleanup, which returns the memory to the shared State or unmaps it. Each cleanup record holds a
 * reference to that State, so the State can outlive the pool; the pool's destructor closes it and
 * unmaps what is waiting.
 */
#include "Platform/ImageBufferPool.h"

#include "Platform/LargePageMemory.h"

#include <QColorSpace>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

// keptBytes is the sum of the sizes in `kept`, and both change together under the mutex. Memory
// that an image is using is in neither.
struct ImageBufferPool::State
{
    struct Buffer
    {
        void* memory = nullptr;
        size_t bytes = 0;
    };

    std::mutex mutex;
    std::vector<Buffer> kept;
    size_t keptBytes = 0;
    size_t limit = 0;
    bool open = true;
};

namespace {

// What an image's cleanup needs: the memory, and the pool it goes back to while the pool is open.
struct PooledBuffer
{
    std::shared_ptr<ImageBufferPool::State> state;
    void* memory;
    size_t bytes;
};

// QImage calls this when the last copy sharing the pixels goes, on whichever thread that happens.
void releaseBuffer(void* info)
{
    auto* buffer = static_cast<PooledBuffer*>(info);
    bool keep = false;
    {
        std::lock_guard lock(buffer->state->mutex);
        ImageBufferPool::State& state = *buffer->state;
        // With a limit of 192 MB and 180 MB kept, a 33 MB buffer would make 213 MB and is unmapped
        // instead.
        if (state.open && state.keptBytes + buffer->bytes <= state.limit) {
            state.kept.push_back({buffer->memory, buffer->bytes});
            state.keptBytes += buffer->bytes;
            keep = true;
        }
    }
    if (!keep)
        LargePageMemory::unmap(buffer->memory, buffer->bytes);
    // Deleted outside the lock's scope: this may drop the last reference to the State, and its
    // mutex must not be held then.
    delete buffer;
}

}  // namespace

ImageBufferPool::ImageBufferPool(qsizetype keptBytes) : m_state(std::make_shared<State>())
{
    m_state->limit = size_t(std::max<qsizetype>(0, keptBytes));
}

ImageBufferPool::~ImageBufferPool()
{
    std::vector<State::Buffer> kept;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->open = false;
        // Taken out under the lock and unmapped after it, so that images being released meanwhile
        // do not wait.
        kept.swap(m_state->kept);
        m_state->keptBytes = 0;
    }
    for (const State::Buffer& buffer : kept)
        LargePageMemory::unmap(buffer.memory, buffer.bytes);
}

qsizetype ImageBufferPool::keptBytes() const
{
    std::lock_guard lock(m_state->mutex);
    return qsizetype(m_state->keptBytes);
}

QImage ImageBufferPool::image(int width, int height, QImage::Format format)
{
    if (width < 1 || height < 1 || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to 32 bits: 1001 pixels of 24 bits are 3003 bytes, and (24024 + 31) / 32 * 4
    // gives 3004.
    const qsizetype bytesPerLine = ((qsizetype(width) * depth + 31) / 32) * 4;
    const qsizetype needed = bytesPerLine * height;
    if (depth < 8 || needed / height != bytesPerLine || needed < minimumPooledBytes)
        return QImage(width, height, format);

    // Whole huge pages, so that a buffer also serves images of nearly the same size.
    const size_t bytes = LargePageMemory::roundedSize(size_t(needed));
    void* memory = nullptr;
    {
        // The smallest kept buffer that fits, so a small image does not take the memory a big one needs.
        std::lock_guard lock(m_state->mutex);
        auto best = m_state->kept.end();
        for (auto it = m_state->kept.begin(); it != m_state->kept.end(); ++it) {
            // The upper bound keeps a 10 MB request from tying up a 33 MB buffer; it accepts at
            // most 20 MB.
            if (it->bytes >= bytes && it->bytes <= 2 * bytes && (best == m_state->kept.end() || it->bytes < best->bytes))
                best = it;
        }
        if (best != m_state->kept.end()) {
            memory = best->memory;
            m_state->keptBytes -= best->bytes;
            // Read before erase invalidates the iterator. The record carries the buffer's full
            // size, not the request's, because the whole mapping is later counted or unmapped.
            const size_t found = best->bytes;
            m_state->kept.erase(best);
            auto* info = new PooledBuffer{m_state, memory, found};
            return QImage(static_cast<uchar*>(memory), width, height, bytesPerLine, format, releaseBuffer, info);
        }
    }
    memory = LargePageMemory::map(bytes);
    // QImage's own allocation is the last try, and gives a null image if it fails too.
    if (!memory)
        return QImage(width, height, format);
    auto* info = new PooledBuffer{m_state, memory, bytes};
    return QImage(static_cast<uchar*>(memory), width, height, bytesPerLine, format, releaseBuffer, info);
}

QImage ImageBufferPool::copy(const QImage& source, const QRect& rect)
{
    const QRect area = rect.isNull() ? source.rect() : rect.intersected(source.rect());
    // Pixels smaller than a byte may start inside one, which the byte-wise row copy below cannot
    // handle.
    if (source.isNull() || area.isEmpty() || source.depth() < 8)
        return source.copy(rect.isNull() ? source.rect() : rect);
    if (area != (rect.isNull() ? source.rect() : rect))
        return source.copy(rect);  // parts outside the source: QImage's own rules for the padding
    QImage result = image(area.width(), area.height(), source.format());
    if (result.isNull())
        return {};
    // At 32 bits per pixel, an area at x = 10 that is 100 wide copies 400 bytes per row from
    // offset 40.
    const qsizetype rowBytes = qsizetype(area.width()) * source.depth() / 8;
    const qsizetype offset = qsizetype(area.x()) * source.depth() / 8;
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(result.scanLine(y), source.constScanLine(area.y() + y) + offset, size_t(rowBytes));
    // The row copy moves only pixels, so what else the image carries is set by hand; indexed
    // pixels mean nothing without their colour table.
    result.setDevicePixelRatio(source.devicePixelRatio());
    result.setDotsPerMeterX(source.dotsPerMeterX());
    result.setDotsPerMeterY(source.dotsPerMeterY());
    if (source.colorCount() > 0)
        result.setColorTable(source.colorTable());
    result.setColorSpace(source.colorSpace());
    result.setOffset(source.offset());
    for (const QString& key : source.textKeys())
        result.setText(key, source.text(key));
    return result;
}
