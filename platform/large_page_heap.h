// A heap whose memory sits on large pages where the system gives them on
// request, for a program that touches megabytes of fresh memory and ends
// (vellumine-search) and for the large arrays of every program
// (large_array.h).
//
// A fresh page of memory costs a fault when it is first touched; a search
// process of a few milliseconds can spend most of them in faults of 4 KB
// pages. This heap takes its memory from the system in regions of many
// megabytes, aligned to the large page (2 MB), and asks for large pages on
// them (Linux: madvise(MADV_HUGEPAGE), which works when transparent huge
// pages are "always" or "madvise"): one fault then brings in 2 MB. What is
// not touched costs nothing but address space. Elsewhere the regions are
// plain memory (mmap, or malloc where there is none).
//
// Blocks come in size classes (16-byte steps up to 256 bytes, then four per
// doubling, so that arrays growing by doubling fill their blocks); a freed
// block is kept for the next block of its class, already faulted in, and
// never given back to the system, except blocks of kLargePageHeapOwnRegion
// bytes or more, which have a region of their own and give it back when
// freed. Safe to call from any thread (one lock).
#pragma once

#include <cstddef>

namespace platform {

// Blocks at least this large get a region of their own, given back when
// they are freed.
inline constexpr std::size_t kLargePageHeapOwnRegion = std::size_t{16} << 20;

// At least `bytes` bytes (also for 0), aligned to 16; null when the system
// gives no more memory.
void* LargePageAllocate(std::size_t bytes) noexcept;
// The same aligned to `alignment`, a power of two.
void* LargePageAllocateAligned(std::size_t bytes, std::size_t alignment) noexcept;
// Frees a block LargePageAllocate or LargePageAllocateAligned returned;
// null is ignored.
void LargePageFree(void* memory) noexcept;
// How many bytes the block at `memory` (as returned above) may use: at
// least what was asked for.
std::size_t LargePageUsableSize(const void* memory) noexcept;

}  // namespace platform
