/*
 * Serves large blocks from aligned_alloc and small ones from operator new; Free picks the matching
 * release by size alone, so a wrong size could pick the wrong one.
 */
#include "platform/LargeBuffer.h"

#include <cstdlib>
#include <sys/mman.h>

namespace largebuffer {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
// Rounds up to a multiple of the alignment: 5 MiB becomes 6 MiB.
size_t InHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
}  // namespace

void* Allocate(size_t bytes) {
    if (bytes < kLargeBytes) return ::operator new(bytes);
    const size_t whole = InHugePages(bytes);
    void* block = std::aligned_alloc(kHugePage, whole);
    if (!block) throw std::bad_alloc();
    // Only advice: without huge pages the block works with small ones.
    ::madvise(block, whole, MADV_HUGEPAGE);
    return block;
}

void Free(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (bytes < kLargeBytes) ::operator delete(block);
    else std::free(block);
}

}  // namespace largebuffer
