/*
 * Holds the latest real-time body of a Hong Kong stock and shows it as cell texts and as a painted
 * order book. FillFromRecord copies each accepted body into m_body, writes the cells and keeps the
 * two price texts; DrawContent later paints from m_body, m_strBid and m_strAsk and takes only
 * positions from the table. BuildTable therefore has to run before drawing, as the cell rectangles
 * place every part of the picture. SetStock zeroes body and texts, so that figures of the former
 * stock are not painted under the new name.
 */
#include "chart/panels/DrawRHKBidAsk.h"

#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/LoginValues.h"
#include "chart/panels/PanelTexts.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"

using namespace paneltext;

namespace {
constexpr COLORREF kTitleBand = 0x9C949C;
constexpr int kRowsPerGroup = 11;
const char* const kHeading = "股数(盘数)";

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }
LONG BidVolume(const BYTE* body, int level) { return I32(body, 36 + 4 * level); }
LONG AskVolume(const BYTE* body, int level) { return I32(body, 56 + 4 * level); }
// The order counts are 16-bit and stand in the reverse order of the volumes: asks from byte 76,
// bids from byte 86. The last bid count ends at byte 96, so a body has to hold at least that much.
LONG AskOrders(const BYTE* body, int level) { return LoadUnaligned<uint16_t>(body + 76 + 2 * level); }
LONG BidOrders(const BYTE* body, int level) { return LoadUnaligned<uint16_t>(body + 86 + 2 * level); }

// Null when the item is missing; callers then leave the font that is already selected in the DC.
CFont* FontOfItem(CEnvValueItem* item) { return item ? item->font.get() : nullptr; }
}  // namespace

CDrawRHKBidAsk::CDrawRHKBidAsk() {
    SetState(0x10001000);
    SetName("[港股-买卖盘报价]");
}

int CDrawRHKBidAsk::BuildTable(CVqView* host) {
    const COLORREF* caption = EnvColour(kFixedText);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "", kSignedRow, 2, caption, nullptr));
    struct Row {
        WORD kind;
        SHORT format;
    };
    // Two groups of kRowsPerGroup rows: index 0 to 10 for the left half, 11 to 21 for the right.
    // Indexes 11 apart share a row, which is what sets bids and asks side by side.
    const Row rows[22] = {{0x4A00, 2}, {0xCA00, 1}, {0x4A00, 1}, {0xCA00, 1}, {0x4A00, 2}, {0x4A00, 2},
                          {0x4A00, 2}, {0x4A00, 2}, {0x4A00, 2}, {0x4A00, 2}, {0x4A00, 2}, {0xCA00, 1},
                          {0x4A00, 1}, {0xCA00, 1}, {0x4A00, 2}, {0x4A00, 2}, {0x4A00, 2}, {0x4A00, 2},
                          {0x4A00, 2}, {0x4A00, 2}, {0x4A00, 2}, {0x4A00, 2}};
    CellLayoutArray layouts;
    for (int i = 0; i < 22; ++i) {
        CellLayout* layout = layouts.Add(CellLayout(0, "", rows[i].kind, rows[i].format, caption, nullptr));
        // Index 15 is 4 + 11, so both halves get the frame pen on the same row, the one where
        // DrawContent paints the shares and orders heading.
        if (i == 4 || i == 15) layout->pen = FramePen();
    }
    m_nDataRows = 22;
    return InitTable(0, 1, kRowsPerGroup, 2, FontItem(kFontFixedText), FramePen(), &columns, &layouts, host);
}

void CDrawRHKBidAsk::SetStock(const StockInfo* records, int count, CVqView* host) {
    // The base class goes first, so that the GetStockRecord test below sees the new stock. When
    // one of the tests fails, body and price texts stay as they were.
    CDrawRHKTable::SetStock(records, count, host);
    if (!records || !host || !GetStockRecord()) return;
    std::memset(m_body, 0, sizeof(m_body));
    m_strBid.Empty();
    m_strAsk.Empty();
    SetCellText(0, 1, "买入价");
    SetCellText(0, 3, kHeading);
    SetCellText(0, 12, kHeading);
    SetCellText(0, 10, "卖出价");
}

RequestPacket CDrawRHKBidAsk::BuildRequests(int, RequestStockList& codes, RequestPacketList&) {
    if (StockInfo* stock = GetStockRecord()) codes.push_back(stock);
    return {};
}

// The volume keeps two decimals while the order count is cut to whole thousands: 1500 shares in 12
// orders give " 1.50K (012)", and 500 shares in 1200 orders give " 500 (01K)".
CString CDrawRHKBidAsk::FormatQueueLevel(LONG volume, LONG orders) {
    if (volume < 1 || orders < 1) return {};
    auto suffix = [](LONG v) { return v >= 1000000 ? "M" : v >= 1000 ? "K" : ""; };
    auto scaled = [](LONG v) { return v >= 1000000 ? v / 1000000 : v >= 1000 ? v / 1000 : v; };
    CString text;
    if (volume >= 1000) {
        const double v = volume >= 1000000 ? volume / 1000000.0 : volume / 1000.0;
        if (orders >= 1000) text.Format(" %.2f%s (%02d%s)", v, suffix(volume), static_cast<int>(scaled(orders)), suffix(orders));
        else text.Format(" %.2f%s (%03d)", v, suffix(volume), static_cast<int>(orders));
    } else {
        if (orders >= 1000) text.Format(" %d%s (%02d%s)", static_cast<int>(volume), "", static_cast<int>(scaled(orders)), suffix(orders));
        else text.Format(" %d%s (%03d)", static_cast<int>(volume), "", static_cast<int>(orders));
    }
    return text;
}

// Unlike FormatQueueLevel, a zero level still shows, as " 0" and "0 ". The blanks keep the texts
// off the cell edges, since shares are drawn left-aligned and orders right-aligned. Rounding comes
// after the choice of unit, so 999999 reads " 1000.00K", not " 1.00M".
void CDrawRHKBidAsk::FormatLevel(CString& shares, CString& orders, LONG volume, LONG count) {
    if (volume >= 1000000) shares.Format(" %.2fM", volume / 1000000.0);
    else if (volume < 1000) shares.Format(" %d", static_cast<int>(volume));
    else shares.Format(" %.2fK", volume / 1000.0);
    if (count >= 1000000) orders.Format("%.2fM ", count / 1000000.0);
    else if (count < 1000) orders.Format("%d ", static_cast<int>(count));
    else orders.Format("%.2fK ", count / 1000.0);
}

void CDrawRHKBidAsk::FillFromRecord(const BYTE* body, const BYTE*, CDC* dc, LONG prevClose) {
    const StockInfo* stock = GetStockRecord();
    if (!body || !stock || GetLoginValues().HkDepthValue() != 0) return;
    // The body is copied before the sink is tested: without a sink the painted levels and the bar
    // still follow the record, while cells and price texts keep their old values.
    std::memcpy(m_body, body, sizeof(m_body));
    if (!GetFrameDataSink()) return;
    // A caller without a previous close passes 0 or less; the stock's own record then supplies it.
    if (prevClose <= 0) prevClose = stock->m_lPrevClose;
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    const CString bid = Price(I32(body, 24), prevClose, unit, decimals);
    SetCellText(0, 1, "买入价", dc);
    SetCellText(0, 2, bid.GetString(), dc);
    // The kept copy gets a trailing blank because DrawPriceBox aligns it to the right edge; the
    // cell text goes without it.
    m_strBid = bid + " ";
    SetCellText(0, 3, kHeading, dc);
    for (int level = 0; level < 5; ++level)
        SetCellText(0, 4 + level, FormatQueueLevel(BidVolume(body, level), BidOrders(body, level)).GetString(), dc);
    const CString ask = Price(I32(body, 28), prevClose, unit, decimals);
    SetCellText(0, 10, "卖出价", dc);
    SetCellText(0, 11, ask.GetString(), dc);
    m_strAsk = ask + " ";
    SetCellText(0, 12, kHeading, dc);
    for (int level = 0; level < 5; ++level)
        SetCellText(0, 13 + level, FormatQueueLevel(AskVolume(body, level), AskOrders(body, level)).GetString(), dc);
}

// Sums in double, so ten large 32-bit volumes cannot overflow. Bids of 3000 against asks of 1000
// give 0.75; the test for a zero sum avoids dividing by zero before the first record.
double CDrawRHKBidAsk::BidProportion() const {
    double bids = 0, asks = 0;
    for (int level = 0; level < 5; ++level) {
        bids += BidVolume(m_body, level);
        asks += AskVolume(m_body, level);
    }
    return bids + asks == 0 ? 0.5 : bids / (bids + asks);
}

// The first character of the price text is a colour mark: '+' picks the up colour, '-' the down
// colour, and both are removed before drawing, so "+12.50 " appears as "12.50 ". Other texts are
// drawn whole in the flat colour, and an empty one as a blank.
void CDrawRHKBidAsk::DrawPriceBox(CDC* dc, const CRect& box, const char* side, COLORREF sideColour,
                                  const CString& price) {
    dc->FillSolidRect(&box, *EnvColour(kBackground));
    if (CFont* font = FontOfItem(FontItem(kFontHkBidAsk))) dc->SelectObject(font);
    CRect text = box;
    text.left += 1;
    dc->SetTextColor(sideColour);
    dc->DrawText(side, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const char code = price.IsEmpty() ? ' ' : price.GetString()[0];
    CString shown = price.IsEmpty() ? CString(" ") : price;
    COLORREF colour = *EnvColour(kFlat);
    if (code == '+' || code == '-') {
        colour = *EnvColour(code == '+' ? kUp : kDown);
        shown = shown.Mid(1);
    }
    dc->SetTextColor(colour);
    dc->DrawText(shown, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void CDrawRHKBidAsk::DrawContent(CDC* dc, int) {
    if (!dc) return;
    // Clip, font, colours and background mode all change below, so each way out after this line
    // has to restore the saved DC.
    const int saved = dc->SaveDC();
    // Everything stays inside the panel's own rectangle.
    dc->IntersectClipRect(&m_rect);
    if (CFont* font = FontOfItem(m_pFontItem)) dc->SelectObject(font);
    dc->SetBkMode(TRANSPARENT);
    const CRect& clip = m_rect;
    DrawFrame(dc, clip);
    // Nothing but the frame while the title rows do not fit.
    CRect price, heading, meet;
    // Cell 2 gives the price row and, with its right edge, the middle of the panel; cell 3 gives
    // the bottom of the title band. The row count is tested first because both indexes must exist.
    if (m_nDataRows <= 3 || m_rect.Height() < 3 * RowTextHeight(m_pHost) || !GetCellRectByIndex(2, price) || !GetCellRectByIndex(3, heading) ||
        !meet.IntersectRect(&price, &clip) || price.bottom > clip.bottom) {
        dc->RestoreDC(saved);
        return;
    }
    const CLineAttr* line = GetEnvironment()->FindColorItem(kHorizontal);
    CPen divider(PS_SOLID, 1, line ? line->color : 0);
    CPen* oldPen = dc->SelectObject(&divider);
    dc->MoveTo(price.right, price.top - 1);
    dc->LineTo(price.right, clip.bottom);
    // The old pen goes back before divider is destroyed, since a pen should not be deleted while
    // selected.
    dc->SelectObject(oldPen);

    // Painted after the divider, whose upper part it covers. The price boxes lie two pixels inside
    // its top and bottom and two pixels apart, so the band remains visible as their border.
    dc->FillSolidRect(CRect(price.left, price.top - 1, m_rect.right, heading.bottom - 5), kTitleBand);
    if (const StockInfo* stock = GetStockRecord()) {
        const CString code = stock->m_code.GetCode();
        if (CFont* font = FontOfItem(FontItem(kFontTitleCode))) dc->SelectObject(font);
        // Measured with the title font just selected; the code takes only this width and the name
        // is centred in what is left of the title row.
        const int width = dc->GetTextExtent(code).cx + 1;
        CRect box(m_rect.left, m_rect.top, m_rect.left + width, price.top - 1);
        dc->SetTextColor(*EnvColour(kNameText));
        dc->DrawText(code, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (CFont* font = FontOfItem(FontItem(kFontNameTitle))) dc->SelectObject(font);
        CRect nameBox(box.right, m_rect.top, m_rect.right, price.top - 1);
        dc->DrawText(stock->GetName(), &nameBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    CRect bidBox(m_rect.left + 2, price.top + 1, price.right, heading.bottom - 7);
    if (bidBox.bottom > clip.bottom) {
        dc->RestoreDC(saved);
        return;
    }
    DrawPriceBox(dc, bidBox, "买", *EnvColour(kHkBidTitle), m_strBid);
    CRect askBox(bidBox.right + 2, bidBox.top, m_rect.right - 2, bidBox.bottom);
    DrawPriceBox(dc, askBox, "卖", *EnvColour(kHkAskTitle), m_strAsk);

    if (CFont* font = FontOfItem(m_pFontItem)) dc->SelectObject(font);
    dc->SetTextColor(*EnvColour(kFixedText));
    // Six rows per side: k 0 and 6 are the headings (level -1), k 1 to 5 the bid levels and 7 to
    // 11 the ask levels. Bids use cells 4 to 9 and asks 15 to 20, so k = 7 paints ask level 0 in
    // cell 16, beside bid level 0 in cell 5.
    for (int k = 0; k < 12; ++k) {
        CString left, right;
        const int level = k % 6 - 1;
        if (level < 0) {
            left = " 股 数";
            right = "盘 数 ";
        } else if (k < 6) {
            FormatLevel(left, right, BidVolume(m_body, level), BidOrders(m_body, level));
        } else {
            FormatLevel(left, right, AskVolume(m_body, level), AskOrders(m_body, level));
        }
        const int cell = k < 6 ? 4 + k : 9 + k;
        CRect rect;
        // The first cell without a place ends the loop; the bar below is still tried on its own.
        if (cell >= m_nDataRows || !GetCellRectByIndex(cell, rect)) break;
        dc->DrawText(left, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        dc->DrawText(right, &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    CRect barRow;
    if (GetCellRectByIndex(10, barRow)) {
        // Cell 10 only gives the bar's height; the bar spans the whole panel. With left 0, width
        // 200 and a proportion of 0.75, the split is at 149: bids fill 0 to 149, asks 149 to 200.
        const int split = m_rect.left + static_cast<int>(m_rect.Width() * BidProportion()) - 1;
        dc->FillSolidRect(CRect(m_rect.left, barRow.top, split, barRow.bottom), *EnvColour(kHkBidTitle));
        dc->FillSolidRect(CRect(split, barRow.top, m_rect.right, barRow.bottom), *EnvColour(kHkAskTitle));
    }
    dc->RestoreDC(saved);
}
