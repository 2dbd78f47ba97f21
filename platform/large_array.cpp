/*
 * Routes each array allocation by size. Requests of kLargeArrayBytes or more go to the large-page
 * heap. Smaller ones, and every request in an AddressSanitizer build, go to the global operator
 * new. FreeLarge must get the same byte count so that it picks the same heap.
 */
#include "platform/large_array.h"

#include "platform/large_page_heap.h"

// Under AddressSanitizer the arrays stay on the ordinary heap, where their
// bounds are checked.
#if defined(__SANITIZE_ADDRESS__)
#define VELLUMINE_PLAIN_LARGE_ARRAYS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUMINE_PLAIN_LARGE_ARRAYS 1
#endif
#endif

namespace platform {

void* AllocateLarge(std::size_t bytes) {
#if !defined(VELLUMINE_PLAIN_LARGE_ARRAYS)
    if (bytes >= kLargeArrayBytes) {
        void* memory = LargePageAllocate(bytes);
        if (!memory) throw std::bad_alloc();
        return memory;
    }
#endif
    // Zero bytes asks for one, so each call yields a distinct pointer.
    return ::operator new(bytes == 0 ? 1 : bytes);
}

void FreeLarge(void* memory, std::size_t bytes) noexcept {
#if !defined(VELLUMINE_PLAIN_LARGE_ARRAYS)
    if (bytes >= kLargeArrayBytes) {
        LargePageFree(memory);
        return;
    }
#endif
    ::operator delete(memory);
}

}  // namespace platform
