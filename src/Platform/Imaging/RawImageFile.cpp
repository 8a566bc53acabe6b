/*
 * Stores 32-bit images as a fixed header followed by tightly packed rows, and turns such a file
 * back into an image by mapping it. Writing converts the image if needed, opens and checks the
 * target, then sends header and pixels in one block or row by row. Mapping validates the header
 * against the real file size before any pixel is exposed, then hands the mapping to the QImage,
 * whose cleanup function releases it. Both directions share the header layout and the list of
 * accepted formats, so a change to either affects both.
 */
#include "Platform/Imaging/RawImageFile.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <climits>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace RawImageFile {
namespace {

constexpr std::array<char, 8> magic = {'V', 'X', 'R', 'A', 'W', '3', '2', '\n'};

// Written and read as raw memory: 8 bytes of magic, four 4-byte fields and 40 reserved bytes make
// 64. The initialisers keep the reserved bytes zero.
struct Header
{
    std::array<char, 8> magic {};
    quint32 width = 0;
    quint32 height = 0;
    quint32 bytesPerLine = 0;
    quint32 format = 0;  // a QImage::Format
    std::array<char, headerBytes - 24> reserved {};
};
static_assert(sizeof(Header) == headerBytes);

bool isStoredFormat(quint32 format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// A write may take fewer bytes than asked, so the loop advances past what was accepted; an
// interrupted call is simply repeated.
bool writeAll(int descriptor, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= size_t(written);
    }
    return true;
}

// A read of 0 bytes means the file ended early and counts as failure.
bool readAll(int descriptor, char* data, size_t length)
{
    while (length > 0) {
        const ssize_t got = ::read(descriptor, data, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        length -= size_t(got);
    }
    return true;
}

// The rows of an image whose lines are longer than its pixels, a batch of rows per call.
bool writeRows(int descriptor, const QImage& image, size_t rowBytes)
{
    std::vector<iovec> rows;
    // writev() rejects more than IOV_MAX entries. With a limit of 1024, an image of 2500 rows goes
    // out as 1024, 1024 and 452.
    const int batch = std::min(image.height(), IOV_MAX);
    rows.reserve(size_t(batch));
    for (int first = 0; first < image.height(); first += batch) {
        const int count = std::min(batch, image.height() - first);
        rows.clear();
        for (int y = first; y < first + count; ++y)
            rows.push_back({const_cast<uchar*>(image.constScanLine(y)), rowBytes});
        size_t remaining = rowBytes * size_t(count);
        size_t done = 0;  // iovecs already written in full
        while (remaining > 0) {
            const ssize_t written = ::writev(descriptor, rows.data() + done, int(rows.size() - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            remaining -= size_t(written);
            // A short write: skip the rows written and trim the one written in part.
            size_t left = size_t(written);
            // With rows of 400 bytes and 1000 written, two rows are skipped and the third keeps
            // its last 200 bytes for the next call.
            while (done < rows.size() && left >= rows[done].iov_len) {
                left -= rows[done].iov_len;
                ++done;
            }
            if (left > 0) {
                rows[done].iov_base = static_cast<char*>(rows[done].iov_base) + left;
                rows[done].iov_len -= left;
            }
        }
    }
    return true;
}

struct Mapping
{
    void* address = nullptr;
    size_t length = 0;
};

// Runs when the last QImage sharing the pixels goes away, or directly from map() if no image could
// be made. It needs the stored base address, because the image's own pointer lies past the header.
void unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

struct Descriptor
{
    int value = -1;
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
};

}  // namespace

bool write(const QImage& source, const QString& path)
{
    if (source.isNull())
        return false;
    const QImage image = isStoredFormat(quint32(source.format())) ? source : source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    // Rows are stored without the padding of an image that is a view into a wider one.
    const size_t rowBytes = size_t(image.width()) * 4;
    Header header;
    header.magic = magic;
    header.width = quint32(image.width());
    header.height = quint32(image.height());
    header.bytesPerLine = quint32(rowBytes);
    header.format = quint32(image.format());
    // O_NONBLOCK keeps the open from hanging on a FIFO with no reader; the fstat() below then
    // refuses anything but a regular file.
    Descriptor file {::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)};
    if (file.value < 0)
        return false;
    struct stat info {};
    if (::fstat(file.value, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    bool written = writeAll(file.value, reinterpret_cast<const char*>(&header), sizeof header);
    if (size_t(image.bytesPerLine()) == rowBytes) {
        written = written && writeAll(file.value, reinterpret_cast<const char*>(image.constBits()), rowBytes * size_t(image.height()));
    } else {
        written = written && writeRows(file.value, image, rowBytes);
    }
    // Closed by hand because some write errors surface only at close. The exchange leaves -1
    // behind, so the destructor doesn't close the descriptor again.
    const int closed = ::close(std::exchange(file.value, -1));
    return written && closed == 0;
}

QImage map(const QString& path, qint64 maximumBytes)
{
    // The descriptor closes on return, which doesn't end the mapping.
    Descriptor file {::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (file.value < 0)
        return {};
    struct stat info {};
    if (::fstat(file.value, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < headerBytes)
        return {};
    Header header;
    if (!readAll(file.value, reinterpret_cast<char*>(&header), sizeof header) || header.magic != magic)
        return {};
    const qint64 width = header.width;
    const qint64 height = header.height;
    const qint64 bytesPerLine = header.bytesPerLine;
    // These limits also keep the arithmetic in range: a 32-bit line length times at most 0x7fffff
    // rows stays below 2^55.
    if (!isStoredFormat(header.format) || width < 1 || height < 1 || width > 0x7fff || height > 0x7fffff
        || bytesPerLine < width * 4 || bytesPerLine % 4 != 0)
        return {};
    const qint64 pixelBytes = bytesPerLine * height;
    // The size must match exactly, so that no row reaches past the file's end. An unpadded 1920 by
    // 1080 image has 8294400 pixel bytes and a file of 8294464.
    if (pixelBytes > maximumBytes || qint64(info.st_size) != headerBytes + pixelBytes)
        return {};
    // Every page read in now, in one call, rather than one fault at a time while the image is first drawn.
    void* address = ::mmap(nullptr, size_t(info.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_POPULATE,
                           file.value, 0);
    if (address == MAP_FAILED)
        return {};
    auto* mapping = new Mapping {address, size_t(info.st_size)};
    // The 64-byte offset from a page boundary keeps the pixels aligned for 32-bit access.
    QImage image(static_cast<uchar*>(address) + headerBytes, int(width), int(height), qsizetype(bytesPerLine),
                 QImage::Format(header.format), unmap, mapping);
    if (image.isNull())
        unmap(mapping);
    return image;
}

}  // namespace RawImageFile
