/*
 * Draws cell texts with subscript marks, paints two-level column headers and answers whether a
 * cell is inert. The subscript drawing measures the unmarked text once to fix its starting point,
 * then draws piece after piece, moving x to the right. The header and inert tests go by the column
 * object's id and by whether the row is a fixed one.
 */
#include "grid/GridTextMarkup.h"

#include <algorithm>

#include "grid/ColumnDef.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/VqGridCtrl.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"

namespace {

constexpr const char kOpen[] = "<sub>";
constexpr const char kClose[] = "</sub>";
// These lengths must match the marks above, since the cutting below counts with them.
constexpr int kOpenLength = 5;
constexpr int kCloseLength = 6;
constexpr UINT kAlignmentBits = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM;

// The information-mine columns.
bool IsInfoMineColumn(int id) { return id == 10075 || id == 10076; }

bool IsTwoLevelColumn(int id) { return (id >= 10128 && id <= 10146) || (id >= 10204 && id <= 10236); }

}  // namespace

void DrawSubscriptText(CDC* dc, const CString& text, const RECT& rect, UINT format) {
    if (!dc) return;
    const CString plain = gridpaint::WithoutSubscripts(text);
    CRect box(rect);
    CFont* normal = dc->GetCurrentFont();
    LOGFONT lf{};
    if (!normal || !normal->GetLogFont(&lf)) {
        dc->DrawText(plain, &box, format);
        return;
    }
    // The sign survives the scaling: a height of -15 becomes -10.
    lf.lfHeight = lf.lfHeight * 2 / 3;
    CFont small;
    small.CreateFontIndirect(&lf);

    const CSize size = dc->GetTextExtent(plain);
    int x = box.left;
    int y = box.top;
    if (format & DT_BOTTOM) y = box.bottom - size.cy;
    else if (format & DT_VCENTER) y = box.top + (box.Height() - size.cy) / 2;
    if (format & DT_RIGHT) x = box.right - size.cx;
    else if (format & DT_CENTER) x = box.left + (box.Width() - size.cx) / 2;
    // A text wider than the box would start left of it when centred or right aligned, so it starts
    // at the edge.
    x = std::max<int>(x, box.left);
    y = std::max<int>(y, box.top);
    // The alignment is now held in x and y; left in the format, it would align each piece again
    // within its own rectangle.
    format &= ~kAlignmentBits;
    const int subscriptTop = std::max<int>(box.top, box.top + box.Height() / 3);

    auto draw = [&](const CString& piece, int top) {
        CRect r(x, top, box.right, box.bottom);
        dc->DrawText(piece, &r, format);
        x += dc->GetTextExtent(piece).cx;
        return x <= box.right;
    };
    CString rest = text;
    while (!rest.IsEmpty()) {
        const int open = rest.Find(kOpen);
        if (open < 0) {
            draw(rest, y);
            break;
        }
        if (open == 0) {
            // A text that starts with the mark is drawn as it stands.
            draw(rest, y);
            break;
        }
        if (!draw(rest.Left(open), y)) break;
        const int close = rest.Find(kClose, open + kOpenLength);
        if (close < 0) {
            rest = rest.Mid(open + kOpenLength);
            continue;
        }
        // For "H<sub>2</sub>O", open is 1 and close is 7, so the piece is one character from 6 and
        // the rest starts at 13.
        const CString sub = rest.Mid(open + kOpenLength, close - open - kOpenLength);
        // Measured before the small font is selected, so the next piece starts where it would in
        // the plain text.
        const int width = dc->GetTextExtent(sub).cx;
        CFont* old = dc->SelectObject(&small);
        CRect r(x, subscriptTop, box.right, box.bottom);
        dc->DrawText(sub, &r, format);
        dc->SelectObject(old);
        x += width;
        if (x > box.right) break;
        rest = rest.Mid(close + kCloseLength);
    }
}

BOOL CVqGridCtrl::DrawTwoLevelHeaderCell(CDC* dc, int row, int column, CRect rect, GridItem&,
                                         CGridColumn* columnObject) {
    if (row >= m_fixedRows || !columnObject || !IsTwoLevelColumn(columnObject->m_id) ||
        !(columnObject->GetMask() & COLMASK_TWO_LEVEL))
        return FALSE;
    const CColumnDef* def = columnObject->GetColumnDef();
    if (def && !def->m_upperTitle.IsEmpty()) {
        CRect upper = rect;
        // The rectangle is widened to the left over the member columns: two of width 50 move its
        // left edge by 100.
        for (size_t n = 1; n <= def->m_members.size(); ++n) upper.left -= std::max(0, GetColumnWidth(column - static_cast<int>(n)));
        upper.top += 2;
        dc->DrawText(def->m_upperTitle, &upper, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    CString caption = def ? def->m_caption : columnObject->GetCaption();
    const int amp = caption.Find('&');
    if (amp >= 0) caption = caption.Left(amp);
    CRect lower = rect;
    lower.bottom -= 2;
    dc->DrawText(caption, &lower, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    return TRUE;
}

BOOL CVqGridCtrl::IsInertCell(CDC*, int row, int, CRect, GridItem& item, CGridColumn* columnObject) {
    return columnObject && IsInfoMineColumn(columnObject->m_id) && (row < m_fixedRows || item.text.IsEmpty());
}
