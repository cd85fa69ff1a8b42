// The label button dialog: the functions each mode offers, what OK needs,
// the picture chosen by browsing, and the record it writes.
#include "chart/drawing/DlgLabelAdd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

using Scripted = testsupport::ScriptedModal<CDlgLabelAdd>;

// The file dialog's answer: the path given (nothing when empty).
class PickedFile : public ICommonDialogService {
public:
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    // The path lands in the caller's own buffer, cut to nMaxFile with its terminator. An empty
    // path answers FALSE and leaves the buffer alone, as a cancelled dialog would.
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        if (path.empty()) return FALSE;
        std::snprintf(ofn.lpstrFile, ofn.nMaxFile, "%s", path.c_str());
        return TRUE;
    }
    std::string path;
};

// Reads the entries in list order, so comparing the result checks the order as well as the names.
std::vector<std::string> Offered(CComboBox& combo) {
    std::vector<std::string> names;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        names.emplace_back(text.GetString());
    }
    return names;
}

std::string Text(CDialog& dialog, UINT id) {
    CString text;
    dialog.GetDlgItemText(static_cast<int>(id), text);
    return text.GetString();
}

class DlgLabelAddTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        home = testsupport::MakeScratchDir("labeladd");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        // The service installed is a member of the fixture, so TearDown has to put the old one
        // back before the fixture is destroyed.
        previous = SetCommonDialogService(&files);
    }
    void TearDown() override { SetCommonDialogService(previous); }
    // Runs one fresh dialog on the caller's record and returns what DoModal answers; step is
    // called while the dialog is open.
    INT_PTR Run(LabelButtonRecord& record, int mode, const std::function<void(Scripted&)>& step,
                CListCtrl* used = nullptr) {
        Scripted dialog(nullptr, &record, mode);
        // Set before DoModal, because the functions are already listed by the time step runs.
        dialog.m_pUsedList = used;
        dialog.step = [&](Scripted& d) {
            step(d);
            // A step that closed the dialog keeps its own result. One that leaves it open gets
            // IDCANCEL, so a refused OK cannot leave the test waiting in the modal loop.
            if (::IsWindow(d.GetSafeHwnd()) && d.ContinueModal()) d.EndDialog(IDCANCEL);
        };
        return dialog.DoModal();
    }
    std::string home;
    PickedFile files;
    ICommonDialogService* previous = nullptr;
};

TEST_F(DlgLabelAddTest, TabsOfferTheOnesNotInUseAndNeedNoPicture) {
    CWnd owner;
    // The list is a child window and needs a parent; destroying this popup at the end takes the
    // list with it.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CListCtrl used;
    ASSERT_TRUE(used.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 100, 100), &owner, 1));
    used.InsertColumn(0, "", LVCFMT_LEFT, 80);
    // The first column holds command numbers as text. The functions of 40003 and 40030 must be
    // missing from the offer, while the blank third row takes nothing away.
    used.InsertItem(0, "40003");
    used.InsertItem(1, "40030");
    used.InsertItem(2, "");
    LabelButtonRecord record;
    EXPECT_EQ(Run(record, CDlgLabelAdd::kPanelTab, [&](Scripted& d) {
        EXPECT_EQ(Offered(d.Functions()), (std::vector<std::string>{"笔", "价", "指", "成", "配", "值", "预", "选"}));
        EXPECT_FALSE(d.GetDlgItem(CDlgLabelAdd::IDC_PICTURE)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(CDlgLabelAdd::IDC_BROWSE)->IsWindowVisible());
        d.SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(d.ContinueModal()) << "no function chosen";
        // The index counts the functions offered, not all there are: entry 2 of the eight is "指",
        // which is written to the record as command 40004.
        d.Functions().SetCurSel(2);
        d.SetDlgItemText(CDlgLabelAdd::IDC_PARAM1, "7");
        d.SendMessage(WM_COMMAND, IDOK);
    }, &used), IDOK);
    // A tab is stored with kind 0, where the button test below expects 512.
    EXPECT_EQ(record.m_nKind, 0);
    EXPECT_EQ(record.m_nCommand, 40004);
    EXPECT_EQ(record.m_strName, "指");
    EXPECT_EQ(record.m_strParam1, "7");
    owner.DestroyWindow();
}

TEST_F(DlgLabelAddTest, AButtonNeedsAPictureAndEditingPreselectsItsFunction) {
    // The record carries a command and a tip but no name, so the preselected entry cannot have
    // been found through m_strName.
    LabelButtonRecord record;
    record.m_nKind = 512;
    record.m_nCommand = 29878;
    record.m_strPicture = "open.bmp";
    record.m_strTip = "选择股票";
    EXPECT_EQ(Run(record, CDlgLabelAdd::kEditButton, [&](Scripted& d) {
        EXPECT_EQ(Offered(d.Functions()).size(), 25u);
        CString chosen;
        d.Functions().GetLBText(d.Functions().GetCurSel(), chosen);
        EXPECT_EQ(chosen, "选择股票");
        EXPECT_EQ(Text(d, CDlgLabelAdd::IDC_TIP), "选择股票");
        // Only the picture is emptied and the function stays chosen, so the refusal can have no
        // other cause than the picture.
        d.SetDlgItemText(CDlgLabelAdd::IDC_PICTURE, "");
        d.SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(d.ContinueModal()) << "a button without a picture";
        // Entry 4 replaces command 29878 by 30012, and the name in the record follows the new
        // choice.
        d.Functions().SetCurSel(4);  // 技术分析
        d.SetDlgItemText(CDlgLabelAdd::IDC_PICTURE, "kline.bmp");
        d.SendMessage(WM_COMMAND, IDOK);
    }), IDOK);
    EXPECT_EQ(record.m_nKind, 512);
    EXPECT_EQ(record.m_nCommand, 30012);
    EXPECT_EQ(record.m_strName, "技术分析");
    EXPECT_EQ(record.m_strPicture, "kline.bmp");

    // A new button: no function chosen at first, and none taken without one.
    LabelButtonRecord empty;
    // The reverse of the case above: a picture is given but no function. The step leaves the
    // dialog open, so Run ends it with IDCANCEL and the command stays 0.
    EXPECT_EQ(Run(empty, CDlgLabelAdd::kAddButton, [&](Scripted& d) {
        EXPECT_EQ(d.Functions().GetCurSel(), -1);
        d.SetDlgItemText(CDlgLabelAdd::IDC_PICTURE, "a.bmp");
        d.SendMessage(WM_COMMAND, IDOK);
        EXPECT_TRUE(d.ContinueModal());
    }), IDCANCEL);
    EXPECT_EQ(empty.m_nCommand, 0);
}

TEST_F(DlgLabelAddTest, BrowseTakesOnlyPicturesOfTheButtonFolder) {
    // No separator is added here, so home is expected to end in one.
    const std::string folder = home + "ObjectButtomDir/";
    std::filesystem::create_directories(folder);
    LabelButtonRecord record;
    record.m_strPicture = "old.bmp";
    Run(record, CDlgLabelAdd::kAddButton, [&](Scripted& d) {
        // Outside the button folder: the choice is dropped and the field keeps "old.bmp". The
        // service reads files.path at each call, so it can be changed between two clicks.
        files.path = home + "elsewhere/new.bmp";
        // A button click as Windows reports it: the control id in the low word, the notification
        // code in the high word.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgLabelAdd::IDC_BROWSE, BN_CLICKED), 0);
        EXPECT_EQ(Text(d, CDlgLabelAdd::IDC_PICTURE), "old.bmp");
        // Inside the folder only the file name is kept, in its own case. Just the folder is
        // created on disk, so the picked file need not exist.
        files.path = folder + "New.BMP";
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgLabelAdd::IDC_BROWSE, BN_CLICKED), 0);
        EXPECT_EQ(Text(d, CDlgLabelAdd::IDC_PICTURE), "New.BMP");
    });
}

}  // namespace
