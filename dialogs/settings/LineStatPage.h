// "直线状态": up to twelve levels of a ratio tool, each a check box and an
// edit. A checked box takes a level; a cleared one empties its edit, whose
// level is then 0. The sheet's caller keeps only the levels above 0.
#pragma once

#include "controls/NuvPropertyPage.h"

class CLineStatPage : public CNuvPropertyPage {
    DECLARE_DYNCREATE(CLineStatPage)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 205, IDC_FIRST_CHECK = 1125, IDC_FIRST_EDIT = 1140 };
    static constexpr int kLevelCount = 12;
    CLineStatPage();

    double m_levels[kLevelCount] = {};

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnCheckClicked(int level);
};
