/*
 * Implements bars that lie along an edge of their frame or float in a popup window of their own. A
 * docked bar answers WM_SIZEPARENT by cutting its strip off the shared layout rectangle, so the
 * order in which bars get that message decides which one takes the outer edge. Floating moves the
 * bar's window into a CMiniDockFrameWnd and enters bar and frame in DockSites, the map through
 * which the bar still finds its frame. Docking undoes both steps before the layout runs again.
 * Both forms share the painting of the caption band, the geometry of its buttons and the options
 * menu.
 */
#include "platform/ui/ControlBar.h"

#include "platform/ui/BarPaintManager.h"

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/GdiObjects.h"
#include "platform/ui/FloatingBars.h"
#include "platform/ui/Menu.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WindowShape.h"

#include <algorithm>
#include <map>

namespace {

// A caption band: the title, then the options button and the close box at
// its right end (the floating bar's tool window and the docked strip).
CRect CaptionBandButtonRect(const CRect& band, BarCaptionButton button) {
    // The button is placed for a band that starts at 0,0 and then shifted to the real one. For a
    // band from x = 10 to 110 the close box is computed with its right edge at 98 and ends up at
    // 108.
    CRect rect = FloatingCaptionButtonRect(band.Width(), button);
    rect.OffsetRect(band.left, band.top);
    return rect;
}

void PaintCaptionBand(CDC& dc, const CRect& band, const CString& title) {
    dc.FillSolidRect(&band, GetSysColor(COLOR_ACTIVECAPTION));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
    const CRect options = CaptionBandButtonRect(band, BarCaptionButton::kOptions);
    // The title stops two pixels before the options button. On a very narrow band nothing is left
    // between the two and the title is skipped, while the buttons are still drawn.
    CRect text(band.left + 3, band.top, options.left - 2, band.bottom);
    if (text.right > text.left) dc.DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_CAPTIONTEXT));
    CPen* old = dc.SelectObject(&pen);
    // The close box: a cross.
    const CRect close = CaptionBandButtonRect(band, BarCaptionButton::kClose);
    // Each diagonal is drawn twice, the second time one pixel further right, which makes the
    // strokes of the cross two pixels wide.
    for (int d = 0; d < 2; ++d) {
        dc.MoveTo(close.left + 3 + d, close.top + 3);
        dc.LineTo(close.right - 3 + d, close.bottom - 3);
        dc.MoveTo(close.right - 4 + d, close.top + 3);
        dc.LineTo(close.left + 2 + d, close.bottom - 3);
    }
    // The options button: a small downward triangle.
    const int mid = (options.left + options.right) / 2, top = options.top + 5;
    // Each row starts one pixel further right and ends one pixel further left: from mid - 3 to mid
    // + 4 in the first row, from mid to mid + 1 in the fourth.
    for (int row = 0; row < 4; ++row) {
        dc.MoveTo(mid - 3 + row, top + row);
        dc.LineTo(mid + 4 - row, top + row);
    }
    // The pen must leave the DC before the local object is destroyed at the end of the function.
    dc.SelectObject(old);
}

// The options button's menu: "显示/隐藏" with the frame's bars, at the
// button's centre (the button enlarged by a pixel); an empty menu is not
// shown. The chosen bar is shown or hidden.
void ShowBarOptionsMenu(CWnd* owner, CFrameWnd* frame, const CRect& button) {
    CMenu menu;
    if (!owner || !frame || !menu.CreatePopupMenu()) return;
    GetBarPaintManager().AppendBarList(&menu, frame);
    if (menu.GetMenuItemCount() <= 0) return;
    CRect around = button;
    around.InflateRect(1, 1);
    CPoint centre = around.CenterPoint();
    owner->ClientToScreen(&centre);
    // With TPM_RETURNCMD the choice comes back as the return value instead of being sent as a
    // command; 0 means the menu was dismissed.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTBUTTON | TPM_RETURNCMD, centre.x, centre.y, frame));
    if (chosen) RunBarListCommand(frame, chosen);
}

// The tool window of a floating bar: a caption band of its own (the bar's
// text, the options button and the close box, with their tips) above the
// bar, which follows the window's size. Closing hides the bar. It never
// takes the keyboard: a click on a button leaves the keys with the window
// that had them.
class CMiniDockFrameWnd : public CWnd {
public:
    // Only the handle of the bar is kept. The bar may be destroyed before this window, so closing
    // and sizing look the object up again and check the handle.
    explicit CMiniDockFrameWnd(HWND bar) : m_bar(bar) {}
    // Both windows are hidden, not destroyed, and the DockSites entry stays.
    // CFrameWnd::ShowControlBar can therefore bring the bar back at the same place.
    void OnClose() override {
        m_tips.Pop();
        if (CWnd* bar = CWnd::FromHandle(m_bar); bar && ::IsWindow(m_bar)) bar->ShowWindow(SW_HIDE);
        ShowWindow(SW_HIDE);
    }
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT, int cx, int cy) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    // The bar's commands and notices go to the frame, as when it is docked.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    // The object belongs to its window: it has to be created with new, and a pointer to it is dead
    // once DestroyWindow has run.
    void PostNcDestroy() override { delete this; }
    CString ShownTip() const { return m_tips.ShownText(); }

private:
    // The options button's menu: the frame's bars to show or hide.
    void ShowOptionsMenu(const CRect& button);
    void Relay(UINT message, CPoint point);

    HWND m_bar;
    CToolTipCtrl m_tips;
};

// Bar -> the frame it docks into, for the bars that float.
std::map<HWND, HWND>& DockSites() {
    // An entry is made when a bar moves into a tool window and goes when the bar docks or the tool
    // window is destroyed. Both sides are plain handles, so readers check them with IsWindow
    // before use.
    static std::map<HWND, HWND> sites;
    return sites;
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        // The frame's answer is handed back to the sender, so a control on the bar sees the same
        // result as when docked. If the frame is gone, the message falls through to this window's
        // own handling.
        const auto site = DockSites().find(m_bar);
        if (site != DockSites().end() && ::IsWindow(site->second)) return ::SendMessage(site->second, message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CMiniDockFrameWnd::OnDestroy() {
    // Covers a tool window that dies without docking its bar first. After TakeOutOfToolWindow the
    // entry is already gone and this does nothing.
    DockSites().erase(m_bar);
    CWnd::OnDestroy();
}

int CMiniDockFrameWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_tips.Create(this, TTS_ALWAYSTIP);
    return 0;
}

// The bar gets all of the client area below the caption band, its height held at 0 when the window
// is lower than the band. The close box and options button move with the width, so each tip is
// removed and added again at its new place.
void CMiniDockFrameWnd::OnSize(UINT, int cx, int cy) {
    if (CWnd* bar = CWnd::FromHandle(m_bar); bar && ::IsWindow(m_bar))
        bar->MoveWindow(0, kFloatingCaptionHeight, cx, std::max(0, cy - kFloatingCaptionHeight));
    if (!m_tips.GetSafeHwnd()) return;
    const CBarPaintManager& manager = GetBarPaintManager();
    for (BarCaptionButton button : {BarCaptionButton::kClose, BarCaptionButton::kOptions}) {
        const UINT_PTR id = static_cast<UINT_PTR>(button) + 1;
        m_tips.DelTool(this, id);
        const CRect rect = FloatingCaptionButtonRect(cx, button);
        m_tips.AddTool(this, manager.CaptionButtonTip(button), &rect, id);
    }
}

void CMiniDockFrameWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CString title;
    GetWindowText(title);
    PaintCaptionBand(dc, CRect(0, 0, client.Width(), kFloatingCaptionHeight), title);
}

void CMiniDockFrameWnd::OnLButtonDown(UINT flags, CPoint point) {
    // The tip control sees the press before anything acts on it, because closing or opening the
    // menu returns early.
    Relay(WM_LBUTTONDOWN, point);
    CRect client;
    GetClientRect(&client);
    if (point.y >= kFloatingCaptionHeight) return CWnd::OnLButtonDown(flags, point);
    if (FloatingCaptionButtonRect(client.Width(), BarCaptionButton::kClose).PtInRect(point)) return OnClose();
    const CRect options = FloatingCaptionButtonRect(client.Width(), BarCaptionButton::kOptions);
    if (options.PtInRect(point)) return ShowOptionsMenu(options);
    // Elsewhere on the band: the window is moved as by its caption.
    CPoint screen = point;
    ClientToScreen(&screen);
    // A press reported on HTCAPTION starts the system's move. That message carries screen
    // coordinates, hence the conversion. The casts to WORD keep the low 16 bits, so a negative
    // coordinate on a monitor left of the main one survives: -5 travels as 0xFFFB.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION,
                MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

void CMiniDockFrameWnd::OnMouseMove(UINT flags, CPoint point) {
    Relay(WM_MOUSEMOVE, point);
    CWnd::OnMouseMove(flags, point);
}

void CMiniDockFrameWnd::Relay(UINT message, CPoint point) {
    if (!m_tips.GetSafeHwnd()) return;
    // The tip control is fed by hand with a message in this window's client coordinates, the same
    // ones in which OnSize registered the button rectangles.
    MSG msg{GetSafeHwnd(), message, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)), 0, {}};
    m_tips.RelayEvent(&msg);
}

void CMiniDockFrameWnd::ShowOptionsMenu(const CRect& button) {
    const auto site = DockSites().find(m_bar);
    if (site == DockSites().end() || !::IsWindow(site->second)) return;
    ShowBarOptionsMenu(this, dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(site->second)), button);
}

CMiniDockFrameWnd* MiniFrameOf(const CControlBar* bar) {
    // Goes by the actual parent window and not by CBRS_FLOATING, so the answer holds even while
    // style and parent are being changed one after the other.
    return bar ? dynamic_cast<CMiniDockFrameWnd*>(bar->GetParent()) : nullptr;
}

// Moves a bar out of the frame into a tool window at the frame's client point.
void PutIntoToolWindow(CFrameWnd* frame, CControlBar* bar, CPoint point) {
    // The size is read before the parent changes, since the tool window is built around it: a bar
    // of 200 by 50 gets a window 200 wide and 50 plus the caption height high.
    CRect rc;
    bar->GetWindowRect(&rc);
    CPoint screen = point;
    frame->ClientToScreen(&screen);
    // A bar that floats already keeps its tool window, which is only moved to the new point.
    CMiniDockFrameWnd* mini = MiniFrameOf(bar);
    if (!mini) {
        CString title;
        bar->GetWindowText(title);
        mini = new CMiniDockFrameWnd(bar->GetSafeHwnd());
        if (!mini->CreateEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, nullptr, title, WS_POPUP, screen.x, screen.y,
                            rc.Width(), rc.Height() + kFloatingCaptionHeight, frame->GetSafeHwnd(), nullptr)) {
            delete mini;
            return;
        }
        // Entered before the parent changes, so GetDockingFrame finds the frame at each moment,
        // first through the parent and then through the map.
        DockSites()[bar->GetSafeHwnd()] = frame->GetSafeHwnd();
        bar->SetParent(mini);
    }
    // The bar keeps its size below the caption band.
    mini->SetWindowPos(nullptr, screen.x, screen.y, rc.Width(), rc.Height() + kFloatingCaptionHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    bar->MoveWindow(0, kFloatingCaptionHeight, rc.Width(), rc.Height());
    // A hidden bar leaves its tool window hidden too. SW_SHOWNA shows the window without
    // activating it.
    if (bar->GetStyle() & WS_VISIBLE) mini->ShowWindow(SW_SHOWNA);
}

// Back into the frame; the tool window goes.
void TakeOutOfToolWindow(CFrameWnd* frame, CControlBar* bar) {
    CMiniDockFrameWnd* mini = MiniFrameOf(bar);
    if (!mini) return;
    // The bar has to leave first: destroying the tool window destroys its children, and the bar
    // would go with it.
    bar->SetParent(frame);
    DockSites().erase(bar->GetSafeHwnd());
    mini->DestroyWindow();
}

}  // namespace

CControlBar* FindControlBar(CFrameWnd* frame, UINT nID) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    // A docked bar is a child of the frame and is found by its id. A floating one is a child of
    // its tool window, so the map is searched next, limited to the entries of this frame.
    if (auto* bar = dynamic_cast<CControlBar*>(frame->GetDlgItem(static_cast<int>(nID)))) return bar;
    for (const auto& [bar, site] : DockSites()) {
        if (site != frame->GetSafeHwnd() || !::IsWindow(bar)) continue;
        auto* found = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(bar));
        if (found && static_cast<UINT>(found->GetDlgCtrlID()) == nID) return found;
    }
    return nullptr;
}

CWnd* GetFloatingWindow(const CControlBar* bar) { return MiniFrameOf(bar); }

CString FloatingCaptionTipText(const CWnd* floating) {
    const auto* mini = dynamic_cast<const CMiniDockFrameWnd*>(floating);
    return mini ? mini->ShownTip() : CString();
}

CRect FloatingCaptionButtonRect(int clientWidth, BarCaptionButton button) {
    // The buttons are squares two pixels lower than the band, one pixel from its top. With a width
    // of 200 the close box ends at 198 and the options button ends two pixels left of the close
    // box.
    constexpr int kSide = kFloatingCaptionHeight - 2, kGap = 2;
    const int right = button == BarCaptionButton::kClose ? clientWidth - kGap : clientWidth - 2 * kGap - kSide;
    return CRect(right - kSide, 1, right, 1 + kSide);
}

// Fills the caller's array with docked bars in sibling order, then floating ones. Bars without
// window text are left out, as they would have nothing to show in a list, and bars beyond the
// capacity are dropped.
int ListFrameBars(CFrameWnd* frame, CControlBar** bars, int capacity) {
    if (!frame || !frame->GetSafeHwnd() || !bars || capacity <= 0) return 0;
    int count = 0;
    auto take = [&](CWnd* window) {
        auto* bar = dynamic_cast<CControlBar*>(window);
        if (!bar || count >= capacity) return;
        CString text;
        bar->GetWindowText(text);
        if (!text.IsEmpty()) bars[count++] = bar;
    };
    for (CWnd* child = frame->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) take(child);
    for (const auto& [bar, site] : DockSites())
        if (site == frame->GetSafeHwnd() && ::IsWindow(bar)) take(CWnd::FromHandlePermanent(bar));
    return count;
}

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

BOOL CControlBar::CreateBar(CWnd* pParent, DWORD dwStyle, UINT nID) {
    if (!pParent || !pParent->GetSafeHwnd()) return FALSE;
    // The style word is split by CBRS_ALL. WS_CHILD | WS_VISIBLE | CBRS_TOP leaves 0x2800 as the
    // bar style and the two window bits for the window. CBRS_GRIPPER has to be masked out of the
    // window style because the same bit there is WS_DLGFRAME.
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
    return Create(nullptr, nullptr, windowStyle, CRect(0, 0, 0, m_barHeight), pParent, nID);
}

void CControlBar::SetBarHeight(int height) {
    // An unchanged height returns here and spares the frame a layout. A floating bar stores the
    // new height without a layout, as it takes no space.
    if (height < 0 || height == m_barHeight) return;
    m_barHeight = height;
    if (CFrameWnd* frame = GetDockingFrame(); frame && !IsFloating()) frame->RecalcLayout();
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CRect rc;
    if (CWnd* parent = GetParent()) parent->GetClientRect(&rc);
    // In a parent of 800 by 600 a 22 pixel bar gives 800 by 22 when horizontal and 22 by 600 when
    // vertical. Without stretching the length is 0.
    const int length = bStretch ? (bHorz ? rc.Width() : rc.Height()) : 0;
    return bHorz ? CSize(length, m_barHeight) : CSize(m_barHeight, length);
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) return frame;
    const auto site = DockSites().find(GetSafeHwnd());
    if (site == DockSites().end() || !::IsWindow(site->second)) return nullptr;
    return dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(site->second));
}

BOOL CControlBar::ToggleDocking() {
    CFrameWnd* frame = GetDockingFrame();
    if (!frame || !m_dwDockStyle) return FALSE;
    if (IsFloating()) return frame->DockControlBar(this);
    // The bar floats where it stands now; its screen position is turned into the frame's client
    // coordinates, which FloatControlBar expects.
    CRect place;
    GetWindowRect(&place);
    frame->ScreenToClient(&place);
    frame->FloatControlBar(this, place.TopLeft());
    return TRUE;
}

void CControlBar::OnSizeParent(AFX_SIZEPARENTPARAMS* layout) {
    if (!layout || !m_inLayout || IsFloating() || !(GetStyle() & WS_VISIBLE)) return;
    // A reference into the message's structure: what is cut off here is missing for the bars that
    // come later. From 0,0,800,600 a 22 pixel top bar takes 0,0,800,22, and a left bar after it
    // starts at y = 22.
    RECT& space = layout->rect;
    const bool horizontal = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    const CSize size = CalcFixedLayout(TRUE, horizontal ? TRUE : FALSE);
    CRect place;
    if (m_dwStyle & CBRS_ALIGN_TOP) {
        place.SetRect(space.left, space.top, space.right, space.top + size.cy);
        space.top = place.bottom;
    } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        place.SetRect(space.left, space.bottom - size.cy, space.right, space.bottom);
        space.bottom = place.top;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        place.SetRect(space.left, space.top, space.left + size.cx, space.bottom);
        space.left = place.right;
    } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
        place.SetRect(space.right - size.cx, space.top, space.right, space.bottom);
        space.right = place.left;
    } else {
        return;
    }
    CRect current;
    GetWindowRect(&current);
    GetParent()->ScreenToClient(&current);
    // A bar already in place is not moved, which saves it a size message and a repaint at each
    // layout.
    if (current != place) MoveWindow(&place);
}

CRect CControlBar::GetCaptionArea() const {
    CRect rc;
    GetClientRect(&rc);
    return rc;
}

CRect CControlBar::GetCaptionRect() const {
    // Style and parent are both tested because floating sets the style before moving the window
    // and docking moves the window before clearing the style; in between only one of them tells.
    if (!GetSafeHwnd() || IsFloating() || MiniFrameOf(this) || !GetCaptionButtons()) return CRect();
    const CRect area = GetCaptionArea();
    if (area.IsRectEmpty()) return CRect();
    return CRect(area.left, area.top, area.right, std::min(area.bottom, area.top + kFloatingCaptionHeight));
}

CRect CControlBar::GetCaptionButtonRect(BarCaptionButton button) const {
    const CRect band = GetCaptionRect();
    if (band.IsRectEmpty() || !(GetCaptionButtons() & CaptionButtonBit(button))) return CRect();
    return CaptionBandButtonRect(band, button);
}

CString CControlBar::GetCaptionTipText() const { return m_captionTips ? m_captionTips->ShownText() : CString(); }

// One tip per caption button at its current place.
void CControlBar::PlaceCaptionTips() {
    if (GetCaptionRect().IsRectEmpty()) {
        if (m_captionTips) m_captionTips->Pop();
        return;
    }
    if (!m_captionTips) {
        m_captionTips = std::make_unique<CToolTipCtrl>();
        // On failure the pointer is cleared, so the next mouse move over the bar tries again.
        if (!m_captionTips->Create(this, TTS_ALWAYSTIP)) {
            m_captionTips.reset();
            return;
        }
    }
    const CBarPaintManager& manager = GetBarPaintManager();
    for (BarCaptionButton button : {BarCaptionButton::kClose, BarCaptionButton::kOptions}) {
        const UINT_PTR id = static_cast<UINT_PTR>(button) + 1;
        m_captionTips->DelTool(this, id);
        const CRect rect = GetCaptionButtonRect(button);
        if (!rect.IsRectEmpty()) m_captionTips->AddTool(this, manager.CaptionButtonTip(button), &rect, id);
    }
}

bool CControlBar::OnCaptionMouse(UINT message, CPoint point) {
    const CRect band = GetCaptionRect();
    if (band.IsRectEmpty()) return false;
    if (m_captionTips) {
        MSG msg{GetSafeHwnd(), message, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)), 0, {}};
        m_captionTips->RelayEvent(&msg);
    }
    // Moves and releases only feed the tip and go on to the bar. A press counts as taken when it
    // lies on the strip.
    if ((message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) || !band.PtInRect(point)) return false;
    if (GetCaptionButtonRect(BarCaptionButton::kClose).PtInRect(point)) {
        // Going through the frame also runs its layout, which gives the bar's space to the others.
        if (CFrameWnd* frame = GetDockingFrame()) frame->ShowControlBar(this, FALSE, FALSE);
        else ShowWindow(SW_HIDE);
        return true;
    }
    const CRect options = GetCaptionButtonRect(BarCaptionButton::kOptions);
    if (options.PtInRect(point)) ShowBarOptionsMenu(this, GetDockingFrame(), options);
    // The rest of the strip takes the press: a docked bar does not move.
    return true;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Read as signed 16-bit values, because a window with the mouse capture can get negative
    // coordinates.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    switch (message) {
        case WM_SIZEPARENT: OnSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam)); return 0;
        case WM_PAINT: {
            // The bar paints first; the strip lies over whatever it drew.
            const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            const CRect band = GetCaptionRect();
            if (!band.IsRectEmpty()) {
                CClientDC dc(this);
                CString title;
                GetWindowText(title);
                PaintCaptionBand(dc, band, title);
            }
            return result;
        }
        case WM_SIZE: {
            const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            PlaceCaptionTips();
            return result;
        }
        case WM_MOUSEMOVE:
            if (!m_captionTips) PlaceCaptionTips();
            OnCaptionMouse(message, point);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (OnCaptionMouse(message, point)) return 0;
            break;
        case WM_DESTROY:
            // The tip window goes while the bar's window still exists; the object itself stays
            // with its unique_ptr.
            if (m_captionTips && m_captionTips->GetSafeHwnd()) m_captionTips->DestroyWindow();
            break;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The dock area behind a docked bar: the plain face, then what the paint
// manager adds.
BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    if (!pDC) return TRUE;
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    if (!IsFloating() && !MiniFrameOf(this)) GetBarPaintManager().PaintDockArea(this, pDC, rc);
    return TRUE;
}

// ---- Frame side --------------------------------------------------------------

namespace {
// Turns a dock place into one permitted alignment bit, or 0 when that side is not permitted. Place
// 0 takes the first permitted side in the order top, bottom, left, right: with left and bottom
// allowed it gives bottom.
DWORD AlignOfDockPlace(UINT dockBarId, DWORD allowed) {
    switch (dockBarId) {
        case AFX_IDW_DOCKBAR_TOP: return allowed & CBRS_ALIGN_TOP;
        case AFX_IDW_DOCKBAR_BOTTOM: return allowed & CBRS_ALIGN_BOTTOM;
        case AFX_IDW_DOCKBAR_LEFT: return allowed & CBRS_ALIGN_LEFT;
        case AFX_IDW_DOCKBAR_RIGHT: return allowed & CBRS_ALIGN_RIGHT;
        case 0:
            for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
                if (allowed & side) return side;
            return 0;
        default: return 0;
    }
}
}  // namespace

BOOL CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID) {
    if (!pBar || !pBar->GetSafeHwnd()) return FALSE;
    // Bar and frame must both allow the side. Until that is settled nothing has been changed, so a
    // refused request leaves a floating bar floating.
    const DWORD align = AlignOfDockPlace(nDockBarID, pBar->GetDockStyle() & m_dwDockStyle);
    if (!align) return FALSE;
    TakeOutOfToolWindow(this, pBar);
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align);
    pBar->SetInLayout(TRUE);
    RecalcLayout();
    return TRUE;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    // The floating style is set before the window moves, so a layout that runs in between already
    // skips the bar. The layout at the end closes the gap it left.
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | CBRS_FLOATING |
                      (dwStyle & CBRS_ALIGN_ANY));
    PutIntoToolWindow(this, pBar, point);
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    // A floating bar and its tool window are switched together; showing the bar alone would leave
    // it invisible inside a hidden parent.
    if (CWnd* floating = GetFloatingWindow(pBar)) floating->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}
