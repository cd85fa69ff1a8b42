#include "frames/InitPackageQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "comm/RequestSending.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "dialogs/KeyboardWizard.h"
#include "frames/VqChildFrame.h"
#include "pages/PageRequests.h"
#include "platform/GuiTask.h"
#include "platform/Thread.h"
#include "platform/ByteReader.h"
#include "platform/ui/Frame.h"

namespace {

constexpr DWORD kSmallestPackage = 168;
constexpr DWORD kExitWaitMs = 1000;

void FreePackage(RelayRecord* package) {
    if (!package) return;
    delete[] package->m_pData;
    delete package;
}

struct Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<RelayRecord*> queue;
    bool stop = false;
    bool started = false;
    std::chrono::milliseconds pause{1000};
    CWorkerThread thread;
    std::atomic<int> processed{0};

    // A process that ends while the worker still runs (an exit that
    // skipped StopInitPackageWorker) stops it; the thread's own end would
    // wait for it without end.
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (!thread.Join(kExitWaitMs)) thread.Detach();
        for (RelayRecord* package : queue) FreePackage(package);
    }
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

// Each market's trading day as its table names it.
std::map<MarketType, int32_t> MarketDays() {
    std::map<MarketType, int32_t> days;
    MarketReadLock lock;
    ForEachMarket([&](MarketType type, MarketInfo& market) { days[type] = market.Head().m_lDate; });
    return days;
}

// A new day's table brings the day's previous closes: every open page takes
// its stocks' records again and asks for its data, so that it draws the new
// day against the new base rather than the day before's. Without a server
// link a request would reach only the local store, whose stored day would
// replace the live values the page shows: the page is only drawn again.
void RedrawPagesOnTheNewDay() {
    const bool linked = HasServerConnection(kServerClassQuotes);
    for (HWND window : AfxSnapshotFrameWindows()) {
        auto* frame = ::IsWindow(window) ? dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(window)) : nullptr;
        if (!frame) continue;
        RefreshPageStockRecords(frame);
        if (linked) frame->RequestPageDataAgain();
        else frame->Invalidate();
    }
}

void RunOnePackage(RelayRecord* package) {
    if (IsUsableInitPackage(*package)) {
        const std::map<MarketType, int32_t> before = MarketDays();
        try {
            ApplyInitPackage(package->m_pData, static_cast<int>(package->m_dwTotal));
        } catch (...) {
            // A package that throws ends its walk; the worker goes on.
        }
        const bool newDay = MarketDays() != before;
        // The wizard rebuilds its order on the GUI thread.
        guitask::Post([newDay] {
            ReloadKeyboardWizardOrder();
            if (newDay) RedrawPagesOnTheNewDay();
        });
    }
    FreePackage(package);
    ++TheWorker().processed;
}

void WorkerLoop() {
    Worker& w = TheWorker();
    for (;;) {
        RelayRecord* package = nullptr;
        {
            std::unique_lock<std::mutex> lock(w.mutex);
            w.wake.wait_for(lock, w.pause, [&] { return w.stop; });
            if (w.stop) return;
            if (w.queue.empty()) continue;
            package = w.queue.front();
            w.queue.pop_front();
        }
        RunOnePackage(package);
    }
}

}  // namespace

bool IsUsableInitPackage(const RelayRecord& package) {
    return package.m_pData && package.m_dwTotal > kSmallestPackage && package.m_dwReceived != 0 &&
           LoadUnaligned<int16_t>(package.m_pData + 16) > 0;
}

void QueueInitPackage(RelayRecord* package) {
    if (!package) return;
    Worker& w = TheWorker();
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.queue.push_back(package);
        if (!w.started) {
            w.started = true;
            w.stop = false;
            start = true;
        }
    }
    if (start && !w.thread.Start(WorkerLoop)) {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.started = false;
    }
}

bool StopInitPackageWorker(std::chrono::milliseconds timeout) {
    Worker& w = TheWorker();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.stop = true;
    }
    w.wake.notify_all();
    const bool joined = w.thread.Join(static_cast<DWORD>(timeout.count()));
    if (!joined) w.thread.Detach();
    std::deque<RelayRecord*> left;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        left.swap(w.queue);
        w.started = false;
    }
    for (RelayRecord* package : left) FreePackage(package);
    return joined;
}

void SetInitPackagePause(std::chrono::milliseconds pause) {
    std::lock_guard<std::mutex> lock(TheWorker().mutex);
    TheWorker().pause = pause;
}

int ProcessedInitPackages() { return TheWorker().processed.load(); }
