// Large FormulaNumber arrays that series and output lines of this thread
// gave back, kept for the next request of the same count. An evaluation
// makes and frees arrays of the bar count at every node and a chart's
// first calculation makes its output lines: reusing them saves the
// allocator (and, for large counts, fresh pages from the kernel), and
// being per thread the cache needs no lock. Each array remembers the
// allocator pair it came from and is reused only while that pair is
// installed.
#pragma once

#include "app/FormulaNumber.h"

// Arrays of at most this many items are not kept: the series pool serves
// those counts.
inline constexpr int kCachedNumbersMinimum = 1800;

// An array of exactly count items made by the installed allocator (kind 4),
// or null. Its items have no attachments and keep their old values: the
// caller fills them.
FormulaNumber* TakeCachedNumbers(int count);

// Notes a fresh array of count items (made by the allocator, constructed
// without attachments), so that giving it back needs no pass over it.
void NoteCleanNumbers(const FormulaNumber* values, int count);

// Keeps an array of count items made by the installed allocator (kind 4),
// or frees it when it is small or cannot be kept.
void GiveCachedNumbers(FormulaNumber* values, int count);
