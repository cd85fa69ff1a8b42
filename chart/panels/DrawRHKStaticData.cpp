/*
 * Fills ten cells from two sources that arrive independently, the real-time record and the
 * statistics answer. They share m_nTrades: the statistics answer stores it, and later records
 * divide their fresher volume and turnover by it. SetStock resets it, so the per-trade cells of a
 * new stock wait for that stock's own statistics.
 */
#include "chart/panels/DrawRHKStaticData.h"

#include "chart/panels/PanelTexts.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace paneltext;

namespace {
int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }
}  // namespace

// Works on a panel passed in rather than on this class, so that other panels can send the same
// request. The stock is added to the list only when there is one, and then a packet is returned
// with it.
RequestPacket BuildHkStatisticsRequest(CVqDrawObj& panel, int serial, RequestStockList& codes) {
    StockInfo* stock = panel.GetStockRecord();
    if (!stock) return {};
    codes.push_back(stock);
    return panel.MakeStockRequest(kHkStatisticsType, serial);
}

CDrawRHKStaticData::CDrawRHKStaticData(int form) : m_nForm(form) {
    SetState(kStateTitleHidden | kTableRowCaptions | kTableRowsEach);
    SetName("[港股-静态数据页]");
}

int CDrawRHKStaticData::BuildTable(CVqView* host) {
    const COLORREF* caption = EnvColour(kFixedText);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "", kCellFlexible | kCellValue, 1, caption, nullptr));
    CellLayoutArray rows;
    const char* const captions[10] = {"振幅（%）",   "历史波幅（%）", "一个月最高", "一个月最低", "股数/宗数",
                                      "  20天均值", "  50天均值",     "  52周最高", "  52周最低", "  金额/宗数"};
    // The first five captions form the left group and the last five the right one; the fill
    // methods use these positions, 0 to 9, as cell numbers.
    for (int i = 0; i < 10; ++i) rows.Add(CellLayout(0, captions[i], i < 2 ? kSignedRow : kPriceRow, 2, caption, nullptr));
    m_nDataRows = 10;
    return InitTable(0, 1, 5, 2, FontItem(kFontFixedText), FramePen(), &columns, &rows, host);
}

void CDrawRHKStaticData::SetStock(const StockInfo* records, int count, CVqView* host) {
    // Without the reset, the new stock's volume would be divided by the previous stock's trade
    // count.
    m_nTrades = 0;
    CDrawRHKTable::SetStock(records, count, host);
}

RequestPacket CDrawRHKStaticData::BuildRequests(int serial, RequestStockList& codes, RequestPacketList&) {
    return BuildHkStatisticsRequest(*this, serial, codes);
}

void CDrawRHKStaticData::FillFromRecord(const BYTE* body, const BYTE*, CDC* dc, LONG) {
    if (!body || !GetStockRecord() || !GetFrameDataSink()) return;
    const LONG high = I32(body, 4), low = I32(body, 8);
    // The day's range as a percentage of the low: a high of 1050 and a low of 1000 give 5.000. The
    // subtraction is done in double so that it can't overflow.
    SetCellText(0, 0, Double((static_cast<double>(high) - low) * 100, 0, low, 3).GetString(), dc);
    // The per-trade values need the statistics answer's trade count.
    if (m_nTrades > 0) {
        SetCellText(0, 4, Long(static_cast<DWORD>(I32(body, 16)), 0, m_nTrades, 0).GetString(), dc);
        SetCellText(0, 9, Double(LoadUnaligned<float>(body + 20), 0, m_nTrades, 0).GetString(), dc);
    }
}

void CDrawRHKStaticData::FillFromStatistics(const BYTE* packet, CDC* dc) {
    const StockInfo* stock = GetStockRecord();
    if (!packet || !stock || !GetFrameDataSink()) return;
    const LONG reference = I32(packet, 28);
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    // Kept for FillFromRecord as well: with 400 trades, a later record with a volume of 1200000
    // shows 3000 shares per trade.
    m_nTrades = I32(packet, 32);
    SetCellText(0, 1, Price(I32(packet, 76), 0, 1000, 3).GetString(), dc);
    // The two arrays run in parallel, from packet offset to cell: the averages at 52 and 56 go to
    // cells 5 and 6, the month's high and low to 2 and 3, the 52 weeks' to 7 and 8.
    const int cells[6] = {5, 6, 2, 3, 7, 8};
    const int offsets[6] = {52, 56, 60, 64, 68, 72};
    for (int i = 0; i < 6; ++i)
        SetCellText(0, cells[i], Price(I32(packet, offsets[i]), reference, unit, decimals).GetString(), dc);
    const CString none = Empty();
    // With no trades the cell is emptied, which avoids dividing by zero and removes an older
    // value. FillFromRecord leaves the cell alone in that case.
    SetCellText(0, 4, m_nTrades > 0 ? Long(static_cast<DWORD>(I32(packet, 20)), 0, m_nTrades, 0).GetString()
                                    : none.GetString(), dc);
    SetCellText(0, 9, m_nTrades > 0 ? Double(LoadUnaligned<float>(packet + 24), 0, m_nTrades, 0).GetString()
                                    : none.GetString(), dc);
}

int CDrawRHKStaticData::TakeOtherAnswer(const BYTE* data, int length, WORD type, CVqView* host) {
    if (type != kHkStatisticsType) return -1;
    // The length test covers the last field read, four bytes at 76. It returns 0 rather than -1,
    // so the caller does not repaint.
    if (TestState(kStateHistory) || length < kHkStatisticsLength) return 0;
    CSelectClientDC dc(HostOr(host), m_pFontItem);
    FillFromStatistics(data, dc.Get());
    return 1;
}
