/*
 * Paints a progress bar whose filled part runs from m_crStart towards m_crEnd, with an optional
 * percentage over it. SetFraction stores the value and invalidates the window; OnPaint turns it
 * into a pixel position, lets DrawGradient paint bar and background through a CMemPaintDC, and
 * then writes the text on top. The fraction is expected as 0 to 1 and is not clamped: a larger one
 * fills the bar and shows more than 100%.
 */
#include "controls/GradientProgressCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "controls/MemPaintDC.h"
#include "platform/SysColors.h"

CGradientProgressCtrl::CGradientProgressCtrl() : m_crBack(GetSysColor(COLOR_BTNFACE)) {}
CGradientProgressCtrl::~CGradientProgressCtrl() = default;

void CGradientProgressCtrl::SetFraction(float fFraction) {
    m_fFraction = fFraction;
    // Before the window exists the value is just kept, and the first paint uses it.
    if (!m_hWnd) return;
    Invalidate();
    SendMessage(PBM_SETPOS, static_cast<WPARAM>(static_cast<int>(fFraction)));
}

CString CGradientProgressCtrl::PercentText(float fFraction) {
    CString text;
    // The cast truncates, so 0.999 shows 99% and 100% appears only when the bar is full.
    text.Format("%d%%", static_cast<int>(fFraction * 100.0f));
    return text;
}

// Claims the background as erased, because OnPaint covers the whole client area; erasing first
// would flicker.
BOOL CGradientProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGradientProgressCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Zero or less paints the system's button face, not m_crBack, and shows no text.
    if (m_fFraction <= 0.0f) {
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
        return;
    }
    // A client 200 pixels wide at 0.5 gives 100.
    const int filledEnd = static_cast<int>(static_cast<float>(client.Width()) * m_fFraction);
    DrawGradient(&dc, client, filledEnd);
    if (!m_bShowText) return;
    const CString text = PercentText(m_fFraction);
    dc.SetTextColor(m_crText);
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(GetFont());
    CRect rc = client;
    dc.DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont) dc.SelectObject(oldFont);
}

// Bands of one colour each, as many as the largest channel difference; the
// band holding the filled end is drawn whole and the rest takes the
// background colour. Equal start and end colours give no bands: the filled
// part then takes the start colour.
void CGradientProgressCtrl::DrawGradient(CDC* pDC, const CRect& client, int filledEnd) const {
    CMemPaintDC dc(pDC);
    const int dr = GetRValue(m_crEnd) - GetRValue(m_crStart);
    const int dg = GetGValue(m_crEnd) - GetGValue(m_crStart);
    const int db = GetBValue(m_crEnd) - GetBValue(m_crStart);
    // One band per step of the channel that changes most: from (0, 0, 0) to (200, 100, 50) n is
    // 200 and the steps are 1, 0.5 and 0.25. It also divides below, so zero has to be handled
    // first.
    const int n = std::max({std::abs(dr), std::abs(dg), std::abs(db)});
    if (n == 0) {
        CRect filled = client, rest = client;
        // Both parts meet at the same edge, held inside the client area for fractions above 1.
        filled.right = rest.left = std::min(client.right, client.left + filledEnd);
        dc.FillSolidRect(&filled, m_crStart);
        dc.FillSolidRect(&rest, m_crBack);
        return;
    }
    // Kept as a double so that rounding does not add up; a band's right edge is computed just like
    // the next one's left, which leaves no gaps. With more bands than pixels some are empty.
    const double width = static_cast<double>(client.Width()) / n;
    const double stepR = static_cast<double>(dr) / n, stepG = static_cast<double>(dg) / n,
                 stepB = static_cast<double>(db) / n;
    for (int i = 0; i < n; ++i) {
        const CRect band(static_cast<int>(i * width), 0, static_cast<int>((i + 1) * width), client.bottom + 1);
        // The last band has i = n - 1, so its colour is one step short of m_crEnd.
        const auto channel = [i](int start, double step) {
            return static_cast<BYTE>(static_cast<int>(start + i * step) & 0xFF);
        };
        dc.FillSolidRect(&band, RGB(channel(GetRValue(m_crStart), stepR), channel(GetGValue(m_crStart), stepG),
                                    channel(GetBValue(m_crStart), stepB)));
        // With bands 2 pixels wide and filledEnd 51, the band from 50 to 52 is the last and the
        // background starts at 52. If filledEnd reaches the client width, no band passes it and
        // the loop paints them all.
        if (band.right > filledEnd) {
            const CRect rest(band.right, 0, client.right, client.bottom);
            dc.FillSolidRect(&rest, m_crBack);
            return;
        }
    }
}
