/*
 * Implements the up-down control as a message handler over a table of states keyed by window
 * handle. CSpinButtonCtrl stores nothing itself; its methods send UDM_ messages, which SpinDefault
 * answers from the table. A click picks an arrow, works out a delta of 1 or -1, offers it to the
 * parent, and then moves the position and reports it. Setting the position by message skips the
 * offer and the report.
 */
#include "platform/ui/SpinButtonCtrl.h"

#include <algorithm>
#include <map>

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

// low may lie above high; the order is kept as given, because vertical clicks read their direction
// from it.
struct SpinState {
    int low = 0;
    int high = 100;
    int pos = 0;
    HWND buddy = nullptr;
};

// An unknown handle gets a new entry with range 0 to 100, position 0 and no buddy.
std::map<HWND, SpinState>& States() {
    static std::map<HWND, SpinState> states;
    return states;
}

void PaintArrows(CWnd* w) {
    CPaintDC dc(w);
    CRect rc;
    w->GetClientRect(&rc);
    const bool horizontal = (w->GetStyle() & UDS_HORZ) != 0;
    CRect first = rc, second = rc;
    if (horizontal) first.right = second.left = rc.left + rc.Width() / 2;
    else first.bottom = second.top = rc.top + rc.Height() / 2;
    for (int i = 0; i < 2; ++i) {
        const CRect& box = i == 0 ? first : second;
        dc.FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
        dc.Draw3dRect(&box, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        const CPoint c = box.CenterPoint();
        // A small triangle pointing away from the other arrow.
        const int dir = i == 0 ? -1 : 1;
        // Four strips of length 1, 3, 5 and 7 build the triangle. For the first arrow they lie at
        // offsets -2, -1, 0 and 1 from the centre, so the tip points up or left; dir mirrors the
        // offsets for the second.
        for (int k = 0; k < 4; ++k) {
            const int along = dir * (2 - k), half = k;
            if (horizontal) dc.FillSolidRect(c.x + along, c.y - half, 1, 2 * half + 1, GetSysColor(COLOR_BTNTEXT));
            else dc.FillSolidRect(c.x - half, c.y + along, 2 * half + 1, 1, GetSysColor(COLOR_BTNTEXT));
        }
    }
}

bool SpinDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    HWND h = w->GetSafeHwnd();
    switch (msg) {
        case UDM_SETRANGE32: {
            SpinState& s = States()[h];
            // Only the ends are stored; the position is left as it is, with no message to the
            // parent.
            s.low = static_cast<int>(wParam), s.high = static_cast<int>(lParam);
            *r = 0;
            return true;
        }
        case UDM_GETRANGE32: {
            const SpinState& s = States()[h];
            // Either pointer may be null when the caller wants just one end.
            if (wParam) *reinterpret_cast<int*>(wParam) = s.low;
            if (lParam) *reinterpret_cast<int*>(lParam) = s.high;
            *r = 0;
            return true;
        }
        case UDM_SETPOS32: {
            SpinState& s = States()[h];
            *r = s.pos;
            // Stored as given, without clamping to the range; the previous position has already
            // been taken as the answer.
            s.pos = static_cast<int>(lParam);
            return true;
        }
        case UDM_GETPOS32: *r = States()[h].pos; return true;
        case UDM_SETBUDDY: {
            SpinState& s = States()[h];
            *r = reinterpret_cast<LRESULT>(s.buddy);
            s.buddy = reinterpret_cast<HWND>(wParam);
            return true;
        }
        case UDM_GETBUDDY: *r = reinterpret_cast<LRESULT>(States()[h].buddy); return true;
        // The second of two quick presses arrives as a double click, so both count as a step and
        // fast clicking loses none.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            CRect rc;
            w->GetClientRect(&rc);
            const bool horizontal = (w->GetStyle() & UDS_HORZ) != 0;
            const int x = static_cast<SHORT>(LOWORD(lParam)), y = static_cast<SHORT>(HIWORD(lParam));
            // Left arrow: down, right arrow: up (as the tab strip scrolls: the
            // right arrow shows later tabs). The top arrow moves towards the
            // range's upper end: up for a range set low to high, down for one
            // set high to low.
            const bool second = horizontal ? x >= rc.Width() / 2 : y >= rc.Height() / 2;
            int delta = second ? 1 : -1;
            // In a range 0 to 100 the top arrow's -1 becomes 1, and 5 goes to 6. In a range 100 to
            // 0 it stays -1, and 5 goes to 4, nearer to high.
            if (!horizontal && States()[h].low <= States()[h].high) delta = -delta;
            if (CWnd* parent = w->GetParent()) {
                NMUPDOWN nm{{h, static_cast<UINT_PTR>(w->GetDlgCtrlID()), UDN_DELTAPOS}, States()[h].pos, delta};
                // A refusal ends the click here, with neither a move nor a scroll message.
                if (parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0) {
                    *r = 0;
                    return true;
                }
            }
            SpinState& now = States()[h];  // the notification may have changed the state
            // The range may be set high to low, so the limits are sorted before the test.
            const int lo = std::min(now.low, now.high), hi = std::max(now.low, now.high);
            int next = now.pos + delta;
            // With UDS_WRAP a step past one end lands on the other: in 0 to 100, 100 plus 1 gives
            // 0. Without it the position stays.
            if (next < lo || next > hi) next = (w->GetStyle() & UDS_WRAP) ? (next < lo ? hi : lo) : now.pos;
            now.pos = next;
            // The scroll message is sent even when the position stayed at its limit. It carries 16
            // bits, so -1 arrives as 65535 unless read as a signed short; larger positions have to
            // be asked for with UDM_GETPOS32.
            if (CWnd* parent = w->GetParent())
                parent->SendMessage(horizontal ? WM_HSCROLL : WM_VSCROLL,
                                    MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(now.pos)), reinterpret_cast<LPARAM>(h));
            *r = 0;
            return true;
        }
        case WM_PAINT: PaintArrows(w); *r = 0; return true;
        // The entry goes with the window, so a reused handle value does not inherit an old range
        // or buddy.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

// The static instance registers the handler and the creator function during static initialisation,
// so no other code has to call for it.
struct Registrar {
    Registrar() {
        RegisterControlDefault(UPDOWN_CLASS, &SpinDefault);
        RegisterTemplateControl(UPDOWN_CLASS, []() -> CWnd* { return new RuntimeControl<CSpinButtonCtrl>; });
    }
} s_registrar;

}  // namespace

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

CSpinButtonCtrl::CSpinButtonCtrl() = default;
CSpinButtonCtrl::~CSpinButtonCtrl() = default;
BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(UPDOWN_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { ::SendMessage(m_hWnd, UDM_SETRANGE32, nLower, nUpper); }
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const {
    ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
}
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(::SendMessage(m_hWnd, UDM_SETPOS32, 0, nPos)); }
int CSpinButtonCtrl::GetPos32() const { return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS32)); }
// A null pWndBuddy clears the stored handle.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        ::SendMessage(m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY)));
}
LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
