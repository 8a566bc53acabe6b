/*
 * Packs each image write into a function that owns copies of its inputs, runs it on the pool and
 * awaits it. Exceptions, cancellation among them, are thrown inside that function and end the
 * awaiting call. Arguments are taken by value because the coroutines outlive the caller's
 * statement.
 */
#include "Storage/BackgroundImageWriter.h"

#include "Storage/ExportManager.h"
#include "Utilities/DetachedTask.h"

#include <QFile>

void BackgroundImageWriter::defaultWrite(const QImage& image, const QString& path, const ImageFormat& format)
{
    ExportManager::writeImage(image, path, format);
}

BackgroundImageWriter::BackgroundImageWriter(QThreadPool& pool, WriteOperation operation)
    : writeOperation(operation ? std::move(operation) : WriteOperation(&defaultWrite))
    , m_pool(&pool)
{
}

QCoro::Task<> BackgroundImageWriter::write(QImage image, QString path, ImageFormat format, CancellationToken token) const
{
    const WriteOperation operation = writeOperation;
    std::function<void()> work = [=]() {
        // Checked on the pool thread, so a cancel that comes while the task is still queued
        // prevents the write.
        token.throwIfCancelled();
        operation(image, path, format);
    };
    co_await DetachedTask::run<void>(*m_pool, std::move(work));
}

QCoro::Task<> BackgroundImageWriter::writeHistoryImages(QImage image, QString fullResolutionPath,
    QString thumbnailPath, MakeThumbnail makeThumbnail, CancellationToken token) const
{
    const WriteOperation operation = writeOperation;
    std::function<void()> work = [=]() {
        token.throwIfCancelled();
        operation(image, fullResolutionPath, ImageFormat::png());
        // A cancel noticed here leaves the full image on disk without a thumbnail.
        token.throwIfCancelled();
        // The thumbnail is made on the pool thread too, so makeThumbnail must be able to run off
        // the main thread.
        operation(makeThumbnail(image), thumbnailPath, ImageFormat::jpeg(0.7));
    };
    co_await DetachedTask::run<void>(*m_pool, std::move(work));
}

QCoro::Task<QString> BackgroundImageWriter::writeToNewFile(QImage image, QString folder, QString filename,
                                                          ImageFormat format) const
{
    std::function<QString()> work = [=]() { return ExportManager::writeImageToNewFile(image, folder, filename, format); };
    QCoro::Task<QString> writing = DetachedTask::run<QString>(*m_pool, std::move(work));
    co_return co_await std::move(writing);
}

QCoro::Task<QString> BackgroundImageWriter::writeTemporaryDragImageFile(
    QImage image, ImageFormat format, CancellationToken token) const
{
    std::function<QString()> prepare = [format]() { return ExportManager::prepareTemporaryDragImageURL(format); };
    // The path is needed both by the write and by the caller, so it is settled in a task of its
    // own. writeOperation and m_pool are read after this await, so the writer must still exist
    // then.
    const QString path = co_await DetachedTask::run<QString>(*m_pool, std::move(prepare));
    const WriteOperation operation = writeOperation;
    std::function<void()> work = [=]() {
        try {
            token.throwIfCancelled();
            operation(image, path, format);
        } catch (...) {
            // The name was newly made for this drag, so removing it touches no earlier file. The
            // error is passed on, and the caller gets no path.
            QFile::remove(path);
            throw;
        }
    };
    co_await DetachedTask::run<void>(*m_pool, std::move(work));
    co_return path;
}
