// CDlgChangeIcon (template 10156, "更改图标"): the program's icon 10111 as
// an icon file. "导出" writes it as hqicon.ico in the user's home folder, a
// model to draw over; "更改" writes it as NewCorvel.ico in the program
// folder (refused while that file is there) and puts the chosen icon file's
// images into that copy, with the checks of an icon group (the same image
// count, no larger image). The dialog stays open after either command.
#pragma once

#include <string>

#include "controls/NuvBaseDialog.h"

class CDlgChangeIcon : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 10156, IDC_PATH = 10036, IDC_BROWSE = 10064, IDC_EXPORT = 10070 };
    static constexpr int kIconSide = 32;

    explicit CDlgChangeIcon(CWnd* parent);

    void OnBrowse();
    void OnExport();
    void OnChange();
    void OnOK() override { OnChange(); }

    // The icon file chosen with "...".
    CString m_strIconPath;

    // The program's icon as the dialog writes it (32 x 32, 256 colours).
    static std::string ProgramIconFile();
    // Where "导出" and "更改" write, in system form.
    static CString ExportPath();
    static CString CopyPath();
    // The text of a change's result code.
    static CString ResultText(int code, const CString& target, const CString& iconPath);
};
