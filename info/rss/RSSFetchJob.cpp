#include "info/rss/RSSFetchJob.h"

#include <map>
#include <memory>
#include <thread>

#include "app/MainProfile.h"
#include "chart/figures/RSSListSink.h"
#include "info/rss/RSSChannel.h"
#include "info/rss/RSSItem.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kHostSection = "RSS";

CString HostAddress(const char* key) {
    CString host = GetPrivateProfileCString(kHostSection, key, "", GetMainProfilePath());
    host.Trim();
    if (host.IsEmpty()) return host;
    if (host.Find("://") < 0) host = "http://" + host;
    while (!host.IsEmpty() && host[host.GetLength() - 1] == '/') host.Delete(host.GetLength() - 1);
    return host;
}

// The host's address followed by the path; empty without a host.
CString FeedOn(const char* hostKey, const char* path) {
    const CString host = HostAddress(hostKey);
    return host.IsEmpty() ? host : host + path;
}

}  // namespace

// The process-wide set of jobs that have not delivered yet, with their
// workers. A job enters it before its worker starts and leaves it on the
// GUI thread when it delivers, or at shut-down.
class RSSJobRunner {
public:
    static RSSJobRunner& Instance() {
        static RSSJobRunner runner;
        return runner;
    }

    CRSSFetchJob* Start(std::unique_ptr<CRSSFetchJob> job) {
        CRSSFetchJob* key = job.get();
        std::lock_guard lock(m_mutex);
        Entry& entry = m_jobs[key];
        entry.job = std::move(job);
        try {
            entry.worker = std::thread([this, key] { Run(key); });
        } catch (const std::system_error&) {
            // No worker: the job still ends, with an empty list, once the
            // caller has recorded it.
            guitask::Post([this, key] { Deliver(key, std::make_shared<RSSItemList>()); });
        }
        return key;
    }

    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_jobs.size();
    }

    bool Shutdown(int timeoutMs) {
        {
            std::lock_guard lock(m_mutex);
            for (auto& [key, entry] : m_jobs) {
                CRSSFetchJob::Detach(key);
                key->m_sink.SetCancel(1);
            }
        }
        guitask::WaitServingGui([this] { return Count() == 0; }, std::chrono::milliseconds(timeoutMs));
        std::lock_guard lock(m_mutex);
        const bool allEnded = m_jobs.empty();
        // A worker still blocked in its download is let go with its job.
        for (auto& [key, entry] : m_jobs) {
            if (entry.worker.joinable()) entry.worker.detach();
            (void)entry.job.release();
        }
        m_jobs.clear();
        return allEnded;
    }

private:
    struct Entry {
        std::unique_ptr<CRSSFetchJob> job;
        std::thread worker;
    };

    // The worker: fetches and parses the feed, then hands the items over.
    void Run(CRSSFetchJob* job) {
        job->m_state = CRSSFetchJob::kRunning;
        auto items = std::make_shared<RSSItemList>();
        {
            job->m_sink.SetPresetLength(CRSSFetchJob::kFeedSizeLimit);
            CRSSChannel channel(job->m_address.GetString(), &job->m_sink);
            *items = std::move(channel.Items());
        }
        job->m_state = CRSSFetchJob::kFinished;
        guitask::Post([this, job, items] { Deliver(job, items); });
    }

    // GUI thread: the job leaves the set, its worker is joined (it has only
    // to return), and an owner still attached gets the items and the end.
    void Deliver(CRSSFetchJob* key, const std::shared_ptr<RSSItemList>& items) {
        Entry entry;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_jobs.find(key);
            if (it == m_jobs.end()) return;
            entry = std::move(it->second);
            m_jobs.erase(it);
        }
        if (entry.worker.joinable()) entry.worker.join();
        std::lock_guard lock(key->m_lock);
        if (key->m_owner) {
            key->m_owner->AddItems(*items);
            key->m_owner->JobFinished(key);
        }
    }

    std::mutex m_mutex;
    std::map<CRSSFetchJob*, Entry> m_jobs;
};

CRSSFetchJob::CRSSFetchJob(CString feedAddress, HWND notifyWindow, IRSSListSink* owner)
    : m_address(std::move(feedAddress)), m_sink(notifyWindow, 0), m_owner(owner) {}

int CRSSFetchJob::Detach(CRSSFetchJob* job) {
    if (!job) return 0;
    std::lock_guard lock(job->m_lock);
    job->m_owner = nullptr;
    return 1;
}

int DetachRSSSearchReceiver(CRSSFetchJob* job) { return CRSSFetchJob::Detach(job); }

IRSSListSink* CRSSFetchJob::Owner() {
    std::lock_guard lock(m_lock);
    return m_owner;
}

CString RSSFeedAddress(const char* marketText) {
    const char first = marketText ? marketText[0] : '\0';
    if (first == '1' || first == '2') return FeedOn("Host1", "/news/rss/400.xml");
    if (first == '4') return FeedOn("Host1", "/news/rss/300.xml");
    if (first == '5') return FeedOn("Host2", "/news/rss/news.xml");
    if (first == '8') return FeedOn("Host1", "/news/rss/100.xml");
    return FeedOn("Host1", "/news/rss/news.xml");
}

CRSSFetchJob* StartRSSFetch(const RSSFetchRequest* request) {
    if (!request) return nullptr;
    // The progress notices are of no use to the panel, which may go before
    // the download ends: none are sent.
    (void)request->notifyWindow;
    return RSSJobRunner::Instance().Start(
        std::make_unique<CRSSFetchJob>(RSSFeedAddress(request->marketText.GetString()), nullptr, request->owner));
}

bool ShutdownRSSFetches(int timeoutMs) { return RSSJobRunner::Instance().Shutdown(timeoutMs); }

size_t RunningRSSFetchCount() { return RSSJobRunner::Instance().Count(); }
