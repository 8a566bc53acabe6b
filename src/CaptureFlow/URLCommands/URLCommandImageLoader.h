#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

class QThreadPool;

// Reads the image file a link or the file chooser names, off the main thread. The path is outside input, so the
// file is opened without blocking and taken only when it is a regular file on a real file system and at most
// `maximumFileBytes` long; the decoded image is bounded too. A FIFO, a device, a folder, a file of /proc or
// /sys, a missing or unreadable file all fail at once with the same error, never with a hang or a huge
// allocation.
//
// Failures are CaptureError::captureFailed with "Failed to load screenshot image" (the file cannot be read or
// holds no known image format), "Failed to decode screenshot image" (its image cannot be decoded) or "The image
// is too large to open: " with its size in pixels and decoded bytes.
class URLCommandImageLoader
{
public:
    static constexpr qint64 maximumFileBytes = qint64(256) << 20;

    // `pool` (WorkerPools::userInitiated()) must outlive the loader and its loads.
    explicit URLCommandImageLoader(QThreadPool& pool)
        : m_pool(&pool)
    {
    }

    // The first image of the file at `path`. Throws CaptureError.
    QCoro::Task<QImage> load(const QString& path) const;
    // The same work on the calling thread.
    static QImage loadNow(const QString& path);

private:
    QThreadPool* m_pool;
};
