#include "platform/large_page_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/large_array.h"

namespace {

using platform::LargePageAllocate;
using platform::LargePageAllocateAligned;
using platform::LargePageFree;
using platform::LargePageUsableSize;

bool AlignedTo(const void* p, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// Every block of the sizes around the class edges and the own-region edge
// is aligned, holds what was asked for and keeps what is written to it.
TEST(LargePageHeap, BlocksHoldWhatWasAskedFor) {
    const std::size_t kOwn = platform::kLargePageHeapOwnRegion;
    const std::size_t sizes[] = {0,   1,    15,   16,    17,        255,      256,      257,     320,
                                 321, 4095, 4096, 65537, 1u << 20, kOwn - 1, kOwn, kOwn + 1, 3 * kOwn};
    for (std::size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(LargePageAllocate(bytes));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(AlignedTo(p, 16));
        const std::size_t usable = LargePageUsableSize(p);
        EXPECT_GE(usable, bytes);
        std::memset(p, 0xA5, usable);
        EXPECT_EQ(p[0], 0xA5);
        EXPECT_EQ(p[usable - 1], 0xA5);
        LargePageFree(p);
    }
    LargePageFree(nullptr);
}

// An array of 4-, 8-, 12-, 16-, 24-, 32- or 40-byte elements that doubles
// (and a string of 16-byte steps) fills its block: nothing is wasted on
// large arrays.
TEST(LargePageHeap, DoublingArraysFillTheirBlocks) {
    for (std::size_t element : {4u, 8u, 12u, 16u, 24u, 32u, 40u}) {
        for (std::size_t count = 8; count * element <= (std::size_t{8} << 20); count *= 2) {
            const std::size_t bytes = count * element;
            if (bytes % 16 != 0) continue;
            void* p = LargePageAllocate(bytes);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(LargePageUsableSize(p), bytes) << element << " x " << count;
            LargePageFree(p);
        }
    }
}

// A freed block is the next one of its size: memory already touched is
// used again.
TEST(LargePageHeap, FreedBlockServesTheNextOfItsSize) {
    for (std::size_t bytes : {48u, 5000u, 300000u}) {
        void* first = LargePageAllocate(bytes);
        LargePageFree(first);
        void* second = LargePageAllocate(bytes - 1);
        EXPECT_EQ(second, first) << bytes;
        LargePageFree(second);
    }
}

TEST(LargePageHeap, AlignedBlocks) {
    for (std::size_t alignment : {1u, 16u, 32u, 64u, 4096u, 2u << 20}) {
        for (std::size_t bytes : {1u, 100u, 70000u}) {
            SCOPED_TRACE(std::to_string(alignment) + " " + std::to_string(bytes));
            auto* p = static_cast<unsigned char*>(LargePageAllocateAligned(bytes, alignment));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(AlignedTo(p, std::max<std::size_t>(alignment, 16)));
            EXPECT_GE(LargePageUsableSize(p), bytes);
            std::memset(p, 0x5A, bytes);
            LargePageFree(p);
        }
    }
}

// Blocks alive at the same time never share a byte: each is filled with
// its own pattern through a long run of random allocations and frees, and
// every live block still holds its pattern at the end.
TEST(LargePageHeap, LiveBlocksNeverOverlap) {
    struct Live {
        unsigned char* p;
        std::size_t bytes;
        unsigned char mark;
    };
    std::mt19937 rng(7);
    std::vector<Live> live;
    auto fill = [](const Live& b) { std::memset(b.p, b.mark, b.bytes); };
    auto intact = [](const Live& b) {
        for (std::size_t i = 0; i < b.bytes; ++i)
            if (b.p[i] != b.mark) return false;
        return true;
    };
    for (int step = 0; step < 4000; ++step) {
        if (!live.empty() && rng() % 3 == 0) {
            const std::size_t at = rng() % live.size();
            ASSERT_TRUE(intact(live[at])) << step;
            LargePageFree(live[at].p);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            continue;
        }
        // Mostly small, sometimes up to 1 MB, now and then aligned.
        const std::size_t bytes = rng() % 8 == 0 ? rng() % (1u << 20) : rng() % 600;
        const bool aligned = rng() % 10 == 0;
        void* p = aligned ? LargePageAllocateAligned(bytes, 256) : LargePageAllocate(bytes);
        ASSERT_NE(p, nullptr);
        live.push_back({static_cast<unsigned char*>(p), bytes, static_cast<unsigned char>(step)});
        fill(live.back());
    }
    for (const Live& b : live) {
        EXPECT_TRUE(intact(b));
        LargePageFree(b.p);
    }
}

// Two threads allocating and freeing at once get blocks of their own.
TEST(LargePageHeap, ThreadsShareTheHeap) {
    auto work = [](unsigned char mark, bool* ok) {
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 20000; ++i) {
            auto* p = static_cast<unsigned char*>(LargePageAllocate(64 + i % 200));
            std::memset(p, mark, 64);
            blocks.push_back(p);
            if (i % 2 == 1) {
                for (int b = 0; b < 64; ++b) *ok = *ok && blocks.front()[b] == mark;
                LargePageFree(blocks.front());
                blocks.erase(blocks.begin());
            }
        }
        for (unsigned char* p : blocks) LargePageFree(p);
    };
    bool ok1 = true, ok2 = true;
    std::thread a(work, 1, &ok1), b(work, 2, &ok2);
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

// A large array grows, shrinks and is copied as a plain vector.
TEST(LargePageHeap, LargeVectorBehavesAsAVector) {
    platform::LargeVector<std::uint32_t> v;
    for (std::uint32_t i = 0; i < 300000; ++i) v.push_back(i * 3);
    platform::LargeVector<std::uint32_t> copy = v;
    v.clear();
    v.shrink_to_fit();
    ASSERT_EQ(copy.size(), 300000u);
    for (std::uint32_t i = 0; i < copy.size(); i += 997) EXPECT_EQ(copy[i], i * 3);
}

}  // namespace
