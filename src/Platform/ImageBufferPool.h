#pragma once

#include <QImage>

#include <memory>

// Pixel memory for the big images that are made again and again (an export's 4K composite and its framed copy,
// 33 MB each), kept mapped between uses. Memory the process has not written yet is costly at its first write:
// the kernel maps it page by page, and on a virtual machine a 4K image in fresh memory can take half a second
// before anything is drawn into it; glibc returns such buffers to the system when a worker thread frees them, so
// every export would pay that again. Buffers come back to the pool when the last copy of their image is gone and
// serve the next image that fits. Thread-safe. Images may outlive the pool; their memory is then unmapped when
// the last copy goes.
class ImageBufferPool
{
public:
    // Buffers at least this large come from the pool; smaller images are ordinary QImages.
    static constexpr qsizetype minimumPooledBytes = 4 * 1024 * 1024;

    // Keeps at most `keptBytes` of returned buffers.
    explicit ImageBufferPool(qsizetype keptBytes = 192 * 1024 * 1024);
    ~ImageBufferPool();
    ImageBufferPool(const ImageBufferPool&) = delete;
    ImageBufferPool& operator=(const ImageBufferPool&) = delete;

    // A new image whose pixels are not initialised; a null image when no memory is left. Writing into it never
    // touches another image's pixels (copies of it detach as usual).
    QImage image(int width, int height, QImage::Format format);
    // A copy of `rect` of `source` (the whole image when rect is null) in the source's format, like QImage::copy.
    QImage copy(const QImage& source, const QRect& rect = QRect());

    // Bytes of returned buffers waiting for reuse.
    qsizetype keptBytes() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
