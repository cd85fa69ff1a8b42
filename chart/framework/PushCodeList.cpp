/*
 * Remembers which stocks each pane wants pushed and merges them into one list without duplicates.
 * Set replaces the stocks of the panes named by a request, with PanesOf reading those panes from
 * the packets; Union then drops dead panes and builds the merged records, while Codes gives the
 * same codes without changing anything.
 */
#include "chart/framework/PushCodeList.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "chart/framework/PaneRequests.h"
#include "chart/framework/VqBase.h"

namespace {

// Key 0 always counts as live, so the shared nameless entry is never dropped as a dead pane.
bool IsLivePane(uint32_t key) {
    return key == 0 || CPaneRequests::OwnerOfKey(key) != nullptr || CVqBase::FromRequestKey(key) != nullptr;
}

// Market and code up to the first zero, in lower case.
std::string CodeKey(const StockCode& code) {
    // The market comes first as raw bytes of fixed length, so the same code text in two markets
    // gives two different keys.
    std::string key(reinterpret_cast<const char*>(&code.m_wMarket), sizeof code.m_wMarket);
    for (size_t i = 0; i < sizeof code.m_szCode && code.m_szCode[i]; ++i) {
        const char c = code.m_szCode[i];
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return key;
}

}  // namespace

std::vector<uint32_t> CPushCodeList::PanesOf(const RequestPacketList& packets) {
    std::vector<uint32_t> panes;
    for (const RequestPacket& packet : packets) {
        // The key field takes bytes 4 to 7, so a shorter packet cannot hold one.
        if (packet.size() < 8) continue;
        uint32_t key = 0;
        std::memcpy(&key, packet.data() + 4, sizeof key);
        if (key && IsLivePane(key) && std::find(panes.begin(), panes.end(), key) == panes.end()) panes.push_back(key);
    }
    return panes;
}

void CPushCodeList::Set(const std::vector<uint32_t>& panes, const RequestStockList& stocks) {
    std::vector<StockInfo> kept;
    for (const StockInfo* stock : stocks) {
        // Null entries are skipped without using up the limit, and stocks beyond it are dropped
        // from the end.
        if (kept.size() >= kMaxPerPane) break;
        if (stock) kept.push_back(*stock);
    }
    const std::vector<uint32_t> nameless{0};
    for (const uint32_t pane : panes.empty() ? nameless : panes) {
        auto [it, added] = m_panes.try_emplace(pane);
        // Only a new pane gets an order number; one that asks again keeps its place in the union.
        if (added) it->second.order = m_nextOrder++;
        it->second.stocks = kept;
    }
}

RequestStockList CPushCodeList::Union() {
    for (auto it = m_panes.begin(); it != m_panes.end();)
        it = IsLivePane(it->first) ? std::next(it) : m_panes.erase(it);
    std::vector<const Entry*> entries;
    for (const auto& [pane, entry] : m_panes) entries.push_back(&entry);
    // The map is sorted by key, so the order of first setting has to be restored here. It also
    // decides which pane's record is kept for a stock that several share.
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    m_union.clear();
    std::set<std::string> seen;
    for (const Entry* entry : entries)
        for (const StockInfo& stock : entry->stocks)
            if (seen.insert(CodeKey(stock.m_code)).second) m_union.push_back(stock);
    RequestStockList stocks;
    stocks.reserve(m_union.size());
    // Pointers are taken only once m_union is complete, since growing the vector could move its
    // records.
    for (StockInfo& stock : m_union) stocks.push_back(&stock);
    return stocks;
}

// Codes come out in the order of the pane keys, not in the order of Union.
std::vector<StockCode> CPushCodeList::Codes() const {
    std::vector<StockCode> codes;
    std::set<std::string> seen;
    for (const auto& [pane, entry] : m_panes) {
        if (!IsLivePane(pane)) continue;
        for (const StockInfo& stock : entry.stocks)
            if (seen.insert(CodeKey(stock.m_code)).second) codes.push_back(stock.m_code);
    }
    return codes;
}

void CPushCodeList::Clear() {
    m_panes.clear();
    m_union.clear();
}

CPushCodeList& CPushCodeList::Program() {
    // Never destroyed: a pane may ask while the program's statics go at exit.
    static auto* list = new CPushCodeList;
    return *list;
}
