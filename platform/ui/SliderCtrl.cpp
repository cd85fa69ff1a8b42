/*
 * Implements the trackbar as a message handler over a table of states keyed by window handle.
 * CSliderCtrl keeps no range or position of its own: its methods send TBM_ messages, which
 * SliderDefault answers from the table. Mouse and key input goes through Place, which clamps and
 * repaints, and then through TellParent, which reports the result.
 */
#include "platform/ui/SliderCtrl.h"

#include <algorithm>
#include <map>

#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

constexpr int kThumbWidth = 10;
// Half the thumb plus 2 pixels, 7 in all, so the thumb stays inside the client area at both ends
// of the channel.
constexpr int kMargin = kThumbWidth / 2 + 2;

struct SliderState {
    int low = 0;
    int high = 100;
    int pos = 0;
    bool dragging = false;
};

// Indexing with a new handle creates an entry with the default range 0 to 100. A std::map keeps
// references to an entry valid while other entries come and go, which the handlers rely on when
// they hold one across calls that send messages.
std::map<HWND, SliderState>& States() {
    static std::map<HWND, SliderState> states;
    return states;
}

// Takes a long long so that a position plus a step cannot overflow before it is clamped. A range
// whose high is below its low collapses to low: with 10 and 5, the position becomes 10.
void Place(CWnd* w, SliderState& s, long long pos) {
    const int old = s.pos;
    s.pos = static_cast<int>(std::clamp<long long>(pos, s.low, std::max(s.low, s.high)));
    if (s.pos != old) w->Invalidate();
}

// The channel's x range in client coordinates.
void Channel(CWnd* w, int& left, int& right) {
    CRect rc;
    w->GetClientRect(&rc);
    left = rc.left + kMargin;
    right = std::max(left, rc.right - kMargin);
}

// Turns a client x into the nearest position by adding half the channel width before dividing. On
// a channel from 7 to 107 with range 0 to 10, x 52 gives (45 * 10 + 50) / 100 = 5. An empty
// channel or range gives low.
int PosAt(CWnd* w, const SliderState& s, int x) {
    int left = 0, right = 0;
    Channel(w, left, right);
    if (right <= left || s.high <= s.low) return s.low;
    const long long span = s.high - s.low;
    const long long offset = std::clamp(x, left, right) - left;
    return s.low + static_cast<int>((offset * span + (right - left) / 2) / (right - left));
}

// The reverse of PosAt: position 5 of 0 to 10 on a channel from 7 to 107 lies at x 57. The early
// return avoids a division by zero.
int ThumbX(CWnd* w, const SliderState& s) {
    int left = 0, right = 0;
    Channel(w, left, right);
    if (s.high <= s.low) return left;
    return left + static_cast<int>(static_cast<long long>(right - left) * (s.pos - s.low) / (s.high - s.low));
}

// The position is read back after Place, so the parent gets the clamped value. It travels in 16
// bits; for a larger range the parent has to ask the slider with TBM_GETPOS.
void TellParent(CWnd* w, int code) {
    CWnd* parent = w->GetParent();
    if (!parent) return;
    parent->SendMessage(WM_HSCROLL, MAKEWPARAM(code, w->SendMessage(TBM_GETPOS)), reinterpret_cast<LPARAM>(w->GetSafeHwnd()));
}

void NotifyReleased(CWnd* w) {
    CWnd* parent = w->GetParent();
    if (!parent) return;
    NMHDR header{w->GetSafeHwnd(), static_cast<UINT_PTR>(w->GetDlgCtrlID()), NM_RELEASEDCAPTURE};
    parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void Paint(CWnd* w, const SliderState& s) {
    CPaintDC dc(w);
    CRect rc;
    w->GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    int left = 0, right = 0;
    Channel(w, left, right);
    const int mid = rc.top + rc.Height() / 2;
    dc.FillSolidRect(left, mid - 2, right - left, 4, GetSysColor(COLOR_BTNSHADOW));
    const int x = ThumbX(w, s);
    CRect thumb(x - kThumbWidth / 2, rc.top + 2, x + kThumbWidth / 2, rc.bottom - 2);
    dc.FillSolidRect(&thumb, GetSysColor(s.dragging ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
    thumb.DeflateRect(1, 1);
    dc.FillSolidRect(&thumb, GetSysColor(COLOR_BTNFACE));
}

bool SliderDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    HWND h = w->GetSafeHwnd();
    switch (msg) {
        case TBM_GETPOS: *r = States()[h].pos; return true;
        case TBM_GETRANGEMIN: *r = States()[h].low; return true;
        case TBM_GETRANGEMAX: *r = States()[h].high; return true;
        // The redraw flag in wParam is not consulted, because Place repaints whenever the position
        // changes.
        case TBM_SETPOS: Place(w, States()[h], static_cast<int>(lParam)); *r = 0; return true;
        case TBM_SETRANGE:
        case TBM_SETRANGEMIN:
        case TBM_SETRANGEMAX: {
            SliderState& s = States()[h];
            // TBM_SETRANGE packs both ends into lParam as signed 16-bit halves; ends beyond -32768
            // to 32767 need the two separate messages.
            if (msg == TBM_SETRANGE) s.low = static_cast<short>(LOWORD(lParam)), s.high = static_cast<short>(HIWORD(lParam));
            else if (msg == TBM_SETRANGEMIN) s.low = static_cast<int>(lParam);
            else s.high = static_cast<int>(lParam);
            // Placing the old position again pulls it into the new range: 80 becomes 50 when high
            // drops to 50.
            Place(w, s, s.pos);
            if (wParam) w->Invalidate();
            *r = 0;
            return true;
        }
        case WM_LBUTTONDOWN: {
            SliderState& s = States()[h];
            w->SetFocus();
            // Capture keeps the moves and the release coming here when the pointer leaves the
            // control.
            w->SetCapture();
            s.dragging = true;
            Place(w, s, PosAt(w, s, static_cast<short>(LOWORD(lParam))));
            TellParent(w, TB_THUMBTRACK);
            *r = 0;
            return true;
        }
        case WM_MOUSEMOVE: {
            SliderState& s = States()[h];
            if (s.dragging) {
                // The cast to short keeps x negative when the pointer is left of the control; as
                // an unsigned word, -3 would read as 65533 and send the thumb to the far end.
                Place(w, s, PosAt(w, s, static_cast<short>(LOWORD(lParam))));
                TellParent(w, TB_THUMBTRACK);
            }
            *r = 0;
            return true;
        }
        case WM_LBUTTONUP: {
            SliderState& s = States()[h];
            if (s.dragging) {
                // Cleared first, so that handlers run by the steps below find the drag over; the
                // repaint then takes the highlight off the thumb.
                s.dragging = false;
                if (CWnd::GetCapture() == w) ::ReleaseCapture();
                w->Invalidate();
                TellParent(w, TB_ENDTRACK);
                NotifyReleased(w);
            }
            *r = 0;
            return true;
        }
        case WM_KEYDOWN: {
            SliderState& s = States()[h];
            // At least 1, so the page keys still move in a short range: 0 to 100 gives 20, but 0
            // to 3 would give 0.
            const int page = std::max(1, (s.high - s.low) / 5);
            int step = 0, code = 0;
            switch (wParam) {
                case VK_LEFT: case VK_UP: step = -1, code = TB_LINEUP; break;
                case VK_RIGHT: case VK_DOWN: step = 1, code = TB_LINEDOWN; break;
                case VK_PRIOR: step = -page, code = TB_PAGEUP; break;
                case VK_NEXT: step = page, code = TB_PAGEDOWN; break;
                default: return false;
            }
            Place(w, s, static_cast<long long>(s.pos) + step);
            TellParent(w, code);
            // A key press is a complete move, so the end follows the step at once, even when the
            // position was already at its limit.
            TellParent(w, TB_ENDTRACK);
            *r = 0;
            return true;
        }
        case WM_GETDLGCODE: *r = DLGC_WANTARROWS; return true;
        case WM_PAINT: Paint(w, States()[h]); *r = 0; return true;
        // Dropping the entry lets a later window with the same handle value start from the
        // defaults.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

struct Registrar {
    Registrar() {
        RegisterControlDefault(TRACKBAR_CLASS, &SliderDefault);
        RegisterTemplateControl(TRACKBAR_CLASS, []() -> CWnd* { return new RuntimeControl<CSliderCtrl>; });
    }
} s_registrar;

}  // namespace

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

CSliderCtrl::CSliderCtrl() = default;
CSliderCtrl::~CSliderCtrl() = default;
BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(TRACKBAR_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
// The minimum goes first, and each message clamps the position. Going from 0 to 100 at position 50
// to 200 to 300 passes through low 200 and high 100, which puts the position at 200, where it
// stays.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    ::SendMessage(m_hWnd, TBM_SETRANGEMIN, FALSE, nMin);
    ::SendMessage(m_hWnd, TBM_SETRANGEMAX, bRedraw, nMax);
}
void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMIN, 0, 0)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETRANGEMAX, 0, 0)); }
int CSliderCtrl::GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, TBM_GETPOS, 0, 0)); }
void CSliderCtrl::SetPos(int nPos) { ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, nPos); }
