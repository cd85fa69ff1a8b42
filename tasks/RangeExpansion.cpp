/*
 * Flattens range entries into the shared stock list. ListEntry resolves one entry, by direct
 * lookup or through the frame's data sink, and the results pass through a map keyed by code text,
 * which does both the sorting and the removal of duplicates. RangeStockCodes reads that list
 * afterwards.
 */
#include "tasks/RangeExpansion.h"

#include <map>
#include <string>

#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "tasks/TaskEngine.h"

namespace {

constexpr LONG kBlockListKind = 512;

void ListEntry(const RangeEntry& entry, const CStockParam* stockTemplate, std::vector<StockInfo*>& found) {
    if (entry.m_nKind == RangeEntry::kStock) {
        if (StockInfo* stock = LookupStock(entry.m_strText, 0, 2, true)) found.push_back(stock);
        return;
    }
    if (entry.m_nKind == RangeEntry::kBlock && entry.m_strText.IsEmpty()) return;
    CStockParam param;
    if (stockTemplate)
        param.CopyFrom(stockTemplate);
    else
        param.Zero();
    if (entry.m_nKind == RangeEntry::kBlock) {
        param.SetName32(entry.m_strText);
        param.m_lKind = kBlockListKind;
    } else {
        // For the remaining kinds the entry's kind number is itself the market type.
        param.m_code.m_wMarket = static_cast<MarketType>(entry.m_nKind);
    }
    CFrameDataSinkBase* sink = GetFrameDataSink();
    if (!sink) return;
    int count = 0;
    sink->GetStockList(&param, count, &found);
}

}  // namespace

void ExpandRangeToStockList(const std::vector<RangeEntry>* entries, const CStockParam* stockTemplate) {
    if (!entries) return;
    std::vector<StockInfo*>& list = RangeStockList();
    // This is the shared vector itself, cleared up front, so entries that yield nothing leave it
    // empty.
    list.clear();
    std::map<std::string, StockInfo*> byCode;
    for (const RangeEntry& entry : *entries) {
        std::vector<StockInfo*> found;
        ListEntry(entry, stockTemplate, found);
        // emplace does not replace an existing key, which is why the earlier entry wins.
        for (StockInfo* stock : found)
            if (stock) byCode.emplace(stock->GetCode().str(), stock);
    }
    for (const auto& [code, stock] : byCode) list.push_back(stock);
}

std::vector<StockCode> RangeStockCodes() {
    std::vector<StockCode> codes;
    const StockInfo* placeholder = GetPlaceholderStock();
    for (const StockInfo* stock : RangeStockList())
        if (stock && stock != placeholder) codes.push_back(stock->m_code);
    return codes;
}

StockInfo* LookupStock(const char* text, MarketType type, uint32_t flags, bool placeholder) {
    return FindStockEx(text, type, flags, placeholder);
}
