// The question of 导入 for a formula the library already holds: 覆盖,
// 跳过 or 全部覆盖 (modal).
#pragma once

#include "plugins/Comp/PluginDialog.h"

class CImportChoiceDlg : public CPluginDialog {
public:
    enum : UINT { IDC_REPLACE = 3401, IDC_SKIP, IDC_REPLACE_ALL, IDC_QUESTION };

    CImportChoiceDlg(CWnd* parent, const CString& name);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    DialogTemplate m_template;
    CString m_name;
};
