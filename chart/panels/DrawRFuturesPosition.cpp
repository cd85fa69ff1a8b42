/*
 * Shows a contract's volume and position figures in fourteen cells, two groups of seven.
 * FillFromRecord writes texts by index in the order of BuildTable's captions, so both lists must
 * change together. It also remembers each record's open interest to work out the increase at the
 * next one, which makes its result depend on the records filled before; SetStock clears that
 * memory.
 */
#include "chart/panels/DrawRFuturesPosition.h"

#include <algorithm>

#include "chart/panels/PanelTexts.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace paneltext;

namespace {
int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }
}  // namespace

CDrawRFuturesPosition::CDrawRFuturesPosition() {
    SetState(kStateTitleHidden | kTableRowCaptions | kTableRowsEach);
    SetName("[期货-右小图基本信息]");
}

int CDrawRFuturesPosition::BuildTable(CVqView* host) {
    const COLORREF* caption = EnvColour(kFixedText);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "12345", kCellFlexible | kCellValue, 1, caption, nullptr));
    CellLayoutArray rows;
    const char* const captions[14] = {"总量",   "持仓",    "现结",    "今开仓",  "多头开仓",  "空头开仓",  "外盘",
                                      " 现手", " 增仓", " 持仓差", " 今平仓", " 多头平仓", " 空头平仓", " 内盘"};
    for (int i = 0; i < 14; ++i) {
        CellLayout* layout = rows.Add(CellLayout(0, captions[i], i == 2 ? kSignedRow : kValueRow, 2, caption, nullptr));
        // Indexes 6 and 13 are the last rows of the two groups, and take the frame pen.
        if (i == 6 || i == 13) layout->pen = FramePen();
    }
    m_nDataRows = 14;
    return InitTable(0, 1, 7, 2, FontItem(kFontFixedText), FramePen(), &columns, &rows, host);
}

void CDrawRFuturesPosition::SetStock(const StockInfo* records, int count, CVqView* host) {
    // Zero stands for no earlier record. Without this reset the new contract's first increase
    // would be measured against the old contract's open interest.
    m_nLastOpenInterest = 0;
    CDrawRFuturesTable::SetStock(records, count, host);
}

void CDrawRFuturesPosition::FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !head || !stock || !GetFrameDataSink()) return;
    const StockCode& code = stock->m_code;
    // Held at 1 or more because the volumes are divided by it.
    const LONG lot = std::max(1, NormalizeLotSize(code.m_wMarket, LoadUnaligned<int16_t>(body + 68)));
    auto volume = [&](LONG v) { return Price(v, 0, lot, 0); };
    auto count = [&](LONG v) { return Long(static_cast<DWORD>(v), 0, lot, 0); };
    const LONG interest = I32(body, 20);
    // The first record after a reset gives 0. After that, 5000 followed by 5012 gives 12. The
    // difference must be taken before the stored value is replaced on the next line, or it would
    // be 0 each time.
    const int64_t increase = m_nLastOpenInterest > 0 ? int64_t{interest} - m_nLastOpenInterest : 0;
    m_nLastOpenInterest = interest;
    // Entries 0 to 6 fill the left group and 7 to 13 the right one.
    const CString texts[14] = {
        count(I32(body, 16)),
        volume(interest),
        Price(I32(body, 44), I32(body, 40), GetPriceUnitOfCode(&code), static_cast<SHORT>(GetPriceDecimalsEx(&code))),
        // The record carries no positions opened today.
        Empty(),
        volume(I32(body, 76)),
        volume(I32(body, 84)),
        count(I32(head, 8)),
        count(I32(head, 4)),
        WidePrice(increase, 0, lot, 0),
        WidePrice(int64_t{interest} - I32(body, 72), 0, 1, 0),
        count(I32(head, 20)),
        volume(I32(body, 80)),
        volume(I32(body, 88)),
        count(I32(head, 12)),
    };
    for (int row = 0; row < 14; ++row) SetCellText(0, row, texts[row].GetString(), dc);
}
