// The run's count of GoogleTest cases, whatever way CTest cuts the programs.
//
// When CORVEL_TEST_TALLY names a file (./test sets it), every test program
// appends one line there as it ends:
//   "<program> <shard>/<shards> ran <n> passed <n> failed <n> skipped <n>"
// and one line per failed case: "FAILED <program> <Suite.Case>". ./test sums
// them, so the number of cases run and passed is printed even though CTest
// counts programs and shards. A program that crashes writes no line; CTest
// reports it as failed.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

extern "C" __attribute__((used, visibility("default"))) int corvel_test_tally_anchor() { return 0; }

namespace {

std::string ProgramName() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "?";
    self[length] = '\0';
    const char* slash = std::strrchr(self, '/');
    return slash ? slash + 1 : self;
}

std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// A threadsafe death test runs the program again with this switch.
bool IsDeathTestChild() {
    const int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string line;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) line.append(buffer, static_cast<size_t>(n));
    close(fd);
    return line.find("--gtest_internal_run_death_test") != std::string::npos;
}

// One write with O_APPEND: lines of programs ending at once do not mix.
void Append(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = write(fd, text.data(), text.size());
    (void)written;
    close(fd);
}

class TallyListener : public ::testing::EmptyTestEventListener {
public:
    explicit TallyListener(std::string path) : m_path(std::move(path)), m_pid(getpid()) {}

    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        // A death test's child runs the program again: only the parent counts.
        if (getpid() != m_pid) return;
        const std::string program = ProgramName();
        std::string text = program + " " + EnvOr("GTEST_SHARD_INDEX", "0") + "/" + EnvOr("GTEST_TOTAL_SHARDS", "1") +
                           " ran " + std::to_string(unit.test_to_run_count()) + " passed " +
                           std::to_string(unit.successful_test_count()) + " failed " +
                           std::to_string(unit.failed_test_count()) + " skipped " +
                           std::to_string(unit.skipped_test_count()) + "\n";
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const ::testing::TestSuite* suite = unit.GetTestSuite(s);
            for (int t = 0; t < suite->total_test_count(); ++t) {
                const ::testing::TestInfo* info = suite->GetTestInfo(t);
                if (info->should_run() && info->result()->Failed())
                    text += "FAILED " + program + " " + suite->name() + "." + info->name() + "\n";
            }
        }
        Append(m_path, text);
    }

private:
    std::string m_path;
    pid_t m_pid;
};

// Installed before main: GoogleTest keeps listeners appended this early.
struct InstallTally {
    InstallTally() {
        const char* path = std::getenv("CORVEL_TEST_TALLY");
        if (!path || !*path || IsDeathTestChild()) return;
        ::testing::UnitTest::GetInstance()->listeners().Append(new TallyListener(path));
    }
} g_installTally;

}  // namespace
