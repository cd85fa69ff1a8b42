/*
 * Works out, without touching any window, which page description results when a command switches a
 * page's kind or a page is handed another stock. The switch functions copy the current description
 * and return the changed copy, while the adaption edits its argument in place. In both, an index
 * can lead to a different kind than a plain stock, so the market type is tested before the kind is
 * settled.
 */
#include "pages/PageSwitching.h"

#include <cstring>

#include "app/LoginValues.h"
#include "data/KindNavigation.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"

namespace {

// For example 0x12345678 becomes 0x12005600, which leaves the low byte of each half free for the
// caller to OR in.
LONG KeepHighBytes(LONG flags) { return static_cast<LONG>(static_cast<DWORD>(flags) & 0xFF00FF00u); }

bool IsIndexIntradayKind(LONG kind) { return (kind >= 16 && kind <= 34) || kind == 40; }

}  // namespace

int CurrentRightsFlags() {
    const RightsTable rights = GetLoginValues().Rights();
    return GetRightsRequestOption(&rights);
}

bool StockCountsAsGiven(const StockInfo* stock) {
    if (!stock) return false;
    // A record with code "000001" still counts once it has a name; the market is not compared.
    return stock->GetCode() != "000001" || !stock->GetName().IsEmpty();
}

LONG IntradayPageKind(const StockCode& code) { return GetMajorIndexNumber(&code); }

StockCode StarFieldStock(const StockCode& code) {
    if (!IsIndexType(code.m_wMarket) && MarketClassOf(code.m_wMarket) == kMarketClassStocks) return code;
    StockCode first{};
    first.m_wMarket = kMarketShenzhen | 1;
    first.SetCodeText("000001");
    return first;
}

CStockParam SwitchDescription(const CStockParam& current, const StockCode& stock, int command, bool otherFrame,
                              int rightsFlags) {
    CStockParam next = current;
    const StockCode shown = command == kCmdStarField ? StarFieldStock(stock) : stock;
    // Tests the kind of the current description, since next.m_lId is overwritten below.
    if (otherFrame || current.m_lId != kKindStarField) next.m_code = shown;
    const LONG high = KeepHighBytes(current.m_lKind);
    if (command == kCmdStarField) {
        next.m_lId = kKindStarField;
        next.m_lKind = high;
    } else if (command >= kCmdGannFirst && command <= kCmdGannLast) {
        next.m_lId = kKindGann;
        // Commands 30074 to 30080 give the low values 112 to 118.
        next.m_lKind = high | (command - 29962);
    } else {
        next.m_lId = IntradayPageKind(shown);
        next.m_lKind = high | (otherFrame ? rightsFlags : 0x30);
        if (command == kCmdTickChart) {
            // The tick chart replaces an intraday page; other pages get the
            // intraday kind of the stock.
            if (current.m_lId == kKindIntraday) next.m_lId = kKindTick;
        } else if (command >= kCmdRecentDaysFirst && command <= kCmdRecentDaysLast) {
            next.m_lId = kKindMultiDay;
        }
    }
    return next;
}

CStockParam TechAnalysisDescription(const CStockParam& current, const StockCode& stock) {
    CStockParam next = current;
    next.m_code = stock;
    next.m_lId = IsIndexType(stock.m_wMarket) ? kKindIndexTechAnalysis : kKindTechAnalysis;
    // Flags of 0x8100 become 0x00038106.
    next.m_lKind = KeepHighBytes(current.m_lKind) | 6 | (3 << 16);
    return next;
}

bool AdaptDescriptionToStock(CStockParam& description, const StockCode& stock, DWORD flagsArg, int rightsFlags) {
    const LONG kind = description.m_lId;
    bool keepStock = false;
    if (kind == kKindTechAnalysis || kind == kKindIndexTechAnalysis || kind == kKindKeepsKind) {
        // these keep their kind
    } else if (kind == kKindIntraday) {
        if (IsIndexType(stock.m_wMarket)) description.m_lId = IntradayPageKind(stock);
    } else if (IsIndexIntradayKind(kind)) {
        if (IsIndexType(stock.m_wMarket)) {
            description.m_lId = IntradayPageKind(stock);
        } else {
            description.m_lId = kKindIntraday;
            description.m_lKind = 48;
        }
    } else if (kind >= 160 && kind <= 163) {
        // Only the upper half of the flags word counts: 0x10000 keeps the page's stock, 0xFFFF
        // does not.
        keepStock = (flagsArg >> 16) != 0;
    } else if (kind > 0) {
        description.m_lId = kKindIntraday;
        description.m_lKind = 48;
    } else if (kind == 0) {
        description.m_lId = IntradayPageKind(stock);
        // Replaces the flags whole, high bytes included, unlike a command switch. A negative kind
        // reaches no branch and only takes the new code.
        description.m_lKind = rightsFlags;
    }
    if (!keepStock) description.m_code = stock;
    return !keepStock;
}
