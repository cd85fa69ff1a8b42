/*
 * Runs a push button that paints itself from two flags, hover and held. The mouse handlers change
 * the flags and invalidate the window, and DrawItem turns them, together with the system's item
 * state, into background, edges and caption. While the button is held with the mouse capture, its
 * pushed state follows the cursor, checked both on mouse moves and before drawing. Default()
 * passes messages on to the system's button, which does the actual pressing and clicking.
 */
#include "controls/NuvShadeButton.h"

#include "controls/DataTip.h"
#include "platform/SysColors.h"
#include "platform/ui/ButtonCaption.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNAMIC(CNuvShadeButton, CButton)

CNuvShadeButton::CNuvShadeButton() : m_crText(GetSysColor(COLOR_BTNTEXT)) {}
CNuvShadeButton::~CNuvShadeButton() = default;

BOOL CNuvShadeButton::SubclassWindow(HWND hWnd) {
    if (!CWnd::SubclassWindow(hWnd)) return FALSE;
    // Without this style the system would paint the button itself and DrawItem would not be
    // called.
    ModifyStyle(0, BS_OWNERDRAW);
    return TRUE;
}

int CNuvShadeButton::DrawBackground(CDC* pDC, const RECT& rect, int kind) {
    if (!pDC) return 0;
    if (kind == 1)
        pDC->FillSolidRect(&rect, GetSysColor(COLOR_WINDOW));
    else if (kind == 2) {
        // While the button is held, this kind leaves the existing background alone and adds only
        // the black frame.
        if (!m_bHeld) pDC->FillSolidRect(&rect, GetSysColor(COLOR_INFOBK));
    } else
        pDC->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    pDC->FrameRect(&rect, &black);
    return 1;
}

bool CNuvShadeButton::CursorOverButton() const {
    POINT pt{};
    ::GetCursorPos(&pt);
    RECT r{};
    GetWindowRect(&r);
    // Both points are in screen coordinates, and the right and bottom edges lie outside: with left
    // 100 and right 180, x = 179 is over the button and 180 is not.
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

bool CNuvShadeButton::HeldWithCapture() const { return m_bHeld && CWnd::GetCapture() == this; }

bool CNuvShadeButton::PushedFollowsCursor() {
    const bool over = CursorOverButton();
    // Nothing is set when the state already agrees. DrawItem relies on this: setting the state
    // brings another drawing, so doing it each time would never settle.
    if (over == ((GetState() & BST_PUSHED) != 0)) return false;
    SetState(over ? TRUE : FALSE);
    return true;
}

void CNuvShadeButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis) return;
    // A change of the pushed state brings the next drawing itself.
    if (HeldWithCapture() && PushedFollowsCursor()) return;
    CDC* pDC = CDC::FromHandle(dis->hDC);
    if (!pDC) return;
    CString caption;
    GetWindowText(caption);
    caption = ButtonCaption(caption);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectStockObject(DEFAULT_GUI_FONT);
    RECT rc = dis->rcItem;
    const UINT state = dis->itemState;
    COLORREF textColor = m_crText;
    // Disabled is tested before selected, so a disabled button is not drawn sunken.
    if (state & ODS_DISABLED) {
        DrawBackground(pDC, rc, 0);
        if (m_bBordered) DrawEdge(pDC, &rc, EDGE_RAISED, BF_RECT);
        textColor = GetSysColor(COLOR_GRAYTEXT);
    } else if (state & ODS_SELECTED) {
        DrawBackground(pDC, rc, 0);
        if (m_bBordered) DrawEdge(pDC, &rc, EDGE_SUNKEN, BF_RECT);
    } else {
        DrawBackground(pDC, rc, m_bHover ? 1 : 0);
        if (m_bBordered) {
            CRect edge(rc);
            if (state & ODS_DEFAULT) {
                DrawEdge(pDC, &edge, EDGE_SUNKEN, BF_RECT);
                edge.DeflateRect(1, 1);
            }
            DrawEdge(pDC, &edge, EDGE_RAISED, BF_RECT);
        }
    }
    // For a focused button that is not held this fill covers the background and edges painted
    // above, so it has to come before the caption.
    if (!(state & ODS_DISABLED) && (state & ODS_FOCUS)) DrawBackground(pDC, dis->rcItem, 2);
    pDC->SetTextColor(textColor);
    RECT text = dis->rcItem;
    pDC->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// DrawItem fills the whole rectangle, so erasing first would only add flicker.
BOOL CNuvShadeButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CNuvShadeButton::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bHover) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, m_hWnd, 0};
        ::TrackMouseEvent(&tme);
        m_bHover = 0;
    }
    m_bHeld = 1;
    // The handle is kept in a local because the default handling may destroy the window; after
    // that no member may be touched.
    HWND self = m_hWnd;
    Default();
    if (!::IsWindow(self)) return;
    // A press with no keys at (0, 0) is a synthetic one: it clicks at once.
    if (nFlags == 0 && point.x == 0 && point.y == 0)
        if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CNuvShadeButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // The system reports the second of two quick presses as a double click. Sending it on as a
    // press makes fast clicking count each time.
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CNuvShadeButton::OnLButtonUp(UINT, CPoint) {
    // The flag is cleared before Default(), so a click handler run from there finds the button no
    // longer held.
    m_bHeld = 0;
    Invalidate(TRUE);
    Default();
}

void CNuvShadeButton::OnMouseMove(UINT, CPoint point) {
    POINT screen = point;
    ClientToScreen(&screen);
    ShowDataTip(screen.x, screen.y, "", m_tipText, DTF_LOOKUP, this, nullptr);
    if (HeldWithCapture()) {
        if (PushedFollowsCursor()) Invalidate();
    } else if (!m_bHover) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        // Hover is set only when the leave message has been arranged, since OnMouseLeave is what
        // takes the hover colour away again.
        if (::TrackMouseEvent(&tme)) {
            m_bHover = 1;
            Invalidate();
        }
    }
    Default();
}

void CNuvShadeButton::OnMouseLeave() {
    // Leave tracking ends with this message; clearing the flag lets the next mouse move ask for it
    // anew.
    m_bHover = 0;
    Invalidate();
}

void CNuvShadeButton::OnKillFocus(CWnd* pNewWnd) {
    if (CWnd::GetCapture() == this) {
        ::ReleaseCapture();
        m_bHeld = 0;
    }
    CButton::OnKillFocus(pNewWnd);
}
