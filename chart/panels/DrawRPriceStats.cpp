/*
 * Asks for and lists seven reference prices of one stock. BuildTable sets up the captions,
 * BuildRequests asks for the statistics packet, and OnData passes a complete packet to FillStats,
 * which writes one price into each row. The captions and the packet's prices are matched by
 * position alone, so their order must stay the same.
 */
#include "chart/panels/DrawRPriceStats.h"

#include "app/Environment.h"
#include "chart/framework/AnswerTests.h"
#include "chart/panels/PanelTexts.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

using namespace paneltext;

namespace {
constexpr WORD kStatsType = 0x060A;
// The prices end exactly here: 52 + 7 * 4 = 80.
constexpr int kStatsLength = 80;
}  // namespace

CDrawRPriceStats::CDrawRPriceStats() { SetState(kStateTitleHidden); }

int CDrawRPriceStats::BuildTable(CVqView* host) {
    const bool twoGroups = GetEnvironment()->IsOptionSet(4);
    const COLORREF* caption = EnvColour(kFixedText);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "", kCellFlexible | kCellValue, 2, caption, nullptr));
    CellLayoutArray rows;
    for (const char* label : {"10天均价", "20天均价", "50天均价", "月最高", "月最低", "52周最高", "52周最低"}) {
        // In the two-group form the captions are set in by two blanks; four rows in each of two
        // groups leave the eighth place unused.
        const CString text = twoGroups ? CString("  ") + label : CString(label);
        rows.Add(CellLayout(0, text.GetString(), kValueRow, 2, caption, nullptr));
    }
    m_nDataRows = 7;
    // Each price beside its caption: without the caption column the seven
    // prices would stand unnamed.
    return InitTable(kTableRowCaptions, 1, twoGroups ? 4 : 7, twoGroups ? 2 : 1, FontItem(kFontFixedText), FramePen(), &columns,
                     &rows, host);
}

// Without a stock the caller's list is left as it was and an empty packet is returned.
RequestPacket CDrawRPriceStats::BuildRequests(int serial, RequestStockList& codes, RequestPacketList&) {
    StockInfo* stock = GetStockRecord();
    if (!stock) return {};
    codes.push_back(stock);
    return MakeStockRequest(kStatsType, serial);
}

void CDrawRPriceStats::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0) return;
    const BYTE* data = answer->m_pData;
    const bool history = TestState(kStateHistory);
    if (IsAnswerType(data, 0)) {
        const BYTE* record = nullptr;
        // A live record supplies no values here; finding one only leads to the repaint at the end.
        if (history || FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0) return;
    } else {
        if (!IsSameStock(answer, nullptr)) return;
        const WORD type = LoadUnaligned<WORD>(data);
        // In history mode these answers, the statistics included, neither fill nor repaint the
        // table.
        if (history && (type == 0x0201 || type == 0x0301 || type == 0x0E06 || type == 0x0305 || type == kStatsType))
            return;
        if (type == 0x0201 && LoadUnaligned<uint16_t>(data + 16) < 1) return;
        if (type == kStatsType) {
            // FillStats reads up to byte 80 and is given no length, so a short packet must stop
            // here.
            if (length < kStatsLength) return;
            CSelectClientDC dc(HostOr(host), m_pFontItem);
            FillStats(data, dc.Get());
        }
    }
    RepaintRect(m_rect, host);
}

void CDrawRPriceStats::FillStats(const BYTE* packet, CDC* dc) {
    const StockInfo* stock = GetStockRecord();
    if (!packet || !stock || !GetFrameDataSink()) return;
    const LONG reference = LoadUnaligned<int32_t>(packet + 28);
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    for (int row = 0; row < 7; ++row) {
        // Row 0 reads at 52 and row 6 at 76.
        const LONG value = LoadUnaligned<int32_t>(packet + 52 + 4 * row);
        SetCellText(0, row, Price(value, reference, unit, decimals).GetString(), dc);
    }
}

int CDrawRPriceStats::OnKey(UINT key, UINT, UINT, CVqView* host) { return ScrollRowByKey(*this, key, host); }

int CDrawRPriceStats::OnMouseWheel(UINT, short delta, int x, int y) { return WheelAsArrowKeys(*this, delta, x, y); }
