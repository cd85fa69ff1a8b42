/*
 * Shows five buy and five sell levels with the quote's main figures, in a layout chosen by the
 * kind of security. BuildTable lays down captions and colours in a fixed row order, and the fill
 * methods address cells by the same row numbers, so both must change together. OnData finds the
 * record for the shown stock, checks its length and passes it to FillFromRecord, or to FillEtf for
 * the basket layout. The history state decides whether live quotes or a past day's answer may
 * write the cells. A final RepaintWhole shows the result.
 */
#include "chart/panels/DrawRBuySellLevels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "app/NumericUtil.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/panels/HistoryPrevClose.h"
#include "chart/panels/HostHistoryDay.h"
#include "chart/panels/PanelTexts.h"
#include "data/FinanceRecord.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "data/TradingSessions.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"

namespace {

constexpr SHORT kColourFixedText = 5;
constexpr SHORT kColourUp = 9;
constexpr SHORT kColourDown = 10;
constexpr SHORT kColourLots = 12;
constexpr SHORT kColourCurrentVolume = 13;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourVertical = 18;
constexpr SHORT kFontFixedText = 2003;
constexpr DWORD kStateHistory = 0x800000;
constexpr int kHeadSize = 20;

constexpr WORD kValueRow = kCellEqualShare | kCellValue;         // 0x0A00
constexpr WORD kSignedRow = kValueRow | kCellSigned;             // 0x8A00
constexpr WORD kChangeRow = kValueRow | kCellChangeMark;         // 0x2A00
const char* const kCircled[5] = {"①", "②", "③", "④", "⑤"};

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }

// Whether a figure worked out in 64 bits fits the 32-bit field it goes into.
bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

CString Text(const char* s) { return CString(s); }

using paneltext::Price;
using paneltext::WidePrice;

// Above 10^8 in 亿, above 10^4 in 万 (two decimals), else whole; a leading
// blank is the flat colour code.
CString LargeCount(double value) {
    // Both limits are strict: 12345 reads 1.23万, while exactly 10000 takes the last form and reads
    // 10000.
    CString text;
    if (value > 100000000.0) text.Format(" %.2f亿", value / 100000000.0);
    else if (value > 10000.0) text.Format(" %.2f万", value / 10000.0);
    else text.Format(" %.0f", value);
    return text;
}

// Price and volume alternate every 4 bytes, so one level takes 8: buys fill bytes 24 to 63 of the
// body and sells 64 to 103. Index 0 is level ①. The caller must supply at least 104 readable
// bytes.
struct Levels {
    LONG buyPrice[5], buyVolume[5], sellPrice[5], sellVolume[5];
    explicit Levels(const BYTE* body) {
        for (int i = 0; i < 5; ++i) {
            buyPrice[i] = I32(body, 24 + 8 * i);
            buyVolume[i] = I32(body, 28 + 8 * i);
            sellPrice[i] = I32(body, 64 + 8 * i);
            sellVolume[i] = I32(body, 68 + 8 * i);
        }
    }
};

}  // namespace

CDrawRBuySellLevels::CDrawRBuySellLevels(CVqView* host, int layoutKind) : CDrawRTable(host), m_nLayoutKind(layoutKind) {
    SetState(kTableRowCaptions | kTableRowsEach | kTableFrameTop | kTableFrameBottom);
    CEnvironment* env = GetEnvironment();
    // Takes back the two frame lines set just above when option 1 is off.
    if (!env->IsOptionSet(1)) ClearState(kTableFrameTop | kTableFrameBottom);
    if (env->IsOptionSet(4)) SetState(0x10000000);
    SetName("[个股-右小图基本信息]");
}

BOOL CDrawRBuySellLevels::IsPriceCell(int index) const {
    if (m_nLayoutKind == kEtf || m_nCols != 1) return FALSE;
    // Rows 1 to 11 of the left group are the five sells, the five buys and the last price. Row 0
    // is a ratio, and indexes from m_nRows on belong to the right group.
    return index >= 1 && index <= 11 && index < m_nRows;
}

void CDrawRBuySellLevels::BuildTable(CVqView* host) {
    // True while option 4 is off; it adds the separators collected in flagged to those in always.
    const bool flag = !GetEnvironment()->IsOptionSet(4);
    const PenSpec pen(6, 1, 1, EnvColour(kColourHorizontal), EnvColour(kColourVertical));
    const COLORREF* caption = EnvColour(kColourFixedText);
    const COLORREF* volume = EnvColour(kColourCurrentVolume);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "12345", kCellFlexible | kCellValue, 1, caption, nullptr));

    // The two halves of the table are built side by side and joined at the end, left before right.
    // Each row must therefore be added to both lists, or the halves would no longer line up.
    std::vector<CellLayout> left, right;
    auto row = [&](std::vector<CellLayout>& side, const char* label, WORD kind, const COLORREF* text) {
        side.emplace_back(0, label, kind, 2, caption, text);
    };
    std::vector<int> always, flagged;
    if (m_nLayoutKind == kEtf) {
        const char* blocks[4] = {"股票卖", "ETF买", "股票买", "ETF卖"};
        for (int b = 0; b < 4; ++b) {
            for (int i = 0; i < 5; ++i) {
                // Even blocks run from ⑤ down to ① and odd ones from ① up to ⑤, so the best levels
                // of a pair meet in the middle. FillEtf uses the same order.
                const int level = (b % 2 == 0) ? 4 - i : i;
                CString label;
                label.Format("%s%s", blocks[b], kCircled[level]);
                row(left, label.GetString(), kValueRow, nullptr);
                row(right, "", kValueRow, volume);
            }
            (b % 2 == 0 ? flagged : always).push_back(b * 5 + 4);
        }
        row(left, "成交", kValueRow, nullptr);
        row(right, " IOPV", kValueRow, volume);
    } else {
        const bool bond = m_nLayoutKind == kBond, fund = m_nLayoutKind == kFund;
        row(left, "委比", kSignedRow, nullptr);
        row(right, " 委差", kValueRow, nullptr);
        for (int i = 4; i >= 0; --i) {
            row(left, (std::string("卖") + kCircled[i]).c_str(), kValueRow, nullptr);
            row(right, "", kValueRow, volume);
        }
        for (int i = 0; i < 5; ++i) {
            row(left, (std::string("买") + kCircled[i]).c_str(), kValueRow, nullptr);
            row(right, "", kValueRow, volume);
        }
        row(left, "成交", kValueRow, nullptr);
        row(right, " 均价", kValueRow, nullptr);
        row(left, "涨跌", kChangeRow, nullptr);
        row(right, " 开盘", kValueRow, nullptr);
        row(left, "幅度", kSignedRow, nullptr);
        row(right, " 最高", kValueRow, nullptr);
        row(left, "总手", kValueRow, EnvColour(kColourLots));
        row(right, " 最低", kValueRow, nullptr);
        row(left, fund ? "净值" : "换手", kValueRow, volume);
        row(right, " 量比", kValueRow, volume);
        if (bond) {
            row(left, "利息", kValueRow, caption);
            row(right, " 全价", kValueRow, caption);
        } else if (fund) {
            row(left, "外盘", kValueRow, EnvColour(kColourUp));
            row(right, " 内盘", kValueRow, EnvColour(kColourDown));
            row(left, "累计净值", kValueRow, volume);
            row(right, " ", kValueRow, volume);
        } else {
            row(left, "现手", kValueRow, volume);
            row(right, " 总额", kValueRow, volume);
            row(left, "外盘", kValueRow, EnvColour(kColourUp));
            row(right, " 内盘", kValueRow, EnvColour(kColourDown));
        }
        // Row 0 is the order ratio, row 10 the fifth buy and row 5 the first sell, where sells and
        // buys meet.
        always = {0, 10};
        flagged = {5};
        // Rows after 15 differ by kind, so the lower separators do too: the bond table ends at row
        // 16, the others at row 17.
        if (bond) flagged.push_back(15);
        else if (fund) flagged.insert(flagged.end(), {15, 16});
        else flagged.push_back(16);
    }
    for (int r : always) {
        left[static_cast<size_t>(r)].pen = pen;
        right[static_cast<size_t>(r)].pen = pen;
    }
    if (flag) {
        for (int r : flagged) {
            left[static_cast<size_t>(r)].pen = pen;
            right[static_cast<size_t>(r)].pen = pen;
        }
    }
    CellLayoutArray rows;
    // All left rows come first, so row r of the right half has the index half the total plus r:
    // with 18 rows a side, right row 1 is cell 19.
    for (const CellLayout& layout : left) rows.Add(layout);
    for (const CellLayout& layout : right) rows.Add(layout);
    // Counts the cells of both halves, for example 36 for a stock and 42 for the ETF layout, while
    // InitTable gets half of that as the row count.
    m_nDataRows = rows.GetSize();
    InitTable(0, 1, rows.GetSize() / 2, 2, GetEnvironment()->FindFontItem(kFontFixedText), pen, &columns, &rows, host);
}

// Writes each cell by its row number in BuildTable. The body starts with open, high, low and
// price; afterCode points just behind the stock code of the record. Prices are coloured against
// prevClose.
void CDrawRBuySellLevels::FillFromRecord(const BYTE* body, const BYTE* afterCode, CDC* dc, LONG prevClose) {
    const StockInfo* stock = GetStockRecord();
    if (!GetFrameDataSink() || !stock || !body || !afterCode) return;
    const StockCode& code = stock->m_code;
    const MarketType type = code.m_wMarket;
    // Live answers pass 0 and so use the stock record's previous close; a history answer brings
    // the close that belongs to its own day.
    if (prevClose < 1) prevClose = stock->m_lPrevClose;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    int lot = GetLotSizeOfCode(&code, LoadUnaligned<int16_t>(body + 104));
    // The lot is a divisor throughout this method, so it must not be zero.
    if (lot < 1) lot = 100;
    // Level volumes and the buy-sell difference use this divisor, while totals, current, outer and
    // inner volume use the lot. The two differ only for Shanghai kind 10 with a lot other than
    // 100.
    const int volumeDivisor = (MarketGroupOf(type) == kMarketShanghai && KindOf(type) == 10) ? 100 : lot;
    const LONG open = I32(body, 0), high = I32(body, 4), low = I32(body, 8), price = I32(body, 12);
    const double volume = LoadUnaligned<uint32_t>(body + 16);
    const double amount = LoadUnaligned<float>(body + 20);
    const LONG value = I32(body, 106);
    const int minutes = LoadUnaligned<uint16_t>(afterCode);
    // After the code: minutes traded u16 at 0, the second at 2, current, outer
    // and inner volume i32 at 4, 8, 12.
    const LONG current = I32(afterCode, 4), outer = I32(afterCode, 8), inner = I32(afterCode, 12);
    const Levels levels(body);
    const bool bond = m_nLayoutKind == kBond, fund = m_nLayoutKind == kFund;
    const int half = m_nRows;  // the right group's first row
    const CString empty = GetEmptyValueText();
    auto put = [&](int row, const CString& text) { SetCellText(0, row, text.GetString(), dc); };

    // Summed as doubles because five 32-bit volumes can exceed 32 bits.
    double b = 0, s = 0;
    for (int i = 0; i < 5; ++i) {
        b += levels.buyVolume[i];
        s += levels.sellVolume[i];
    }
    // The difference as a share of all orders, in hundredths of a percent: buys 300 and sells 100
    // give 200 * 10000 / 400 = 5000, which the unit 100 turns into 50.00%. An empty book would
    // divide by zero and gets the placeholder, as does a balanced one.
    put(0, (b + s != 0 && b - s != 0) ? WidePrice(TruncateToInt64(std::round((b - s) * 10000.0 / (b + s))), 0, 100, 2,
                                              kFmtPercent)
                                      : empty);
    // Sells are written in reverse, so row 1 holds level ⑤ and row 5 holds level ①, next to the
    // first buy in row 6.
    for (int i = 0; i < 5; ++i) put(1 + i, Price(levels.sellPrice[4 - i], prevClose, unit, decimals));
    for (int i = 0; i < 5; ++i) put(6 + i, Price(levels.buyPrice[i], prevClose, unit, decimals));
    put(11, Price(price, prevClose, unit, decimals));
    // Without a price the change would read as a fall of 100%, and without a previous close the
    // percentage would divide by zero.
    const bool noChange = price < 1 || prevClose < 1;
    put(12, noChange ? empty : WidePrice(int64_t{price} - prevClose, 0, unit, decimals, kFmtZeroDecimal));
    // In hundredths of a percent: a price of 1050 against 1000 gives 50 * 10000 / 1000 = 500,
    // shown as 5.00%.
    put(13, noChange ? empty
                     : WidePrice(TruncateToInt64(std::round((static_cast<double>(price) - prevClose) * 10000.0 / prevClose)), 0,
                                 100, 2, kFmtPercent | kFmtZeroPercent));
    put(14, LargeCount(std::floor(volume / lot)));
    if (fund) {
        // The 32-bit value at 106 of the body depends on the kind: here it has four implied
        // decimals, so 12300 reads 1.23; for a bond it has two.
        put(15, Price(value, 0, 10000, 2));
    } else {
        const FinanceRecord* finance = LookupFinanceRecord(code);
        if (!finance) {
            put(15, empty);
        } else {
            double t = GetFinanceRatioValue(finance, &code);
            // A ratio that is not a number, infinite or beyond the 32-bit range counts as 0, and 0
            // leaves the turnover at 0 without dividing.
            if (!std::isfinite(t) || t >= 2147483647.0) t = 0;
            double turnover = 0;
            // The result is in hundredths of a percent: volume 1000000, lot 100 and t 1000000 give
            // 1000000 / (100 * 100) = 100, shown as 1.00%.
            if (t > 10000) turnover = volume / (t / 10000 * lot);
            else if (t != 0) turnover = volume / (t * lot);
            char out[64];
            CString text = Text(FormatDouble(turnover, 0, 100, 2, out, sizeof(out), 0));
            // The formatter may return the placeholder, which must not get a percent sign.
            if (text != empty) text += "%";
            put(15, text);
        }
    }
    if (!bond && !fund) {
        char out[64];
        put(16, Text(FormatLong(static_cast<DWORD>(current / lot), 0, 1, 0, out, sizeof(out), 0)));
    }
    // Row 16 is the interest for a bond and the outer volume for a fund. In the other kinds it
    // already holds the current volume, so their outer volume goes to row 17.
    if (bond) put(16, Price(value, 0, 100, 2, kFmtBlankPlus | kFmtBlankMinus));
    else put(fund ? 16 : 17, LargeCount(std::floor(static_cast<double>(outer) / lot)));
    if (fund) put(17, Text(" "));

    // The cast drops the fraction, so a difference smaller than one divisor unit reads as 0.
    put(half, WidePrice(static_cast<int64_t>((b - s) / volumeDivisor), 0, 1, 0));
    char out[64];
    // The level volumes in lots, as the ten-level panel shows them: the
    // formatter divides, so a level below one lot reads 0 and only an empty
    // level shows the placeholder.
    auto levelVolume = [&](LONG shares) {
        return Text(FormatLong(static_cast<DWORD>(shares), 0, volumeDivisor, 0, out, sizeof(out), 0));
    };
    for (int i = 0; i < 5; ++i) put(half + 1 + i, levelVolume(levels.sellVolume[4 - i]));
    for (int i = 0; i < 5; ++i) put(half + 6 + i, levelVolume(levels.buyVolume[i]));
    int64_t average = 0;
    // With a lot of 100 the divisor is simply the volume: amount 50000, unit 1000 and volume 5000
    // give 10000, a price of 10.000. Zero volume leaves the average at 0 instead of dividing by
    // it.
    if (volume != 0) {
        average = TruncateToInt64(amount * unit / (volume * 100.0 / lot));
        if (MarketClassOf(type) == kMarketClassStocks && KindOf(type) == 3) average *= 10;
    }
    put(half + 11, WidePrice(average, prevClose, unit, decimals));
    put(half + 12, Price(open, prevClose, unit, decimals));
    put(half + 13, Price(high, prevClose, unit, decimals));
    put(half + 14, Price(low, prevClose, unit, decimals));
    if (stock->m_lAvgVolume5 != 0) {
        const double slots = GetMinuteSlotCount(type);
        // Compares the volume so far with the five-day average scaled to the minutes traded.
        // Volume 300000, average 4000, 239 slots and 119 minutes give 300000 * 240 / (4000 * 120)
        // = 150, shown as 1.50. Adding 1 to the minutes keeps the divisor above zero at the
        // opening.
        const int64_t ratio = TruncateToInt64(
            std::round(volume * (slots + 1) / (static_cast<double>(stock->m_lAvgVolume5) * (minutes + 1))));
        put(half + 15, WidePrice(ratio, 0, 100, 2));
    } else {
        put(half + 15, empty);
    }
    if (m_nLayoutKind == kPlain || m_nLayoutKind == kStock) {
        CString total;
        if (amount > 100000000.0) total.Format(" %.2f亿", amount / 100000000.0);
        else if (amount > 10000.0) total.Format(" %.0f万", std::floor(amount / 10000.0));
        else total.Format(" %.0f", amount * 100.0);
        put(half + 16, total);
    }
    if (!bond) put(half + (fund ? 16 : 17), LargeCount(std::floor(static_cast<double>(inner) / lot)));
    // The interest has two implied decimals, so times 10 brings it to thousandths: price 101500
    // and interest 123 give 102730. The sum is made in 64 bits so that it cannot overflow.
    if (bond && price != 0) put(half + 16, WidePrice(int64_t{price} + int64_t{value} * 10, 0, unit, decimals));
    if (fund) put(half + 17, empty);
}

void CDrawRBuySellLevels::FillEtfRecord(const BYTE* record, CDC* dc, LONG prevClose) {
    FillEtf(record, dc, prevClose, true);
}

// The record holds the fund's code at 8, its body at 40, the basket's levels from 152 and the IOPV
// at 264. With scaled set, the fund's prices and the IOPV are multiplied by 1000 to match the
// basket's; a plain record keeps its figures.
void CDrawRBuySellLevels::FillEtf(const BYTE* record, CDC* dc, LONG prevClose, bool scaled) {
    const StockInfo* stock = GetStockRecord();
    if (!record || !stock || !GetFrameDataSink()) return;
    const StockCode code = LoadUnaligned<StockCode>(record + 8);
    if (!IsStockKind9(code.m_wMarket)) return;
    BYTE body[kStockBodySize];
    // Scaling rewrites prices in place, so it works on a copy and leaves the answer untouched.
    std::memcpy(body, record + 40, sizeof(body));
    // The basket's thousandths are made whole in 64 bits: a figure whose
    // whole value does not fit a price leaves the panel as it was.
    const int64_t factor = scaled ? 1000 : 1;
    const int64_t iopv = int64_t{I32(record, 264)} * factor;
    bool fits = FitsInt32(iopv);
    // One figure that does not fit clears fits for good: 3000000 * 1000 is above 2147483647. The
    // cut-off number stored in that case is never shown, because the method returns before it
    // writes a cell.
    auto scale = [&](int offset) {
        const int64_t whole = int64_t{I32(body, offset)} * factor;
        fits = fits && FitsInt32(whole);
        StoreUnaligned<int32_t>(body + offset, static_cast<int32_t>(whole));
    };
    // Open, high, low and last price; the loop further down scales the level prices but not the
    // volumes, which lie 4 bytes after them.
    for (int offset : {0, 4, 8, 12}) scale(offset);
    StoreUnaligned<float>(body + 20, LoadUnaligned<float>(body + 20) * static_cast<float>(factor));
    for (int i = 0; i < 5; ++i) {
        scale(24 + 8 * i);
        scale(64 + 8 * i);
    }
    // A close passed by the caller is used as it stands; only the stock record's own close is
    // multiplied by the factor.
    const int64_t base = prevClose >= 1 ? int64_t{prevClose} : int64_t{stock->m_lPrevClose} * factor;
    // Must stay ahead of the first SetCellText, so that a rejected record cannot leave the panel
    // half updated.
    if (!fits || !FitsInt32(base)) return;
    prevClose = static_cast<LONG>(base);
    int lot = GetLotSizeOfCode(&code, LoadUnaligned<int16_t>(body + 104));
    if (lot < 1) lot = 1;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    const Levels fund(body);
    // Levels reads buys at 24 and sells at 64 from its start, so the start lies 24 bytes before
    // the basket's first buy.
    const Levels basket(record + 152 - 24);  // basket buys at 152, sells at 192
    LONG prices[21], volumes[21];
    // Four blocks of five in BuildTable's order: basket sells ⑤ to ①, fund buys ① to ⑤, basket
    // buys ⑤ to ①, fund sells ① to ⑤. Row 20 is the fund's last price.
    for (int i = 0; i < 5; ++i) {
        prices[i] = basket.sellPrice[4 - i];
        volumes[i] = basket.sellVolume[4 - i];
        prices[5 + i] = fund.buyPrice[i];
        volumes[5 + i] = fund.buyVolume[i];
        prices[10 + i] = basket.buyPrice[4 - i];
        volumes[10 + i] = basket.buyVolume[4 - i];
        prices[15 + i] = fund.sellPrice[i];
        volumes[15 + i] = fund.sellVolume[i];
    }
    prices[20] = I32(body, 12);
    volumes[20] = 0;
    char out[64];
    for (int i = 0; i < 21; ++i) SetCellText(0, i, Price(prices[i], prevClose, unit, decimals).GetString(), dc);
    // Stops after 20 volumes because the last cell of the right half, 41, holds the IOPV.
    for (int i = 0; i < 20; ++i) {
        SetCellText(0, 21 + i, FormatLong(static_cast<DWORD>(volumes[i] / lot), 0, 1, 0, out, sizeof(out), 0), dc);
    }
    SetCellText(0, 41, Price(static_cast<LONG>(iopv), prevClose, unit, decimals).GetString(), dc);
}

void CDrawRBuySellLevels::RepaintWhole(CVqView* host) {
    m_rcPrev = m_rect;
    if (CVqView* h = HostOr(host)) h->RedrawObject(this);
}

// A real-time record (code, 24 bytes, body) that fits length bytes.
void CDrawRBuySellLevels::TakeRealTimeRecord(const BYTE* record, int length, CVqView* host) {
    if (length < kRealtimeRecordHead + BodySize()) return;
    CSelectClientDC dc(HostOr(host), m_pFontItem);
    if (m_nLayoutKind == kEtf) {
        // A plain record carries no basket: the basket rows and the IOPV
        // stay empty, the fund's own rows take the body as it stands.
        BYTE etf[kEtfQuoteRecordSize] = {};
        // Moves the code and the fields behind it to offset 8 and the body to 40, where FillEtf
        // expects them; the zeros elsewhere stand for the absent basket.
        std::memcpy(etf + 8, record, 8 + kAfterCodeSize);
        std::memcpy(etf + 40, record + kRealtimeRecordHead, kStockBodySize);
        FillEtf(etf, dc.Get(), 0, false);
        return;
    }
    FillFromRecord(record + kRealtimeRecordHead, record + 8, dc.Get(), 0);
}

// A return leaves the panel as it is, while a break reaches the repaint at the end. The default
// case also repaints, without changing a cell.
void CDrawRBuySellLevels::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0) return;
    const BYTE* data = answer->m_pData;
    if (IsAnswerType(data, 0)) {
        // Live quotes are ignored in the history state, since they would overwrite the figures of
        // the day on display.
        if (TestState(kStateHistory)) return;
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
        // The distance to the next record is the length this one may use; TakeRealTimeRecord
        // refuses it when the body would run past that.
        const BYTE* next = NextAnswerRecord(record, data + length, nullptr, nullptr);
        TakeRealTimeRecord(record, static_cast<int>(next - record), host);
        if (IsVisible()) RepaintWhole(host);
        return;
    }
    if (!IsSameStock(answer, nullptr)) return;
    const WORD type = LoadUnaligned<WORD>(data);
    switch (type) {
        case 0x0201: {
            // The 16-bit record count at 16 must be at least 1 before a first record is looked
            // for.
            if (TestState(kStateHistory) || LoadUnaligned<uint16_t>(data + 16) < 1) return;
            const BYTE* record = QuoteRecordOfAnswer(data, length);
            if (!record) return;  // the first record does not fit or is refused
            const BYTE* next = NextAnswerRecord(record, data + length, nullptr, nullptr);
            const StockCode code = LoadUnaligned<StockCode>(record);
            // The answer has passed IsSameStock, but the cells are filled from this record, so its
            // own code must match as well.
            if (!IsSameStockCode(&code, &GetStockRecord()->m_code)) return;
            TakeRealTimeRecord(record, static_cast<int>(next - record), host);
            break;
        }
        case 0x0307: {
            if (m_nLayoutKind != kEtf || length < kEtfQuoteRecordSize || !QuoteRecordOfAnswer(data, length)) return;
            CSelectClientDC dc(HostOr(host), m_pFontItem);
            FillEtfRecord(data, dc.Get(), 0);
            break;
        }
        case 0x0301:
        case 0x0E06:
        case 0x0305: {
            if (TestState(kStateHistory)) return;
            // The stock code starts here, with its further fields 8 bytes on and the body 24 bytes
            // on: the body is at 32 for 0x0305 and at 36 for the other two.
            const int offset = type == 0x0305 ? 8 : 12;
            if (length < offset + kRealtimeRecordHead + BodySize() || !QuoteRecordOfAnswer(data, length)) return;
            CSelectClientDC dc(HostOr(host), m_pFontItem);
            FillFromRecord(data + offset + kRealtimeRecordHead, data + offset + 8, dc.Get(), 0);
            break;
        }
        case 0x0304:
        case 0x0309: {
            // 138 bytes cover the two-byte minute count read at 136; the second test covers the
            // body, which starts at 24.
            if (length < 138 || length < 24 + BodySize()) return;
            const int32_t date = LoadUnaligned<int32_t>(data + 16);
            const MarketInfo* market = GetMarketInfoOfType(GetStockRecord()->m_code.m_wMarket);
            // An answer for the market's current date is taken in either state, one for another
            // date only in the history state.
            const bool today = market && market->Head().m_lDate == date;
            if (!today && !TestState(kStateHistory)) return;
            const int shownDay = HostHistoryDay(HostOr(host));
            // A late answer for a day the host no longer shows is dropped; a shown day of 0 sets
            // no such limit.
            if (shownDay && shownDay != date) return;
            if (!TakeHistoryQuote(GetStockRecord()->m_code, data, length)) return;
            // The close before the answer's own day, kept through SetHistoryPrevClose and passed
            // on so that colours and changes refer to that day.
            const LONG prevClose = LoadUnaligned<int32_t>(data + 20);
            SetHistoryPrevClose(prevClose);
            // A history answer supplies only the minute count here, so the current, outer and
            // inner volumes are filled from zeros.
            BYTE afterCode[kAfterCodeSize] = {};
            std::memcpy(afterCode, data + 136, 2);
            CSelectClientDC dc(HostOr(host), m_pFontItem);
            FillFromRecord(data + 24, afterCode, dc.Get(), prevClose);
            break;
        }
        default: break;
    }
    RepaintWhole(host);
}
