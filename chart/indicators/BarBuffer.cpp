/*
 * Holds the price bars of one stock for a chart page in two heap blocks: a working block that the
 * queries, alignment and price inversion use, and a second block that keeps a copy to go back to.
 * Local loading puts the stored file in the second block, restores it into the working block and
 * replaces that with the bars converted to the page's period and ex-rights mode. Bar counts are
 * kept apart from capacities, so a setter copies records and its caller then sets the count. The
 * date search behind alignment needs bars in ascending date order.
 */
#include "chart/indicators/BarBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "app/Environment.h"
#include "app/RequestHeader.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/BarWorker.h"
#include "data/CVqDisk.h"
#include "data/ExRightsAdjust.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "formula/CVqDataSource.h"
#include "chart/framework/FrameDataAccess.h"

namespace {

// The trailing parentheses zero the records. Allocation failure gives null instead of an
// exception, so callers must test the result.
BarRecord* NewClearedBlock(int capacity) {
    return new (std::nothrow) BarRecord[static_cast<size_t>(capacity)]();
}

// n plus the spare records, kept inside int.
int CapacityFor(int n) {
    // A negative n counts as 0, and the comparison subtracts from the maximum because n plus the
    // spare could overflow before it was tested.
    n = std::max(n, 0);
    return n > INT32_MAX - kBarBlockSpare ? INT32_MAX : n + kBarBlockSpare;
}

// Index of the record of date in bars ascending by date, or -1.
int FindDate(const BarRecord* bars, int count, uint32_t date) {
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        uint32_t d = bars[mid].m_dwDate;
        if (d == date) return mid;
        if (d < date) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

// unit / (price / unit), truncated toward zero; 0 has no inverse and stays.
int32_t InvertPrice(int32_t price, int unit) {
    if (price == 0) return 0;
    return static_cast<int32_t>(unit * (1.0 / (static_cast<double>(price) / unit)));
}

// The ex-rights adjustment the page asks for: day and longer bars with the
// option on, in the direction its data source carries; else 0.
int PageExRightsMode(const CCutTechAnalysis* page) {
    // Returns one direction at most; forward wins if the data source carries both flags. A null
    // page, a period code outside 6 to 9 or a missing data source gives 0.
    if (!page) return 0;
    int code = 0, kind = 0;
    page->GetPeriodInfo(code, kind);
    if (code < 6 || code > 9) return 0;
    const CEnvironment* env = GetEnvironment();
    // Either of the two ex-rights options turns the adjustment on.
    if (!env || (env->GetOptionMask() & 0xC0000) == 0 || !page->m_pDataSource) return 0;
    if (page->m_pDataSource->HasFlag(kExRightsForward)) return kExRightsForward;
    if (page->m_pDataSource->HasFlag(kExRightsBackward)) return kExRightsBackward;
    return 0;
}

#pragma pack(push, 1)
// Packed so that the parameters follow the header without padding; the size check below stops the
// build if either part changes size.
struct LocalBarRequest {
    RequestHeader header;
    BarRequestHead params;
};
#pragma pack(pop)
static_assert(sizeof(LocalBarRequest) == 40);

}  // namespace

// Leaves the blocks, counts and capacities alone, so Init calls Free as well. It also drops the
// owner, which is why Init sets owner, state and id only afterwards.
void CBarBuffer::ClearFields() {
    m_dwState = 0;
    m_nPageWord = 0;
    m_nId = 0;
    m_code.Clear();
    m_dwLastTotalVolume = 0;
    m_fLastAmount = 0;
    std::memset(m_liveRecord, 0, sizeof(m_liveRecord));
    m_tRequest = 0;
    m_tSpare = 0;
    m_nPageInt1 = 0;
    m_nPageInt2 = 0;
    m_pOwner = nullptr;
    m_pDisplayFigure = nullptr;
    m_spareCode.Clear();
}

void CBarBuffer::Init(CCutTechAnalysis* page, int16_t id, const StockCode* code) {
    Free();
    ClearFields();
    m_pOwner = page;
    m_dwState = 1;
    m_nId = id;
    if (code) m_code = *code;
}

// A block that is large enough comes back with its old records still in it. Otherwise the old
// block is freed before the new one is allocated, so its contents are lost even when allocation
// fails, and capacity is then 0. Use Grow where the records must survive.
BarRecord* CBarBuffer::ReserveBlock(std::unique_ptr<BarRecord[]>& block, int& capacity, int n) {
    if (block && capacity >= n) return block.get();
    int wanted = CapacityFor(n);
    block.reset();
    capacity = 0;
    BarRecord* fresh = NewClearedBlock(wanted);
    if (!fresh) return nullptr;
    block.reset(fresh);
    capacity = wanted;
    return fresh;
}

BarRecord* CBarBuffer::Reserve(int n) { return ReserveBlock(m_pBars, m_nCapacity, n); }
BarRecord* CBarBuffer::ReserveSecond(int n) { return ReserveBlock(m_pSecond, m_nSecondCapacity, n); }

// Copies the records but leaves m_nBarCount to the caller. Records must not point into the working
// block if it has to be enlarged, because Reserve frees it before the copy.
BarRecord* CBarBuffer::SetBars(const BarRecord* records, int n) {
    BarRecord* block = Reserve(n);
    if (block && records && n > 0 && block != records) std::memmove(block, records, sizeof(BarRecord) * n);
    return block;
}

BarRecord* CBarBuffer::SetSecondBars(const BarRecord* records, int n) {
    BarRecord* block = ReserveSecond(n);
    if (block && records && n > 0 && block != records) std::memmove(block, records, sizeof(BarRecord) * n);
    return block;
}

// With no working bars the earlier backup stays as it was.
void CBarBuffer::Backup() {
    if (m_nBarCount <= 0) return;
    if (!SetSecondBars(m_pBars.get(), m_nBarCount)) return;
    m_nSecondCount = m_nBarCount;
}

// Copies rather than swaps, so the same backup can be restored again.
void CBarBuffer::Restore() {
    if (m_nSecondCount <= 0 || !m_pSecond) return;
    if (!SetBars(m_pSecond.get(), m_nSecondCount)) return;
    m_nBarCount = m_nSecondCount;
}

void CBarBuffer::Free() {
    m_pBars.reset();
    m_pSecond.reset();
    m_nBarCount = m_nSecondCount = 0;
    m_nCapacity = m_nSecondCapacity = 0;
}

// Keeps the allocated blocks, owner, id and code, so the buffer can be refilled for the same stock
// without Init.
void CBarBuffer::ResetData() {
    if (m_pBars && m_nBarCount > 0) std::fill_n(m_pBars.get(), m_nCapacity, BarRecord{});
    if (m_pSecond && m_nSecondCount > 0) std::fill_n(m_pSecond.get(), m_nSecondCapacity, BarRecord{});
    m_dwState = 0;
    m_nPageWord = 0;
    m_nBarCount = m_nSecondCount = 0;
    m_dwLastTotalVolume = 0;
    m_fLastAmount = 0;
    m_tRequest = 0;
    m_nPageInt1 = 0;
    if (m_pDisplayFigure) m_pDisplayFigure->SetBarCount(0);
}

void CBarBuffer::SetCode(const StockCode* code) {
    if (code) m_code = *code;
    else m_code.Clear();
}

void CBarBuffer::GetStockText(CString& out) const {
    const StockInfo* stock = FindStock(&m_code, false);
    out = stock ? stock->GetName() : CString();
}

// Grows the working block to hold n records, keeping its contents (Reserve
// would drop them).
bool CBarBuffer::Grow(int n) {
    if (m_pBars && m_nCapacity >= n) return true;
    int wanted = CapacityFor(n);
    BarRecord* fresh = NewClearedBlock(wanted);
    if (!fresh) return false;
    // The old block is released only after this copy, so a failed allocation leaves the bars
    // intact.
    if (m_pBars && m_nBarCount > 0) std::memcpy(fresh, m_pBars.get(), sizeof(BarRecord) * m_nBarCount);
    m_pBars.reset(fresh);
    m_nCapacity = wanted;
    return true;
}

// A record with the last bar's date replaces that bar; one with another date is appended, even an
// older one. Callers must therefore deliver bars in date order, or the binary search in AlignTo
// misses dates.
bool CBarBuffer::StoreLastBar(const BarRecord& record) {
    if (m_pBars && m_nBarCount > 0 && m_pBars[m_nBarCount - 1].m_dwDate == record.m_dwDate) {
        m_pBars[m_nBarCount - 1] = record;
        return true;
    }
    int count = std::max(m_nBarCount, 0);
    if (count == INT32_MAX || !Grow(count + 1)) return false;
    m_pBars[count] = record;
    m_nBarCount = count + 1;
    return true;
}

// Gives this buffer one record per master bar, so equal indexes mean equal dates. With master
// dates 3, 4, 5 and own dates 3, 5, 7 the result is 3, a zeroed record dated kMissingBarDate, 5;
// the own bar 7 is dropped.
void CBarBuffer::AlignTo(const CBarBuffer& master) {
    if (this == &master || m_nBarCount <= 0 || master.m_nBarCount <= 0 || !m_pBars || !master.m_pBars) return;
    int count = master.m_nBarCount;
    // Built in a separate block because the search still reads the own bars while the result is
    // filled.
    std::unique_ptr<BarRecord[]> aligned(NewClearedBlock(count));
    if (!aligned) return;
    for (int i = 0; i < count; ++i) {
        int found = FindDate(m_pBars.get(), m_nBarCount, master.m_pBars[i].m_dwDate);
        if (found >= 0) aligned[i] = m_pBars[found];
        else aligned[i].m_dwDate = kMissingBarDate;
    }
    if (!SetBars(aligned.get(), count)) return;
    m_nBarCount = count;
}

// TRUE means the file was read and copied. If the conversion yields nothing, the working block
// keeps the bars as stored.
BOOL CBarBuffer::LoadFromLocal(const BarRequestHead* request, const CBarBuffer* mainBuffer) {
    if (!request || !mainBuffer) return FALSE;
    LocalBarRequest local{};
    local.header.m_wType = 0x0402;
    local.header.m_nCount = 3;
    local.params = *request;
    local.params.m_code = m_code;
    // The page's request counts in its second word the bars the page holds
    // of its own stock; this buffer holds none of its file yet, and the
    // store reads no whole file past a count of newest bars to leave out.
    local.params.m_wSkip = 0;
    CVqDisk* disk = GetLocalDataManager();
    if (!GetFrameDataSink() || !disk) return FALSE;

    // The file is read as stored (period 1); the period applies in the
    // conversion below.
    const int16_t period = local.params.m_nPeriod;
    local.params.m_nPeriod = 1;
    const BarArray* raw = disk->LoadBarFile(&local.header, &local.params, CVqDisk::kLoadWhole, 0);
    // ConvertBars takes its target period from these parameters, so the requested one must be back
    // before that call.
    local.params.m_nPeriod = period;
    if (!raw || raw->m_nCount <= 0 || !raw->m_pBars) return FALSE;
    if (!SetSecondBars(raw->m_pBars, raw->m_nCount)) return FALSE;
    m_nSecondCount = raw->m_nCount;

    const int exRights = PageExRightsMode(mainBuffer->m_pOwner);
    // The raw bars stay in the second block while the working block receives the converted ones.
    Restore();
    const BarArray* converted = ConvertBars(GetBars(), m_nBarCount, &local.params, 1, exRights, 1);
    if (converted && converted->m_nCount > 0 && converted->m_pBars && SetBars(converted->m_pBars, converted->m_nCount))
        m_nBarCount = converted->m_nCount;
    return TRUE;
}

// Refuses itself as source, since Free would drop the very bars to be merged.
BOOL CBarBuffer::ReplaceFrom(const CBarBuffer* other) {
    if (!other || other == this || !m_pOwner) return FALSE;
    Free();
    m_pOwner->MergeBars(*this, other->GetBars(), other->m_nBarCount);
    m_pOwner->Invalidate(nullptr);
    return TRUE;
}

// Works in place and truncates, so inverting twice may not return the first price: with unit 1000,
// 3000 becomes 333 and then 3003.
void CBarBuffer::InvertPrices(int unit) {
    if (!m_pBars || unit == 0) return;
    for (int i = 0; i < m_nBarCount; ++i) {
        BarRecord& bar = m_pBars[i];
        bar.m_nOpen = InvertPrice(bar.m_nOpen, unit);
        bar.m_nClose = InvertPrice(bar.m_nClose, unit);
        bar.m_nHigh = InvertPrice(bar.m_nHigh, unit);
        bar.m_nLow = InvertPrice(bar.m_nLow, unit);
    }
}

BOOL CBarBuffer::IsRisingBar(int i) const {
    if (!m_pBars || i < 0 || i >= m_nBarCount) return FALSE;
    const BarRecord& bar = m_pBars[i];
    // A bar that closes at its open is judged against the previous close: open and close 1000
    // after a close of 1010 is not rising, after 1000 it is. The first bar has no predecessor and
    // counts as rising.
    if (bar.m_nOpen == bar.m_nClose && i >= 1) return bar.m_nClose >= m_pBars[i - 1].m_nClose;
    return bar.m_nOpen <= bar.m_nClose;
}

BOOL CBarBuffer::IsBarMarked(int i) const {
    if (!m_pBars || i < 0 || i >= m_nBarCount) return FALSE;
    return (m_pBars[i].m_dwFlags & kBarMarkedFlag) != 0;
}

int CBarBuffer::CloseDirection(int i) const {
    if (!m_pBars || i < 0 || i >= m_nBarCount) return 0;
    int32_t close = m_pBars[i].m_nClose;
    if (close == 0) return 0;
    // The first bar, or one after a zero close, is compared with itself and gives 0. The 64-bit
    // type keeps the subtraction from overflowing.
    int64_t reference = i > 0 ? m_pBars[i - 1].m_nClose : 0;
    if (reference == 0) reference = close;
    int64_t diff = close - reference;
    return diff > 0 ? 1 : (diff < 0 ? -1 : 0);
}

BOOL GetIndexCodePair(const StockCode* source, StockCode* target) {
    if (!source || !target) return FALSE;
    *target = *source;
    WORD market = source->m_wMarket;
    WORD kind = market & 0x000F;
    // Accepts markets such as 0x1100 and 0x110E; 0x1000 fails for its empty second digit and
    // 0x1101 for its last. The target already holds a copy of the source by now, even when FALSE
    // is returned.
    bool indexKind = (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
    if (!indexKind) return FALSE;
    CString code = source->GetCode();
    if (code.CompareNoCase("1A0001") == 0) {
        target->SetCodeText("000001");
        return TRUE;
    }
    if (code.CompareNoCase("2A01") == 0) {
        target->SetCodeText("399001");
        return TRUE;
    }
    return FALSE;
}
