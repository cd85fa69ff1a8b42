// The coverage map that AFL++ reads: gcc's -fsanitize-coverage=trace-pc
// calls __sanitizer_cov_trace_pc at every basic block; the callback (in
// AflCoverage.cpp) counts the edge from the previous block in the shared
// map named by __AFL_SHM_ID. Without that variable the map is a private
// array and the counts go nowhere.
#pragma once

#include <cstdint>

namespace fuzz {

// The entries of the map the callback writes (afl-fuzz's classic size).
constexpr uint32_t kAflMapSize = 1u << 16;

// Attaches the shared map when the program runs under afl-fuzz; true then.
bool AttachAflMap();
// Before each run: forgets the previous block, so that each input starts
// from the same edge, and marks the map as written.
void ResetAflEdge();

}  // namespace fuzz
