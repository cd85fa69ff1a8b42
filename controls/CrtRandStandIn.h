// Stand-in for the C run-time generator (0..32767) until the platform has
// its seedable generator: the classic linear congruential sequence, seeded
// with CrtSrand. Tests may replace the source for one scope.
#pragma once

int CrtRand();
void CrtSrand(unsigned seed);

using CrtRandSource = int (*)();
// Replaces the source (null restores the generator); returns the previous one.
CrtRandSource SetCrtRandSource(CrtRandSource source);
