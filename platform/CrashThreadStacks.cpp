/*
 * Gathers the stacks of the process's threads from inside a signal handler. Collect walks its own
 * thread, lists the others through /proc, publishes the caller's slots in two atomics and signals
 * each thread. The handler running there finds its slot by thread id, fills it and raises the
 * answered flag, which Collect polls. Prepare has to come first; without it Collect returns the
 * calling thread alone.
 */
#include "platform/CrashThreadStacks.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace crashstacks {

namespace {

// The slots being filled; a thread asked for its stack finds its own by id.
std::atomic<ThreadStack*> g_slots{nullptr};
std::atomic<int> g_slotCount{0};
// Collect signals other threads only when this is set, because the default action of a real-time
// signal ends the process.
std::atomic<bool> g_prepared{false};

// A function because SIGRTMIN is a value the C library gives at run time, not a constant.
int RequestSignal() { return SIGRTMIN + 4; }

pid_t CurrentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

uintptr_t InterruptedPc(const void* context) {
    if (!context) return 0;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

// Walks the calling thread's stack into slot, from the interrupted pc on
// when it is among the frames (the handler's own frames come before it).
void WalkInto(ThreadStack& slot, uintptr_t interruptedPc) {
    // The 16 extra entries leave room for the handler's own frames, which are dropped below.
    void* raw[kMaxFrames + 16];
    const int n = backtrace(raw, kMaxFrames + 16);
    int first = 0;
    if (interruptedPc != 0) {
        // If the interrupted pc is found at index 5, entries 0 to 4 are skipped and it becomes
        // frames[0]. If it is not found, the walk is kept from its start.
        for (int i = 0; i < n; ++i) {
            if (reinterpret_cast<uintptr_t>(raw[i]) == interruptedPc) {
                first = i;
                break;
            }
        }
    }
    int count = 0;
    for (int i = first; i < n && count < kMaxFrames; ++i) slot.frames[count++] = reinterpret_cast<uintptr_t>(raw[i]);
    // When the walk gives nothing, the interrupted pc still makes a stack of one frame.
    if (count == 0 && interruptedPc != 0) slot.frames[count++] = interruptedPc;
    slot.count = count;
}

// Builds the path by hand: thread 4711 gives "/proc/self/task/4711/comm". The name stays empty
// when the file cannot be opened or read.
void ReadThreadName(pid_t tid, char* name, size_t size) {
    char path[64] = "/proc/self/task/";
    size_t len = strlen(path);
    char digits[16];
    int n = 0;
    unsigned value = static_cast<unsigned>(tid);
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) path[len++] = digits[--n];
    memcpy(path + len, "/comm", 6);
    name[0] = '\0';
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t got = ::read(fd, name, size - 1);
    ::close(fd);
    size_t end = got > 0 ? static_cast<size_t>(got) : 0;
    while (end > 0 && (name[end - 1] == '\n' || name[end - 1] == '\0')) --end;
    name[end] = '\0';
}

void StackRequestHandler(int, siginfo_t*, void* context) {
    // The interrupted code may be about to read errno, so the handler must leave it as it was.
    const int saved = errno;
    ThreadStack* slots = g_slots.load();
    const int count = g_slotCount.load();
    const pid_t self = CurrentTid();
    for (int i = 0; slots && i < count; ++i) {
        if (slots[i].tid != self || slots[i].answered) continue;
        WalkInto(slots[i], InterruptedPc(context));
        // The release store pairs with the acquire load in AllAnswered: whoever sees the flag also
        // sees the finished frames and count.
        __atomic_store_n(&slots[i].answered, true, __ATOMIC_RELEASE);
        break;
    }
    errno = saved;
}

// The ids of the process's threads other than self, from /proc/self/task.
int ListOtherThreads(pid_t self, pid_t* tids, int capacity) {
    const int fd = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int found = 0;
    alignas(8) char buffer[4096];
    for (;;) {
        // The raw system call fills a local buffer, where opendir would allocate memory.
        const long got = syscall(SYS_getdents64, fd, buffer, sizeof(buffer));
        if (got <= 0) break;
        for (long offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + offset);
            // Advanced before the name is tested, so that skipping "." and ".." still moves on to
            // the next entry.
            offset += entry->d_reclen;
            pid_t tid = 0;
            const char* p = entry->d_name;
            if (*p < '0' || *p > '9') continue;
            for (; *p >= '0' && *p <= '9'; ++p) tid = tid * 10 + (*p - '0');
            if (tid != self && found < capacity) tids[found++] = tid;
        }
    }
    ::close(fd);
    return found;
}

bool AllAnswered(const ThreadStack* stacks, int count) {
    for (int i = 0; i < count; ++i) {
        if (!__atomic_load_n(&stacks[i].answered, __ATOMIC_ACQUIRE)) return false;
    }
    return true;
}

}  // namespace

void Prepare() {
    if (g_prepared.exchange(true)) return;
    // The first walk loads the unwinder library: done here, not in a handler.
    void* warm[4];
    backtrace(warm, 4);
    struct sigaction action {};
    action.sa_sigaction = StackRequestHandler;
    // SA_RESTART lets many interrupted system calls resume after the walk; SA_ONSTACK uses the
    // thread's alternate stack if it has one.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(RequestSignal(), &action, nullptr);
}

int Collect(ThreadStack* stacks, int capacity, uintptr_t interruptedPc) {
    if (capacity <= 0) return 0;
    const pid_t self = CurrentTid();
    ThreadStack& own = stacks[0];
    own = ThreadStack{};
    own.tid = self;
    own.faulting = true;
    ReadThreadName(self, own.name, sizeof(own.name));
    WalkInto(own, interruptedPc);
    own.answered = true;
    if (!g_prepared.load()) return 1;

    pid_t tids[kMaxThreads];
    // One slot is already taken by the calling thread, so a capacity of 128 leaves 127.
    const int others = ListOtherThreads(self, tids, capacity - 1 < kMaxThreads ? capacity - 1 : kMaxThreads);
    for (int i = 0; i < others; ++i) {
        stacks[1 + i] = ThreadStack{};
        stacks[1 + i].tid = tids[i];
        ReadThreadName(tids[i], stacks[1 + i].name, sizeof(stacks[1 + i].name));
    }
    // The count is stored before the pointer, so a handler that sees the slots also sees how many
    // there are.
    g_slotCount.store(1 + others);
    g_slots.store(stacks);
    const pid_t pid = getpid();
    for (int i = 0; i < others; ++i) {
        if (syscall(SYS_tgkill, pid, tids[i], RequestSignal()) != 0) stacks[1 + i].answered = true;  // gone
    }
    // A thread with the signal blocked, or stopped, never answers.
    for (int step = 0; step < 1000 && !AllAnswered(stacks + 1, others); ++step) {
        struct timespec pause {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    // A request handled after this finds no slots and does nothing.
    g_slots.store(nullptr);
    g_slotCount.store(0);
    return 1 + others;
}

}  // namespace crashstacks
