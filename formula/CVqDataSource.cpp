/*
 * Supplies formulas with the bar, finance and quote values of one stock, fetching through
 * RequestHostData from the source's own host or else the global one. SetStock picks stock and
 * period; SetData notes the bars and marks each value kind pending, and GetKindArray converts a
 * kind when it is first read, so the bars must outlive that read. A source passes stock, period
 * and bars on to m_pHost, while m_pContext gives the time axis to which LoadBarsForContext aligns
 * another stock's bars. m_convertLock guards the pending conversion state. Finance series are
 * filled from a store of one stock or from averages over a block's members.
 */
#include "formula/CVqDataSource.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "app/BarTime.h"
#include "app/FormulaSeries.h"
#include "app/NumericUtil.h"
#include "data/StockInfo.h"
#include "formula/BarLanes.h"
#include "formula/BlockMemberFile.h"
#include "formula/CExpression.h"
#include "formula/FormulaDataHost.h"
#include "formula/FormulaText.h"
#include "formula/FormulaValues.h"
#include "formula/MonitorRecordLookup.h"
#include "app/RealtimeQuote.h"

namespace {
// Held as a bare pointer and not owned, so the host must outlive its use here. While it is null, a
// source without a request host of its own gets 0 from every request.
std::atomic<IFormulaDataHost*> g_host{nullptr};

constexpr int kKindCapacityReserve = 1800;

// Bar unit and multiple of a period (types 1..8 by table; 9 by its kind).
void PeriodUnits(int periodType, int second, int first, int* multiple, int* unit) {
    *multiple = 1;
    *unit = 16;
    // Types outside 1 to 9 keep the preset 1 and 16. For type 9, second 5 and first 1 give
    // multiple 5 and unit 192; a second of 0 gives multiple 1.
    if (periodType >= 1 && periodType <= 8) {
        PeriodToCycle(periodType, multiple, unit);
    } else if (periodType == 9) {
        *multiple = second > 0 ? second : 1;
        *unit = first == 2 ? 224 : first == 1 ? 192 : 16;
    }
}

// The date is read under the period of the source it belongs to, so bars of two sources with
// different periods can be compared on one time scale.
int64_t BarTime(uint32_t date, const CVqDataSource* source) {
    return BarTimeToCTime(date, 0, source->GetPeriodType(), source->GetMultiPeriodKind()).GetTime();
}

}  // namespace

IMPLEMENT_DYNCREATE(CVqDataSource, CObject)

void SetFormulaDataHost(IFormulaDataHost* host) { g_host.store(host); }
IFormulaDataHost* GetFormulaDataHost() { return g_host.load(); }

CVqDataSource::CVqDataSource(const DataRequest* stock, DWORD options) : CFormulaDataSourceBase(0) {
    m_pStockRequest = std::make_unique<DataRequest>();
    if (stock) {
        *m_pStockRequest = *stock;
        // The same multiple and unit that PeriodUnits falls back on (0x10 is 16), so the bar
        // request is usable before SetStock is called.
        m_BarRequest.m_nPeriod = 1;
        m_BarRequest.m_nKind = 0x10;
        m_BarRequest.m_code = stock->m_code;
    }
    AddFlags(options);
}

CVqDataSource::~CVqDataSource() { ClearKindArrays(); }

// Clearing the pending bits along with the arrays keeps a later read from converting the old bars
// again; the next SetData marks the kinds anew.
void CVqDataSource::ClearKindArrays() {
    std::lock_guard<std::mutex> lock(m_convertLock);
    for (CValueBuffer& buffer : m_mapKindArrays) buffer.Release();
    m_pendingKinds.store(0, std::memory_order_release);
    std::fill(std::begin(m_nKindConverted), std::end(m_nKindConverted), 0);
}

// --- links ------------------------------------------------------------------------

void CVqDataSource::SetHost(CVqDataSource* host) {
    // A source that hosted itself would make the chain walk in SetFlags endless, so such a link is
    // stored as none.
    m_pHost = host != this ? host : nullptr;
    SetChained(m_pHost);
}

CVqDataSource* CVqDataSource::GetHost(int slot) const {
    switch (slot) {
    case 0: return m_pContext;
    case 1: return m_pLinked1;
    case 2: return m_pLinked2;
    default: return nullptr;
    }
}

// Slot 0 is the context and not a link, so it is refused here although GetHost answers it.
CVqDataSource* CVqDataSource::GetLinkedSource(int slot) const { return slot == 1 || slot == 2 ? GetHost(slot) : nullptr; }

// Overwrites the whole flag word of this source and of each source chained above it. The cast
// relies on the chain holding CVqDataSource objects, which is what SetHost puts there.
void CVqDataSource::SetFlags(DWORD flags) {
    for (CFormulaDataSourceBase* s = this; s; s = s->GetChained()) static_cast<CVqDataSource*>(s)->m_dwSourceFlags = flags;
}

// Mode 1 fills the host's first link slot and mode 0 the second; another mode sets only the
// source's side. With a null or identical pair nothing is linked.
CDataSourceLink::CDataSourceLink(CVqDataSource* host, CVqDataSource* source, int mode) {
    if (!host || !source || host == source) return;
    source->SetHost(host);
    source->m_nLinkMode = mode;
    if (mode == 1) host->m_pLinked1 = source;
    else if (mode == 0) host->m_pLinked2 = source;
    m_pHost = host;
}

// Forgetting the host makes a second call do nothing.
void CDataSourceLink::Unlink() {
    if (!m_pHost) return;
    m_pHost->m_pLinked1 = nullptr;
    m_pHost->m_pLinked2 = nullptr;
    m_pHost = nullptr;
}

// --- stock and period --------------------------------------------------------------

void CVqDataSource::SetStock(const DataRequest* stock, int periodType, int second, int first) {
    // The change climbs from host to host until a source has none, so the whole chain shows one
    // stock and period; the chain must not loop. A null stock resets the request to an empty one,
    // and the bar request takes over its code.
    m_nPeriodType = periodType;
    m_nMultiParam2 = second;
    m_nMultiParam1 = first;
    if (stock) *m_pStockRequest = *stock;
    else *m_pStockRequest = DataRequest();
    int multiple = 1, unit = 16;
    PeriodUnits(periodType, second, first, &multiple, &unit);
    m_BarRequest.m_nPeriod = static_cast<int16_t>(multiple);
    m_BarRequest.m_nKind = static_cast<int16_t>(unit);
    m_BarRequest.m_code = m_pStockRequest->m_code;
    if (m_pHost && m_pHost != this) m_pHost->SetStock(stock, periodType, second, first);
}

CString CVqDataSource::GetCodeText() const {
    return m_pStockRequest ? m_pStockRequest->m_code.GetCode() : CString();
}

// Types 1 to 8 give codes 3 to 10, for example type 5 gives 7; type 9 gives 11 and anything else
// -1. The outputs first and second are written only for type 9, so a caller presets them, as
// BuildArrayKey does with -1.
int CVqDataSource::GetPeriodCode(int* first, int* second, int* periodType) const {
    if (periodType) *periodType = m_nPeriodType;
    if (m_nPeriodType >= 1 && m_nPeriodType <= 8) return m_nPeriodType + 2;
    if (m_nPeriodType == 9) {
        if (first) *first = m_nMultiParam1;
        if (second) *second = m_nMultiParam2;
        return 11;
    }
    return -1;
}

// Without a stock code the answer is -1. Within class 0x1000 the index test comes before the kind,
// so an index gives 0 whatever its kind. A class that is not listed returns the raw market word.
int CVqDataSource::GetMarketKindCode() const {
    if (!m_pStockRequest || GetCodeText().IsEmpty()) return -1;
    const WORD type = m_pStockRequest->m_code.m_wMarket;
    switch (MarketClassOf(type)) {
    case 0x1000:
        if (IsIndexMarket(type)) return 0;
        switch (MarketKindOf(type)) {
        case 1: return 1;
        case 2: return 2;
        case 4: return 3;
        case 3: return 4;
        default: return 5;
        }
    case 0x2000: return 8;
    case 0x4000: return 7;
    case 0x5000: return 9;
    case 0x8000: return 6;
    default: return type;
    }
}

// The context is stored even when no renaming follows. Example: this source holds 1A0001 and the
// context's market is 0x1201; masking gives 0x1200, so the code becomes 2A01 in both the stock
// request and the bar request.
void CVqDataSource::AttachContext(CVqDataSource* context) {
    m_pContext = context;
    if (!context || context == this || GetCodeText().IsEmpty() || context->GetCodeText().IsEmpty()) return;
    // The composite indices are named differently on the two exchanges.
    const WORD contextGroup = context->m_pStockRequest->m_code.m_wMarket & 0xFFF0;
    const CString code = GetCodeText();
    const char* replacement = nullptr;
    if (code == "2A01" && contextGroup == 0x1100) replacement = "1A0001";
    else if (code == "1A0001" && contextGroup == 0x1200) replacement = "2A01";
    if (!replacement) return;
    m_pStockRequest->m_code.SetCodeText(replacement);
    m_BarRequest.m_code.SetCodeText(replacement);
    m_pStockRequest->m_code.m_wMarket = 0;  // resolved by the next host request
}

// --- bars and values -------------------------------------------------------------

// Converts the slots [from, to) of one kind from the bars.
void CVqDataSource::ConvertKindSlots(int kind, FormulaNumber* out, int from, int to) const {
    // Reads the pointer noted by SetData, which must still point to at least `to` bars.
    // ConvertKind calls this while it holds m_convertLock.
    const BarRecord* bars = m_pConvertBars;
    // The volume quotient is taken on unsigned 32-bit values; a unit that
    // truncates to 0 divides by 1 instead of trapping.
    uint32_t volumeUnit = static_cast<uint32_t>(TruncateToInt64(m_VolumeUnit.m_dValue));
    if (volumeUnit == 0) volumeUnit = 1;
    const double priceUnit = m_PriceUnit.m_dValue;
    const double amountUnit = m_AmountUnit.m_dValue;
    const double extraUnit = m_ExtraUnit.m_dValue;
    // Volume and date are unsigned fields, so the no-value mark is compared in its unsigned form.
    constexpr uint32_t kNoBarWord = static_cast<uint32_t>(kNoBarValue);
    // A field without a value gives a slot without a value (also when the
    // same slots held another stock's values before).
    // Two bars a division: each lane is the scalar quotient, correctly
    // rounded, so the bits are those of one division a bar.
    auto price = [&](int32_t BarRecord::*field) {
        const Lanes unit = BothLanes(priceUnit);
        int i = from;
        for (; i + 2 <= to; i += 2) {
            const int32_t a = bars[i].*field, b = bars[i + 1].*field;
            const Lanes q = Lanes{static_cast<double>(a), static_cast<double>(b)} / unit;
            out[i].m_dValue = a != kNoBarValue ? q[0] : InvalidValue;
            out[i + 1].m_dValue = b != kNoBarValue ? q[1] : InvalidValue;
        }
        // The bar left over from an odd number: slots 0 to 4 go as the pairs 0-1 and 2-3, and slot
        // 4 is divided here.
        if (i < to) {
            const int32_t v = bars[i].*field;
            out[i].m_dValue = v != kNoBarValue ? v / priceUnit : InvalidValue;
        }
    };
    switch (kind) {
    case kOpen: price(&BarRecord::m_nOpen); break;
    case kHigh: price(&BarRecord::m_nHigh); break;
    case kLow: price(&BarRecord::m_nLow); break;
    case kClose: price(&BarRecord::m_nClose); break;
    case kVolume:
        for (int i = from; i < to; ++i) {
            const uint32_t v = bars[i].m_dwVolume;
            // An integer quotient that drops the remainder: volume 250 with unit 100 gives 2,
            // whereas an amount of 250 with unit 100 gives 2.5.
            out[i].m_dValue = v != kNoBarWord ? static_cast<double>(v / volumeUnit) : InvalidValue;
        }
        break;
    case kAmount:
        for (int i = from; i < to; ++i) {
            const int32_t v = bars[i].m_nAmount;
            out[i].m_dValue = v != kNoBarValue ? v / amountUnit : InvalidValue;
        }
        break;
    case kDate:
        for (int i = from; i < to; ++i) {
            const uint32_t v = bars[i].m_dwDate;
            out[i].m_dValue = v != kNoBarWord ? static_cast<double>(v) : InvalidValue;
        }
        break;
    case kExtra:
        for (int i = from; i < to; ++i) {
            const int32_t v = bars[i].m_nExtra;
            // Zero and negative numbers also count as no value here, unlike in the price and
            // amount kinds.
            out[i].m_dValue = (v == kNoBarValue || v <= 0) ? InvalidValue : v / extraUnit;
        }
        break;
    default: break;
    }
}

// GetKindArray tests the pending bit without the lock, so another reader may have converted the
// kind in the meantime. The test is repeated under the lock, which is why a relaxed load is
// enough.
void CVqDataSource::ConvertKind(int kind) {
    std::lock_guard<std::mutex> lock(m_convertLock);
    const uint32_t bit = 1u << kind;
    if (!(m_pendingKinds.load(std::memory_order_relaxed) & bit)) return;
    CValueBuffer& buffer = m_mapKindArrays[kind];
    const int count = m_nConvertCount;
    // Slots converted before stay when the bars only grew; the rest start
    // without value and are converted.
    int kept = std::min(m_nKindConverted[kind], count);
    FormulaNumber* values = nullptr;
    if (buffer.IsEmpty()) {
        // Every slot is converted: a new array needs no values first.
        kept = 0;
        values = buffer.CreateForOverwrite(count, kKindCapacityReserve);
    } else {
        values = buffer.Resize(count, buffer.GetCount(), kept > 0 ? TRUE : FALSE);
    }
    // Example: 100 slots were converted and the bars grew to 103. Then kept is 100 and only slots
    // 100 to 102 are computed. With kept 0 the old contents are not preserved and every slot is
    // computed.
    if (values) ConvertKindSlots(kind, values, kept, count);
    // If the array could not be made, the count is 0 and the kind is still marked done, so it is
    // not tried again before the next SetData.
    m_nKindConverted[kind] = values ? count : 0;
    // The bit is cleared last and with release order, so a reader that sees it cleared through its
    // acquire load also sees the finished values.
    m_pendingKinds.fetch_and(~bit, std::memory_order_release);
}

void CVqDataSource::ConvertAllKinds() {
    for (int k = kOpen; k <= kExtra; ++k)
        if (m_pendingKinds.load(std::memory_order_acquire) & (1u << k)) ConvertKind(k);
}

// The bars are referenced and not copied. A unit of 0 or negative decimals keep the present
// setting; LoadBarsForContext passes 0 and -1 for the amount that way. A null pointer or a
// negative count means no bars.
int CVqDataSource::SetData(const BarRecord* bars, int count, double volumeUnit, double amountUnit, int amountDecimals,
                           double priceUnit, int priceDecimals, int /*kind*/, BOOL incremental) {
    if (!bars || count < 0) count = 0;
    {
        std::lock_guard<std::mutex> lock(m_convertLock);
        if (volumeUnit != 0) m_VolumeUnit = volumeUnit;
        if (amountUnit != 0) m_AmountUnit = amountUnit;
        if (amountDecimals >= 0) m_nAmountDecimals = static_cast<int16_t>(amountDecimals);
        if (priceUnit != 0) m_PriceUnit = priceUnit;
        if (priceDecimals >= 0) m_nPriceDecimals = static_cast<int16_t>(priceDecimals);
        // Every kind is converted when it is first read (most formulas read
        // one or two of them); incremental: only the bars beyond the old
        // count, when the count grew.
        const int first = (incremental && count > m_nBarCount) ? m_nBarCount : 0;
        uint32_t pending = 0;
        for (int k = kOpen; k <= kExtra; ++k) {
            if (count <= 0) {
                m_mapKindArrays[k].Release();
                m_nKindConverted[k] = 0;
                continue;
            }
            // A kind may lag behind the bar count. Example: 100 slots converted, the bars grew to
            // 110 without a read and now to 112; first is 110, but 100 stays, so slots 100 to 111
            // are converted next. Without growth first is 0 and everything is converted again.
            m_nKindConverted[k] = std::min(m_nKindConverted[k], first);
            pending |= 1u << k;
        }
        m_pConvertBars = bars;
        m_nConvertCount = count;
        m_pendingKinds.store(pending, std::memory_order_release);
    }
    const StockCode code = m_pStockRequest->m_code;
    if (HasFlag(kForwardAdjust | kBackwardAdjust)) RefreshExRights(&code);
    if (HasFlag(kFetchFinance)) RefreshFinance(&code);
    // The adjustment flags say how the caller's bars were adjusted (the
    // page and the bar store adjust them); the values are taken as given,
    // else a chart's indicators would be adjusted a second time.
    m_pBars = bars;
    m_nBarCount = count;
    // The host receives only the bar pointer and count; its units and its converted kinds stay as
    // they are. Unlike in SetStock, this reaches one level up and no further.
    if (m_pHost && m_pHost != this) {
        m_pHost->m_nBarCount = count;
        m_pHost->m_pBars = bars;
    }
    return 1;
}

// Hands the present units and decimals back to SetData, which leaves them unchanged, and passes
// FALSE for incremental so that every kind is converted again. Without an adjustment flag nothing
// happens and the result is 0.
int CVqDataSource::ReapplyUnits(const BarRecord* bars, int count) {
    if (!HasFlag(kForwardAdjust | kBackwardAdjust)) return 0;
    return SetData(bars, count, m_VolumeUnit.m_dValue, m_AmountUnit.m_dValue, m_nAmountDecimals,
                   m_PriceUnit.m_dValue, m_nPriceDecimals, 0, FALSE);
}

// Null for an unknown kind or when there are no bars. The array belongs to this source, and a
// later SetData may lead to its release or reallocation, so callers should not hold the pointer
// across one.
FormulaNumber* CVqDataSource::GetKindArray(int kind) {
    if (kind < kOpen || kind > kExtra || m_nBarCount <= 0) return nullptr;
    if (m_pendingKinds.load(std::memory_order_acquire) & (1u << kind)) ConvertKind(kind);
    return m_mapKindArrays[kind].GetValues();
}

// Returns -1 without context bars or without a host, -2 without a stock request, 0 if the stock is
// not found and 1 when data was set. Mode 1 takes the fetched bars as they are; other modes lay
// them on the context's bars, one for each.
int CVqDataSource::LoadBarsForContext(const char* codeText, int mode, std::vector<BarRecord>* copyOut) {
    CVqDataSource* context = m_pContext;
    if (!context || context->m_nBarCount <= 0 || !context->m_pBars) return -1;
    if (!HasRequestHost()) return -1;
    if (!m_pStockRequest) return -2;
    if (codeText && *codeText) {
        // A given code, cut to six characters, wins over the context's stock, which only mode 1
        // takes. If neither applies, the source keeps the code it has.
        m_pStockRequest->m_code.SetCodeText(CString(codeText).Left(6).view());
    } else if (mode == 1) {
        m_pStockRequest->m_code = context->m_pStockRequest->m_code;
    }
    const StockCode wanted = m_pStockRequest->m_code;
    const auto* stock = reinterpret_cast<const StockInfo*>(RequestHostData(&wanted, kRequestFindStock));
    if (!stock) return 0;
    // The market comes from the stock that was found, which also fills in the 0 that AttachContext
    // leaves after renaming an index.
    m_pStockRequest->m_code.m_wMarket = stock->m_code.m_wMarket;
    m_BarRequest.m_code = stock->m_code;
    const BarLoadRequest request{&m_BarRequest, m_pStockRequest.get(), &stock->m_code};
    const auto* fetched = reinterpret_cast<const BarArray*>(RequestHostData(&request, kRequestBars));
    const int decimals = static_cast<int>(RequestHostData(&stock->m_code, kRequestPriceDecimals));
    intptr_t unit = RequestHostData(&stock->m_code, kRequestPriceUnit);
    // The unit becomes the price divisor. A 0 passed on to SetData would leave the previous
    // stock's unit in force, so 1 is used instead.
    if (unit <= 0) unit = 1;

    const int contextCount = context->m_nBarCount;
    // The copy holds the context's bars, not the fetched ones.
    if (copyOut) copyOut->assign(context->m_pBars, context->m_pBars + contextCount);
    const BarRecord* bars = IsEmptyBarArray(fetched) ? nullptr : fetched->m_pBars;
    const int count = IsEmptyBarArray(fetched) ? 0 : fetched->m_nCount;
    if (mode == 1) {
        SetData(bars, count, 1, 0, -1, static_cast<double>(unit), decimals, 0, FALSE);
        // The host's array may hold another stock's bars by the time a
        // kind is read.
        ConvertAllKinds();
        return 1;
    }

    // Align: each context bar takes the first fetched bar not earlier than it.
    BarRecord empty{};
    empty.m_dwDate = static_cast<uint32_t>(kNoBarValue);
    empty.m_nOpen = empty.m_nHigh = empty.m_nLow = empty.m_nClose = empty.m_nAmount = kNoBarValue;
    empty.m_dwVolume = static_cast<uint32_t>(kNoBarValue);
    // Slots that find no match keep the no-value mark, which the conversion turns into
    // InvalidValue. The array is a member because SetData keeps only a pointer to it and the kinds
    // are converted later, after this method has returned.
    m_WorkBars.assign(static_cast<size_t>(contextCount), empty);
    std::vector<bool> filled(static_cast<size_t>(contextCount), false);
    // The cursor never moves back, so both bar lists must ascend in time. Example: context times
    // 1, 2, 3, 4, 5 and fetched times 2, 4. The first four slots take 2, 2, 4, 4; time 5 finds
    // none and is filled after the loop.
    int cursor = 0;
    int lastMatch = -1;
    for (int i = 0; i < contextCount && bars; ++i) {
        const int64_t wantedTime = BarTime(context->m_pBars[i].m_dwDate, context);
        int j = cursor;
        while (j < count && BarTime(bars[j].m_dwDate, this) < wantedTime) ++j;
        if (j >= count) continue;
        cursor = j;
        m_WorkBars[static_cast<size_t>(i)] = bars[j];
        filled[static_cast<size_t>(i)] = true;
        if (lastMatch < 0)
            for (int k = 0; k < i; ++k) m_WorkBars[static_cast<size_t>(k)] = bars[j], filled[static_cast<size_t>(k)] = true;
        lastMatch = j;
    }
    // Context bars later than the last fetched bar repeat the last match, so in the example above
    // time 5 takes 4. If nothing matched at all, the slots stay without values.
    if (lastMatch >= 0)
        for (int k = contextCount - 1; k >= 1 && !filled[static_cast<size_t>(k)]; --k)
            m_WorkBars[static_cast<size_t>(k)] = bars[lastMatch];
    SetData(m_WorkBars.data(), contextCount, 1, 0, -1, static_cast<double>(unit), decimals, 0, FALSE);
    return 1;
}

void CVqDataSource::SetFigureContext(const RECT& rect, int value1, int value2, int value3) {
    m_rcFigure = rect;
    m_nFigureValue1 = value1;
    m_nFigureValue2 = value2;
    m_nFigureValue3 = value3;
}

// --- finance, ex-rights, stock information -----------------------------------------

void CVqDataSource::RefreshFinance(const StockCode* code) {
    // Without an answer the record is zeroed, so m_nFlag is 0. The getters below take that as no
    // record and ask the host again at their next call.
    const auto* record = reinterpret_cast<const FinanceRecord*>(RequestHostData(code, kRequestFinance));
    if (record) m_FinanceRecord = *record;
    else std::memset(&m_FinanceRecord, 0, sizeof m_FinanceRecord);
}

void CVqDataSource::RefreshExRights(const StockCode* code) {
    const auto* list = reinterpret_cast<const ExRightsList*>(RequestHostData(code, kRequestExRights));
    // Without a list the stock has no events: keeping the previous stock's
    // would adjust these bars by another stock's events.
    m_arExRights.clear();
    if (!list) return;
    for (const ExRightsRecord* record : *list)
        if (record) m_arExRights.push_back(*record);
}

FormulaNumber CVqDataSource::GetStockInfoValue(int fieldId) {
    // The record is fetched only when none is held. If the flag is still 0 after the request, the
    // result is NoValue rather than a 0 that could pass for a real figure.
    if (m_FinanceRecord.m_nFlag == 0) {
        const StockCode code = m_pStockRequest->m_code;
        RefreshFinance(&code);
    }
    if (m_FinanceRecord.m_nFlag == 0) return FormulaNumber(NoValue);
    return FormulaNumber(GetFinanceFieldValue(&m_FinanceRecord, fieldId));
}

FormulaNumber CVqDataSource::GetFinanceField(int position) {
    if (m_FinanceRecord.m_nFlag == 0) {
        const StockCode code = m_pStockRequest->m_code;
        RefreshFinance(&code);
    }
    if (m_FinanceRecord.m_nFlag == 0) return FormulaNumber(NoValue);
    return FormulaNumber(GetFinanceFloatAt(&m_FinanceRecord, position));
}

FormulaNumber CVqDataSource::GetCapital() {
    // Without a stock code the result is 0, not NoValue; an index market that is not of kind 2
    // also gives 0.
    if (GetCodeText().IsEmpty()) return FormulaNumber(0.0);
    const WORD type = m_pStockRequest->m_code.m_wMarket;
    double capital = NoValue;
    if (MarketKindOf(type) == 2) capital = GetStockInfoValue(11155);       // B shares
    else if (IsIndexMarket(type)) capital = 0;
    else capital = GetStockInfoValue(11157);                                // tradable A shares
    // The marker is tested first, since scaling it would turn it into an ordinary number that
    // callers no longer recognise. A field value of 5000 becomes 500000.
    if (capital != NoValue) capital *= 100;
    return FormulaNumber(capital);
}

// Without a code the source's own stock is loaded, and without a target the member store that
// GetFinanceSeries keeps between calls.
bool CVqDataSource::LoadFinanceStore(const char* codeText, FinanceStore* store) {
    const CString code = (codeText && *codeText) ? CString(codeText) : GetCodeText();
    return (store ? store : &m_FinanceStore)->Load(code);
}

// Fills the series with one item of the store's records: with a date list,
// entry i takes the record of the entry's date (its value + 10000 * base);
// without, the records of the range fill consecutive slots. Slots without
// a record hold the invalid value.
FormulaNumber* CVqDataSource::FillFinanceSeries(FormulaNumber* result, CString& itemName, int rangeStart,
                                                int rangeEnd, const FormulaSeries* dates, int base,
                                                const FinanceStore& store, FormulaSeries* series) {
    const int id = FinanceStore::FindItemId(itemName);
    if (id == -1) {
        // The error is reported through the caller's item name, and the series stays empty.
        itemName += ":Cann't know ID!";
        return result;
    }
    if (dates && dates->GetValues() && dates->GetCount() > 0) {
        const int n = dates->GetCount();
        series->Alloc(n, InvalidValue);
        FormulaNumber* out = series->GetValues();
        if (!out) return result;
        const FormulaNumber* wanted = dates->GetValues();
        for (int i = 0; i < n; ++i) {
            // Example: the value 1231231 with base 1900 gives 19000000 + 1231231 = 20231231. With
            // base 0 the values must be full dates. The sum is made in 64 bits so that the range
            // test below comes before the narrowing.
            const int64_t date = TruncateToInt64(wanted[i].m_dValue) + int64_t{10000} * base;
            if (date < INT32_MIN || date > INT32_MAX) continue;
            const int index = store.FindDate(static_cast<int32_t>(date), -1, -1, false, true);
            if (const FinanceHistoryRecord* record = store.GetRecord(index))
                out[i].m_dValue = FinanceStore::GetItemValue(record, id);
        }
        return result;
    }
    int first = 0, end = 0;
    store.FindRange(rangeStart, rangeEnd, &first, &end);
    // The end is exclusive, so an equal or smaller end means no record in the range, and the
    // series stays empty.
    if (end - first <= 0) return result;
    series->Alloc(end - first, InvalidValue);
    FormulaNumber* out = series->GetValues();
    if (!out) return result;
    for (int i = first; i < end; ++i)
        if (const FinanceHistoryRecord* record = store.GetRecord(i))
            out[i - first].m_dValue = FinanceStore::GetItemValue(record, id);
    return result;
}

namespace {
// Empties a series for a new result; values it only borrowed stay with
// their owner.
void ResetSeries(FormulaSeries* series) {
    // The borrowed flag is cleared only after Free, so it still stands while Free runs; the values
    // allocated next then belong to the series.
    series->Free();
    series->m_dwFlags &= ~FormulaSeries::kBorrowedItems;
}
}  // namespace

FormulaNumber* CVqDataSource::GetFinanceSeries(FormulaNumber* result, CString& itemName, int rangeStart, int rangeEnd,
                                               const FormulaSeries* dates, int base, const char* codeText,
                                               FormulaSeries* series) {
    // The result is only a marker that the values are in the series. It is set before any check,
    // so each failure below returns the marker with whatever the series holds, which is nothing
    // after the reset.
    if (result) result->SetValue(SeriesMarker);
    if (!series) return result;
    ResetSeries(series);
    const CString code = (codeText && *codeText) ? CString(codeText) : GetCodeText();
    // The store is kept between calls, so several items of one stock are read with a single load.
    // It is loaded again when it is empty or holds another code.
    if (m_FinanceStore.IsEmpty() || m_FinanceStore.GetCode() != code) {
        if (!LoadFinanceStore(code, &m_FinanceStore)) return result;
    }
    return FillFinanceSeries(result, itemName, rangeStart, rangeEnd, dates, base, m_FinanceStore, series);
}

FormulaNumber* CVqDataSource::GetBlockFinanceSeries(FormulaNumber* result, CString& itemName, int rangeStart,
                                                    int rangeEnd, const FormulaSeries* dates, int base,
                                                    const char* /*codeText*/, FormulaSeries* series,
                                                    const char* blockName) {
    if (result) result->SetValue(SeriesMarker);
    if (!series) return result;
    ResetSeries(series);
    // The block's store is local to the call; that is enough because FillFinanceSeries copies the
    // item values into the series. Running out of memory while the members are summed or the
    // series is filled ends in the marker result.
    try {
        FinanceStore block;
        if (!BuildBlockFinanceStore(blockName, rangeStart, rangeEnd, &block)) return result;
        return FillFinanceSeries(result, itemName, rangeStart, rangeEnd, dates, base, block, series);
    } catch (const std::bad_alloc&) {
        return result;
    }
}

// Averages the members' records by report date. A date is divided by the number of members that
// have it: with 10 and 20 from two members and none from a third, the average is 15. Returns false
// if the block has no members or no record falls in the range.
bool CVqDataSource::BuildBlockFinanceStore(const char* blockName, int rangeStart, int rangeEnd, FinanceStore* store) {
    if (!store) return false;
    store->Clear();
    std::vector<StockCode> members;
    if (LoadBlockFile(blockName, &members, nullptr) <= 0) return false;
    // Report date -> summed record and the number of members that had it.
    std::map<int32_t, std::pair<FinanceHistoryRecord, int>> sums;
    FinanceStore member;
    for (const StockCode& code : members) {
        // A member whose finance data cannot be loaded is left out and does not count in the
        // averages.
        if (!member.Load(code.GetCode())) continue;
        int first = 0, end = 0;
        member.FindRange(rangeStart, rangeEnd, &first, &end);
        for (int i = std::max(first, 0); i < end; ++i) {
            const FinanceHistoryRecord* record = member.GetRecord(i);
            if (!record) break;
            // Packed record: the date is copied, never bound by reference.
            auto [slot, fresh] = sums.try_emplace(int32_t{record->m_nReportDate}, *record, 1);
            // The first record of a date is itself the start of the sum, with a count of 1. Adding
            // it again would count it twice.
            if (fresh) continue;
            FinanceHistoryRecord& sum = slot->second.first;
            for (int v = 0; v < kFinanceHistoryValueCount; ++v) sum.m_fValues[v] += record->m_fValues[v];
            ++slot->second.second;
        }
    }
    if (sums.empty()) return false;
    std::vector<FinanceHistoryRecord> records;
    records.reserve(sums.size());
    // The map is ordered by date, so the records enter the store in ascending order. Each count
    // starts at 1, so the division is never by 0.
    for (auto& [date, entry] : sums) {
        FinanceHistoryRecord& record = entry.first;
        for (int v = 0; v < kFinanceHistoryValueCount; ++v) record.m_fValues[v] /= static_cast<float>(entry.second);
        records.push_back(record);
    }
    store->Assign(CString(blockName ? blockName : ""), std::move(records));
    return true;
}

int CVqDataSource::IsInBlock(const char* codeText, const char* block) {
    const BlockQuery query{codeText, block, 1};
    return static_cast<int>(RequestHostData(&query, kRequestInBlock));
}

void CVqDataSource::SetMonitorRecord(const StockCode* code) {
    m_pMonitorRecord = FindMonitorRecord(code ? *code : m_pStockRequest->m_code);
}

// The caller's buffer must hold 4 bytes plus a whole DataRequest. The first 4 bytes are left as
// the caller set them, and the stock request is written behind them.
intptr_t CVqDataSource::QueryExternal(BYTE* record) {
    if (!record) return 0;
    std::memcpy(record + 4, m_pStockRequest.get(), sizeof(DataRequest));
    return RequestHostData(record, kRequestExternal);
}

// On failure quote and priceUnit are left untouched. Only a null code stands for the source's own
// stock; an empty text is passed to the host as it is.
bool CVqDataSource::GetRealtimeQuote(const char* codeText, RealtimeQuote& quote, double& priceUnit) {
    const CString code = codeText ? CString(codeText) : GetCodeText();
    const auto* answer = reinterpret_cast<const RealtimeQuote*>(RequestHostData(code.GetString(), kRequestQuote));
    if (!answer) return false;
    // Copied out, so the caller does not depend on how long the host keeps its answer.
    quote = *answer;
    // The price unit is that of the record's stock; a record without its
    // code falls back on the code asked for.
    StockCode stock = answer->m_code;
    if (stock.GetCode().IsEmpty()) {
        stock.Clear();
        if (codeText) stock.SetCodeText(CString(codeText).Left(6).view());
        else stock = m_pStockRequest->m_code;
    }
    const intptr_t unit = RequestHostData(&stock, kRequestPriceUnit);
    priceUnit = unit > 0 ? static_cast<double>(unit) : 1.0;
    return true;
}

// The value is taken from the realtime quote and not from the finance record; without a quote the
// result is NoValue.
double CVqDataSource::GetFinanceValue(int code, int /*flag*/, const char* codeText) {
    RealtimeQuote quote;
    double priceUnit = 1.0;
    if (!GetRealtimeQuote(codeText, quote, priceUnit)) return NoValue;
    return QuoteValue(quote, code, priceUnit);
}

// --- named arrays, data blocks, granted names ----------------------------------------

CString CVqDataSource::BuildArrayKey(int32_t first, int32_t second) const {
    // The multi parameters stay -1 unless the period type is 9. Example with code 600000 and the
    // numbers 7 and 8: type 9 with parameters 1 and 5 gives 600000-1-5-9-7-8, while type 5 gives
    // 600000--1--1-5-7-8.
    int multi1 = -1, multi2 = -1, period = 0;
    GetPeriodCode(&multi1, &multi2, &period);
    const CString code = GetCodeText();
    if (!code.IsEmpty()) return CString::Formatted("%s-%i-%i-%i-%i-%i", code.GetString(), multi1, multi2, period, first, second);
    return CString::Formatted("%i-%i-%i-%i-%i", multi1, multi2, period, first, second);
}

// Returns 1 the first time a key is seen and 0 afterwards, so asking also registers the array.
// Elements 0 and 2 are read, so the array needs at least three entries.
int CVqDataSource::LookupNamedArray(const int32_t* arrayObject) {
    if (!arrayObject) return 0;
    const CString key = BuildArrayKey(arrayObject[0], arrayObject[2]);
    return m_setNamedArrays.insert(key).second ? 1 : 0;
}

int CVqDataSource::SetDataBlock(WORD key, const void* data, int size) {
    // Null data empties the whole map, whatever the key and size. To remove a single block, pass a
    // non-null pointer with size 0, which returns 0.
    if (!data) {
        m_mapDataBlocks.clear();
        return 1;
    }
    if (size <= 0) {
        m_mapDataBlocks.erase(key);
        return 0;
    }
    std::vector<BYTE>& block = m_mapDataBlocks[key];
    block.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    return 1;
}

// The pointer leads into the map, so it is valid only until that block is erased or the map is
// cleared; storing the key again changes the contents behind it.
const std::vector<BYTE>* CVqDataSource::GetDataBlock(WORD key) const {
    auto it = m_mapDataBlocks.find(key);
    return (it == m_mapDataBlocks.end() || it->second.empty()) ? nullptr : &it->second;
}

// The name is added to this source and to each host above it. HasGrantedName looks only at the
// topmost host, so a name added anywhere in the chain is found from every source below that host.
void CVqDataSource::AddGrantedName(const char* text) {
    for (CVqDataSource* s = this; s; s = s->m_pHost) {
        s->m_arGrantedNames.emplace_back(text ? text : "");
        if (s->m_pHost == s) break;
    }
}

void CVqDataSource::ClearGrantedNames() {
    for (CVqDataSource* s = this; s; s = s->m_pHost) {
        s->m_arGrantedNames.clear();
        if (s->m_pHost == s) break;
    }
}

// An entry is either a bare name, which has no end, or a name, a colon and a last day. Example:
// abc:20301231 matches abc as long as today's number is at most 20301231, that day included.
BOOL CVqDataSource::HasGrantedName(const char* name) const {
    const CVqDataSource* s = this;
    while (s->m_pHost && s->m_pHost != s) s = s->m_pHost;
    const CString wanted(name ? name : "");
    const int today = GetCurrentDateNumber();
    for (const CString& entry : s->m_arGrantedNames) {
        const int colon = entry.Find(':');
        if (colon < 0) {
            if (entry == wanted) return TRUE;
            continue;
        }
        // Everything before the first colon is the name, so a name that itself contains a colon
        // cannot match.
        if (entry.Left(colon) == wanted && today <= std::atoi(entry.Mid(colon + 1))) return TRUE;
    }
    return FALSE;
}

// --- host requests -------------------------------------------------------------------

bool CVqDataSource::HasRequestHost() const { return m_pRequestHost || GetFormulaDataHost(); }

// The source's own host takes precedence over the global one. Without either the answer is 0,
// which callers see as a null pointer or as no unit.
intptr_t CVqDataSource::RequestHostData(const void* record, int code) const {
    IFormulaDataHost* host = m_pRequestHost ? m_pRequestHost : GetFormulaDataHost();
    return host ? host->RequestData(code, record) : 0;
}

// The nearest source wins: that of the series, then the formula's current one, then the default
// source. For the default, its first link and then its second come before the source itself. Null
// if the default is not a CVqDataSource.
CVqDataSource* GetCallDataSource(CExpression* formula, CArgumentList*, FormulaSeries* series, int*) {
    if (series && series->m_pDataSource) return series->m_pDataSource;
    if (formula) {
        if (CVqDataSource* source = formula->GetCurrentSource()) return source;
    }
    auto* fallback = dynamic_cast<CVqDataSource*>(GetDefaultDataSource());
    if (!fallback) return nullptr;
    if (CVqDataSource* linked = fallback->GetLinkedSource(1)) return linked;
    if (CVqDataSource* linked = fallback->GetLinkedSource(2)) return linked;
    return fallback;
}

// Returns the source that was replaced so that the caller can put it back. The result is null if
// there was no default or if it was of another class.
CVqDataSource* SwapDefaultDataSource(CVqDataSource* source) {
    auto* previous = dynamic_cast<CVqDataSource*>(GetDefaultDataSource());
    SetDefaultDataSource(source);
    return previous;
}
