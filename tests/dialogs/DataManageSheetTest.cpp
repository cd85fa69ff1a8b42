// The data maintenance sheet: its first page's note; the install page's format switch, the browse
// fallback of an empty path, and the install request it hands on.
#include "dialogs/DataManageSheet.h"

#include <gtest/gtest.h>

#include "data/InstallJobRecord.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"

namespace {

using ScriptedSheet = testsupport::ScriptedModal<CDownloadData>;

// Answers the file dialog with a cancel and counts it.
class CancelledFiles : public ICommonDialogService {
public:
    int asked = 0;
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME&) override { return ++asked, FALSE; }
};

class DataManageSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        previous = SetCommonDialogService(&files);
    }
    void TearDown() override { SetCommonDialogService(previous); }
    CancelledFiles files;
    ICommonDialogService* previous = nullptr;
};

CString TextOf(CWnd& window, UINT id) {
    CString text;
    if (CWnd* item = window.GetDlgItem(static_cast<int>(id))) item->GetWindowText(text);
    return text;
}

TEST_F(DataManageSheetTest, ThePageSwitchesFormatsAndBrowsesForAnEmptyPath) {
    ScriptedSheet sheet("数据管理", nullptr);
    bool stillOpen = false;
    sheet.step = [&](ScriptedSheet& s) {
        // The sheet opens on 生成数据, which says that it is not provided yet.
        EXPECT_EQ(0, s.GetActiveIndex());
        EXPECT_EQ(CString(CDataBuildData::kNote), TextOf(s.m_buildPage, CDataBuildData::IDC_NOTE));
        ASSERT_TRUE(s.SetActivePage(1));
        CDataSetupData& page = s.m_setupPage;
        CWnd* ok = s.GetDlgItem(IDOK);
        EXPECT_TRUE(ok == nullptr || !ok->IsWindowVisible());
        ASSERT_NE(nullptr, s.GetDlgItem(IDCANCEL));
        EXPECT_EQ(CString("退出"), TextOf(s, IDCANCEL));
        auto* formats = dynamic_cast<CComboBox*>(page.GetDlgItem(CDataSetupData::IDC_FORMAT));
        ASSERT_NE(nullptr, formats);
        EXPECT_EQ(0, formats->GetCurSel());
        // Switching the format clears a typed path and renames the browse button.
        page.SetDlgItemText(CDataSetupData::IDC_PATH, "/tmp/a.dad");
        formats->SetCurSel(1);
        page.OnFormatChanged();
        EXPECT_EQ(CString(""), TextOf(page, CDataSetupData::IDC_PATH));
        EXPECT_EQ(CString("查找路径..."), TextOf(page, CDataSetupData::IDC_BROWSE));
        formats->SetCurSel(0);
        page.OnFormatChanged();
        EXPECT_EQ(CString("查找文件..."), TextOf(page, CDataSetupData::IDC_BROWSE));
        // An empty path opens the file dialog instead; a cancel leaves it empty
        // and the sheet open.
        page.OnExecute();
        EXPECT_EQ(1, files.asked);
        EXPECT_EQ(CString(""), TextOf(page, CDataSetupData::IDC_PATH));
        stillOpen = ::IsWindow(s.GetSafeHwnd()) != FALSE;
        // With a path the request goes (no page frame here) and the sheet closes.
        page.SetDlgItemText(CDataSetupData::IDC_PATH, "/tmp/a.dad");
        page.OnExecute();
    };
    sheet.DoModal();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(1, files.asked);
}

TEST_F(DataManageSheetTest, TheInstallRequestNamesFormatAndPath) {
    const InstallJobRecord own = CDataSetupData::MakeInstallJob(CDataSetupData::kOwnFormat, "/d/a.dfx");
    EXPECT_EQ(0x0008u | 0x0020u, own.m_dwFlags);
    EXPECT_EQ(CString("/d/a.dfx"), own.m_strPath);
    EXPECT_EQ(0, own.m_byExtra[0]);
    EXPECT_EQ(255, own.m_byExtra[3]);
    EXPECT_EQ(nullptr, own.m_pNotifyWnd);
    const InstallJobRecord farrow = CDataSetupData::MakeInstallJob(CDataSetupData::kFarrowFormat, "/d/DATA");
    EXPECT_EQ(0x0008u | 0x0040u, farrow.m_dwFlags);
    EXPECT_EQ(1, farrow.m_byExtra[0]);
}

}  // namespace
