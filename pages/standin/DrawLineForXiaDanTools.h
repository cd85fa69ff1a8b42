// Stand-in for the drawing-order list window (dialog template 30919) of the
// trading tools: a modeless window made for a view with a value and two
// settings. The trading-tools dialogs bring the real one.
#pragma once

#include "controls/NuvBaseDialog.h"

class CDrawLineForXiaDanTools : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 30919 };
    CDrawLineForXiaDanTools(CWnd* view, int value);
    BOOL CreateWindowFor(CWnd* view);
    void SetSettings(int first, int second) {
        m_nFirstSetting = first;
        m_nSecondSetting = second;
    }
    void PostNcDestroy() override { delete this; }

    CWnd* m_pView = nullptr;
    int m_nValue = 0;
    int m_nFirstSetting = 0;
    int m_nSecondSetting = 0;
};
