// Built without coverage instrumentation itself (see CMakeLists.txt).
#include "fuzz/AflCoverage.h"

#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr uintptr_t kMapSize = fuzz::kAflMapSize;
uint8_t g_privateMap[kMapSize];
uint8_t* g_map = g_privateMap;
// Not thread_local: the callback runs before thread storage is set up (the
// sanitizer reads its options first); threads only blur the edges a little.
uintptr_t g_previous = 0;

}  // namespace

// Runs before the sanitizers have set up their shadow memory: not checked.
extern "C" __attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc() {
    const uintptr_t pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    const uintptr_t current = (pc ^ (pc >> 4) ^ (pc >> 16)) & (kMapSize - 1);
    ++g_map[current ^ g_previous];
    g_previous = current >> 1;
}

namespace fuzz {

bool AttachAflMap() {
    const char* id = std::getenv("__AFL_SHM_ID");
    if (!id) return false;
    void* map = shmat(std::atoi(id), nullptr, 0);
    if (map == reinterpret_cast<void*>(-1)) return false;
    g_map = static_cast<uint8_t*>(map);
    g_map[0] = 1;  // tells afl-fuzz the map is written
    return true;
}

void ResetAflEdge() {
    g_previous = 0;
    g_map[0] = 1;  // afl-fuzz clears the map before each run
}

}  // namespace fuzz
