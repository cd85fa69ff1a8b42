// The report list's tip: a borderless pop-up (class "ZGfxListTip") showing
// the whole text of a cut-off cell exactly over the cell. It passes mouse
// and key input on to the list as if it were not there and hides itself on
// the first input outside the cell.
#pragma once

#include "platform/ui/Wnd.h"

class CGfxListTip : public CWnd {
public:
    BOOL Create(CWnd* owner);
    // Shows text over rect (owner client coordinates) when it does not fit
    // the cell less offset; true when shown.
    bool Show(const CRect& rect, const CString& text, int offset);
    void Hide();
    void SetTextFont(CFont* font) { m_font = font; }
    const CString& Text() const { return m_text; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The window under a screen point, the owner standing for the tip.
    CWnd* TargetAt(CPoint screen);
    void PassMouse(UINT message, WPARAM wParam, CPoint client);

    CWnd* m_owner = nullptr;
    CFont* m_font = nullptr;
    CRect m_keep;
    CString m_text;
};
