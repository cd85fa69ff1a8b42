// CBlockSubTypeSelect ("板块类型选择", template 10103): picks one block
// category, or "全部板块股" (every block's stocks). After 确定 (1) the result
// holds the chosen text; the block report takes it as its category.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"

class CBlockSubTypeSelect : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10103, IDC_LIST = 10158 };

    // A null caption gives "板块类型选择".
    explicit CBlockSubTypeSelect(CWnd* owner, const char* caption = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CNuvListCtrlBase& List() { return m_list; }

    CString m_strResult;
    CString m_strCaption;

private:
    CNuvListCtrlBase m_list;
};
