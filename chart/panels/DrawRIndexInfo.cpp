/*
 * Shows one market index's figures in a table of 22 cells, two groups of eleven. BuildTable fixes
 * labels and colours; OnData looks for the index body in the kinds of answer it knows and checks
 * that all 80 bytes are there; FillIndexRecord turns the body into cell texts. The row numbers tie
 * them together: a row passed to put must match the order set in BuildTable. The kStateHistory bit
 * decides which answers fill the cells, live ones while it is clear and history ones while it is
 * set.
 */
#include "chart/panels/DrawRIndexInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "app/NumericUtil.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/panels/HostHistoryDay.h"
#include "chart/panels/PanelTexts.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

namespace {
constexpr SHORT kColourFixedText = 5;
constexpr SHORT kColourUp = 9;
constexpr SHORT kColourDown = 10;
constexpr SHORT kColourFlat = 11;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourVertical = 18;
constexpr SHORT kFontFixedText = 2003;
constexpr DWORD kStateHistory = 0x800000;
constexpr int kHeadSize = 20;
constexpr WORD kValueRow = kCellEqualShare | kCellValue;

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }

using paneltext::Price;
using paneltext::WidePrice;

// A stock count as "% -3d", " -- " for none.
CString CountText(int count) {
    // Zero gives dashes instead of a digit. Other counts get a leading blank or minus and are
    // padded on the right to three characters, so 7 becomes " 7 ".
    if (count == 0) return CString(" -- ");
    char out[32];
    std::snprintf(out, sizeof(out), "% -3d", count);
    return CString(out);
}

char SignCode(double value) { return value > 0 ? '+' : (value < 0 ? '-' : ' '); }
}  // namespace

CDrawRIndexInfo::CDrawRIndexInfo(CVqView* host) : CDrawRTable(host) {
    SetState(kTableRowCaptions | kTableRowsEach | kTableFrameTop | kTableFrameBottom);
    m_dwReserved = 1;
    SetName("[大盘-右小图基本信息]");
}

void CDrawRIndexInfo::BuildTable(CVqView* host) {
    const COLORREF* caption = EnvColour(kColourFixedText);
    const COLORREF* up = EnvColour(kColourUp);
    const COLORREF* down = EnvColour(kColourDown);
    const COLORREF* flat = EnvColour(kColourFlat);
    const PenSpec pen(6, 1, 1, EnvColour(kColourHorizontal), EnvColour(kColourVertical));
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "", kCellFlexible | kCellValue, 1, caption, nullptr));
    struct Row {
        const char* label;
        WORD kind;
        const COLORREF* text;
    };
    // The order here gives the row numbers: left[i] becomes row i and right[i] row 11 + i.
    const Row left[11] = {{"成交", kValueRow, nullptr},       {"涨跌", kValueRow | kCellChangeMark, nullptr},
                          {"涨幅", kValueRow, nullptr},       {"总手", kValueRow, nullptr},
                          {"金额", kValueRow, nullptr},       {"委比", kValueRow, nullptr},
                          {"委买手数", kValueRow, up},        {"委卖手数", kValueRow, down},
                          {"上涨家数", kValueRow, up},        {"平盘家数", kValueRow, flat},
                          {"下跌家数", kValueRow, down}};
    // The last five labels are blank because these cells carry the values for the labels across
    // from them: row 17 holds the buy volume named at row 6, and so on to row 21 for row 10. Their
    // colours therefore repeat those of left[6] to left[10].
    const Row right[11] = {{" 昨收", kValueRow, nullptr}, {" 开盘", kValueRow, nullptr}, {" 最高", kValueRow, nullptr},
                           {" 最低", kValueRow, nullptr}, {" 振幅", kValueRow, up},      {" 委差", kValueRow, nullptr},
                           {"", kValueRow, up},           {"", kValueRow, down},         {"", kValueRow, up},
                           {"", kValueRow, flat},         {"", kValueRow, down}};
    CellLayoutArray rows;
    for (const Row* side : {left, right}) {
        for (int i = 0; i < 11; ++i) {
            CellLayout* layout = rows.Add(CellLayout(0, side[i].label, side[i].kind, 2, caption, side[i].text));
            // The pen goes to the same places in both groups: rows 4, 5 and 7, and rows 15, 16 and
            // 18.
            if (i == 4 || i == 5 || i == 7) layout->pen = pen;
        }
    }
    m_nDataRows = 22;
    InitTable(0, 1, 11, 2, GetEnvironment()->FindFontItem(kFontFixedText), pen, &columns, &rows, host);
}

// The body's length is not checked here, so a caller must make sure of 80 readable bytes first.
// Live answers pass 0 as prevClose and get the stock record's; history answers pass the one sent
// with that day.
void CDrawRIndexInfo::FillIndexRecord(const BYTE* body, CDC* dc, LONG prevClose) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !stock || !GetFrameDataSink()) return;
    if (prevClose < 1) prevClose = stock->m_lPrevClose;
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    const LONG open = I32(body, 0), high = I32(body, 4), low = I32(body, 8), price = I32(body, 12);
    const double volume = I32(body, 16);
    const double amount = LoadUnaligned<float>(body + 20);
    const int rising = LoadUnaligned<int16_t>(body + 24), falling = LoadUnaligned<int16_t>(body + 26);
    int total = LoadUnaligned<int16_t>(body + 58);
    if (total == 0) total = LoadUnaligned<int16_t>(body + 28);
    const double b = I32(body, 32), s = I32(body, 36);
    const CString empty = GetEmptyValueText();
    auto put = [&](int row, const CString& text) { SetCellText(0, row, text.GetString(), dc); };

    put(0, Price(price, prevClose, unit, decimals));
    // The difference is taken in 64 bits so that 32-bit prices cannot overflow it. Without a price
    // it would show the whole previous close as a fall, so the empty text is used.
    put(1, price > 0 ? WidePrice(int64_t{price} - prevClose, 0, unit, decimals, kFmtZeroDecimal) : empty);
    if (prevClose != 0) {
        // The percentage is kept as an integer with as many decimals as the price. With 2
        // decimals, price 310000 and previous close 300000, the scale is 100 and the change 333,
        // which stands for 3.33.
        double scale = 1;
        for (int i = 0; i < decimals; ++i) scale *= 10;
        const int64_t change =
            TruncateToInt64(std::round((static_cast<double>(price) - prevClose) * 100.0 * scale / prevClose));
        put(2, WidePrice(change, 0, static_cast<LONG>(scale), decimals, kFmtPercent | kFmtZeroPercent));
    } else {
        put(2, empty);
    }
    CString text;
    // 250000000 gives 2.50亿 and 123456 gives 12万, as the 万 form drops the remainder; 10000 is
    // still written in full.
    if (volume >= 100000001.0) text.Format(" %.2f亿", volume / 100000000.0);
    else if (volume < 10001.0) text.Format(" %.0f", volume);
    else text.Format(" %.0f万", std::floor(volume / 10000.0));
    put(3, text);
    const char code = SignCode(amount);
    // The amount counts hundreds, so the limits are a hundredth of the sums they stand for:
    // 2500000 gives 2.50亿, 5000 gives 50万 and 50 gives 5000.
    if (amount > 1000000.0) text.Format("%c%.2f亿", code, amount / 1000000.0);
    else if (amount > 100.0) text.Format("%c%.0f万", code, std::floor(amount / 100.0));
    else text.Format("%c%.0f", code, amount * 100.0);
    put(4, text);
    // The imbalance in hundredths of a percent: buying 600 against selling 400 gives 200 * 10000 /
    // 1000 = 2000, or 20.00. The test on the sum also prevents a division by zero.
    put(5, (b + s != 0 && b - s != 0) ? WidePrice(TruncateToInt64((b - s) * 10000.0 / (b + s)), 0, 100, 2, kFmtPercent)
                                      : empty);
    // Rows 6 to 10 stay blank because their values stand in rows 17 to 21; row 11 is filled again
    // below.
    for (int row = 6; row <= 11; ++row) put(row, CString(" "));
    char out[64];
    put(17, CString(FormatLong(static_cast<DWORD>(b), 0, 1, 0, out, sizeof(out), 0)));
    put(18, CString(FormatLong(static_cast<DWORD>(s), 0, 1, 0, out, sizeof(out), 0)));
    // The unchanged count is what the total leaves over: 2000 less 700 falling and 1200 rising is
    // 100. A total smaller than the two counts gives 0, not a negative number.
    int unchanged = total - falling - rising;
    if (unchanged < 0) unchanged = 0;
    put(19, CountText(rising));
    put(20, CountText(unchanged));
    put(21, CountText(falling));
    put(11, Price(prevClose, prevClose, unit, decimals));
    put(12, Price(open, prevClose, unit, decimals));
    put(13, Price(high, prevClose, unit, decimals));
    put(14, Price(low, prevClose, unit, decimals));
    // The day's range against the previous close: high 1020, low 980 and close 1000 give 400, or
    // 4.00.
    put(15, prevClose > 0 ? WidePrice(TruncateToInt64(std::round((static_cast<double>(high) - low) * 10000.0 / prevClose)), 0, 100, 2,
                                      kFmtPercent | kFmtZeroPercent)
                          : empty);
    // The signed format would write an even balance as +0.
    if (b == s) text = " 0";
    else text.Format("%+.0f", b - s);
    put(16, text);
}

void CDrawRIndexInfo::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0) return;
    const BYTE* data = answer->m_pData;
    CVqView* view = HostOr(host);
    if (IsAnswerType(data, 0)) {
        if (TestState(kStateHistory)) return;
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
        // The record may start anywhere in the answer, so the room is measured from the record to
        // the end of the data.
        if (data + length - record < kRealtimeRecordHead + kIndexBodySize) return;
        {
            // The inner block releases the device context before the panel is redrawn.
            CSelectClientDC dc(view, m_pFontItem);
            FillIndexRecord(record + kRealtimeRecordHead, dc.Get(), 0);
        }
        if (IsVisible() && view) {
            m_rcPrev = m_rect;
            view->RedrawObject(this);
        }
        return;
    }
    if (!IsSameStock(answer, nullptr)) return;
    const WORD type = LoadUnaligned<WORD>(data);
    CSelectClientDC dc(view, m_pFontItem);
    if (type >= 0x0702 && type <= 0x0706) {
        if (TestState(kStateHistory)) return;
        if (length >= 16 + kIndexBodySize) FillIndexRecord(data + 16, dc.Get(), 0);
    } else if (type == 0x0304 || type == 0x0309) {
        if (!TestState(kStateHistory) || length < 24 + kIndexBodySize) return;
        // A host day of 0 accepts any day; otherwise an answer for another day is dropped, so a
        // late one cannot replace the day on view.
        if (HostHistoryDay(view) && HostHistoryDay(view) != I32(data, 16)) return;
        FillIndexRecord(data + 24, dc.Get(), I32(data, 20));
    } else if (type == 0x0201) {
        if (TestState(kStateHistory)) return;
        const int count = LoadUnaligned<uint16_t>(data + 16);
        const BYTE* position = data + kHeadSize;
        const BYTE* end = data + length;
        for (int i = 0; i < count; ++i) {
            const BYTE* next = NextAnswerRecord(position, end, nullptr, nullptr);
            if (next == position) break;  // the record does not fit the answer
            const StockCode code = LoadUnaligned<StockCode>(position);
            // The first record that carries this stock's code, has room for the body and is
            // accepted by TakeQuoteRecord fills the table and ends the search.
            if (IsSameStockCode(&code, &GetStockRecord()->m_code) && next - position >= kRealtimeRecordHead + kIndexBodySize &&
                TakeQuoteRecord(position, next)) {
                FillIndexRecord(position + kRealtimeRecordHead, dc.Get(), 0);
                break;
            }
            position = next;
        }
    }
    // Answers for this stock of other types change no cell but still reach this redraw.
    m_rcPrev = m_rect;
    if (view) view->RedrawObject(this);
}
