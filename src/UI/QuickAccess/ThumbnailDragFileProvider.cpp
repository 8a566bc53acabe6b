#include "UI/QuickAccess/ThumbnailDragFileProvider.h"

#include "Storage/ExportError.h"
#include "Storage/ExportManager.h"
#include "UI/QuickAccess/ThumbnailImageSource.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QPromise>

#include <chrono>
#include <exception>

// One write shared by every request that arrives while it runs or after it finished.
struct ThumbnailDragFileProvider::Write
{
    Write() { done.start(); }

    bool finished = false;
    QString path;
    std::exception_ptr error;
    // Finished with the write: the requests that wait for it resume then.
    QPromise<void> done;
};

ThumbnailDragFileProvider::ThumbnailDragFileProvider(std::shared_ptr<ThumbnailImageSource> source, ImageFormat format,
                                                     BackgroundImageWriter writer)
    : m_source(std::move(source))
    , m_format(std::move(format))
    , m_writer(std::move(writer))
{
}

QString ThumbnailDragFileProvider::suggestedName() const
{
    return QFileInfo(ExportManager::generateFilename(m_format)).completeBaseName();
}

QCoro::Task<std::optional<QImage>> ThumbnailDragFileProvider::image() const
{
    return m_source->image();
}

QCoro::Task<> ThumbnailDragFileProvider::runWrite(std::shared_ptr<Write> write, BackgroundImageWriter writer,
                                                  std::shared_ptr<ThumbnailImageSource> source, ImageFormat format)
{
    try {
        const std::optional<QImage> image = co_await source->image();
        if (!image)
            throw ExportError::writeFailed();
        write->path = co_await writer.writeTemporaryDragImageFile(*image, format);
    } catch (...) {
        write->error = std::current_exception();
    }
    write->finished = true;
    write->done.finish();
}

std::pair<std::shared_ptr<ThumbnailDragFileProvider::Write>, int> ThumbnailDragFileProvider::currentWrite()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_write) {
        m_write = std::make_shared<Write>();
        runWrite(m_write, m_writer, m_source, m_format);
    }
    return {m_write, m_writeGeneration};
}

void ThumbnailDragFileProvider::forgetVanishedWrite(int generation)
{
    // Unless a concurrent caller already did.
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_writeGeneration == generation) {
        m_write.reset();
        ++m_writeGeneration;
    }
}

QCoro::Task<QString> ThumbnailDragFileProvider::fileURL()
{
    const auto [write, generation] = currentWrite();
    // Requests that did not start the write wait for its end (one file, written once).
    if (!write->finished)
        co_await write->done.future();
    if (write->error)
        std::rethrow_exception(write->error);
    // A copy: co_return would move the shared path out of the write.
    QString path = write->path;
    if (QFileInfo::exists(path))
        co_return path;
    // The drag folder's clean-up took the file: write it again.
    forgetVanishedWrite(generation);
    co_return co_await fileURL();
}
