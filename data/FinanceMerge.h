// Received finance records merged into the finance map (data/FinanceMap.h).
#pragma once

#include <cstdint>
#include <string>

// The map's lock held exclusively by the caller: the stock's record is
// replaced by one with lead as its flag and the 39 values (the old record
// is retired, as a worker may still read it); a stock without one is added
// under its code while the map exists. False when nothing was set.
bool MergeFinanceRecord(const std::string& code, int32_t lead, const float* values);
