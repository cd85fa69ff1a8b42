// Merging bars that arrive (from the local store or in an answer) into the
// received series of a bar buffer.
#pragma once

#include "chart/indicators/BarBuffer.h"
#include "data/BarRecord.h"

// Bit of a bar that came from the quote server over the main channel: such a
// bar replaces a held bar of the same date.
inline constexpr uint32_t kBarFlagFromServer = 0x800;

// A bar with a date and positive open, high, low and close.
bool IsValidMergeBar(const BarRecord& bar);

// Merges count bars into the buffer's second series: one array sorted by date,
// held bars first among equal dates (a stable sort), invalid bars dropped, one
// bar per date; a later bar of a date replaces the kept one only when it
// carries kBarFlagFromServer. The flag is cleared in what is kept. An empty
// second series takes the valid bars in the given order. False, with the
// series as it was, when nothing valid arrives or a block cannot be had.
bool MergeIntoSecondSeries(CBarBuffer& buffer, const BarRecord* bars, int count);
