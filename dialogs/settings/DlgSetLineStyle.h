// "设置线条风格": the pen style and width of a colour item of the settings
// lists. OK stores each picker's choice, only where it has one.
#pragma once

#include "controls/LineStyleCombo.h"
#include "controls/NuvBaseDialog.h"

class CLineAttr;

class CDlgSetLineStyle : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgSetLineStyle)
public:
    enum : UINT { IDD = 10098, IDC_STYLE = 1136, IDC_WIDTH = 1151 };
    CDlgSetLineStyle(CLineAttr* item, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CLineStyleCombo& WidthPicker() { return m_width; }
    CLineStyleCombo& StylePicker() { return m_style; }

private:
    CLineAttr* m_pItem;
    CLineStyleCombo m_style;
    CLineStyleCombo m_width;
};
