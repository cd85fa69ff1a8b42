/*
 * Steps one shared number state under a lock, or asks an installed source instead, which leaves
 * that state untouched.
 */
#include "platform/Random.h"

#include <mutex>

namespace {
std::mutex g_lock;
uint32_t g_state = 1;
RandomSource g_source = nullptr;
}  // namespace

void SeedRandom(uint32_t seed) {
    std::lock_guard<std::mutex> g(g_lock);
    g_state = seed;
}

int NextRandom() {
    std::lock_guard<std::mutex> g(g_lock);
    // The lock is held during this call, so a source must not call these functions.
    if (g_source) return g_source() & 0x7FFF;
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

RandomSource SetRandomSource(RandomSource source) {
    std::lock_guard<std::mutex> g(g_lock);
    RandomSource old = g_source;
    g_source = source;
    return old;
}
