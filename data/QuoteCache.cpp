/*
 * Stores bar series and quote payloads per stock and hands out copies of them. A call first turns
 * the stock code into an entry key, then turns the request head into a second key that picks one
 * series inside that entry. The public QuoteCache calls that touch the map take the shared lock
 * first; Find and the methods of the entry and the series take no lock and count on the caller
 * holding it.
 */
#include "data/QuoteCache.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "app/PeriodTable.h"
#include "data/DataPaths.h"
#include "data/PriceRules.h"

namespace {
// Recursive, so that a callback run by WithEntry can call back into a cache on the same thread
// without blocking on itself.
std::recursive_mutex& CacheLock() {
    static std::recursive_mutex lock;
    return lock;
}
using Guard = std::lock_guard<std::recursive_mutex>;
}  // namespace

// Replaces the bars only; the update state of the series stays as it was. Null records or a count
// of zero or less leave the series empty.
void CacheBarSeries::SetBars(const BarRecord* records, int count) {
    if (!records || count <= 0) {
        bars.clear();
        return;
    }
    bars.assign(records, records + count);
}

std::string SeriesKey(const BarRequestHead* request) {
    if (!request) return {};
    const uint16_t kind = static_cast<uint16_t>(request->m_nKind);
    if (kind != kDataDayBars && kind != kDataFiveMinuteBars && kind != kDataMinuteBars && kind != kDataSecondBars)
        return {};
    char text[32];
    // Kind 0x30 with period 5 gives "30,5", so one stock can hold several periods of the same kind
    // side by side.
    std::snprintf(text, sizeof text, "%hx,%i", kind, static_cast<int>(request->m_nPeriod));
    return text;
}

CacheBarSeries* QuoteCacheEntry::FindSeries(const BarRequestHead* request) {
    const std::string key = SeriesKey(request);
    if (key.empty()) return nullptr;
    auto it = series.find(key);
    return it == series.end() ? nullptr : &it->second;
}

int QuoteCacheEntry::StoreSeries(const BarRequestHead* request, const BarRecord* bars, int count) {
    const std::string key = SeriesKey(request);
    if (key.empty()) return 0;
    auto it = series.find(key);
    if (it != series.end()) {
        // Replacing the bars keeps prevVolume, prevAmount, priceDivisor and changeTime, so the
        // next quote is still measured from the totals already seen.
        it->second.SetBars(bars, count);
        it->second.request = *request;
        return 0;
    }
    CacheBarSeries fresh;
    fresh.SetBars(bars, count);
    fresh.priceDivisor = GetPriceUnitOfCode(&request->m_code);
    if (fresh.priceDivisor <= 0) fresh.priceDivisor = 1;
    fresh.request = *request;
    series.emplace(key, std::move(fresh));
    return 1;
}

std::string QuoteCache::KeyOf(const StockCode* code) {
    if (!code) return {};
    StockCode mapped = *code;
    StockCode month{};
    if (MapFuturesMonthCode(code, &month)) mapped = month;
    const std::string text = mapped.GetCode().str();
    if (text.empty()) return {};
    char group[8];
    // The market part comes from the code as passed, not the mapped one, and drops the low four
    // bits: 0x110A gives "1100:". The mask also keeps it at four digits, which fits the buffer.
    std::snprintf(group, sizeof group, "%04x:", static_cast<unsigned>(code->m_wMarket & 0xFFF0));
    return group + text;
}

QuoteCacheEntry* QuoteCache::Find(const StockCode* code, bool create) {
    const std::string key = KeyOf(code);
    if (key.empty()) return nullptr;
    auto it = m_entries.find(key);
    if (it != m_entries.end()) return &it->second;
    if (!create) return nullptr;
    // Makes an entry with a zeroed payload and no series. Pointers into the map survive later
    // inserts but not Clear, so use them only while the lock is held.
    return &m_entries[key];
}

int QuoteCache::StoreSeries(const StockCode* code, const BarRequestHead* request, const BarRecord* bars,
                            int count) {
    Guard guard(CacheLock());
    // Checked before Find, which would otherwise leave an empty entry behind for a request that
    // has no series key.
    if (SeriesKey(request).empty()) return 0;
    QuoteCacheEntry* entry = Find(code, true);
    return entry ? entry->StoreSeries(request, bars, count) : 0;
}

bool QuoteCache::CopySeries(const StockCode* code, const BarRequestHead* request, std::vector<BarRecord>& out) const {
    Guard guard(CacheLock());
    auto* self = const_cast<QuoteCache*>(this);
    QuoteCacheEntry* entry = self->Find(code, false);
    CacheBarSeries* series = entry ? entry->FindSeries(request) : nullptr;
    if (!series) return false;
    out = series->bars;
    return true;
}

// The target must have room for kQuotePayloadSize bytes. An entry that has bars but no quote yet
// still returns true, with a payload of zeros.
bool QuoteCache::CopyPayload(const StockCode* code, uint8_t* payload) const {
    Guard guard(CacheLock());
    QuoteCacheEntry* entry = const_cast<QuoteCache*>(this)->Find(code, false);
    if (!entry || !payload) return false;
    std::memcpy(payload, entry->payload, kQuotePayloadSize);
    return true;
}

bool QuoteCache::WithEntry(const StockCode* code, bool create, const std::function<void(QuoteCacheEntry&)>& fn) {
    Guard guard(CacheLock());
    QuoteCacheEntry* entry = Find(code, create);
    if (!entry) return false;
    // Runs with the lock held, so a slow callback holds up users of all the caches. An empty fn
    // turns the call into a plain lookup, or a creation.
    if (fn) fn(*entry);
    return true;
}

bool QuoteCache::HasEntry(const StockCode* code) const {
    Guard guard(CacheLock());
    return const_cast<QuoteCache*>(this)->Find(code, false) != nullptr;
}

int QuoteCache::EntryCount() const {
    Guard guard(CacheLock());
    return static_cast<int>(m_entries.size());
}

void QuoteCache::Clear() {
    Guard guard(CacheLock());
    m_entries.clear();
}

QuoteCache* GetQuoteCache(int kind) {
    static std::array<QuoteCache, 7> caches;
    return &caches[(kind >= 1 && kind <= 6) ? kind : 0];
}

void ReleaseQuoteCaches() {
    // Each Clear takes the lock on its own, so another thread can refill one cache while the next
    // is being emptied.
    for (int kind = 0; kind <= 6; ++kind) GetQuoteCache(kind)->Clear();
}

CString PeriodSuffixText(int16_t periodLength, int16_t kind) {
    char text[32] = {};
    // The cast lets a kind of -1 match the 0xFFFF case. Other unlisted kinds return the empty text
    // set up above.
    switch (static_cast<uint16_t>(kind)) {
    case kDataDayBars: std::snprintf(text, sizeof text, ",D%i", periodLength); break;
    case kDataFiveMinuteBars: {
        const int minutes = FiveMinuteUnitsToMinutes(periodLength);
        std::snprintf(text, sizeof text, ",M%i", minutes);
        break;
    }
    case kDataMinuteBars: std::snprintf(text, sizeof text, ",M%i", periodLength); break;
    case kDataSecondBars: std::snprintf(text, sizeof text, ",S%i", periodLength); break;
    case 0xFFFF: return CString(",MM");
    default: break;
    }
    return CString(text);
}
