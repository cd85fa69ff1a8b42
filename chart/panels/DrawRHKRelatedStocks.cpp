/*
 * Turns a stock's static record into a paged list of grouped codes and draws the stock's name
 * beneath it. SetStock looks the record up and passes it to Rebuild, which refills the items and
 * shows page 0. BuildTable must have run before that, because Rebuild derives the column height
 * and the page size from the row counts it sets. DrawContent adds the separators and the name on
 * top of what the paged base has drawn.
 */
#include "chart/panels/DrawRHKRelatedStocks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/panels/PanelTexts.h"
#include "data/HkStaticTable.h"
#include "data/ReferenceLookups.h"
#include "platform/ByteReader.h"
#include "platform/GbkText.h"
#include "platform/ui/Dc.h"

using namespace paneltext;

namespace {
constexpr int kNameLength = 40;
constexpr int kColumns = 4;
}  // namespace

CDrawRHKRelatedStocks::CDrawRHKRelatedStocks() {
    ClearState(0xFFFFFFFF);
    SetState(0x10001000);
    SetName("[港股-相关股票页]");
    m_strStatus = "相关证券";
    m_pStatusColour = EnvColour(kHkListText);
    m_pBarColour = EnvColour(kHkListBar);
}

int CDrawRHKRelatedStocks::BuildTable(CVqView* host, int rows) {
    rows = std::max(rows, 1);
    CellLayoutArray columns;
    for (int i = 0; i < kColumns; ++i)
        columns.Add(CellLayout(0, "123456", kCellFlexible | kCellValue | kCellEqualShare, 0, BlackColour(), nullptr));
    CellLayoutArray rowLayouts;
    rowLayouts.Add(CellLayout(0, "", 0, 2, BlackColour(), nullptr));
    // The three extra rows are the bar on top and the two name rows at the bottom, so 5 item rows
    // make 8 table rows and 20 items a page.
    m_nDataRows = rows + 3;
    m_nItemsPerPage = kColumns * rows;
    return InitTable(0, kColumns, rows + 3, 1, FontItem(kFontFixedText), FramePen(), &columns, &rowLayouts, host);
}

void CDrawRHKRelatedStocks::SetStock(const StockInfo* records, int count, CVqView* host) {
    // The base call comes first so that GetStockRecord below refers to the new stock. A stock
    // without a static record still goes to Rebuild, which then clears the old list.
    CDrawRHKPagedList::SetStock(records, count, host);
    const StockInfo* stock = GetStockRecord();
    if (!records || !stock) return;
    const uint8_t* record = FindHkStaticRecord(&stock->m_code);
    Rebuild(record, record ? GetHkStaticTable()->GetRecordLength() : 0);
}

void CDrawRHKRelatedStocks::Rebuild(const uint8_t* record, int length) {
    ClearCellTexts();
    AddRows(m_nDataRows - 2);
    ClearItems();
    m_strName.Empty();
    // A record too short to reach the code lists is treated like a missing one: blank items and no
    // name.
    if (!record || length < kHkListsOffset) {
        AddPages(m_nDataRows - 2);
        ShowPage(0);
        return;
    }
    const char* name = reinterpret_cast<const char*>(record + kHkTitleOffset);
    // A name that fills its whole field has no terminator, so the length is bounded before a
    // string is made from it.
    const std::string_view text(name, strnlen(name, kNameLength));
    m_strName = CString(std::string(text.substr(0, gbk::CutLength(text, kNameLength))).c_str());
    int counts[3];
    for (int i = 0; i < 3; ++i) counts[i] = std::max<int>(0, LoadUnaligned<int16_t>(record + kHkListCountsOffset + 2 * i));
    // The lists must lie within the record; the counts are cut to what it holds.
    int room = (length - kHkListsOffset) / 8;
    // Earlier groups take the room first: a record of 192 bytes holds (192 - 152) / 8 = 5 codes,
    // so counts of 3, 4 and 2 become 3, 2 and 0.
    for (int& c : counts) {
        c = std::min(c, room);
        room -= c;
    }
    // The 3 leaves room for one header per group. An empty group gets no header, so this is an
    // upper bound.
    AddPages(counts[0] + counts[1] + counts[2] + 3);
    const int rowsPerColumn = std::max(m_nDataRows - 3, 1);
    int item = 0, code = 0;
    // Items run down a column before moving to the next: with 5 item rows, item 7 goes to column
    // 1, row 2. Item 20 gets column 4, which SetItemText places at the start of the second page.
    auto add = [&](const CString& text) {
        SetItemText(item / rowsPerColumn, item % rowsPerColumn, text);
        ++item;
    };
    const char marks[3] = {'~', '`', '^'};
    const char* const headers[3] = {"股票", "认购证", "认沽证"};
    for (int group = 0; group < 3; ++group) {
        if (counts[group] <= 0) continue;
        CString header;
        header.Format("%c %s", marks[group], headers[group]);
        add(header);
        // The code index runs on across the groups because the lists lie back to back: with counts
        // of 3, 0 and 2 the puts start at code 3, offset 152 + 24 = 176.
        for (int i = 0; i < counts[group]; ++i, ++code) {
            const StockCode listed = LoadUnaligned<StockCode>(record + kHkListsOffset + 8 * code);
            CString text;
            text.Format("%c %s", marks[group], listed.GetCode().GetString());
            add(text);
        }
    }
    ShowPage(0);
}

void CDrawRHKRelatedStocks::DrawContent(CDC* dc, int mode) {
    if (!dc) return;
    CDrawRHKPagedList::DrawContent(dc, mode);
    CRect bar, nameArea, meet;
    if (m_nDataRows < 3 || !GetCellRectByIndex(0, bar) || !meet.IntersectRect(&bar, &m_rect)) return;
    // The name area starts at the last row but one and is stretched to the panel's edges and
    // bottom.
    if (!GetCellRect(0, m_nRows - 2, nameArea)) return;
    nameArea.left = m_rect.left;
    nameArea.right = m_rect.right;
    nameArea.bottom = m_rect.bottom;
    if (!meet.IntersectRect(&nameArea, &m_rect)) return;
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&m_rect);
    dc->SetBkMode(TRANSPARENT);
    const CLineAttr* line = GetEnvironment()->FindColorItem(kHorizontal);
    const COLORREF colour = line ? line->color : 0;
    const int width = line ? line->width : 1;
    CPen solid(line ? line->style : PS_SOLID, width, colour);
    CPen* old = dc->SelectObject(&solid);
    dc->MoveTo(m_rect.left, nameArea.top);
    dc->LineTo(m_rect.right, nameArea.top);
    CPen dotted(PS_DOT, width, colour);
    dc->SelectObject(&dotted);
    // Dotted lines go on the left edge of columns 1 to 3, from the bar down to the name area;
    // column 0 needs none.
    for (int j = 1; j < kColumns; ++j) {
        CRect cell;
        if (!GetCellRect(j, 1, cell)) continue;
        dc->MoveTo(cell.left, bar.bottom);
        dc->LineTo(cell.left, nameArea.top);
    }
    // Both pens are local, so the old one goes back before they are destroyed.
    dc->SelectObject(old);
    if (CEnvValueItem* font = m_pFontItem; font && font->font) dc->SelectObject(font->font.get());
    dc->SetTextColor(*EnvColour(kFixedText));
    CRect text = nameArea;
    text.top += 2;
    text.left += 2;
    dc->DrawText(m_strName, &text, DT_LEFT | DT_WORDBREAK);
    dc->RestoreDC(saved);
}
