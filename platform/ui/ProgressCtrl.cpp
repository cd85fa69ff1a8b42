/*
 * Answers the PBM_ messages and paints the bar from a record kept per window handle. The
 * CProgressCtrl methods only send messages; ProgressDefault does the work and is registered for
 * the window class at start-up. Position changes go through Place, which keeps the value inside
 * the range and repaints only when it moved.
 */
#include "platform/ui/ProgressCtrl.h"

#include <algorithm>
#include <map>

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

struct ProgressState {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
};

// Looking up a handle with operator[] creates its record with the defaults above, so no creation
// step is needed.
std::map<HWND, ProgressState>& States() {
    static std::map<HWND, ProgressState> states;
    return states;
}

// Sets the position kept inside the range; answers the previous one.
LRESULT Place(CWnd* w, ProgressState& s, long long pos) {
    const int old = s.pos;
    // The bounds are sorted first because std::clamp needs low <= high and a caller may set a
    // reversed range. The long long input lets sums beyond int arrive without overflow.
    s.pos = static_cast<int>(std::clamp<long long>(pos, std::min(s.low, s.high), std::max(s.low, s.high)));
    if (s.pos != old) w->Invalidate();
    return old;
}

bool ProgressDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    HWND h = w->GetSafeHwnd();
    switch (msg) {
        case PBM_SETRANGE:
        case PBM_SETRANGE32: {
            ProgressState& s = States()[h];
            // The answer has 16 bits for each limit, so a range set by PBM_SETRANGE32 may come
            // back cut; GetRange gives the full values.
            const LRESULT old = MAKELONG(static_cast<WORD>(s.low), static_cast<WORD>(s.high));
            if (msg == PBM_SETRANGE)
                s.low = static_cast<short>(LOWORD(lParam)), s.high = static_cast<short>(HIWORD(lParam));
            else
                s.low = static_cast<int>(wParam), s.high = static_cast<int>(lParam);
            // Pulls the position into the new range: 80 becomes 50 when the range shrinks to
            // 0..50.
            Place(w, s, s.pos);
            // Repaints even if the position stayed, since the same position fills another share of
            // the bar in a new range.
            w->Invalidate();
            *r = old;
            return true;
        }
        case PBM_GETRANGE: {
            const ProgressState& s = States()[h];
            if (auto* out = reinterpret_cast<PBRANGE*>(lParam)) out->iLow = s.low, out->iHigh = s.high;
            *r = wParam ? s.low : s.high;
            return true;
        }
        // The cast to int brings back the sign of a negative position passed in the unsigned
        // wParam.
        case PBM_SETPOS: *r = Place(w, States()[h], static_cast<int>(wParam)); return true;
        case PBM_DELTAPOS: {
            ProgressState& s = States()[h];
            *r = Place(w, s, static_cast<long long>(s.pos) + static_cast<int>(wParam));
            return true;
        }
        case PBM_SETSTEP: {
            ProgressState& s = States()[h];
            *r = s.step;
            s.step = static_cast<int>(wParam);
            return true;
        }
        case PBM_STEPIT: {
            ProgressState& s = States()[h];
            long long next = static_cast<long long>(s.pos) + s.step;
            // With range 0..100, position 95 and step 10, next is 105 and the bar goes to 5. Place
            // still clamps the result when a step is larger than the whole range.
            if (next > s.high) next = s.low + (next - s.high);  // the system wraps to the start
            *r = Place(w, s, next);
            return true;
        }
        case PBM_GETPOS: *r = States()[h].pos; return true;
        case WM_PAINT: {
            const ProgressState& s = States()[h];
            CPaintDC dc(w);
            CRect rc;
            w->GetClientRect(&rc);
            dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
            // Also guards the division below; an empty or reversed range shows no bar.
            if (s.high > s.low) {
                // Multiplies before dividing, in 64 bits, to keep precision: 200 pixels at
                // position 25 of 0..100 give 50.
                const long long width = static_cast<long long>(rc.Width()) * (s.pos - s.low) / (s.high - s.low);
                dc.FillSolidRect(rc.left, rc.top, static_cast<int>(width), rc.Height(), GetSysColor(COLOR_HIGHLIGHT));
            }
            *r = 0;
            return true;
        }
        // The record must go with the window, or a later window given the same handle value would
        // inherit its range and position.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

// The constructor of the static object below registers the class before main runs.
struct Registrar {
    Registrar() {
        RegisterControlDefault(PROGRESS_CLASS, &ProgressDefault);
        RegisterTemplateControl(PROGRESS_CLASS, []() -> CWnd* { return new RuntimeControl<CProgressCtrl>; });
    }
} s_registrar;

}  // namespace

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::CProgressCtrl() = default;
CProgressCtrl::~CProgressCtrl() = default;
BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
// The WORD casts keep the bits of negative limits; the handler's cast to short restores the sign,
// so -5 travels as 0xFFFB.
void CProgressCtrl::SetRange(short nLower, short nUpper) {
    ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) { ::SendMessage(m_hWnd, PBM_SETRANGE32, nLower, nUpper); }
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    // Zeroed so that both limits read 0 if the message goes unanswered.
    PBRANGE range{0, 0};
    ::SendMessage(m_hWnd, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow, nUpper = range.iHigh;
}
int CProgressCtrl::GetPos() const { return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS)); }
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(::SendMessage(m_hWnd, PBM_SETPOS, nPos)); }
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(::SendMessage(m_hWnd, PBM_DELTAPOS, nPos)); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(::SendMessage(m_hWnd, PBM_SETSTEP, nStep)); }
int CProgressCtrl::StepIt() { return static_cast<int>(::SendMessage(m_hWnd, PBM_STEPIT)); }
