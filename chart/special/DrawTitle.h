// CDrawTitle: one line of text over a panel, drawn in its rectangle with a
// DrawText format and the font "名称标题文本". The colour is read at each
// paint through a pointer to a colour value (an environment colour), so the
// title follows a change of colour scheme without being told.
#pragma once

#include "chart/framework/VqDrawObj.h"

class CDrawTitle : public CVqDrawObj {
    DECLARE_SERIAL(CDrawTitle)
public:
    CDrawTitle();
    CDrawTitle(const CRect& rect, const char* text, const COLORREF* colour, UINT format);
    ~CDrawTitle() override;

    BOOL IsKindOfOwnClass() const override;
    // Stores the text and has the host draw the title again.
    void SetText(const char* text, CVqView* host);
    const CString& GetText() const { return m_strText; }
    void DrawContent(CDC* dc, int clip) override;

private:
    CString m_strText;
    const COLORREF* m_pColour = nullptr;
    UINT m_nFormat = 0;
};
