// Memory for data files held whole (tens of megabytes, read over at once).
//
// - A block of kLargeBytes or more is taken in whole 2 MiB steps and asks
//   the kernel for huge pages: filling 23 MB page by page cost thousands of
//   page faults (a tenth of a second on a virtual machine under load); in
//   huge pages it takes a few. Smaller blocks come from operator new.
// - LargeBufferAllocator leaves new elements as they come (no zeroing): its
//   owner writes every byte it reads.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace largebuffer {

constexpr size_t kLargeBytes = size_t{4} << 20;

// Throws std::bad_alloc when no memory is left.
void* Allocate(size_t bytes);
// bytes: the size given to Allocate.
void Free(void* block, size_t bytes) noexcept;

}  // namespace largebuffer

template <class T>
struct LargeBufferAllocator {
    using value_type = T;
    LargeBufferAllocator() = default;
    template <class U>
    LargeBufferAllocator(const LargeBufferAllocator<U>&) noexcept {}

    T* allocate(size_t n) { return static_cast<T*>(largebuffer::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { largebuffer::Free(p, n * sizeof(T)); }

    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const LargeBufferAllocator<U>&) const noexcept {
        return true;
    }
};
