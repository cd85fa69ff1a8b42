// Sort values of ranking rows by quote-table column, and the two key sorts
// of an index array.
//
// A ranking row is 144 bytes: the StockCode at 16, a reference value at 24
// (the previous close, or the value the row builder chose for the column),
// the first 112 bytes of the real-time body at 32.
#pragma once

#include <cstdint>

constexpr int kRankingRowSize = 144;

// Fills values[0..count) from rows[start..start+count) for the column; rows
// without a meaningful value get defaultValue. 1 when the column is
// supported, 0 (nothing filled) otherwise. Computed values use 64-bit maths
// clamped to [INT32_MIN + 1, INT32_MAX - 1], so no value equals a marker.
int GetQuoteSortValues(int32_t column, int16_t start, int16_t count, const uint8_t* rows, int32_t* values,
                       int32_t defaultValue);

// Sort positions low..high of both arrays together (not stable).
void SortKeysDescending(int16_t low, int16_t high, int16_t* indexes, int32_t* keys);
void SortKeysAscending(int16_t low, int16_t high, int16_t* indexes, int32_t* keys);
