#include "UI/QuickAccess/ThumbnailDragMimeData.h"

#include "Storage/ExportManager.h"
#include "UI/QuickAccess/ThumbnailDragFileProvider.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QUrl>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kPng = QStringLiteral("image/png");

// The drop target asks synchronously; the write runs off the main thread while events keep flowing here.
std::optional<QString> waitForFile(const std::shared_ptr<ThumbnailDragFileProvider>& provider)
{
    std::optional<QString> path;
    bool finished = false;
    QEventLoop loop;
    auto wait = [&]() -> QCoro::Task<> {
        try {
            path = co_await provider->fileURL();
        } catch (...) {
        }
        finished = true;
        loop.quit();
    };
    auto running = wait();
    if (!finished)
        loop.exec();
    return path;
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
    const std::shared_ptr<ThumbnailDragFileProvider> provider = m_provider.lock();
    if (!provider)
        return {};
    if (mimeType == kUriList) {
        const std::optional<QString> path = waitForFile(provider);
        if (!path)
            return {};
        const QUrl url = QUrl::fromLocalFile(*path);
        if (type.id() == QMetaType::QByteArray)
            return url.toEncoded() + "\r\n";
        return QVariant::fromValue(QList<QVariant> {url});
    }
    if (mimeType == kPng) {
        if (m_png.isEmpty())
            m_png = ExportManager::imageData(provider->image(), ExportManager::ImageDataType::png).value_or(QByteArray());
        return m_png;
    }
    return {};
}
