#include "platform/CrashReport.h"

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/types.h>
#include <ucontext.h>
#include <unistd.h>

#include <sys/syscall.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/CrashSymbolizer.h"
#include "platform/CrashThreadStacks.h"
#include "platform/Process.h"
#include "platform/SignalSafeWriter.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr size_t kPathCapacity = 4096;
constexpr int kMaxFrames = 256;

struct ReporterState {
    bool installed = false;
    std::array<struct sigaction, kSignalCount> previous{};
    char reportPath[kPathCapacity] = {};
    int probePipe[2] = {-1, -1};  // readability probe for the frame walk
    void* altStack = nullptr;
    char runLogPath[kPathCapacity] = {};
};
ReporterState g_state;

// The last message the window toolkit gave (a fatal one ends in abort).
// Written under the flag; the handler reads it as it is.
constexpr size_t kMessageCapacity = 2048;
char g_lastMessage[kMessageCapacity] = {};
std::atomic_flag g_messageBusy = ATOMIC_FLAG_INIT;

// Every thread's stack, filled inside the handler.
crashstacks::ThreadStack g_stacks[crashstacks::kMaxThreads];

// ---- names ------------------------------------------------------------------

struct CodeName {
    uint32_t code;
    const char* name;
};
constexpr CodeName kExceptionNames[] = {
    {0x80000001u, "GUARD_PAGE"},
    {0x80000002u, "DATATYPE_MISALIGNMENT"},
    {0x80000003u, "BREAKPOINT"},
    {0x80000004u, "SINGLE_STEP"},
    {0xC0000005u, "ACCESS_VIOLATION"},
    {0xC0000006u, "IN_PAGE_ERROR"},
    {0xC0000008u, "INVALID_HANDLE"},
    {0xC000001Du, "ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026u, "INVALID_DISPOSITION"},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "FLT_INEXACT_RESULT"},
    {0xC0000090u, "FLT_INVALID_OPERATION"},
    {0xC0000091u, "FLT_OVERFLOW"},
    {0xC0000092u, "FLT_STACK_CHECK"},
    {0xC0000093u, "FLT_UNDERFLOW"},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "INT_OVERFLOW"},
    {0xC0000096u, "PRIV_INSTRUCTION"},
    {0xC00000FDu, "STACK_OVERFLOW"},
};
// The system's texts for codes outside the table that this process raises.
constexpr uint32_t kFatalAppExit = 0x40000015u;  // abort()
constexpr CodeName kSystemTexts[] = {
    {kFatalAppExit, "{Fatal Application Exit}"},
};

// ---- modules ------------------------------------------------------------------

struct ModuleLookup {
    uintptr_t address = 0;
    bool found = false;
    int section = 0;  // loadable segment, counting from 1
    uintptr_t offset = 0;
    const char* path = nullptr;
};

int FindModuleCallback(struct dl_phdr_info* info, size_t, void* data) {
    auto* lookup = static_cast<ModuleLookup*>(data);
    int loadIndex = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        ++loadIndex;
        uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        uintptr_t size = ph.p_memsz > ph.p_filesz ? ph.p_memsz : ph.p_filesz;
        if (lookup->address >= start && lookup->address <= start + size) {
            lookup->found = true;
            lookup->section = loadIndex;
            lookup->offset = lookup->address - start;
            lookup->path = info->dlpi_name;
            return 1;
        }
    }
    return 0;
}

// The module holding a code address, its loadable segment (from 1) and the
// offset in it. The main program has an empty name; it is read from /proc.
bool GetModuleForAddress(uintptr_t address, char* path, size_t pathSize, int& section, uintptr_t& offset) {
    ModuleLookup lookup;
    lookup.address = address;
    dl_iterate_phdr(FindModuleCallback, &lookup);
    if (!lookup.found) return false;
    section = lookup.section;
    offset = lookup.offset;
    if (lookup.path && lookup.path[0]) {
        size_t n = strnlen(lookup.path, pathSize - 1);
        memcpy(path, lookup.path, n);
        path[n] = '\0';
    } else {
        ssize_t n = readlink("/proc/self/exe", path, pathSize - 1);
        path[n > 0 ? n : 0] = '\0';
    }
    return true;
}

// True when `size` bytes at p can be read: the kernel checks the buffer of
// write(2) and answers EFAULT instead of faulting.
bool IsReadable(const void* p, size_t size) {
    if (g_state.probePipe[1] < 0) return false;
    ssize_t w = ::write(g_state.probePipe[1], p, size);
    if (w < 0) return false;
    char sink[64];
    while (::read(g_state.probePipe[0], sink, sizeof(sink)) > 0) {
    }
    return static_cast<size_t>(w) == size;
}

struct Registers {
    uint64_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint64_t ip = 0, sp = 0, bp = 0, flags = 0;
    uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};

Registers ReadRegisters(const void* context) {
    Registers r;
    if (!context) return r;
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    const greg_t* g = uc->uc_mcontext.gregs;
    r.ax = static_cast<uint64_t>(g[REG_RAX]);
    r.bx = static_cast<uint64_t>(g[REG_RBX]);
    r.cx = static_cast<uint64_t>(g[REG_RCX]);
    r.dx = static_cast<uint64_t>(g[REG_RDX]);
    r.si = static_cast<uint64_t>(g[REG_RSI]);
    r.di = static_cast<uint64_t>(g[REG_RDI]);
    r.ip = static_cast<uint64_t>(g[REG_RIP]);
    r.sp = static_cast<uint64_t>(g[REG_RSP]);
    r.bp = static_cast<uint64_t>(g[REG_RBP]);
    r.flags = static_cast<uint64_t>(g[REG_EFL]);
    uint64_t csgsfs = static_cast<uint64_t>(g[REG_CSGSFS]);
    r.cs = static_cast<uint16_t>(csgsfs & 0xFFFF);
    r.gs = static_cast<uint16_t>((csgsfs >> 16) & 0xFFFF);
    r.fs = static_cast<uint16_t>((csgsfs >> 32) & 0xFFFF);
#elif defined(__aarch64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    r.ip = uc->uc_mcontext.pc;
    r.sp = uc->uc_mcontext.sp;
    r.bp = uc->uc_mcontext.regs[29];
    r.flags = uc->uc_mcontext.pstate;
#endif
    return r;
}

void WriteCallStack(SignalSafeWriter& out, uintptr_t pc, uintptr_t frame) {
    out.Text("\nCall stack:\n");
    out.Text("Address   Frame     Logical addr  Module\n");
    for (int depth = 0; depth < kMaxFrames; ++depth) {
        char module[kPathCapacity] = {};
        int section = 0;
        uintptr_t offset = 0;
        GetModuleForAddress(pc, module, sizeof(module), section, offset);
        out.Hex(pc, 8);
        out.Text("  ");
        out.Hex(frame, 8);
        out.Text("  ");
        out.Hex(static_cast<uint64_t>(section), 4);
        out.Text(":");
        out.Hex(offset, 8);
        out.Text(" ");
        out.Text(module);
        out.Text("\n");

        // The frame holds the caller's frame pointer, then the return address.
        if (frame == 0 || !IsReadable(reinterpret_cast<const void*>(frame), 2 * sizeof(uintptr_t))) break;
        const auto* words = reinterpret_cast<const uintptr_t*>(frame);
        uintptr_t nextFrame = words[0];
        uintptr_t nextPc = words[1];
        if (nextFrame % sizeof(uintptr_t) != 0 || nextFrame <= frame) break;
        if (!IsReadable(reinterpret_cast<const void*>(nextFrame), 2 * sizeof(uintptr_t))) break;
        frame = nextFrame;
        pc = nextPc;
    }
}

// Reports of faults on several threads are written one after another: the
// thread writing holds g_writer (its thread id). A fault inside the handler
// on the writing thread writes again without waiting for itself.
std::atomic<pid_t> g_writer{0};
// Threads inside the handler that have not finished their report.
std::atomic<int> g_reporting{0};
constexpr int kWaitSteps = 30000;  // of a millisecond: a writer that never ends is not waited for

void PauseOneMillisecond() {
    struct timespec pause {0, 1000000};
    nanosleep(&pause, nullptr);
}

// True when the caller took the writer's place (false: it writes anyway,
// being the writer already or having waited too long).
bool TakeWriter(pid_t self) {
    if (g_writer.load() == self) return false;
    for (int step = 0; step < kWaitSteps; ++step) {
        pid_t none = 0;
        if (g_writer.compare_exchange_strong(none, self)) return true;
        PauseOneMillisecond();
    }
    return false;
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "";
    }
}

// The last lines (at most 20, from the file's last 4 KB) of the run log.
void WriteRunLogTail(SignalSafeWriter& out) {
    if (!g_state.runLogPath[0]) return;
    const int fd = ::open(g_state.runLogPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char text[4097];
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const off_t from = size > 4096 ? size - 4096 : 0;
    ssize_t got = ::pread(fd, text, 4096, from);
    ::close(fd);
    if (got <= 0) return;
    size_t begin = 0;
    if (from > 0) {  // the first line is cut
        while (begin < static_cast<size_t>(got) && text[begin] != '\n') ++begin;
        ++begin;
    }
    size_t end = static_cast<size_t>(got);
    size_t start = end;
    for (int lines = 0; start > begin;) {
        if (text[start - 1] == '\n' && start != end && ++lines == 20) break;
        --start;
    }
    out.Text("\nLast run-log lines:\n");
    for (size_t i = start; i < end; ++i) {
        if (text[i] == '\r') continue;
        out.Text(text + i, 1);
    }
    if (end > start && text[end - 1] != '\n') out.Text("\n");
}

// What the frame-pointer walk above cannot give: the signal, every
// thread's stack named by function, file and line, the last message of the
// window toolkit and the last lines of the run log.
void WriteCrashDetails(int fd, int sig, const siginfo_t* info, const void* context) {
    {
        SignalSafeWriter out(fd);
        out.Text("\nSignal: ");
        out.Decimal(sig);
        out.Text(" ");
        out.Text(SignalName(sig));
        out.Text(", code ");
        out.Decimal(info ? info->si_code : 0);
        if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL)) {
            out.Text(", address ");
            out.Hex(reinterpret_cast<uintptr_t>(info->si_addr), 16);
        } else if (info && info->si_code <= 0) {
            out.Text(", sent by process ");
            out.Decimal(info->si_pid);
        }
        out.Text("\n");
    }
    const int threads = crashstacks::Collect(g_stacks, crashstacks::kMaxThreads, ReadRegisters(context).ip);
    crashsymbols::WriteStacks(fd, g_stacks, threads);
    SignalSafeWriter out(fd);
    if (g_lastMessage[0]) {
        out.Text("\nLast toolkit message: ");
        out.Text(g_lastMessage);
        out.Text("\n");
    }
    WriteRunLogTail(out);
}

void CrashSignalHandler(int sig, siginfo_t* info, void* context) {
    int saved = errno;
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    g_reporting.fetch_add(1);
    const bool writer = TakeWriter(self);
    int fd = ::open(g_state.reportPath, O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        WriteCrashReport(fd, sig, info, context);
        // Only one thread at a time names the stacks: the tables they use
        // are shared, and a fault inside the handler writes the plain part.
        if (writer) WriteCrashDetails(fd, sig, info, context);
        ::close(fd);
    }
    if (writer) g_writer.store(0);
    g_reporting.fetch_sub(1);
    // The process ends with this signal: the threads already reporting
    // finish their reports first.
    for (int step = 0; step < kWaitSteps && g_reporting.load() > 0; ++step) PauseOneMillisecond();
    // Hand the signal on to the handler that was there before.
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == sig) sigaction(sig, &g_state.previous[i], nullptr);
    }
    errno = saved;
    raise(sig);
}

constexpr size_t kAltStackSize = 64 * 1024;

}  // namespace

std::string CrashReportPathFor(const std::string& exePath) {
    size_t slash = exePath.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = exePath.find_last_of('.');
    if (dot != std::string::npos && dot >= nameStart && exePath.size() - dot - 1 >= 3) {
        return exePath.substr(0, dot + 1) + "RPT";
    }
    return exePath + ".RPT";
}

uint32_t ExceptionCodeForSignal(int signalNumber, int signalCode) {
    switch (signalNumber) {
        case SIGSEGV:
            return 0xC0000005u;
        case SIGBUS:
            return signalCode == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
        case SIGFPE:
            switch (signalCode) {
                case FPE_INTDIV: return 0xC0000094u;
                case FPE_INTOVF: return 0xC0000095u;
                case FPE_FLTDIV: return 0xC000008Eu;
                case FPE_FLTOVF: return 0xC0000091u;
                case FPE_FLTUND: return 0xC0000093u;
                case FPE_FLTRES: return 0xC000008Fu;
                case FPE_FLTSUB: return 0xC000008Cu;
                default: return 0xC0000090u;
            }
        case SIGILL:
            return (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) ? 0xC0000096u : 0xC000001Du;
        case SIGABRT:
            return kFatalAppExit;
        default:
            return 0;
    }
}

const char* GetExceptionName(uint32_t code) {
    for (const CodeName& entry : kExceptionNames) {
        if (entry.code == code) return entry.name;
    }
    for (const CodeName& entry : kSystemTexts) {
        if (entry.code == code) return entry.name;
    }
    return "";
}

void WriteCrashReport(int fd, int signalNumber, const void* signalInfo, const void* context) {
    const auto* info = static_cast<const siginfo_t*>(signalInfo);
    uint32_t code = ExceptionCodeForSignal(signalNumber, info ? info->si_code : 0);
    Registers r = ReadRegisters(context);
    uintptr_t faultAddress = r.ip;
    if (faultAddress == 0 && info) faultAddress = reinterpret_cast<uintptr_t>(info->si_addr);

    SignalSafeWriter out(fd);
    out.Text("//=====================================================\n");
    out.Text("Exception code: ");
    out.Hex(code, 8);
    out.Text(" ");
    out.Text(GetExceptionName(code));
    out.Text("\n");

    char module[kPathCapacity] = {};
    int section = 0;
    uintptr_t offset = 0;
    GetModuleForAddress(faultAddress, module, sizeof(module), section, offset);
    out.Text("Fault address:  ");
    out.Hex(faultAddress, 8);
    out.Text(" ");
    out.Hex(static_cast<uint64_t>(section), 2);
    out.Text(":");
    out.Hex(offset, 8);
    out.Text(" ");
    out.Text(module);
    out.Text("\n");

    out.Text("\nRegisters:\n");
    const char* names[] = {"EAX:", "EBX:", "ECX:", "EDX:", "ESI:", "EDI:"};
    const uint64_t values[] = {r.ax, r.bx, r.cx, r.dx, r.si, r.di};
    for (int i = 0; i < 6; ++i) {
        out.Text(names[i]);
        out.Hex(values[i], 8);
        out.Text("\n");
    }
    out.Text("CS:EIP:");
    out.Hex(r.cs, 4);
    out.Text(":");
    out.Hex(r.ip, 8);
    out.Text("\nSS:ESP:");
    out.Hex(r.ss, 4);
    out.Text(":");
    out.Hex(r.sp, 8);
    out.Text("  EBP:");
    out.Hex(r.bp, 8);
    out.Text("\nDS:");
    out.Hex(r.ds, 4);
    out.Text("  ES:");
    out.Hex(r.es, 4);
    out.Text("  FS:");
    out.Hex(r.fs, 4);
    out.Text("  GS:");
    out.Hex(r.gs, 4);
    out.Text("\nFlags:");
    out.Hex(r.flags, 8);
    out.Text("\n");

    WriteCallStack(out, faultAddress, r.bp);
    out.Text("\n");
}

bool InstallCrashReporter(const std::string& reportPath) {
    std::string target = reportPath;
    if (target.empty()) {
        const std::string exe = process::CurrentExecutablePath();
        if (exe.empty()) return false;
        target = CrashReportPathFor(exe);
    }
    if (target.size() >= kPathCapacity) return false;
    memcpy(g_state.reportPath, target.c_str(), target.size() + 1);
    if (g_state.installed) return true;

    crashstacks::Prepare();
    crashsymbols::Prepare();
    if (g_state.probePipe[0] < 0 && pipe2(g_state.probePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_state.probePipe[0] = g_state.probePipe[1] = -1;
    }
    // The handlers run on their own stack so that a stack overflow can still
    // be reported. The stack is per thread; other threads use their own.
    if (!g_state.altStack) {
        g_state.altStack = new char[kAltStackSize];
        stack_t ss{};
        ss.ss_sp = g_state.altStack;
        ss.ss_size = kAltStackSize;
        ss.ss_flags = 0;
        sigaltstack(&ss, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = CrashSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], &action, &g_state.previous[i]) != 0) return false;
    }
    g_state.installed = true;
    return true;
}

void RestoreCrashReporter() {
    if (!g_state.installed) return;
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_state.previous[i], nullptr);
    g_state.installed = false;
}

std::string GetCrashReportPath() { return g_state.reportPath; }

void SetCrashReportRunLog(const std::string& nativePath) {
    if (nativePath.size() >= kPathCapacity) return;
    memcpy(g_state.runLogPath, nativePath.c_str(), nativePath.size() + 1);
}

void NoteCrashReportMessage(const char* text) {
    while (g_messageBusy.test_and_set(std::memory_order_acquire)) {
    }
    const size_t n = text ? strnlen(text, kMessageCapacity - 1) : 0;
    if (n) memcpy(g_lastMessage, text, n);
    g_lastMessage[n] = '\0';
    g_messageBusy.clear(std::memory_order_release);
}

namespace {

// The calling thread's alternate signal stack, given back when it ends.
struct ThreadSignalStack {
    char* stack = nullptr;
    ~ThreadSignalStack() {
        if (!stack) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
        delete[] stack;
    }
};
thread_local ThreadSignalStack t_signalStack;

}  // namespace

void PrepareThreadForCrashReports() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;  // has one
    if (t_signalStack.stack) return;
    t_signalStack.stack = new char[kAltStackSize];
    stack_t ss{};
    ss.ss_sp = t_signalStack.stack;
    ss.ss_size = kAltStackSize;
    if (sigaltstack(&ss, nullptr) != 0) {
        delete[] t_signalStack.stack;
        t_signalStack.stack = nullptr;
    }
}
