// The workspace manager dialog over a scratch WindowTab.ini and page
// registry: listing, the input dialog's refusals, renames by label editing,
// confirmations, the add-page menu and opening a workspace.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "bars/tabs/TabManagerWnd.h"
#include "controls/DlgPublicInput.h"
#include "pages/PageRegistry.h"
#include "pages/WorkMan.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

// Answers the add-page menu with a chosen item and keeps the menu's items.
class MenuAnswering : public CWorkMan {
public:
    // The reply handed back for the menu: 1 takes the first item and 0 means nothing was chosen.
    UINT answer = 0;
    std::vector<UINT> states;
    std::vector<CString> texts;
    // Items are read by position before the reply is returned, as the menu belongs to the caller.
    // The two lists grow with each call and are not cleared, so a test must check them before it
    // opens the menu again.
    UINT ChooseFromMenu(CMenu& menu) override {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            states.push_back(menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION));
            CString text;
            menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            texts.push_back(text);
        }
        return answer;
    }
};

class WorkManTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // The directory must exist before RegisterPages writes the page files and the registry
        // into it.
        std::filesystem::create_directories(path::ToNative(GetDirectory(DIR_SELF_DIR).view()));
        RegisterPages({"日线", "分时"});
        // The first workspace mixes registered pages with two unregistered ones, at the start and
        // in the middle, so that the two positions can be told apart. The second holds only the
        // entry that repeats its own name.
        WriteSetting(kWorkspaceFile, "[甲]\r\n旧页=旧页\r\n日线=日线\r\n另一旧页=另一旧页\r\n分时=分时\r\n[乙]\r\n乙=乙\r\n");
    }
    void TearDown() override {
        // The dialog is destroyed before the registry it works with is released and the fixture's
        // environment is taken down.
        if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
        ReleasePageRegistry();
        EnvironmentFixture::TearDown();
    }
    // Writes one page file and one registry section per name, with the extra lines added to each
    // section. The registry file is replaced as a whole, so a second call forgets the pages of the
    // first.
    void RegisterPages(const std::vector<std::string>& pages, const char* extra = "") {
        std::string registry;
        for (const std::string& page : pages) {
            registry += "[" + page + "]\r\n页面ID=26043\r\n" + extra;
            testsupport::WriteFileBytes(path::ToNative(GetPageFilePath(page.c_str()).view()), "page");
        }
        testsupport::WriteFileBytes(path::ToNative((GetDirectory(DIR_SELF_DIR) + kPageRegistryFile).view()), registry);
        // Drops the registry already in memory, so that the next use reads the file just written.
        ReleasePageRegistry();
    }
    void Open() { ASSERT_TRUE(dialog.Create(CWorkMan::IDD, nullptr)); }
    static std::vector<std::string> Rows(const CListCtrl& list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.emplace_back(list.GetItemText(i, 0).view());
        return rows;
    }
    // Ends a label edit of the list with the text (Enter).
    static void TypeLabel(CListCtrl& list, const char* text) {
        // The edit control exists only while a label is being edited, so a rename has to be
        // started before this is called.
        CEdit* edit = list.GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(text);
        edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    }
    void Select(CListCtrl& list, int row) {
        // Sets the selected and focused states as well as the selection mark, so a handler finds
        // the row whichever of them it reads.
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list.SetSelectionMark(row);
    }
    MenuAnswering dialog;
    // Stands in for real message boxes: it records the text and type of each and replies with the
    // queued results in order.
    MessageBoxRecorder boxes;
};

using Strings = std::vector<std::string>;

TEST_F(WorkManTest, OpensWithEveryWorkspaceAndThePagesOfTheFirst) {
    Open();
    EXPECT_EQ(Rows(dialog.m_listGroups), (Strings{"甲", "乙"}));
    // Leading unregistered pages are skipped; a later one is listed.
    EXPECT_EQ(Rows(dialog.m_listPages), (Strings{"日线", "另一旧页", "分时"}));
    // The first page row is selected from the start, without a click.
    EXPECT_EQ(0, dialog.m_listPages.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_NE(0u, dialog.m_listGroups.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(2, dialog.m_imageList.GetImageCount());
    // Choosing a workspace lists its pages (its own entry names no page).
    Select(dialog.m_listGroups, 1);
    EXPECT_TRUE(Rows(dialog.m_listPages).empty());
}

TEST_F(WorkManTest, NewWorkspaceNameRefusesEmptyAndTakenNames) {
    Open();
    // The command below does not return until the input dialog closes, so the typing is posted
    // beforehand and runs inside that dialog's message loop.
    guitask::Post([] {
        CDlgPublicInput* input = CDlgPublicInput::Running();
        ASSERT_NE(input, nullptr);
        // The empty text and the taken name are refused and leave the dialog open for another try;
        // the third name is accepted and closes it. That makes two message boxes for three
        // attempts.
        for (const char* typed : {"", "甲", "丙"}) {
            input->SetDlgItemText(CDlgPublicInput::IDC_TEXT, typed);
            input->SendMessage(WM_COMMAND, IDOK, 0);
        }
    });
    dialog.SendMessage(WM_COMMAND, CWorkMan::IDC_ADD_WORKSPACE, 0);
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_EQ(CString("不允许空字符串"), boxes.calls[0].text);
    EXPECT_EQ(CString("该命名已经存在，请重新输入"), boxes.calls[1].text);
    EXPECT_EQ(Rows(dialog.m_listGroups), (Strings{"甲", "乙", "丙"}));
    // The new workspace is appended as row 2 and becomes the selected one.
    EXPECT_EQ(2, dialog.m_listGroups.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_NE(ReadSetting(kWorkspaceFile).find("[丙]\r\n丙=丙\r\n"), std::string::npos);
}

TEST_F(WorkManTest, WorkspaceRenamesThroughTheLabelEdit) {
    Open();
    Select(dialog.m_listGroups, 0);
    // A taken name is refused and merges nothing; a letter-case change does nothing.
    dialog.OnRenameWorkspace();
    TypeLabel(dialog.m_listGroups, "乙");
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString(kWorkspaceNameExists), boxes.calls[0].text);
    // Taken after the refused rename, so the comparison below covers only the retyped name.
    const std::string before = ReadSetting(kWorkspaceFile);
    dialog.OnRenameWorkspace();
    TypeLabel(dialog.m_listGroups, "甲");
    EXPECT_EQ(before, ReadSetting(kWorkspaceFile));
    EXPECT_EQ(Rows(dialog.m_listGroups), (Strings{"甲", "乙"}));

    dialog.OnRenameWorkspace();
    TypeLabel(dialog.m_listGroups, "丁");
    EXPECT_EQ(Rows(dialog.m_listGroups), (Strings{"丁", "乙"}));
    const std::string file = ReadSetting(kWorkspaceFile);
    EXPECT_EQ(file.find("[甲]"), std::string::npos);
    // The section gets the new name and keeps its entries in order, including the unregistered
    // page that the list does not show.
    EXPECT_NE(file.find("[丁]\r\n旧页=旧页\r\n日线=日线\r\n"), std::string::npos);
}

TEST_F(WorkManTest, DeletionsAskFirstAndNoLeavesAll) {
    Open();
    Select(dialog.m_listGroups, 0);
    // Row 1 is 另一旧页, because the unregistered page at the head of the section is not listed.
    Select(dialog.m_listPages, 1);
    // The answers are used in order: the first deletion is declined and changes nothing, and the
    // second, on the same row, goes through.
    boxes.QueueResult(IDNO);
    boxes.QueueResult(IDYES);
    dialog.OnDeletePage();
    dialog.OnDeletePage();
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_EQ(CString("确定从工作区里删除页面 [另一旧页] 吗？"), boxes.calls[0].text);
    EXPECT_EQ(Rows(dialog.m_listPages), (Strings{"日线", "分时"}));
    EXPECT_EQ(ReadSetting(kWorkspaceFile).find("另一旧页"), std::string::npos);

    boxes.QueueResult(IDNO);
    dialog.OnDeleteWorkspace();
    EXPECT_EQ(CString("确定删除工作区 [甲] 吗？"), boxes.calls[2].text);
    // The second button is the default, so pressing Enter without reading answers No.
    EXPECT_EQ((MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes.calls[2].type);
    EXPECT_EQ(2, dialog.m_listGroups.GetItemCount());
    boxes.QueueResult(IDYES);
    dialog.OnDeleteWorkspace();
    EXPECT_EQ(Rows(dialog.m_listGroups), (Strings{"乙"}));
    EXPECT_EQ(ReadSetting(kWorkspaceFile).find("[甲]"), std::string::npos);

    // Without a selected row nothing is asked.
    dialog.OnDeleteWorkspace();
    dialog.OnDeletePage();
    // Two questions for the page and two for the workspace make four; the last two calls added
    // none.
    EXPECT_EQ(4u, boxes.calls.size());
}

TEST_F(WorkManTest, AddPageMenuBreaksIntoColumnsAndAListedPageIsNotAddedAgain) {
    std::vector<std::string> pages;
    // With 45 pages the menu needs two column breaks, at items 20 and 40, giving columns of 20, 20
    // and 5.
    for (int i = 0; i < 45; ++i) pages.push_back("页" + std::to_string(i));
    RegisterPages(pages, "快键=.5\r\n");
    WriteSetting(kWorkspaceFile, "[甲]\r\n页3=页3\r\n页7=页7\r\n");
    Open();
    Select(dialog.m_listGroups, 0);
    Select(dialog.m_listPages, 1);
    dialog.answer = 1;
    dialog.OnAddPage();
    ASSERT_EQ(45u, dialog.texts.size());
    // The text is made of a number counted from 1, the page name, and after a tab the shortcut
    // from the registry section.
    EXPECT_EQ(CString("1、页0\t.5"), dialog.texts[0]);
    for (size_t i = 0; i < dialog.states.size(); ++i)
        EXPECT_EQ(i == 20 || i == 40, (dialog.states[i] & MF_MENUBARBREAK) != 0) << i;
    // Inserted before the selected page.
    EXPECT_EQ(Rows(dialog.m_listPages), (Strings{"页3", "页0", "页7"}));
    EXPECT_EQ(1, dialog.m_listPages.GetNextItem(-1, LVNI_SELECTED));
    dialog.answer = 4;  // 页3, listed already
    dialog.OnAddPage();
    EXPECT_EQ(3, dialog.m_listPages.GetItemCount());
    // The list shows the new page in the middle, while the file has it at the end of the section.
    // The refused 页3 has left no second entry.
    EXPECT_EQ(ReadSetting(kWorkspaceFile), "[甲]\r\n页3=页3\r\n页7=页7\r\n页0=页0\r\n");
    dialog.answer = 0;  // no choice
    dialog.OnAddPage();
    EXPECT_EQ(3, dialog.m_listPages.GetItemCount());
}

TEST_F(WorkManTest, MovesSaveTheListOrderAndStopAtTheEnds) {
    WriteSetting(kWorkspaceFile, "[甲]\r\n日线=日线\r\n分时=分时\r\n");
    Open();
    Select(dialog.m_listGroups, 0);
    Select(dialog.m_listPages, 0);
    const std::string before = ReadSetting(kWorkspaceFile);
    // The first row cannot go higher, so the file is not changed.
    dialog.OnMovePageUp();
    EXPECT_EQ(before, ReadSetting(kWorkspaceFile));
    dialog.OnMovePageDown();
    EXPECT_EQ(Rows(dialog.m_listPages), (Strings{"分时", "日线"}));
    // The selection moves with the page, so a repeated command keeps moving the same one.
    EXPECT_EQ(1, dialog.m_listPages.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(ReadSetting(kWorkspaceFile), "[甲]\r\n分时=分时\r\n日线=日线\r\n");
    dialog.OnMovePageDown();
    EXPECT_EQ(Rows(dialog.m_listPages), (Strings{"分时", "日线"}));
}

TEST_F(WorkManTest, PageRenameGoesThroughTheRegistryFirst) {
    WriteSetting(kWorkspaceFile, "[甲]\r\n日线=日线\r\n分时=分时\r\n");
    Open();
    Select(dialog.m_listGroups, 0);
    Select(dialog.m_listPages, 0);
    dialog.OnRenamePage();
    // The refusal must come before the workspace is touched: both the list and the file stay as
    // they were.
    TypeLabel(dialog.m_listPages, "分时");  // the registry refuses a page that exists
    EXPECT_EQ(Rows(dialog.m_listPages), (Strings{"日线", "分时"}));
    EXPECT_EQ(ReadSetting(kWorkspaceFile), "[甲]\r\n日线=日线\r\n分时=分时\r\n");
    dialog.OnRenamePage();
    TypeLabel(dialog.m_listPages, "周线");
    EXPECT_EQ(Rows(dialog.m_listPages), (Strings{"周线", "分时"}));
    // The row keeps its place in the list, but in the file the old entry is gone and the new name
    // stands last.
    EXPECT_EQ(ReadSetting(kWorkspaceFile), "[甲]\r\n分时=分时\r\n周线=周线\r\n");
    PageRecord record;
    // The registry has to know the page by its new name too, or the workspace entry would point at
    // nothing.
    EXPECT_EQ(1, GetPageRegistry()->ReadPage("周线", &record));
}

TEST_F(WorkManTest, OpenHandsTheWorkspaceToThePageTabManager) {
    Open();
    Select(dialog.m_listGroups, 1);
    {
        CTabManagerWnd manager;
        std::vector<CString> opened;
        TabManagerPageHooks hooks;
        // Every page counts as known, so 乙 can be opened although it has no registry section.
        hooks.pageKnown = [](const CString&) { return true; };
        hooks.openFirstPage = [&](const CString& name) { opened.push_back(name); };
        SetTabManagerPageHooks(hooks);
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
        // The hooks are cleared while the list they capture by reference is still alive.
        SetTabManagerPageHooks({});
        EXPECT_EQ(opened, std::vector<CString>{"乙"}) << "the group opens with its first page";
    }
    // Without a manager the dialog only closes.
    CWorkMan again;
    ASSERT_TRUE(again.Create(CWorkMan::IDD, nullptr));
    again.SendMessage(WM_COMMAND, IDOK, 0);
    // The command may already have destroyed the window, so the handle is checked first.
    if (again.GetSafeHwnd()) again.DestroyWindow();
}

}  // namespace
