/*
 * Lays out and fills a Hong Kong quote table whose cells are addressed purely by position.
 * BuildTable queues the 17 left captions and then the 17 right ones, and FillFromRecord writes to
 * those same positions, with the right group starting at m_nRows. A row moved or added in one
 * method must therefore be moved in the other. Sums and ratios are worked out in double and price
 * differences in 64 bits before they are turned into text.
 */
#include "chart/panels/DrawRHKFiveLevels.h"

#include <cmath>
#include <string>

#include "app/MarketWords.h"
#include "app/NumericUtil.h"
#include "chart/panels/PanelTexts.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "data/ReferenceLookups.h"
#include "data/TradingSessions.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace paneltext;

namespace {

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }

// Above 10^8 in 亿, above 10^4 in 万 (two decimals), else whole.
CString LargeCount(double value) {
    // Both limits are exclusive: 250000 gives 25.00万, but exactly 10000 is printed whole and
    // exactly 10^8 gives 10000.00万.
    if (value > 100000000.0) return Double(value, 0, 100000000, 2) + "亿";
    if (value > 10000.0) return Double(value, 0, 10000, 2) + "万";
    return Double(value, 0, 1, 0);
}

}  // namespace

CDrawRHKFiveLevels::CDrawRHKFiveLevels(CVqView* host) : CDrawRBuySellLevels(host, kStock) {
    // The clear drops whatever states the base constructor left, so it has to come before SetState
    // or it would wipe the new bits too.
    ClearState(0xFFFFFFFF);
    SetState(0x9C00);
}

void CDrawRHKFiveLevels::BuildTable(CVqView* host) {
    const COLORREF* caption = EnvColour(kFixedText);
    const COLORREF* volume = EnvColour(kCurrentVolume);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "12345", kCellFlexible | kCellValue, 1, caption, nullptr));
    struct Row {
        std::string caption;
        WORD kind;
        const COLORREF* colour;
    };
    std::vector<Row> left, right;
    left.push_back({"委比", kSignedRow, nullptr});
    right.push_back({" 委差", kValueRow, nullptr});
    const char* const circled[5] = {"①", "②", "③", "④", "⑤"};
    // Asks run from level 5 down to 1 and bids from 1 up to 5, so the two best prices meet in the
    // middle, at rows 5 and 6.
    for (int i = 4; i >= 0; --i) {
        left.push_back({std::string("卖") + circled[i], kPriceRow, nullptr});
        right.push_back({"", kValueRow, volume});
    }
    for (int i = 0; i < 5; ++i) {
        left.push_back({std::string("买") + circled[i], kPriceRow, nullptr});
        right.push_back({"", kValueRow, volume});
    }
    left.insert(left.end(), {{"成交", kPriceRow, nullptr},
                             {"涨跌", kValueRow | 0x6000, nullptr},
                             {"幅度", kSignedRow, nullptr},
                             {"总量", kValueRow, EnvColour(kLots)},
                             {"现量", kValueRow, volume},
                             {"IEP", kValueRow, EnvColour(kUp)}});
    right.insert(right.end(), {{" 均价", kPriceRow, nullptr},
                               {" 开盘", kPriceRow, nullptr},
                               {" 最高", kPriceRow, nullptr},
                               {" 最低", kPriceRow, nullptr},
                               {" 量比", kValueRow, volume},
                               {" IEV", kValueRow, EnvColour(kDown)}});
    CellLayoutArray rows;
    // The whole left side goes in before the right, so cell i and cell 17 + i stand side by side
    // in the same table row.
    for (const auto* side : {&left, &right})
        for (const Row& row : *side) rows.Add(CellLayout(0, row.caption.c_str(), row.kind, 2, caption, row.colour));
    m_nDataRows = 34;
    InitTable(0, 1, 17, 2, FontItem(kFontFixedText), FramePen(), &columns, &rows, host);
}

CString CDrawRHKFiveLevels::FormatQueue(LONG volume, int orders, LONG divisor) {
    if (divisor == 0) divisor = 1;
    CString text;
    // The order count is padded to three places: 12000 shares in 7 orders with divisor 1 give
    // "+12000(  7)". The division drops any remainder.
    text.Format("+%d(%3d)", static_cast<int>(volume / divisor), orders);
    return text;
}

void CDrawRHKFiveLevels::FillFromRecord(const BYTE* body, const BYTE* afterCode, CDC* dc, LONG prevClose) {
    const StockInfo* stock = GetStockRecord();
    if (!GetFrameDataSink() || !stock || !body || !afterCode) return;
    const StockCode& code = stock->m_code;
    const MarketType type = code.m_wMarket;
    if (prevClose < 1) prevClose = stock->m_lPrevClose;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    const int32_t lot = I32(body, 104);
    LookupHKStaticData(&code, lot == 0 ? 1 : lot);
    const LONG open = I32(body, 0), high = I32(body, 4), low = I32(body, 8), last = I32(body, 12);
    const double volume = I32(body, 16);
    const double turnover = LoadUnaligned<float>(body + 20);
    const LONG bid = I32(body, 24), ask = I32(body, 28);
    auto price = [&](LONG v) { return Price(v, prevClose, unit, decimals); };
    // The tick is looked up by real price, so the integer price is divided by the unit first and
    // the tick multiplied back. With a unit of 1000, 50000 is looked up as 50.0, and a tick of 0.5
    // would come back as 500.
    auto tick = [&](LONG p) {
        return TruncateToInt32(GetPriceTick(static_cast<float>(p) / static_cast<float>(unit ? unit : 1), type) *
                               static_cast<float>(unit));
    };
    const LONG bidTick = tick(bid), askTick = tick(ask);
    // Doubles, because five 32-bit volumes can add up to more than 32 bits hold.
    double bidSum = 0, askSum = 0;
    for (int i = 0; i < 5; ++i) {
        bidSum += I32(body, 36 + 4 * i);
        askSum += I32(body, 56 + 4 * i);
    }
    const double difference = bidSum - askSum, total = bidSum + askSum;
    const int half = m_nRows;
    auto put = [&](int cell, const CString& text) { SetCellText(0, cell, text.GetString(), dc); };

    // The ratio is scaled by 10000 and shown over 100: 300 bid against 100 asked gives 200 * 10000
    // / 400 = 5000, shown as 50.00 percent. Testing the total avoids a division by zero on empty
    // queues; equal sides are left blank as well.
    put(0, total != 0 && difference != 0
               ? WidePrice(TruncateToInt64(std::round(difference * 10000.0 / total)), 0, 100, 2, kFmtPercent)
               : Empty());
    // The levels stepped from the best prices, wide: a step never wraps.
    auto level = [&](int64_t value) { return WidePrice(value, prevClose, unit, decimals); };
    // Cell 1 takes level 5 and cell 5 the best ask: with an ask of 50000 and a tick of 50 they
    // hold 50200 and 50000. Without a best price the side's five cells are emptied.
    for (int t = 4; t >= 0; --t) put(5 - t, ask > 0 ? level(int64_t{ask} + int64_t{t} * askTick) : Empty());
    for (int t = 0; t < 5; ++t) put(6 + t, bid > 0 ? level(int64_t{bid} - int64_t{t} * bidTick) : Empty());
    put(11, price(last));
    // Both prices must be present, or a stock without a last price would show a fall of 100
    // percent.
    const bool change = last > 0 && prevClose > 0;
    put(12, change ? WidePrice(int64_t{last} - prevClose, 0, unit, decimals) : Empty());
    put(13, change ? Double((static_cast<double>(last) - prevClose) * 100, 0, prevClose, 2, kFmtPercent) : Empty());
    put(14, LargeCount(volume));
    put(15, Long(static_cast<DWORD>(I32(afterCode, 4)), 0, 1, 0));
    put(16, Price(I32(body, 96), prevClose, unit, decimals, kFmtBlankPlus | kFmtBlankMinus));
    put(half, Double(difference, 0, 1, 0));
    for (int i = 0; i < 5; ++i) {
        // The body stores levels from 1 outward while the rows start at ask 5, so the index is
        // reversed: i = 0 reads the volume at 72 and the order count at 84.
        const int level = 4 - i;  // ask levels 5 down to 1
        put(half + 1 + i, FormatQueue(I32(body, 56 + 4 * level), LoadUnaligned<uint16_t>(body + 76 + 2 * level), 1));
        put(half + 6 + i, FormatQueue(I32(body, 36 + 4 * i), LoadUnaligned<uint16_t>(body + 86 + 2 * i), 1));
    }
    if (volume != 0) {
        // Turnover per share, brought back to integer price units: 1000000 over 20000 shares with
        // a unit of 1000 gives 50000.
        int64_t average = TruncateToInt64(turnover * unit / volume);
        if (MarketClassOf(type) == kMarketClassStocks && KindOf(type) == 3) average *= 10;
        put(half + 11, WidePrice(average, prevClose, unit, decimals));
    } else {
        put(half + 11, Empty());
    }
    put(half + 12, price(open));
    put(half + 13, price(high));
    put(half + 14, price(low));
    if (stock->m_lAvgVolume5 > 0) {
        // Compares the volume so far with the share of the five-day average due by now. Volume
        // 1000000, average 2000000, 330 slots and minute 164 give 100, shown as 1.00. The added 1
        // keeps the divisor above zero at minute 0.
        const double minutes = LoadUnaligned<uint16_t>(afterCode);
        const double ratio =
            volume * 100.0 * GetMinuteSlotCount(type) / (static_cast<double>(stock->m_lAvgVolume5) * (minutes + 1));
        put(half + 15, WidePrice(TruncateToInt64(std::round(ratio)), 0, 100, 2));
    } else {
        put(half + 15, Empty());
    }
    put(half + 16, Price(I32(body, 100), 0, 1, 0));
}
