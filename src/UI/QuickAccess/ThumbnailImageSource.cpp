#include "UI/QuickAccess/ThumbnailImageSource.h"

#include "History/CaptureHistoryStore.h"

namespace {

// A free coroutine: its frame holds copies of what it reads, since the source may go while the file is decoded.
QCoro::Task<std::optional<QImage>> fullImage(QImage held, QPointer<CaptureHistoryStore> store, QString itemID)
{
    if (!held.isNull())
        co_return held;
    const std::optional<CaptureHistoryItem> item = store ? store->item(itemID) : std::nullopt;
    if (!item)
        co_return std::nullopt;
    co_return co_await store->loadImageAsync(*item);
}

}  // namespace

ThumbnailImageSource::ThumbnailImageSource(QImage image)
    : m_image(std::move(image))
{
}

void ThumbnailImageSource::bindToHistoryItem(CaptureHistoryStore& store, const QString& itemID)
{
    m_store = &store;
    m_itemID = itemID;
    m_image = QImage();
}

QCoro::Task<std::optional<QImage>> ThumbnailImageSource::image() const
{
    return fullImage(m_image, m_store, m_itemID);
}
