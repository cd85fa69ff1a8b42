/*
 * Draws 15-bit numbers from the replacement source if set, else from one shared state, stepping it
 * and returning bits 16 to 30.
 */
#include "controls/CrtRandStandIn.h"

namespace {
unsigned g_state = 1;
CrtRandSource g_source = nullptr;
}  // namespace

int CrtRand() {
    if (g_source) return g_source() & 0x7FFF;
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void CrtSrand(unsigned seed) { g_state = seed; }

CrtRandSource SetCrtRandSource(CrtRandSource source) {
    CrtRandSource old = g_source;
    g_source = source;
    return old;
}
