#include "CaptureFlow/URLCommands/URLCommandImageLoader.h"

#include "Capture/CaptureError.h"
#include "Platform/SafeFileAccess.h"
#include "Storage/ImageDecoding.h"
#include "Utilities/DetachedTask.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QStorageInfo>

namespace {

// Files of the kernel's own interfaces look regular, but their length means nothing and some of them wait for
// events when read.
bool isOnKernelInterface(const QString& path)
{
    static const QList<QByteArray> interfaces {"proc", "sysfs", "debugfs", "tracefs", "securityfs", "configfs",
                                               "efivarfs"};
    const QStorageInfo storage(path);
    return storage.isValid() && interfaces.contains(storage.fileSystemType());
}

[[noreturn]] void failToLoad()
{
    throw CaptureError::captureFailed(QStringLiteral("Failed to load screenshot image"));
}

bool isKnownImageContainer(QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

}  // namespace

QCoro::Task<QImage> URLCommandImageLoader::load(const QString& path) const
{
    // Named before the co_await: g++ 12 destroys a closure made inside the expression twice.
    std::function<QImage()> work = [path] { return loadNow(path); };
    QImage image = co_await DetachedTask::run<QImage>(*m_pool, std::move(work));
    co_return image;
}

QImage URLCommandImageLoader::loadNow(const QString& link)
{
    // The system cuts a path at its first NUL: the file opened would not be the one the link names.
    if (link.isEmpty() || link.contains(QChar(0)))
        failToLoad();
    // A link has no folder of its own: a relative path is taken from the home folder, never from wherever the
    // application happened to start.
    const QString path = QDir::isRelativePath(link) ? QDir::home().filePath(link) : link;
    if (isOnKernelInterface(path))
        failToLoad();
    QByteArray data;
    try {
        data = SafeFileAccess().read(path, maximumFileBytes);
    } catch (const SafeFileAccess::Failure&) {
        failToLoad();  // missing, unreadable, not a regular file or too long: the reason is not shown
    }
    if (data.isEmpty())
        failToLoad();
    const ImageDecoding::Result decoded = ImageDecoding::decode(data);
    if (decoded.tooLarge)
        throw CaptureError::captureFailed(QStringLiteral("The image is too large to open: %1").arg(decoded.error));
    if (decoded.image.isNull()) {
        if (!isKnownImageContainer(data))
            failToLoad();
        throw CaptureError::captureFailed(QStringLiteral("Failed to decode screenshot image"));
    }
    return decoded.image;
}
