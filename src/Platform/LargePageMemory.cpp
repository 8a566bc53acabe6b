/*
 * Gets zeroed memory from the kernel and lends it to a QImage, which gives it back through a
 * cleanup callback. Sizes are rounded alike when mapping and unmapping, so both take the same byte
 * count.
 */
#include "Platform/LargePageMemory.h"

#include <sys/mman.h>

#include <limits>

namespace LargePageMemory {
namespace {

constexpr size_t hugePageBytes = 2 * 1024 * 1024;

struct OwnMapping
{
    void* memory;
    size_t bytes;
};

void releaseOwnMapping(void* info)
{
    auto* mapping = static_cast<OwnMapping*>(info);
    unmap(mapping->memory, mapping->bytes);
    delete mapping;
}

}  // namespace

size_t roundedSize(size_t bytes)
{
    // 1 byte gives 2 MiB, 0 gives 0, and a count so near the top of size_t that the sum wraps also
    // gives 0.
    return (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
}

void* map(size_t bytes)
{
    const size_t size = roundedSize(bytes);
    if (size == 0)
        return nullptr;
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    // Only advice: kernels without transparent huge pages (or with them switched off) ignore it.
    ::madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

void unmap(void* memory, size_t bytes)
{
    if (memory)
        ::munmap(memory, roundedSize(bytes));
}

QImage image(int width, int height, QImage::Format format)
{
    if (width < 1 || height < 1 || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows end on 4 bytes: 3 pixels of 24 bits are 72 bits, so 12 bytes.
    const qsizetype bytesPerLine = ((qsizetype(width) * depth + 31) / 32) * 4;
    // Dividing first keeps the product below from overflowing.
    if (depth < 8 || bytesPerLine > std::numeric_limits<qsizetype>::max() / height)
        return {};
    const size_t bytes = size_t(bytesPerLine) * size_t(height);
    if (bytes < hugePageBytes)
        return QImage(width, height, format);
    void* memory = map(bytes);
    if (!memory)
        return {};
    auto* mapping = new OwnMapping{memory, bytes};
    QImage result(static_cast<uchar*>(memory), width, height, bytesPerLine, format, releaseOwnMapping, mapping);
    if (result.isNull()) {
        // A null image never took the mapping over.
        releaseOwnMapping(mapping);
        return {};
    }
    return result;
}

}  // namespace LargePageMemory
