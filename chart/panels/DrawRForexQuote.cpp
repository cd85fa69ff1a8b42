/*
 * Lays out ten captioned cells and fills them from one quote body. Captions and texts are two
 * separate lists joined only by row index, so reordering or adding to one needs the same change in
 * the other. BuildSummaryTable creates the cells and so has to run before FillFromRecord writes to
 * them.
 */
#include "chart/panels/DrawRForexQuote.h"

#include "app/Environment.h"
#include "chart/panels/PanelTexts.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace paneltext;

CDrawRForexQuote::CDrawRForexQuote(CVqView* host) : CDrawRBuySellLevels(host, kPlain) {
    ClearState(kTableFrameLeft | kTableFrameRight);
    SetState(kTableFrameTop);
    if (GetEnvironment()->IsOptionSet(1)) SetState(kTableFrameBottom);
    else ClearState(kTableFrameBottom);
}

void CDrawRForexQuote::BuildSummaryTable(CVqView* host, SHORT twoColumns) {
    m_nTwoColumns = twoColumns;
    const COLORREF* caption = EnvColour(kFixedText);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "12345", kCellFlexible | kCellValue, 2, caption, nullptr));
    CellLayoutArray rows;
    for (const char* label : {"现价", "涨跌", "涨幅", "震幅", "买入", "卖出", "昨收", "开盘", "最高", "最低"})
        rows.Add(CellLayout(0, label, kValueRow, 2, caption, nullptr));
    m_nDataRows = 10;
    // The cell index runs on across the groups, so filling needs no case for the layout: index 5
    // is the sixth row of one group or the top of the second.
    const int groups = twoColumns ? 2 : 1;
    InitTable(0, 1, 10 / groups, groups, FontItem(kFontFixedText), FramePen(), &columns, &rows, host);
}

void CDrawRForexQuote::FillFromRecord(const BYTE* body, const BYTE*, CDC* dc, LONG prevClose) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !stock || !GetFrameDataSink()) return;
    const LONG open = LoadUnaligned<int32_t>(body), high = LoadUnaligned<int32_t>(body + 4),
               low = LoadUnaligned<int32_t>(body + 8), last = LoadUnaligned<int32_t>(body + 12),
               bid = LoadUnaligned<int32_t>(body + 16), ask = LoadUnaligned<int32_t>(body + 20);
    // The last price is not part of this test: with last at 0 the table still fills, but change
    // and change rate are empty.
    if (open <= 0 || high <= 0 || low <= 0 || bid <= 0 || ask <= 0) return;
    if (prevClose <= 0) prevClose = stock->m_lPrevClose;
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    auto rate = [&](LONG v) { return Price(v, prevClose, unit, decimals); };
    // Percentages are passed as difference times 100 with the base as divisor: last 10150 against
    // 10000 gives 150 * 100 / 10000 = 1.50. The range divides by low, which the test above keeps
    // positive.
    const CString texts[10] = {
        rate(last),
        last > 0 ? WidePrice(int64_t{last} - prevClose, 0, unit, decimals) : Empty(),
        last <= 0 || prevClose <= 0 ? Empty() : Double((static_cast<double>(last) - prevClose) * 100, 0, prevClose, 2, kFmtPercent),
        Double((static_cast<double>(high) - low) * 100, 0, low, 2, kFmtPercent),
        rate(bid),
        rate(ask),
        rate(prevClose),
        rate(open),
        rate(high),
        rate(low),
    };
    for (int row = 0; row < 10; ++row) SetCellText(0, row, texts[row].GetString(), dc);
}
