#include "Platform/ThreadHeap.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

long pageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The page faults one fresh thread takes to allocate and write 8 MB in 64 KB pieces, after reserving `reserve`
// bytes of its heap.
long faultsForSmallAllocations(std::size_t reserve)
{
    long faults = 0;
    std::thread([reserve, &faults] {
        if (reserve)
            ThreadHeap::reserve(reserve);
        const long before = pageFaultsOfThisThread();
        std::vector<void*> pieces;
        for (int i = 0; i < 128; ++i) {
            pieces.push_back(std::malloc(64 << 10));
            std::memset(pieces.back(), 1, 64 << 10);
        }
        faults = pageFaultsOfThisThread() - before;
        for (void* piece : pieces)
            std::free(piece);
    }).join();
    return faults;
}

}  // namespace

TEST(ThreadHeapTest, AllocationsAfterAReserveWriteNoFreshPages)
{
    // First, while nothing is reserved anywhere in the process: 8 MB of fresh pages fault some 2,000 times.
    EXPECT_GT(faultsForSmallAllocations(0), 1000);
    EXPECT_LT(faultsForSmallAllocations(16u << 20), 100);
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
