// The pages of the drawing-properties sheet: the line style (a pen block:
// style, width, colour), the twelve ratio lines of the ratio tools, and the
// text of the text tool with its font.
#pragma once

#include "controls/NuvPropertyPage.h"
#include "platform/GdiObjects.h"

class CLineStylePage : public CNuvPropertyPage {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 10392, IDC_STYLE = 1000, IDC_WIDTH = 1001, IDC_COLOR = 1002 };
    CLineStylePage();
    // The 16-byte pen-style block the tool hands over.
    LOGPEN m_pen{PS_SOLID, {1, 0}, 0};

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChooseColor();
};
static_assert(sizeof(LOGPEN) == 16);

class CLineStatPage : public CNuvPropertyPage {
public:
    enum : UINT { IDD = 10393, IDC_FIRST_RATIO = 1000 };
    static constexpr int kRatioCount = 12;
    CLineStatPage();
    double m_ratios[kRatioCount] = {};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CTextAndFont : public CNuvPropertyPage {
public:
    enum : UINT { IDD = 10394, IDC_TEXT = 1000, IDC_FONT_NAME = 1001, IDC_FONT_SIZE = 1002 };
    CTextAndFont();
    CString m_strText;
    CString m_strFontName = "宋体";
    int m_nFontSize = 12;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
