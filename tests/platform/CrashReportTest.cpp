#include "platform/CrashReport.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <sstream>
#include <vector>

#include "platform/LocalCopyData.h"
#include "platform/Thread.h"
#include "tests/support/TestSupport.h"

namespace {

// AddressSanitizer and ThreadSanitizer keep the fault signals (SIGSEGV,
// SIGFPE) for their own report; an abort still reaches the reporter.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerOwnsFaults = true;
#else
constexpr bool kSanitizerOwnsFaults = false;
#endif

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void NullWrite() {
    volatile int* p = nullptr;
    *p = 1;
}
volatile int g_zero = 0;
void IntegerDivide() {
    volatile int x = 7 / g_zero;
    (void)x;
}
void Abort() { abort(); }

// Runs action in a child with the reporter installed; returns the report
// text and the signal that ended the child.
std::string CrashInChild(void (*action)(), const std::string& reportPath, int& endSignal) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!InstallCrashReporter(reportPath)) _exit(3);
        action();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return testsupport::ReadFileBytes(reportPath);
}

}  // namespace

TEST(CrashReport, CrashingChildWritesReportAndStillDiesBySignal) {
    struct Case {
        const char* name;
        void (*action)();
        int signal;
        const char* codeLine;
    } cases[] = {
        {"null write", NullWrite, SIGSEGV, "Exception code: C0000005 ACCESS_VIOLATION"},
        {"integer divide", IntegerDivide, SIGFPE, "Exception code: C0000094 INT_DIVIDE_BY_ZERO"},
        {"abort", Abort, SIGABRT, "Exception code: 40000015 {Fatal Application Exit}"},
    };
    std::string dir = testsupport::MakeScratchDir("crashreport");
    for (const Case& c : cases) {
        if (kSanitizerOwnsFaults && c.signal != SIGABRT) continue;
        std::string path = dir + c.name + ".RPT";
        int endSignal = 0;
        std::vector<std::string> lines = Lines(CrashInChild(c.action, path, endSignal));
        EXPECT_EQ(endSignal, c.signal) << c.name;
        ASSERT_GE(lines.size(), 12u) << c.name;
        EXPECT_EQ(lines[0], "//=====================================================") << c.name;
        EXPECT_EQ(lines[1], c.codeLine) << c.name;
        EXPECT_EQ(lines[2].rfind("Fault address:  ", 0), 0u) << c.name;
        EXPECT_EQ(lines[4], "Registers:") << c.name;
        EXPECT_EQ(lines[5].rfind("EAX:", 0), 0u) << c.name;
        std::string text = testsupport::ReadFileBytes(path);
        EXPECT_NE(text.find("\nCall stack:\nAddress   Frame     Logical addr  Module\n"), std::string::npos) << c.name;
    }
}

TEST(CrashReport, ReportsAccumulateInTheSameFile) {
    std::string path = testsupport::MakeScratchDir("crashreport-append") + "x.RPT";
    int endSignal = 0;
    void (*crash)() = kSanitizerOwnsFaults ? Abort : NullWrite;
    const char* code = kSanitizerOwnsFaults ? "40000015" : "C0000005";
    CrashInChild(crash, path, endSignal);
    std::string text = CrashInChild(crash, path, endSignal);
    size_t first = text.find(code);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find(code, first + 1), std::string::npos);
}

TEST(CrashReport, ReportFileIsNamedLikeTheExecutable) {
    struct Case {
        const char* exe;
        const char* report;
    } cases[] = {
        {"/opt/cs/corvelstar", "/opt/cs/corvelstar.RPT"},
        {"/opt/cs/CorvelStar.exe", "/opt/cs/CorvelStar.RPT"},
        // A dot in a folder name is no extension.
        {"/opt/v1.2345/corvelstar", "/opt/v1.2345/corvelstar.RPT"},
        // A short extension is kept; the report never replaces the program.
        {"/opt/cs/run.sh", "/opt/cs/run.sh.RPT"},
    };
    for (const Case& c : cases) EXPECT_EQ(CrashReportPathFor(c.exe), c.report) << c.exe;
}

TEST(CrashReport, ExceptionNames) {
    EXPECT_STREQ(GetExceptionName(0xC0000005u), "ACCESS_VIOLATION");
    EXPECT_STREQ(GetExceptionName(0xC00000FDu), "STACK_OVERFLOW");
    EXPECT_STREQ(GetExceptionName(0x80000001u), "GUARD_PAGE");
    EXPECT_STREQ(GetExceptionName(0x12345678u), "");
}

#if defined(__x86_64__)
#include <ucontext.h>

// The call stack follows the frame-pointer chain while each next frame is
// aligned and above the current one.
TEST(CrashReport, FrameChainEndsAtADownwardOrMisalignedFrame) {
    std::string dir = testsupport::MakeScratchDir("crashreport-stack");
    ASSERT_TRUE(InstallCrashReporter(dir + "unused.RPT"));  // the walk's readability probe
    RestoreCrashReporter();
    alignas(16) uintptr_t stack[8] = {};
    const uintptr_t pc = reinterpret_cast<uintptr_t>(&NullWrite);
    struct Case {
        const char* name;
        uintptr_t nextOfFirst;
        size_t lines;
    } cases[] = {
        {"upwards then downwards", reinterpret_cast<uintptr_t>(&stack[4]), 2},
        {"misaligned", reinterpret_cast<uintptr_t>(&stack[4]) + 1, 1},
        {"downwards at once", reinterpret_cast<uintptr_t>(&stack[0]) - 64, 1},
    };
    for (const Case& c : cases) {
        stack[0] = c.nextOfFirst;
        stack[1] = pc;
        stack[4] = reinterpret_cast<uintptr_t>(&stack[0]);  // points back down
        stack[5] = pc;
        ucontext_t uc{};
        uc.uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(pc);
        uc.uc_mcontext.gregs[REG_RBP] = static_cast<greg_t>(reinterpret_cast<uintptr_t>(&stack[0]));
        std::string path = dir + "stack.txt";
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        WriteCrashReport(fileno(f), SIGSEGV, nullptr, &uc);
        fclose(f);
        std::vector<std::string> lines = Lines(testsupport::ReadFileBytes(path));
        auto header = std::find(lines.begin(), lines.end(), "Address   Frame     Logical addr  Module");
        ASSERT_NE(header, lines.end()) << c.name;
        size_t frames = 0;
        for (auto it = header + 1; it != lines.end() && !it->empty(); ++it) ++frames;
        EXPECT_EQ(frames, c.lines) << c.name;
    }
}
#endif

namespace {

std::atomic<int> g_ready{0};

// Two threads fault together, after both are running.
void TwoThreadsFault() {
    auto fault = [] {
        g_ready.fetch_add(1);
        while (g_ready.load() < 2) {}
        if (kSanitizerOwnsFaults) Abort();
        else NullWrite();
    };
    std::thread first(fault), second(fault);
    first.join();
    second.join();
}

// Deep enough to run past any thread's stack.
int Descend(volatile char* above, int depth) {
    if (depth > (1 << 30)) return 0;
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    frame[511] = above ? above[0] : 0;
    return Descend(frame, depth + 1) + frame[511];
}

void WorkerOverflows() {
    CWorkerThread worker;
    worker.Start([] { Descend(nullptr, 0); });
    worker.Join(INFINITE);
}

// The report's blocks, split at their head lines.
std::vector<std::string> Reports(const std::string& text) {
    const std::string head = "//=====================================================\n";
    std::vector<std::string> reports;
    for (size_t at = text.find(head); at != std::string::npos;) {
        const size_t next = text.find(head, at + head.size());
        reports.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return reports;
}

}  // namespace

TEST(CrashReport, FaultsOnTwoThreadsLeaveWholeReportsOneAfterAnother) {
    const std::string path = testsupport::MakeScratchDir("crashreport-threads") + "x.RPT";
    int endSignal = 0;
    const std::string text = CrashInChild(TwoThreadsFault, path, endSignal);
    EXPECT_EQ(endSignal, kSanitizerOwnsFaults ? SIGABRT : SIGSEGV);
    const std::vector<std::string> reports = Reports(text);
    // Usually both; a thread that faults after the other's report ended the
    // process leaves none, never a part of one.
    ASSERT_GE(reports.size(), 1u) << text;
    ASSERT_LE(reports.size(), 2u) << text;
    EXPECT_EQ(text.rfind("//=====", 0), 0u) << "nothing before the first report";
    for (const std::string& report : reports) {
        EXPECT_EQ(report.find("Exception code: "), report.find('\n') + 1) << report;
        EXPECT_NE(report.find("\nRegisters:\n"), std::string::npos) << report;
        EXPECT_NE(report.find("\nCall stack:\n"), std::string::npos) << report;
        // One code line each: a second thread's lines did not run into it.
        EXPECT_EQ(report.find("Exception code: ", report.find("Exception code: ") + 1), std::string::npos) << report;
    }
}

TEST(CrashReport, AWorkerThreadsStackOverflowLeavesAReport) {
    if (kSanitizerOwnsFaults) GTEST_SKIP() << "the sanitizer reports the overflow itself";
    const std::string path = testsupport::MakeScratchDir("crashreport-overflow") + "x.RPT";
    int endSignal = 0;
    const std::string text = CrashInChild(WorkerOverflows, path, endSignal);
    EXPECT_EQ(endSignal, SIGSEGV);
    EXPECT_NE(text.find("Exception code: C0000005 ACCESS_VIOLATION"), std::string::npos) << text;
}

// A thread the platform starts for itself (here the copy-data receiver's)
// runs with an alternate signal stack of its own, so that its overflow can
// be reported too.
TEST(CrashReport, ThePlatformsOwnThreadsHaveAnAlternateSignalStack) {
    const std::string socket = testsupport::MakeScratchDir("crashreport-threads") + "copydata.sock";
    std::atomic<int> enabled{-1};
    auto receiver = copydata::Receiver::Start(socket, [&](uint32_t, const std::vector<uint8_t>&) {
        stack_t current{};
        enabled = sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) ? 1 : 0;
        return 0;
    });
    ASSERT_TRUE(receiver);
    const char byte = 1;
    ASSERT_TRUE(copydata::Send(socket, 5, &byte, 1).has_value());
    EXPECT_EQ(enabled.load(), 1);
}

namespace {

// A fault on a worker thread, at a line the report must name.
__attribute__((noinline)) void NullWriteOnTheWorker() {
    volatile int* p = nullptr;
    *p = 1;  // kNullWriteLine
}
constexpr int kNullWriteLine = __LINE__ - 2;
__attribute__((noinline)) void AbortOnTheWorker() {
    abort();  // kAbortLine
}
constexpr int kAbortLine = __LINE__ - 2;

void (*g_workerAction)() = nullptr;
std::string g_runLog;

// The child's main thread waits here while its worker faults.
__attribute__((noinline)) void WaitForTheFaultingWorker() {
    std::thread worker([] {
        pthread_setname_np(pthread_self(), "crash-worker");
        g_workerAction();
    });
    worker.join();
}

void FaultOnAWorkerAfterAMessage() {
    SetCrashReportRunLog(g_runLog);
    NoteCrashReportMessage("Qt fatal: the last message before the fault");
    WaitForTheFaultingWorker();
}

}  // namespace

// A fault in the program's own code on a worker thread, or an abort called
// there, leaves a report that names the function and the file and line of
// the fault on the faulting thread, lists the other threads with their
// functions, and gives the signal, the toolkit's last message and the run
// log's last 20 lines.
TEST(CrashReport, AFaultOnAWorkerIsNamedByFunctionFileAndLine) {
    struct Case {
        const char* name;
        void (*action)();
        int signal;
        const char* function;
        int line;
        const char* signalLine;
    } cases[] = {
        {"null write", NullWriteOnTheWorker, SIGSEGV, "NullWriteOnTheWorker", kNullWriteLine,
         "Signal: 11 SIGSEGV, code 1, address 0000000000000000"},
        {"abort", AbortOnTheWorker, SIGABRT, "AbortOnTheWorker", kAbortLine, "Signal: 6 SIGABRT, code -6, sent by process "},
    };
    const std::string dir = testsupport::MakeScratchDir("crashreport-named");
    g_runLog = dir + "runlog.dat";
    std::string log;
    for (int i = 1; i <= 30; ++i) log += "2026-01-01 09:30:00\tline " + std::to_string(i) + "\r\n";
    testsupport::WriteFileBytes(g_runLog, log);
    for (const Case& c : cases) {
        if (kSanitizerOwnsFaults && c.signal != SIGABRT) continue;
        g_workerAction = c.action;
        int endSignal = 0;
        const std::string text = CrashInChild(FaultOnAWorkerAfterAMessage, dir + c.name + ".RPT", endSignal);
        EXPECT_EQ(endSignal, c.signal) << c.name;
        EXPECT_NE(text.find(c.signalLine), std::string::npos) << c.name << "\n" << text;
        // The faulting thread comes first, its frames in the program's code.
        const size_t faulting = text.find("\"crash-worker\" (the signal's thread):\n");
        ASSERT_NE(faulting, std::string::npos) << c.name << "\n" << text;
        const size_t nextThread = text.find("\nThread ", faulting);
        const std::string own = text.substr(faulting, nextThread - faulting);
        const std::string place = std::string("CrashReportTest.cpp:") + std::to_string(c.line);
        const size_t named = own.find(c.function);
        ASSERT_NE(named, std::string::npos) << c.name << "\n" << text;
        EXPECT_NE(own.find(place, named), std::string::npos) << c.name << "\n" << text;
        // The other thread, waiting for it.
        EXPECT_NE(text.find("WaitForTheFaultingWorker", nextThread), std::string::npos) << c.name << "\n" << text;
        EXPECT_NE(text.find("\nThreads: 2\n"), std::string::npos) << c.name;
        EXPECT_NE(text.find("\nLast toolkit message: Qt fatal: the last message before the fault\n"), std::string::npos)
            << c.name;
        const size_t tail = text.find("\nLast run-log lines:\n2026-01-01 09:30:00\tline 11\n");
        EXPECT_NE(tail, std::string::npos) << c.name << "\n" << text;
        EXPECT_NE(text.find("\tline 30\n", tail), std::string::npos) << c.name;
        EXPECT_EQ(text.find("\tline 10\n"), std::string::npos) << c.name;
    }
}
