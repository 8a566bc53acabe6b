/*
 * Passes one byte limit to glibc's mmap and trim thresholds, capped first because mallopt takes an
 * int.
 */
#include "Platform/ImageMemoryReuse.h"

#include <malloc.h>

#include <climits>

namespace ImageMemoryReuse {

void keepLargeBuffersForReuse(long maximumBufferBytes)
{
    const int bytes = maximumBufferBytes > INT_MAX ? INT_MAX : int(maximumBufferBytes);
    mallopt(M_MMAP_THRESHOLD, bytes);
    mallopt(M_TRIM_THRESHOLD, bytes);
}

}  // namespace ImageMemoryReuse
