#include "Platform/FreedMemory.h"

#include <malloc.h>

namespace FreedMemory {

namespace {
// Above any buffer a strip encoder or a font cache uses often, below any image worth keeping apart.
constexpr int largeBlockBytes = 1024 * 1024;
}  // namespace

void returnLargeBlocksWhenFreed()
{
    // Left to itself, glibc raises this threshold to the largest mapped block freed (a full-screen image, 8 MB)
    // and the trim threshold to twice that: later images then come from the threads' heaps, and what they free
    // stays at the top of each heap, which malloc_trim gives back only for the main heap. A fixed threshold also
    // keeps the trim threshold at its default (128 kB), so the threads' heaps shrink as they free.
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
}

void returnToSystem()
{
    // Every arena, the worker threads' included; free pages inside the heaps are given back as well.
    malloc_trim(0);
}

}  // namespace FreedMemory
