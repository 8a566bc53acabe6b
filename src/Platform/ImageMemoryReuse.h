#pragma once

// Big pixel buffers (a 4K capture is 33 MB, its framed export more) are above glibc's largest automatic mmap
// threshold, so by default every one is a fresh mapping whose pages fault in one by one, and on some machines
// that costs more than the drawing itself. Called once at start-up, this makes the allocator serve buffers up to
// `maximumBufferBytes` from its heaps and keep up to that much freed memory for the next one, so repeated
// exports, encodes and repaints reuse pages that are already mapped.
namespace ImageMemoryReuse {
inline constexpr long defaultMaximumBufferBytes = 128L * 1024 * 1024;
void keepLargeBuffersForReuse(long maximumBufferBytes = defaultMaximumBufferBytes);
}  // namespace ImageMemoryReuse
