#include "Platform/ImageMemoryReuse.h"
#include "Platform/ThreadHeap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace {

long pageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The page faults a fresh thread takes to allocate and write 8 MB in 64 KB pieces after reserving `reserve` bytes of
// its heap. The thread stays until `release` is set, so that a thread started meanwhile gets a heap of its own
// rather than this one's.
long faultsForSmallAllocations(std::size_t reserve, std::thread& thread, std::shared_future<void> release)
{
    std::promise<long> measured;
    std::future<long> faults = measured.get_future();
    thread = std::thread([reserve, &measured, release] {
        if (reserve)
            ThreadHeap::reserve(reserve);
        const long before = pageFaultsOfThisThread();
        std::vector<void*> pieces;
        for (int i = 0; i < 128; ++i) {
            pieces.push_back(std::malloc(64 << 10));
            std::memset(pieces.back(), 1, 64 << 10);
        }
        measured.set_value(pageFaultsOfThisThread() - before);
        for (void* piece : pieces)
            std::free(piece);
        release.wait();
    });
    return faults.get();
}

}  // namespace

TEST(ThreadHeapTest, AllocationsAfterAReserveWriteNoFreshPages)
{
    ImageMemoryReuse::keepLargeBuffersForReuse();  // as every program does at start
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::thread withoutReserve;
    std::thread withReserve;
    // 8 MB of fresh pages fault some 2,000 times.
    EXPECT_GT(faultsForSmallAllocations(0, withoutReserve, released), 1000);
    EXPECT_LT(faultsForSmallAllocations(16u << 20, withReserve, released), 100);
    release.set_value();
    withoutReserve.join();
    withReserve.join();
}

TEST(ThreadHeapTest, ReservesAreMadeWhateverTheirSize)
{
    for (const std::size_t bytes : {std::size_t(0), std::size_t(1), std::size_t(4095), std::size_t(30) << 20,
                                    ThreadHeap::largestReserve, ThreadHeap::largestReserve * 4}) {
        std::thread([bytes] { ThreadHeap::reserve(bytes); }).join();
        void* block = std::malloc(1 << 20);
        ASSERT_NE(block, nullptr) << bytes;
        std::free(block);
    }
}
