#pragma once

#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QStringList>

#include <functional>
#include <optional>

class QThreadPool;

// Decodes the first readable image of an ordered list of files, off the calling thread on the pool of work the
// user waits for; the caller receives only the finished image. Failures are silent: nothing means no file decoded.
//
// Decoding allows images up to `allocationLimitMegabytes` (Qt's own default of 128 MB refuses tall scrolling
// captures), keeping a bound against hostile files.
class BackgroundImageReader
{
public:
    static constexpr int allocationLimitMegabytes = 1024;

    // `pool` (WorkerPools::userInitiated()) must outlive the reader.
    explicit BackgroundImageReader(QThreadPool& pool)
        : m_pool(&pool)
    {
    }

    // With a valid `fitWithin`, a larger image is decoded reduced to fit inside it (aspect kept, smooth), so a
    // caller that only shows it never scales it on the main thread.
    QCoro::Task<std::optional<QImage>> decodeFirstImage(QStringList paths, QSize fitWithin = {}) const;
    // The synchronous work, for callers already off the main thread.
    static std::optional<QImage> decodeFirstImageNow(const QStringList& paths, QSize fitWithin = {});

    // The bytes of one candidate file, or nothing when it cannot be read.
    using Source = std::function<std::optional<QByteArray>()>;
    // The same over sources that read the files themselves (a store reading inside its checked folders).
    QCoro::Task<std::optional<QImage>> decodeFirstOf(QList<Source> sources, QSize fitWithin = {}) const;
    static std::optional<QImage> decodeFirstOfNow(const QList<Source>& sources, QSize fitWithin = {});
    static std::optional<QImage> decode(QByteArray data, QSize fitWithin = {});

private:
    QThreadPool* m_pool;
};
