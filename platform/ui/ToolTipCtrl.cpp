/*
 * Keeps a list of tools and runs one pop-up for them, driven by the messages handed to RelayEvent
 * and by a single timer. A mouse move is matched against the tools and leads to Show, which
 * fetches the text, sizes and places the window and starts the timer; Pop undoes that. Two indexes
 * into m_tools carry the state: m_shown is the tool on display and m_spent the one whose tip was
 * taken away, with -1 for none.
 */
#include "platform/ui/ToolTipCtrl.h"

#include <algorithm>

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::CToolTipCtrl() = default;
CToolTipCtrl::~CToolTipCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
                    pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

CToolTipCtrl::Tool* CToolTipCtrl::Find(HWND hwnd, UINT_PTR id) {
    for (Tool& t : m_tools)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}
const CToolTipCtrl::Tool* CToolTipCtrl::Find(HWND hwnd, UINT_PTR id) const {
    return const_cast<CToolTipCtrl*>(this)->Find(hwnd, id);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    // A tool is known by its window and id together, so a second one with the same pair is
    // refused. The control's own window has to exist first.
    if (!m_hWnd || !pWnd || !pWnd->GetSafeHwnd() || Find(pWnd->GetSafeHwnd(), nIDTool)) return FALSE;
    const bool callback = lpszText == LPSTR_TEXTCALLBACK;
    m_tools.push_back(Tool{pWnd->GetSafeHwnd(), nIDTool, callback, callback || !lpszText ? CString() : CString(lpszText),
                           lpRectTool != nullptr, lpRectTool ? *lpRectTool : RECT{0, 0, 0, 0}});
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    if (!pWnd) return;
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].hwnd == pWnd->GetSafeHwnd() && m_tools[i].id == nIDTool) {
            if (m_shown == static_cast<int>(i)) Pop();
            m_spent = -1;
            m_tools.erase(m_tools.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    Tool* t = pWnd ? Find(pWnd->GetSafeHwnd(), nIDTool) : nullptr;
    if (!t) return;
    t->callback = lpszText == LPSTR_TEXTCALLBACK;
    t->text = t->callback || !lpszText ? CString() : CString(lpszText);
    if (m_shown >= 0 && &m_tools[static_cast<size_t>(m_shown)] == t) {
        m_shownText = TextOf(*t);
        Invalidate();
    }
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    const Tool* t = pWnd ? Find(pWnd->GetSafeHwnd(), nIDTool) : nullptr;
    // A callback tool gives an empty string here, as its window is not asked.
    str = t ? t->text : CString();
}

void CToolTipCtrl::Activate(BOOL bActivate) {
    m_active = bActivate;
    if (!bActivate) Pop();
}

// A callback tool's window may answer by pointing lpszText at its own string or by filling szText;
// the pointer wins when both are set.
CString CToolTipCtrl::TextOf(const Tool& tool) {
    if (!tool.callback) return tool.text;
    NMTTDISPINFO info{};
    info.hdr = NMHDR{m_hWnd, tool.id, TTN_NEEDTEXT};
    ::SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK) return CString(info.lpszText);
    // Ends the buffer by force, so an answer that fills all of szText cannot make CString read
    // past it.
    info.szText[sizeof info.szText - 1] = '\0';
    return CString(info.szText);
}

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    if (dwDuration != TTDT_AUTOPOP) return;
    m_autoPop = iTime < 0 ? kDefaultAutoPop : static_cast<UINT>(iTime);
    // A tip already on display starts its time afresh with the new value.
    if (m_shown >= 0 && m_hWnd) SetTimer(kAutoPopTimer, m_autoPop, nullptr);
}

void CToolTipCtrl::Show(int index, POINT screen) {
    const CString text = TextOf(m_tools[static_cast<size_t>(index)]);
    // An empty text hides the tip of the previous tool too, so no blank box appears.
    if (text.IsEmpty()) {
        Pop();
        return;
    }
    m_shown = index;
    m_shownText = text;
    CClientDC dc(this);
    const CSize extent = dc.GetTextExtent(text);
    const int width = extent.cx + 8, height = extent.cy + 6;
    // The tip stays on the screen: at its right edge it moves left, at its
    // bottom it goes above the cursor.
    int x = screen.x, y = screen.y + 20;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (screenWidth > 0 && x + width > screenWidth) x = std::max(0, screenWidth - width);
    // With a 20 pixel high tip, a cursor at 1070 and a screen of 1080, y starts at 1090 and
    // becomes 1070 - 20 - 2 = 1048.
    if (screenHeight > 0 && y + height > screenHeight) y = std::max(0, static_cast<int>(screen.y) - height - 2);
    SetWindowPos(&wndTopMost, x, y, width, height, SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate();
    SetTimer(kAutoPopTimer, m_autoPop, nullptr);
}

void CToolTipCtrl::Pop() {
    // The state is reset before the window test, so Pop also works without a window.
    m_shown = -1;
    m_shownText.Empty();
    if (!m_hWnd) return;
    KillTimer(kAutoPopTimer);
    ShowWindow(SW_HIDE);
}

// A button or the tip's time: the tip goes and stays away from its tool.
void CToolTipCtrl::TakeAway() {
    // Has to come before Pop, which sets m_shown to -1.
    if (m_shown >= 0) m_spent = m_shown;
    Pop();
}

void CToolTipCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kAutoPopTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    TakeAway();
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    if (!lpMsg || !m_hWnd) return;
    switch (lpMsg->message) {
        case WM_MOUSEMOVE: {
            if (!m_active) return;
            // The halves are signed: 0xFFFF means -1, a point left of or above the window, not
            // 65535.
            const POINT pt{static_cast<SHORT>(LOWORD(lpMsg->lParam)), static_cast<SHORT>(HIWORD(lpMsg->lParam))};
            // Where tools overlap, the one added first wins, as the search ends at the first hit.
            for (size_t i = 0; i < m_tools.size(); ++i) {
                const Tool& t = m_tools[i];
                if (t.hwnd != lpMsg->hwnd) continue;
                RECT area = t.rect;
                if (!t.hasRect) ::GetClientRect(t.hwnd, &area);
                if (!CRect(area).PtInRect(pt)) continue;
                // Leaving m_spent set keeps the tip away while the mouse stays on this tool;
                // reaching another tool or none clears it.
                if (m_spent == static_cast<int>(i)) return;
                m_spent = -1;
                // Moves within the tool on display neither shift its tip nor restart its time.
                if (m_shown != static_cast<int>(i)) {
                    POINT screen = pt;
                    ::ClientToScreen(t.hwnd, &screen);
                    Show(static_cast<int>(i), screen);
                }
                return;
            }
            m_spent = -1;
            Pop();
            return;
        }
        case WM_MOUSELEAVE:
            m_spent = -1;
            Pop();
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP: TakeAway(); return;
        default: return;
    }
}

void CToolTipCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_INFOBK));
    CBrush frame(GetSysColor(COLOR_WINDOWFRAME));
    dc.FrameRect(&rc, &frame);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.DrawText(m_shownText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
