/*
 * Keeps a single unlocked word of flag bits, all clear at program start.
 */
#include "pages/standin/EnvironmentState.h"

namespace {
uint64_t g_state = 0;
}

bool TestEnvironmentState(uint64_t bits) { return bits != 0 && (g_state & bits) == bits; }

void SetEnvironmentState(uint64_t bits) { g_state |= bits; }

void ClearEnvironmentState(uint64_t bits) { g_state &= ~bits; }
