// Settings every test program runs with, however it is started (ctest,
// ./test, or a test binary run by hand).
//
// CTest's test environment takes only one variable through the discovery
// of GoogleTest cases, so the rest are set here before any test code runs.
// The member is kept in the link by the anchor below, named as undefined by
// the test link (tests/CMakeLists.txt).

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

extern "C" __attribute__((used, visibility("default"))) int corvel_test_environment_anchor() { return 0; }

// Priority 101 runs before ordinary static constructors, so nothing has read
// the time zone or started Qt yet.
namespace {

// Each test process keeps the user's store (the file-backed registry under
// XDG_CONFIG_HOME) in a folder of its own: ctest runs many test programs at
// once, and a shared store let one case read another process's saved state.
// The process also works in that folder: a file named without a folder (the
// main profile before a case sets one) would else be shared by every case of
// a test program running at the same time, and one case's write replaced by
// another's.
// A plain array: a std::string here would be destroyed before the exit
// handler runs (its destructor is registered after the handler).
char g_configFolder[64] = {};
pid_t g_configOwner = 0;

void RemoveConfigFolder() {
    // A forked child that exits must not take its parent's folder away.
    if (g_configFolder[0] == '\0' || getpid() != g_configOwner) return;
    std::error_code ec;
    std::filesystem::remove_all(g_configFolder, ec);
}

// The program folder (the data folders, Setting\, InitDat\ ...) is the
// process's own too, inside that folder: by default it is the folder of the
// program, build/bin, which every test program and shard running at the
// same time would share, and whose files one run leaves to the next.
void UsePrivateProgramFolder(const char* configFolder) {
    std::string home = std::string(configFolder) + "/home";
    if (mkdir(home.c_str(), 0700) != 0) return;  // the program's folder then, as before
    setenv("CORVELSTAR_HOME", home.c_str(), 1);
}

void UsePrivateConfigFolder() {
    char pattern[] = "/tmp/corvel-test-config.XXXXXX";
    if (!mkdtemp(pattern)) return;  // the shared folder then, as before
    std::memcpy(g_configFolder, pattern, sizeof pattern);
    g_configOwner = getpid();
    setenv("XDG_CONFIG_HOME", pattern, 1);
    atexit(RemoveConfigFolder);
    UsePrivateProgramFolder(pattern);
    if (chdir(pattern) != 0) return;  // the starting folder then, as before
}

}  // namespace

// glibc hands constructors the program's arguments. The process works in
// another folder from here on, so the program's own name becomes absolute:
// a death test that starts the program afresh runs it by that name.
__attribute__((constructor(101))) static void SetTestEnvironment(int argc, char** argv, char**) {
    setenv("TZ", "Asia/Shanghai", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (argc > 0 && argv && length > 0) {
        self[length] = '\0';
        argv[0] = self;
    }
    UsePrivateConfigFolder();
}

#if defined(__SANITIZE_ADDRESS__)  // the sanitizer build turns on both checkers
// The undefined-behaviour checker reads its options at start, before any
// constructor; a fault stops the test so that it cannot pass unnoticed.
extern "C" __attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
#endif

#if defined(__SANITIZE_THREAD__)
// A race or a lock-order inversion stops the case that showed it; the
// second stack of an inversion says where the other order was taken.
extern "C" __attribute__((used, visibility("default"))) const char* __tsan_default_options() {
    return "halt_on_error=1:second_deadlock_stack=1";
}
#endif
