// News fetch jobs. StartRSSFetch picks the feed of a market and fetches it
// on a worker thread of its own; the items and the end of the job reach the
// owner (IRSSListSink) on the GUI thread, in that order, in one hand-over
// after the worker is done. A job detached in the meantime delivers
// nothing: after CRSSFetchJob::Detach returns, no call from the job reaches
// its owner. Jobs free themselves once delivered.
//
// The feeds: market class 1 and 2 read Host1's /news/rss/400.xml, 4 its
// 300.xml, 5 Host2's /news/rss/news.xml, 8 Host1's 100.xml, any other
// Host1's news.xml. The hosts are keys "Host1" and "Host2" of section
// "RSS" of the main profile ("host[:port]" or a whole "http://" address);
// without a host the job fails and delivers an empty list.
#pragma once

#include <atomic>
#include <mutex>

#include "comm/HttpSession.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class IRSSListSink;

struct RSSFetchRequest {
    // The market type written "%x" (its first character is the market's
    // class for every type from 0x1000 up).
    CString marketText;
    HWND notifyWindow = nullptr;
    IRSSListSink* owner = nullptr;
};

class CRSSFetchJob {
public:
    enum State { kCreated = 0, kFinished = 2, kRunning = 3 };
    // Feeds are read to at most this many bytes.
    static constexpr int32_t kFeedSizeLimit = 0x100000;

    CRSSFetchJob(CString feedAddress, HWND notifyWindow, IRSSListSink* owner);
    CRSSFetchJob(const CRSSFetchJob&) = delete;
    CRSSFetchJob& operator=(const CRSSFetchJob&) = delete;

    // Cuts the job from its owner; 1, or 0 for null.
    static int Detach(CRSSFetchJob* job);

    const CString& FeedAddress() const { return m_address; }
    int GetState() const { return m_state; }
    // The owner, or null once detached.
    IRSSListSink* Owner();

private:
    friend class RSSJobRunner;

    const CString m_address;
    std::atomic<int> m_state{kCreated};
    HttpProgressSink m_sink;
    std::mutex m_lock;
    IRSSListSink* m_owner;
};

// Clears the job's owner under the job's lock, waiting for a delivery under
// way: 1, or 0 for a null job. A panel calls it for every job it started
// when it is cleaned up.
int DetachRSSSearchReceiver(CRSSFetchJob* job);

// The feed address for a market text (see above).
CString RSSFeedAddress(const char* marketText);
// Starts a job for the request's market; null for a null request.
CRSSFetchJob* StartRSSFetch(const RSSFetchRequest* request);
// At shut-down: detaches every job, stops the downloads that can be stopped
// and waits (serving the GUI) up to timeoutMs for the workers to end.
// True when none is left.
bool ShutdownRSSFetches(int timeoutMs = 5000);
// How many jobs have not yet delivered (tests).
size_t RunningRSSFetchCount();
