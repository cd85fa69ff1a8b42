/*
 * Keeps a table as one flat, row by row array of texts plus layouts that give each row and column
 * its size, kind and colours. InitTable must run first: it copies the layouts, sizes the text
 * array and ends in SetRectOnHost, which strips frames and captions off the rectangle, lets
 * MeasureLayout share out the rest and wraps the result again. Texts carry a leading code
 * character that CodeColour turns into a colour and ShownText removes. A mouse press goes the
 * other way, from point to cell to shown number, and reaches the host as a price command.
 * Scrolling moves only the mapping from rows to rectangles, never the stored texts.
 */
#include "chart/panels/DrawRTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/DataRequest.h"
#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_SERIAL(CDrawRTable, CVqDrawObj, 0)

namespace {
constexpr UINT kTableCursorId = 28550;
constexpr WORD kQuoteRequestType = 0x0201;
// Environment items the table draws with.
constexpr SHORT kColourFixedText = 5;
constexpr SHORT kColourNameText = 6;
constexpr SHORT kColourUp = 9;
constexpr SHORT kColourDown = 10;
constexpr SHORT kColourFlat = 11;
constexpr SHORT kColourBroker1 = 136;
constexpr SHORT kColourBroker2 = 137;
constexpr SHORT kColourBroker3 = 138;
constexpr SHORT kColourBackground = 4;
constexpr int kArrowWidth = 10;

CFont* FontOf(CEnvValueItem* item) { return item ? item->font.get() : nullptr; }

// Text height of the DC's font.
int TextHeight(CDC* dc) {
    TEXTMETRIC tm{};
    if (dc->GetTextMetrics(&tm) && tm.tmHeight > 0) return tm.tmHeight;
    return dc->GetTextExtent("8", 1).cy;
}

}  // namespace

const COLORREF* BlackColour() {
    static const COLORREF black = 0;
    return &black;
}

// Gives the address of the item's own colour, not a copy. Layouts keep such pointers and SetStock
// compares them by address, so a missing item must yield the one shared black rather than a
// temporary.
const COLORREF* EnvColour(SHORT id) {
    const CLineAttr* item = GetEnvironment()->FindColorItem(id);
    return item ? &item->color : BlackColour();
}

LOGPEN PenSpec::ToLogPen(bool useB) const {
    const COLORREF* colour = useB ? colourB : colourA;
    return LOGPEN{style, POINT{widthX, widthY}, colour ? *colour : 0};
}

CellLayout::CellLayout() : textColour(EnvColour(kColourFixedText)) {}

CellLayout::CellLayout(int size, const char* caption, WORD kind, SHORT format, const COLORREF* captionColour,
                       const COLORREF* textColour, BYTE id)
    : kind(kind), id(id), size(size), captionColour(captionColour), textColour(textColour), format(format) {
    SetCaption(caption);
}

void CellLayout::SetCaption(const char* text) {
    // Clearing the whole buffer and copying at most one byte less than its size keeps the caption
    // terminated, however long the text is.
    std::memset(caption, 0, sizeof(caption));
    if (text) std::strncpy(caption, text, sizeof(caption) - 1);
}

// Each layout has its own allocation, so the returned pointer stays valid when later additions
// make the vector grow.
CellLayout* CellLayoutArray::Add(const CellLayout& layout) {
    m_items.push_back(std::make_unique<CellLayout>(layout));
    return m_items.back().get();
}

// An index out of range yields the first layout, which lets one row layout serve every row: with a
// single layout GetAt(7) returns layout 0. Null comes back only from an empty array.
CellLayout* CellLayoutArray::GetAt(int index) const {
    if (m_items.empty()) return nullptr;
    if (index < 0 || index >= GetSize()) index = 0;
    return m_items[static_cast<size_t>(index)].get();
}

// ---- CSelectClientDC ----

CSelectClientDC::CSelectClientDC(CVqView* host, CEnvValueItem* font) {
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (window && window->GetSafeHwnd()) {
        m_dc = std::make_unique<CClientDC>(window);
    } else {
        // Without a window a memory DC still allows text to be measured.
        m_dc = std::make_unique<CDC>();
        m_dc->CreateCompatibleDC(nullptr);
    }
    if (CFont* f = FontOf(font)) m_pOldFont = m_dc->SelectObject(f);
}

CSelectClientDC::~CSelectClientDC() {
    // The font belongs to the environment item, so it is taken out of the DC before the DC is
    // destroyed.
    if (m_pOldFont) m_dc->SelectObject(m_pOldFont);
}

// ---- CDrawRTable ----

CDrawRTable::CDrawRTable() = default;

CDrawRTable::CDrawRTable(CVqView* host) { SetHost(host); }

CDrawRTable::~CDrawRTable() = default;

void CDrawRTable::Serialize(CArchive&) {}

int CDrawRTable::RowTextHeight(CVqView* host) const {
    host = HostOr(host);
    if (!host || !host->GetWindowObject()) return kTableRowHeightWithoutHost;
    CSelectClientDC dc(host, m_pFontItem);
    const int h = TextHeight(dc.Get());
    return h > 0 ? h : kTableRowHeightWithoutHost;
}

int CDrawRTable::InitTable(WORD style, int columns, int rows, int groups, CEnvValueItem* font, PenSpec framePen,
                           const CellLayoutArray* columnLayouts, const CellLayoutArray* rowLayouts, CVqView* host) {
    m_arrColumnLayouts.RemoveAll();
    m_arrRowLayouts.RemoveAll();
    // 0xFFFF leaves the style bits as they are.
    if (style != 0xFFFF) SetState(style);
    m_nCols = std::max(columns, 0);
    m_nRows = rows;
    m_nGroups = std::max(groups, 1);
    m_pFontItem = font;
    m_framePen = framePen;

    CSelectClientDC dc(HostOr(host), font);
    m_nRowCaptionWidth = 0;
    const int rowCount = rowLayouts ? rowLayouts->GetSize() : 0;
    for (int i = 0; i < rowCount; ++i) {
        // Works on a copy, so the caller's layouts keep their sizes and can be reused.
        CellLayout copy = *rowLayouts->GetAt(i);
        const CSize extent = dc->GetTextExtent(copy.caption, static_cast<int>(std::strlen(copy.caption)));
        const int h = extent.cy > 0 ? extent.cy : kTableRowHeightWithoutHost;
        // A row too low for its caption gets some air: for a text height of 14 the size becomes 14
        // + (14 / 5) * 2 = 18 and the minimum 15.
        if (copy.size < h) {
            copy.size = h + (h / 5) * 2;
            copy.minSize = h + 1;
        }
        if (Style() & kTableRowCaptions) m_nRowCaptionWidth = std::max<int>(m_nRowCaptionWidth, extent.cx);
        m_arrRowLayouts.Add(copy);
    }
    // Several row layouts fix the row count, rounded up per group: 7 layouts in 2 groups give (7 +
    // 1) / 2 = 4 rows each, the last group being one short.
    if (rowCount > 1) {
        SetState(kTableRowsEach);
        m_nRows = (rowCount + m_nGroups - 1) / m_nGroups;
    }
    const int columnCount = columnLayouts ? columnLayouts->GetSize() : 0;
    for (int i = 0; i < columnCount; ++i) {
        CellLayout copy = *columnLayouts->GetAt(i);
        const int w = dc->GetTextExtent(copy.caption, static_cast<int>(std::strlen(copy.caption))).cx;
        if (copy.size < w) {
            copy.size = w + 2;
            copy.minSize = 0;
        }
        m_arrColumnLayouts.Add(copy);
    }
    const CellLayout* row0 = m_arrRowLayouts.GetAt(0);
    const int rowSize = row0 && row0->size > 0 ? row0->size : kTableRowHeightWithoutHost;
    // A table of repeated rows takes as many as fit: height 200 with rows of 18 gives 11. The next
    // line keeps at least one, which the divisions by m_nRows rely on.
    if (!(Style() & kTableRowsEach)) m_nRows = m_rect.Height() / rowSize;
    m_nRows = std::max(m_nRows, 1);
    m_nCaptionHeight = (Style() & kTableCaptionRow) && row0 ? row0->size : 0;
    m_arrCellTexts.assign(static_cast<size_t>(m_nRows * m_nCols * m_nGroups), CString());
    // Comes last because measuring needs the layouts, the row count and the text array, which it
    // may extend.
    SetRectOnHost(m_rect, host);
    return 1;
}

// Narrows an outer rectangle to the cells of the first group. From 0 to 202 with 1-pixel side
// frames, 2 groups, a pen width of 1 and captions 30 wide, the frames leave 1 to 201, the group
// ends at 1 + 100 - 1 = 100 and the captions move the left to 32. The side frames must go before
// the division, or they would count as group width.
void CDrawRTable::GetContentRect(CRect& rect) const {
    const WORD s = Style();
    if (s & kTableFrameLeft) rect.left += m_framePen.widthX;
    if (s & kTableFrameRight) rect.right -= m_framePen.widthX;
    if (s & kTableFrameTop) rect.top += m_framePen.widthY;
    if (s & kTableFrameBottom) rect.bottom -= m_framePen.widthY;
    if (s & kTableCaptionRow) rect.top += m_nCaptionHeight + m_framePen.widthY;
    rect.right = rect.left + rect.Width() / m_nGroups - m_framePen.widthX;
    if (s & kTableRowCaptions) rect.left += m_nRowCaptionWidth + m_framePen.widthX;
}

// Undoes GetContentRect in the opposite order: the caption width is added before multiplying by
// the groups, since each group has its own captions.
void CDrawRTable::GetOuterRect(CRect& rect) const {
    const WORD s = Style();
    if (s & kTableRowCaptions) rect.left -= m_nRowCaptionWidth + m_framePen.widthX;
    rect.right = rect.left + rect.Width() * m_nGroups + m_framePen.widthX;
    if (s & kTableCaptionRow) rect.top -= m_nCaptionHeight + m_framePen.widthY;
    if (s & kTableFrameLeft) rect.left -= m_framePen.widthX;
    if (s & kTableFrameRight) rect.right += m_framePen.widthX;
    if (s & kTableFrameTop) rect.top -= m_framePen.widthY;
    if (s & kTableFrameBottom) rect.bottom += m_framePen.widthY;
}

// Turns the available content size into row and column sizes and returns the size really used,
// which may be smaller or larger than asked. Besides the layouts it can change m_nRows and extend
// the text array.
CSize CDrawRTable::MeasureLayout(CSize size) {
    const int rowLayouts = m_arrRowLayouts.GetSize();
    if (rowLayouts == 1) {
        CellLayout* row = m_arrRowLayouts.GetAt(0);
        if ((Style() & kTableRowsEach) && (row->kind & kCellPercent)) {
            row->size = m_nRows ? size.cy / m_nRows : size.cy;
        } else if (!(Style() & kTableRowsEach)) {
            // The extra 10 pixels let a last row count that is up to 10 pixels short: height 170
            // with rows of 18 gives 180 / 18 = 10 rows, and the table then becomes 180 high.
            int n = row->size ? (size.cy + 10) / row->size : size.cy + 10;
            n = std::max(n, 1);
            if (n > m_nRows) {
                // Adds only what is not yet held: with 8 shown rows, 3 data rows and n 10 it adds
                // 2. When n falls the texts stay, so no row is lost by making the table lower.
                const int grow = n - std::max(m_nRows, m_nDataRows);
                if (grow > 0) AddRows(grow);
            }
            m_nRows = n;
        }
        size.cy = std::max<LONG>(size.cy, m_nRows * row->size);
    } else if (rowLayouts > 1) {
        const int perGroup = m_nRows ? m_nRows : 1;
        int largest = 0;
        for (int g = 0; g < m_nGroups; ++g) {
            int sum = 0;
            for (int k = 0; k < m_nRows; ++k) {
                const int index = g * m_nRows + k;
                // The last group may have fewer layouts than rows. Without this stop GetAt would
                // fall back to layout 0 and count it again.
                if (index >= rowLayouts) break;
                CellLayout* row = m_arrRowLayouts.GetAt(index);
                if (row->kind & kCellFlexible) continue;
                if (row->kind & kCellPercent) {
                    const int pct = row->kind & kCellPercentMask;
                    // A percentage above 100 counts as 0, so the row keeps its present size; so
                    // does a row whose share does not exceed its minimum.
                    const int share = size.cy * (pct > 100 ? 0 : pct) / 100;
                    if (share > row->minSize) row->size = share;
                } else if (row->kind & kCellEqualShare) {
                    row->size = std::max<int>(row->minSize, size.cy / perGroup);
                }
                sum += row->size;
            }
            // Groups stand side by side, so the tallest one sets the height.
            largest = std::max(largest, sum);
        }
        size.cy = largest;
    }
    int sum = 0;
    CellLayout* flexible = nullptr;
    for (int c = 0; c < m_arrColumnLayouts.GetSize(); ++c) {
        CellLayout* column = m_arrColumnLayouts.GetAt(c);
        if (column->kind & kCellPercent) {
            const int pct = column->kind & kCellPercentMask;
            const int share = size.cx * (pct > 100 ? 0 : pct) / 100;
            if (share > column->minSize) column->size = share;
        } else if (column->kind & kCellEqualShare) {
            const int share = m_nCols ? size.cx / m_nCols : size.cx;
            if (share > column->minSize) column->size = share;
        }
        // When several columns are flexible the last one wins, and the others are summed at their
        // present size.
        if (column->kind & kCellFlexible) flexible = column;
    }
    for (int c = 0; c < m_arrColumnLayouts.GetSize(); ++c) {
        const CellLayout* column = m_arrColumnLayouts.GetAt(c);
        if (column != flexible) sum += column->size;
    }
    if (flexible) {
        // Done after all other columns are sized: with 300 available and the others at 120 and 80
        // it gets 100. A larger minimum makes the table wider than asked.
        flexible->size = std::max<int>(size.cx - sum, flexible->minSize);
        size.cx = sum + flexible->size;
    } else {
        size.cx = sum;
    }
    return size;
}

int CDrawRTable::SetRectOnHost(const CRect& rect, CVqView* host) {
    CRect content = rect;
    GetContentRect(content);
    const CSize used = MeasureLayout(CSize(content.Width(), content.Height()));
    // Only the width and height of this rectangle are used. The table keeps the top left corner it
    // was given and takes the size its layout needs.
    CRect outer(0, 0, used.cx, used.cy);
    GetOuterRect(outer);
    const CRect fitted(rect.left, rect.top, rect.left + outer.Width(), rect.top + outer.Height());
    return CVqDrawObj::SetRectOnHost(fitted, host);
}

CRect CDrawRTable::GetClientRect() const {
    CRect rect = m_rect;
    rect.bottom = rect.top + m_nRows * RowTextHeight(nullptr);
    return rect;
}

void CDrawRTable::AddRows(int n) {
    if (n <= 0 || m_nCols <= 0) return;
    // Texts lie row by row, so cells appended at the end form new rows and no existing index
    // moves. m_nRows is left to the caller.
    m_arrCellTexts.resize(m_arrCellTexts.size() + static_cast<size_t>(n * m_nCols));
}

// With 4 columns, cell (2, 3) is index 3 * 4 + 2 = 14, and IndexToCell leads back through 14 % 4
// and 14 / 4. The row is limited by the stored cells, not by m_nRows, so rows outside the view can
// be addressed too.
int CDrawRTable::CellToIndex(int column, int row) const {
    if (column < 0 || row < 0 || column >= m_nCols) return -1;
    const int index = row * m_nCols + column;
    return index < GetCellCount() ? index : -1;
}

CPoint CDrawRTable::IndexToCell(int index) const {
    if (index < 0 || index >= GetCellCount() || m_nCols <= 0) return CPoint(-1, -1);
    return CPoint(index % m_nCols, index / m_nCols);
}

// The row is a stored row; scrolling is taken off first, then rows fill one group from top to
// bottom before the next. With 10 rows per group, 2 groups and a scroll of 5, row 18 is shown as
// 13, which is group 1, row 3. A row outside the view gives 0 and an empty rectangle.
int CDrawRTable::GetCellRect(int column, int row, CRect& out) const {
    out.SetRectEmpty();
    const int shown = row - m_ptScroll.y;
    if (column < 0 || column >= m_nCols || shown < 0 || m_nRows <= 0 || shown >= m_nRows * m_nGroups) return 0;
    const int group = shown / m_nRows;
    const int rowInGroup = shown % m_nRows;
    CRect rect = m_rect;
    GetContentRect(rect);
    const int groupWidth = m_rect.Width() / m_nGroups;
    int left = rect.left + group * groupWidth;
    for (int c = 0; c < column; ++c) left += m_arrColumnLayouts.GetAt(c)->size;
    int top = rect.top;
    const int first = group * m_nRows;
    for (int k = first; k < first + rowInGroup; ++k) top += m_arrRowLayouts.GetAt(k)->size;
    out.SetRect(left, top, left + m_arrColumnLayouts.GetAt(column)->size,
                top + m_arrRowLayouts.GetAt(first + rowInGroup)->size);
    return 1;
}

int CDrawRTable::GetCellRectByIndex(int index, CRect& out) const {
    const CPoint cell = IndexToCell(index);
    if (cell.x < 0) {
        out.SetRectEmpty();
        return 0;
    }
    return GetCellRect(cell.x, cell.y, out);
}

// An index out of range leaves out untouched, so callers should pass in an empty string.
void CDrawRTable::GetCellText(int index, CString& out) const {
    if (index >= 0 && index < GetCellCount()) out = m_arrCellTexts[static_cast<size_t>(index)];
}

void CDrawRTable::GetCellTextAt(int column, int row, CString& out) const { GetCellText(CellToIndex(column, row), out); }

// Returns -1 when the cell does not exist, 0 when the text was stored but its row is out of view,
// and 1 when it is visible. It notes the cell's rectangle in m_rcPrev but does not repaint.
int CDrawRTable::SetCellText(int column, int row, const char* text, CDC*) {
    const int index = CellToIndex(column, row);
    if (index < 0) return -1;
    m_arrCellTexts[static_cast<size_t>(index)] = CString(text ? text : "");
    CRect rect;
    const int result = GetCellRect(column, row, rect);
    m_rcPrev = rect;
    return result;
}

const CellLayout* CDrawRTable::ValueLayoutOf(int index) const {
    const CPoint cell = IndexToCell(index);
    if (cell.x < 0) return nullptr;
    // With row captions each row holds its own kind of value, so the row decides; otherwise the
    // column does.
    if (Style() & kTableRowCaptions) return m_arrRowLayouts.GetAt(cell.y);
    return m_arrColumnLayouts.GetAt(cell.x);
}

// The first character is a code, not text. In a signed cell only '+' is dropped, so "+1.25" shows
// as 1.25 and "-1.25" keeps its minus; in other cells the first character goes whatever it is.
CString CDrawRTable::ShownText(const CString& text, WORD kind) {
    if (text.IsEmpty()) return text;
    const char first = text.GetString()[0];
    if ((kind & kCellSigned) && first != '+') return text;
    return CString(text.GetString() + 1);
}

COLORREF CDrawRTable::CodeColour(char code) {
    SHORT item = kColourFlat;
    switch (code) {
        case '+': item = kColourUp; break;
        case '-': item = kColourDown; break;
        case '~': item = kColourBroker1; break;
        case '`': item = kColourBroker2; break;
        case '^': item = kColourBroker3; break;
        default: break;
    }
    // Values are drawn over the background colour: one of the same colour
    // (the first broker colour is black by default, as the background is)
    // would not be seen, so it takes the background's inverse.
    const COLORREF colour = *EnvColour(item);
    const COLORREF background = *EnvColour(kColourBackground);
    // The mask clears the high byte that the inversion sets, as a COLORREF uses only the low
    // three: black turns into 0x00FFFFFF.
    return colour == background ? (~background & 0x00FFFFFF) : colour;
}

// Shrinks the cell's rectangle to where its text is drawn, so the caller passes in the full cell.
void CDrawRTable::GetCellTextRect(CRect& rect, int index, CDC* dc) {
    if (index < 0 || index >= GetCellCount()) return;
    CString& text = m_arrCellTexts[static_cast<size_t>(index)];
    // The placeholder is written into the cell itself, so later reads return it instead of an
    // empty text.
    if (text.IsEmpty()) text = GetEmptyValueText();
    const CellLayout* layout = ValueLayoutOf(index);
    const WORD kind = layout ? layout->kind : 0;
    const SHORT format = layout ? layout->format : 0;
    const CString shown = ShownText(text, kind);
    const CSize extent = dc->GetTextExtent(shown.GetString(), shown.GetLength());
    const int vertical = (rect.Height() - extent.cy) / 2;
    rect.top += vertical;
    rect.bottom -= vertical;
    if (format == 2) {
        const int width = rect.Width();
        // Keeps room for the arrow at the right: in a cell 80 wide with text 30 wide, the right
        // edge moves in by 10 and the left by 40, leaving exactly 30.
        if (kind & kCellArrow) {
            rect.right -= kArrowWidth;
            rect.left += width - extent.cx - kArrowWidth;
        } else {
            rect.left += width - extent.cx;
        }
    } else if (format == 1) {
        const int side = (rect.Width() - extent.cx) / 2;
        rect.left += side;
        rect.right -= side;
    }
    rect.OffsetRect(0, 1);
}

void CDrawRTable::RepaintRect(const CRect& rect, CVqView* host) {
    // RedrawObject receives no rectangle, so the area is stored in m_rcPrev before the call.
    m_rcPrev = rect;
    if (CVqView* h = HostOr(host)) h->RedrawObject(this);
}

void CDrawRTable::RepaintCell(CPoint cell, CVqView* host) {
    CRect rect;
    if (GetCellRect(cell.x, cell.y, rect)) RepaintRect(rect, host);
}

// Keeps its own copies of the records and reuses the array while the count stays the same.
// m_pStock is a separate copy of the first record, and null for an empty list.
void CDrawRTable::KeepStockRecords(const StockInfo* records, int count) {
    count = std::max(count, 0);
    if (!m_records || count != m_nStockCount) {
        m_records.reset(count ? new StockInfo[static_cast<size_t>(count)] : nullptr);
        m_nStockCount = count;
    }
    for (int i = 0; i < count; ++i) m_records[static_cast<size_t>(i)] = records[i];
    m_pStock = count ? std::make_unique<StockInfo>(records[0]) : nullptr;
}

void CDrawRTable::SetStock(const StockInfo* records, int count, CVqView* host) {
    // Null changes nothing, while a valid pointer with count 0 clears the records and the texts.
    if (!records) return;
    count = std::max(count, 0);
    KeepStockRecords(records, count);
    // Back to the cells that can be shown; rows added beyond them are dropped with their texts.
    m_arrCellTexts.assign(static_cast<size_t>(m_nRows * m_nCols * m_nGroups), CString());
    const CellLayout* column0 = m_arrColumnLayouts.GetAt(0);
    // A captioned table whose first column uses the name colour is a list of stocks, so the names
    // are filled in here, at most as many as there are rows in view.
    if (column0 && column0->textColour == EnvColour(kColourNameText) && (Style() & kTableCaptionRow)) {
        m_nDataRows = std::min(count, m_nRows * m_nGroups);
        CSelectClientDC dc(HostOr(host), m_pFontItem);
        for (int i = 0; i < m_nDataRows; ++i) {
            // At most 16 bytes of the name field, never half a double-byte character.
            SetCellText(0, i, records[i].GetName().GetString(), dc.Get());
        }
    }
    SetScrollPos(host, 0, 0);
    RepaintRect(m_rect, host);
}

void CDrawRTable::SetScrollPos(CVqView*, int column, int row) {
    m_ptScroll.x = std::clamp(column, 0, std::max(m_nCols, 0));
    // The limit is the row count itself, so the list may be scrolled until its last row has just
    // left the view.
    m_ptScroll.y = std::clamp(row, 0, std::max(m_nDataRows, 0));
    m_rcPrev = m_rect;
}

RequestPacket CDrawRTable::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    return MakeStockRequest(kQuoteRequestType, serial);
}

HCURSOR CDrawRTable::GetHandleCursor(int) const {
    CWinApp* app = AfxGetApp();
    return app ? app->LoadCursor(kTableCursorId) : nullptr;
}

int CDrawRTable::HitTestCell(int, int, CVqView*, SHORT*, CString*) { return -1; }

// The first cell containing the point decides, even if it holds no value; then the result is -1.
// Cells scrolled out of view have no rectangle and are skipped.
int CDrawRTable::ValueCellAt(CPoint point) const {
    for (int index = 0; index < GetCellCount(); ++index) {
        CRect rect;
        if (!GetCellRectByIndex(index, rect) || !rect.PtInRect(point)) continue;
        const CellLayout* layout = ValueLayoutOf(index);
        return layout && (layout->kind & kCellValue) ? index : -1;
    }
    return -1;
}

// Writes out only on success. The -1 that ValueCellAt gives for a miss is refused here, so its
// result can be passed on unchecked.
bool CDrawRTable::MakePriceClick(int index, PriceClickRecord& out) const {
    const StockInfo* stock = GetStockRecord();
    if (!stock || index < 0 || index >= GetCellCount() || !IsPriceCell(index)) return false;
    const CellLayout* layout = ValueLayoutOf(index);
    const CString shown = ShownText(m_arrCellTexts[static_cast<size_t>(index)], layout ? layout->kind : 0).Trim();
    // Only a number is a price: the empty value and texts stay unclicked.
    char* end = nullptr;
    const double price = std::strtod(shown.GetString(), &end);
    // The whole text must be a number: "12.50" passes, "1.25%" stops at the percent sign and "--"
    // reads nothing. strtod also accepts words such as "inf" and "nan", hence the finite test.
    if (shown.IsEmpty() || end == shown.GetString() || *end || !std::isfinite(price) || price <= 0) return false;
    out = PriceClickRecord{};
    out.m_stock = stock->ToRecord();
    out.m_fPrice = static_cast<float>(price);
    return true;
}

int CDrawRTable::OnLButtonDown(UINT, int x, int y, int) {
    CVqView* host = GetOwnHost();
    if (!host || TestState(kTableStateNoMouse)) return 0;
    PriceClickRecord record;
    // The record lives on the stack, so the pointer is good only during this call.
    if (MakePriceClick(ValueCellAt(CPoint(x, y)), record)) host->OnPageCommand(kPriceClickCommand, &record);
    return 0;
}

int CDrawRTable::IsSameStockAsExt(const StockCode* code) const {
    const StockInfo* stock = GetStockRecord();
    if (!stock || !code) return 0;
    return IsSameStockCode(code, &stock->m_code);
}

int CDrawRTable::OnMouseMoveElsewhere(UINT, int, int, int) {
    // Repaints once when a mark is removed, not on each further mouse move.
    if (m_nMarkedCell != -1) {
        m_nMarkedCell = -1;
        RepaintRect(m_rect, nullptr);
    }
    return 0;
}

int CDrawRTable::OnDblClk(int code, CVqView* host) {
    if (code == 0 || !host) return 0;
    // A double click acts as the Return key, sent to the window and handled before this returns.
    if (CWnd* window = host->GetWindowObject()) window->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    return 0;
}

void CDrawRTable::DrawCellText(CDC* dc, const CString& text, CRect& rect, UINT format) {
    dc->DrawText(text.GetString(), text.GetLength(), &rect, format);
}

// Common gate for OnData: -1 for an answer to ignore, else its length, which is at least 20. After
// a result of 0 or more the caller may read m_pData without testing it again.
int CDrawRTable::UsableAnswerLength(const CommNotify* answer) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || !GetStockRecord()) return -1;
    const int length = static_cast<int>(answer->m_dwTotal);
    if (length < 20 || !TakesAnswer(answer)) return -1;
    return length;
}

void CDrawRTable::ApplySidePanelStyle() {
    SetState(0x9C00);
    // Cleared after the call above, so the side frames stay off whichever bits that call sets.
    ClearState(kTableFrameLeft | kTableFrameRight);
    CEnvironment* env = GetEnvironment();
    if (!env->IsOptionSet(1)) ClearState(kTableFrameTop | kTableFrameBottom);
    if (env->IsOptionSet(4)) SetState(0x10000000);
    SetName("[个股-右小图基本信息]");
}
