// CDataDownloadThread: the download window's worker for its blocking work.
// The window itself, its timers and its connection events stay on the GUI
// thread; the bar files it writes and merges are handed to this worker,
// which runs them one after another in the order they came. A job may post
// to the window when it is done. The worker ends with its window: Stop runs
// the jobs still waiting and joins.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CDataDownloadThread {
public:
    CDataDownloadThread() = default;
    ~CDataDownloadThread() { Stop(); }
    CDataDownloadThread(const CDataDownloadThread&) = delete;
    CDataDownloadThread& operator=(const CDataDownloadThread&) = delete;

    // False when the thread could not be made.
    bool Start();
    bool IsRunning() const { return m_thread.joinable(); }
    // Queues a job; false when the worker is not running (nothing queued).
    bool Post(std::function<void()> job);
    // Runs what is queued, then ends the thread.
    void Stop();

private:
    void Run();

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
};
