/*
 * Apply takes one finished answer, draws whether and how to damage it, and returns the packets to
 * send in its place. Its helpers either edit the answer's bytes past the head or build an extra
 * packet. They share one seeded generator through Below, so what happens to an answer depends on
 * the draws made before it. Apply holds the lock for its whole run, and the helpers rely on that:
 * the mutex is not recursive.
 */
#include "tools/quoteserver/HostileMix.h"

#include <cstring>

namespace quoteserver {

namespace {

// Past the answer's head (type, index, key, code) lie its counts and records.
constexpr size_t kHeadSize = 16;

// Names an unasked file answer carries: the system files the store hands
// on, plain and nested names, and names that try to leave their folder.
constexpr const char* kFileNames[] = {
    "sysblock.ini", "sysblock.dat", "..\\..\\escape.cfg", "Sub\\pushed.ini", "pushed.txt",
    "hkstatic.dat", "monicodedata.dat", "curfinance.fin", "exright.dat", "/root.ini",
};

}  // namespace

const char* HostileFaultName(HostileFault fault) {
    switch (fault) {
        case HostileFault::None: return "none";
        case HostileFault::Cut: return "cut";
        case HostileFault::LyingCount: return "lying-count";
        case HostileFault::RandomBytes: return "random-bytes";
        case HostileFault::WildPrices: return "wild-prices";
        case HostileFault::UnaskedFile: return "unasked-file";
        case HostileFault::Flood: return "flood";
        case HostileFault::CloseMidway: return "close-midway";
    }
    return "";
}

// The scan starts at 1, so "none", an unknown name and a null pointer all end as None. It needs
// the enumerators to stay consecutive with CloseMidway last; Apply's draw of 1 to 7 and the eight
// counters rest on the same order.
HostileFault HostileFaultOfName(const char* name) {
    for (int i = 1; i <= static_cast<int>(HostileFault::CloseMidway); ++i)
        if (name && std::strcmp(name, HostileFaultName(static_cast<HostileFault>(i))) == 0)
            return static_cast<HostileFault>(i);
    return HostileFault::None;
}

HostileMix::HostileMix(uint64_t seed, int percent, HostileFault only)
    : m_random(seed), m_percent(percent < 0 ? 0 : percent > 100 ? 100 : percent), m_only(only), m_counts(8, 0) {}

// A zero bound gives 0 without using up a draw.
uint32_t HostileMix::Below(uint32_t bound) { return bound ? static_cast<uint32_t>(m_random() % bound) : 0; }

std::vector<int> HostileMix::Counts() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_counts;
}

void HostileMix::LieInACount(std::string& answer) {
    if (answer.size() < kHeadSize + 4) return;
    static const uint32_t kLies[] = {0x7FFFFFFFu, 0xFFFFFFFFu, 0x00007FFFu, 0x0000FFFFu, 0x80000000u, 30000u};
    // An even offset that leaves room for four bytes: a 24-byte answer has (24 - 16 - 4) / 2 + 1 =
    // 3 places, at 16, 18 and 20.
    const size_t at = kHeadSize + 2 * Below(static_cast<uint32_t>((answer.size() - kHeadSize - 4) / 2 + 1));
    const uint32_t lie = kLies[Below(std::size(kLies))];
    if (Below(2)) std::memcpy(answer.data() + at, &lie, 4);
    else std::memcpy(answer.data() + at, &lie, 2);  // a 16-bit count
}

void HostileMix::RandomiseBytes(std::string& answer) {
    if (answer.size() <= kHeadSize) return;
    const uint32_t n = 1 + Below(32);
    // The value is drawn before the position, since C++17 evaluates the right side of an
    // assignment first; splitting this the other way round would change what a seed yields.
    for (uint32_t i = 0; i < n; ++i)
        answer[kHeadSize + Below(static_cast<uint32_t>(answer.size() - kHeadSize))] = static_cast<char>(Below(256));
}

void HostileMix::WildenPrices(std::string& answer) {
    if (answer.size() < kHeadSize + 4) return;
    const uint32_t n = 1 + Below(8);
    for (uint32_t i = 0; i < n; ++i) {
        // Counts whole words only: a 23-byte answer has 7 / 4 = 1, at 16, and its last three bytes
        // are never hit.
        const size_t at = kHeadSize + 4 * Below(static_cast<uint32_t>((answer.size() - kHeadSize) / 4));
        if (at + 4 > answer.size()) continue;
        // Prices go as whole thousandths or as floats; both far off.
        if (Below(2)) {
            const int32_t wild = Below(2) ? 2000000000 : -2000000000;
            std::memcpy(answer.data() + at, &wild, 4);
        } else {
            const float wild = Below(2) ? 1e30f : -1e9f;
            std::memcpy(answer.data() + at, &wild, 4);
        }
    }
}

std::string HostileMix::UnaskedFileAnswer() {
    constexpr size_t kNameAt = 224, kLengthAt = 416, kDataAt = 420;
    std::string answer(kDataAt, '\0');
    const uint16_t type = 0x0505;
    std::memcpy(answer.data(), &type, 2);
    const char* name = kFileNames[Below(std::size(kFileNames))];
    std::memcpy(answer.data() + kNameAt, name, std::strlen(name));
    const uint32_t length = Below(600);
    std::memcpy(answer.data() + kLengthAt, &length, 4);
    for (uint32_t i = 0; i < length; ++i) answer.push_back(static_cast<char>(Below(256)));
    return answer;
}

HostileMix::Outcome HostileMix::Apply(std::string answer) {
    std::lock_guard<std::mutex> g(m_lock);
    Outcome out;
    // At 30 percent the draws 0 to 29 damage the answer and 30 to 99 let it through.
    if (static_cast<int>(Below(100)) >= m_percent) {
        out.answers.push_back(std::move(answer));
        return out;
    }
    out.fault = static_cast<HostileFault>(1 + Below(7));
    if (m_only != HostileFault::None) out.fault = m_only;
    // Counts the choice, not its effect: an answer too short for its fault is counted though it
    // goes out unchanged.
    ++m_counts[static_cast<size_t>(out.fault)];
    switch (out.fault) {
        case HostileFault::Cut: answer.resize(Below(static_cast<uint32_t>(answer.size()))); break;
        case HostileFault::LyingCount: LieInACount(answer); break;
        case HostileFault::RandomBytes: RandomiseBytes(answer); break;
        case HostileFault::WildPrices: WildenPrices(answer); break;
        case HostileFault::UnaskedFile: out.answers.push_back(UnaskedFileAnswer()); break;
        case HostileFault::Flood: {
            const uint32_t copies = 100 + Below(400);
            for (uint32_t i = 0; i < copies; ++i) out.answers.push_back(answer);
            break;
        }
        case HostileFault::CloseMidway: out.closeMidway = true; break;
        case HostileFault::None: break;
    }
    // The answer itself goes in front, so an unasked file follows it and a flood comes to 101 to
    // 500 packets.
    out.answers.insert(out.answers.begin(), std::move(answer));
    return out;
}

}  // namespace quoteserver
