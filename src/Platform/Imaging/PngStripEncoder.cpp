#include "Platform/Imaging/PngStripEncoder.h"

#include "Platform/ThreadName.h"

#include <QMutex>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace PngStripEncoder {
namespace {

// Rows per strip at least: below this the per-strip start-up of deflate outweighs the parallelism.
constexpr int minimumRowsPerStrip = 32;

struct Strip
{
    int firstRow = 0;
    int rows = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 1;
    qint64 rawLength = 0;
    bool ok = false;
};

void appendBigEndian(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void appendChunk(QByteArray& out, const char type[4], const char* data, qsizetype length)
{
    appendBigEndian(out, quint32(length));
    const qsizetype start = out.size();
    out.append(type, 4);
    if (length > 0)
        out.append(data, length);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + start), uInt(length + 4));
    appendBigEndian(out, quint32(crc));
}

// One row with the Sub filter: a byte of filter type, then R, G, B(, A) deltas.
template <int channels>
void filterRowOf(const QRgb* pixels, int width, unsigned char* out)
{
    *out++ = 1;  // Sub
    QRgb previous = 0;
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = pixels[x];
        *out++ = static_cast<unsigned char>(qRed(pixel) - qRed(previous));
        *out++ = static_cast<unsigned char>(qGreen(pixel) - qGreen(previous));
        *out++ = static_cast<unsigned char>(qBlue(pixel) - qBlue(previous));
        if constexpr (channels == 4)
            *out++ = static_cast<unsigned char>(qAlpha(pixel) - qAlpha(previous));
        previous = pixel;
    }
}

void filterRow(const QRgb* pixels, int width, int channels, unsigned char* out)
{
    if (channels == 4)
        filterRowOf<4>(pixels, width, out);
    else
        filterRowOf<3>(pixels, width, out);
}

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

// Filters the strip's rows and deflates them as one raw piece that ends byte-aligned. Rows are filtered one at a
// time into a buffer that stays in cache: a filtered copy of the whole strip would be megabytes of fresh memory.
void compressStrip(const QImage& source, QImage::Format format, bool alpha, int level, Strip& strip)
{
    const int channels = alpha ? 4 : 3;
    const qsizetype rowBytes = qsizetype(source.width()) * channels + 1;
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
    strip.rawLength = qint64(rowBytes) * strip.rows;

    z_stream stream {};
    stream.zalloc = Z_NULL;
    stream.zfree = Z_NULL;
    stream.opaque = Z_NULL;
    // memLevel 7: on screenshots a small hash table that stays in cache is faster than the default and compresses
    // as well or better.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 7, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    strip.deflated.resize(qsizetype(deflateBound(&stream, uLong(strip.rawLength)) + 16));
    stream.next_out = reinterpret_cast<Bytef*>(strip.deflated.data());
    stream.avail_out = uInt(strip.deflated.size());
    // Deflates what is in `stream.next_in`, growing the output when the bound was not enough.
    const auto run = [&](int flush) {
        for (;;) {
            const int result = deflate(&stream, flush);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return result;
            if (stream.avail_out > 0 && (flush == Z_NO_FLUSH ? stream.avail_in == 0 : result != Z_BUF_ERROR))
                return result;
            const qsizetype used = qsizetype(stream.total_out);
            strip.deflated.resize(strip.deflated.size() + strip.deflated.size() / 2 + 64);
            stream.next_out = reinterpret_cast<Bytef*>(strip.deflated.data()) + used;
            stream.avail_out = uInt(strip.deflated.size() - used);
        }
    };

    // Rows whose pixels are already what the filter reads are not converted: fully covering pixels of a format
    // with alpha (straight or premultiplied, the same values) written as RGB.
    const bool readsSource = source.format() == format
        || (!alpha && (source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_ARGB32_Premultiplied));
    uLong adler = adler32(0, nullptr, 0);
    bool ok = true;
    QImage block;
    for (int r = 0; r < strip.rows && ok; ++r) {
        const QRgb* pixels = nullptr;
        if (readsSource) {
            pixels = reinterpret_cast<const QRgb*>(source.constScanLine(strip.firstRow + r));
        } else {
            const int inBlock = r % rowsPerConversion;
            if (inBlock == 0) {
                block = convertedRows(source, format, strip.firstRow + r, std::min(rowsPerConversion, strip.rows - r));
                if (block.isNull()) {
                    ok = false;
                    break;
                }
            }
            pixels = reinterpret_cast<const QRgb*>(block.constScanLine(inBlock));
        }
        filterRow(pixels, source.width(), channels, row.data());
        adler = adler32(adler, row.data(), uInt(rowBytes));
        stream.next_in = row.data();
        stream.avail_in = uInt(rowBytes);
        ok = run(Z_NO_FLUSH) == Z_OK && stream.avail_in == 0;
    }
    strip.adler = adler;
    const int result = ok ? run(strip.last ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
    strip.ok = strip.last ? result == Z_STREAM_END : result == Z_OK;
    strip.deflated.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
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

    const int cores = threads > 0 ? threads : std::clamp(QThread::idealThreadCount(), 1, 16);
    const int stripCount = std::clamp(image.height() / minimumRowsPerStrip, 1, cores);
    std::vector<Strip> strips(static_cast<size_t>(stripCount));
    for (int i = 0; i < stripCount; ++i) {
        strips[size_t(i)].firstRow = int(qint64(image.height()) * i / stripCount);
        strips[size_t(i)].rows = int(qint64(image.height()) * (i + 1) / stripCount) - strips[size_t(i)].firstRow;
        strips[size_t(i)].last = i == stripCount - 1;
    }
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

    uLong adler = 1;
    qint64 total = 0;
    for (const Strip& strip : strips) {
        if (!strip.ok)
            return std::nullopt;
        adler = adler32_combine(adler, strip.adler, z_off_t(strip.rawLength));
        total += strip.deflated.size();
    }

    QByteArray png;
    png.reserve(qsizetype(total + 1024));
    png.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(image.height()));
    header.append(char(8));                  // bit depth
    header.append(char(alpha ? 6 : 2));      // RGBA or RGB
    header.append(char(0)).append(char(0)).append(char(0));  // deflate, adaptive filtering, no interlace
    appendChunk(png, "IHDR", header.constData(), header.size());

    // One IDAT per strip; the first carries the zlib header, the last the checksum.
    for (size_t i = 0; i < strips.size(); ++i) {
        QByteArray data;
        if (i == 0)
            data.append("\x78\x01", 2);
        data.append(strips[i].deflated);
        if (strips[i].last)
            appendBigEndian(data, quint32(adler));
        appendChunk(png, "IDAT", data.constData(), data.size());
    }
    appendChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace PngStripEncoder
