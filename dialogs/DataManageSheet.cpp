/*
 * Builds the two-page sheet and the whole behaviour of its install page. The selected index of the
 * format box steers everything: which chooser OnBrowse opens, the browse button's caption, and the
 * flags MakeInstallJob sets. OnExecute joins that index with the text of the path box in one
 * record, sends it to the active page frame and then closes the sheet. The page holds no state of
 * its own, so each step reads the controls again.
 */
#include "dialogs/DataManageSheet.h"

#include "app/ui/ProgramGlobals.h"
#include "controls/NuvFileDialogBase.h"
#include "data/InstallJobRecord.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameLookup.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kOwnFormatData = 0x0020;
constexpr DWORD kFarrowFormatData = 0x0040;

ResourceRegistrar s_dataManageSheetTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CDataSetupData::IDD;
    t.caption = "安装数据";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 266, 169};
    t.items = {
        DialogItem("ComboBox", CDataSetupData::IDC_FORMAT, "", kShown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL,
                   {72, 9, 120, 127}),
        DialogItem("Button", CDataSetupData::IDC_BROWSE, "浏览(&B)...", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {195, 42, 58, 14}),
        DialogItem("Button", CDataSetupData::IDC_EXECUTE, "执行安装(&T)...", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {145, 140, 108, 14}),
        DialogItem("Edit", CDataSetupData::IDC_PATH, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                   {16, 43, 176, 12}),
        DialogItem("Static", 0xFFFF, "安装数据格式:", kShown | SS_LEFT, {16, 12, 53, 8}),
        DialogItem("Static", 0xFFFF, "数据文件/路径名称:", kShown | SS_LEFT, {16, 30, 73, 8}),
        DialogItem("Button", 0xFFFF, "说明", kShown | BS_GROUPBOX, {16, 65, 176, 66}),
        DialogItem("Static", CDataSetupData::IDC_NOTE, "系统将根据您查找的文件名或路径名,自动采用最佳安装方式。",
                   kShown | SS_LEFT, {39, 86, 122, 28}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNCREATE(CDataSetupData, CNuvPropertyPage)

CDataSetupData::CDataSetupData() : CNuvPropertyPage(IDD) {}

BOOL CDataSetupData::OnInitDialog() {
    CNuvPropertyPage::OnInitDialog();
    if (auto* formats = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FORMAT))) {
        // The order of these strings matters: the index of the selection is compared with
        // kOwnFormat (0) and kFarrowFormat (1), and the box has no sorting style that would move
        // them.
        formats->AddString("本系统数据格式");
        formats->AddString("Farrow数据格式");
        formats->SetCurSel(0);
    }
    return TRUE;
}

BOOL CDataSetupData::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == IDC_FORMAT && HIWORD(wParam) == CBN_SELCHANGE) {
        OnFormatChanged();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == IDC_BROWSE) {
        OnBrowse();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == IDC_EXECUTE) {
        OnExecute();
        return TRUE;
    }
    return CNuvPropertyPage::OnCommand(wParam, lParam);
}

namespace {
// Gives -1 both when the box is missing and when nothing is selected, so callers need one test for
// either.
int SelectedFormat(CWnd* page) {
    auto* formats = dynamic_cast<CComboBox*>(page->GetDlgItem(CDataSetupData::IDC_FORMAT));
    return formats ? formats->GetCurSel() : -1;
}
}  // namespace

void CDataSetupData::OnFormatChanged() {
    const int format = SelectedFormat(this);
    if (format < 0) return;
    // One format takes a file and the other a folder, so a path picked for the old format must not
    // stay.
    SetDlgItemText(IDC_PATH, "");
    SetDlgItemText(IDC_BROWSE, format == kFarrowFormat ? "查找路径..." : "查找文件...");
}

void CDataSetupData::OnBrowse() {
    const int format = SelectedFormat(this);
    if (format < 0) return;
    if (format == kFarrowFormat) {
        const CString folder = BrowseForFolder("选择Farrow数据路径", 0);
        // An empty result leaves the path box as it was, whereas a cancelled file dialog further
        // down empties it.
        if (!folder.IsEmpty()) SetDlgItemText(IDC_PATH, folder);
        return;
    }
    CNuvFileDialogBase dialog(TRUE, "dfx", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                              "Halvern格式数据 (*.dfx,*.day,*.nmn,*.dat,*.dad,*.zip)|*.dfx;*.day;*.nmn;*.dat;*.dad;*.zip|"
                              "所有文件 (*.*)|*.*||",
                              this);
    dialog.m_ofn.lpstrTitle = "打开数据文件";
    // The path is what the dialog hands back: a cancel empties it.
    const bool chosen = dialog.DoModal() == IDOK;
    SetDlgItemText(IDC_PATH, chosen ? dialog.GetPathName() : CString());
}

InstallJobRecord CDataSetupData::MakeInstallJob(int format, const CString& path) {
    InstallJobRecord job;
    // The format is stored twice, as a flag and as a byte: Farrow gives 0x0040 with extra byte 0
    // set to 1, the own format 0x0020 with 0.
    job.m_dwFlags = kJobInstallPath | (format == kFarrowFormat ? kFarrowFormatData : kOwnFormatData);
    job.m_strPath = path;
    job.m_byExtra[0] = static_cast<BYTE>(format);
    job.m_byExtra[3] = 255;
    return job;
}

void CDataSetupData::OnExecute() {
    CString path;
    GetDlgItemText(IDC_PATH, path);
    // With no path the button acts as browse and returns, so a path chosen here is installed only
    // by a second press.
    if (path.IsEmpty()) {
        OnBrowse();
        return;
    }
    const int format = SelectedFormat(this);
    if (format < 0) return;
    // The job lives on this stack frame. SendMessage returns after the handler has run, so the
    // pointer is good only during that call; posting the message instead would leave it dangling.
    InstallJobRecord job = MakeInstallJob(format, path);
    if (CPageHostFrame* frame = GetActivePageHost())
        frame->SendMessage(g_uMsgDownloadData, 4, reinterpret_cast<LPARAM>(&job));
    if (CWnd* sheet = GetParent()) sheet->SendMessage(WM_CLOSE, 0, 0);
}

CDownloadData::CDownloadData(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CVqPropertySheetBase(caption, parent, selectPage) {
    // The flag has to be in place before DoModal creates the sheet. The order of AddPage gives
    // selectPage its meaning: 0 is the build page, 1 the install page.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_buildPage);
    AddPage(&m_setupPage);
}

BOOL CDownloadData::OnInitDialog() {
    CVqPropertySheetBase::OnInitDialog();
    // The pages act through their own buttons, so there is nothing for OK to confirm; the cancel
    // button stays as the exit.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("退出");
    return TRUE;
}

void RunDataManageSheet(CWnd* parent) {
    CDownloadData sheet("数据管理", parent, 0);
    sheet.DoModal();
}
