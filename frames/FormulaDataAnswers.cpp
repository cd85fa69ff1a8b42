#include "frames/FormulaDataAnswers.h"

#include <bit>
#include <cstring>
#include <vector>

#include "app/NameTables.h"
#include "data/CVqDisk.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/QuoteCache.h"
#include "data/StockDataRecord.h"
#include "data/StockInfo.h"
#include "formula/BlockMemberFile.h"
#include "formula/DataSourceRecords.h"
#include "formula/FormulaDataHost.h"
#include "app/RealtimeQuote.h"
#include "formula/TradeLink.h"
#include "chart/framework/FrameDataAccess.h"

namespace {

// The bar cache that the quote pushes keep current.
constexpr int kBarCacheKind = 3;
// The 32-bit fields of a snapshot body that the quote reads.
constexpr int kQuoteBodyFields = 27;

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

// The quote fields of the stock's snapshot body (32-bit fields: open,
// high, low, latest, total volume, amount as a float, five bid levels of
// price and volume, five ask levels, lot value), and its finance figures.
void FillFromDataRecord(RealtimeQuote& quote, const StockDataRecord& record) {
    int32_t field[kQuoteBodyFields];
    std::memcpy(field, record.body, sizeof field);
    quote.m_nOpen = field[0];
    quote.m_nHigh = field[1];
    quote.m_nLow = field[2];
    quote.m_nLast = field[3];
    quote.m_dwTotalVolume = static_cast<uint32_t>(field[4]);
    quote.m_fAmount = std::bit_cast<float>(field[5]);
    for (int level = 0; level < 5; ++level) {
        quote.m_nBuyPrice[level] = field[6 + 2 * level];
        quote.m_dwBuyVolume[level] = static_cast<uint32_t>(field[7 + 2 * level]);
        quote.m_nSellPrice[level] = field[16 + 2 * level];
        quote.m_dwSellVolume[level] = static_cast<uint32_t>(field[17 + 2 * level]);
    }
    quote.m_nTradingUnit = GetLotSizeOfCode(&quote.m_code, static_cast<int16_t>(field[26]));
    quote.m_nMinutesPerDay = record.minuteSlots;
    quote.m_dCapital = record.financeRatio;
    quote.m_dEarningsPerShare = record.earningsPerShare;
}

// The real-time record of a stock: its code-table values and, when the
// local data files hold its snapshot, the latest quote (with the newer
// prices of the bar cache) and finance figures.
intptr_t AnswerQuote(const void* record) {
    const StockInfo* stock = FindStockEx(CodeTextOf(record).GetString(), 0, SEARCH_CODE, false);
    if (!stock) return 0;
    static RealtimeQuote quote;
    quote = RealtimeQuote{};
    quote.m_code = stock->m_code;
    quote.m_nPrevClose = stock->m_lPrevClose;
    quote.m_dwAverageVolume5 = static_cast<uint32_t>(stock->m_lAvgVolume5);
    if (const StockDataRecord* data = GetStockDataRecord(&stock->m_code)) FillFromDataRecord(quote, *data);
    return reinterpret_cast<intptr_t>(&quote);
}

// The name of the stock's market kind, empty when it has none.
CString KindNameOf(const StockCode& code) {
    const MarketKindInfo* kind = GetKindInfo(code.m_wMarket);
    return kind ? GetFixedText(kind->m_szName, sizeof kind->m_szName) : CString();
}

// Kind 1 only: the block file lists the code, else the stock's market kind
// bears the block's name.
intptr_t AnswerInBlock(const BlockQuery* query) {
    if (!query || query->m_nOne != 1 || !query->m_pszCode || !query->m_pszBlock) return 0;
    StockCode test{};
    test.SetCodeText(CodeTextOf(query->m_pszCode).view());
    test.m_wMarket = 0;
    if (LoadBlockFile(query->m_pszBlock, nullptr, &test)) return 1;
    const StockInfo* stock = FindStockEx(CodeTextOf(query->m_pszCode).GetString(), 0, SEARCH_CODE, false);
    const CString name = stock ? KindNameOf(stock->m_code) : CString();
    return !name.IsEmpty() && name == query->m_pszBlock ? 1 : 0;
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
        case kRequestFindStock: return reinterpret_cast<intptr_t>(FindStockOrCurrent(stockCode, false));
        case kRequestInBlock: return AnswerInBlock(static_cast<const BlockQuery*>(record));
        case kRequestExternal: return AnswerTradeRequest(record);
        default: return 0;
    }
}
