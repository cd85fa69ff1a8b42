/*
 * Lists a stock's price bars for one period, with each bar's change and five-bar averages of close
 * and volume. Answers are checked, copied out and merged by date into m_bars; the display rows in
 * m_rows are then rebuilt from it, converted to the wanted period where that is possible.
 * m_request carries the progress between answers, so the next request depends on what has already
 * arrived. Paging towards the oldest bars sets m_needMore, which triggers another request, and
 * m_savedRow lets the merge return to the place the viewer was reading.
 */
#include "grid/reports/detail/GridTechDetail.h"

#include <algorithm>
#include <cstring>

#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/PeriodTable.h"
#include "app/ui/WindowUtils.h"
#include "chart/framework/AnswerTests.h"
#include "data/BarWorker.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/MainFrameHost.h"
#include "comm/RequestSending.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kHead = 20;
constexpr int kAnswerBarSize = 32;
// The 20-byte head plus 24 bytes of body, so m_request must not grow beyond 24 bytes.
constexpr int kRequestSize = 44;

// The ids run without a gap from 11020 to 11028, and LoadColumns counts from the first to the
// last, so a new column has to keep the sequence unbroken.
enum : int { kColTime = 11020, kColChange, kColOpen, kColHigh, kColLow, kColClose, kColVolume, kColAverageClose, kColAverageVolume };

bool HasMainFrameAncestor(CWnd* window) {
    for (CWnd* w = window ? window->GetParent() : nullptr; w; w = w->GetParent())
        if (dynamic_cast<CMainFrameHost*>(w)) return true;
    return false;
}

}  // namespace

CGridTechDetail::CGridTechDetail(CWnd* host) : CGridTableDetailBase(host) {
    SetSectionName("[F1日线成交明细]");
    if (IsSmallScreen()) m_style |= 0x80000;
    SetColumnBlockPreset(IsSmallScreen() ? 1 : 2);
}

int CGridTechDetail::SetStockParam(const CStockParam* param, void* extra) {
    const int result = CGridTableDetailBase::SetStockParam(param, extra);
    // A value of -1 says that no bars have been counted yet, which makes MakeRequest start at 0
    // and size its request from the window.
    m_request.m_lReserved = -1;
    m_request.m_wSkip = 0;
    m_needMore = 1;
    m_savedRow = -1;
    if (param) m_period = static_cast<int>(param->m_lKind & 0xFF);
    // The period is the low byte of the kind, so 0x0106 gives 6. Values outside 1 to 10 become 6,
    // also when no parameter came and the old period is kept.
    if (m_period < 1 || m_period > 10) m_period = 6;
    return result;
}

void CGridTechDetail::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    for (int id = kColTime; id <= kColAverageVolume; ++id) AddColumn(id);
    RebuildColumnIndex();
}

BYTE* CGridTechDetail::MakeRequest(int* total, BYTE serial, int* length, int, std::vector<const StockInfo*>* collected,
                                   RequestPackets*) {
    *length = 0;
    if (total) *total = 0;
    const StockInfo* stock = GetStockRecord();
    if (!stock) return nullptr;
    // Starts from the values of the last request; they are written back only if PeriodToCycle
    // succeeds, so an unknown period leaves m_request unchanged.
    WORD multiple = static_cast<WORD>(m_request.m_nPeriod), unit = static_cast<WORD>(m_request.m_nKind);
    if (PeriodToCycle(m_period, &multiple, &unit, &m_periodName)) {
        m_request.m_nPeriod = static_cast<int16_t>(multiple);
        m_request.m_nKind = static_cast<int16_t>(unit);
    }
    int count;
    // Once bars have been counted, a request asks for as many as the page has data rows. The first
    // asks for about three screens: 2 blocks, a height of 600 and rows of 20 give 2 * 600 * 3 / 20
    // = 180.
    if (m_request.m_lReserved > 0) {
        count = std::max(0, GetRowCount() - GetFixedRowCount());
    } else {
        m_request.m_lReserved = 0;
        const int rowHeight = std::max(1, m_defaultRowHeight);
        count = std::max(1, m_columnBlocks) * GetGridClientRect().Height() * 3 / rowHeight;
    }
    // Tests the same 16 bits that go into m_wCount, so a count whose low word is small, such as
    // 65540 with 4, also becomes 50.
    if (static_cast<uint16_t>(count) < 24) count = 50;
    m_request.m_wCount = static_cast<uint16_t>(count);
    m_request.m_code = stock->m_code;
    BYTE* packet = new BYTE[kRequestSize]();
    StoreUnaligned<uint16_t>(packet, 0x0402);
    packet[2] = serial;
    StoreUnaligned<uint32_t>(packet + 4, GetRequestKey());
    std::memcpy(packet + 8, &stock->m_code, sizeof(StockCode));
    StoreUnaligned<int16_t>(packet + 16, 3);
    std::memcpy(packet + kHead, &m_request, sizeof m_request);
    *length = kRequestSize;
    if (collected) collected->push_back(stock);
    return packet;
}

void CGridTechDetail::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    // The length test stands before the calls that look into the answer, so a buffer shorter than
    // the head is never parsed.
    const StockInfo* stock = GetStockRecord();
    if (!stock || length < kHead || !m_requests.Takes(answer, static_cast<size_t>(length)) || IsAnswerType(answer, 0))
        return;
    if (!IsAnswerForTable(answer, length) || !IsAnswerForStock(answer, length, stock)) return;
    const WORD type = LoadUnaligned<uint16_t>(answer);
    if (type != 0x0400 && type != 0x0402) return;
    // Bars from the local store count as skipped, not as the next offset.
    TakeBars(answer, length, IsAlternateChannel(notify));
}

bool CGridTechDetail::TakeBars(const BYTE* answer, int length, bool alternateChannel) {
    const int32_t n = LoadUnaligned<int32_t>(answer + 16);
    // A count the answer cannot hold drops the answer whole.
    if (n < 0 || static_cast<int64_t>(n) * kAnswerBarSize > length - kHead) return false;
    m_needMore = 0;
    std::vector<BarRecord> bars(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        std::memcpy(&bars[static_cast<size_t>(i)], answer + kHead + static_cast<ptrdiff_t>(i) * kAnswerBarSize,
                    kAnswerBarSize);
    if (alternateChannel) m_request.m_wSkip = static_cast<uint16_t>(m_request.m_wSkip + n);
    else m_request.m_lReserved += n;
    MergeBars(bars);
    return true;
}

void CGridTechDetail::MergeBars(const std::vector<BarRecord>& bars) {
    if (m_bars.empty()) {
        // The first answer is stored in the order it came; sorting and filtering begin when a
        // later one is joined to it.
        m_bars = bars;
        m_savedRow = -1;
    } else {
        std::vector<BarRecord> joined = m_bars;
        joined.insert(joined.end(), bars.begin(), bars.end());
        // Old bars stand before new ones in joined, and the stable sort keeps that order for equal
        // dates. The loop below overwrites on a repeated date, so the newer bar wins: a held close
        // of 1000 is replaced by 1010 for the same day.
        std::stable_sort(joined.begin(), joined.end(),
                         [](const BarRecord& a, const BarRecord& b) { return a.m_dwDate < b.m_dwDate; });
        std::vector<BarRecord> kept;
        for (const BarRecord& bar : joined) {
            if (bar.m_dwDate == 0 || bar.m_nOpen <= 0 || bar.m_nHigh <= 0 || bar.m_nLow <= 0 || bar.m_nClose <= 0)
                continue;
            if (!kept.empty() && kept.back().m_dwDate == bar.m_dwDate) kept.back() = bar;
            else kept.push_back(bar);
        }
        // If no bar passes the test, the bars already held are kept.
        if (!kept.empty()) m_bars.swap(kept);
    }
    const int oldRows = static_cast<int>(m_rows.size());
    // The conversion works on a copy. m_bars keeps the bars as received, which the next answer
    // needs for merging by date. If conversion is not possible or yields nothing, the received
    // bars are shown.
    std::vector<BarRecord> combined = m_bars;
    if (m_request.m_nPeriod != 1 && HasMainFrameAncestor(this) && GetLocalDataManager() && !combined.empty()) {
        if (const BarArray* made = ConvertBars(combined.data(), static_cast<int>(combined.size()), &m_request, 1, 0, 1);
            made && made->m_nCount > 0)
            combined.assign(made->m_pBars, made->m_pBars + made->m_nCount);
    }
    m_rows.clear();
    for (const BarRecord& bar : combined) m_rows.push_back(DailyRow{bar, 0, 0});
    // Older bars push the remembered row down. With one fixed row, going from 60 to 150 rows turns
    // saved row 1 into 1 + 90 - 1 = 90, the row just before the bar that used to be first, so the
    // newly loaded bars come into view.
    if (m_savedRow != -1) m_savedRow += static_cast<int>(m_rows.size()) - oldRows - 1;
    // Must run while m_rows is still in merge order and before SetupGrid, which may draw the rows.
    ComputeAverages();
    GridSetup setup;
    setup.flags = 0x100000;
    setup.rowCount = static_cast<int>(m_rows.size());
    setup.fixedRowCount = GetFixedRowCount();
    SetupGrid(setup);
    if (m_savedRow > 0) {
        // FindPageOfRow leaves its result in m_currentPage, so the old page is saved and put back,
        // and a redraw happens only when the two differ.
        const int current = m_pages.m_currentPage;
        m_pages.FindPageOfRow(m_savedRow);
        const int found = m_pages.m_currentPage;
        m_pages.m_currentPage = current;
        if (found != current) {
            m_pages.m_currentPage = found;
            ShowCurrentPage();
            if (GetSafeHwnd()) SetScrollPos32(SB_VERT, found);
        }
    }
}

// The first four rows have too few predecessors and show their own values. From the fifth on, the
// row and the four before it are averaged, rounding towards zero: closes 10, 11, 12, 13, 15 give
// 61 / 5 = 12. The sums are 64-bit so five large values cannot overflow.
void CGridTechDetail::ComputeAverages() {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (i < 4) {
            m_rows[i].averageClose = m_rows[i].bar.m_nClose;
            m_rows[i].averageVolume = static_cast<int32_t>(m_rows[i].bar.m_dwVolume);
            continue;
        }
        int64_t close = 0, volume = 0;
        for (size_t k = i - 4; k <= i; ++k) {
            close += m_rows[k].bar.m_nClose;
            volume += m_rows[k].bar.m_dwVolume;
        }
        m_rows[i].averageClose = static_cast<int32_t>(close / 5);
        m_rows[i].averageVolume = static_cast<int32_t>(volume / 5);
    }
}

UINT_PTR CGridTechDetail::OnPageKey(UINT key, UINT, UINT) {
    const GridPageEntry* page = m_pages.GetCurrentPage();
    // Remembered before the page changes, so that MergeBars can find the place again after older
    // bars have been added.
    m_savedRow = page ? page->firstRow : -1;
    const int last = m_pages.GetPageCount() - 1;
    int current = m_pages.m_currentPage;
    switch (key) {
    case VK_PRIOR:
        --current;
        // Tested before clamping, so reaching page 1 already asks for older bars, ahead of the
        // viewer arriving at the first page.
        if (current <= 1) m_needMore = 1;
        current = std::max(0, current);
        break;
    case VK_NEXT: current = std::min(last, current + 1); break;
    case VK_END: current = last; break;
    case VK_HOME:
        current = 0;
        m_needMore = 1;
        break;
    default: break;
    }
    // With no pages, last is -1; the clamp turns that into 0.
    m_pages.m_currentPage = std::max(0, current);
    ShowCurrentPage();
    if (GetSafeHwnd()) SetScrollPos32(SB_VERT, m_pages.m_currentPage);
    OnPageShown();
    return 0;
}

void CGridTechDetail::OnPageShown() {
    // The flag is not cleared here but when TakeBars accepts an answer, so without one the next
    // page key can ask again.
    if (m_needMore == 1) RefreshRequest(-1, -1, 1, 0);
}

// Dates are packed decimal digits. For periods 1 to 5, 2403151030 becomes "03/15 10:30", the
// leading year digits being dropped; for 6 to 9, 20240315 becomes "2024/03/15". Other periods give
// an empty text.
CString CGridTechDetail::DateText(uint32_t date, int period) {
    CString text;
    if (period >= 1 && period <= 5)
        text.Format("%02u/%02u %02u:%02u", (date / 1000000) % 100, (date / 10000) % 100, (date / 100) % 100, date % 100);
    else if (period >= 6 && period <= 9)
        text.Format("%04u/%02u/%02u", date / 10000, (date / 100) % 100, date % 100);
    return text;
}

int CGridTechDetail::FillDetailRow(int row, int number, CPageHostFrame*, LONG unit, WORD decimals, LONG prevClose) {
    const int index = number - GetFixedRowCount();
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return 0;
    const DailyRow& r = m_rows[static_cast<size_t>(index)];
    const BarRecord& b = r.bar;
    SetDetailCell(row, kColTime, DateText(b.m_dwDate, m_period));
    // The change is measured within the bar, close minus open, in 64 bits so the difference cannot
    // overflow. The price columns below are instead compared with the stock's one previous close,
    // whatever the bar's date.
    SetDetailCell(row, kColChange, FormatSignedWideText(int64_t{b.m_nClose} - b.m_nOpen, 0, unit, decimals, 0));
    SetDetailCell(row, kColOpen, FormatSignedLongText(b.m_nOpen, prevClose, unit, decimals, 0));
    SetDetailCell(row, kColHigh, FormatSignedLongText(b.m_nHigh, prevClose, unit, decimals, 0));
    SetDetailCell(row, kColLow, FormatSignedLongText(b.m_nLow, prevClose, unit, decimals, 0));
    SetDetailCell(row, kColClose, FormatSignedLongText(b.m_nClose, prevClose, unit, decimals, 0));
    SetDetailCell(row, kColVolume, FormatSignedDoubleText(b.m_dwVolume, 0, 1, 0, 0));
    SetDetailCell(row, kColAverageClose, FormatSignedLongText(r.averageClose, 0, unit, decimals, 0));
    SetDetailCell(row, kColAverageVolume, FormatSignedLongText(r.averageVolume, 0, 1, 0, 0));
    return 1;
}

void CGridTechDetail::SortDetailRows(int columnId) {
    std::vector<double> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const DailyRow& r = m_rows[i];
        switch (columnId) {
        case kColTime: keys[i] = r.bar.m_dwDate; break;
        case kColChange: keys[i] = static_cast<double>(r.bar.m_nClose) - r.bar.m_nOpen; break;
        case kColOpen: keys[i] = r.bar.m_nOpen; break;
        case kColHigh: keys[i] = r.bar.m_nHigh; break;
        case kColLow: keys[i] = r.bar.m_nLow; break;
        case kColClose: keys[i] = r.bar.m_nClose; break;
        case kColVolume: keys[i] = r.bar.m_dwVolume; break;
        case kColAverageClose: keys[i] = r.averageClose; break;
        case kColAverageVolume: keys[i] = r.averageVolume; break;
        // An unknown column gives equal keys, and the stable sort then leaves the order as it is.
        default: keys[i] = 0; break;
        }
    }
    std::vector<size_t> order;
    SortOrder(keys, order);
    // Only the display rows move, and each takes its averages along unchanged. m_bars is not
    // touched, and the next merge rebuilds m_rows from it, which ends this sort order.
    ApplyOrder(m_rows, order);
    ShowCurrentPage();
}
