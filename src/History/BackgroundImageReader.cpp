#include "History/BackgroundImageReader.h"

#include "Utilities/DetachedTask.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

std::optional<QImage> BackgroundImageReader::decodeFirstImageNow(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray data = file.readAll();
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAllocationLimit(allocationLimitMegabytes);
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> BackgroundImageReader::decodeFirstImage(QStringList paths) const
{
    std::function<std::optional<QImage>()> work = [paths]() { return decodeFirstImageNow(paths); };
    co_return co_await DetachedTask::run<std::optional<QImage>>(*m_pool, std::move(work));
}
