/*
 * Draws a colour grid with a button row and turns mouse and key input into a choice. The control
 * has no window of its own: the host window passes it input and paint calls, and the control posts
 * its results back to the host, which relays them to the owner and hides. The selection is stored
 * as a colour, not an index, so the highlighted cell is found by comparing colours, and a colour
 * outside the grid has no cell and shows as a sample in the button row. Create has to run first,
 * because it supplies the host and the rectangles that drawing and hit-testing use.
 */
#include "controls/DropColorPalette.h"

#include <algorithm>

#include "platform/SysColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Cursor.h"

namespace {

// The 48 colours, row by row.
constexpr COLORREF kPalette[6][8] = {
    {RGB(255, 255, 255), RGB(255, 192, 192), RGB(255, 224, 192), RGB(255, 255, 192), RGB(192, 255, 192),
     RGB(192, 255, 255), RGB(192, 192, 255), RGB(255, 192, 255)},
    {RGB(224, 224, 224), RGB(255, 128, 128), RGB(255, 224, 128), RGB(255, 255, 128), RGB(128, 255, 128),
     RGB(128, 255, 255), RGB(128, 128, 255), RGB(255, 128, 255)},
    {RGB(192, 192, 192), RGB(255, 0, 0), RGB(255, 192, 0), RGB(255, 255, 0), RGB(0, 255, 0), RGB(0, 255, 255),
     RGB(0, 0, 255), RGB(255, 0, 255)},
    {RGB(128, 128, 128), RGB(192, 0, 0), RGB(255, 128, 0), RGB(192, 192, 0), RGB(0, 192, 0), RGB(0, 192, 192),
     RGB(0, 0, 192), RGB(192, 0, 192)},
    {RGB(64, 64, 64), RGB(128, 0, 0), RGB(128, 64, 0), RGB(128, 128, 0), RGB(0, 128, 0), RGB(0, 128, 128),
     RGB(0, 0, 128), RGB(128, 0, 128)},
    {RGB(0, 0, 0), RGB(64, 0, 0), RGB(128, 64, 64), RGB(64, 64, 0), RGB(0, 64, 0), RGB(0, 64, 64), RGB(0, 0, 64),
     RGB(64, 0, 64)},
};

constexpr const char* kMoreColors = "更多颜色...";
constexpr const char* kLineStyle = "设置线条风格...";

COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }
COLORREF Shadow() { return GetSysColor(COLOR_BTNSHADOW); }

void Frame(CDC* pDC, const CRect& r, COLORREF color) {
    CBrush brush(color);
    pDC->FrameRect(&r, &brush);
}

}  // namespace

// --- one cell -----------------------------------------------------------------------

CFOColorCellObj::CFOColorCellObj() = default;
CFOColorCellObj::~CFOColorCellObj() = default;

BOOL CFOColorCellObj::HitTest(int x, int y) const { return m_rect.PtInRect(CPoint(x, y)); }

// Drops the brush only when the colour really changes. Brush() makes a new one on the next draw,
// so repeated layouts with the same colours cost no GDI objects.
void CFOColorCellObj::SetColor(COLORREF color) {
    if (color != m_color) m_brush.DeleteObject();
    m_color = color;
}

CBrush& CFOColorCellObj::Brush() {
    if (!m_brush.IsCreated()) m_brush.CreateSolidBrush(m_color);
    return m_brush;
}

// Pairs with RestoreDC, which undoes the brush, pen and background mode in one step. There is a
// single saved slot per cell, so calls for the same cell must not nest.
void CFOColorCellObj::PrepareDC(CDC* pDC) {
    m_savedDC = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(&Brush());
    pDC->SelectStockObject(NULL_PEN);
}

void CFOColorCellObj::RestoreDC(CDC* pDC) { pDC->RestoreDC(m_savedDC); }

void CFOColorCellObj::Draw(CDC* pDC) {
    PrepareDC(pDC);
    pDC->FillSolidRect(&m_rect, Face());
    CRect swatch = m_rect;
    swatch.DeflateRect(m_margin, m_margin);
    pDC->FillRect(&swatch, &Brush());
    Frame(pDC, swatch, Shadow());
    RestoreDC(pDC);
}

// The black frame lies one pixel outside the cell, over its neighbours. It must therefore be drawn
// after all cells, and InvalidateCell has to repaint more than the cell itself.
void CFOColorCellObj::DrawSelected(CDC* pDC) {
    CRect inner = m_rect;
    inner.DeflateRect(1, 1);
    Frame(pDC, inner, RGB(255, 255, 255));
    inner.DeflateRect(1, 1);
    Frame(pDC, inner, RGB(255, 255, 255));
    CRect outer = m_rect;
    outer.InflateRect(1, 1);
    Frame(pDC, outer, RGB(0, 0, 0));
}

// --- the palette ----------------------------------------------------------------------

CFODropColorPaletteControl::CFODropColorPaletteControl() : m_caption(kMoreColors) {
    LOGFONT lf{};
    GetDefaultGuiFont(&lf);
    m_font.CreateFontIndirect(&lf);
}
CFODropColorPaletteControl::~CFODropColorPaletteControl() = default;

// Keeps pHost as a plain pointer, so the host must outlive the control. The rectangle is in the
// host's client coordinates.
BOOL CFODropColorPaletteControl::Create(CWnd* pHost, COLORREF color, const CRect& rect, BOOL popup) {
    m_host = pHost;
    m_current = color;
    m_controlRect = rect;
    m_popup = popup;
    Layout();
    return TRUE;
}

void CFODropColorPaletteControl::InitColors() {
    // Cells are numbered row by row: index 10 takes row 1, column 2 of the table.
    for (int i = 0; i < kCells; ++i) m_cells[static_cast<size_t>(i)].SetColor(kPalette[i / kColumns][i % kColumns]);
}

// Cuts the area up from the outside in, and the cells get what is left. For a 300 by 200 pop-up
// the margins leave (2, 4)-(298, 198), the buttons take y 180 to 198 and the separator 176 to 180.
// The cells end at 174 and start at 14, below the strip that only a pop-up has.
void CFODropColorPaletteControl::Layout() {
    InitColors();
    CRect work = m_controlRect;
    work.DeflateRect(m_margin, 4, m_margin, m_margin);
    if (m_buttonRow) {
        m_separatorRect = CRect(work.left, work.bottom - 22, work.right, work.bottom - 18);
        m_buttonRect = CRect(work.left, work.bottom - 18, work.right, work.bottom);
        m_savedButtonRect = m_buttonRect;
        work.bottom -= 24;
    }
    if (m_popup) work.top += 10;
    LayoutCells(work);
}

void CFODropColorPaletteControl::LayoutCells(const CRect& rect) {
    m_cellArea = rect;
    const double w = rect.Width(), h = rect.Height();
    // Each edge is computed from the full size, not by adding up a rounded cell size, so
    // neighbours share edges and the last one meets the border. A height of 160 gives row offsets
    // 0, 26, 53, 80, 106, 133 and 160.
    auto x = [&](int i) { return rect.left + static_cast<int>(w * i / m_columns); };
    auto y = [&](int j) { return rect.top + static_cast<int>(h * j / m_rows); };
    for (int k = 0; k < kCells; ++k) {
        const int col = k % m_columns, row = k / m_columns;
        m_cells[static_cast<size_t>(k)].SetRect(CRect(x(col), y(row), x(col + 1), y(row + 1)));
    }
}

// Takes the new client size from the host; without a live host window it lays out again in the old
// rectangle.
void CFODropColorPaletteControl::UpdateLayout() {
    if (m_host && m_host->GetSafeHwnd()) m_host->GetClientRect(&m_controlRect);
    Layout();
}

int CFODropColorPaletteControl::CurrentCell() const {
    int found = -1;
    for (int i = 0; i < kCells; ++i)
        if (m_cells[static_cast<size_t>(i)].GetColor() == m_current) found = i;
    return found;
}

void CFODropColorPaletteControl::DrawBorder(CDC* pDC, const CRect& rect, int) {
    pDC->Draw3dRect(&rect, RGB(255, 255, 255), RGB(0, 0, 0));
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    pDC->Draw3dRect(&inner, Face(), Shadow());
}

// The outermost line is one pixel outside the given rectangle, which is why InvalidateButtonRow
// inflates by one.
void CFODropColorPaletteControl::DrawHotFrame(CDC* pDC, int left, int top, int right, int bottom) {
    CRect r(left, top, right, bottom);
    CRect inner = r;
    inner.DeflateRect(1, 1);
    Frame(pDC, inner, RGB(255, 255, 255));
    inner.DeflateRect(1, 1);
    Frame(pDC, inner, RGB(255, 255, 255));
    r.InflateRect(1, 1);
    Frame(pDC, r, RGB(0, 0, 0));
}

// Splits the row at its middle when the line-style button is on; InLineStyleHalf and the hot
// frames in Draw use the same middle and must change with it. For a row from 2 to 298 the left
// button ends at 150 and the right one starts at 151. With a sample, the last 21 pixels show the
// current colour and the caption stops at 275.
void CFODropColorPaletteControl::DrawButtonRow(CDC* pDC, BOOL withSample) {
    CRect row = m_savedButtonRect;
    pDC->FillSolidRect(&row, Face());
    CRect more = row;
    if (m_lineStyleButton) {
        CRect line(row.left, row.top, row.left + row.Width() / 2, row.bottom);
        more.left = line.right + 1;
        m_buttonRect = line;
        line.DeflateRect(2, 2);
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->DrawText(kLineStyle, -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    CRect caption = more;
    if (withSample) {
        caption.right = more.right - 23;
        CRect sample(more.right - 21, more.top, more.right, more.bottom);
        pDC->Draw3dRect(&sample, Shadow(), RGB(255, 255, 255));
        sample.DeflateRect(4, 4);
        pDC->FillSolidRect(&sample, m_current);
        Frame(pDC, sample, Shadow());
    }
    caption.DeflateRect(2, 2);
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->DrawText(m_caption, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Puts back the whole row after the left half was stored above, so the member agrees with
    // Layout again.
    m_buttonRect = m_savedButtonRect;
}

// Paints from back to front: face, border, cells, then the selected cell, whose frame overlaps its
// neighbours. The button row comes last, with a sample only when no cell holds the current colour.
void CFODropColorPaletteControl::Draw(CDC* pDC) {
    CFont* oldFont = pDC->SelectObject(&m_font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->FillSolidRect(&m_controlRect, Face());
    if (m_popup)
        pDC->Draw3dRect(CRect(m_controlRect.left + m_margin, m_controlRect.top + 10, m_controlRect.right - m_margin,
                              m_controlRect.top + 12),
                        Shadow(), RGB(255, 255, 255));
    DrawBorder(pDC, m_controlRect, m_borderStyle);
    for (CFOColorCellObj& cell : m_cells) cell.Draw(pDC);
    const int current = CurrentCell();
    if (current >= 0) m_cells[static_cast<size_t>(current)].DrawSelected(pDC);
    if (m_buttonRow) {
        pDC->Draw3dRect(&m_separatorRect, Shadow(), RGB(255, 255, 255));
        DrawButtonRow(pDC, current < 0);
        const CRect row = m_savedButtonRect;
        const int middle = row.left + row.Width() / 2;
        if (m_lineStyleButton && m_lineStyleHot) DrawHotFrame(pDC, row.left, row.top, middle, row.bottom);
        if (m_moreColorsHot)
            DrawHotFrame(pDC, m_lineStyleButton ? middle + 1 : row.left, row.top, row.right, row.bottom);
    }
    // The font is a member and must not stay selected in the caller's DC, since GDI can't properly
    // delete a selected object.
    if (oldFont) pDC->SelectObject(oldFont);
}

// Posts instead of sending, so the receiver acts only after the current input handler has
// returned.
void CFODropColorPaletteControl::Post(UINT message, COLORREF color) {
    if (m_host && m_host->GetSafeHwnd()) m_host->PostMessage(message, color, 0);
}

// Accepts -1, so callers can pass a CurrentCell() result unchecked.
void CFODropColorPaletteControl::InvalidateCell(int index) {
    if (index < 0 || !m_host || !m_host->GetSafeHwnd()) return;
    CRect r = CellRect(index);
    r.InflateRect(2, 2);
    m_host->InvalidateRect(&r, FALSE);
}

void CFODropColorPaletteControl::InvalidateButtonRow() {
    if (!m_host || !m_host->GetSafeHwnd()) return;
    CRect r = m_savedButtonRect;
    r.InflateRect(1, 1);
    m_host->InvalidateRect(&r, FALSE);
}

bool CFODropColorPaletteControl::InLineStyleHalf(CPoint point) const {
    const CRect& row = m_savedButtonRect;
    return m_lineStyleButton && row.PtInRect(point) && point.x < row.left + row.Width() / 2;
}

// A hit on the button row changes only the hot flags and keeps the current colour; a point outside
// both cells and row changes nothing.
int CFODropColorPaletteControl::SelectCellAt(int x, int y) {
    for (int i = 0; i < kCells; ++i) {
        if (!m_cells[static_cast<size_t>(i)].HitTest(x, y)) continue;
        // Must be read before m_current changes, because CurrentCell() works from m_current.
        const int old = CurrentCell();
        m_current = m_cells[static_cast<size_t>(i)].GetColor();
        InvalidateCell(old);
        InvalidateCell(i);
        // The row also needs repainting when the old colour had no cell, because its sample now
        // disappears.
        if (old < 0 || m_moreColorsHot || m_lineStyleHot) InvalidateButtonRow();
        m_moreColorsHot = m_lineStyleHot = FALSE;
        return i;
    }
    if (m_buttonRow && m_savedButtonRect.PtInRect(CPoint(x, y))) {
        const bool line = InLineStyleHalf(CPoint(x, y));
        m_lineStyleHot = line;
        m_moreColorsHot = !line;
        InvalidateButtonRow();
    }
    return -1;
}

// While the line-style button is hot nothing is posted, but a pop-up is still hidden.
void CFODropColorPaletteControl::PickColor(COLORREF color, LPARAM) {
    if (!m_lineStyleHot) Post(WM_PALETTE_PICKED, color);
    InvalidateButtonRow();
    if (m_popup && m_host && m_host->GetSafeHwnd()) m_host->ShowWindow(SW_HIDE);
}

void CFODropColorPaletteControl::CancelPick(COLORREF color, LPARAM) {
    Post(WM_PALETTE_CANCELLED, color);
    InvalidateButtonRow();
    if (m_popup && m_host && m_host->GetSafeHwnd()) m_host->ShowWindow(SW_HIDE);
}

void CFODropColorPaletteControl::OnLButtonDown(CPoint point) { SelectCellAt(point.x, point.y); }
void CFODropColorPaletteControl::OnMouseMove(CPoint point) { SelectCellAt(point.x, point.y); }

void CFODropColorPaletteControl::OnLButtonUp(CPoint point) {
    if (m_moreColorsHot || m_lineStyleHot) {
        // The line-style flag stays until the next move, so the deactivation
        // that follows hiding picks nothing.
        m_moreColorsHot = FALSE;
        InvalidateButtonRow();
    }
    for (CFOColorCellObj& cell : m_cells)
        if (cell.HitTest(point.x, point.y)) {
            // Pressing or dragging onto a cell went through SelectCellAt, which cleared the
            // line-style flag, so PickColor does post here.
            PickColor(cell.GetColor());
            return;
        }
    if (!m_buttonRow || !m_savedButtonRect.PtInRect(point)) return;
    Post(InLineStyleHalf(point) ? WM_PALETTE_LINE_STYLE : WM_PALETTE_MORE_COLORS, m_current);
    if (m_popup && m_host && m_host->GetSafeHwnd()) m_host->ShowWindow(SW_HIDE);
}

// The index must be within 0 to kCells - 1, as it isn't checked here; OnKeyDown wraps or stops
// before calling.
void CFODropColorPaletteControl::MoveTo(int index) {
    const int old = CurrentCell();
    m_current = m_cells[static_cast<size_t>(index)].GetColor();
    InvalidateCell(old);
    InvalidateCell(index);
    if (old < 0) InvalidateButtonRow();
}

BOOL CFODropColorPaletteControl::OnKeyDown(UINT nChar) {
    // A colour without a cell counts as cell 0, so Right goes to cell 1 and Down to cell 8. Left
    // has its own branch that selects cell 0.
    const int at = std::max(0, CurrentCell());
    const int row = at / m_columns, col = at % m_columns;
    switch (nChar) {
        case VK_LEFT:
            if (at > 0) MoveTo(at - 1);
            else if (CurrentCell() < 0) MoveTo(0);
            return TRUE;
        // Right runs on through the rows and wraps from 47 to 0, while Left stops at 0.
        case VK_RIGHT: MoveTo(at == kCells - 1 ? 0 : at + 1); return TRUE;
        // Up and Down wrap within the column: Up from cell 3 gives 5 * 8 + 3 = 43, and Down from
        // 43 returns to 3.
        case VK_UP: MoveTo((row == 0 ? m_rows - 1 : row - 1) * m_columns + col); return TRUE;
        case VK_DOWN: MoveTo((row == m_rows - 1 ? 0 : row + 1) * m_columns + col); return TRUE;
        case VK_RETURN:
            // An embedded palette swallows Enter and Escape without posting, since there is
            // nothing to close.
            if (m_popup) PickColor(m_current);
            return TRUE;
        case VK_ESCAPE:
        case VK_CANCEL:
            if (m_popup) CancelPick(m_current);
            return TRUE;
        case VK_TAB:
            // The high bit of GetKeyState means the key is down. Shift+Tab hands the focus back to
            // the host's parent, while plain Tab acts as the more-colours button.
            if (GetKeyState(VK_SHIFT) & 0x8000) {
                CWnd* parent = m_host ? m_host->GetParent() : nullptr;
                if (parent) parent->SetFocus();
            } else if (m_buttonRow) {
                Post(WM_PALETTE_MORE_COLORS, m_current);
                if (m_popup && m_host && m_host->GetSafeHwnd()) m_host->ShowWindow(SW_HIDE);
            }
            return TRUE;
        default: return FALSE;
    }
}

// --- the host windows ------------------------------------------------------------------

CFOColorPaletteWnd::CFOColorPaletteWnd() = default;
// The window goes first, while m_control still exists for messages sent during destruction.
CFOColorPaletteWnd::~CFOColorPaletteWnd() {
    if (m_hWnd) DestroyWindow();
}

BOOL CFOColorPaletteWnd::CreatePaletteWindow(DWORD style, const CRect& rect, CWnd* pOwner, COLORREF color) {
    // The static registers the class once for all palettes. CS_DBLCLKS is what makes Windows send
    // the double-click message handled below.
    static LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    // The title names what the window holds; a window list shows it.
    if (!CreateEx(0, cls, "颜色", style, rect.left, rect.top, rect.Width(), rect.Height(),
                  pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    m_owner = pOwner;
    // Made only after the window exists, so messages sent during CreateEx find m_control null; the
    // handlers test for that.
    m_control = std::make_unique<CFODropColorPaletteControl>();
    CRect client;
    GetClientRect(&client);
    m_control->Create(this, color, client, TRUE);
    UpdateWindow();
    return TRUE;
}

// Has no effect before CreatePaletteWindow succeeds, as the flag lives in the control. Pass redraw
// FALSE when the window will be repainted anyway.
void CFOColorPaletteWnd::SetLineStyleButton(BOOL on, BOOL redraw) {
    if (!m_control) return;
    m_control->SetLineStyleButton(on);
    if (redraw && m_hWnd) {
        CRect r = m_control->ButtonRowRect();
        r.InflateRect(1, 1);
        InvalidateRect(&r, FALSE);
    }
}

// Second leg of a notification: the control posted it to this window, and it goes on to the owner
// with the same parameters.
LRESULT CFOColorPaletteWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PALETTE_PICKED:
        case WM_PALETTE_CANCELLED:
        case WM_PALETTE_MORE_COLORS:
        case WM_PALETTE_LINE_STYLE:
            if (m_owner && m_owner->GetSafeHwnd()) m_owner->PostMessage(message, wParam, lParam);
            if (m_hWnd) ShowWindow(SW_HIDE);
            return 0;
        default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

// Claims the background is done, since OnPaint covers the whole client area; erasing first would
// flicker.
BOOL CFOColorPaletteWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CFOColorPaletteWnd::OnPaint() {
    // Constructed before the early returns, because its BeginPaint validates the update region.
    // Without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_control) return;
    CRect client;
    GetClientRect(&client);
    CDC mem;
    CBitmap bitmap;
    if (client.IsRectEmpty() || !mem.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height()))
        return;
    CBitmap* old = mem.SelectObject(&bitmap);
    m_control->Draw(&mem);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // Takes the bitmap out of the memory DC before both are destroyed.
    mem.SelectObject(old);
}

void CFOColorPaletteWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (m_control) m_control->UpdateLayout();
}

void CFOColorPaletteWnd::OnLButtonDown(UINT, CPoint point) {
    // Capture keeps the drag coming when the mouse leaves the window. It is also the test in
    // OnMouseMove, so cells follow the mouse only while the button is held.
    SetCapture();
    if (m_control) m_control->OnLButtonDown(point);
}

void CFOColorPaletteWnd::OnMouseMove(UINT, CPoint point) {
    if (m_control && GetCapture() == this) m_control->OnMouseMove(point);
}

void CFOColorPaletteWnd::OnLButtonUp(UINT, CPoint point) {
    if (GetCapture() == this) ::ReleaseCapture();
    if (m_control) m_control->OnLButtonUp(point);
}

// The second press of a double click arrives here instead of in OnLButtonDown, so it neither takes
// capture nor selects; its release still reaches OnLButtonUp.
void CFOColorPaletteWnd::OnLButtonDblClk(UINT, CPoint) { SetFocus(); }

void CFOColorPaletteWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_control && m_control->OnKeyDown(nChar)) return;
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT CFOColorPaletteWnd::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS; }

// Repainting is enough, because Face() and Shadow() ask for the system colours at each draw.
void CFOColorPaletteWnd::OnSysColorChange() {
    CWnd::OnSysColorChange();
    Invalidate(FALSE);
}

// Flips to the other side of the anchor when the pop-up would reach the work area's edge. With a
// 300 by 200 pop-up, a work area of 1920 by 1040 and an anchor of (100, 100)-(200, 120), bit 0 set
// gives (100, 120) and clear gives (200, 120). An anchor bottom of 900 puts it above instead, as
// 900 + 200 passes 1040.
CPoint CFODropColorPaletteWnd::Placement(DWORD style, const CRect& anchor, const CRect& work, int width, int height) {
    const int top = anchor.bottom + height >= work.bottom ? anchor.top - height : anchor.bottom;
    int left;
    if (style & 1)
        left = anchor.left + width >= work.right ? anchor.right - width : anchor.left;
    else
        left = anchor.right + width < work.right ? anchor.right : anchor.left - width;
    return CPoint(left, top);
}

BOOL CFODropColorPaletteWnd::Create(DWORD style, const CRect& anchor, CWnd* pOwner, COLORREF color, int width,
                                    int height) {
    CRect work;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const CPoint at = Placement(style, anchor, work, width, height);
    // The style's low bit picks the placement; the window never sees it.
    if (!CreatePaletteWindow((style & ~1u) | WS_POPUP, CRect(at.x, at.y, at.x + width, at.y + height), pOwner, color))
        return FALSE;
    // Gives the pop-up the keyboard, so arrows, Enter and Escape reach OnKeyDown.
    SetFocus();
    return TRUE;
}

void CFODropColorPaletteWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CFOColorPaletteWnd::OnActivate(nState, pWndOther, bMinimized);
    // Clicking outside keeps the highlighted colour; a palette already
    // hidden by its own pick picks nothing more.
    if (nState == WA_INACTIVE && m_control && IsWindowVisible()) m_control->PickColor(m_control->GetCurrentColor());
}
