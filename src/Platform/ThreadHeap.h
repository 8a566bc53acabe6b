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
// next allocations to reuse. It stays in the heap only where the process keeps large blocks in its heaps
// (ImageMemoryReuse::keepLargeBuffersForReuse, which every program of ours calls at start); elsewhere the reserve
// is a mapping of its own, gone again when it is freed.
void reserve(std::size_t bytes);
}  // namespace ThreadHeap
