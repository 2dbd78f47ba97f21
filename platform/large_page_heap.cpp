#include "platform/large_page_heap.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <thread>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define VELLUMINE_HEAP_MMAP 1
#endif

namespace platform {

namespace {

// The large page of x86-64 and of the usual arm64 setting. Regions are
// aligned to it and sized in it, so that every 2 MB of a region can be one
// page.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Address space taken at a time for blocks of the classes; only what is
// touched becomes memory.
constexpr std::size_t kRegionBytes = std::size_t{64} << 20;

// Before every block, 16 bytes: what the caller gets stays aligned to 16.
struct BlockHeader {
    std::uint32_t sizeClass;   // a class index, kOwnRegion or kShifted
    std::uint32_t shift;       // kShifted: bytes back to the block's start
    std::uint64_t regionBytes;  // kOwnRegion: the length of the region
};
constexpr std::size_t kHeaderBytes = sizeof(BlockHeader);
static_assert(kHeaderBytes == 16);

// A block with a region of its own.
constexpr std::uint32_t kOwnRegion = 0xFFFFFFFF;
// The header of an over-aligned block, in front of the aligned address; the
// block's own header is `shift` bytes further back.
constexpr std::uint32_t kShifted = 0xFFFFFFFE;

// Size classes: 16, 32, ..., 256 bytes, then 2^k * 5/4, 6/4, 7/4 and 8/4
// for k = 8, 9, ...: an array of 4-, 8-, 12-, 16-, 24-, 32- or 40-byte
// elements that doubles fills its block exactly.
constexpr std::size_t kSmallStep = 16;
constexpr std::size_t kSmallClasses = 16;
constexpr int kFirstDoubling = 8;
// The largest class is 2^24 bytes, kLargePageHeapOwnRegion: larger blocks
// have regions of their own.
constexpr int kLastDoubling = 23;
constexpr std::size_t kClasses = kSmallClasses + 4 * (kLastDoubling - kFirstDoubling + 1);

std::size_t ClassOf(std::size_t bytes) {
    if (bytes <= kSmallStep * kSmallClasses) return bytes == 0 ? 0 : (bytes - 1) / kSmallStep;
    const std::size_t m = bytes - 1;
    const int k = std::bit_width(m) - 1;  // 2^k <= m < 2^(k+1)
    const std::size_t quarter = (m >> (k - 2)) & 3;
    return kSmallClasses + 4 * static_cast<std::size_t>(k - kFirstDoubling) + quarter;
}

std::size_t ClassBytes(std::size_t sizeClass) {
    if (sizeClass < kSmallClasses) return (sizeClass + 1) * kSmallStep;
    const std::size_t d = sizeClass - kSmallClasses;
    const int k = kFirstDoubling + static_cast<int>(d / 4);
    return (std::size_t{1} << k) + (d % 4 + 1) * (std::size_t{1} << (k - 2));
}

static_assert(kLargePageHeapOwnRegion == (std::size_t{1} << (kLastDoubling + 1)));

// `bytes` (a multiple of kLargePage) of fresh memory aligned to kLargePage,
// large pages asked for; null when the system gives none.
void* MapRegion(std::size_t bytes) {
#if defined(VELLUMINE_HEAP_MMAP)
    // Mapped a large page longer, then cut to the alignment at both ends.
    const std::size_t length = bytes + kLargePage;
    void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1);
    if (aligned > start) munmap(raw, aligned - start);
    if (const std::uintptr_t tail = start + length - (aligned + bytes); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* region = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
    // Only a request: without large pages the memory is ordinary.
    madvise(region, bytes, MADV_HUGEPAGE);
#endif
    return region;
#else
    return std::malloc(bytes);
#endif
}

void UnmapRegion(void* region, std::size_t bytes) {
#if defined(VELLUMINE_HEAP_MMAP)
    munmap(region, bytes);
#else
    (void)bytes;
    std::free(region);
#endif
}

// The heap's state, set up before any code runs (operator new may be called
// by other objects' constructors).
struct HeapState {
    std::atomic_flag busy;
    char* next = nullptr;  // the free space of the current region
    char* end = nullptr;
    void* freeBlocks[kClasses] = {};  // per class, linked through their first bytes
};
constinit HeapState g_heap;

class HeapLock {
public:
    HeapLock() {
        while (g_heap.busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    ~HeapLock() { g_heap.busy.clear(std::memory_order_release); }
    HeapLock(const HeapLock&) = delete;
    HeapLock& operator=(const HeapLock&) = delete;
};

void* AllocateOwnRegion(std::size_t bytes) {
    if (bytes > SIZE_MAX - kHeaderBytes - kLargePage) return nullptr;
    const std::size_t length = (bytes + kHeaderBytes + kLargePage - 1) / kLargePage * kLargePage;
    auto* header = static_cast<BlockHeader*>(MapRegion(length));
    if (!header) return nullptr;
    *header = {kOwnRegion, 0, length};
    return header + 1;
}

BlockHeader* HeaderOf(const void* memory) {
    auto* header = static_cast<BlockHeader*>(const_cast<void*>(memory)) - 1;
    if (header->sizeClass == kShifted)
        header = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(header + 1) - header->shift) - 1;
    return header;
}

}  // namespace

void* LargePageAllocate(std::size_t bytes) noexcept {
    if (bytes >= kLargePageHeapOwnRegion) return AllocateOwnRegion(bytes);
    const std::size_t sizeClass = ClassOf(bytes);
    HeapLock lock;
    if (void* block = g_heap.freeBlocks[sizeClass]) {
        g_heap.freeBlocks[sizeClass] = *static_cast<void**>(block);
        return block;
    }
    const std::size_t need = kHeaderBytes + ClassBytes(sizeClass);
    if (static_cast<std::size_t>(g_heap.end - g_heap.next) < need) {
        // What is left of the region stays unused: address space only, and
        // at most one block's worth of it.
        auto* region = static_cast<char*>(MapRegion(kRegionBytes));
        if (!region) return nullptr;
        g_heap.next = region;
        g_heap.end = region + kRegionBytes;
    }
    auto* header = reinterpret_cast<BlockHeader*>(g_heap.next);
    *header = {static_cast<std::uint32_t>(sizeClass), 0, 0};
    g_heap.next += need;
    return header + 1;
}

void* LargePageAllocateAligned(std::size_t bytes, std::size_t alignment) noexcept {
    if (alignment <= kHeaderBytes) return LargePageAllocate(bytes);
    if (bytes > SIZE_MAX - alignment) return nullptr;
    char* block = static_cast<char*>(LargePageAllocate(bytes + alignment));
    if (!block) return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t aligned = (at + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    if (aligned == at) return block;
    // At least 16 bytes past the block's start (both are multiples of 16):
    // room for the header that leads back to it.
    auto* header = reinterpret_cast<BlockHeader*>(aligned) - 1;
    *header = {kShifted, static_cast<std::uint32_t>(aligned - at), 0};
    return reinterpret_cast<void*>(aligned);
}

void LargePageFree(void* memory) noexcept {
    if (!memory) return;
    BlockHeader* header = HeaderOf(memory);
    if (header->sizeClass == kOwnRegion) {
        UnmapRegion(header, header->regionBytes);
        return;
    }
    void* block = header + 1;
    HeapLock lock;
    *static_cast<void**>(block) = g_heap.freeBlocks[header->sizeClass];
    g_heap.freeBlocks[header->sizeClass] = block;
}

std::size_t LargePageUsableSize(const void* memory) noexcept {
    const BlockHeader* header = HeaderOf(memory);
    const std::size_t bytes =
        header->sizeClass == kOwnRegion ? header->regionBytes - kHeaderBytes : ClassBytes(header->sizeClass);
    return bytes - static_cast<std::size_t>(static_cast<const char*>(memory) -
                                            reinterpret_cast<const char*>(header + 1));
}

}  // namespace platform
