// The page view's mouse routing, timers and own messages: the base view
// handles selection and drawing tools, then the page's current chart object
// gets the click in logical units; a single-cut page hands clicks to its
// main cut's active figure.
#include <cstdlib>

#include "app/Environment.h"
#include "app/EnvItems.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/ViewCutPage.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowFromPoint.h"

namespace {
constexpr UINT_PTR kAutoPageTurnTimer = 29803;
constexpr UINT kAutoPageTurnOption = 26165;  // "自动换页时间", seconds
constexpr UINT kBlockCommandMessage = WM_USER + 100;
constexpr UINT kPanOrDragMessage = WM_USER + 101;
constexpr UINT kForwardToObjectMessage = WM_USER + 102;
constexpr UINT kRequestDataMessage = WM_USER + 104;
constexpr UINT kIsActiveFrameMessage = WM_USER + 105;
constexpr DWORD kHostMenusSuppressed = 0x10000;
constexpr DWORD kHostActivateOnClick = 2;
// A bit of the chart object's m_dwState, unlike the two above it, which are tested in the page's
// own m_dwStyle.
constexpr DWORD kObjectDragPan = 0x20000;
constexpr UINT kPickCancelCommand = 0xE145;

// Block type of WM_USER + 100 to the block command it runs (0: none).
UINT BlockCommandOf(WPARAM type) {
    // Types without a case, such as 4, 8 and 9, also give 0, and OnPageMessage then answers -1
    // without sending a command.
    switch (type) {
    case 1: return 26203;
    case 2: return 26204;
    case 3: return 26206;
    case 5: return 26201;
    case 6: return 26202;
    case 7: return 26205;
    case 10: return 26221;
    default: return 0;
    }
}

void ShowSystemCursor(UINT id) { ::SetCursor(::LoadCursor(nullptr, id)); }
}  // namespace

// ---- clicks ---------------------------------------------------------------------------

BOOL CViewCutPage::IsFrameCurrentPage() const {
    // The frame stores a window handle and not a page pointer, so handles are compared; without a
    // frame the answer is FALSE.
    CPageHostFrame* frame = GetPageFrame();
    return frame && frame->m_hCurrentPage == GetSafeHwnd();
}

void CViewCutPage::BecomeCurrentPage() {
    if (CPageHostFrame* frame = GetPageFrame()) frame->m_hCurrentPage = GetSafeHwnd();
}

void CViewCutPage::FinishClick() {
    // The program keeps no focus window of its own, so the focus step of
    // the end of a click never has a window to focus; the frame activation
    // is the split-page tab bar's, which no page creates.
}

// Routes a press in stages: a single-cut page passes it straight to its figure, any other page
// lets the base view see it first and then offers it to the current chart object in logical units.
// Nothing happens without a frame or during a pick.
void CViewCutPage::OnLButtonDown(UINT flags, CPoint point) {
    if (!GetPageFrame() || IsPickState()) return;
    if (IsSingleCut()) {
        // The main cut's active figure takes the click itself.
        if (CVqDrawObj* figure = GetActiveFigure()) {
            const CPoint logical = DeviceToLogical(point);
            figure->OnLButtonDown(flags, logical.x, logical.y, 0);
        }
        return;
    }
    CVqBaseView::OnLButtonDown(flags, point);
    // The first press that gets this far only sets the flag: the base view has seen it, but the
    // chart object has not. Later presses go on to the object while the flag stays set.
    if (!m_bClickArmed) {
        m_bClickArmed = TRUE;
        return;
    }
    const CPoint logical = DeviceToLogical(point);
    if (IsSideOrHistoryPage()) {
        // A side panel that is a split unit's content takes the keyboard as
        // the unit's other pages do; a strip beside a chart page leaves it
        // to the chart page, whose bars its figures draw.
        if ((m_dwStyle & kHostActivateOnClick) || FindOwningUnit()) BecomeCurrentPage();
        // An object that takes the click returns nonzero, which skips both the tip and the focus
        // change. Without an object the condition holds too, so the page still takes the focus.
        if (!m_pCurrentCut || !m_pCurrentCut->OnLButtonDown(flags, logical.x, logical.y, 0)) {
            if (m_pCurrentCut) m_pCurrentCut->ShowTipAt(static_cast<int>(flags), logical.x, logical.y, 0, 0);
            SetFocus();
        }
        return;
    }
    // Set before the object sees the click, so that IsFrameCurrentPage already answers TRUE for
    // whatever the object calls back.
    BecomeCurrentPage();
    // A press a drawing took is the drawing's drag alone.
    if (m_pCurrentCut && !(m_dwStyle & kHostDragging) && m_nHitCode != kDragHitCode) {
        if (m_pCurrentCut->OnLButtonDown(flags, logical.x, logical.y, 0)) return;
        // Nothing took the click: the page may show its tip for the point.
        m_pCurrentCut->ShowTipAt(static_cast<int>(flags), logical.x, logical.y, 0, 0);
    }
    FinishClick();
}

void CViewCutPage::OnLButtonUp(UINT flags, CPoint point) {
    const CPoint logical = DeviceToLogical(point);
    // A release during a pick clears only the pick bit: neither the base view nor the object is
    // told of it. Without a current object the release takes the normal path and the bit stays
    // set.
    if (IsPickState() && m_pCurrentCut) {
        // The pick ends at the release; no pick handler takes a name yet.
        m_dwStyle &= ~kHostPickState;
        return;
    }
    CVqBaseView::OnLButtonUp(flags, point);
    if (m_pCurrentCut) m_pCurrentCut->OnButtonUp(flags, logical);
    FinishClick();
}

void CViewCutPage::OnLButtonDblClk(UINT flags, CPoint point) {
    CVqBaseView::OnLButtonDblClk(flags, point);
    if (!m_pCurrentCut) return;
    const CPoint logical = DeviceToLogical(point);
    m_pCurrentCut->OnLButtonDblClk(flags, logical.x, logical.y, 0);
}

void CViewCutPage::OnRButtonDown(UINT flags, CPoint point) {
    if (!GetPageFrame() || IsPickState() || (m_dwStyle & kHostMenusSuppressed)) return;
    const CPoint logical = DeviceToLogical(point);
    if (IsSideOrHistoryPage()) {
        BecomeCurrentPage();
        // The pan bit is read after the call, so a pan state that the object enters in its own
        // handler is seen here.
        if (m_pCurrentCut && m_pCurrentCut->OnRButtonDown(flags, logical.x, logical.y, 0, 0) &&
            (m_pCurrentCut->m_dwState & kObjPanState))
            ShowSystemCursor(IDC_SIZEALL);
    } else {
        if ((m_dwStyle & kHostActivateOnClick) || FindOwningUnit()) BecomeCurrentPage();
        if (m_pCurrentCut) m_pCurrentCut->OnRButtonDown(flags, logical.x, logical.y, 0, 0);
    }
    FinishClick();
}

void CViewCutPage::OnRButtonUp(UINT flags, CPoint point) {
    if (IsPickState()) {
        // With a main window the pick is ended through its command; the page clears the bit itself
        // only when there is no window to send that to.
        if (CWnd* mainWindow = AfxGetMainWnd()) {
            mainWindow->SendMessage(WM_COMMAND, kPickCancelCommand, 0);
        } else {
            m_dwStyle &= ~kHostPickState;
        }
        return;
    }
    if (m_dwStyle & kHostMenusSuppressed) return;
    // Two forms of the point are needed: the menus open at screen coordinates, while the chart
    // object works in logical ones.
    CPoint screen = point;
    ClientToScreen(&screen);
    const CPoint logical = DeviceToLogical(point);
    if (m_bSideablePanel) {
        // On a sideable panel a menu is built whatever the object answers, and the stock menu
        // receives that answer.
        const int answer = m_pCurrentCut ? m_pCurrentCut->OnContextMenu(flags, logical.x, logical.y, 0, 0) : 0;
        if (HasNoContent()) {
            BuildBlockContextMenu(flags, screen);
        } else {
            BuildStockContextMenu(flags, screen, answer);
        }
    } else if (!HasNoContent()) {
        CVqDrawObj* object = m_pCurrentCut;
        if (object && (object->m_dwState & kObjPanState)) {
            // A pan that was really dragged ends here, with both bits cleared together and no menu
            // shown. Without the drag bit the pan state survives the release and the cursor is set
            // again.
            if (object->m_dwState & kObjectDragPan) {
                object->m_dwState &= ~(kObjPanState | kObjectDragPan);
            } else {
                ShowSystemCursor(IDC_SIZEALL);
            }
        } else {
            const int answer = object ? object->OnContextMenu(flags, logical.x, logical.y, 0, 0) : 0;
            // A nonzero answer means the object dealt with the menu itself, so the page adds none.
            if (!answer) BuildStockContextMenu(flags, screen, answer);
        }
    } else {
        BuildBlockContextMenu(flags, screen);
    }
    FinishClick();
}

// Ignores the point it is given and reads the cursor instead, then goes through OnRButtonUp so
// that pick state and suppressed menus are respected here as well.
void CViewCutPage::OnContextMenu(CWnd*, CPoint) {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    OnRButtonUp(0, CPoint(cursor.x, cursor.y));
}

void CViewCutPage::OnMouseMove(UINT flags, CPoint point) {
    // Windows can send a move message although the mouse has not moved; a repeat of the last point
    // is dropped before it reaches the base view or the objects.
    if (point == m_ptLastPageMove) return;
    m_ptLastPageMove = point;
    m_bActive = TRUE;
    CVqBaseView::OnMouseMove(flags, point);
    const CPoint logical = DeviceToLogical(point);
    // True unless the left button alone is down: left and right together give 1 | 2 = 3, which
    // differs from MK_LBUTTON and so is handled like a plain move.
    if ((flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) {
        if (IsPickState()) {
            ShowSystemCursor(IDC_HELP);
            return;
        }
        if (m_pCurrentCut) {
            m_pCurrentCut->OnMouseMove(0, logical.x, logical.y);
            m_pCurrentCut->OnMouseMoveElsewhere(flags, logical.x, logical.y, 0);
        }
    }
    if (!m_selected.empty() && m_pCurrentCut) {
        // The opposite test to the one above, so OnMouseMoveElsewhere runs at most once for a
        // move. A left drag reaches it only with a selection and on the frame's current page.
        if (IsFrameCurrentPage() && (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_LBUTTON)
            m_pCurrentCut->OnMouseMoveElsewhere(flags, logical.x, logical.y, 0);
        m_pCurrentCut->OnHover(flags, logical);
    }
}

BOOL CViewCutPage::OnMouseWheel(UINT flags, short delta, CPoint screen) {
    return OnMouseWheelPage(flags, delta, screen.x, screen.y);
}

BOOL CViewCutPage::OnMouseWheelPage(UINT flags, short delta, int x, int y) {
    // The mark is this program's own and is removed before the flags are used further. It also
    // skips the window search, so a forwarded wheel is handled here and cannot be passed on again.
    if (flags & kForwardedWheel) {
        flags &= ~kForwardedWheel;
    } else {
        // The page under the cursor takes the wheel, once.
        auto* under = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent(::WindowFromPoint(POINT{x, y})));
        if (under && under != this) {
            // The WORD cast keeps the sign bits of the turn: -120 travels as 0xFF88 and reads back
            // as -120 when taken as a short.
            under->PostMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags | kForwardedWheel, static_cast<WORD>(delta)),
                               MAKELPARAM(x, y));
            return TRUE;
        }
    }
    // Notches of 120; a smaller turn does nothing.
    const int notches = delta / 120;
    const int kind = m_nContentKind;
    if (!IsHostMode(2) && ((kind >= 3 && kind <= 9) || kind == 17)) {
        // One key message per notch: a delta of -240 gives -2 notches and posts VK_NEXT twice. The
        // keys are posted, so they are handled after this method has returned.
        for (int i = 0; i < std::abs(notches); ++i) PostMessage(WM_KEYDOWN, notches > 0 ? VK_PRIOR : VK_NEXT, 0);
    } else if (IsSingleCut()) {
        for (int i = 0; i < std::abs(notches); ++i) PostMessage(WM_KEYDOWN, notches > 0 ? VK_UP : VK_DOWN, 0);
    }
    return FALSE;
}

int CViewCutPage::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
    // Only a click inside the page's own frame activates the page.
    if (desktop && !dynamic_cast<CFrameWnd*>(desktop)) return 0;
    return CVqBaseView::OnMouseActivate(desktop, hitTest, message);
}

// ---- timers -------------------------------------------------------------------------------

void CViewCutPage::SetAutoPageTurn(int flag) {
    if (!m_pCurrentCut) return;
    m_bAutoPageTurn = flag == 1;
    if (flag != 1) {
        if (GetSafeHwnd()) KillTimer(kAutoPageTurnTimer);
        return;
    }
    // Read again at each arming, and OnPageTimer arms anew after each turn, so a changed option
    // takes effect from the next period.
    EnvOptionItem* option = GetEnvironment()->FindOptionByKey(kAutoPageTurnOption);
    const long long seconds = option ? std::atoll(option->value) : 0;
    UINT period = 1000;
    if (seconds > 0) {
        // Seconds become milliseconds, 5 giving 5000, and the cap is the longest period SetTimer
        // accepts: 3000000 seconds would be 3000000000 and is cut to 2147483647.
        period = static_cast<UINT>(std::min<long long>(seconds * 1000, 0x7FFFFFFF));
    } else if (option) {
        static const CString kOneSecond("1");
        option->value = kOneSecond;  // a period of 0 would fire without pause
    }
    if (GetSafeHwnd()) SetTimer(kAutoPageTurnTimer, period, nullptr);
}

// At most one deferred show is pending: a new call replaces the earlier one, and a null stock
// merely cancels it.
void CViewCutPage::ArmDeferredShow(const StockInfo* stock, UINT delay) {
    DisarmDeferredShow();
    if (!stock || !GetSafeHwnd()) return;
    // Held as a copy, because the timer fires after the caller has returned and its stock may be
    // gone by then.
    m_deferredStock = std::make_unique<StockInfo>(*stock);
    // The timer id is a registered handle, which is why it must be given back through
    // DisarmDeferredShow and not just killed.
    m_deferredTimer = handles::Register(&m_deferredStock);
    SetTimer(m_deferredTimer, delay, nullptr);
}

// Leaves m_deferredStock in place on purpose, since OnPageTimer disarms first and reads the stock
// afterwards. Calling it twice is harmless, as an id of 0 means nothing is armed.
void CViewCutPage::DisarmDeferredShow() {
    if (m_deferredTimer == 0) return;
    if (GetSafeHwnd()) KillTimer(m_deferredTimer);
    handles::Release(static_cast<uint32_t>(m_deferredTimer));
    m_deferredTimer = 0;
}

void CViewCutPage::OnTimer(UINT_PTR id) { OnPageTimer(id); }

void CViewCutPage::OnPageTimer(UINT_PTR id) {
    if (id == kAutoPageTurnTimer) {
        // The timer is stopped during the page turn and armed again after it, so a slow turn
        // cannot pile up further ones. The flag is tested last because handling the key may have
        // switched it off.
        KillTimer(kAutoPageTurnTimer);
        DispatchKeyToObjects(VK_NEXT, 1, 0);
        if (m_bAutoPageTurn) SetAutoPageTurn(1);
        return;
    }
    // The test against 0 is needed because m_deferredTimer is 0 while nothing is armed.
    if (id != 0 && id == m_deferredTimer) {
        DisarmDeferredShow();
        if (m_deferredStock) ShowStockInLinkedPanes(VK_NEXT, m_deferredStock.get(), 1, 0);
        return;
    }
    CVqBaseView::OnTimer(id);
}

// ---- own messages ---------------------------------------------------------------------------

BOOL CViewCutPage::OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // TRUE means the message was handled and *pResult is set; on FALSE *pResult is left untouched.
    switch (message) {
    case kBlockCommandMessage: {
        const UINT command = BlockCommandOf(wParam);
        if (command == 0) {
            *pResult = -1;
            return TRUE;
        }
        *pResult = SendMessage(WM_COMMAND, command, 0);
        return TRUE;
    }
    case kPanOrDragMessage:
        *pResult = OnPanOrDrag(wParam, lParam);
        return TRUE;
    case kForwardToObjectMessage:
        *pResult = m_pCurrentCut ? m_pCurrentCut->OnMessage(wParam, lParam) : -1;
        return TRUE;
    case kRequestDataMessage:
        RequestPageData();
        *pResult = 0;
        return TRUE;
    case kIsActiveFrameMessage: {
        CPageHostFrame* frame = GetPageFrame();
        *pResult = frame && frame == GetActivePageHost();
        return TRUE;
    }
    default: return FALSE;
    }
}
