#include "platform/Random.h"

#include <mutex>

namespace {
std::mutex g_lock;
uint32_t g_state = 1;
}  // namespace

void SeedRandom(uint32_t seed) {
    std::lock_guard<std::mutex> g(g_lock);
    g_state = seed;
}

int NextRandom() {
    std::lock_guard<std::mutex> g(g_lock);
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}
