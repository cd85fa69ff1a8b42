#include "frames/FormulaDataAnswers.h"

#include <cstring>
#include <vector>

#include "data/CVqDisk.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/QuoteCache.h"
#include "data/StockInfo.h"
#include "formula/BlockMemberFile.h"
#include "formula/DataSourceRecords.h"
#include "formula/FormulaDataHost.h"
#include "formula/RealtimeQuote.h"
#include "formula/TradeLink.h"

namespace {

// The bar cache that the quote pushes keep current.
constexpr int kBarCacheKind = 3;

// Code texts come from formulas and plug-ins: at most the six code
// characters are read.
CString CodeTextOf(const void* record) {
    const char* text = static_cast<const char*>(record);
    return CString(text, static_cast<int>(strnlen(text, 6)));
}

intptr_t AnswerBars(const BarLoadRequest* query) {
    if (!query || !query->m_pBarRequest) return 0;
    const BarRequestHead& body = *query->m_pBarRequest;
    const StockCode& code = query->m_pStock ? *query->m_pStock : body.m_code;
    // The GUI thread's answer; the host copies it before the next request.
    static BarArray cached;
    std::vector<BarRecord> bars;
    if (GetQuoteCache(kBarCacheKind)->CopySeries(&code, &body, bars) && !bars.empty()) {
        cached.Resize(static_cast<int>(bars.size()));
        std::memcpy(const_cast<BarRecord*>(cached.m_pBars), bars.data(), bars.size() * sizeof(BarRecord));
        return reinterpret_cast<intptr_t>(&cached);
    }
    RequestHeader header{};
    header.m_code = code;
    header.m_nCount = -static_cast<int16_t>(sizeof(BarRequestHead));
    BarRequestHead wanted = body;
    wanted.m_code = code;
    return reinterpret_cast<intptr_t>(CVqDisk::LoadBarFile(&header, &wanted, CVqDisk::kLoadConverted, 0));
}

// The real-time record of a stock as its code-table entry holds it.
intptr_t AnswerQuote(const void* record) {
    const StockInfo* stock = FindStockEx(CodeTextOf(record).GetString(), 0, SEARCH_CODE, false);
    if (!stock) return 0;
    static RealtimeQuote quote;
    quote = RealtimeQuote{};
    quote.m_code = stock->m_code;
    quote.m_nPrevClose = stock->m_lPrevClose;
    quote.m_dwAverageVolume5 = static_cast<uint32_t>(stock->m_lAvgVolume5);
    return reinterpret_cast<intptr_t>(&quote);
}

intptr_t AnswerInBlock(const BlockQuery* query) {
    if (!query || query->m_nOne != 1 || !query->m_pszCode || !query->m_pszBlock) return 0;
    StockCode test{};
    test.SetCodeText(CodeTextOf(query->m_pszCode).view());
    test.m_wMarket = 0;
    return LoadBlockFile(query->m_pszBlock, nullptr, &test) ? 1 : 0;
}

}  // namespace

intptr_t AnswerFormulaDataRequest(int code, const void* record) {
    if (!record) return 0;
    const auto* stockCode = static_cast<const StockCode*>(record);
    switch (code) {
        case kRequestStockInfo:
            return reinterpret_cast<intptr_t>(FindStockEx(CodeTextOf(record).GetString(), 0, SEARCH_CODE, true));
        case kRequestPriceUnit: return GetPriceUnitOfCode(stockCode);
        case kRequestPriceDecimals: return static_cast<int16_t>(GetPriceDecimalsEx(stockCode));
        case kRequestBars: return AnswerBars(static_cast<const BarLoadRequest*>(record));
        case kRequestFinance: return reinterpret_cast<intptr_t>(GetFinanceRecord(stockCode));
        case kRequestExRights: return reinterpret_cast<intptr_t>(GetOrCreateExRightsList(stockCode));
        case kRequestQuote: return AnswerQuote(record);
        case kRequestFindStock: return reinterpret_cast<intptr_t>(FindStock(stockCode, true));
        case kRequestInBlock: return AnswerInBlock(static_cast<const BlockQuery*>(record));
        case kRequestExternal: return AnswerTradeRequest(record);
        default: return 0;
    }
}
