// The question of 导入 for a formula the library already holds: 覆盖,
// 跳过 or 全部覆盖 (modal).
#pragma once

#include "platform/ui/Dialog.h"

class CImportChoiceDlg : public CDialog {
public:
    enum : UINT { IDC_REPLACE = 3401, IDC_SKIP, IDC_REPLACE_ALL, IDC_QUESTION };

    CImportChoiceDlg(CWnd* parent, const CString& name);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    DialogTemplate m_template;
    CString m_name;
};
