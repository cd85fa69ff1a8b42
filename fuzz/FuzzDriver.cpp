// The driver every fuzz target links:
//   fuzz_NAME PATH...      replays every file (folders: each file in them,
//                          in name order) once; used by the tests.
//   fuzz_NAME --afl FILE   runs under afl-fuzz: a fork server in persistent
//                          mode reading FILE before each run.
#include <signal.h>
#include <sys/personality.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/AflCoverage.h"
#include "fuzz/FuzzTarget.h"

// Tells afl-fuzz that the target loops over inputs (it looks for this mark).
__attribute__((used)) static const char kPersistentMark[] = "##SIG_AFL_PERSISTENT##";

namespace {

constexpr int kControlFd = 198;   // afl-fuzz -> fork server
constexpr int kStatusFd = 199;    // fork server -> afl-fuzz
constexpr int kRunsPerChild = 10000;

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Runs the target on a heap copy of exactly the input's size, so that a
// read past its end is seen by the address sanitizer.
void RunOne(const std::string& bytes) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
    FuzzOne(bytes.empty() ? nullptr : copy.get(), bytes.size());
}

int Replay(int argc, char** argv) {
    if (FuzzSetUp) FuzzSetUp();
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (std::filesystem::is_directory(argv[i], error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
                if (entry.is_regular_file()) files.push_back(entry.path().string());
        } else {
            files.push_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        std::string bytes;
        if (!ReadFile(file, bytes)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s\n", file.c_str());
        RunOne(bytes);
    }
    std::printf("%s: %zu inputs replayed\n", argv[0], files.size());
    return 0;
}

// afl-fuzz's fork server protocol: the server forks a child per request;
// a child that stopped itself (SIGSTOP after a run) is continued instead.
// Returns in the child.
void ServeForks() {
    // The hello announces the map's size (AFL++'s extended fork-server
    // options). Without it afl-fuzz takes its default of 8 MB and clears,
    // classifies and compares all of it around every run, though the
    // callback writes only the first 64 KB: most of a run's time went there.
    constexpr uint32_t kOptionsEnabled = 0x80000001u, kOptionMapSize = 0x40000000u;
    uint32_t hello = kOptionsEnabled | kOptionMapSize | ((fuzz::kAflMapSize - 1) << 1);
    if (write(kStatusFd, &hello, 4) != 4) return;  // not under afl-fuzz
    pid_t child = -1;
    bool stopped = false;
    for (;;) {
        uint32_t killed = 0;
        if (read(kControlFd, &killed, 4) != 4) _exit(0);
        if (stopped && killed) {  // afl-fuzz ended the stopped child (a hang)
            int ignored;
            waitpid(child, &ignored, 0);
            stopped = false;
        }
        if (stopped) {
            kill(child, SIGCONT);
            stopped = false;
        } else {
            child = fork();
            if (child < 0) _exit(1);
            if (child == 0) {
                close(kControlFd);
                close(kStatusFd);
                return;
            }
        }
        if (write(kStatusFd, &child, 4) != 4) _exit(1);
        int status = 0;
        if (waitpid(child, &status, WUNTRACED) < 0) _exit(1);
        if (WIFSTOPPED(status)) stopped = true;
        if (write(kStatusFd, &status, 4) != 4) _exit(1);
    }
}

// The edges are hashed from code addresses: with address randomisation
// every start of the program (afl-fuzz's own restarts of the fork server,
// afl-showmap, afl-tmin) counted the same edges at other places of the map,
// so two runs of one input never agreed. The program starts itself again
// once with randomisation off; the fork server's descriptors stay open.
void StartWithoutRandomisation(char** argv) {
    const int current = personality(0xffffffff);
    if (current == -1 || (current & ADDR_NO_RANDOMIZE)) return;
    if (personality(static_cast<unsigned long>(current) | ADDR_NO_RANDOMIZE) == -1) return;
    execv("/proc/self/exe", argv);  // returns only when it failed: go on as we are
}

int RunUnderAfl(const char* input) {
    (void)kPersistentMark;
    fuzz::AttachAflMap();
    ServeForks();
    // Each child sets itself up: a fork would keep none of the set-up's
    // threads. The child's first run takes that time (see fuzz.sh's limits).
    if (FuzzSetUp) FuzzSetUp();
    for (int run = 0; run < kRunsPerChild; ++run) {
        if (run > 0) raise(SIGSTOP);
        std::string bytes;
        if (!ReadFile(input, bytes)) return 1;
        fuzz::ResetAflEdge();
        RunOne(bytes);
    }
    // Not through main's return: the static destructors of the instrumented
    // libraries would add their edges to the last run's map.
    _exit(0);
}

}  // namespace

// Leaks are left to the tests: several readers keep process-wide tables.
extern "C" __attribute__((no_sanitize_coverage)) const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--afl") == 0) {
        StartWithoutRandomisation(argv);
        return RunUnderAfl(argv[2]);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH... | --afl FILE\n", argv[0]);
        return 2;
    }
    return Replay(argc, argv);
}
