// The program's random numbers: the classic linear congruential generator
// with results 0..32767 (seed x 214013 + 2531011, bits 16-30), seedable so
// that tests repeat exactly. One generator for the process, guarded by a
// lock.
#pragma once

#include <cstdint>

constexpr int kRandomMax = 32767;

void SeedRandom(uint32_t seed);
// The next number, 0..32767.
int NextRandom();
