/*
 * Builds a list of damaged copies of one valid input, kind after kind, with every choice drawn
 * from a single generator seeded by the caller. Because the kinds share that generator, an added,
 * removed or reordered draw changes all later variants and what their indexes mean.
 */
#include "tests/support/DamagedInputs.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

std::string TestRandom::Bytes(size_t count) {
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>(Next() & 0xFF);
    return out;
}

std::vector<std::string> DamagedVariants(const std::string& valid, uint32_t seed, int perKind) {
    TestRandom rnd(seed);
    std::vector<std::string> out;
    const size_t n = valid.size();
    // perKind must be above zero, since the step divides by it. With n = 1000 and 80 kinds the
    // step is 12, giving 84 prefixes.
    const size_t kinds = static_cast<size_t>(perKind);

    // Prefixes: every length for short inputs, an even spread otherwise.
    const size_t step = std::max<size_t>(1, n / kinds);
    for (size_t len = 0; len < n; len += step) out.push_back(valid.substr(0, len));
    if (n > 0) out.push_back(valid.substr(0, n - 1));
    // The later kinds pick a position with Below(n), which needs n above zero.
    if (n == 0) {
        for (size_t i = 0; i < kinds; ++i) out.push_back(rnd.Bytes(1 + rnd.Below(64)));
        return out;
    }

    for (size_t i = 0; i < kinds; ++i) {
        std::string s = valid;
        const size_t flips = 1 + rnd.Below(4);
        // Two flips can hit the same bit and cancel out, so a variant may equal the valid input.
        for (size_t f = 0; f < flips; ++f) s[rnd.Below(n)] ^= static_cast<char>(1u << rnd.Below(8));
        out.push_back(std::move(s));
    }
    for (size_t i = 0; i < kinds; ++i) {
        std::string s = valid;
        const size_t at = rnd.Below(n);
        const size_t len = std::min(n - at, 1 + rnd.Below(8));
        for (size_t k = 0; k < len; ++k) s[at + k] = static_cast<char>(rnd.Next() & 0xFF);
        out.push_back(std::move(s));
    }
    static const uint32_t kBoundaries[] = {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x7FFFu, 0x8000u, 0xFFFEu, 0xFFu};
    static const size_t kWidths[] = {1, 2, 4};
    for (size_t i = 0; i < kinds; ++i) {
        std::string s = valid;
        const size_t width = std::min(n, kWidths[rnd.Below(3)]);
        // The + 1 lets the value end exactly at the last byte.
        const size_t at = rnd.Below(n - width + 1);
        const uint32_t v = kBoundaries[rnd.Below(sizeof kBoundaries / sizeof kBoundaries[0])];
        std::memcpy(&s[at], &v, width);  // little-endian: the low bytes
        out.push_back(std::move(s));
    }
    for (size_t i = 0; i < kinds; ++i) out.push_back(rnd.Bytes(rnd.Below(2 * n + 1)));
    return out;
}

}  // namespace testsupport
