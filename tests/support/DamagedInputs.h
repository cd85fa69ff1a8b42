// Deterministic damaged inputs for the robustness tests of decoders: from a
// valid input, its truncations, bit flips, overwritten bytes and boundary
// integers written over it, plus random byte strings. The same seed always
// gives the same inputs, so a failure names its input by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A small LCG with fixed results on every platform.
class TestRandom {
public:
    explicit TestRandom(uint32_t seed) : m_state(seed) {}
    uint32_t Next() {
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 8) & 0xFFFFFF;
    }
    // 0 .. bound-1 (bound > 0).
    size_t Below(size_t bound) { return static_cast<size_t>(Next()) % bound; }
    std::string Bytes(size_t count);

private:
    uint32_t m_state;
};

// About perKind inputs of each kind (fewer truncations when the input is
// short): prefixes, one to four flipped bits, runs of overwritten bytes,
// 0 / -1 / 0x7FFF... / 0x8000... written over 1, 2 or 4 bytes, and random
// strings of up to twice the input's length.
std::vector<std::string> DamagedVariants(const std::string& valid, uint32_t seed, int perKind = 80);

}  // namespace testsupport
