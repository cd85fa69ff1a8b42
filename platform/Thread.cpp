/*
 * Runs a function on its own thread and lets others wait for its end with a timeout, which
 * std::thread lacks. The worker reports its id and its end through a State it shares with the
 * CWorkerThread object; Join waits for that report and only then joins the real thread. It also
 * supplies the system thread and process ids.
 */
#include "platform/Thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)

#include "platform/CrashReport.h"
#include "platform/GuiTask.h"
#include "platform/GuiTaskInternal.h"

// Owned jointly by the CWorkerThread and the running thread, so it outlives a Detach. The lock
// guards finished and tid; the thread member is handled from the owner's side only.
struct CWorkerThread::State {
    std::mutex lock;
    std::condition_variable cv;
    bool finished = false;
    DWORD tid = 0;
    std::thread thread;
};

CWorkerThread::~CWorkerThread() { Join(INFINITE); }

bool CWorkerThread::Start(std::function<void()> fn) {
    // A thread that has finished but was not joined still counts as held, so call Join or Detach
    // before starting again.
    if (!fn || (m_state && m_state->thread.joinable())) return false;
    auto state = std::make_shared<State>();
    try {
        state->thread = std::thread([state, fn = std::move(fn)] {
            PrepareThreadForCrashReports();
            {
                std::lock_guard<std::mutex> g(state->lock);
                state->tid = GetCurrentThreadId();
            }
            state->cv.notify_all();
            // An exception leaving fn ends the whole program, as with any std::thread, so fn must
            // handle its own.
            fn();
            {
                std::lock_guard<std::mutex> g(state->lock);
                state->finished = true;
            }
            state->cv.notify_all();
            // A GUI thread in Join does not wait on cv, so it needs this separate wake-up.
            guitask::detail::NotifyWaiters();
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_state = std::move(state);
    return true;
}

bool CWorkerThread::Join(DWORD timeoutMs) {
    if (!m_state || !m_state->thread.joinable()) return true;
    State& s = *m_state;
    auto finished = [&s] {
        std::lock_guard<std::mutex> g(s.lock);
        return s.finished;
    };
    bool ended;
    if (guitask::IsGuiThread()) {
        ended = guitask::WaitServingGui(finished, guitask::detail::WaitDuration(timeoutMs));
    } else {
        std::unique_lock<std::mutex> g(s.lock);
        if (timeoutMs == INFINITE) {
            s.cv.wait(g, [&s] { return s.finished; });
            ended = true;
        } else {
            ended = s.cv.wait_for(g, std::chrono::milliseconds(timeoutMs), [&s] { return s.finished; });
        }
    }
    // After a timeout the thread is still held, and Join can be called again.
    if (!ended) return false;
    if (s.thread.get_id() == std::this_thread::get_id()) {
        s.thread.detach();  // a thread cannot join itself
    } else {
        s.thread.join();
    }
    return true;
}

void CWorkerThread::Detach() {
    if (m_state && m_state->thread.joinable()) m_state->thread.detach();
    m_state.reset();
}

bool CWorkerThread::IsRunning() const {
    if (!m_state || !m_state->thread.joinable()) return false;
    std::lock_guard<std::mutex> g(m_state->lock);
    return !m_state->finished;
}

DWORD CWorkerThread::GetThreadId() const {
    if (!m_state) return 0;
    // Right after Start this may still be 0, as the new thread stores its id itself. After a Join
    // the old id remains until the next Start or Detach.
    std::lock_guard<std::mutex> g(m_state->lock);
    return m_state->tid;
}

namespace {
// A thread's id never changes, so it is asked of the kernel once per
// thread. A forked child's only thread has a new id: the child handler
// clears the copy it inherited.
thread_local DWORD t_threadId = 0;
void ForgetThreadId() { t_threadId = 0; }
// Initialising this constant performs the registration. The prepare and parent handlers stay null
// because the parent's id does not change.
const int g_forkHandler = ::pthread_atfork(nullptr, nullptr, ForgetThreadId);
}  // namespace

DWORD GetCurrentThreadId() {
    (void)g_forkHandler;
    if (t_threadId == 0) t_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
    return t_threadId;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
