#include "Storage/BackgroundImageEncoder.h"

#include "Storage/ExportManager.h"
#include "Utilities/DetachedTask.h"

ClipboardImageRepresentations BackgroundImageEncoder::defaultEncode(const QImage& image)
{
    ClipboardImageRepresentations representations;
    representations.png = ExportManager::imageData(image, ExportManager::ImageDataType::png);
    return representations;
}

QCoro::Task<ClipboardImageRepresentations> BackgroundImageEncoder::encodeForClipboard(const QImage& image) const
{
    const EncodeOperation operation = encodeOperation;
    std::function<ClipboardImageRepresentations()> work = [operation, image]() { return operation(image); };
    ClipboardImageRepresentations representations
        = co_await DetachedTask::run<ClipboardImageRepresentations>(DetachedTask::Priority::userInitiated, std::move(work));
    co_return representations;
}
