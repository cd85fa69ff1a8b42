/*
 * Draws a menu as a row of title cells in a control bar, together with the window's icon and
 * title, the buttons of a maximised MDI child and areas drawn by supplied painter callbacks. Cell
 * positions are computed lazily: setters clear a validity flag, and queries, hit tests and
 * painting go through Layout, which rebuilds the cells when that flag is clear or the client width
 * changed. Clicks and Alt keys both end in TrackCell, which runs the pop-up and posts the chosen
 * command to the parent frame. The MDI buttons are derived afresh from the active child on each
 * use, and an idle-time check repaints the bar when that child or its style changes. One file-wide
 * record of the resting pointer keeps a title dark after its pop-up closes.
 */
#include "platform/ui/MenuBar.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CMenuBarCtrl, CControlBar)

namespace {

// Where the pointer rested when a bar's pop-up closed (one pop-up is open at
// a time): no title of that bar lights until the pointer moves.
struct RestingPointer {
    // Null while no pointer is resting. It is only compared with a bar's address and never
    // followed.
    const CMenuBarCtrl* bar = nullptr;
    // In the client coordinates of that bar, so it compares directly with the point of a mouse
    // move.
    CPoint point;
};
RestingPointer g_resting;

constexpr int kCellPadding = 12;  // text margin inside a cell, both sides together
// Layout may shrink a cell down to its text plus this, but no further.
constexpr int kLeastCellPadding = 4;  // the least of it in a window too narrow for the title
constexpr int kBarMargin = 2;     // above and below the cells
constexpr int kTitleGap = 6;      // between the title and the cells or buttons

// The menu text as a cell shows it: "&&" is "&", a single "&" only marks
// the mnemonic, the accelerator text after a tab is dropped.
CString CellText(const CString& text, char* mnemonic) {
    // Example: "&File\tAlt" gives "File" with mnemonic 'F', and "A&&B" gives "A&B" with none. The
    // mnemonic comes back in upper case, which is what TranslateMenuKey compares with the key
    // code, and 0 means there is none. Pass null when only the text is wanted.
    CString out;
    if (mnemonic) *mnemonic = 0;
    const char* s = text.GetString();
    for (int i = 0; s[i] && s[i] != '\t'; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The pair is copied in one step so that the second byte is never examined as a character
        // of its own. A lead byte at the very end of the text falls through and is copied alone.
        if (c >= 0x81 && s[i + 1]) {  // a GBK character: both bytes as they are
            out += s[i];
            out += s[++i];
            continue;
        }
        // Only the marker is dropped here; the letter after it is added by the next round of the
        // loop. When several letters are marked, the first one counts.
        if (s[i] == '&') {
            if (s[i + 1] == '&') {
                out += '&';
                ++i;
            } else if (s[i + 1] && mnemonic && !*mnemonic) {
                *mnemonic = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + 1])));
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

void SelectBarFont(CDC& dc, CFont& font) {
    // The caller supplies the font object because the DC goes on using the font after this
    // returns. Layout measures and OnPaint draws with this same font, so the measured cell widths
    // fit the drawn texts.
    const LOGFONT lf = MakeLogFont("宋体", 12);
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
}

}  // namespace

void CMenuBarCtrl::PaintFrameIcon(CDC& dc, HICON icon) const {
    constexpr int kIconSize = 16;
    ImageData pixels;
    // The icon is drawn only when the leading space reserved by SetLeadingWidth can hold its 16
    // pixels; otherwise it would run into the left area or the first cell.
    if (!icon || m_leadingWidth < kIconSize || !GetIconPixels(icon, pixels)) return;
    CBitmap picture;
    if (!picture.FromImageData(pixels)) return;
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&picture);
    // The icon's own size may differ from 16 by 16, so it is scaled, and HALFTONE averages pixels
    // instead of dropping them.
    dc.SetStretchBltMode(HALFTONE);
    dc.StretchBlt(1, (client.Height() - kIconSize) / 2, kIconSize, kIconSize, &memory, 0, 0, pixels.width,
                  pixels.height, SRCCOPY);
    // The picture must be out of the memory DC before both are destroyed at the end of the method.
    memory.SelectObject(old);
}

// The bar's height follows from the cell height plus the margin above and below; SetCellSize
// repeats the same sum.
CMenuBarCtrl::CMenuBarCtrl() { m_barHeight = m_cellHeight + 2 * kBarMargin; }
CMenuBarCtrl::~CMenuBarCtrl() {
    // Otherwise a later bar created at the same address would be taken for the one the pointer
    // rests on.
    if (g_resting.bar == this) g_resting.bar = nullptr;
}

void CMenuBarCtrl::SetMenu(HMENU hMenu) {
    // Only the handle is stored; the previous menu is not destroyed here. Before the window
    // exists, clearing the layout flag is enough, as the first query builds the cells.
    m_hMenu = hMenu;
    m_layoutValid = false;
    if (!GetSafeHwnd()) return;
    Invalidate();
    // The bar holding it lays itself out again around the new cells.
    if (m_displayMode == kModeHtmlBar)
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_SIZE, 0, 0);
}

void CMenuBarCtrl::SetDisplayMode(int mode) {
    m_displayMode = mode;
    if (GetSafeHwnd()) Invalidate();
}

void CMenuBarCtrl::SetCellSize(int width, int height) {
    // Zero or a negative size keeps the present value, so one dimension can be changed alone.
    m_cellWidth = width > 0 ? width : m_cellWidth;
    m_cellHeight = height > 0 ? height : m_cellHeight;
    m_layoutValid = false;
    SetBarHeight(m_cellHeight + 2 * kBarMargin);
}

void CMenuBarCtrl::SetPainters(const Painters& painters) {
    m_painters = painters;
    // The left area's width comes from a painter, so new painters can move the cells.
    m_layoutValid = false;
}

void CMenuBarCtrl::SetLeadingWidth(int width) {
    m_leadingWidth = width > 0 ? width : 0;
    m_layoutValid = false;
}

void CMenuBarCtrl::SetButtonAreaWidth(int width) {
    m_buttonAreaWidth = width > 0 ? width : 0;
    m_layoutValid = false;
}

int CMenuBarCtrl::LeftAreaWidth() const {
    if (!m_painters.leftArea) return 0;
    CRect area;
    // With a null DC the painter is asked only for its width; OnPaint calls the same function with
    // a DC and a 1 as third argument to draw. A negative answer counts as no area.
    const int width = m_painters.leftArea(nullptr, &area, 0, 0, 0);
    return width > 0 ? width : 0;
}

void CMenuBarCtrl::Layout() const {
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    // The client width is part of the cache key because a narrower window can shrink the cells.
    // Without a window the width is 0.
    if (m_layoutValid && client.Width() == m_layoutWidth) return;
    m_cells.clear();
    m_layoutWidth = client.Width();
    // Set before the menu is looked up, so a missing menu is remembered as an empty row and not
    // looked up again on each query.
    m_layoutValid = true;
    CMenu* menu = CMenu::FromHandle(m_hMenu);
    if (!menu) return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    SelectBarFont(dc, font);
    const int first = m_leadingWidth + LeftAreaWidth();
    // widths holds what each cell would like to have, spares how much of that it can give up. With
    // a minimum cell width of 40, a text of 50 gives a width of 62 and a spare of 8, and a text of
    // 20 gives 40 and 16.
    std::vector<int> widths, spares;
    int x = first, spare = 0;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const MenuItemInfo* item = menu->GetItem(i, MF_BYPOSITION);
        const CString text = item ? CellText(item->text, nullptr) : CString();
        const int textWidth = dc.GetTextExtent(text).cx;
        widths.push_back(std::max(m_cellWidth, textWidth + kCellPadding));
        spares.push_back(std::max(0, widths.back() - textWidth - kLeastCellPadding));
        spare += spares.back();
        x += widths.back();
    }
    // A narrow window: the cells give up room beside their texts, so the
    // title keeps at least the window's name between them and the buttons.
    CString title;
    // Only the normal mode shows a window title, so in the other modes the title stays empty and
    // no cell is shrunk.
    if (CWnd* frame = GetParent(); frame && m_displayMode == kModeNormal) frame->GetWindowText(title);
    const int right = client.right - m_buttonAreaWidth - GetMdiButtonsLayout().total.cx;
    const int wanted = title.IsEmpty() ? 0 : dc.GetTextExtent(title).cx + 2 * kTitleGap;
    // How far cells and title together overrun the free space, capped at what the cells can give.
    // Zero or less leaves the widths alone; when the cap applies, the title gets less than it
    // wants and is cut with an ellipsis.
    const int missing = title.IsEmpty() || client.Width() <= 0 ? 0 : std::min(spare, x + wanted - right);
    int given = 0;
    // Example: spares of 8 and 16 with 10 missing. The first cell gives 8 * 10 / 24 = 3, and the
    // last gives the remaining 7, so the rounding loss of the division does not add up.
    for (size_t i = 0; missing > 0 && i < widths.size(); ++i) {
        // Each cell in proportion to its room, the last one taking what is left.
        const int part = i + 1 == widths.size() ? missing - given : spares[i] * missing / std::max(1, spare);
        // The last cell's remainder can exceed its own spare, so it is capped too; a few pixels
        // may then stay missing rather than the text being cut.
        const int taken = std::min(spares[i], std::max(0, part));
        widths[i] -= taken;
        given += taken;
    }
    // The positions are assigned only now, from the final widths, so that the cells stay adjacent.
    x = first;
    for (const int width : widths) {
        m_cells.emplace_back(x, kBarMargin, x + width, kBarMargin + m_cellHeight);
        x += width;
    }
}

int CMenuBarCtrl::GetCellCount() const {
    Layout();
    return static_cast<int>(m_cells.size());
}

CRect CMenuBarCtrl::GetCellRect(int index) const {
    Layout();
    // An index out of range gives an empty rectangle.
    if (index < 0 || index >= static_cast<int>(m_cells.size())) return {};
    return m_cells[static_cast<size_t>(index)];
}

int CMenuBarCtrl::HitTestCell(CPoint point) const {
    Layout();
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].PtInRect(point)) return static_cast<int>(i);
    // No cell is under the point; the other index-like results of this class use -1 in the same
    // way.
    return -1;
}

CRect CMenuBarCtrl::GetLeftAreaRect() const {
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    return {m_leadingWidth, 0, m_leadingWidth + LeftAreaWidth(), client.bottom};
}

CRect CMenuBarCtrl::GetButtonAreaRect() const {
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    // Clamped at 0 for a window narrower than its button area.
    return {std::max(0, client.right - m_buttonAreaWidth), 0, client.right, client.bottom};
}

CRect CMenuBarCtrl::GetCaptionRect() const {
    // The cells must be current before m_cells is read directly below.
    Layout();
    CRect client;
    if (GetSafeHwnd()) GetClientRect(&client);
    const int left = m_cells.empty() ? GetLeftAreaRect().right : m_cells.back().right;
    const int right = GetButtonAreaRect().left - GetMdiButtonsLayout().total.cx;
    // When the cells already reach past the buttons, the result is an empty rectangle at the
    // cells' end and not an inverted one.
    return {left, 0, std::max(left, right), client.bottom};
}

CRect CMenuBarCtrl::GetTitleRoom() const {
    CRect room = GetCaptionRect();
    room.DeflateRect(kTitleGap, 0);
    // A caption of 12 pixels or less has no room left once 6 are taken from each side; callers
    // then get an empty rectangle and draw no title.
    if (room.right <= room.left) return {};
    return room;
}

CSize CMenuBarCtrl::GetContentSize() const {
    Layout();
    CSize size = GetMdiButtonsLayout().total;
    // The title buttons keep the right end in every mode: a bar sized to
    // its content still shows the main window's own buttons.
    size.cx += m_buttonAreaWidth;
    for (const CRect& cell : m_cells) {
        size.cx += cell.Width();
        // The height is that of the tallest of the MDI buttons and the cells; the margins of the
        // bar are not included.
        size.cy = std::max(size.cy, static_cast<LONG>(cell.Height()));
    }
    return size;
}

CWnd* CMenuBarCtrl::CommandTarget() const {
    // The parent frame gets the commands even when the bar is nested in another window; the direct
    // parent serves only when there is no such frame.
    if (CWnd* frame = GetParentFrame()) return frame;
    return GetParent();
}

// Help, then minimise and restore (a child with a minimise box) or maximise
// (a maximise box alone), then close: 2 pixels from the group's start and
// apart, centred across the bar, the group ending at the button area.
MdiButtonsLayout CMenuBarCtrl::GetMdiButtonsLayout() const {
    // Early returns leave child unset when there is no maximised child to serve, and callers test
    // child for that. A child without any button still sets child but leaves the total width as it
    // was.
    MdiButtonsLayout layout;
    layout.bar = const_cast<CMenuBarCtrl*>(this);
    layout.button = GetBarPaintManager().MdiButtonSize(false);
    layout.initialised = true;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CommandTarget());
    // This must not call Layout: Layout itself asks for the width of these buttons.
    if (!frame || !GetSafeHwnd() || m_displayMode == kModeHidden) return layout;
    BOOL maximised = FALSE;
    CMDIChildWnd* child = frame->MDIGetActive(&maximised);
    if (!child || !maximised) return layout;
    layout.child = child;
    const DWORD style = child->GetStyle();
    layout.close = (style & WS_SYSMENU) != 0;
    layout.minimise = (style & WS_MINIMIZEBOX) != 0;
    layout.maximise = (style & WS_MAXIMIZEBOX) != 0;
    layout.help = layout.maximise && (child->GetExStyle() & WS_EX_CONTEXTHELP) != 0;
    // Pointers to the rectangles of the buttons in use, from left to right. The rectangles of the
    // others are not touched, and PaintMdiButtons skips them as empty.
    std::vector<CRect*> order;
    if (layout.help) order.push_back(&layout.helpRect);
    // With a minimise box the middle button is restore, and the maximise rectangle stays unset
    // even if the child has a maximise box as well.
    if (layout.minimise) {
        order.push_back(&layout.minimiseRect);
        order.push_back(&layout.restoreRect);
    } else if (layout.maximise) {
        order.push_back(&layout.maximiseRect);
    }
    if (layout.close) order.push_back(&layout.closeRect);
    if (order.empty()) return layout;
    const CSize one = layout.button;
    const int count = static_cast<int>(order.size());
    // Example: three buttons 16 wide take 2 + 3 * 18 = 56 pixels. They start at offsets 2, 20 and
    // 38, and the last ends 2 pixels before the button area.
    layout.total = CSize(2 + count * (one.cx + 2), one.cy);
    CRect client;
    GetClientRect(&client);
    int x = GetButtonAreaRect().left - layout.total.cx + 2;
    const int top = (client.Height() - one.cy) / 2;
    for (CRect* rect : order) {
        *rect = CRect(x, top, x + one.cx, top + one.cy);
        x += one.cx + 2;
    }
    return layout;
}

namespace {

const CRect& MdiRect(const MdiButtonsLayout& layout, MdiButton button) {
    switch (button) {
        case MdiButton::kClose: return layout.closeRect;
        case MdiButton::kMaximise: return layout.maximiseRect;
        case MdiButton::kRestore: return layout.restoreRect;
        case MdiButton::kMinimise: return layout.minimiseRect;
        // Help leaves the switch and shares the final return, so every path returns a rectangle.
        case MdiButton::kHelp: break;
    }
    return layout.helpRect;
}

constexpr MdiButton kMdiButtons[] = {MdiButton::kHelp, MdiButton::kMinimise, MdiButton::kRestore,
                                     MdiButton::kMaximise, MdiButton::kClose};

// A plain push button with its glyph drawn in lines.
void PaintPlainMdiButton(CDC& dc, MdiButton button, const CRect& r, bool pressed) {
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    // Swapping the light and dark edges makes the button look sunken.
    dc.Draw3dRect(&r, pressed ? dark : light, pressed ? light : dark);
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    // The glyph takes a little under half of the shorter side: a 16 by 14 button gives 14 / 2 - 1
    // = 6 pixels. Below 4 pixels the shapes would no longer be readable.
    const int size = std::max(4, std::min(r.Width(), r.Height()) / 2 - 1);
    // A pressed glyph moves one pixel right and down along with the sunken edge.
    const int x = r.left + (r.Width() - size) / 2 + (pressed ? 1 : 0);
    const int y = r.top + (r.Height() - size) / 2 + (pressed ? 1 : 0);
    switch (button) {
        case MdiButton::kClose:
            // Two diagonals, one row at a time; each dot is 2 pixels wide to thicken the stroke.
            for (int i = 0; i < size; ++i) {
                dc.FillSolidRect(x + i, y + i, 2, 1, ink);
                dc.FillSolidRect(x + size - 1 - i, y + i, 2, 1, ink);
            }
            break;
        case MdiButton::kMinimise: dc.FillSolidRect(x, y + size - 2, size, 2, ink); break;
        case MdiButton::kMaximise:
            dc.Draw3dRect(x, y, size, size, ink, ink);
            dc.FillSolidRect(x, y + 1, size, 1, ink);
            break;
        case MdiButton::kRestore:
            dc.Draw3dRect(x + 2, y, size - 2, size - 2, ink, ink);
            // Clears the part of the rear window that the front one covers, so this has to come
            // between the two outlines.
            dc.FillSolidRect(x, y + 2, size - 2, size - 2, GetSysColor(COLOR_BTNFACE));
            dc.Draw3dRect(x, y + 2, size - 2, size - 2, ink, ink);
            break;
        case MdiButton::kHelp:
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(ink);
            dc.DrawText("?", -1, const_cast<CRect*>(&r), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            break;
    }
}

}  // namespace

int CMenuBarCtrl::MdiButtonAt(CPoint point) const {
    const MdiButtonsLayout layout = GetMdiButtonsLayout();
    // The result is the MdiButton value as an int, which is how the hot and pressed members keep
    // it; -1 means none.
    if (!layout.child) return -1;
    for (MdiButton button : kMdiButtons)
        if (MdiRect(layout, button).PtInRect(point)) return static_cast<int>(button);
    return -1;
}

void CMenuBarCtrl::PaintMdiButtons(CDC& dc) {
    const MdiButtonsLayout layout = GetMdiButtonsLayout();
    if (!layout.child) return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CPoint mouse(cursor);
    ScreenToClient(&mouse);
    CBarPaintManager& manager = GetBarPaintManager();
    for (MdiButton button : kMdiButtons) {
        const CRect& rect = MdiRect(layout, button);
        if (rect.IsRectEmpty()) continue;
        // The pointer is read again at paint time, so a button counts as hot or pressed only while
        // the pointer is on it. A pressed button therefore springs back when the mouse is dragged
        // off it and sinks again when it returns.
        const bool hot = m_hotMdiButton == static_cast<int>(button) && rect.PtInRect(mouse);
        const bool pressed = m_pressedMdiButton == static_cast<int>(button) && rect.PtInRect(mouse);
        // Help, and maximise without a minimise box, are always plain.
        const bool faced = button != MdiButton::kHelp && !(button == MdiButton::kMaximise && !layout.minimise) &&
                           manager.PaintMdiButtonFace(&dc, button, rect, hot, pressed, layout);
        if (!faced) PaintPlainMdiButton(dc, button, rect, pressed);
    }
}

void CMenuBarCtrl::RunMdiButton(int button) {
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CommandTarget());
    // The active child is looked up again at the moment of the click instead of keeping a pointer
    // from an earlier layout.
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    if (!child) return;
    switch (static_cast<MdiButton>(button)) {
        // Sent as a system command, so the child's own handling of closing takes part. The child
        // may be gone afterwards, and nothing below the switch uses it.
        case MdiButton::kClose: child->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); break;
        case MdiButton::kMinimise: child->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
        case MdiButton::kRestore: frame->MDIRestore(child); break;
        case MdiButton::kMaximise: frame->MDIMaximize(child); break;
        case MdiButton::kHelp: child->SendMessage(WM_SYSCOMMAND, SC_CONTEXTHELP, 0); break;
    }
    // The command may also have ended the bar's window, for instance when the frame goes down with
    // it.
    if (GetSafeHwnd()) Invalidate();
}

void CMenuBarCtrl::CheckMdiState() {
    const MdiButtonsLayout layout = GetMdiButtonsLayout();
    const HWND child = layout.child ? layout.child->GetSafeHwnd() : nullptr;
    const DWORD state = layout.child ? layout.child->GetStyle() : 0;
    // Called at every idle update, so the usual case has to end here without a repaint. The style
    // is compared as well because it decides which buttons are shown; no maximised child counts as
    // null and 0.
    if (child == m_mdiChild && state == m_mdiState) return;
    m_mdiChild = child;
    m_mdiState = state;
    // The cells leave the title room beside the buttons.
    m_layoutValid = false;
    Invalidate();
    // The buttons come or go: the holder of an embedded bar makes room.
    if (m_displayMode == kModeHtmlBar)
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_SIZE, 0, 0);
}

void CMenuBarCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Painted first as a base, since the painters below may be absent or decline to draw.
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    if (m_displayMode == kModeHidden) {
        // Hidden for good: shown anyway, the bar takes no room.
        if (client.bottom != 0) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CRect area = client;
    int painted = 0;
    // Emptied on each paint, so it names a title only if this paint drew one: either the area a
    // title painter left in its rectangle or the text placed by PaintWindowTitle.
    m_titleRect.SetRectEmpty();
    if (m_displayMode == kModeHtmlBar) {
        painted = GetBarPaintManager().PaintBarBackground(this, &dc, client) ? 1 : 0;
    } else if (m_displayMode == kModeEmbedded && m_painters.background) {
        painted = m_painters.background(&dc, &area);
    } else if (m_displayMode == kModeNormal && m_painters.title) {
        painted = m_painters.title(&dc, &area, 1, nullptr, nullptr);
        if (painted && !CRect(area).IsRectEmpty()) m_titleRect = area;
    }
    CFont font;
    // The window title and the cells below are drawn with this font and a transparent background,
    // so both are set before either is painted.
    SelectBarFont(dc, font);
    dc.SetBkMode(TRANSPARENT);
    // The plain title is the fallback for a missing title painter and for one that returned 0.
    if (!painted && m_displayMode == kModeNormal) PaintWindowTitle(dc);
    if (m_painters.leftArea) {
        CRect left = GetLeftAreaRect();
        m_painters.leftArea(&dc, &left, 1, 0, 0);
    }
    // From here the order is the stacking order: cells go over the background and title, then the
    // MDI buttons, and the title buttons last.
    PaintCells(dc);
    PaintMdiButtons(dc);
    if (m_painters.buttons && m_buttonAreaWidth > 0) {
        CRect buttons = GetButtonAreaRect();
        m_painters.buttons(&dc, &buttons);
    }
}

// No caption picture: the frame's icon before the cells and its title in
// the free space, never under the cells or the buttons.
void CMenuBarCtrl::PaintWindowTitle(CDC& dc) {
    CString title;
    if (CWnd* frame = GetParent()) {
        frame->GetWindowText(title);
        // Drawn before the checks for title and room, so the icon shows even when the title does
        // not.
        PaintFrameIcon(dc, frame->GetIcon(FALSE));
    }
    const CRect room = GetTitleRoom();
    if (title.IsEmpty() || room.IsRectEmpty()) return;
    const UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    CRect text = room;
    // This call only measures: it sets text to the size the title needs.
    dc.DrawText(title, &text, format | DT_CALCRECT);
    const int width = std::min(text.Width(), room.Width());
    if (width <= 0) return;
    // Centred in the free room: a room of 100 starting at 50 with a title of 60 puts the text at
    // 70. A title wider than the room gets the whole room and is cut with an ellipsis.
    text = CRect(room.left + (room.Width() - width) / 2, room.top, 0, room.bottom);
    text.right = text.left + width;
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(title, &text, format);
    m_titleRect = text;
}

// A cell's face is the paint manager's (a picture of its caption), else the
// plain cell with its text.
void CMenuBarCtrl::PaintCells(CDC& dc) {
    CBarPaintManager& manager = GetBarPaintManager();
    CMenu* menu = CMenu::FromHandle(m_hMenu);
    for (int i = 0; menu && i < GetCellCount(); ++i) {
        const MenuItemInfo* item = menu->GetItem(i, MF_BYPOSITION);
        if (!item) continue;
        CRect cell = GetCellRect(i);
        BarCellState state;
        state.hot = i == m_hotCell;
        state.pressed = i == m_openCell;
        state.grayed = (item->flags & (MF_GRAYED | MF_DISABLED)) != 0;
        // The manager gets the raw menu text, with its ampersands and accelerator part; only the
        // plain cell below uses CellText.
        if (manager.PaintCellFace(&dc, cell, item->text, state)) continue;
        manager.PaintCellBackground(&dc, cell, state);
        dc.SetTextColor(manager.CellTextColor(state));
        dc.DrawText(CellText(item->text, nullptr), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

UINT CMenuBarCtrl::TrackCell(int index) {
    CMenu* menu = CMenu::FromHandle(m_hMenu);
    const MenuItemInfo* item = menu ? menu->GetItem(index, MF_BYPOSITION) : nullptr;
    CWnd* owner = CommandTarget();
    // Returns 0 when nothing was chosen or the title is disabled, otherwise the command id.
    if (!item || !owner || (item->flags & (MF_GRAYED | MF_DISABLED))) return 0;
    // A title without a pop-up acts as a button: its command is posted at once, and an id of 0
    // posts nothing.
    if (!(item->flags & MF_POPUP)) {
        if (item->id) owner->PostMessage(WM_COMMAND, item->id, 0);
        return item->id;
    }
    CMenu* popup = menu->GetSubMenu(index);
    if (!popup) return 0;
    auto* frame = dynamic_cast<CFrameWnd*>(owner);
    // The items are brought up to date just before they are shown, so their enabled and checked
    // states match the owner's present state.
    UpdateMenuCommands(popup, owner, frame ? frame->m_bAutoMenuEnable : FALSE);
    CRect cell = GetCellRect(index);
    CPoint below(cell.left, cell.bottom);
    ClientToScreen(&below);
    // PaintCells shows this cell as pressed as long as the pop-up is up.
    m_openCell = index;
    Invalidate();
    // TPM_RETURNCMD hands the choice back instead of sending it to the owner, so the command can
    // be posted below, once the bar has left its open state.
    const UINT chosen = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, below.x, below.y, owner));
    m_openCell = -1;
    // Messages handled while the pop-up was open may have destroyed the window, and the owner's is
    // checked below for the same reason.
    if (GetSafeHwnd()) {
        // No title is lit once the pop-up closed, though the pointer may
        // rest on the one it opened from (a menu left with Esc): a title
        // lights again when the mouse moves over it.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        g_resting.bar = this;
        g_resting.point = cursor;
        ScreenToClient(&g_resting.point);
        m_hotCell = -1;
        Invalidate();
    }
    if (chosen && owner->GetSafeHwnd()) owner->PostMessage(WM_COMMAND, chosen, 0);
    return chosen;
}

BOOL CMenuBarCtrl::TranslateMenuKey(const MSG* pMsg) {
    if (!pMsg || pMsg->message != WM_SYSKEYDOWN || m_displayMode == kModeHidden) return FALSE;
    if (!GetSafeHwnd() || !IsWindowVisible()) return FALSE;
    // Only letter and digit keys are mnemonics: the codes of the lower-case
    // letters are the number pad's and F1-F11 (Alt+F5 is no Alt+T).
    const WPARAM vk = pMsg->wParam;
    // For these keys the virtual key code equals the ASCII code of the upper-case letter or digit,
    // so it can be compared with the mnemonic as it stands.
    if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return FALSE;
    const auto key = static_cast<char>(vk);
    CMenu* menu = CMenu::FromHandle(m_hMenu);
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) {
        const MenuItemInfo* item = menu->GetItem(i, MF_BYPOSITION);
        char mnemonic = 0;
        if (item) CellText(item->text, &mnemonic);
        // When two titles share a letter, the first one opens.
        if (mnemonic && mnemonic == key) {
            SelectFirstItemOfNextPopup();  // opened from the keyboard
            TrackCell(i);
            // Without this the request would stay pending and apply to a later pop-up, even one
            // opened with the mouse.
            SelectFirstItemOfNextPopup(false);  // a cell that opened no popup
            // The key counts as handled once a title matches, even if that title is disabled and
            // nothing opened.
            return TRUE;
        }
    }
    return FALSE;
}

int CMenuBarCtrl::RouteMouse(UINT message, UINT nFlags, CPoint point) {
    // The button area is asked first. Without a handler of its own, points in it go to the general
    // mouse painter like the rest of the bar.
    if (m_painters.buttonMouse && m_buttonAreaWidth > 0 && GetButtonAreaRect().PtInRect(point))
        return m_painters.buttonMouse(this, point.x, point.y, nFlags, 0, message);
    // The message travels in the low word of the last argument, with 1 in the high word. The
    // result is 0 when no callback takes the event.
    if (m_painters.mouse) return m_painters.mouse(this, 0, point.x, point.y, 0, MAKELONG(message, 1));
    return 0;
}

void CMenuBarCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // MDI buttons come before cells and act on release, while a cell opens its pop-up on the
    // press.
    if (const int button = MdiButtonAt(point); button >= 0) {
        m_pressedMdiButton = button;
        // With the capture, the release arrives here even if the mouse has left the bar by then.
        SetCapture();
        Invalidate();
        return;
    }
    const int cell = HitTestCell(point);
    if (cell >= 0) {
        TrackCell(cell);
        return;
    }
    RouteMouse(WM_LBUTTONDOWN, nFlags, point);
}

void CMenuBarCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // The first click has already worked the cell; a double click on it is not passed on to the
    // painters.
    if (HitTestCell(point) >= 0) return;
    RouteMouse(WM_LBUTTONDBLCLK, nFlags, point);
}

void CMenuBarCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    // No MDI button is held, so the release is left to the base class.
    if (m_pressedMdiButton < 0) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    const int pressed = m_pressedMdiButton;
    // Cleared before the command runs, because closing or restoring the child can bring further
    // messages to this bar.
    m_pressedMdiButton = -1;
    if (GetCapture() == this) ReleaseCapture();
    Invalidate();
    // Releasing anywhere but on the button that was pressed cancels the click.
    if (MdiButtonAt(point) == pressed) RunMdiButton(pressed);
}

LRESULT CMenuBarCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The state check runs on this idle message, so a child that was maximised, restored or closed
    // elsewhere is noticed without any call from it.
    if (message == WM_IDLEUPDATECMDUI && GetSafeHwnd()) CheckMdiState();
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CMenuBarCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (const int button = MdiButtonAt(point); button != m_hotMdiButton) {
        m_hotMdiButton = button;
        Invalidate();
        // A leave request is used up once it fires, so it is made again whenever the lit button
        // changes.
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        TrackMouseEvent(&tme);
    }
    // While an MDI button is held down, no cell lights and the painters see no movement.
    if (m_pressedMdiButton >= 0) return;
    // The pointer where a pop-up left it has not moved yet.
    if (g_resting.bar == this) {
        // A move message can arrive without real movement, for example when the pop-up window
        // disappears. The painters still get it, but the title stays dark.
        if (point == g_resting.point) {
            RouteMouse(WM_MOUSEMOVE, nFlags, point);
            return;
        }
        // Real movement ends the resting state, and normal lighting resumes with this same
        // message.
        g_resting.bar = nullptr;
    }
    const int cell = HitTestCell(point);
    if (cell != m_hotCell) {
        m_hotCell = cell;
        Invalidate();
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        TrackMouseEvent(&tme);
    }
    RouteMouse(WM_MOUSEMOVE, nFlags, point);
}

void CMenuBarCtrl::OnMouseLeave() {
    // Nothing was lit, so there is nothing to repaint.
    if (m_hotCell < 0 && m_hotMdiButton < 0) return;
    m_hotCell = -1;
    m_hotMdiButton = -1;
    Invalidate();
}
