/*
 * Builds a twenty-row order book and fills it from two separate feeds. HandleMainStockBase writes
 * the inner rows 5 to 14 from a 112-byte stock body, and HandleMainStock writes the outer rows
 * from ten-level answers, so either part can be refreshed while the other keeps its last text.
 * OnData sorts answers by type, finds the body in each and repaints once the cells are set. In the
 * history state live quotes are dropped and the inner rows come from history quotes, which bring
 * their own reference price.
 */
#include "chart/panels/DrawRStockBSTen.h"

#include <string>

#include "app/DataRequest.h"
#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/panels/HistoryPrevClose.h"
#include "chart/panels/HostHistoryDay.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

namespace {
constexpr SHORT kColourFixedText = 5;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourVertical = 18;
constexpr SHORT kFontFixedText = 2003;
constexpr DWORD kStateHistory = 0x800000;
constexpr int kHeadSize = 20;
constexpr int kBodySize = 112;
const char* const kNumerals[10] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }
}  // namespace

// The returned pointers lead into packet itself, so they are good only while its buffer lives. A
// stock listed twice yields two bodies, in packet order.
std::vector<const BYTE*> TenLevelBodiesOf(const BYTE* packet, int length, const StockCode& code) {
    std::vector<const BYTE*> bodies;
    if (!packet || length < kHeadSize) return bodies;
    // The length test above must come first, because this reads bytes 16 to 19. The limit below
    // divides the space that is left instead of multiplying the count, so a huge count cannot
    // overflow: 252 bytes leave 232, which admits at most 2 records.
    const int32_t count = I32(packet, 16);
    // A count the packet cannot hold is a damaged answer: take nothing.
    if (count < 0 || count > (length - kHeadSize) / kTenLevelRecordSize) return bodies;
    for (int32_t i = 0; i < count; ++i) {
        const BYTE* record = packet + kHeadSize + i * kTenLevelRecordSize;
        const StockCode recordCode = LoadUnaligned<StockCode>(record);
        if (IsSameStockCode(&recordCode, &code)) bodies.push_back(record + sizeof(StockCode));
    }
    return bodies;
}

CDrawRStockBSTen::CDrawRStockBSTen(const CRect& rect, int mode) : m_nMode(mode) {
    m_rect = rect;
    ApplySidePanelStyle();
}

int CDrawRStockBSTen::BuildTable(CVqView* host) {
    const COLORREF* fixed = EnvColour(kColourFixedText);
    const PenSpec pen(6, 1, 1, EnvColour(kColourHorizontal), EnvColour(kColourVertical));
    CellLayoutArray columns;
    columns.Add(CellLayout(40, "价格", 0x8800, 1, fixed, nullptr));
    columns.Add(CellLayout(0, "涨跌", 0x8A00, 1, fixed, nullptr));
    CellLayoutArray rows;
    const bool divide = !GetEnvironment()->IsOptionSet(4);
    for (int i = 0; i < 20; ++i) {
        // Row 0 takes numeral 9 and becomes 卖十, row 9 becomes 卖一, and row 10 starts again with 买一,
        // so the best ask and best bid meet in the middle. The row numbers in both fill methods
        // depend on this order.
        const std::string caption = i < 10 ? std::string("卖") + kNumerals[9 - i] : std::string("买") + kNumerals[i - 10];
        CellLayout* row = rows.Add(CellLayout(0, caption.c_str(), 0x4A00, 2, fixed, nullptr));
        // Rows 9 and 19 are the last of each side; they get the dividing pen unless option 4 is
        // set.
        if (divide && (i == 9 || i == 19)) row->pen = pen;
    }
    m_nDataRows = 20;
    return InitTable(0, 2, 20, 1, GetEnvironment()->FindFontItem(kFontFixedText), pen, &columns, &rows, host);
}

RequestPacket CDrawRStockBSTen::MakeLevelRequest(int serial) const {
    return MakeStockRequest(0x020A, serial);
}

RequestPacket CDrawRStockBSTen::BuildRequests(int serial, RequestStockList&, RequestPacketList& packets) {
    RequestPacket first = MakeLevelRequest(serial);
    if (first.empty()) return {};
    // The copy has to be taken before first is moved into packets. Only the type word at the start
    // changes, so both packets name the same stock.
    RequestPacket push = first;
    StoreUnaligned<uint16_t>(push.data(), 0x0A0B);
    packets.push_back(std::move(first));
    return push;
}

// Does nothing without a packet, a stock record or a data sink. If the stock has several records,
// the later ones overwrite the earlier. Volumes are divided by a fixed 100 here, whereas the inner
// rows use the stock's lot size.
void CDrawRStockBSTen::HandleMainStock(const BYTE* packet, int length, CDC* dc) {
    const StockInfo* stock = GetStockRecord();
    if (!packet || !stock || !GetFrameDataSink()) return;
    const LONG reference = stock->m_lPrevClose;
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    char out[64];
    for (const BYTE* body : TenLevelBodiesOf(packet, length, stock->m_code)) {
        for (int k = 0; k < 5; ++k) {
            // The body lists asks from the nearest level outwards, but the rows run the other way,
            // so the index is reversed: k = 0 reads offset 72 and k = 4 reads offset 40. Bids need
            // no reversal.
            const int ask = 40 + 8 * (4 - k);  // rows 0-4: asks 10 down to 6
            SetCellText(0, k, FormatPrice(I32(body, ask), reference, unit, decimals, out, sizeof(out), 0), dc);
            SetCellText(1, k, FormatLong(static_cast<DWORD>(I32(body, ask + 4)), 0, 100, 0, out, sizeof(out), 0), dc);
            const int bid = 8 * k;  // rows 15-19: bids 6 to 10
            SetCellText(0, 15 + k, FormatPrice(I32(body, bid), reference, unit, decimals, out, sizeof(out), 0), dc);
            SetCellText(1, 15 + k, FormatLong(static_cast<DWORD>(I32(body, bid + 4)), 0, 100, 0, out, sizeof(out), 0),
                        dc);
        }
    }
}

void CDrawRStockBSTen::HandleMainStockBase(const BYTE* body, CDC* dc, LONG reference) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !stock || !GetFrameDataSink()) return;
    // Live callers pass 0 and get the previous close of the stock record; a history answer passes
    // the one it carries.
    if (reference <= 0) reference = stock->m_lPrevClose;
    int lot = GetLotSizeOfCode(&stock->m_code, LoadUnaligned<int16_t>(body + 104));
    // The lot divides the volumes below, so a zero or negative size must not get through.
    if (lot <= 0) lot = 100;
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    char out[64];
    for (int k = 0; k < 5; ++k) {
        // Reversed like the outer asks: k = 0 reads offset 96 for row 5 and k = 4 reads offset 64,
        // the best ask, for row 9.
        const int ask = 64 + 8 * (4 - k);  // rows 5-9: asks 5 down to 1
        SetCellText(0, 5 + k, FormatPrice(I32(body, ask), reference, unit, decimals, out, sizeof(out), 0), dc);
        SetCellText(1, 5 + k, FormatLong(static_cast<DWORD>(I32(body, ask + 4)), 0, lot, 0, out, sizeof(out), 0), dc);
        const int bid = 24 + 8 * k;  // rows 10-14: bids 1 to 5
        SetCellText(0, 10 + k, FormatPrice(I32(body, bid), reference, unit, decimals, out, sizeof(out), 0), dc);
        SetCellText(1, 10 + k, FormatLong(static_cast<DWORD>(I32(body, bid + 4)), 0, lot, 0, out, sizeof(out), 0), dc);
    }
}

void CDrawRStockBSTen::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0) return;
    const BYTE* data = answer->m_pData;
    CVqView* view = HostOr(host);
    if (IsAnswerType(data, 0)) {
        // A live quote must not overwrite the figures of the history day on show.
        if (TestState(kStateHistory)) return;
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
        // Getting the same record back means there was no step past it within the answer's bytes,
        // so it is treated as incomplete and the cells stay as they are.
        if (NextAnswerRecord(record, data + length, nullptr, nullptr) == record) return;
        {
            // The inner block ends the life of the DC object before the repaint below starts.
            CSelectClientDC dc(view, m_pFontItem);
            HandleMainStockBase(record + kRealtimeRecordHead, dc.Get(), 0);
        }
        // A hidden panel keeps its figures without a repaint.
        if (IsVisible() && view) {
            m_rcPrev = m_rect;
            view->RedrawObject(this);
        }
        return;
    }
    const WORD type = LoadUnaligned<WORD>(data);
    if (type == 0x0201) {
        if (TestState(kStateHistory) || LoadUnaligned<uint16_t>(data + 16) < 1) return;
        const BYTE* record = QuoteRecordOfAnswer(data, length);
        if (!record) return;  // cut short or refused by the quote rule
        // Only a record of the panel's own stock fills its levels.
        const StockCode code = LoadUnaligned<StockCode>(record);
        if (!IsSameStock(answer, nullptr) || !IsSameStockCode(&code, &GetStockRecord()->m_code)) return;
        CSelectClientDC dc(view, m_pFontItem);
        HandleMainStockBase(record + kRealtimeRecordHead, dc.Get(), 0);
    } else if (type == 0x020A || type == 0x0A0B) {
        // No stock test is needed before this call, since TenLevelBodiesOf compares the code of
        // each record.
        CSelectClientDC dc(view, m_pFontItem);
        HandleMainStock(data, length, dc.Get());
    } else {
        if (!IsSameStock(answer, nullptr)) return;
        // 0 means there is no body to read. A live type arriving in the history state leaves it at
        // 0, so the cells keep their text and only the repaint follows.
        int bodyAt = 0;
        LONG reference = 0;
        switch (type) {
            case 0x0301:
            case 0x0E06:
                if (!TestState(kStateHistory)) bodyAt = 44;
                break;
            case 0x0305:
                if (!TestState(kStateHistory)) bodyAt = 40;
                break;
            case 0x0304:
            case 0x0309:
                // The body runs from 24 to 136, hence the length test. A host day of 0 accepts any
                // day; otherwise the day at 16 must match. A refused answer returns without a
                // repaint.
                if (TestState(kStateHistory) && length >= 24 + kBodySize &&
                    (!HostHistoryDay(view) || HostHistoryDay(view) == I32(data, 16))) {
                    reference = I32(data, 20);
                    // Shared with other panels: the price volume panel reads it back through
                    // GetHistoryPrevClose.
                    SetHistoryPrevClose(reference);
                    bodyAt = 24;
                } else {
                    return;
                }
                break;
            default: break;
        }
        if (bodyAt && length >= bodyAt + kBodySize) {
            CSelectClientDC dc(view, m_pFontItem);
            HandleMainStockBase(data + bodyAt, dc.Get(), reference);
        }
    }
    m_rcPrev = m_rect;
    if (view) view->RedrawObject(this);
}
