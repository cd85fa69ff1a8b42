// Row drawing, client-area painting and background erase of the report list.
#include <algorithm>
#include <string_view>
#include <vector>

#include "lists/report/GfxCategoryManager.h"
#include "lists/report/GfxListCtrl.h"
#include "platform/GbkText.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ScrollBar.h"

namespace {

// Draws one row at a time for the owner-drawn list and paints the client area when there is text
// to show instead of rows. DrawItem hands the row to DrawCategoryItem when a category manager
// exists; otherwise it paints the background, then the images, then the cells through
// DrawRowCells, and last the bottom line and focus frame, so later steps lie on top of earlier
// ones. The owner can change a cell's look through ApplyCellFormat, which works on the same device
// context, so the cell code puts the normal font and row colour back afterwards.
constexpr UINT kFirstColumnFormat = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_VCENTER;
constexpr UINT kSubItemFormat = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;

// Left alignment falls to the default because DT_LEFT is zero.
UINT AlignmentFlags(int fmt) {
    switch (fmt & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_RIGHT: return DT_RIGHT;
        case LVCFMT_CENTER: return DT_CENTER;
        default: return 0;
    }
}

}  // namespace

// Finds the longest prefix that still leaves room for the dots by a binary search over character
// ends. With eight characters of 10 pixels, dots of 12, width 60 and offset 4, it tries five
// characters (66, too wide), three (46) and four (56), and returns four characters plus the dots.
// A null dc returns the text uncut.
CString CGfxListCtrl::MakeShortString(CDC* dc, const CString& text, int width, int offset) {
    const std::string_view s(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (s.empty() || !dc || dc->GetTextExtent(text).cx + offset <= width) return text;
    static const CString dots("...");
    const int dotsWidth = dc->GetTextExtent(dots).cx;
    // Character boundaries: a cut never falls inside a double-byte character.
    std::vector<size_t> ends;
    // Entry k is the byte count of the first k + 1 characters. The clamp keeps the last entry
    // inside the string when a double-byte character lacks its second byte.
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s, i)) ends.push_back(std::min(s.size(), i + gbk::CharLength(s, i)));
    const auto fits = [&](size_t k) {
        return dc->GetTextExtent(s.data(), static_cast<int>(ends[k])).cx + offset + dotsWidth <= width;
    };
    // Entry 0 is never measured, so at least one character comes back even where it and the dots
    // are wider than the space.
    size_t lo = 0, hi = ends.size();  // the answer lies in [0, hi): the first character at least
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid;
    }
    return CString(s.data(), static_cast<int>(ends[lo])) + dots;
}

void CGfxListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (m_categories) {
        DrawCategoryItem(dis);
        return;
    }
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    const int item = static_cast<int>(dis->itemID);
    // The image index starts at -1, so no small image is drawn if GetItem leaves it unset.
    LVITEM lv{LVIF_IMAGE | LVIF_PARAM | LVIF_STATE, item, 0, 0, 0xFFFF, nullptr, 0, -1, 0, 0};
    GetItem(&lv);
    const UINT state = lv.state;
    // A selected row loses its highlight when the list loses the focus, unless the window has
    // LVS_SHOWSELALWAYS. A drop target is highlighted regardless of focus.
    const bool highlighted = ((GetFocus() == this || (GetStyle() & LVS_SHOWSELALWAYS)) && (state & LVIS_SELECTED)) ||
                             (state & LVIS_DROPHILITED);
    CRect row, label, icon;
    GetItemRect(item, &row, LVIR_BOUNDS);
    GetItemRect(item, &label, LVIR_LABEL);
    GetItemRect(item, &icon, LVIR_ICON);
    // With full-row style the background, bottom line and focus frame reach the client edge even
    // where the columns end earlier.
    if ((m_style & kGfxFullRow) && row.right < m_clientWidth) row.right = m_clientWidth;

    CPen* oldPen = dc->SelectObject(&m_gridPen);
    CFont* oldFont = dc->SelectObject(&m_fontNormal);
    const COLORREF rowText = highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : m_textColor;
    const COLORREF oldText = dc->SetTextColor(rowText);
    const COLORREF oldBack = dc->GetBkColor();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    if (highlighted) dc->SetBkColor(m_selectionColor);
    if (m_bkImages) TileBkImage(*dc, item, row, highlighted);
    else dc->FillSolidRect(&row, highlighted ? m_selectionColor : m_rowBackColor);
    // The state image number sits in bits 12 to 15 and counts from one, with zero for none: a
    // state of 0x2000 gives 2 and draws image 1 of the list.
    const int stateImage = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
    if (stateImage >= 1)
        if (CImageList* images = GetImageList(LVSIL_STATE))
            images->Draw(dc, stateImage - 1, POINT{row.left, row.top}, ILD_TRANSPARENT);
    if (CImageList* small = GetImageList(LVSIL_SMALL); small && row.Width() >= 2 && lv.iImage >= 0)
        small->Draw(dc, lv.iImage, POINT{icon.left, icon.top}, ILD_TRANSPARENT);
    DrawRowCells(*dc, *dis, false, row, rowText, (state & LVIS_FOCUSED) != 0);

    // The row's bottom line, which the owner may draw itself.
    bool ownerLine = false;
    // The owner is asked after the cells are painted, so its line lies over them. A nonzero answer
    // means the line is done and suppresses the grid line below.
    if (m_style & kGfxOwnerRowLine) {
        CGfxCellInfo base;
        base.kind = kGfxRowLine;
        base.controlId = GetDlgCtrlID();
        base.item = item;
        base.itemData = lv.lParam;
        CGfxCellDrawInfo draw(base);
        draw.dc = dc;
        draw.rect = row;
        ownerLine = QueryOwner(&draw) != 0;
    }
    if (!ownerLine && (m_style & kGfxHorzGrid)) {
        // The pen is selected again because the owner and the cell drawing have both had this
        // device context.
        dc->SelectObject(&m_gridPen);
        dc->MoveTo(row.left, row.bottom - 1);
        dc->LineTo(row.right - 1, row.bottom - 1);
    }
    if (dis->itemState & ODS_FOCUS) {
        dc->SetTextColor(rowText);
        // The frame stops one pixel short of the row's bottom to leave the horizontal grid line
        // visible.
        CRect frame = row;
        frame.bottom -= 1;
        dc->DrawFocusRect(&frame);
    }
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

// Draws the tiles that touch the row, clipped to it, so neighbouring rows are not overpainted. The
// clip reaches at least to the client's right edge.
void CGfxListCtrl::TileBkImage(CDC& dc, int item, const CRect& row, bool highlighted) {
    if (!m_bkImages || m_bkWidth <= 0 || m_bkHeight <= 0) return;
    CRect clip = row;
    clip.right = std::max<LONG>(clip.right, m_clientWidth);
    // No row follows the last one to paint the space beneath it, so its clip is stretched to the
    // client bottom.
    if (item == GetItemCount() - 1) {
        CRect client;
        GetClientRect(&client);
        clip.bottom = std::max<LONG>(clip.bottom, client.bottom);
    }
    // The tiles start at the first item's corner, so they scroll with the rows.
    CRect first;
    if (!GetItemRect(0, &first, LVIR_BOUNDS)) first = row;
    // Returns the last tile edge at or before a coordinate. Integer division rounds toward zero,
    // so a negative remainder needs one step more: from 0 with origin 10 and step 20, the quotient
    // 0 becomes -1 and the edge is -10, not 10.
    const auto start = [](int from, int origin, int step) {
        const int k = (from - origin) / step - ((from - origin) % step < 0 ? 1 : 0);
        return origin + k * step;
    };
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&clip);
    for (int y = start(clip.top, first.top, m_bkHeight); y < clip.bottom; y += m_bkHeight)
        for (int x = start(clip.left, first.left, m_bkWidth); x < clip.right; x += m_bkWidth)
            m_bkImages->Draw(&dc, 0, POINT{x, y}, highlighted ? ILD_BLEND25 : ILD_NORMAL);
    dc.RestoreDC(saved);
}

// Draws the first column apart from the rest, because category mode replaces its text with a
// coloured band. The caller must have painted the row background and set a transparent background
// mode; cells fill their own background just for focus, stripes or an owner's colour.
void CGfxListCtrl::DrawRowCells(CDC& dc, const DRAWITEMSTRUCT& dis, bool categoryMode, const CRect& row, COLORREF rowText,
                                bool focused) {
    const int item = static_cast<int>(dis.itemID);
    const LPARAM itemData = static_cast<LPARAM>(dis.itemData);
    CRect clip;
    dc.GetClipBox(&clip);
    CRect label;
    GetItemRect(item, &label, LVIR_LABEL);
    CGfxColorScheme& scheme = GfxColorScheme();
    const int count = GetColumnCount();
    const bool cellFocus = (m_style & kGfxCellFocus) && focused;

    // The first column.
    CRect cell(label.left, row.top, label.right - m_stateImageWidth, row.bottom);
    if (categoryMode) {
        // Item rows of category mode show the category band in the first column.
        CRect band(0, row.top, cell.right, row.bottom);
        dc.FillSolidRect(&band, m_categoryBackColor);
        CPen* old = dc.SelectObject(&m_categoryPen);
        dc.MoveTo(cell.right - 1, row.top);
        dc.LineTo(cell.right - 1, row.bottom);
        dc.SelectObject(old);
    } else {
        CRect textRect = cell;
        textRect.DeflateRect(2, 0);
        dc.SelectObject(&m_fontNormal);
        dc.SetTextColor(rowText);
        CGfxCellInfo info;
        info.kind = kGfxCellFormat;
        info.controlId = GetDlgCtrlID();
        info.item = item;
        info.column = GetColumnId(0);
        info.itemData = itemData;
        // The owner is asked only under kGfxOwnerFormats. The result is true when a format was
        // applied and the reply carries a colour, which then wins over the focus colour below.
        const bool ownerColor = (m_style & kGfxOwnerFormats) && ApplyCellFormat(&info, &dc) && (info.replyFlags & kGfxReplyColor);
        if (cellFocus && m_focusColumn == 0) {
            if (!ownerColor) dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
            if (textRect.Width() > 4) dc.FillSolidRect(&textRect, m_rowBackColor);
        }
        CRect inter;
        if (!cell.IsRectEmpty() && inter.IntersectRect(&cell, &clip) &&
            !((m_style & kGfxImageColumns) && HasBit(m_masks[kMaskImage], info.column))) {
            LVCOLUMN col{LVCF_FMT, 0, 0, nullptr, 0, 0, 0, 0};
            GetColumn(0, &col);
            dc.DrawText(GetCellText(item, 0), &textRect, kFirstColumnFormat | AlignmentFlags(col.fmt));
        }
        if (ownerColor && !(m_style & kGfxKeepFirstColor)) dc.SetTextColor(rowText);
        if (m_style & kGfxVertGrid) {
            dc.SelectObject(&m_gridPen);
            // LineTo leaves out its end point, so drawing up to top - 1 is what colours the row's
            // top pixel.
            dc.MoveTo(textRect.right - 1, row.bottom - 1);
            dc.LineTo(textRect.right - 1, row.top - 1);
        }
    }

    // Odd row indexes (1, 3, 5) get the stripe, but not while selected or focused, where it would
    // cover the highlight.
    const bool striped = !categoryMode && (item % 2) == 1 && !(GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED));
    int left = cell.right;
    for (int i = 1; i < count; ++i) {
        const int width = GetColumnWidth(i);
        CRect c(left, row.top, left + width, row.bottom);
        // The offset advances before the visibility test, so skipped columns still push later ones
        // to their proper place.
        left += width;
        const bool drawn = !c.IsRectEmpty() && c.left <= clip.right && c.right > clip.left;
        if (!drawn) {
            // Columns run left to right, so once one starts at or past the clip's right edge the
            // rest cannot be visible.
            if (c.left >= clip.right) break;
            continue;
        }
        const int id = GetColumnId(i);
        const bool isFocusCell = cellFocus && m_focusColumn == i;
        const CString text = GetCellText(item, i);
        if (!text.IsEmpty()) {
            CRect textRect = c;
            textRect.DeflateRect(6, 0);
            // Set before the owner is asked, so that a colour from the owner replaces it.
            dc.SetTextColor(isFocusCell ? (categoryMode || !m_useScheme ? GetSysColor(COLOR_BTNTEXT)
                                                                       : GfxColorScheme().Color("列表-当前选中文本颜色"))
                                        : rowText);
            bool ownerColor = false;
            if ((m_style & kGfxOwnerFormats) && !categoryMode) {
                CGfxCellInfo info;
                info.kind = kGfxCellFormat;
                info.controlId = GetDlgCtrlID();
                info.item = item;
                info.column = id;
                info.itemData = itemData;
                info.text = text;
                ownerColor = ApplyCellFormat(&info, &dc) && (info.replyFlags & kGfxReplyColor);
            }
            if (isFocusCell) {
                // Starts one pixel to the left to cover the grid line of the preceding column. The
                // fill must come before DrawText or it would erase the text.
                CRect back(c.left - 1, c.top, c.right, c.bottom);
                dc.FillSolidRect(&back, m_rowBackColor);
            } else if (striped) {
                dc.FillSolidRect(&c, m_useScheme ? scheme.Color("列表-交叉背景颜色") : RGB(240, 240, 240));
            }
            if (!((m_style & kGfxImageColumns) && HasBit(m_masks[kMaskImage], id))) {
                LVCOLUMN col{LVCF_FMT, 0, 0, nullptr, 0, 0, 0, 0};
                GetColumn(i, &col);
                const UINT extra = categoryMode ? (DT_END_ELLIPSIS | DT_NOCLIP) : 0;
                dc.DrawText(text, &textRect, kSubItemFormat | extra | AlignmentFlags(col.fmt));
            }
            if (ownerColor || (m_focusColumn >= 0 && focused)) dc.SetTextColor(rowText);
            dc.SelectObject(&m_fontNormal);
        } else if (categoryMode) {
            if (isFocusCell) dc.FillSolidRect(&c, m_rowBackColor);
        } else if (m_style & kGfxOwnerFormats) {
            // An empty cell has no text to format, but the owner is still asked because it may
            // want the cell filled with its colour.
            CGfxCellInfo info;
            info.kind = kGfxCellFormat;
            info.controlId = GetDlgCtrlID();
            info.item = item;
            info.column = id;
            info.itemData = itemData;
            if (ApplyCellFormat(&info, &dc) && (info.replyFlags & kGfxReplyFillEmpty)) dc.FillSolidRect(&c, info.color);
            dc.SelectObject(&m_fontNormal);
            dc.SetTextColor(rowText);
        }
        if ((m_style & kGfxVertGrid) && !categoryMode) {
            dc.SelectObject(&m_gridPen);
            dc.MoveTo(c.right - 1, c.bottom - 1);
            dc.LineTo(c.right - 1, c.top - 1);
        }
    }
}

// Widens the pending update area so that the strip to the right of the last column is repainted
// with the rows. If rows end at 300, the client is 500 wide and the update spans 320 to 400, it
// becomes 299 to 500, overlapping the rows by one pixel. It needs an update still pending, so it
// has to run before painting validates the window.
void CGfxListCtrl::PaintFullWidthRows() {
    if (GetItemCount() == 0 || !(m_style & kGfxFullRow)) return;
    CRect first;
    if (!GetItemRect(0, &first, LVIR_BOUNDS) || first.right >= m_clientWidth) return;
    CRect update;
    if (!GetUpdateRect(&update, FALSE) || update.IsRectEmpty()) return;
    update.left = std::min<int>(update.left, first.right - 1);
    update.right = std::max(update.right, m_clientWidth);
    InvalidateRect(&update, FALSE);
}

// CPaintDC validates the update area, so this belongs in the handling of WM_PAINT and takes the
// place of the normal painting.
void CGfxListCtrl::PaintEmptyText() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, m_listBackColor);
    CRect header;
    // A missing or hidden header leaves the rectangle empty, and the text area then starts 2
    // pixels from the top.
    if (CHeaderCtrl* h = GetHeaderCtrl(); h && (h->GetStyle() & WS_VISIBLE)) h->GetClientRect(&header);
    rect.top += header.Height() + 2;
    // Extending the bottom by 20 moves the centred text down by 10. In a client 300 high with a
    // header of 24, the area runs from 26 to 320 and its centre is 173 instead of 163.
    rect.bottom += 20;
    dc.FillSolidRect(&rect, m_rowBackColor);
    CFont* old = dc.SelectObject(&m_fontNormal);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_useScheme ? GfxColorScheme().Color("列表-提示文本颜色") : GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(m_emptyText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
    if (m_style & kGfxScrollBarsAlways) ::EnableScrollBar(m_hWnd, SB_HORZ, ESB_DISABLE_BOTH);
}
