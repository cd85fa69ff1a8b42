// One fuzz target: FuzzOne parses the bytes through a reader's public entry
// point, uses what it parsed and checks an invariant; a broken invariant
// aborts (FUZZ_CHECK), as does any fault the sanitizers see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

int FuzzOne(const uint8_t* data, size_t size);
// A target whose set-up takes seconds (a whole main window) may define this:
// the driver calls it once before the first input; under afl-fuzz once in
// each child of the fork server, whose first run then includes it (such a
// target has a longer time limit in fuzz.sh).
void FuzzSetUp() __attribute__((weak));

namespace fuzz {

[[noreturn]] void Fail(const char* condition, const char* file, int line);

inline std::string_view Text(const uint8_t* data, size_t size) {
    return size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}

// A folder of its own for targets that need a program folder (made once per
// process, under the system's temporary folder).
const std::string& ScratchFolder();
// Writes a file whole (aborts when it cannot).
void WriteFile(const std::string& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace fuzz

#define FUZZ_CHECK(condition)                                               \
    do {                                                                    \
        if (!(condition)) ::fuzz::Fail(#condition, __FILE__, __LINE__);     \
    } while (0)
