// The customisable bar's layout: rows wrapped to the space, control
// placeholders that leave vertical layouts, the chevron room and menu, and
// the bar's own painting around its control (gripper and chevron arrows).
#include <algorithm>

#include "bars/toolbar/ToolBarEx.h"

#include "platform/ui/BarPaintManager.h"
#include "controls/ButtonGlyphs.h"
#include "controls/ImageStrip.h"
#include "controls/NuvMenu.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

// The gripper is painted 3 pixels in and 4 pixels thick, so it ends exactly where this room does.
// Changing one means changing the other in OnPaint.
constexpr int kGripperRoom = 7;
// A wrap width meant to be larger than any real row, so that WrapToolBar leaves a horizontal bar
// on one row.
constexpr int kWideLength = 32767;
constexpr int kChevronUpImage = kGlyphChevronDown;
constexpr int kChevronDownImage = kGlyphChevronMore;

bool IsSeparator(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) != 0; }
bool IsPlaceholder(const TBBUTTON& b) { return IsSeparator(b) && b.idCommand != 0; }
bool IsHidden(const TBBUTTON& b) { return (b.fsState & TBSTATE_HIDDEN) != 0; }
bool Wraps(const TBBUTTON& b) { return (b.fsState & TBSTATE_WRAP) != 0; }

std::vector<TBBUTTON> ReadButtons(const CToolBarCtrl& ctrl) {
    std::vector<TBBUTTON> buttons(static_cast<size_t>(std::max(0, ctrl.GetButtonCount())));
    for (size_t i = 0; i < buttons.size(); ++i) ctrl.GetButton(static_cast<int>(i), &buttons[i]);
    return buttons;
}

// The layout's working copy of the buttons while one layout runs.
thread_local std::vector<TBBUTTON>* t_work = nullptr;
// CalcLayout sets this together with t_work and puts both back at its end, so a nested layout
// returns the outer one its copy and flags. WrapToolBar and CalcSize dereference t_work unchecked
// and may therefore run only inside CalcLayout; CalcButtonSize reads the control's buttons when
// t_work is null.
thread_local DWORD t_mode = 0;

}  // namespace

// The room depends only on the alignment flags: a bar aligned neither top nor bottom gets it as
// well. Painting and clicking therefore test IsFloating too, and the menu tests
// IsDockedVertically.
void CToolBarEx::UpdateChevronBorder() {
    m_chevronBorder = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) ? 0 : kChevronRoom;
}

// Shrinks the rectangle by the chevron room and the gripper, and refreshes m_chevronBorder on the
// way. Callers also pass an empty rectangle to learn the border as a negative extent: a vertical
// bar with a gripper gives top 7, bottom -60, so a height of -67.
void CToolBarEx::CalcInsideRect(CRect& rect, BOOL bHorz) {
    UpdateChevronBorder();
    const bool gripper = (m_dwStyle & CBRS_GRIPPER) && !IsFloating();
    if (bHorz) {
        rect.right -= m_chevronBorder;
        if (gripper) rect.left += kGripperRoom;
    } else {
        rect.bottom -= m_chevronBorder;
        if (gripper) rect.top += kGripperRoom;
    }
}

// Takes styles and states from the working copy during a layout, but measures the rectangle in the
// live control. An index out of range gives an empty size.
CSize CToolBarEx::CalcButtonSize(int index, DWORD mode) const {
    const std::vector<TBBUTTON> read = t_work ? std::vector<TBBUTTON>() : ReadButtons(m_ctrl);
    const std::vector<TBBUTTON>& buttons = t_work ? *t_work : read;
    if (index < 0 || index >= static_cast<int>(buttons.size())) return CSize(0, 0);
    const TBBUTTON& b = buttons[static_cast<size_t>(index)];
    CRect item;
    m_ctrl.GetItemRect(index, &item);
    CSize size(item.Width(), item.Height());
    const int buttonHeight = HIWORD(static_cast<DWORD>(::SendMessage(m_ctrl.GetSafeHwnd(), TB_GETBUTTONSIZE, 0, 0)));
    // CalcSize adds a wrapping separator's height as the gap between two rows, so the cap keeps
    // that gap to one button height at most.
    if (IsSeparator(b)) size.cy = std::min<int>(size.cy, buttonHeight);
    CWnd* control = IsPlaceholder(b) ? GetDlgItem(b.idCommand) : nullptr;
    if (IsPlaceholder(b) && m_hideControlsWhenVertical) {
        if (!(mode & (LM_HORZ | LM_STRETCH))) return CSize(0, 0);
        // CalcLayout marks placeholders hidden in a bar docked at the side even when the mode asks
        // for a horizontal size. The child window's own size then stands in for the hidden item's.
        if (IsHidden(b) && control) {
            CRect r;
            control->GetWindowRect(&r);
            size = CSize(r.Width(), r.Height());
        }
    }
    // A separator that ends a row must not widen it; its height is kept because CalcSize needs it
    // for the gap below the row.
    if (IsSeparator(b) && Wraps(b) && !control) size.cx = 0;
    return size;
}

// Walks the working copy row by row and returns the extent without gripper or chevron room. With
// buttons of 24 x 22, the row A, B and a wrapping separator 8 high is 48 wide; y then moves to 22
// + 8 = 30, and C below it makes the result 48 x 52.
CSize CToolBarEx::CalcSize() const {
    const std::vector<TBBUTTON>& buttons = *t_work;
    const int buttonHeight = HIWORD(static_cast<DWORD>(::SendMessage(m_ctrl.GetSafeHwnd(), TB_GETBUTTONSIZE, 0, 0)));
    CSize extent(0, 0);
    int x = 0, y = 0, rowHeight = 0, count = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TBBUTTON& b = buttons[i];
        // Hidden placeholders stay in the walk because CalcButtonSize decides by mode whether they
        // take room.
        if (IsHidden(b) && !IsPlaceholder(b)) continue;
        const CSize s = CalcButtonSize(static_cast<int>(i), t_mode);
        rowHeight = std::max<int>(rowHeight, s.cy);
        extent.cx = std::max<int>(extent.cx, x + s.cx);
        extent.cy = std::max<int>(extent.cy, y + s.cy);
        x += s.cx;
        if (!IsHidden(b)) ++count;
        if (Wraps(b)) {
            // A row holding nothing but its separator, as with two separators in a row in a
            // vertical bar, still counts as one button high.
            if (IsSeparator(b) && count <= 1) rowHeight = buttonHeight;
            x = 0;
            y += rowHeight + (IsSeparator(b) ? s.cy : 0);
            rowHeight = 0;
            count = 0;
        }
    }
    return extent;
}

// Sets the wrap flags in the working copy and returns the number of rows. At width 60, A and B of
// 24, a separator of 8 and C of 24 reach 56 before C; C would make 80, so the separator gets the
// wrap, C starts the second row and the result is 2.
int CToolBarEx::WrapToolBar(int width) {
    std::vector<TBBUTTON>& buttons = *t_work;
    // Old wraps have to go first: the searches below take a wrap as the end of the previous row,
    // and CalcButtonSize gives a wrapped separator no width.
    for (TBBUTTON& b : buttons) b.fsState = static_cast<BYTE>(b.fsState & ~TBSTATE_WRAP);
    const int count = static_cast<int>(buttons.size());
    int wraps = 0, x = 0;
    for (int i = 0; i < count; ++i) {
        const TBBUTTON& b = buttons[static_cast<size_t>(i)];
        if (IsHidden(b) && !IsPlaceholder(b)) continue;
        const int w = CalcButtonSize(i, t_mode).cx;
        // The first item of a row is accepted however wide it is. This is what makes width 0 a
        // usable request for the narrowest bar.
        if (x + w <= width || x == 0) {
            x += w;
            continue;
        }
        // Wrap at a plain separator of this row, else before this button.
        int at = -1;
        for (int j = i; j >= 0 && !Wraps(buttons[static_cast<size_t>(j)]); --j) {
            const TBBUTTON& c = buttons[static_cast<size_t>(j)];
            if (!IsHidden(c) && IsSeparator(c) && c.idCommand == 0) {
                at = j;
                break;
            }
        }
        // No separator in this row, so the nearest visible button before this one ends it.
        // Placeholders are passed over, as a wrap is never set on them.
        for (int j = i - 1; at < 0 && j >= 0 && !Wraps(buttons[static_cast<size_t>(j)]); --j) {
            const TBBUTTON& c = buttons[static_cast<size_t>(j)];
            if (!IsHidden(c) && !IsPlaceholder(c)) at = j;
        }
        // With only placeholders or hidden items before it, the row has no place to break and runs
        // past the width.
        if (at < 0) {
            x += w;
            continue;
        }
        buttons[static_cast<size_t>(at)].fsState = static_cast<BYTE>(buttons[static_cast<size_t>(at)].fsState | TBSTATE_WRAP);
        ++wraps;
        x = 0;
        // The loop goes on with the item after the wrap, so items between it and the overflowing
        // one are measured again for the new row. Each wrap marks a new item, which is why the
        // loop ends.
        i = at;
    }
    return wraps + 1;
}

// Works on a copy of the buttons, so without LM_COMMIT the control keeps its present layout. The
// result includes the gripper and chevron room.
CSize CToolBarEx::CalcLayout(DWORD mode, int length) {
    std::vector<TBBUTTON> buttons = ReadButtons(m_ctrl);
    std::vector<TBBUTTON>* const outerWork = t_work;
    const DWORD outerMode = t_mode;
    t_work = &buttons;
    t_mode = mode;
    // Hiding placeholders follows where the bar is docked now, while wrapping follows the mode
    // asked for; the two can differ.
    const bool vertical = IsDockedVertically();
    // Placeholders take their control's width, hidden in vertical bars.
    for (TBBUTTON& b : buttons) {
        if (!IsPlaceholder(b)) continue;
        if (CWnd* control = GetDlgItem(b.idCommand)) {
            CRect r;
            control->GetWindowRect(&r);
            // For a separator the tool-bar control reads iBitmap as the width in pixels.
            b.iBitmap = r.Width();
        }
        if (vertical && m_hideControlsWhenVertical) b.fsState = static_cast<BYTE>(b.fsState | TBSTATE_HIDDEN);
        else b.fsState = static_cast<BYTE>(b.fsState & ~TBSTATE_HIDDEN);
    }
    // A bar of fixed size skips wrapping and so keeps the wraps its buttons already have.
    if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (mode & LM_VERTDOCK)) WrapToolBar(0);
        else if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (mode & LM_HORZDOCK)) WrapToolBar(kWideLength);
        else if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && length != -1) {
            CRect inside(0, 0, 0, 0);
            CalcInsideRect(inside, (mode & LM_LENGTHY) ? FALSE : TRUE);
            // The inside width is negative here: length 200 with only a gripper gives 200 - 7 =
            // 193. A length along the height wraps at 0 instead.
            WrapToolBar((mode & LM_LENGTHY) ? 0 : std::max(0, length + inside.Width()));
        } else WrapToolBar((mode & LM_HORZ) ? kWideLength : 0);
    }
    CSize size = CalcSize();
    if (mode & LM_COMMIT) {
        // The buttons are written before PlaceContent, which positions the child controls by the
        // control's new item rectangles.
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) WriteButton(i, buttons[static_cast<size_t>(i)]);
        m_delayedLayout = FALSE;
        PlaceContent();
    }
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, (mode & LM_HORZ) ? TRUE : FALSE);
    // Subtracting the negative border adds it: a vertical content of 24 x 300 with gripper becomes
    // 24 x 367.
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    t_work = outerWork;
    t_mode = outerMode;
    return size;
}

CSize CToolBarEx::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (!m_ctrl.GetSafeHwnd()) return CControlBar::CalcFixedLayout(bStretch, bHorz);
    // This path commits each time, so asking for the fixed size also rearranges the buttons and
    // child windows.
    const DWORD mode = LM_COMMIT | (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
    CSize size = CalcLayout(mode);
    ++size.cy;
    const CSize frame = CControlBar::CalcFixedLayout(bStretch, bHorz);
    if (bHorz) size.cx = std::max<int>(size.cx, frame.cx);
    else size.cy = std::max<int>(size.cy, frame.cy);
    return size;
}

// The control fills the bar's inside rectangle; child controls of
// placeholders sit over their buttons.
void CToolBarEx::PlaceContent() {
    if (!GetSafeHwnd() || !m_ctrl.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    CalcInsideRect(client, IsDockedVertically() ? FALSE : TRUE);
    m_ctrl.MoveWindow(client.left, client.top, std::max(0, client.Width()), std::max(0, client.Height()), TRUE);
    const bool hide = IsDockedVertically() && m_hideControlsWhenVertical;
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (child == &m_ctrl) continue;
        const int index = m_ctrl.CommandToIndex(static_cast<UINT>(child->GetDlgCtrlID()));
        // The placeholder of this child is no longer on the bar, for instance after customising,
        // so there is nowhere to put it.
        if (index < 0) {
            child->ShowWindow(SW_HIDE);
            continue;
        }
        CRect item, own;
        m_ctrl.GetItemRect(index, &item);
        child->GetWindowRect(&own);
        // Centres the child in its item: heights 22 and 18 give 2. A child taller than the item
        // starts at the item's top rather than above it.
        const int offset = std::max(0, (item.Height() - own.Height()) / 2);
        child->SetWindowPos(nullptr, client.left + item.left, client.top + item.top + offset, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        child->ShowWindow(hide ? SW_HIDE : SW_SHOW);
    }
}

BOOL CToolBarEx::BuildChevronMenu(CMenu& menu) {
    if (!IsDockedVertically() || m_chevronBorder == 0 || !m_ctrl.GetSafeHwnd()) return FALSE;
    CRect window;
    GetWindowRect(&window);
    const int zoneTop = window.bottom - kChevronZone;
    if (!menu.GetSafeHmenu() && !menu.CreatePopupMenu()) return FALSE;
    // Goes from the last button upwards and inserts at position 0, so the menu ends up in the
    // bar's order.
    for (int i = m_ctrl.GetButtonCount() - 1; i >= 0; --i) {
        TBBUTTON b{};
        CRect item;
        if (!m_ctrl.GetButton(i, &b) || !m_ctrl.GetItemRect(i, &item) || item.IsRectEmpty()) continue;
        m_ctrl.ClientToScreen(&item);
        // With the window's bottom at 600 the zone starts at 550: a button from 530 to 552 is
        // offered, and one ending at 530 stops the walk, since earlier buttons lie no lower.
        if (item.bottom < zoneTop) break;
        if (IsSeparator(b) && b.idCommand == 0) {
            menu.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
            continue;
        }
        if (b.fsStyle & TBSTYLE_DROPDOWN) continue;
        CString text = LoadStringResource(static_cast<UINT>(b.idCommand));
        if (text.IsEmpty()) continue;
        // Only the part before the newline becomes the menu text; command strings keep the tooltip
        // after it.
        const int newline = text.Find('\n');
        if (newline >= 0) text = text.Left(newline);
        menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(b.idCommand), text.GetString());
    }
    // Tested before the bar list is appended, so that list alone cannot make a menu.
    if (menu.GetMenuItemCount() <= 0) return FALSE;
    // Docked in a frame: the frame's bars to show or hide, when it has any.
    if (CFrameWnd* frame = GetDockingFrame()) GetBarPaintManager().AppendBarList(&menu, frame);
    return TRUE;
}

void CToolBarEx::OnLButtonDown(UINT nFlags, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    CRect window;
    GetWindowRect(&window);
    if (!IsFloating() && m_chevronBorder != 0 && GetParent() && screen.y >= window.bottom - kChevronZone) {
        CNuvMenu menu;
        if (!BuildChevronMenu(menu)) return;
        CWnd* main = AfxGetMainWnd();
        const UINT chosen = static_cast<UINT>(
            menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, main));
        // TPM_RETURNCMD makes the menu return the choice instead of sending it. The bar list gets
        // it first; other commands are posted, so they run after this click is handled.
        if (chosen && !RunBarListCommand(GetDockingFrame(), chosen) && main) main->PostMessage(WM_COMMAND, chosen, 0);
        return;
    }
    CControlBar::OnLButtonDown(nFlags, point);
}

BOOL CToolBarEx::PaintControl(CDC&) { return FALSE; }
COLORREF CToolBarEx::BackgroundColour() const { return GetSysColor(COLOR_BTNFACE); }

// Item rectangles are in the control's coordinates, so dc must draw on the control and not on the
// bar.
void CToolBarEx::PaintPlaceholders(CDC& dc) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < m_ctrl.GetButtonCount(); ++i) {
        TBBUTTON b{};
        CRect item;
        if (!m_ctrl.GetButton(i, &b) || !IsPlaceholder(b) || !m_ctrl.GetItemRect(i, &item)) continue;
        dc.FillSolidRect(item.CenterPoint().x - 1, item.top, 2, item.Height(), face);
    }
}

// The bar around its control: the face colour, a dotted gripper, and in a
// vertical bar the chevron arrows in the room at its bottom.
void CToolBarEx::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, BackgroundColour());
    if (!IsFloating()) GetBarPaintManager().PaintDockArea(this, &dc, client);
    // The commit clears m_delayedLayout, so a postponed layout runs once, at the next paint.
    if (m_delayedLayout) CalcLayout(LM_COMMIT | (IsDockedVertically() ? LM_VERTDOCK : LM_HORZ | LM_HORZDOCK));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if ((m_dwStyle & CBRS_GRIPPER) && !IsFloating()) {
        const bool horizontalBar = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
        // A bar 28 high gets strips at i = 0, 2 ... 18, ten in all, leaving about 4 pixels free at
        // both ends.
        if (horizontalBar)
            for (int i = 0; i < client.Height() - 8; i += 2) dc.FillSolidRect(client.left + 3, client.top + 4 + i, 4, 1, shadow);
        else
            for (int i = 0; i < client.Width() - 8; i += 2) dc.FillSolidRect(client.left + 4 + i, client.top + 3, 1, 4, shadow);
    }
    if (!IsFloating() && m_chevronBorder != 0 && EnsureButtonGlyphs() && ButtonGlyphStrip() &&
        ButtonGlyphStrip()->GetImageCount() > kChevronDownImage) {
        // The arrows start at the top of the zone that OnLButtonDown tests, through the same
        // kChevronZone.
        DrawButtonGlyph(&dc, kChevronDownImage, CPoint(client.left, client.bottom - kChevronZone));
        DrawButtonGlyph(&dc, kChevronUpImage, CPoint(client.right - 13, client.bottom - kChevronZone));
    }
}
