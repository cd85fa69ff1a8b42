/*
 * Keeps the filter text and the market set behind one mutex, with an atomic flag beside the text.
 * A code check reads the flag first and takes the lock only when a filter is set, then searches
 * its own copy.
 */
#include "app/ErrorFilter.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex g_lock;
CString g_filter;           // guarded by g_lock
std::set<WORD> g_markets;   // guarded by g_lock
// Whether g_filter is empty, readable without the lock: every stock search
// asks the filter, and it is empty unless a server sends one.
std::atomic<bool> g_filterEmpty{true};

}  // namespace

void SetErrorFilter(const char* filter) {
    std::lock_guard<std::mutex> g(g_lock);
    g_filter = filter ? filter : "";
    // Stored while the lock is held, so concurrent setters cannot leave the flag disagreeing with
    // the text.
    g_filterEmpty.store(g_filter.IsEmpty(), std::memory_order_release);
}

CString GetErrorFilter() {
    std::lock_guard<std::mutex> g(g_lock);
    return g_filter;
}

bool IsErrorFilterEmpty() { return g_filterEmpty.load(std::memory_order_acquire); }

// Code 0x1F with text "sz" looks for "|1F|", then "|1F-SZ|"; the bars keep 1F from matching inside
// 11F.
BOOL IsErrorCodeFiltered(WORD code, const char* text) {
    if (code == 0 || g_filterEmpty.load(std::memory_order_acquire)) return FALSE;
    CString filter = GetErrorFilter();
    if (filter.Find("ERRORFILTER") >= 0) return TRUE;
    CString c;
    c.Format("%X", static_cast<unsigned>(code));
    if (filter.Find("|" + c + "|") >= 0) return TRUE;
    if (text && *text) {
        CString upper(text);
        upper.MakeUpper();
        if (filter.Find("|" + c + "-" + upper + "|") >= 0) return TRUE;
    }
    return FALSE;
}

// Replaces the whole set; markets from an earlier call do not remain.
void SetRightsMarkets(const std::set<WORD>& markets) {
    std::lock_guard<std::mutex> g(g_lock);
    g_markets = markets;
}

BOOL IsMarketInRightsMap(WORD marketType) {
    if (marketType == 0) return FALSE;
    std::lock_guard<std::mutex> g(g_lock);
    return g_markets.count(marketType) ? TRUE : FALSE;
}

int GetRightsRequestOption(const RightsTable* table) { return table && table->IsAllowed(20) ? 48 : 53; }
