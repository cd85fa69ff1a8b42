// Large FormulaNumber arrays that series, output lines and value buffers of
// this thread gave back, kept for the next request of the same count. An
// evaluation makes and frees arrays of the bar count at every node, a
// chart's first calculation makes its output lines and a data source its
// field arrays for every stock it loads: reusing them saves the allocator
// (and, for large counts, fresh pages from the kernel), and being per
// thread the cache needs no lock. Each array remembers the allocator pair
// it came from and is handed out only for that pair.
#pragma once

#include "app/FormulaNumber.h"

// The allocator pair that made an array (kind 4) and frees it.
struct NumberMaker {
    ValueAllocator allocator = nullptr;
    ValueReleaser releaser = nullptr;
    bool operator==(const NumberMaker&) const = default;
};
// The pair installed with SetValueAllocators (null members when none is).
NumberMaker InstalledNumberMaker();
// This program's own new[] and delete[], whatever pair is installed.
inline constexpr NumberMaker kOwnNumberMaker{FormulaValueAlloc, FormulaValueFree};

// Arrays of at most this many items are not kept: the series pool serves
// those counts.
inline constexpr int kCachedNumbersMinimum = 1800;
// Nor are arrays of more than this many (at most some 50 MB per thread).
inline constexpr int kCachedNumbersMaximum = 1 << 16;

// An array of exactly count items made by `maker`, or null. Its items have
// no attachments and keep their old values: the caller fills them.
FormulaNumber* TakeCachedNumbers(int count, NumberMaker maker = InstalledNumberMaker());

// Notes a fresh array of count items (made by an allocator, constructed
// without attachments), so that giving it back needs no pass over it.
void NoteCleanNumbers(const FormulaNumber* values, int count);

// Keeps an array of count items made by `maker`, or frees it with the
// maker's releaser when it is of a size not kept or cannot be kept.
void GiveCachedNumbers(FormulaNumber* values, int count, NumberMaker maker = InstalledNumberMaker());
