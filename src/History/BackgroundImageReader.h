#pragma once

#include <QCoroTask>
#include <QImage>
#include <QStringList>

#include <optional>

// Decodes the first readable image of an ordered list of files, off the calling thread at user-initiated
// priority; the caller receives only the finished image. Failures are silent: nothing means no file decoded.
//
// Decoding allows images up to `allocationLimitMegabytes` (Qt's own default of 128 MB refuses tall scrolling
// captures), keeping a bound against hostile files.
struct BackgroundImageReader
{
    static constexpr int allocationLimitMegabytes = 1024;

    QCoro::Task<std::optional<QImage>> decodeFirstImage(QStringList paths) const;
    // The synchronous work, for callers already off the main thread.
    static std::optional<QImage> decodeFirstImageNow(const QStringList& paths);
};
