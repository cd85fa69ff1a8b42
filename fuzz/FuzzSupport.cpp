// What the targets share: the invariant failure, a scratch folder, files.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzTarget.h"

namespace fuzz {

void Fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "fuzz: invariant broken at %s:%d: %s\n", file, line, condition);
    std::abort();
}

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvel-fuzz-XXXXXX").string();
        // Replaces the trailing XXXXXX in place, so pattern holds the real folder name from here
        // on.
        if (!mkdtemp(pattern.data())) Fail("mkdtemp", __FILE__, __LINE__);
        // Removed by the process that made it.
        static const pid_t owner = getpid();
        // The exit handler captures nothing, so what it needs is static; made is constructed
        // before the handler is registered and therefore outlives its run.
        static std::string made = pattern;
        std::atexit([] {
            std::error_code ignored;
            if (getpid() == owner) std::filesystem::remove_all(made, ignored);
        });
        // The added slash lets callers append a name directly.
        return pattern + "/";
    }();
    return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in error, so this one test covers it too.
    if (!out) Fail("write", path.c_str(), 0);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that did not open yields the end iterator at once, giving an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz

