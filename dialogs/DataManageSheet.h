// The data maintenance sheet ("数据管理", 数据维护 of the menu): its first
// page "生成数据" (CDataBuildData) and its page "安装数据": the trader names a data file or folder of the program's own
// exchange format (.dfx, .dad, a zip of them) or a Farrow data folder, and
// 执行安装 hands the install job to the active page frame, which runs it on
// a worker and shows the progress and the report. The page reads no data
// itself.
#pragma once

#include "controls/NuvPropertyPage.h"
#include "controls/VqPropertySheetBase.h"
#include "dialogs/DataBuildData.h"

struct InstallJobRecord;

class CDataSetupData : public CNuvPropertyPage {
    DECLARE_DYNCREATE(CDataSetupData)
public:
    enum : UINT {
        IDD = 108,
        IDC_FORMAT = 1005,
        IDC_PATH = 1006,
        IDC_EXECUTE = 1007,
        IDC_BROWSE = 1010,
        IDC_NOTE = 10114,
    };
    enum : int { kOwnFormat = 0, kFarrowFormat = 1 };

    CDataSetupData();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnFormatChanged();
    void OnBrowse();
    void OnExecute();
    // The install request of the chosen format and path.
    static InstallJobRecord MakeInstallJob(int format, const CString& path);
};

class CDownloadData : public CVqPropertySheetBase {
public:
    CDownloadData(LPCTSTR caption, CWnd* parent, UINT selectPage = 0);
    BOOL OnInitDialog() override;

    // In the sheet's order: the build page first, then the install page.
    CDataBuildData m_buildPage;
    CDataSetupData m_setupPage;
};

// Runs the sheet modally over parent.
void RunDataManageSheet(CWnd* parent);
