/*
 * Paints the whole tool bar by hand. PaintControl fills the background, reads the mouse position
 * and left button once, and passes them to PaintButton for each index. PaintButton works from back
 * to front: state box, then separator line or drop-down arrow, then the icon with its shadow or
 * grey shape. Colours are derived from the system's face and highlight colours at paint time, so
 * no colour is stored here.
 */
#include "bars/toolbar/MenuXPToolBar.h"

#include "controls/DrawingHelpers.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

IMPLEMENT_DYNAMIC(CMenuXPToolBar, CFrameToolBar)

namespace {

// One more than kDropPart: the dividing line takes its own column just left of the 13 arrow
// columns.
constexpr int kArrowLine = 14;

COLORREF Face(int lightness, int saturation) {
    return AdjustColorHLS(GetSysColor(COLOR_BTNFACE), lightness, saturation);
}
COLORREF Highlight(int lightness, int saturation) {
    return AdjustColorHLS(GetSysColor(COLOR_HIGHLIGHT), lightness, saturation);
}

void Frame(CDC& dc, const CRect& r, COLORREF colour) {
    dc.FillSolidRect(r.left, r.top, r.Width(), 1, colour);
    dc.FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, colour);
    dc.FillSolidRect(r.left, r.top, 1, r.Height(), colour);
    dc.FillSolidRect(r.right - 1, r.top, 1, r.Height(), colour);
}

// A box in the highlight colour with a tinted fill.
void Box(CDC& dc, const CRect& r, COLORREF fill) {
    dc.FillSolidRect(&r, fill);
    Frame(dc, r, GetSysColor(COLOR_HIGHLIGHT));
}

// The icon's shape in one colour.
void DrawSilhouette(CDC& dc, const CImageList& images, int index, CPoint at, COLORREF colour) {
    const ImageData* image = images.Image(index);
    if (!image) return;
    ImageData mono = *image;
    // COLORREF keeps red in the low byte while the image keeps blue there, so the channels are
    // repacked.
    const uint32_t ink = 0xFF000000u | (static_cast<uint32_t>(GetRValue(colour)) << 16) |
                         (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
    // A pixel with any alpha becomes fully opaque and the others fully clear, so soft edges turn
    // hard.
    for (uint32_t& p : mono.argb) p = (p >> 24) ? ink : 0;
    DrawImageData(&dc, at.x, at.y, mono);
}

void DrawDropArrow(CDC& dc, const CRect& r, COLORREF colour) {
    const int cy = (r.top + r.bottom) / 2;
    // Rows of 5, 3 and 1 pixels form the arrow. With r.right at 100 they cover columns 91 to 95,
    // 92 to 94, and 93.
    dc.FillSolidRect(r.right - 9, cy - 1, 5, 1, colour);
    dc.FillSolidRect(r.right - 8, cy, 3, 1, colour);
    dc.SetPixel(r.right - 7, cy + 1, colour);
}

}  // namespace

BOOL CMenuXPToolBar::LoadToolBarDropDown(UINT nIDResource) {
    if (!LoadToolBar(nIDResource)) return FALSE;
    m_ctrl.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    return TRUE;
}

void CMenuXPToolBar::PaintButton(CDC& dc, int index, const CRect& client, CPoint cursor, bool leftDown) const {
    TBBUTTON b{};
    CRect r;
    if (!m_ctrl.GetButton(index, &b) || (b.fsState & TBSTATE_HIDDEN) || !m_ctrl.GetItemRect(index, &r)) return;
    const bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
    const bool checked = (b.fsState & TBSTATE_CHECKED) != 0;
    const bool indeterminate = (b.fsState & TBSTATE_INDETERMINATE) != 0;
    const bool dropDown = (b.fsStyle & TBSTYLE_DROPDOWN) != 0;
    const bool separator = (b.fsStyle & TBSTYLE_SEP) != 0;
    // A disabled button is not hot, yet the indeterminate state below sets hot whether or not the
    // button is enabled.
    bool hot = index == m_ctrl.GetHotItem() && enabled;
    bool pressed = false;
    if (indeterminate) {
        Frame(dc, r, GetSysColor(COLOR_3DDKSHADOW));
        hot = true;
    } else if (hot || checked) {
        pressed = leftDown && r.PtInRect(cursor);
        CRect box = r;
        if (dropDown && pressed) {
            // Only the main part counts as pressed. With r.right at 100, a cursor at 80 presses it
            // and cuts the box to 87; a cursor at 90 is on the arrow, so the full box is drawn as
            // merely hot or checked.
            pressed = cursor.x < r.right - kDropPart;
            if (pressed) box.right -= kDropPart;
        }
        // The strongest tint is for pressed or hot and checked, the middle one for hot, the
        // lightest for checked alone.
        const COLORREF fill = pressed || (hot && checked) ? Highlight(50, -50) : hot ? Highlight(70, -57) : Highlight(80, -66);
        Box(dc, box, fill);
        // The arrow's box starts one column inside the main box so that they share a border: 86 to
        // 100 in the example above.
        if (dropDown && pressed) Box(dc, CRect(box.right - 1, box.top, box.right - 1 + kDropPart + 1, box.bottom), Highlight(70, -66));
        else if (dropDown) dc.FillSolidRect(r.right - kArrowLine, r.top, 1, r.Height(), GetSysColor(COLOR_HIGHLIGHT));
    }
    if (separator) {
        // A separator that carries a command id is left as an empty gap.
        if (b.idCommand != 0) return;
        const COLORREF line = Face(-15, 0);
        // A separator that wraps the row gets a horizontal line across the client area instead of
        // a short vertical one.
        if (b.fsState & TBSTATE_WRAP) dc.FillSolidRect(client.left + 2, r.bottom - 4, client.Width() - 4, 1, line);
        else dc.FillSolidRect((r.left + r.right) / 2 - 1, r.top + 2, 1, r.Height() - 4, line);
        return;
    }
    CRect area = r;
    if (dropDown) {
        const COLORREF arrow = hot && !indeterminate ? RGB(0, 0, 0) : GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        DrawDropArrow(dc, r, arrow);
        area.right -= kArrowLine;
    }
    CImageList* images = m_ctrl.GetImageList();
    // A button without a usable image ends here, with its box and arrow already painted.
    if (!images || b.iBitmap < 0 || b.iBitmap >= images->GetImageCount()) return;
    // A raised icon has its shadow at offset 4 and itself at 2, which gives the floating look. An
    // idle or pressed icon sits at 3, and a disabled one consists of this shape alone.
    if (!enabled || (hot && !pressed)) {
        const COLORREF shade = !hot ? Face(-27, 0) : indeterminate ? Face(-20, 0) : Highlight(50, -66);
        const int offset = hot ? 4 : 3;
        DrawSilhouette(dc, *images, b.iBitmap, CPoint(area.left + offset, area.top + offset), shade);
    }
    if (enabled) {
        const int offset = hot && !pressed ? 2 : 3;
        images->Draw(&dc, b.iBitmap, CPoint(area.left + offset, area.top + offset), ILD_TRANSPARENT);
    }
}

COLORREF CMenuXPToolBar::BackgroundColour() const { return Face(20, 0); }

BOOL CMenuXPToolBar::PaintControl(CDC& dc) {
    CRect client;
    m_ctrl.GetClientRect(&client);
    dc.FillSolidRect(&client, Face(20, 0));
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // Item rectangles are in the control's client coordinates, so the cursor must be as well
    // before PaintButton tests it.
    m_ctrl.ScreenToClient(&cursor);
    const bool leftDown = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    for (int i = 0; i < m_ctrl.GetButtonCount(); ++i) PaintButton(dc, i, client, cursor, leftDown);
    return TRUE;
}
