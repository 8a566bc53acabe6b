/*
 * Answers a drop target's requests for a thumbnail's data on demand. Each request locks the
 * provider, waits for its asynchronous task and converts the result to the requested form; a
 * failure becomes an empty answer.
 */
#include "UI/QuickAccess/ThumbnailDragMimeData.h"

#include "Storage/ExportManager.h"
#include "UI/QuickAccess/ThumbnailDragFileProvider.h"
#include "Utilities/WaitForTask.h"

#include <QLoggingCategory>
#include <QUrl>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kPng = QStringLiteral("image/png");

// The drop target asks synchronously; the write runs off the main thread while events keep flowing here.
std::optional<QString> waitForFile(const std::shared_ptr<ThumbnailDragFileProvider>& provider)
{
    try {
        return waitForTask(provider->fileURL());
    } catch (...) {
        // A failed write must not throw into Qt's drag handling, which called us.
        return std::nullopt;
    }
}

}  // namespace

ThumbnailDragMimeData::ThumbnailDragMimeData(std::weak_ptr<ThumbnailDragFileProvider> provider)
    : m_provider(std::move(provider))
{
}

QStringList ThumbnailDragMimeData::formats() const
{
    return {kUriList, kPng};
}

bool ThumbnailDragMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant ThumbnailDragMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    // The strong reference keeps the provider alive while events run during the wait.
    const std::shared_ptr<ThumbnailDragFileProvider> provider = m_provider.lock();
    if (!provider)
        return {};
    if (mimeType == kUriList) {
        const std::optional<QString> path = waitForFile(provider);
        if (!path)
            return {};
        const QUrl url = QUrl::fromLocalFile(*path);
        // As raw bytes, a uri-list ends each entry with CRLF; other callers get a list of URL
        // variants.
        if (type.id() == QMetaType::QByteArray)
            return url.toEncoded() + "\r\n";
        return QVariant::fromValue(QList<QVariant> {url});
    }
    if (mimeType == kPng) {
        // Only a successful encoding fills the cache, so after a failure the next request tries
        // again.
        if (m_png.isEmpty()) {
            // Read again from the history like the file: the drop target waits, as it does for the file.
            std::optional<QImage> image;
            try {
                image = waitForTask(provider->image());
            } catch (...) {
            }
            if (image)
                m_png = ExportManager::imageData(*image, ExportManager::ImageDataType::png).value_or(QByteArray());
        }
        return m_png;
    }
    return {};
}
