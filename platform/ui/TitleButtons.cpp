/*
 * Places, draws, hit-tests and carries out the three window buttons at the right end of a bar.
 * Layout has to run first, because Paint and HitTest both read the rectangles it stores; the hover
 * index only changes colours.
 */
#include "platform/ui/TitleButtons.h"

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

void TitleButtons::Layout(const CRect& area) {
    for (int i = 0; i < kCount; ++i) {
        // With area.right at 800 the left edges are 728, 752 and 776, so the last button ends
        // exactly on the area's right edge.
        const int left = area.right - (kCount - i) * kButtonWidth;
        m_rects[i].SetRect(left, area.top, left + kButtonWidth, area.bottom);
    }
}

void TitleButtons::Paint(CDC* dc, bool maximized) const {
    if (!dc) return;
    const char* glyphs[kCount] = {"-", maximized ? "=" : "□", "×"};
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < kCount; ++i) {
        CRect r = m_rects[i];
        if (i == m_hover) dc->FillSolidRect(&r, GetSysColor(i == kClose ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
        dc->SetTextColor(GetSysColor(i == m_hover ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        dc->DrawText(glyphs[i], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

int TitleButtons::HitTest(CPoint point) const {
    for (int i = 0; i < kCount; ++i)
        if (m_rects[i].PtInRect(point)) return i;
    return -1;
}

void TitleButtons::Perform(int button, CWnd* mainWindow) {
    if (!mainWindow || !mainWindow->GetSafeHwnd()) return;
    switch (button) {
        case kMinimize: mainWindow->ShowWindow(SW_MINIMIZE); break;
        case kMaximize: mainWindow->ShowWindow(mainWindow->IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED); break;
        // Posted rather than sent, so the close is handled after the current message handler has
        // returned.
        case kClose: mainWindow->PostMessage(WM_CLOSE, 0, 0); break;
        default: break;
    }
}

