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

// A test may put its own source in place of the generator for one scope:
// NextRandom then returns the source's number masked to 0..32767. Null puts
// the generator back; the previous source is returned.
using RandomSource = int (*)();
RandomSource SetRandomSource(RandomSource source);
