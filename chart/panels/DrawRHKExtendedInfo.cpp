/*
 * Fills a captioned table of 21 trading figures for a Hong Kong stock from two sources. The
 * statistics answer, which arrives through TakeOtherAnswer, writes all the rows; real-time records
 * then refresh only those that move during the day. The trade count m_nTrades links the two:
 * FillFromStatistics stores it, FillFromRecord divides by it, and SetStock resets it. The shares
 * flag given to BuildTable selects the captions of rows 5 to 7 and the source of row 5, so it has
 * to be known before an answer is filled in.
 */
#include "chart/panels/DrawRHKExtendedInfo.h"

#include "app/Environment.h"
#include "app/MarketWords.h"
#include "chart/panels/DrawRHKStaticData.h"
#include "chart/panels/PanelTexts.h"
#include "data/PriceRules.h"
#include "data/ReferenceLookups.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace paneltext;

namespace {
constexpr int kImpliedVolatilityAt = 132;
int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }

CString TickText(float bidTick, float askTick) {
    CString text;
    text.Format(" %.3f/%.3f", bidTick, askTick);
    return text;
}

// Prices are integers scaled by unit: 12340 with unit 1000 is looked up as 12.34. A unit of 0 or
// less counts as 1, which avoids dividing by zero.
float TickAt(LONG price, LONG unit, WORD market) {
    return GetPriceTick(static_cast<float>(price) / static_cast<float>(unit > 0 ? unit : 1), market);
}
}  // namespace

CDrawRHKExtendedInfo::CDrawRHKExtendedInfo() { SetState(kStateTitleHidden); }

int CDrawRHKExtendedInfo::BuildTable(CVqView* host, int shares) {
    m_nShares = shares;
    const COLORREF* caption = EnvColour(kFixedText);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "", kCellFlexible | kCellValue, 2, caption, nullptr));
    struct Row {
        const char* caption;
        WORD kind;
    };
    // The position in this list is the row number that both fill methods pass to put; moving an
    // entry means changing those numbers as well. Only rows 5 to 7 depend on the kind of stock.
    const Row rows[21] = {{"交易单位", kPriceRow},
                          {"交易币种", kSignedRow},
                          {"买卖差价", kPriceRow},
                          {"振幅(%)", kSignedRow},
                          {"历史波幅(%)", kSignedRow},
                          {shares ? "预期市盈率" : "引申波幅(%)", shares ? kPriceRow : kSignedRow},
                          {shares ? "预期周息率" : "控股比率", kPriceRow},
                          {shares ? "股价拆让率" : "有效控股比率", kPriceRow},
                          {"成交金额", kValueRow},
                          {"交易宗数", kValueRow},
                          {"分钟均量", kValueRow},
                          {"分钟均额", kPriceRow},
                          {"股数/宗数", kPriceRow},
                          {"金额/宗数", kPriceRow},
                          {"10天均价", kPriceRow},
                          {"20天均价", kPriceRow},
                          {"50天均价", kPriceRow},
                          {"月最高", kPriceRow},
                          {"月最低", kPriceRow},
                          {"52周最高", kPriceRow},
                          {"52周最低", kPriceRow}};
    CellLayoutArray layouts;
    for (int i = 0; i < 21; ++i)
        layouts.Add(CellLayout(0, rows[i].caption, rows[i].kind, 2, caption, i == 8 ? EnvColour(kTurnover) : nullptr));
    m_nDataRows = 21;
    // Two groups of 11 give 22 places for the 21 rows, so the last place stays unused.
    const int groups = GetEnvironment()->IsOptionSet(0x84) ? 2 : 1;
    // Each value beside its row's caption: without the caption column the
    // 21 values would stand unnamed.
    return InitTable(kTableRowCaptions, 1, groups == 2 ? 11 : 21, groups, FontItem(kFontFixedText), FramePen(), &columns, &layouts,
                     host);
}

void CDrawRHKExtendedInfo::SetStock(const StockInfo* records, int count, CVqView* host) {
    // Without this, records of the new stock would be divided by the former stock's trade count
    // until its own statistics arrive.
    m_nTrades = 0;
    CDrawRHKTable::SetStock(records, count, host);
}

RequestPacket CDrawRHKExtendedInfo::BuildRequests(int serial, RequestStockList& codes, RequestPacketList&) {
    return BuildHkStatisticsRequest(*this, serial, codes);
}

void CDrawRHKExtendedInfo::FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !head || !stock || !GetFrameDataSink()) return;
    const StockCode& code = stock->m_code;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    const int32_t lot = I32(body, 104);
    // A lot of 0 is passed on as 1, while the cell below still shows the 0.
    LookupHKStaticData(&code, lot == 0 ? 1 : lot);
    const LONG high = I32(body, 4), low = I32(body, 8);
    // Read as unsigned, so a volume of 2^31 or more does not turn negative.
    const DWORD volume = static_cast<DWORD>(I32(body, 16));
    const double turnover = LoadUnaligned<float>(body + 20);
    const int minutes = LoadUnaligned<uint16_t>(head);
    auto put = [&](int row, const CString& text) { SetCellText(0, row, text.GetString(), dc); };
    CString lotText;
    lotText.Format(" %d", lot);
    put(0, lotText);
    // Bid and ask are looked up separately, because the tick depends on the price and the two can
    // fall in different price bands.
    put(2, TickText(TickAt(I32(body, 24), unit, code.m_wMarket), TickAt(I32(body, 28), unit, code.m_wMarket)));
    // The range in percent of the low: high 1050 and low 1000 pass 5000 with the divisor 1000,
    // which is 5%. The cast comes before the subtraction, so that is done in double.
    put(3, Double((static_cast<double>(high) - low) * 100, 0, low, 2));
    put(8, Double(turnover, 0, unit, decimals));
    put(10, Long(volume, 0, minutes, 0));
    // The unit scales the turnover as in row 8, and the minutes make it a per-minute figure.
    put(11, Double(turnover, 0, minutes * unit, decimals));
    // The real-time body carries no trade count: the per-trade rows take
    // the statistics answer's.
    if (m_nTrades > 0) {
        put(12, Long(volume, 0, m_nTrades, 0));
        put(13, Double(turnover, 0, m_nTrades, 0));
    }
}

// Reads as far as byte 80 of the packet without testing a length; TakeOtherAnswer has done that
// before the call.
void CDrawRHKExtendedInfo::FillFromStatistics(const BYTE* packet, CDC* dc) {
    const StockInfo* stock = GetStockRecord();
    if (!packet || !stock || !GetFrameDataSink()) return;
    const StockCode& code = stock->m_code;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    const LONG reference = I32(packet, 28);
    const int32_t minutes = I32(packet, 16);
    const DWORD volume = static_cast<DWORD>(I32(packet, 20));
    const double turnover = LoadUnaligned<float>(packet + 24);
    // Kept in the member for the real-time records that follow, which need it for rows 12 and 13.
    m_nTrades = I32(packet, 32);
    auto put = [&](int row, const CString& text) { SetCellText(0, row, text.GetString(), dc); };
    CString lotText;
    lotText.Format(" %d", GetHkLotSize(&code));
    put(0, lotText);
    put(1, CString(" HKD()"));
    // The answer has one reference price, so both sides show the same tick until a record brings
    // the bid and ask.
    const float tick = TickAt(reference, unit, code.m_wMarket);
    put(2, TickText(tick, tick));
    // This answer gives no day's range here, so the row is blank until the next real-time record
    // fills it.
    put(3, Empty());
    // The ratios come as integers in thousandths: 12345 stands for 12.345.
    put(4, Price(I32(packet, 76), 0, 1000, 3));
    if (m_nShares) {
        put(5, Price(I32(packet, 36), 0, 1000, 3));
    } else {
        // For other kinds than shares, row 5 comes from the static record of the stock instead of
        // the packet; without a record the value is 0.
        const uint8_t* record = FindHkStaticRecord(&code);
        put(5, Double(record ? LoadUnaligned<float>(record + kImpliedVolatilityAt) : 0.0, 0, 1000, 3));
    }
    put(6, Price(I32(packet, 40), 0, 1000, 3));
    put(7, Price(I32(packet, 44), 0, 1000, 3));
    put(8, Double(turnover, 0, unit, decimals));
    put(9, Price(m_nTrades, 0, 1, 0));
    put(10, Long(volume, 0, minutes, 0));
    put(11, Double(turnover, 0, minutes * unit, 0));
    // No trades counted: no per-trade values (not the day's totals).
    put(12, m_nTrades > 0 ? Long(volume, 0, m_nTrades, 0) : Empty());
    put(13, m_nTrades > 0 ? Double(turnover, 0, m_nTrades, 0) : Empty());
    // Seven integers from byte 48 fill rows 14 to 20 in caption order: i = 3 reads byte 60 into
    // row 17, the month's high. They are set against the reference price.
    for (int i = 0; i < 7; ++i) put(14 + i, Price(I32(packet, 48 + 4 * i), reference, unit, decimals));
}

int CDrawRHKExtendedInfo::TakeOtherAnswer(const BYTE* data, int length, WORD type, CVqView* host) {
    // The type is tested first, so a foreign packet gets -1 even in history mode, while a
    // statistics answer that is too short or comes in history mode gets 0 and leaves the cells
    // alone.
    if (type != kHkStatisticsType) return -1;
    if (TestState(kStateHistory) || length < kHkStatisticsLength) return 0;
    // The cells are written through a DC of the host with the table's font selected; it lives
    // until the method returns, after the fill.
    CSelectClientDC dc(HostOr(host), m_pFontItem);
    FillFromStatistics(data, dc.Get());
    return 1;
}

int CDrawRHKExtendedInfo::OnKey(UINT key, UINT, UINT, CVqView* host) { return ScrollRowByKey(*this, key, host); }

int CDrawRHKExtendedInfo::OnMouseWheel(UINT, short delta, int x, int y) {
    return WheelAsArrowKeys(*this, delta, x, y);
}
