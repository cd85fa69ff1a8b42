/*
 * Lays texts out in a grid of equal cells and lets mouse and keys move a cursor or toggle a
 * selection among them. SetItems measures the texts and ApplyLayout derives the cell size from
 * them, resizing m_rect to whole cells. Painting and hit testing share one path, from PositionOf
 * through GetCellRect to GetTextRect, so a change there moves both together. The cursor is kept as
 * a column and row, whereas the selection holds item indices; PositionOf and IndexOf convert
 * between them and must remain inverse to each other.
 */
#include "chart/special/DrawList.h"

#include <algorithm>
#include <utility>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/panels/DrawRTable.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

// Any sensible height: SetItems measures the texts before the first paint.
constexpr int kPreliminaryTextHeight = 12;
constexpr UINT kHandCursor = 28550;
// Space above the first row, added in GetCellRect and so common to painting and hit testing.
constexpr int kTopGap = 10;
// Environment colours of the chessboard cells and of selected items.
constexpr SHORT kAlternateColour = 6;       // 名称文本
constexpr SHORT kSelectedTextColour = 74;   // Tab菜单前景
constexpr SHORT kSelectedBackColour = 73;   // Tab菜单背景
constexpr COLORREF kCurrentFrame = RGB(255, 0, 0);


}  // namespace

IMPLEMENT_SERIAL(CDrawList, CVqDrawObj, 0)

CDrawList::CDrawList() = default;

// A column or row count below 1 means that it follows from the number of items. The style has to
// be set first, because the sizes below depend on its bits.
CDrawList::CDrawList(const CRect& rect, int columns, int rows, SHORT fontItem, SHORT colourItem, DWORD style)
    : CVqDrawObj(rect), m_nColumns(columns), m_nRows(rows), m_nFontItem(fontItem), m_nColourItem(colourItem) {
    SetState(style);
    // With neither count given there would be nothing to derive the other from.
    if (m_nColumns < 1 && m_nRows < 1) m_nColumns = 1;
    // Preliminary sizes; SetItems measures the texts.
    m_nTextHeight = kPreliminaryTextHeight + 2;
    m_nCellWidth = m_nColumns < 1 ? rect.Width() : rect.Width() / m_nColumns;
    m_nMaxTextWidth = m_nCellWidth;
    m_nCellHeight = std::max(m_nRows < 1 ? m_nTextHeight : rect.Height() / m_nRows, m_nTextHeight);
    if (Has(kListFitText)) m_nCellWidth = m_nMaxTextWidth;
    if (Has(kListTextHeight)) m_nCellHeight = m_nTextHeight + 4;
    m_nTextY = Has(kListMiddle) ? (m_nCellHeight - m_nTextHeight) / 2 : 0;
    // Must precede m_nTextX, which reserves this width left of the text for the hand; ApplyLayout
    // goes on using it.
    if (Has(kListHandMark)) m_nIconWidth = ::GetSystemMetrics(SM_CXICON);
    m_nTextX = (Has(kListCentred) ? (m_nCellWidth - m_nMaxTextWidth) / 2 : 0) + m_nIconWidth;
}

CDrawList::~CDrawList() = default;

BOOL CDrawList::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CDrawList)); }

CEnvValueItem* CDrawList::FontItem() const { return GetEnvironment()->FindFontItem(m_nFontItem); }

// Rounds up when the columns are derived: 9 items in 4 rows give 8 / 4 + 1 = 3. An empty list with
// one row gives 0, which is why callers that divide by the result raise it to 1.
int CDrawList::Columns() const {
    const int n = ItemCount();
    return m_nColumns < 1 ? (n - 1) / std::max(m_nRows, 1) + 1 : m_nColumns;
}

int CDrawList::Rows() const {
    const int n = ItemCount();
    return m_nRows < 1 ? (n - 1) / std::max(m_nColumns, 1) + 1 : m_nRows;
}

// Appends to the items already there and returns the new total. The cursor goes back to the first
// cell, while the selection is kept. Without a DC the earlier text measures stay in force.
int CDrawList::SetItems(const std::vector<CString>& texts, CVqView* host) {
    m_items.insert(m_items.end(), texts.begin(), texts.end());
    CSelectClientDC dc(host ? host : m_pHost, FontItem());
    if (CDC* measure = dc.Get()) {
        TEXTMETRIC metrics{};
        measure->GetTextMetrics(&metrics);
        m_nTextHeight = metrics.tmHeight + metrics.tmExternalLeading;
        m_nMaxTextWidth = 0;
        for (const CString& text : m_items) m_nMaxTextWidth = std::max<int>(m_nMaxTextWidth, measure->GetTextExtent(text).cx);
    }
    ApplyLayout(m_rect.Width(), m_rect.Height());
    m_rcPrev = m_rect;
    m_cursor = CPoint(0, 0);
    return ItemCount();
}

// Takes the wanted size and fits the rectangle to whole cells, keeping its top left corner. With
// width 100 and 3 columns, texts up to 20 wide give cells of 33 and a width of 99; a text of 40
// widens the cells to 40 and the list to 120.
void CDrawList::ApplyLayout(int width, int height) {
    const int c = std::max(Columns(), 1), r = std::max(Rows(), 1);
    m_nCellHeight = height / r;
    m_nCellWidth = width / c;
    m_nCellWidth = Has(kListFitText) ? m_nMaxTextWidth : std::max(m_nCellWidth, m_nMaxTextWidth);
    m_rect.right = m_rect.left + m_nCellWidth * c;
    m_nCellHeight = Has(kListTextHeight) ? m_nTextHeight + 4 : std::max(m_nCellHeight, m_nTextHeight);
    m_rect.bottom = m_rect.top + m_nCellHeight * r;
    m_nTextY = Has(kListMiddle) ? (m_nCellHeight - m_nTextHeight) / 2 : 0;
    m_nTextX = (Has(kListCentred) ? (m_nCellWidth - m_nMaxTextWidth) / 2 : 0) + m_nIconWidth;
}

void CDrawList::Relayout(CSize size, CVqView* host) {
    ApplyLayout(size.cx, size.cy);
    m_rcPrev = m_rect;
    if (CVqView* target = host ? host : m_pHost) target->RedrawObject(this);
}

// The point is taken as the new width and height, not as a position.
void CDrawList::MoveHandle(CPoint point, CVqView* host) { Relayout(CSize(point.x, point.y), host); }

// An index equal to the item count is allowed on purpose, since OnKey asks for the cell after the
// last item. Index 7 becomes (1, 2) by row in 3 columns, and (2, 1) by column in 3 rows.
CPoint CDrawList::PositionOf(int index) const {
    if (index < 0 || index > ItemCount()) return CPoint(-1, -1);
    const int c = std::max(Columns(), 1), r = std::max(Rows(), 1);
    return Has(kListByColumn) ? CPoint(index / r, index % r) : CPoint(index % c, index / c);
}

// Has no upper check: a blank cell at the end of the grid gives an index of ItemCount() or more,
// which the caller has to test.
int CDrawList::IndexOf(int column, int row) const {
    if (column < 0 || row < 0) return -1;
    return Has(kListByColumn) ? row + column * Rows() : column + row * Columns();
}

CRect CDrawList::GetCellRect(int column, int row) const {
    CRect cell;
    cell.left = m_rect.left + column * m_nCellWidth;
    cell.right = cell.left + m_nCellWidth;
    cell.top = m_rect.top + kTopGap + row * m_nCellHeight;
    cell.bottom = cell.top + m_nCellHeight;
    return cell;
}

// The DC must already have the list's font selected. Without a DC, or for an index out of range,
// the result is empty, so no point can hit it.
CRect CDrawList::GetTextRect(const CRect& cell, int index, CDC* dc) const {
    const CSize extent = dc && index >= 0 && index < ItemCount() ? dc->GetTextExtent(m_items[index]) : CSize(0, 0);
    CRect text;
    text.left = cell.left + m_nTextX;
    text.right = text.left + extent.cx;
    text.top = cell.top + m_nTextY;
    text.bottom = text.top + extent.cy;
    return text;
}

int CDrawList::GetCurrentIndex() const { return Has(kListMultiple) ? -1 : IndexOf(m_cursor.x, m_cursor.y); }

// Gives the index itself in single mode and the place in m_selection in multiple mode. Both can be
// 0 for a selected item, so compare with -1 and do not test for truth.
int CDrawList::IsSelected(int index) const {
    if (!Has(kListMultiple)) return index == IndexOf(m_cursor.x, m_cursor.y) ? index : -1;
    const auto at = std::find(m_selection.begin(), m_selection.end(), static_cast<DWORD>(index));
    return at == m_selection.end() ? -1 : static_cast<int>(at - m_selection.begin());
}

void CDrawList::ClearSelection(CVqView* host) {
    m_selection.clear();
    if (CVqView* target = host ? host : m_pHost) target->RedrawObject(this);
}

// Narrows m_rcPrev to one cell before asking for the redraw; a negative cell or a missing host is
// ignored.
void CDrawList::RedrawCell(CPoint cell, CVqView* host) {
    CVqView* target = host ? host : m_pHost;
    if (!target || cell.x < 0 || cell.y < 0) return;
    m_rcPrev = GetCellRect(cell.x, cell.y);
    target->RedrawObject(this);
}

// Both cells are redrawn, the one losing the mark and the one gaining it.
void CDrawList::MoveCursor(CPoint cell, CVqView* host) {
    RedrawCell(m_cursor, host);
    m_cursor = cell;
    RedrawCell(m_cursor, host);
}

// In multiple mode a second call for the same item takes it out again, and the index is returned
// either way. The cursor moves in both modes.
int CDrawList::Select(int index, CVqView* host) {
    if (index < 0 || index >= ItemCount()) return -1;
    if (Has(kListMultiple)) {
        const auto at = std::find(m_selection.begin(), m_selection.end(), static_cast<DWORD>(index));
        if (at == m_selection.end()) m_selection.push_back(static_cast<DWORD>(index));
        else m_selection.erase(at);
    }
    MoveCursor(PositionOf(index), host);
    return index;
}

// Scales by integer division: at size 16 the unit point (8, 12) lands at x + 4, y + 6. Below 8
// pixels nothing is drawn.
void CDrawList::DrawPointingHand(CDC* dc, int x, int y, int size) {
    if (!dc || size < 8) return;
    // The outline on a 32-unit square: cuff, back of the hand, the index
    // finger pointing right and the folded fingers under it.
    auto at = [&](int px, int py) { return POINT{x + px * size / 32, y + py * size / 32}; };
    const POINT cuff[4] = {at(2, 10), at(8, 10), at(8, 27), at(2, 27)};
    const POINT hand[] = {at(8, 12),  at(13, 9),  at(29, 9),  at(31, 11), at(31, 13), at(29, 15), at(20, 15),
                          at(22, 17), at(21, 19), at(22, 21), at(21, 23), at(21, 25), at(19, 27), at(8, 26)};
    CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush glove(RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&outline);
    CBrush* oldBrush = dc->SelectObject(&glove);
    dc->Polygon(cuff, 4);
    dc->Polygon(hand, static_cast<int>(sizeof(hand) / sizeof(hand[0])));
    // The folds between the fingers and the thumb's edge.
    for (const auto& [from, to] : {std::pair{at(13, 15), at(20, 15)}, std::pair{at(13, 19), at(21, 19)},
                                   std::pair{at(13, 23), at(21, 23)}, std::pair{at(10, 14), at(16, 13)}}) {
        dc->MoveTo(from);
        dc->LineTo(to);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

HCURSOR CDrawList::GetHandleCursor(int) const {
    CWinApp* app = AfxGetApp();
    return app ? app->LoadCursor(kHandCursor) : nullptr;
}

void CDrawList::DrawContent(CDC* dc, int) {
    if (!dc) return;
    CFont* oldFont = nullptr;
    if (CFont* font = chartenv::Font(m_nFontItem)) oldFont = dc->SelectObject(font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF normal = chartenv::ColorValue(m_nColourItem);
    const COLORREF oldColour = dc->SetTextColor(normal);
    for (int i = 0; i < ItemCount(); ++i) {
        const CPoint at = PositionOf(i);
        const CRect text = GetTextRect(GetCellRect(at.x, at.y), i, dc);
        COLORREF colour = normal;
        // Cells whose column and row add up to an even number take the other colour: (0, 0), (1,
        // 1), (2, 0).
        if (Has(kListChessboard) && (at.x + at.y) % 2 == 0) colour = chartenv::ColorValue(kAlternateColour);
        // Comes after the chessboard test, so the selected colour wins.
        if (Has(kListMultiple) && IsSelected(i) >= 0) {
            colour = chartenv::ColorValue(kSelectedTextColour);
            dc->FillSolidRect(&text, chartenv::ColorValue(kSelectedBackColour));
        }
        dc->SetTextColor(colour);
        CRect area = text;
        dc->DrawText(m_items[i], &area, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        if (at != m_cursor) continue;
        // The hand stands in the space m_nTextX keeps free and replaces the red frame.
        if (m_nIconWidth > 0) {
            DrawPointingHand(dc, text.left - m_nIconWidth, text.top, m_nIconWidth);
            continue;
        }
        CRect frame = text;
        frame.InflateRect(1, 1);
        CBrush red(kCurrentFrame);
        dc->FrameRect(&frame, &red);
    }
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

// Only the text itself counts as hit, not the rest of its cell. Nonzero flags select the item,
// zero merely moves the cursor there. The result is the index plus 1, leaving 0 for a miss.
int CDrawList::MouseHit(CPoint point, CVqView* host, int, UINT flags) {
    CSelectClientDC dc(host ? host : m_pHost, FontItem());
    for (int i = 0; i < ItemCount(); ++i) {
        const CPoint at = PositionOf(i);
        if (!GetTextRect(GetCellRect(at.x, at.y), i, dc.Get()).PtInRect(point)) continue;
        if (flags) Select(i, host);
        else if (at != m_cursor) MoveCursor(at, host);
        return i + 1;
    }
    return 0;
}

int CDrawList::OnDblClk(int, CVqView* host) {
    CVqView* target = host ? host : m_pHost;
    CWnd* window = target ? target->GetWindowObject() : nullptr;
    // Makes a double click act like the Return key; SendMessage returns only after the window has
    // handled it.
    if (window) window->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    return 0;
}

// Returns 1 when the key was used up and 0 when it is left to the caller. Arrow keys wrap within
// their row or column and avoid the blank cells after the last item.
int CDrawList::OnKey(UINT key, UINT, UINT, CVqView* host) {
    const int n = ItemCount();
    if (n == 0) return 0;
    // Has to come before m_cursor changes, or the old cell would keep its mark.
    RedrawCell(m_cursor, host);
    const int c = std::max(Columns(), 1), r = std::max(Rows(), 1);
    const CPoint last = PositionOf(n);  // the cell just after the last item
    CPoint next = m_cursor;
    switch (key) {
    case VK_RETURN:
        // Without multiple selection the page runs the current entry.
        if (!Has(kListMultiple)) return 0;
        Select(IndexOf(m_cursor.x, m_cursor.y), host);
        return 1;
    case VK_LEFT:
        next.x = next.x - 1 < 0 ? c - 1 : next.x - 1;
        // Wrapping may land on a blank cell. With 8 items in 3 columns by row, last is (2, 2):
        // going left from (0, 2) wraps to column 2, which is blank, and is pulled back to column
        // 1.
        if (next.y >= last.y && next.x >= last.x) next.x = std::max(last.x - 1, 0);
        break;
    case VK_UP:
        next.y = next.y - 1 < 0 ? r - 1 : next.y - 1;
        if (next.x >= last.x && next.y >= last.y) next.y = std::max(last.y - 1, 0);
        break;
    case VK_RIGHT:
        next.x += 1;
        // A blank cell ends the row just as the grid's edge does: with 7 items in 3 columns by
        // row, right from (0, 2) would reach index 7 and returns to column 0.
        if (next.x >= c || IndexOf(next.x, next.y) >= n) next.x = 0;
        break;
    case VK_DOWN:
        next.y += 1;
        if (next.y >= r || IndexOf(next.x, next.y) >= n) next.y = 0;
        break;
    case 'C':
        // The high bit of GetKeyState tells that Alt is held down; a plain C is not used up.
        if (!Has(kListMultiple) || !(GetKeyState(VK_MENU) & 0x8000)) return 0;
        ClearSelection(host);
        return 1;
    default: return 0;
    }
    m_cursor = next;
    RedrawCell(m_cursor, host);
    return 1;
}
