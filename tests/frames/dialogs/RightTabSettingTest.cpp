// 右侧页签设置 (the page frame's 27194): the right-hand panel's tabs per
// market class and page flag, written to RightTabFile.cfg at each change.
#include "dialogs/settings/DlgRightTabSetting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/RightTabCaption.h"
#include "chart/drawing/DlgLabelAdd.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

using Scripted = testsupport::ScriptedModal<CDlgRightTabSetting>;
using Rows = std::vector<CString>;

// The tests drive the dialog through its buttons and compare the list rows with the bytes of the
// tab file after each step. Adding a tab opens a second dialog, which LabelAddAnswer replaces with
// a scripted answer, so an answer must be set before each click on the add button.
class RightTabSettingTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::filesystem::create_directories(home + "Setting");
    }
    void TearDown() override {
        // The scripted answer may hold a pointer to a local variable of the test, so it is dropped
        // here before it can be called again.
        LabelAddAnswer::Set(nullptr);
        MainFrameFixture::TearDown();
    }
    // Reads the file anew on each call, so a check made inside step sees what is on disk while the
    // dialog is still open.
    static std::string ReadFile() { return testsupport::ReadFileBytes(path::ToNative(GetRightTabFilePath().str())); }
    static Rows Lines(CDlgRightTabSetting& d) {
        Rows lines;
        for (int i = 0; i < d.List().GetItemCount(); ++i) lines.push_back(d.List().GetItemText(i, 0));
        return lines;
    }
    static CString Selected(CComboBox& combo) {
        CString text;
        if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
        return text;
    }
    // SendMessage returns only after the handler has run, so rows and file can be checked on the
    // next line.
    static void Click(CWnd& d, UINT id) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->GetSafeHwnd()));
    }
    // The label-add dialog answers with a tab of the catalogue.
    static void AnswerTab(int command, const char* name, bool* usedListGiven = nullptr) {
        // Command and name are captured by value because the answer runs after this function has
        // returned. The flag behind usedListGiven is written at that time too, so it must outlive
        // the click.
        LabelAddAnswer::Set([=](CDlgLabelAdd& add) {
            EXPECT_EQ(add.m_nMode, CDlgLabelAdd::kPanelTab);
            if (usedListGiven) *usedListGiven = add.m_pUsedList != nullptr;
            add.m_pRecord->m_nCommand = command;
            add.m_pRecord->m_strName = name;
            return IDOK;
        });
    }
};

TEST_F(RightTabSettingTest, TheStocksClassIsChosenOnAKLineAndEachChangeIsWritten) {
    // A key joins the page flag and the market class, and its value lists command-name parts
    // separated by semicolons. The doubled semicolon leaves an empty part, which must not become a
    // row.
    testsupport::WriteFileBytes(path::ToNative(GetRightTabFilePath().str()), "[个股]\r\n0-4000=40001-笔;;40002-价;\r\n");
    Scripted dialog(main);
    // This page kind gives flag 0 and market type 0x1101 gives class 1000. The changes below
    // therefore go to the key 0-1000, while the file so far has only 0-4000.
    dialog.m_pageKind = 105;
    dialog.m_marketType = 0x1101;
    dialog.step = [&](Scripted& d) {
        EXPECT_EQ(d.Labels().GetCount(), 5);
        EXPECT_EQ(Selected(d.Labels()), "股票");
        EXPECT_TRUE(Lines(d).empty());
        bool usedListGiven = false;
        AnswerTab(40003, "势", &usedListGiven);
        Click(d, CDlgRightTabSetting::IDC_ADD);
        EXPECT_TRUE(usedListGiven) << "listed tabs are not offered again";
        EXPECT_NE(ReadFile().find("0-1000=40003-势;"), std::string::npos) << ReadFile();
        AnswerTab(40001, "笔");
        Click(d, CDlgRightTabSetting::IDC_ADD);
        // The up button works on the marked row, here 40001, which was added last.
        d.List().SetSelectionMark(1);
        Click(d, CDlgRightTabSetting::IDC_UP);
        EXPECT_EQ(Lines(d), (Rows{"40001-笔", "40003-势"}));
        Click(d, CDlgRightTabSetting::IDC_UP);  // already first
        // The mark has moved up along with its row. Had it stayed on row 1, the second click would
        // have swapped the two tabs back.
        EXPECT_NE(ReadFile().find("0-1000=40001-笔;40003-势;"), std::string::npos) << ReadFile();
        // Each row carries the star of the shared list images.
        CImageList* images = d.List().GetImageList(LVSIL_SMALL);
        ASSERT_NE(images, nullptr);
        EXPECT_GT(images->GetImageCount(), 7);
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = 1;
        ASSERT_TRUE(d.List().GetItem(&item));
        EXPECT_EQ(item.iImage, 7);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "right-tabs.png").c_str()));
        // Another label shows its own rows, empty parts left out.
        d.Labels().SetCurSel(2);
        // SetCurSel does not notify the parent window, so the selection change is sent by hand.
        // Without it the list would keep the rows of the previous label.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgRightTabSetting::IDC_LABEL, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(d.Labels().GetSafeHwnd()));
        EXPECT_EQ(Lines(d), (Rows{"40001-笔", "40002-价"}));
        Click(d, CDlgRightTabSetting::IDC_DELETE_ALL);
        // Deleting all rows leaves the key in the file with an empty value. The line end in the
        // searched text proves that nothing follows the equals sign.
        EXPECT_NE(ReadFile().find("0-4000=\r\n"), std::string::npos) << ReadFile();
        // Cancel only closes the dialog. Each change was written when it was made, so nothing is
        // taken back.
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
    EXPECT_NE(ReadFile().find("0-1000=40001-笔;40003-势;"), std::string::npos) << "the stocks' list stays";
}

TEST_F(RightTabSettingTest, OnPageKind96TheLabelsCarryTheFlagAndACancelledAddWritesNothing) {
    Scripted dialog(main);
    // Page kind 96 gives flag 1, so the key starts with 1-. Market type 0x4101 gives class 4000.
    dialog.m_pageKind = 96;
    dialog.m_marketType = 0x4101;
    dialog.step = [&](Scripted& d) {
        EXPECT_EQ(Selected(d.Labels()), "期货");
        LabelAddAnswer::Set([](CDlgLabelAdd&) { return IDCANCEL; });
        Click(d, CDlgRightTabSetting::IDC_ADD);
        EXPECT_TRUE(Lines(d).empty());
        AnswerTab(40004, "指");
        Click(d, CDlgRightTabSetting::IDC_ADD);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
    // The new tab comes straight after the equals sign, so the cancelled add left no part in front
    // of it.
    EXPECT_NE(ReadFile().find("1-4000=40004-指;"), std::string::npos) << ReadFile();
}

}  // namespace
