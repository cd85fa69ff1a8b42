#include "platform/SessionEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/CrashReport.h"

namespace sessionend {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read by the watcher; set once and never closed.
int g_pipe[2] = {-1, -1};

struct State {
    std::mutex lock;
    std::function<void()> onEnd;
    bool watching = false;
};

State& TheState() {
    static State* state = new State;  // lives to the very end of the process
    return *state;
}

// Async-signal-safe: one write, errno kept.
void OnSignal(int sig) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void RestoreDefaults() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

void Watch() {
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(g_pipe[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        break;
    }
    RestoreDefaults();
    std::function<void()> onEnd;
    {
        State& st = TheState();
        std::lock_guard<std::mutex> g(st.lock);
        onEnd = st.onEnd;
    }
    if (onEnd) onEnd();
}

}  // namespace

bool Install(std::function<void()> onEnd) {
    State& st = TheState();
    std::lock_guard<std::mutex> g(st.lock);
    st.onEnd = std::move(onEnd);
    if (st.watching) return true;
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC) != 0) return false;
    // A full pipe must never block the handler: one byte is all it needs.
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    std::thread([] {
        PrepareThreadForCrashReports();
        Watch();
    }).detach();
    st.watching = true;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        if (::sigaction(sig, &action, nullptr) != 0) return false;
    return true;
}

}  // namespace sessionend
