// Quote caches: per stock the latest real-time payload and the bar series
// handed to the cache, so that formulas and monitors find current bars
// without files or the server. Seven caches, chosen by a kind number (1 to
// 6, and one shared by every other kind).
//
// Entries are keyed by market group and code, futures contracts by their
// delivery-month code, so Shanghai 000001 and Shenzhen 000001 stay apart.
// One lock guards every cache; other threads get copies, never pointers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/StockCode.h"
#include "data/BarRecord.h"
#include "platform/CString.h"

constexpr int kQuotePayloadSize = 288;  // 24-byte common record + market body

struct CacheBarSeries {
    std::vector<BarRecord> bars;
    BarRequestHead request{};
    // Real-time update state.
    uint32_t prevVolume = 0;
    float prevAmount = 0;
    int32_t priceDivisor = 1;
    int64_t changeTime = 0;

    void SetBars(const BarRecord* records, int count);
};

struct QuoteCacheEntry {
    uint8_t payload[kQuotePayloadSize] = {};
    std::unordered_map<std::string, CacheBarSeries> series;

    CacheBarSeries* FindSeries(const BarRequestHead* request);
    // 1 when a new series was added; 0 when one was replaced or the
    // request has no series key.
    int StoreSeries(const BarRequestHead* request, const BarRecord* bars, int count);

    // A new real-time quote (112-byte market body, 24-byte common record):
    // stored in the entry and applied to every series; returns 1.
    int UpdateAllSeries(const uint8_t* body, const uint8_t* common);
    // The same for the series not changed after the quote's time.
    int UpdateChangedSeries(const uint8_t* body, const uint8_t* common);
    // Applies the entry's quote to the series' last bar.
    void UpdateSeries(CacheBarSeries& series);
    // Fills the working bar from the entry's quote: 1 when it starts a new
    // bar, 0 when it replaces the last one.
    int DecideBar(BarRecord& bar, const uint8_t* body, int tradingMinute, CacheBarSeries& series);
    // Whether a seconds- or timed-minutes series starts a new bar at the
    // quote time; session mode lays the slots over the trading sessions.
    static int DecideTimedBar(int64_t& quoteTime, int64_t lastBarTime, int length, CacheBarSeries& series,
                              const BarRecord& bar, bool sessionMode);
};

class QuoteCache {
public:
    // 1 new series, 0 replaced or no key. The bars are copied.
    int StoreSeries(const StockCode* code, const BarRequestHead* request, const BarRecord* bars, int count);
    // A copy of the series' bars; false when there is none.
    bool CopySeries(const StockCode* code, const BarRequestHead* request, std::vector<BarRecord>& out) const;
    // A copy of the entry's payload; false when there is no entry.
    bool CopyPayload(const StockCode* code, uint8_t* payload) const;
    // Runs fn on the entry (made when create is set) under the caches'
    // lock; false when there is no entry. fn must not keep the pointer.
    bool WithEntry(const StockCode* code, bool create, const std::function<void(QuoteCacheEntry&)>& fn);
    bool HasEntry(const StockCode* code) const;
    int EntryCount() const;
    void Clear();

    // The entry key of a code: market group and (mapped) code; empty for
    // no code.
    static std::string KeyOf(const StockCode* code);

private:
    QuoteCacheEntry* Find(const StockCode* code, bool create);
    std::unordered_map<std::string, QuoteCacheEntry> m_entries;
};

// The cache of the kind; never null.
QuoteCache* GetQuoteCache(int kind);
// Empties every cache (the data caches are released with the store).
void ReleaseQuoteCaches();

// "%hx,%i" of the data kind and period for the bar kinds 0x10, 0x30, 0xC0
// and 0xE0; empty for any other kind or no request.
std::string SeriesKey(const BarRequestHead* request);

// The suffix text of a period used in monitor and chart titles.
CString PeriodSuffixText(int16_t periodLength, int16_t kind);
