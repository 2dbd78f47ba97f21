#include "platform/large_array.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

namespace {
// The size of a large page where the system has them (x86-64, and the
// common arm64 setting); an allocation is rounded up to it.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
}  // namespace

void* AllocateLarge(std::size_t bytes) {
#if defined(__linux__)
    if (bytes >= kLargeArrayBytes) {
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        if (rounded < bytes) throw std::bad_alloc();
        void* memory = std::aligned_alloc(kLargePage, rounded);
        if (!memory) throw std::bad_alloc();
        // Only a request: without large pages the memory is ordinary.
        madvise(memory, rounded, MADV_HUGEPAGE);
        return memory;
    }
#endif
    return ::operator new(bytes == 0 ? 1 : bytes);
}

void FreeLarge(void* memory, std::size_t bytes) noexcept {
#if defined(__linux__)
    if (bytes >= kLargeArrayBytes) {
        std::free(memory);
        return;
    }
#endif
    ::operator delete(memory);
}

}  // namespace platform
