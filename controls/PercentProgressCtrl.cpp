/*
 * Draws a progress bar from a position, range and text held in its own members instead of the
 * native control's state. SetPos stores the position and forces a redraw when the bar's pixel
 * width changes; OnPaint works out the fraction afresh and draws the same text twice under
 * different clip regions. WindowProc answers the window-text messages from the member string that
 * painting uses. SetRange merely stores the limits, without a repaint.
 */
#include "controls/PercentProgressCtrl.h"

#include <cstring>

#include "controls/MemPaintDC.h"
#include "platform/SysColors.h"

CPercentProgressCtrl::CPercentProgressCtrl()
    : m_crBar(GetSysColor(COLOR_HIGHLIGHT)),
      m_crBack(GetSysColor(COLOR_WINDOW)),
      m_crTextOnBack(GetSysColor(COLOR_HIGHLIGHT)),
      m_crTextOnBar(GetSysColor(COLOR_WINDOW)) {}
CPercentProgressCtrl::~CPercentProgressCtrl() = default;

// Needs m_nMin < m_nMax, which both callers test first; equal limits would divide by zero.
double CPercentProgressCtrl::Fraction() const {
    return static_cast<double>(m_nPos - m_nMin) / static_cast<double>(m_nMax - m_nMin);
}

void CPercentProgressCtrl::SetRange(int nLower, int nUpper) {
    m_nMin = nLower;
    m_nMax = nUpper;
}

int CPercentProgressCtrl::SetPos(int nPos) {
    if (!m_hWnd) return -1;
    const int old = m_nPos;
    m_nPos = nPos;
    CRect rc;
    GetClientRect(&rc);
    // With range 0 to 200, position 50 and a client 120 wide, this is 30 pixels. An empty or
    // reversed range counts as no bar.
    const int width = m_nMin < m_nMax ? static_cast<int>(rc.Width() * Fraction()) : 0;
    if (width != m_nBarWidth) {
        m_nBarWidth = width;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    return old;
}

void CPercentProgressCtrl::SetShowText(BOOL bShow) {
    if (bShow == m_bShowText) return;
    m_bShowText = bShow;
    if (m_hWnd) Invalidate();
}

// Skipping the erase avoids flicker, as OnPaint fills bar and rest itself.
BOOL CPercentProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CPercentProgressCtrl::OnSize(UINT nType, int cx, int cy) {
    CProgressCtrl::OnSize(nType, cx, cy);
    // Forgets the old width, so that the next SetPos compares against a value from no earlier
    // layout.
    m_nBarWidth = -1;
}

void CPercentProgressCtrl::OnPaint() {
    CPaintDC paint(this);
    if (m_nMin >= m_nMax) return;
    const double f = Fraction();
    CRect client;
    GetClientRect(&client);
    CMemPaintDC dc(&paint);
    CRect bar = client, rest = client;
    // Both parts share this edge, leaving neither gap nor overlap.
    bar.right = rest.left = client.left + static_cast<int>(client.Width() * f);
    dc.FillSolidRect(&bar, m_crBar);
    dc.FillSolidRect(&rest, m_crBack);
    if (!m_bShowText) return;
    CString text = m_sText;
    if (text.IsEmpty()) text.Format("%d%%", static_cast<int>(f * 100));
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(GetFont());
    // Each pass centres the text in the whole client but clips to one part, so a character
    // crossing the bar's edge changes colour in the middle.
    for (const auto& [part, color] : {std::pair{bar, m_crTextOnBar}, std::pair{rest, m_crTextOnBack}}) {
        if (part.IsRectEmpty()) continue;
        CRgn clip;
        clip.CreateRectRgnIndirect(&part);
        dc.SelectClipRgn(&clip);
        dc.SetTextColor(color);
        CRect all = client;
        dc.DrawText(text, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SelectClipRgn(nullptr);
    if (oldFont) dc.SelectObject(oldFont);
}

LRESULT CPercentProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        const LRESULT r = CProgressCtrl::WindowProc(message, wParam, lParam);
        const char* text = reinterpret_cast<const char*>(lParam);
        const CString next = text ? text : "";
        if (next != m_sText) {
            m_sText = next;
            Invalidate();
        }
        return r;
    }
    if (message == WM_GETTEXT) {
        // At most wParam - 1 bytes, cut on a whole GBK character, and the
        // terminating zero.
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        const int limit = static_cast<int>(std::min<WPARAM>(wParam - 1, static_cast<WPARAM>(m_sText.GetLength())));
        int n = 0;
        const char* s = m_sText.GetString();
        while (n < limit) {
            // A byte from 0x81 up with another after it counts as a pair: for two such pairs and a
            // limit of 3, only 2 bytes are copied.
            const int step = (static_cast<unsigned char>(s[n]) >= 0x81 && n + 1 < m_sText.GetLength()) ? 2 : 1;
            if (n + step > limit) break;
            n += step;
        }
        std::memcpy(buffer, s, static_cast<size_t>(n));
        buffer[n] = '\0';
        return n;
    }
    if (message == WM_GETTEXTLENGTH) return m_sText.GetLength();
    return CProgressCtrl::WindowProc(message, wParam, lParam);
}
