// The hostile server's fault mix: after a normal login, a seeded share of
// the answers and pushes goes out damaged in one of the ways a broken or
// hostile server can damage them. The same seed gives the same faults for
// the same answers in the same order.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace quoteserver {

enum class HostileFault {
    None,
    Cut,          // the answer ends at a random point (the frame says so)
    LyingCount,   // a count or length field claims far more or less
    RandomBytes,  // bytes of its records are random
    WildPrices,   // words of its records hold prices far outside any band
    UnaskedFile,  // a file answer nobody asked for goes after it
    Flood,        // it goes out hundreds of times in a burst
    CloseMidway,  // half of its frame goes, then the link closes
};

const char* HostileFaultName(HostileFault fault);
// The fault of a name as HostileFaultName gives it; None for any other.
HostileFault HostileFaultOfName(const char* name);

class HostileMix {
public:
    // percent of the answers (0-100) get a fault; with only set, every
    // fault is that one (a server that only floods, say).
    HostileMix(uint64_t seed, int percent, HostileFault only = HostileFault::None);

    struct Outcome {
        HostileFault fault = HostileFault::None;
        std::vector<std::string> answers;  // what goes out, in order
        bool closeMidway = false;          // the last answer goes half, then the link closes
    };
    // What goes out instead of answer.
    Outcome Apply(std::string answer);
    // How many of each fault were applied, indexed by HostileFault.
    std::vector<int> Counts() const;

private:
    uint32_t Below(uint32_t bound);
    void LieInACount(std::string& answer);
    void RandomiseBytes(std::string& answer);
    void WildenPrices(std::string& answer);
    std::string UnaskedFileAnswer();

    mutable std::mutex m_lock;
    std::mt19937_64 m_random;
    int m_percent;
    HostileFault m_only;
    std::vector<int> m_counts;
};

}  // namespace quoteserver
