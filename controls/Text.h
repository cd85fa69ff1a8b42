// An edit control with its own text and background colours, a font and an
// optional character filter (owned; a rejected character beeps and is
// dropped).
#pragma once

#include <memory>

#include "controls/NuvEdit.h"
#include "platform/GdiObjects.h"

// Answers whether a typed character is allowed.
class CCharFilter {
public:
    virtual BOOL IsValidChar(UINT nChar) = 0;
    virtual ~CCharFilter() = default;
};

class CText : public CNuvEdit {
    DECLARE_DYNCREATE(CText)
    DECLARE_MESSAGE_MAP()
public:
    CText();
    ~CText() override;

    // Each returns the previous colour and redraws.
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
    // Takes ownership of the filter (null removes it).
    void SetValidator(CCharFilter* filter) { m_pValidator.reset(filter); }
    virtual void CreateBackBrush();

    CBrush m_brBack;
    COLORREF m_crBack;
    COLORREF m_crText;
    std::unique_ptr<CCharFilter> m_pValidator;
    LOGFONT m_lfFont;
    CFont m_font;
    CString m_sExtra;

protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
};
