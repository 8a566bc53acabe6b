#pragma once

#include "Storage/ImageFormat.h"
#include "Utilities/CancellationToken.h"

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <functional>

class QThreadPool;

// The one way the application writes image files: the write runs off the main thread on the file-writing pool
// it is given, which its owner drains at quit, so a write that has started reaches the disk. Cancelling the
// token before the write starts (or between the two history writes) ends the call with CancellationError; a
// write that has started runs to its end.
class BackgroundImageWriter {
public:
    using WriteOperation = std::function<void(const QImage&, const QString&, const ImageFormat&)>;
    using MakeThumbnail = std::function<QImage(const QImage&)>;

    static void defaultWrite(const QImage& image, const QString& path, const ImageFormat& format);

    // `pool` (WorkerPools::fileWriting()) must outlive the writer and its copies.
    explicit BackgroundImageWriter(QThreadPool& pool, WriteOperation operation = defaultWrite);

    WriteOperation writeOperation;

    QCoro::Task<> write(QImage image, QString path, ImageFormat format, CancellationToken token = {}) const;
    // The full image as PNG, then its thumbnail as JPEG of quality 0.7; a failed full write writes no thumbnail.
    QCoro::Task<> writeHistoryImages(QImage image, QString fullResolutionPath, QString thumbnailPath,
        MakeThumbnail makeThumbnail, CancellationToken token = {}) const;
    // A new file in `folder` under `filename` or the next free "name (n).ext" (ExportManager::writeImageToNewFile);
    // returns its path.
    QCoro::Task<QString> writeToNewFile(QImage image, QString folder, QString filename, ImageFormat format) const;
    // Writes a new drag-out file and returns its path; a failed write leaves no file.
    QCoro::Task<QString> writeTemporaryDragImageFile(QImage image, ImageFormat format, CancellationToken token = {}) const;

private:
    QThreadPool* m_pool;
};
