// The program's operator new and delete on the large-page heap
// (large_page_heap.h). Linked into a program that opts in (vellumine-search),
// never into the engine's libraries: a short process that touches
// megabytes of fresh memory then takes it 2 MB per fault instead of 4 KB.
// The C library's own malloc stays as it is.
#include <cstddef>
#include <new>

#include "platform/large_page_heap.h"

namespace {

// As the standard's operator new: try, then call the new-handler while
// there is one, else throw.
void* AllocateOrThrow(std::size_t bytes, std::size_t alignment) {
    for (;;) {
        if (void* memory = platform::LargePageAllocateAligned(bytes, alignment)) return memory;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t bytes, std::size_t alignment) noexcept {
    try {
        return AllocateOrThrow(bytes, alignment);
    } catch (...) {
        return nullptr;
    }
}

constexpr std::size_t kDefault = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

}  // namespace

void* operator new(std::size_t bytes) { return AllocateOrThrow(bytes, kDefault); }
void* operator new[](std::size_t bytes) { return AllocateOrThrow(bytes, kDefault); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes, kDefault); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return AllocateOrNull(bytes, kDefault); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return AllocateOrThrow(bytes, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
    return AllocateOrThrow(bytes, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(bytes, static_cast<std::size_t>(alignment));
}

void operator delete(void* memory) noexcept { platform::LargePageFree(memory); }
void operator delete[](void* memory) noexcept { platform::LargePageFree(memory); }
void operator delete(void* memory, std::size_t) noexcept { platform::LargePageFree(memory); }
void operator delete[](void* memory, std::size_t) noexcept { platform::LargePageFree(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { platform::LargePageFree(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { platform::LargePageFree(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { platform::LargePageFree(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { platform::LargePageFree(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { platform::LargePageFree(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { platform::LargePageFree(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    platform::LargePageFree(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    platform::LargePageFree(memory);
}
