#pragma once

#include <cstddef>

// The calling thread's malloc heap, made ready for a burst of small allocations. Starting a text recognition
// engine makes some 15 to 50 MB of small allocations, and on virtual machines the first write to each fresh 4 KiB
// page traps to the hypervisor: faulted in one page at a time, that memory is a third of the engine's start.
// Populated in one call beforehand, in huge pages where the heap's alignment allows, it costs a fraction of that,
// and the engine's work after it misses the TLB less: a quarter less CPU time for a page of Chinese text.
namespace ThreadHeap {
// The largest block one call reserves.
constexpr std::size_t largestReserve = 56u << 20;

// Grows the calling thread's heap by `bytes` (at most largestReserve) of written memory, left free for the thread's
// next allocations to reuse. The first call sets the process's malloc thresholds to what glibc's own adaptive ones
// reach once a large block has been freed: blocks up to 32 MB come from the heaps, and up to 64 MB freed at the top
// of a heap stays there.
void reserve(std::size_t bytes);
}  // namespace ThreadHeap
