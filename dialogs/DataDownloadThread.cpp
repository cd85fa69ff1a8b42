/*
 * Runs posted jobs one at a time on a single thread, in the order they were queued under a mutex;
 * Post refuses jobs before Start has succeeded and once Stop has begun.
 */
#include "dialogs/DataDownloadThread.h"

#include <system_error>

bool CDataDownloadThread::Start() {
    if (m_thread.joinable()) return true;
    m_stopping = false;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CDataDownloadThread::Post(std::function<void()> job) {
    if (!job) return false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_thread.joinable() || m_stopping) return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void CDataDownloadThread::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_thread.joinable()) return;
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void CDataDownloadThread::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_wake.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
            // The test is on the queue and not on m_stopping, so jobs accepted before Stop still
            // run, and its join waits for them.
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}
