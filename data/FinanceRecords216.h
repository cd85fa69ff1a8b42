// The older 216-byte finance layout (code characters at offset 2) and its
// conversion into FinanceRecords.
#pragma once

#include "data/FinanceMap.h"

constexpr int kFinanceRecord216Size = 216;

// Adds one FinanceRecord per whole 216-byte record of data (length / 216
// records) to sink under the record's code; the sink keeps the first record
// of a code. Returns the number of records added.
int ConvertFinanceRecords216(const void* data, int length, FinanceRecordSink& sink);
