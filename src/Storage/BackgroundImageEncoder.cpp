#include "Storage/BackgroundImageEncoder.h"

#include "Storage/ExportManager.h"
#include "Utilities/DetachedTask.h"
#include "Utilities/PoolThreadName.h"

#include <QtConcurrent/QtConcurrentRun>

ClipboardImageRepresentations BackgroundImageEncoder::defaultEncode(const QImage& image)
{
    ClipboardImageRepresentations representations;
    representations.png = ExportManager::imageData(image, ExportManager::ImageDataType::png);
    return representations;
}

BackgroundImageEncoder::BackgroundImageEncoder(QThreadPool& pool, EncodeOperation operation)
    : encodeOperation(operation ? std::move(operation) : EncodeOperation(&defaultEncode))
    , m_pool(&pool)
{
}

QCoro::Task<ClipboardImageRepresentations> BackgroundImageEncoder::encodeForClipboard(const QImage& image) const
{
    const EncodeOperation operation = encodeOperation;
    std::function<ClipboardImageRepresentations()> work = [operation, image]() { return operation(image); };
    ClipboardImageRepresentations representations
        = co_await DetachedTask::run<ClipboardImageRepresentations>(*m_pool, std::move(work));
    co_return representations;
}

QFuture<ClipboardImageRepresentations> BackgroundImageEncoder::startEncoding(const QImage& image) const
{
    const EncodeOperation operation = encodeOperation;
    return QtConcurrent::run(m_pool, namedAfter(*m_pool, [operation, image]() -> ClipboardImageRepresentations {
        try {
            return operation(image);
        } catch (...) {
            return {};
        }
    }));
}
