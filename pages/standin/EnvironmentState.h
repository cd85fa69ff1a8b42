// Least form of the environment's program-wide state word until the
// environment keeps one: bits that windows set and test (0x80 right
// information bar shown, 0x20000000 detail page may be shown). GUI thread.
#pragma once

#include <cstdint>

// True when at least one bit is given and every given bit is set.
bool TestEnvironmentState(uint64_t bits);
void SetEnvironmentState(uint64_t bits);
void ClearEnvironmentState(uint64_t bits);

constexpr uint64_t kEnvDetailPageAllowed = 0x20000000;
