// CDrawTextLabel: one line of text in an environment colour, drawn in the
// label's rectangle with a DrawText format (the index name over the index
// tick panel).
#pragma once

#include "chart/framework/VqDrawObj.h"

class CDrawTextLabel : public CVqDrawObj {
public:
    CDrawTextLabel(const char* text, SHORT colorItem, UINT format);
    ~CDrawTextLabel() override;

    void SetText(const char* text) { m_strText = text ? text : ""; }
    const CString& GetText() const { return m_strText; }
    void DrawContent(CDC* dc, int clip) override;

private:
    CString m_strText;
    SHORT m_nColorItem;
    UINT m_nFormat;
};
