/*
 * Turns raw stack addresses into the named frames of a report, using static buffers. WriteStacks
 * maps each frame to a loaded module and a module-relative address, runs the line-table reader
 * once per module, and then prints the threads. The readers' output collects in one shared buffer,
 * and each frame keeps only an offset and length into it. Both passes number the frames across all
 * stacks in the same order, which ties a frame to its text. Prepare has to run earlier for names
 * to appear. The scratch state is shared, so two calls must not overlap.
 */
#include "platform/CrashSymbolizer.h"

#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Process.h"
#include "platform/SignalSafeWriter.h"

extern char** environ;

namespace crashsymbols {

namespace {

constexpr size_t kPathCapacity = 4096;
constexpr int kMaxModules = 64;
// 128 threads of 64 frames make 8192 entries in each per-frame array below.
constexpr int kMaxAddresses = crashstacks::kMaxThreads * crashstacks::kMaxFrames;
constexpr size_t kOutputCapacity = 1 << 20;
constexpr int kDeadlineMs = 15000;  // for the whole report: a report without names beats none

char g_reader[kPathCapacity] = {};

struct Module {
    // What the loader added to the addresses in the file; subtracting it gives the numbering the
    // reader works with.
    uintptr_t bias = 0;
    char path[kPathCapacity] = {};
};

// Everything lives in static storage: the handler allocates nothing.
struct Scratch {
    Module modules[kMaxModules];
    int moduleCount = 0;
    // Per frame, in the order of the stacks: its module (-1: none), its
    // address in the module's own numbering, and its text in `output`.
    int frameModule[kMaxAddresses];
    uintptr_t frameAddress[kMaxAddresses];
    // Holds a valid offset only where textLength is not 0, since only the length is reset for each
    // report.
    size_t textStart[kMaxAddresses];
    size_t textLength[kMaxAddresses];
    // "0x", up to 16 digits and the terminator need 19 bytes.
    char addressText[kMaxAddresses][20];
    // Besides the addresses come the program, six options, the module path and the closing null: 9
    // of the 16 extra entries.
    const char* argv[kMaxAddresses + 16];
    char output[kOutputCapacity];
    size_t outputLength = 0;
};
Scratch g_scratch;

struct BiasLookup {
    uintptr_t address = 0;
    bool found = false;
    uintptr_t bias = 0;
    const char* name = nullptr;
};

// Called by dl_iterate_phdr once per loaded module; returning 1 ends the iteration, so lookup
// keeps the match.
int FindBias(struct dl_phdr_info* info, size_t, void* data) {
    auto* lookup = static_cast<BiasLookup*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        if (lookup->address >= start && lookup->address < start + ph.p_memsz) {
            lookup->found = true;
            lookup->bias = info->dlpi_addr;
            lookup->name = info->dlpi_name;
            return 1;
        }
    }
    return 0;
}

// The module holding address (added to the table when new), or -1.
int ModuleOf(uintptr_t address) {
    BiasLookup lookup;
    lookup.address = address;
    dl_iterate_phdr(FindBias, &lookup);
    if (!lookup.found) return -1;
    char path[kPathCapacity] = {};
    // The loader lists the main program with an empty name, so its path comes from /proc instead.
    if (lookup.name && lookup.name[0]) {
        const size_t n = strnlen(lookup.name, kPathCapacity - 1);
        memcpy(path, lookup.name, n);
    } else {
        // readlink adds no terminator: the zeroed buffer and the byte held back supply it.
        const ssize_t n = readlink("/proc/self/exe", path, kPathCapacity - 1);
        if (n <= 0) return -1;
    }
    Scratch& s = g_scratch;
    for (int i = 0; i < s.moduleCount; ++i) {
        if (s.modules[i].bias == lookup.bias && strcmp(s.modules[i].path, path) == 0) return i;
    }
    // With the table full, a frame of a further module is treated like one outside all modules.
    if (s.moduleCount == kMaxModules) return -1;
    s.modules[s.moduleCount].bias = lookup.bias;
    memcpy(s.modules[s.moduleCount].path, path, sizeof(path));
    return s.moduleCount++;
}

// Digits come out lowest first and are then copied backwards: 0x1a2b is collected as b, 2, a, 1.
// The do loop runs at least once, so 0 gives "0x0".
void FormatHex(char* out, uintptr_t value) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    out[0] = '0';
    out[1] = 'x';
    int len = 2;
    while (n > 0) out[len++] = digits[--n];
    out[len] = '\0';
}

// The monotonic clock keeps the deadline right when the wall clock is changed meanwhile.
int64_t NowMs() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Runs the reader on the frames of one module and appends what it prints to
// the output buffer. Its lines come in the order of the addresses, one
// starting with "0x" per address, continued by "(inlined by)" lines.
void RunReader(int module, int frameCount, int64_t deadline) {
    Scratch& s = g_scratch;
    int argc = 0;
    s.argv[argc++] = g_reader;
    // -a prints the address that marks where a frame's text begins, -p keeps function and place on
    // one line, and -i adds the inlined callers.
    for (const char* option : {"-C", "-f", "-i", "-p", "-a", "-e"}) s.argv[argc++] = option;
    s.argv[argc++] = s.modules[module].path;
    int first = -1, asked = 0;
    for (int i = 0; i < frameCount; ++i) {
        if (s.frameModule[i] != module) continue;
        if (first < 0) first = i;
        FormatHex(s.addressText[i], s.frameAddress[i]);
        s.argv[argc++] = s.addressText[i];
        ++asked;
    }
    s.argv[argc] = nullptr;
    if (asked == 0) return;

    int pipeFds[2];
    // Close-on-exec drops the child's own pipe descriptors when the reader starts; only the copy
    // made as its standard output stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    // A plain system fork: the library's fork handlers take locks that the
    // faulting thread may hold.
    const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);
        ::execve(g_reader, const_cast<char* const*>(s.argv), environ);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's write end is closed by now; left open, it would keep the read loop from ever
    // seeing the end of the output.
    if (child < 0) {
        ::close(pipeFds[0]);
        return;
    }
    const size_t start = s.outputLength;
    for (;;) {
        // Computed anew on each round, so interrupted or partial reads cannot stretch the total
        // wait.
        const int64_t left = deadline - NowMs();
        if (left <= 0) break;
        struct pollfd p {pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        if (s.outputLength == kOutputCapacity) break;
        const ssize_t got = ::read(pipeFds[0], s.output + s.outputLength, kOutputCapacity - s.outputLength);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        s.outputLength += static_cast<size_t>(got);
    }
    ::close(pipeFds[0]);
    ::kill(static_cast<pid_t>(child), SIGKILL);
    ::waitpid(static_cast<pid_t>(child), nullptr, 0);

    // Hand each frame of the module its lines.
    size_t at = start;
    // Visits the module's frames in the order their addresses were passed, so the next unread
    // record belongs to the next frame. If the output was cut short, the remaining frames keep
    // length 0.
    for (int i = first; i < frameCount; ++i) {
        if (s.frameModule[i] != module) continue;
        // A record starts only at "0x" at the beginning of a line; the same characters inside a
        // function name or path do not count.
        while (at < s.outputLength && !(s.output[at] == '0' && at + 1 < s.outputLength && s.output[at + 1] == 'x' &&
                                         (at == start || s.output[at - 1] == '\n')))
            ++at;
        if (at >= s.outputLength) break;
        size_t end = at + 2;
        while (end < s.outputLength) {
            const char* nl = static_cast<const char*>(memchr(s.output + end, '\n', s.outputLength - end));
            if (!nl) {
                end = s.outputLength;
                break;
            }
            end = static_cast<size_t>(nl - s.output) + 1;
            // Lines without a leading "0x" are inlined callers and stay in this record.
            if (end + 1 < s.outputLength && s.output[end] == '0' && s.output[end + 1] == 'x') break;
        }
        // Past "0x...: " comes the function and its place.
        const char* colon = static_cast<const char*>(memchr(s.output + at, ':', end - at));
        // In "0x1136: main at /a.cpp:4" the colon is at 6 and the text starts at 8. The clamp
        // below covers a record that ends right after its colon.
        size_t textStart = colon ? static_cast<size_t>(colon - s.output) + 2 : at;
        if (textStart > end) textStart = end;
        s.textStart[i] = textStart;
        s.textLength[i] = end - textStart;
        at = end;
    }
}

void WriteFrameText(SignalSafeWriter& out, int frame) {
    const Scratch& s = g_scratch;
    const char* text = s.output + s.textStart[frame];
    size_t length = s.textLength[frame];
    while (length > 0 && text[length - 1] == '\n') --length;
    // Inlined callers go on lines of their own below the frame.
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            // The 7 characters are the line break and six spaces.
            out.Text("\n      ", 7);
            continue;
        }
        out.Text(text + i, 1);
    }
}

}  // namespace

void Prepare() {
    const std::string reader = process::FindOnPath("addr2line");
    // A path that does not fit is treated as if no reader was found.
    if (reader.empty() || reader.size() >= kPathCapacity) return;
    memcpy(g_reader, reader.c_str(), reader.size() + 1);
}

void WriteStacks(int fd, const crashstacks::ThreadStack* stacks, int count) {
    Scratch& s = g_scratch;
    s.moduleCount = 0;
    s.outputLength = 0;
    int frames = 0;
    for (int t = 0; t < count; ++t) {
        for (int f = 0; f < stacks[t].count && frames < kMaxAddresses; ++f, ++frames) {
            const uintptr_t pc = stacks[t].frames[f];
            // A return address points past its call: the call's line is
            // the one of the byte before.
            const uintptr_t look = f == 0 ? pc : pc - 1;
            const int module = ModuleOf(look);
            s.frameModule[frames] = module;
            // With bias 0x7f0000000000, a return address of 0x7f0000001137 is looked up as
            // 0x7f0000001136 and stored as 0x1136.
            s.frameAddress[frames] = module >= 0 ? look - s.modules[module].bias : look;
            s.textLength[frames] = 0;
        }
    }
    if (g_reader[0]) {
        const int64_t deadline = NowMs() + kDeadlineMs;
        // All modules share one deadline, so time spent on an early one is missing for the later
        // ones.
        for (int m = 0; m < s.moduleCount && NowMs() < deadline; ++m) RunReader(m, frames, deadline);
    }

    SignalSafeWriter out(fd);
    out.Text("\nThreads: ");
    out.Decimal(static_cast<int64_t>(count));
    out.Text("\n");
    // Must advance exactly as in the first pass, with the same limit, or frames would get each
    // other's text.
    int frame = 0;
    for (int t = 0; t < count; ++t) {
        const crashstacks::ThreadStack& stack = stacks[t];
        out.Text("\nThread ");
        out.Decimal(static_cast<int64_t>(stack.tid));
        out.Text(" \"");
        out.Text(stack.name);
        out.Text("\"");
        if (stack.faulting) out.Text(" (the signal's thread)");
        if (!stack.answered) out.Text(" (gave no stack)");
        out.Text(":\n");
        for (int f = 0; f < stack.count && frame < kMaxAddresses; ++f, ++frame) {
            out.Text("  #");
            out.Decimal(static_cast<int64_t>(f));
            out.Text(f < 10 ? "   " : "  ");
            // This is the address as collected, while the bracket shows the one looked up, which
            // is one lower for return addresses.
            out.Hex(stack.frames[f], 16);
            out.Text("  ");
            if (s.textLength[frame] > 0) WriteFrameText(out, frame);
            else out.Text("??");
            out.Text("  [");
            const int module = s.frameModule[frame];
            if (module >= 0) {
                const char* path = s.modules[module].path;
                const char* slash = strrchr(path, '/');
                out.Text(slash ? slash + 1 : path);
                out.Text("+0x");
            }
            // Without a module this is the plain address, with no name or "+0x" before it.
            out.Hex(s.frameAddress[frame], 1);
            out.Text("]\n");
        }
    }
}

}  // namespace crashsymbols
