/*
 * Hands an image to a pool thread and returns a future for its encodings, with PNG as the default
 * work.
 */
#include "Storage/BackgroundImageEncoder.h"

#include "Storage/ExportManager.h"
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

QFuture<ClipboardImageRepresentations> BackgroundImageEncoder::startEncoding(const QImage& image) const
{
    // The task takes copies of the operation and the image, so it does not depend on this
    // encoder's lifetime.
    const EncodeOperation operation = encodeOperation;
    return QtConcurrent::run(m_pool, namedAfter(*m_pool, [operation, image]() -> ClipboardImageRepresentations {
        try {
            // An exception left in the future would be thrown again by result(), in the middle of
            // a reader's paste.
            return operation(image);
        } catch (...) {
            return {};
        }
    }));
}
