// What the scenarios that push a server's answers share: little-endian
// fields for building answers, and the terminal's run log, where every
// refusal of a pushed answer leaves its line.
#pragma once

#include <cstdint>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace e2e {

inline std::string Le16(uint16_t value) { return std::string(reinterpret_cast<const char*>(&value), 2); }
inline std::string Le32(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

inline std::string RunLog(const Session& session) { return ReadBytes(session.Path("Setting/runlog.dat")); }

// True once the run log holds text at least count times, within bound.
inline bool WaitForRunLog(Session& session, const std::string& text, milliseconds bound, int count = 1) {
    return session.WaitUntil(
        [&] {
            const std::string log = RunLog(session);
            int found = 0;
            for (size_t at = log.find(text); at != std::string::npos && found < count; at = log.find(text, at + 1))
                ++found;
            return found >= count;
        },
        bound);
}

}  // namespace e2e
