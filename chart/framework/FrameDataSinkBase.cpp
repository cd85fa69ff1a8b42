/*
 * Turns a stock descriptor into a list of stocks and answers which stock is current. GetStockList
 * chooses by the descriptor's list kind: market sets and composite types are split into
 * sub-descriptors that come back through GetStockList, while plain kinds and blocks are read
 * directly. The branches append to the caller's list, so a nested call adds behind what was
 * gathered before. The constructor also installs the hooks through which other code asks for the
 * current stock and the active chart host.
 */
#include "chart/framework/FrameDataSinkBase.h"

#include <cstring>

#include "app/ErrorFilter.h"
#include "data/KindNavigation.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "formula/BlockMemberFile.h"
#include "chart/framework/VqView.h"
#include "chart/framework/FrameDataAccess.h"
#include "comm/MarketNotice.h"
#include "platform/GuiTask.h"

namespace {

CFrameDataSinkBase* g_fallbackSink = nullptr;

// The descriptor of a composite list carries its own market type, so the
// stocks are matched by their code characters.
bool SameCode(const StockInfo* stock, const StockCode& code) {
    return stock && std::memcmp(stock->m_code.m_szCode, code.m_szCode, sizeof(code.m_szCode)) == 0;
}

}  // namespace

// The newest sink takes over as the fallback. The two hooks are free functions that find their
// sink at each call, so installing them again for a further sink changes nothing.
CFrameDataSinkBase::CFrameDataSinkBase() {
    m_param.Init();
    g_fallbackSink = this;
    InstallCurrentStockProvider(&GetCurrentStockInfo);
    SetFrameHostQuery(&GetActiveFrameHost);
}

CFrameDataSinkBase::~CFrameDataSinkBase() { g_fallbackSink = nullptr; }

CFrameDataSinkBase* GetFallbackDataSink() { return g_fallbackSink; }

const StockInfo* GetHostCurrentStock(CVqView* host) { return host ? host->GetCurrentStockRecord() : nullptr; }

void GetCurrentStockInfo(StockInfo& stock) {
    // The flag breaks a recursion: if the look-up below comes back here on the same thread, the
    // inner call returns at once and leaves its stock as it was.
    thread_local bool asking = false;
    if (asking || !guitask::IsGuiThreadOrNone()) return;
    // The destructor clears the flag however the function is left, so a later call is not locked
    // out.
    struct Asking {
        explicit Asking(bool& flag) : flag(flag) { flag = true; }
        ~Asking() { flag = false; }
        bool& flag;
    } guard(asking);
    const StockInfo* current = nullptr;
    if (CFrameDataSinkBase* sink = GetFrameDataSink()) {
        current = GetHostCurrentStock(sink->GetSinkActiveView());
        // The sink's own stock counts only when its view has none, so the stock in the chart host
        // goes first.
        if (!current) current = sink->GetActiveStock();
    }
    // The record found may be the very one to be filled, in which case there is nothing to copy.
    if (current && current != &stock) stock = *current;
}

CVqView* GetActiveFrameHost() {
    if (!guitask::IsGuiThreadOrNone()) return nullptr;
    CFrameDataSinkBase* sink = GetFrameDataSink();
    return sink ? sink->GetSinkActiveView() : nullptr;
}

StockInfo* CFrameDataSinkBase::GetNextStock(const char* code, MarketType type, uint32_t flags) {
    return GetNextStockInKind(code, type, flags);
}

StockInfo* CFrameDataSinkBase::GetPrevStock(const char* code, MarketType type, uint32_t flags) {
    return GetPrevStockInKind(code, type, flags);
}

// Returns a stock only for a plain market kind asked without a list; in the other cases the result
// is in list and count. Count is set to 0 first, so the early returns report an empty result.
StockInfo* CFrameDataSinkBase::GetStockList(const CStockParam* param, int& count, std::vector<StockInfo*>* list,
                                            int* index) {
    count = 0;
    if (!param) return nullptr;
    const MarketType type = param->m_code.m_wMarket;
    // A market the user may not view lists nothing; the server is told.
    if (IsMarketInRightsMap(type) || IsErrorCodeFiltered(type, "")) {
        SendMarketNotice(&param->m_code, 8);
        return nullptr;
    }

    // The list may already hold stocks, and positions are counted from here: with 5 entries before
    // the call, a match in slot 7 gives index 3.
    const size_t base = list ? list->size() : 0;
    StockInfo* single = nullptr;
    switch (param->GetListKind()) {
    case kStockListMarketList:
        // A descriptor that names its own markets is handled before its market type is looked at;
        // without a list this branch is passed over.
        if (param->m_aMarkets[0] > 0 && list) {
            ListMarkets(*param, *list);
            count = static_cast<int>(list->size());
            return nullptr;  // the sub-lists set no index
        }
        // Bit 0x40 in class 0x1000 marks a composite type, which has no first stock to return, so
        // a list is required.
        if ((type & 0xF000) == 0x1000 && (type & 0x40)) {
            if (!list) return nullptr;
            ListComposite(type, *list);
            count = static_cast<int>(list->size());
            break;
        }
        single = ListKind(type, count, list);
        break;
    case kStockListBlock:
    case kStockListBlock2:
        if (list) ListBlock(*param, count, *list);
        break;
    case kStockListNone:
        return nullptr;
    default:
        single = ListKind(type, count, list);
        break;
    }
    // An index holding anything but -1 is left alone, and one without a match stays -1. The search
    // stops at the first match.
    if (list && index && *index == -1) {
        for (size_t i = base; i < list->size(); ++i) {
            if (SameCode((*list)[i], param->m_code)) {
                *index = static_cast<int>(i - base + 1);
                break;
            }
        }
    }
    return single;
}

void CFrameDataSinkBase::ListMarkets(const CStockParam& param, std::vector<StockInfo*>& list) {
    for (SHORT market : param.m_aMarkets) {
        CStockParam sub;
        sub.m_lKind = 0;
        sub.m_code.m_wMarket = static_cast<WORD>(market);
        int subCount = 0;
        // The sub-count is dropped because the caller takes the total from the list's size.
        GetStockList(&sub, subCount, &list, nullptr);
    }
}

void CFrameDataSinkBase::ListComposite(MarketType type, std::vector<StockInfo*>& list) {
    // The low four bits are the kind, asked of both exchanges: 0x1141 gives 0x1101 and 0x1201.
    std::vector<MarketType> parts = {static_cast<MarketType>(0x1100 | (type & 0xF)),
                                     static_cast<MarketType>(0x1200 | (type & 0xF))};
    // The further Shenzhen kinds only where the market has them.
    if ((type & 0xFFBF) == 0x1101) {
        for (MarketType further : {MarketType{0x1206}, MarketType{0x120B}})
            if (MarketHasKind(further)) parts.push_back(further);
    }
    for (MarketType part : parts) {
        CStockParam sub;
        // The parts lack bit 0x40, so the nested call passes the composite branch by and does not
        // split them again.
        sub.m_lKind = kStockListMarketList;
        sub.m_code.m_wMarket = part;
        int subCount = 0;
        GetStockList(&sub, subCount, &list, nullptr);
    }
}

StockInfo* CFrameDataSinkBase::ListKind(MarketType type, int& count, std::vector<StockInfo*>* list) {
    // A market is registered under its type without the kind: 0x1101 is looked up as 0x1100.
    MarketInfo* market = GetMarketInfo(static_cast<MarketType>(type & 0xFFF0));
    if (!market) return nullptr;
    // Held from here to the return, so that the start index, the count and the stocks read belong
    // to the same state of the market.
    MarketReadLock lock;
    if (!market->GetStocks()) return nullptr;
    // Set before the list is looked at, so a caller without one still learns how many stocks the
    // kind has.
    count = GetKindStockCount(type);
    const int start = GetKindStartIndex(type);
    if (start < 0) return nullptr;
    if (!list) return market->GetStock(start);  // the first kind starts at 0
    for (int k = 0; k < count; ++k) {
        if (StockInfo* stock = market->GetStock(start + k)) list->push_back(stock);
    }
    // The list's size differs from the kind's count when an entry was null or the list held stocks
    // before; the size then wins.
    if (static_cast<size_t>(count) != list->size()) count = static_cast<int>(list->size());
    return nullptr;
}

namespace {

// The block of a block index (kind 14 of an exchange) carries the index's
// name; null when the text is no such index's code.
const StockInfo* FindExchangeBlockIndex(const CString& text) {
    // Other lengths cannot be an index code, which spares two look-ups for ordinary block names.
    if (text.GetLength() != 6) return nullptr;
    // Kind 14 is tried on 0x1100 first, so a code present on both exchanges resolves to that one.
    for (WORD market : {WORD{0x110E}, WORD{0x120E}}) {
        StockCode code{};
        code.m_wMarket = market;
        code.SetCodeText(text.GetString());
        if (const StockInfo* stock = FindStock(&code, false)) return stock;
    }
    return nullptr;
}

}  // namespace

// Loads the block's codes and resolves them one by one. A code without a stock record is dropped,
// since no placeholder is asked for, so the count can be smaller than the block file's.
void CFrameDataSinkBase::ListBlock(const CStockParam& param, int& count, std::vector<StockInfo*>& list) {
    const CString name = param.GetName32();
    if (name.IsEmpty()) return;
    std::vector<StockCode> codes;
    // A linked table names its block by the block index's code; without a
    // block file of that name the index's name names the block.
    if (!LoadBlockFile(name.GetString(), &codes, nullptr))
        if (const StockInfo* index = FindExchangeBlockIndex(name)) {
            const CString blockName = CString(index->GetName()).Trim();
            if (!blockName.IsEmpty()) LoadBlockFile(blockName.GetString(), &codes, nullptr);
        }
    for (const StockCode& code : codes) {
        if (StockInfo* stock = FindStock(&code, false)) list.push_back(stock);
    }
    count = static_cast<int>(list.size());
}
