#include "Platform/ThreadHeap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// A thread's heap holds at most 64 MB, so a reserve is made of smaller blocks, allocated one after another so that
// they lie side by side and, freed, join into one free stretch at the heap's top.
constexpr std::size_t reserveBlock = 24u << 20;

// Writes every page of the block in one call, or page by page where the kernel cannot (before Linux 5.14).
void populate(void* block, std::size_t bytes)
{
    const auto pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + pageSize - 1) & ~(pageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(pageSize - 1);
    if (end <= start)
        return;
    // In 2 MiB pages where the heap's alignment allows: fewer faults now, fewer TLB misses for the engine after.
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    if (madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    for (std::uintptr_t page = start; page < end; page += pageSize)
        *reinterpret_cast<volatile char*>(page) = 0;
}

}  // namespace

void ThreadHeap::reserve(std::size_t bytes)
{
    bytes = std::min(bytes, largestReserve);
    void* blocks[largestReserve / reserveBlock + 1] = {};
    std::size_t count = 0;
    for (std::size_t left = bytes; left > 0 && count < std::size(blocks);) {
        const std::size_t size = std::min(left, reserveBlock);
        blocks[count] = std::malloc(size);
        if (!blocks[count])
            break;
        populate(blocks[count++], size);
        left -= size;
    }
    for (std::size_t i = 0; i < count; ++i)
        std::free(blocks[i]);
}
