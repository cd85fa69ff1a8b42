// Counts every allocation of the benchmark program that includes it: the
// global operators new and delete replaced over malloc and free. Include it
// in one source file of a program only (the operators are defined here).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced operators pair malloc with free themselves; GCC cannot see
// that through the inlined standard allocators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> g_allocations{0};

void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
