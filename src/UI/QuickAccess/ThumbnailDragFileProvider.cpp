#include "UI/QuickAccess/ThumbnailDragFileProvider.h"

#include "Storage/ExportManager.h"

#include <QCoroTimer>
#include <QFileInfo>

#include <chrono>
#include <exception>

// One write shared by every request that arrives while it runs or after it finished.
struct ThumbnailDragFileProvider::Write
{
    bool finished = false;
    QString path;
    std::exception_ptr error;
};

ThumbnailDragFileProvider::ThumbnailDragFileProvider(QImage image, ImageFormat format, BackgroundImageWriter writer)
    : m_image(std::move(image))
    , m_format(std::move(format))
    , m_writer(std::move(writer))
{
}

QString ThumbnailDragFileProvider::suggestedName() const
{
    return QFileInfo(ExportManager::generateFilename(m_format)).completeBaseName();
}

QCoro::Task<> ThumbnailDragFileProvider::runWrite(std::shared_ptr<Write> write, BackgroundImageWriter writer,
                                                  QImage image, ImageFormat format)
{
    try {
        write->path = co_await writer.writeTemporaryDragImageFile(image, format);
    } catch (...) {
        write->error = std::current_exception();
    }
    write->finished = true;
}

std::pair<std::shared_ptr<ThumbnailDragFileProvider::Write>, int> ThumbnailDragFileProvider::currentWrite()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_write) {
        m_write = std::make_shared<Write>();
        runWrite(m_write, m_writer, m_image, m_format);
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
    // Requests that did not start the write look in on it until it is done (one file, written once).
    while (!write->finished)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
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
