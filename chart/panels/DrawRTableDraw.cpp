// CDrawRTable: drawing, the selection mode's mouse and keys.
#include <algorithm>
#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "controls/EnvironmentPainting.h"
#include "chart/framework/VqView.h"
#include "chart/panels/DrawRTable.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

namespace {
constexpr SHORT kColourBackground = 4;
constexpr SHORT kFontPanelDigits = 2030;
// A COLORREF is 0x00BBGGRR with blue in the high byte, so 0xFF0000 is pure blue and 0x0000FF pure
// red.
constexpr COLORREF kMarkedBlue = 0xFF0000;
constexpr COLORREF kCurrentRed = 0x0000FF;
constexpr int kArrowWidth = 10;

// The font stays the item's; the result is null when the item or its font is missing, so callers
// test it before selecting.
CFont* FontOf(CEnvValueItem* item) { return item ? item->font.get() : nullptr; }

// LineTo leaves out the end point, so callers pass one pixel past the last one wanted. The old pen
// goes back before the local one is destroyed, since GDI cannot delete a pen that is still
// selected.
void Line(CDC* dc, const LOGPEN& log, int x1, int y1, int x2, int y2) {
    CPen pen;
    pen.CreatePenIndirect(&log);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}
}  // namespace

// Works inwards: each framed side cuts its width off area, so the later sides, the captions and
// the group widths are all laid out in what is left. Changing the order of the sides moves the
// corners.
void CDrawRTable::DrawFrame(CDC* dc, const CRect&) {
    const WORD s = Style();
    CRect area = m_rect;
    if (s & kTableFillBackground) dc->FillSolidRect(&area, *EnvColour(kColourBackground));
    const PenSpec& fp = m_framePen;
    // Host flag 2 suppresses only the frame lines; the margins below are still taken, so the
    // content keeps its place either way.
    const bool frames = !(m_pHost && m_pHost->TestHostFlag(2));
    if (s & kTableFrameLeft) {
        if (frames) Line(dc, fp.ToLogPen(true), area.left, area.top, area.left, area.bottom);
        area.left += fp.widthX;
    }
    if (s & kTableFrameRight) {
        if (frames) Line(dc, fp.ToLogPen(true), area.right - 1, area.top, area.right - 1, area.bottom);
        area.right -= fp.widthX;
    }
    if (s & kTableFrameTop) {
        if (frames) Line(dc, fp.ToLogPen(false), area.left, area.top, area.right + 1, area.top);
        area.top += fp.widthY;
    }
    if (s & kTableFrameBottom) {
        if (frames) Line(dc, fp.ToLogPen(false), area.left, area.bottom - 1, area.right + 1, area.bottom - 1);
        area.bottom -= fp.widthY;
    }
    // Integer division leaves the spare pixels at the right: 200 pixels in 3 groups gives 66 each
    // and 2 unused.
    const int groupWidth = m_nGroups > 0 ? area.Width() / m_nGroups : area.Width();
    // Column captions (and the lines between columns).
    if (s & kTableCaptionRow) {
        int groupLeft = area.left;
        for (int g = 0; g < m_nGroups; ++g) {
            // The bar takes the last widthX pixels before the group's left edge. PatBlt paints
            // with whatever brush the DC holds; none is selected here.
            if (g > 0 && (s & kTableGroupBars)) {
                dc->PatBlt(groupLeft - fp.widthX, area.top, fp.widthX, area.Height(), PATCOPY);
            }
            int left = groupLeft + ((s & kTableRowCaptions) ? m_nRowCaptionWidth + fp.widthX : 0);
            for (int c = 0; c < m_nCols; ++c) {
                const CellLayout* column = m_arrColumnLayouts.GetAt(c);
                CRect caption(left, area.top, left + column->size, area.top + m_nCaptionHeight);
                if (column->captionColour) dc->SetTextColor(*column->captionColour);
                dc->DrawText(column->caption, static_cast<int>(std::strlen(column->caption)), &caption,
                             static_cast<UINT>(column->format) | DT_SINGLELINE | DT_VCENTER);
                // The divider runs from the caption down through all rows to the bottom of the
                // area; the last column of a group gets none.
                if (c + 1 < m_nCols) Line(dc, column->pen.ToLogPen(true), caption.right, caption.top, caption.right,
                                          area.bottom);
                left = caption.right;
            }
            if (s & kTableGroupBars) groupLeft += groupWidth;
        }
    }
    int top = area.top;
    if (s & kTableCaptionRow) {
        top += m_nCaptionHeight;
        if (s & kTableSeparators) dc->PatBlt(area.left, top, area.Width(), fp.widthY, PATCOPY);
        // The separator's height is added even when it is not painted, so the style bit does not
        // shift the rows.
        top += fp.widthY;
    }
    if (!(s & kTableRowCaptions)) return;
    int groupLeft = area.left;
    for (int g = 0; g < m_nGroups; ++g) {
        if (s & kTableSeparators) dc->PatBlt(groupLeft + m_nRowCaptionWidth, top, fp.widthX, area.bottom - top, PATCOPY);
        int y = top;
        for (int k = 0; k < m_nRows; ++k) {
            // Scrolling decides only whether a slot has a data row; the caption itself comes from
            // the slot's fixed layout. With 10 rows a group, scroll row 3 and 15 data rows, slot 2
            // of group 1 is row 15, which is past the data, so its caption and line are left out.
            const int rowIndex = g * m_nRows + m_ptScroll.y + k;
            const CellLayout* row = m_arrRowLayouts.GetAt(g * m_nRows + k);
            if (rowIndex < m_nDataRows) {
                const int len = static_cast<int>(std::strlen(row->caption));
                const int width = dc->GetTextExtent(row->caption, len).cx;
                CRect caption(groupLeft + 2, y, groupLeft + 2 + width, y + row->size);
                if (row->captionColour) dc->SetTextColor(*row->captionColour);
                dc->DrawText(row->caption, len, &caption, DT_SINGLELINE | DT_VCENTER);
                if (k + 1 < m_nRows) {
                    Line(dc, row->pen.ToLogPen(false), caption.left, y + row->size - 2, groupLeft + groupWidth + 4,
                         y + row->size - 2);
                }
            }
            y += row->size;
        }
        groupLeft += groupWidth;
    }
}

void CDrawRTable::DrawContent(CDC* dc, int) {
    if (!dc) return;
    CRect clip = m_rect;
    CFont* oldFont = nullptr;
    if (CFont* f = FontOf(m_pFontItem)) oldFont = dc->SelectObject(f);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    DrawFrame(dc, clip);
    CFont* digits = FontOf(GetEnvironment()->FindFontItem(kFontPanelDigits));
    if (digits) dc->SelectObject(digits);
    // Starts at the scrolled-to cell; a negative index is raised to 0 so that it cannot be used on
    // the text vector.
    const int first = std::max(CellToIndex(m_ptScroll.x, m_ptScroll.y), 0);
    for (int index = first; index < GetCellCount(); ++index) {
        const CPoint cell = IndexToCell(index);
        // Indexes run row by row, so the first cell past the data rows ends the whole loop.
        if (cell.y >= m_nDataRows) break;
        CRect rect;
        if (!GetCellRectByIndex(index, rect)) continue;
        const CellLayout* layout = ValueLayoutOf(index);
        if (!layout || !(layout->kind & kCellValue)) continue;
        // Must come before the text is read below, because it puts the empty value into an empty
        // cell. It also measures with the DC, so the drawing font has to be selected by now.
        GetCellTextRect(rect, index, dc);
        CRect meet;
        if (!meet.IntersectRect(&rect, &clip)) continue;
        const CString& text = m_arrCellTexts[static_cast<size_t>(index)];
        const char code = text.IsEmpty() ? ' ' : text.GetString()[0];
        // A layout's own text colour wins over the colour code; the arrow further down still
        // follows the code.
        const COLORREF colour = layout->textColour ? *layout->textColour : CodeColour(code);
        dc->SetTextColor(colour);
        if ((layout->kind & kCellChangeMark) && text != GetEmptyValueText()) {
            // Centres a mark 6 pixels high: for a text from 40 to 60, y is 47 and the mark spans
            // 47 to 53, ending 2 pixels left of the text.
            const int y = rect.top + rect.Height() / 2 - 3;
            DrawSignalMark(dc, CRect(rect.left - 10, y, rect.left - 2, y + 6), colour, code == '-' ? 0 : 1);
        }
        const CString shown = ShownText(text, layout->kind);
        // Filled before the text is drawn, or it would cover it. The block is as wide as the text
        // and sits at the cell's right edge: a 40-pixel text in a cell ending at 200 fills 159 to
        // 201.
        if (index == m_nMarkedCell) {
            CRect cellRect;
            GetCellRectByIndex(index, cellRect);
            const int width = dc->GetTextExtent(shown.GetString(), shown.GetLength()).cx;
            dc->FillSolidRect(CRect(cellRect.right - width - 1, cellRect.top + 2, cellRect.right + 1,
                                    cellRect.bottom + 1),
                              kMarkedBlue);
        }
        DrawCellText(dc, shown, rect, static_cast<UINT>(layout->format) | DT_SINGLELINE);
        if ((layout->kind & kCellArrow) && !shown.IsEmpty() && shown.GetString()[0] != ' ') {
            const COLORREF arrowColour = CodeColour(code);
            CRect arrow(rect.right + 2, rect.top + 2, rect.right + 2 + kArrowWidth, rect.bottom - 1);
            DWORD kind = 0x40000 | 1;
            if (code == '+') kind = 1;
            if (code == '-') {
                kind = 0;
                arrow.bottom = arrow.top + 10;
            }
            DrawSignalMark(dc, arrow, arrowColour, kind);
        }
        if ((Style() & kTableSelection) && cell == m_ptCurrent) {
            CRect frame = rect;
            frame.InflateRect(1, 1);
            CPen pen(PS_SOLID, 1, kCurrentRed);
            CPen* oldPen = dc->SelectObject(&pen);
            // Rectangle fills its inside with the current brush; the null brush keeps the text
            // just drawn visible.
            CGdiObject* oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
            dc->Rectangle(&frame);
            dc->SelectObject(oldBrush);
            dc->SelectObject(oldPen);
        }
    }
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

// Repaints the old cell while m_ptCurrent still names it, then the new one. An index out of range
// clears the selection to (-1, -1), a state OnKey refuses to move from; without the selection
// style nothing changes.
int CDrawRTable::SetCurrentCell(int index, CVqView* host) {
    if (!(Style() & kTableSelection)) return -1;
    RepaintCell(m_ptCurrent, host);
    if (index < 0 || index >= GetCellCount()) {
        m_ptCurrent = CPoint(-1, -1);
        return -1;
    }
    m_ptCurrent = IndexToCell(index);
    RepaintCell(m_ptCurrent, host);
    return index;
}

// Returns the cell index plus 1, so that 0 can mean no hit. Only the shown text counts, not the
// whole cell, and only column 0 can be selected: with 4 columns, a hit on cell 8 returns 9, on
// cell 9 it returns 0.
int CDrawRTable::MouseHit(CPoint point, CVqView* host, int mode, UINT) {
    if (TestState(kTableStateNoMouse) || !(Style() & kTableSelection)) return 0;
    CSelectClientDC dc(HostOr(host), m_pFontItem);
    for (int index = 0; index < GetCellCount(); ++index) {
        CRect rect;
        if (!GetCellRectByIndex(index, rect)) continue;
        const CellLayout* layout = ValueLayoutOf(index);
        if (!layout || !(layout->kind & kCellValue)) continue;
        GetCellTextRect(rect, index, dc.Get());
        if (!rect.PtInRect(point)) continue;
        const CPoint cell = IndexToCell(index);
        if (cell.x != 0 || cell.y >= m_nDataRows) return 0;
        if (mode == 1) {
            SetCurrentCell(index, host);
        } else if (cell != m_ptCurrent) {
            RepaintCell(m_ptCurrent, host);
            m_ptCurrent = cell;
            RepaintCell(m_ptCurrent, host);
        }
        return index + 1;
    }
    return 0;
}

int WheelAsArrowKeys(CVqDrawObj& object, short delta, int x, int y) {
    if (!object.GetBoundsRect().PtInRect(CPoint(x, y))) return 0;
    // Division truncates towards zero and the rest is dropped: 119 sends no key, -250 sends two
    // Down keys. At most one of the two loops runs.
    const int notches = delta / 120;
    for (int i = 0; i < notches; ++i) object.OnKey(VK_UP, 1, 0, object.GetOwnHost());
    for (int i = 0; i < -notches; ++i) object.OnKey(VK_DOWN, 1, 0, object.GetOwnHost());
    return 1;
}

int CDrawRTable::ArrowKeyRow(UINT key, int row) const {
    switch (key) {
        case VK_LEFT:
            if (m_nGroups < 2) return -1;
            row -= m_nRows;
            // In the first group the step is undone: with 10 rows, row 3 goes to -7 and back to 3,
            // which OnKey still treats as a move.
            if (row < 0) row += m_nRows;
            return row;
        case VK_UP: return row - 1 < 0 ? -1 : row - 1;
        case VK_RIGHT:
            if (m_nGroups < 2) return -1;
            // With 10 rows a group and 25 data rows, row 12 goes to 22, while row 17 would reach
            // 27 and wraps to 7.
            row += m_nRows;
            // A row at or past the data rows wraps to the first group (a row
            // equal to the count is no data row either).
            if (row >= m_nDataRows && m_nRows > 0) row %= m_nRows;
            return row;
        case VK_DOWN: {
            CRect after;
            CRect meet;
            if (GetCellRect(m_ptCurrent.x, m_nDataRows, after) && meet.IntersectRect(&after, &m_rect)) return -1;
            return row + 1 >= m_nDataRows ? -1 : row + 1;
        }
        default: return -1;
    }
}

// Returns 1 when the key was used, else 0. The old cell is repainted before the row changes and
// the table scrolls; the whole table follows, since scrolling can move every value.
int CDrawRTable::OnKey(UINT key, UINT, UINT, CVqView* host) {
    if (m_arrCellTexts.empty() || m_nDataRows <= 0 || m_ptCurrent.y < 0 || m_ptCurrent.x < 0) return 0;
    const int row = ArrowKeyRow(key, m_ptCurrent.y);
    if (row < 0) return 0;
    RepaintCell(m_ptCurrent, host);
    m_ptCurrent.y = row;
    CRect rect;
    GetCellRect(m_ptCurrent.x, row, rect);
    SetScrollPos(host, m_ptCurrent.x, row);
    RepaintRect(m_rect, host);
    return 1;
}
