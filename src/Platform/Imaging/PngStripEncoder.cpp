#include "Platform/Imaging/PngStripEncoder.h"

#include "Platform/Imaging/PngStripCompressor.h"
#include "Platform/Imaging/PngStripFile.h"
#include "Platform/ThreadName.h"

#include <QMutex>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace PngStripEncoder {
namespace {

// Rows converted at a time: a block stays in cache and below the size at which Qt spreads a conversion over its
// own thread pool (64 Ki pixels for a 4K-wide image), so the strips' threads do not wait on it.
constexpr int rowsPerConversion = 16;

// `count` rows of `source` from `firstRow` in `format`: each strip converts its own rows, so that the conversion of
// a large image (premultiplied to straight alpha, say) runs on every core instead of before them, a few rows at a
// time instead of a whole strip of fresh memory.
QImage convertedRows(const QImage& source, QImage::Format format, int firstRow, int count)
{
    const QImage rows(source.constScanLine(firstRow), source.width(), count, source.bytesPerLine(), source.format());
    return rows.convertToFormat(format);
}

// Filters the strip's rows and deflates them as one raw piece that ends byte-aligned (PngStripCompressor).
void compressStrip(const QImage& source, QImage::Format format, bool alpha, int level, PngStrip& strip)
{
    PngStripCompressor compressor(strip, source.width(), alpha ? 4 : 3, level);
    // Rows whose pixels are already what the filter reads are not converted: fully covering pixels of a format
    // with alpha (straight or premultiplied, the same values) written as RGB.
    const bool readsSource = source.format() == format
        || (!alpha && (source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_ARGB32_Premultiplied));
    bool ok = true;
    QImage block;
    for (int r = 0; r < strip.rows && ok; ++r) {
        const uchar* pixels = nullptr;
        if (readsSource) {
            pixels = source.constScanLine(strip.top + r);
        } else {
            const int inBlock = r % rowsPerConversion;
            if (inBlock == 0) {
                block = convertedRows(source, format, strip.top + r, std::min(rowsPerConversion, strip.rows - r));
                if (block.isNull()) {
                    ok = false;
                    break;
                }
            }
            pixels = block.constScanLine(inBlock);
        }
        ok = compressor.addRow(reinterpret_cast<const uint32_t*>(pixels));
    }
    if (ok)
        compressor.finish();
}

// The strip threads of the process, made on the first encode that has strips to share and kept while they are
// busy (each goes after 30 s without work); none once joined.
struct Workers
{
    QMutex lock;
    QThreadPool* pool = nullptr;
    bool joined = false;
};

Workers& workers()
{
    // Never destroyed: joinWorkers() ends its threads, and a process that never calls it ends with its threads.
    static Workers* const shared = new Workers;
    return *shared;
}

QThreadPool* workerPool()
{
    Workers& shared = workers();
    const QMutexLocker locker(&shared.lock);
    if (shared.joined)
        return nullptr;
    if (!shared.pool) {
        shared.pool = new QThreadPool;
        shared.pool->setObjectName(QStringLiteral("vx-png"));
        shared.pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 15));
    }
    return shared.pool;
}

// Whether some pixel lets what is beneath show through. Formats other than 32-bit ARGB count as translucent when
// they have an alpha channel at all.
bool hasTranslucentPixels(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return true;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb all = 0xff000000u;
        for (int x = 0; x < image.width(); ++x)
            all &= row[x];
        if (qAlpha(all) != 255)
            return true;
    }
    return false;
}

}  // namespace

bool joinWorkers(std::chrono::milliseconds bound)
{
    Workers& shared = workers();
    QThreadPool* pool = nullptr;
    {
        const QMutexLocker locker(&shared.lock);
        shared.joined = true;
        pool = std::exchange(shared.pool, nullptr);
    }
    if (!pool)
        return true;
    // Every encode waits for its own strips, so work left here belongs to an encode still running.
    if (!pool->waitForDone(int(bound.count())))
        return false;
    delete pool;
    return true;
}

std::optional<QByteArray> encode(const QImage& source, int compressionLevel, int threads)
{
    if (source.isNull())
        return std::nullopt;
    // An image whose format has alpha but whose pixels all cover (a framed editor export, say) is written as RGB:
    // the same pixels, a quarter less to filter and deflate, and a smaller file.
    const bool alpha = hasTranslucentPixels(source);
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    // Formats below 8 bits or with a colour table cannot be cut into row views: those are converted whole.
    const QImage image = source.depth() < 8 || !source.colorTable().isEmpty() ? source.convertToFormat(format) : source;
    if (image.isNull())
        return std::nullopt;

    const int cores = threads > 0 ? threads : PngStripFile::usableCores();
    std::vector<PngStrip> strips = PngStripFile::cut(image.height(), cores);
    const int level = std::clamp(compressionLevel, 1, 9);
    // The other strips go to the worker threads; the calling thread deflates the first, then takes back every
    // strip no worker has started (a busy pool never leaves it waiting for a thread) and waits for the rest.
    QThreadPool* pool = strips.size() > 1 ? workerPool() : nullptr;
    QSemaphore finished;
    std::vector<std::unique_ptr<QRunnable>> shared;
    if (pool) {
        const QByteArray threadName = pool->objectName().toLatin1();
        for (size_t i = 1; i < strips.size(); ++i) {
            shared.emplace_back(QRunnable::create([&, i, threadName] {
                ThreadName::setCurrent(threadName);
                compressStrip(image, format, alpha, level, strips[i]);
                finished.release();
            }));
            shared.back()->setAutoDelete(false);
            pool->start(shared.back().get());
        }
    }
    compressStrip(image, format, alpha, level, strips.front());
    for (std::unique_ptr<QRunnable>& strip : shared) {
        if (pool->tryTake(strip.get()))
            strip->run();
    }
    finished.acquire(int(shared.size()));
    if (!pool) {
        for (size_t i = 1; i < strips.size(); ++i)
            compressStrip(image, format, alpha, level, strips[i]);
    }

    const size_t length = PngStripFile::length(strips);
    if (length == 0)
        return std::nullopt;
    QByteArray png(qsizetype(length), Qt::Uninitialized);
    PngStripFile::write(image.width(), image.height(), alpha ? 4 : 3, strips, png.data());
    return png;
}

}  // namespace PngStripEncoder
