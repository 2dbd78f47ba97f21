// Memory for arrays that may grow to megabytes: result lists, result rows,
// sort scratch.
//
// A fresh page of memory costs a fault when it is first touched, and a
// search that lists hundreds of thousands of pages touches tens of
// megabytes: on some machines the faults take longer than the search. An
// array of kLargeArrayBytes or more lives on the large-page heap
// (large_page_heap.h): one fault brings in 2 MB instead of 4 KB where the
// system offers large pages, and a block freed as an array grows is kept
// for the next array of its size. Smaller arrays, and every array under
// AddressSanitizer, are plain heap memory.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

// At least `bytes` bytes, aligned for any object; from the large-page heap
// when `bytes` is at least kLargeArrayBytes. Throws std::bad_alloc.
void* AllocateLarge(std::size_t bytes);
// Frees what AllocateLarge(bytes) returned, given the same `bytes`.
void FreeLarge(void* memory, std::size_t bytes) noexcept;

inline constexpr std::size_t kLargeArrayBytes = std::size_t{64} << 10;

template <class T>
struct LargeArrayAllocator {
    using value_type = T;
    LargeArrayAllocator() = default;
    template <class U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeArrayAllocator<U>&) const noexcept {
        return true;
    }
};

// A vector whose storage, once large, sits on large pages.
template <class T>
using LargeVector = std::vector<T, LargeArrayAllocator<T>>;

}  // namespace platform
