/*
 * Gives tests scratch folders and whole-file reads and writes. MakeScratchDir records each folder
 * in a registry, whose exit handler removes them all in the process that created it.
 */
#include "tests/support/TestSupport.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace testsupport {
namespace {

// Scratch folders are removed when the test process exits; a forked child
// that exits normally must not remove its parent's folders.
struct ScratchRegistry {
    std::mutex lock;
    std::vector<std::filesystem::path> paths;
    pid_t owner = ::getpid();
};

ScratchRegistry& Scratch() {
    // The registry is allocated and never destroyed, so the exit handler can still read its paths
    // whatever the order of static destructors.
    static ScratchRegistry* r = [] {
        auto* reg = new ScratchRegistry;
        std::atexit([] {
            ScratchRegistry& s = Scratch();
            if (::getpid() != s.owner) return;
            std::error_code ec;
            for (const auto& p : s.paths) std::filesystem::remove_all(p, ec);
        });
        return reg;
    }();
    return *r;
}

}  // namespace

std::string MakeScratchDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    namespace fs = std::filesystem;
    fs::path p = fs::temp_directory_path() /
                 ("corvel-test-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(counter++));
    // A folder of this name can remain from an ended process that had the same id.
    fs::remove_all(p);
    fs::create_directories(p);
    ScratchRegistry& r = Scratch();
    {
        std::lock_guard<std::mutex> g(r.lock);
        r.paths.push_back(p);
    }
    return p.string() + "/";
}

void WriteFileBytes(const std::string& nativePath, const std::string& bytes) {
    namespace fs = std::filesystem;
    fs::path p(nativePath);
    // A bare file name has no parent, and creating an empty path would throw.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty string, just as an empty file does.
std::string ReadFileBytes(const std::string& nativePath) {
    std::ifstream in(nativePath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testsupport
