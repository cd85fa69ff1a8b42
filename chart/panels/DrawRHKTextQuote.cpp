/*
 * Shows a Hong Kong quote as one column of 18 captioned rows, for shares or for warrants. The
 * constructor fixes the kind, and both BuildTable and FillFromRecord consult it, so captions and
 * values of rows 13 and 14 agree. SetStock can show the lot size from reference data before a
 * quote arrives; each record then rewrites all 18 cells.
 */
#include "chart/panels/DrawRHKTextQuote.h"

#include "app/Environment.h"
#include "chart/panels/PanelTexts.h"
#include "data/PriceRules.h"
#include "data/ReferenceLookups.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace paneltext;

namespace {
constexpr int kExercisePriceAt = 128;
int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }
}  // namespace

CDrawRHKTextQuote::CDrawRHKTextQuote(int shares) : m_nShares(shares) {
    SetState(kStateTitleHidden | kTableRowCaptions | kTableRowsEach);
    // Without this option the panel keeps only the top line of its frame.
    if (!GetEnvironment()->IsOptionSet(0x84)) {
        SetState(kTableFrameTop);
        ClearState(kTableFrameLeft | kTableFrameRight | kTableFrameBottom);
    }
    SetName("[港股-文本报价]");
}

int CDrawRHKTextQuote::BuildTable(CVqView* host) {
    const COLORREF* caption = EnvColour(kFixedText);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "", kCellFlexible | kCellValue, 1, caption, nullptr));
    struct Row {
        const char* caption;
        WORD kind;
    };
    // The order is shared with the texts array in FillFromRecord: index i here captions value i
    // there, so both must change together.
    const Row rows[18] = {{"开盘价", kPriceRow},
                          {"最高价", kPriceRow},
                          {"最低价", kPriceRow},
                          {"昨收价", kPriceRow},
                          {"按盘价", kPriceRow},
                          {"涨跌", kValueRow | 0x6000},
                          {"幅度", kSignedRow},
                          {"成交股数", kSignedRow},
                          {"成交金额", kSignedRow},
                          {"交易宗数", kSignedRow},
                          {"交易单位", kSignedRow},
                          {"平衡价格", kPriceRow},
                          {"平衡成交", kValueRow},
                          {m_nShares ? "市盈率" : " 溢价 %", kSignedRow},
                          {m_nShares ? "周息率%" : "认股价", kSignedRow},
                          {"加权均价", kSignedRow},
                          {"买价差", kSignedRow},
                          {"卖价差", kSignedRow}};
    CellLayoutArray layouts;
    // Row 8, the turnover, is the one row with a value colour of its own.
    for (int i = 0; i < 18; ++i)
        layouts.Add(CellLayout(0, rows[i].caption, rows[i].kind, 2, caption, i == 8 ? EnvColour(kTurnover) : nullptr));
    m_nDataRows = layouts.GetSize();
    return InitTable(0, 1, 18, 1, FontItem(kFontFixedText), FramePen(), &columns, &layouts, host);
}

void CDrawRHKTextQuote::SetStock(const StockInfo* records, int count, CVqView* host) {
    // The base call comes first so that the stock read below is the new one.
    CDrawRHKTable::SetStock(records, count, host);
    const StockInfo* stock = GetStockRecord();
    if (!records || !stock || !host) return;
    const int32_t lot = GetHkLotSize(&stock->m_code);
    // An unknown lot size leaves the cell as it is until a record brings one.
    if (lot <= 0) return;
    CString text;
    text.Format(" %d", lot);
    CSelectClientDC dc(HostOr(host), m_pFontItem);
    SetCellText(0, 10, text.GetString(), dc.Get());
}

void CDrawRHKTextQuote::FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG prevClose) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !head || !stock || !GetFrameDataSink()) return;
    const StockCode& code = stock->m_code;
    // The base class passes 0 here, so the stock's own previous close is the usual reference.
    if (prevClose <= 0) prevClose = stock->m_lPrevClose;
    const int32_t lot = I32(body, 104);
    LookupHKStaticData(&code, lot == 0 ? 1 : lot);
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    auto price = [&](LONG v) { return Price(v, prevClose, unit, decimals); };
    const LONG nominal = I32(body, 12);
    const double volume = I32(body, 16);
    const double turnover = LoadUnaligned<float>(body + 20);
    // The change needs both prices; with a nominal price of 0 the row would otherwise show a fall
    // of 100 percent.
    const bool change = nominal >= 1 && prevClose >= 1;
    CString lotText;
    lotText.Format(" %d", lot);
    CString share13, share14;
    // Rows 13 and 14 depend on the layout. For shares, the head's value at 20 is in hundredths, so
    // 1250 shows as 12.50, and the body's value at 32 is scaled by the price unit. For warrants,
    // the value at 32 moves to row 13, and row 14 takes the exercise price from the static record,
    // or 0 if there is none.
    if (m_nShares) {
        share13 = Long(static_cast<DWORD>(I32(head, 20)), 0, 100, 2);
        share14 = Price(I32(body, 32), 0, unit, decimals, kFmtBlankPlus | kFmtBlankMinus);
    } else {
        const uint8_t* record = FindHkStaticRecord(&code);
        const double exercise = record ? LoadUnaligned<float>(record + kExercisePriceAt) : 0.0;
        share13 = price(I32(body, 32));
        share14 = Double(exercise, 0, 1, decimals, kFmtBlankPlus | kFmtBlankMinus);
    }
    // Values in row order. The average is turnover over volume, so 1000000 over 20000 shares gives
    // 50; with no volume the nominal price stands in, which also avoids dividing by zero. The
    // change is taken in 64 bits so that the subtraction can't overflow. The lot size from the
    // record replaces the one SetStock wrote.
    const CString texts[18] = {
        price(I32(body, 0)),
        price(I32(body, 4)),
        price(I32(body, 8)),
        price(prevClose),
        price(nominal),
        change ? WidePrice(int64_t{nominal} - prevClose, 0, unit, decimals) : Empty(),
        change ? Double((static_cast<double>(nominal) - prevClose) * 100, 0, prevClose, 2, kFmtPercent) : Empty(),
        HkCount(volume),
        HkCount(turnover),
        // The Hong Kong body carries no trade count.
        Empty(),
        lotText,
        price(I32(body, 96)),
        HkCount(I32(body, 100)),
        share13,
        share14,
        volume != 0 ? Double(turnover, prevClose, static_cast<LONG>(volume), decimals) : price(nominal),
        Long(static_cast<DWORD>(I32(head, 12)), prevClose, unit, decimals),
        Long(static_cast<DWORD>(I32(head, 8)), prevClose, unit, decimals),
    };
    for (int row = 0; row < 18; ++row) SetCellText(0, row, texts[row].GetString(), dc);
}
