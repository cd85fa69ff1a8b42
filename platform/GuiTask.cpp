#include "platform/GuiTask.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/GuiTaskInternal.h"

namespace guitask {
namespace {

struct Completion {
    bool done = false;
    std::exception_ptr error;
};

struct Task {
    std::function<void()> fn;
    std::shared_ptr<Completion> completion;  // null for Post
};

struct State {
    std::mutex lock;
    std::condition_variable guiCv;   // new hand-over or NotifyWaiters
    std::condition_variable doneCv;  // a hand-over finished
    std::deque<Task> queue;
    bool hasGui = false;
    std::thread::id gui;
    std::function<void()> wake;
    // A wake is on its way to the event loop: more hand-overs need no other
    // one, so that one loop pass serves one bounded pass, not one per task.
    bool wakePending = false;
    uint64_t notifySeq = 0;
    std::atomic<int> guiWaiting{0};
};

State& S() {
    static State* s = new State;  // used by threads until the very end
    return *s;
}

// Slice after which a GUI-side wait tests its condition again even without
// a notification (conditions that nothing here can announce).
constexpr auto kRecheckSlice = std::chrono::milliseconds(10);

void Enqueue(Task task) {
    State& s = S();
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.queue.push_back(std::move(task));
        if (s.wake && !s.wakePending) {
            s.wakePending = true;
            wake = s.wake;
        }
    }
    s.guiCv.notify_all();
    if (wake) wake();
}

}  // namespace

void SetGuiThread() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    s.gui = std::this_thread::get_id();
    s.hasGui = true;
}

bool IsGuiThread() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.hasGui && s.gui == std::this_thread::get_id();
}

bool IsGuiThreadOrNone() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return !s.hasGui || s.gui == std::this_thread::get_id();
}

static bool HasGuiThread() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.hasGui;
}

void RunOnGuiAndWait(const std::function<void()>& fn) {
    if (!fn) return;
    // On the GUI thread, or before any GUI thread exists, run at once.
    if (IsGuiThread() || !HasGuiThread()) {
        fn();
        return;
    }
    auto completion = std::make_shared<Completion>();
    Enqueue(Task{fn, completion});
    State& s = S();
    {
        std::unique_lock<std::mutex> g(s.lock);
        s.doneCv.wait(g, [&] { return completion->done; });
    }
    if (completion->error) std::rethrow_exception(completion->error);
}

void Post(std::function<void()> fn) {
    if (fn) Enqueue(Task{std::move(fn), nullptr});
}

size_t PendingCount() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.lock);
    return s.queue.size();
}

namespace {

// Runs what was queued when it started, but at most maxTasks of it and,
// once the time until has passed, nothing more (a long task ends the pass
// after it). Only on the GUI thread.
int Serve(size_t maxTasks, std::chrono::steady_clock::time_point until) {
    State& s = S();
    size_t budget;
    {
        std::lock_guard<std::mutex> g(s.lock);
        if (s.hasGui && s.gui != std::this_thread::get_id()) return 0;
        // Only what is queued now: a task that posts again runs next time.
        budget = std::min(s.queue.size(), maxTasks);
    }
    int ran = 0;
    while (budget-- > 0) {
        Task task;
        {
            std::lock_guard<std::mutex> g(s.lock);
            if (s.queue.empty()) break;
            task = std::move(s.queue.front());
            s.queue.pop_front();
        }
        std::exception_ptr error;
        try {
            task.fn();
        } catch (...) {
            error = std::current_exception();
            // A waiting caller gets it back; a posted task's goes to the report.
            if (!task.completion) ReportUnhandledError("posted task");
        }
        ++ran;
        if (task.completion) {
            {
                std::lock_guard<std::mutex> g(s.lock);
                task.completion->error = error;
                task.completion->done = true;
            }
            s.doneCv.notify_all();
        }
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return ran;
}

}  // namespace

int ServePendingGuiTasks() {
    {
        // Everything queued runs now: whatever comes next asks for a wake
        // of its own (one still on its way only serves an empty pass).
        State& s = S();
        std::lock_guard<std::mutex> g(s.lock);
        if (!s.hasGui || s.gui == std::this_thread::get_id()) s.wakePending = false;
    }
    return Serve(SIZE_MAX, std::chrono::steady_clock::time_point::max());
}

namespace detail {

int ServeTaskPass(size_t maxTasks, std::chrono::milliseconds maxTime) {
    State& s = S();
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> g(s.lock);
        // The next wake is asked for before this pass runs: what the pass
        // leaves runs in the loop's next round, after the events waiting now,
        // and a nested loop (a dialog a task opens) serves it meanwhile.
        s.wakePending = !s.queue.empty() && s.wake;
        if (s.wakePending) wake = s.wake;
    }
    if (wake) wake();
    return Serve(maxTasks, std::chrono::steady_clock::now() + maxTime);
}

}  // namespace detail

bool WaitServingGui(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    State& s = S();
    const bool forever = timeout >= std::chrono::hours(24 * 365);
    const auto deadline = forever ? clock::time_point::max() : clock::now() + std::max(timeout, decltype(timeout)(0));
    s.guiWaiting.fetch_add(1);
    struct Leave {
        State& s;
        ~Leave() { s.guiWaiting.fetch_sub(1); }
    } leave{s};
    for (;;) {
        uint64_t seq;
        {
            std::lock_guard<std::mutex> g(s.lock);
            seq = s.notifySeq;
        }
        // A bounded pass, so that a flood queued meanwhile cannot keep a
        // wait whose condition is met from returning.
        Serve(detail::kPassTasks, clock::now() + detail::kPassTime);
        // done() is evaluated once per round and its answer returned as it
        // is: a condition that consumes (an automatic-reset event) must not
        // be asked twice.
        if (done()) return true;
        auto now = clock::now();
        if (now >= deadline) return false;
        auto until = (deadline - now > kRecheckSlice) ? now + kRecheckSlice : deadline;
        std::unique_lock<std::mutex> g(s.lock);
        s.guiCv.wait_until(g, until, [&] {
            return s.notifySeq != seq || (!s.queue.empty() && (!s.hasGui || s.gui == std::this_thread::get_id()));
        });
    }
}

void SetWakeFunction(std::function<void()> wake) {
    State& s = S();
    bool pending;
    {
        std::lock_guard<std::mutex> g(s.lock);
        s.wake = wake;
        pending = !s.queue.empty();
        s.wakePending = pending && wake;
    }
    if (wake && pending) wake();
}

namespace detail {

void NotifyWaiters() {
    State& s = S();
    if (s.guiWaiting.load() == 0) return;
    {
        std::lock_guard<std::mutex> g(s.lock);
        ++s.notifySeq;
    }
    s.guiCv.notify_all();
}

}  // namespace detail
namespace {
std::mutex g_reporterLock;
std::function<void(const char*)>& Reporter() {
    static std::function<void(const char*)> reporter;
    return reporter;
}
}  // namespace

void SetUnhandledErrorReporter(std::function<void(const char* text)> reporter) {
    std::lock_guard<std::mutex> g(g_reporterLock);
    Reporter() = std::move(reporter);
}

void ReportUnhandledError(const char* where) {
    std::string text = std::string("unhandled exception in ") + (where ? where : "?") + ": ";
    try {
        throw;
    } catch (const std::exception& e) {
        text += e.what();
    } catch (...) {
        text += "(not a standard exception)";
    }
    std::function<void(const char*)> reporter;
    {
        std::lock_guard<std::mutex> g(g_reporterLock);
        reporter = Reporter();
    }
    if (reporter)
        reporter(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace guitask
