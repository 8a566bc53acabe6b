/*
 * Turns encoded image bytes into a QImage, taking candidates in order until one decodes. The
 * coroutines run the matching synchronous loop on the pool, and both loops hand the bytes to
 * decode(), the one place where the allocation limit and the reduction are applied.
 */
#include "History/BackgroundImageReader.h"

#include "Utilities/DetachedTask.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

std::optional<QImage> BackgroundImageReader::decode(QByteArray data, QSize fitWithin)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMegabytes);
    const QSize size = reader.size();
    // A default QSize is invalid and means full size, as does an image whose size the reader
    // cannot tell in advance. Fitting 4000x3000 into 400x400 decodes at 400x300. Fitting 10000x10
    // into 100x100 would round to 100x0, so expandedTo makes it 100x1.
    const bool reduce = fitWithin.isValid() && size.isValid()
        && (size.width() > fitWithin.width() || size.height() > fitWithin.height());
    if (reduce)
        reader.setScaledSize(size.scaled(fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> BackgroundImageReader::decodeFirstImageNow(const QStringList& paths, QSize fitWithin)
{
    for (const QString& path : paths) {
        // A file that cannot be opened is passed over just like one that does not decode.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<QImage> image = decode(file.readAll(), fitWithin))
            return image;
    }
    return std::nullopt;
}

std::optional<QImage> BackgroundImageReader::decodeFirstOfNow(const QList<Source>& sources, QSize fitWithin)
{
    for (const Source& source : sources) {
        std::optional<QByteArray> data = source();
        if (!data)
            continue;
        if (std::optional<QImage> image = decode(std::move(*data), fitWithin))
            return image;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> BackgroundImageReader::decodeFirstOf(QList<Source> sources, QSize fitWithin) const
{
    // The closure owns copies of the list and the size, so the work on the pool does not lean on
    // this coroutine's parameters.
    std::function<std::optional<QImage>()> work = [sources, fitWithin]() { return decodeFirstOfNow(sources, fitWithin); };
    co_return co_await DetachedTask::run<std::optional<QImage>>(*m_pool, std::move(work));
}

QCoro::Task<std::optional<QImage>> BackgroundImageReader::decodeFirstImage(QStringList paths, QSize fitWithin) const
{
    std::function<std::optional<QImage>()> work = [paths, fitWithin]() { return decodeFirstImageNow(paths, fitWithin); };
    co_return co_await DetachedTask::run<std::optional<QImage>>(*m_pool, std::move(work));
}
