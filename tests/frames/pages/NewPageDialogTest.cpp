/*
 * Runs the dialog that names, edits, opens and deletes saved pages, and checks its refusals, its
 * hot key filling and its effect on the page files. A test sets the mode and a script, then calls
 * DoModal; the script runs inside the modal loop, works the controls and has to bring the dialog
 * to an end, or DoModal would not return. What the script sees is copied into locals of the test
 * and checked afterwards, when the window is gone. The fixture supplies the surroundings:
 * FakeFrames answers for the open pages, a recorder answers the message boxes, and the registry
 * and page files are written to the test's own folders before the dialog starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/InitialsTable.h"
#include "pages/NuvDlgNewPage.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageRegistry.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

// Page frames as the dialog sees them.
struct FakeFrames : pagetest::FakePageFrames {
    std::set<CString> open;  // names shown in frames
    // With 1, a page that is open is shown in the only frame there is, which is the case where
    // deleting it is refused.
    int frames = 1;
    PageRecord activeRecord;
    // activeRecord counts only while this is set; otherwise the dialog is told that there is no
    // active page.
    bool hasActive = false;
    const PageRecord* ActivePageRecord() override { return hasActive ? &activeRecord : nullptr; }
    bool IsPageOpen(const char* name) override {
        // Names are matched without regard to case here, although the set itself orders and erases
        // them by exact text.
        for (const CString& n : open)
            if (n.CompareNoCase(name) == 0) return true;
        return false;
    }
    int CountPageFrames() override { return frames; }
    void ClosePage(const char* name) override { open.erase(name); }
};

// The dialog with a script that runs at its first idle moment.
class ScriptedNewPage : public CNuvDlgNewPage {
    DECLARE_MESSAGE_MAP()
public:
    // Runs once per dialog; it must end the dialog itself or send an OK that is accepted.
    std::function<void(ScriptedNewPage&)> script;
    CWnd* Item(int id) { return GetDlgItem(id); }
    CString Text(int id) {
        CString text;
        // A control that does not exist gives an empty text instead of a null access.
        if (CWnd* w = GetDlgItem(id)) w->GetWindowText(text);
        return text;
    }
    // True when the focus is on the control or inside it.
    bool FocusOn(int id) {
        CWnd* control = GetDlgItem(id);
        // Walks up from the focused window, because a combo box gives the focus to the edit window
        // inside it, not to itself.
        for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent())
            if (w == control) return true;
        return false;
    }

protected:
    // MFC's modal loop sends WM_KICKIDLE with a count that starts at 0, so the script starts when
    // the dialog is up and its first messages are handled. Returning 0 asks for no further idle
    // calls.
    LRESULT OnKickIdle(WPARAM, LPARAM count) {
        if (count == 0 && script) {
            // The script is moved out and cleared before it runs. A message box or other loop
            // inside it may bring a new idle message with count 0, which must not start it a
            // second time.
            auto step = std::move(script);
            script = nullptr;
            step(*this);
        }
        return 0;
    }
};
// Names CNuvDlgNewPage as the base map, so messages other than the idle one still reach the
// dialog's own handlers.
BEGIN_MESSAGE_MAP(ScriptedNewPage, CNuvDlgNewPage)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

// Types one character (an IME commit gives no letter key of its own).
void Type(CWnd* box, const char* utf8) { SimulateKey(box, 'A', utf8); }

// Looks for the exact text and gives -1 when it is absent; passed on to SetCurSel, -1 would clear
// the selection.
int IndexOf(const CComboBox& box, const char* name) {
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        box.GetLBText(i, text);
        if (text == name) return i;
    }
    return -1;
}

class NewPageDialogTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        std::filesystem::create_directories(path::ToNative(GetDirectory(DIR_SELF_DIR).view()));
        // Each section lists the characters that share an initial. With these four entries 我的页面
        // becomes W, D, Y, M.
        WriteSetting("pyjc.dat", "[W]\r\nW=我\r\n[D]\r\nD=的\r\n[Y]\r\nY=页\r\n[M]\r\nM=面\r\n");
        // Loaded after the file is written, as the table is read from it.
        LoadInitialsTable();
        // Drops a registry kept from before, so that the dialog reads the one a test writes.
        ReleasePageRegistry();
        m_previous = SetPageFrames(&frames);
    }
    void TearDown() override {
        // The frames object is a member of this fixture, so the global pointer to it is put back
        // before the fixture goes away.
        SetPageFrames(m_previous);
        ReleasePageRegistry();
        ClearInitialsTable();
        EnvironmentFixture::TearDown();
    }
    // Replaces the whole registry file; call it before the dialog is run.
    void WriteRegistry(const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative((GetDirectory(DIR_SELF_DIR) + kPageRegistryFile).view()), text);
    }
    // The content does not matter to these tests, which ask only whether the file still exists.
    void WritePageFile(const char* name) {
        testsupport::WriteFileBytes(path::ToNative(GetPageFilePath(name).view()), "page");
    }
    FakeFrames frames;
    IPageFrames* m_previous = nullptr;
    MessageBoxRecorder boxes;
    CWinApp app{"页面对话框测试"};
};

TEST_F(NewPageDialogTest, TypedNamesFillTheHotKeyAndAreUpperCased) {
    ScriptedNewPage dlg;
    dlg.m_nMode = CNuvDlgNewPage::kSavePage;
    CString afterChinese, afterClear, latin;
    dlg.script = [&](ScriptedNewPage& d) {
        CWnd* box = d.Item(CNuvDlgNewPage::IDC_NAME);
        // The typed characters are meant for the name box, so it takes the focus first.
        box->SetFocus();
        // A u8 literal has the type char8_t in C++20, while Type takes char, hence the cast; the
        // bytes are UTF-8 either way.
        for (const char8_t* ch : {u8"我", u8"的", u8"页", u8"面"}) Type(box, reinterpret_cast<const char*>(ch));
        afterChinese = d.Text(CNuvDlgNewPage::IDC_HOTKEY);
        // One Backspace for each of the four characters. The hot key has to follow the name back
        // to empty.
        for (int i = 0; i < 4; ++i) SimulateKey(box, VK_BACK);
        afterClear = d.Text(CNuvDlgNewPage::IDC_HOTKEY);
        for (const char* ch : {"a", "b", "c"}) Type(box, ch);
        latin = d.Text(CNuvDlgNewPage::IDC_NAME);
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(afterChinese, "WDYM");
    // An emptied name clears the hot key it had filled in, so no letters of an old name remain.
    EXPECT_EQ(afterClear, "");
    EXPECT_EQ(latin, "ABC");
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(NewPageDialogTest, RefusalsKeepTheDialogOpenWithTheFocusOnTheField) {
    frames.open = {"已开"};
    // Each case breaks one rule and has the other field filled in properly, so the message and the
    // focus can be traced to that rule.
    struct Case {
        const char* name;
        const char* hotKey;
        const char* message;  // the start of the refusal
        int focus;
    } cases[] = {
        {"", "XY", "页面名称不能为空，请输入。", CNuvDlgNewPage::IDC_NAME},
        {"A|B", "XY", "页面名称不能包含下列任何字符之一:\r\\/:*\"<>|", CNuvDlgNewPage::IDC_NAME},
        {"好页", "", "键盘精灵不能为空，请输入。", CNuvDlgNewPage::IDC_HOTKEY},
        {"拆分页面", "CF", "\r\n1、抱歉！\" 拆分页面 \"是系统页面名称，请换一个名称。\r\n\r\n2、以下为系统页面名称:",
         CNuvDlgNewPage::IDC_NAME},
        {"已开", "YK", "该页面已经打开,无法产生", CNuvDlgNewPage::IDC_NAME},
    };
    for (int mode : {CNuvDlgNewPage::kSavePage, CNuvDlgNewPage::kSavePageAs}) {
        ScriptedNewPage dlg;
        dlg.m_nMode = mode;
        // Collected while the dialog is open, since neither the modal state nor the focus can be
        // asked after DoModal returns.
        std::vector<bool> stayedOpen, focused;
        dlg.script = [&](ScriptedNewPage& d) {
            for (const Case& c : cases) {
                d.m_cbName.SetWindowText(c.name);
                d.Item(CNuvDlgNewPage::IDC_HOTKEY)->SetWindowText(c.hotKey);
                d.SendMessage(WM_COMMAND, IDOK);
                // ContinueModal stays true until EndDialog is called, so it tells whether the OK
                // was refused.
                stayedOpen.push_back(d.ContinueModal() != FALSE);
                focused.push_back(d.FocusOn(c.focus));
            }
            // After five refusals the same dialog still accepts a good name, which also ends the
            // modal loop.
            d.m_cbName.SetWindowText("新页");
            d.Item(CNuvDlgNewPage::IDC_HOTKEY)->SetWindowText("XY");
            d.SendMessage(WM_COMMAND, IDOK);
        };
        ASSERT_EQ(dlg.DoModal(), IDOK) << mode;
        EXPECT_EQ(dlg.m_record.m_strName, "新页");
        EXPECT_EQ(dlg.m_record.m_strHotKey, "XY");
        // One box for each case and none for the last, accepted name.
        ASSERT_EQ(boxes.calls.size(), std::size(cases)) << mode;
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Compares only the beginning, because the message for a system page name goes on with
            // the list of those names.
            EXPECT_TRUE(boxes.calls[i].text.view().starts_with(cases[i].message)) << i;
            EXPECT_EQ(boxes.calls[i].caption, "提示");
            EXPECT_EQ(boxes.calls[i].type, UINT(MB_ICONWARNING));
            EXPECT_TRUE(stayedOpen[i]) << i;
            EXPECT_TRUE(focused[i]) << i;
        }
        // The recorder outlives the dialog, so it is emptied before the second mode counts its own
        // boxes.
        boxes.calls.clear();
    }
}

TEST_F(NewPageDialogTest, PropertiesRefuseOnlyAnotherExistingName) {
    WriteRegistry("[旧页]\r\n页面ID=26201\r\n[别页]\r\n页面ID=26201\r\n");
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {{"别页", false}, {"旧页", true}};
    for (const Case& c : cases) {
        ScriptedNewPage dlg;
        dlg.m_nMode = CNuvDlgNewPage::kPageProperties;
        // The record says which page is being edited. Its own name is in the registry too and must
        // still be accepted, while 别页 belongs to another page.
        dlg.m_record.m_strName = "旧页";
        dlg.m_record.m_strHotKey = "JY";
        dlg.script = [&](ScriptedNewPage& d) {
            const size_t before = boxes.calls.size();
            d.m_cbName.SetWindowText(c.name);
            d.SendMessage(WM_COMMAND, IDOK);
            // A new box means a refusal, after which the dialog would stay open for good. After an
            // accepted OK nothing is called, so the result stays IDOK.
            if (boxes.calls.size() != before) d.EndDialog(IDCANCEL);  // refused: still open
        };
        EXPECT_EQ(dlg.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.name;
        // The name the dialog was opened with is kept, even in the case where the box was changed
        // to 别页.
        EXPECT_EQ(dlg.m_strOriginalName, "旧页");
    }
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "页面 [别页] 已经存在,请换个名称。");
}

TEST_F(NewPageDialogTest, OpenModeListsSavedPagesAndDeletesOnlyWhatMayGo) {
    // Four saved pages, of which two should be listed: 当前 is the active page and 隐藏 has its menu
    // display set to 0.
    WriteRegistry("[当前]\r\n页面ID=26201\r\n[隐藏]\r\n页面ID=26201\r\n在主菜单里显示=0\r\n"
                  "[唯一]\r\n页面ID=26043\r\n快键=WY\r\n描述=说明\r\n[可删]\r\n页面ID=26043\r\n");
    WritePageFile("唯一");
    WritePageFile("可删");
    frames.hasActive = true;
    frames.activeRecord.m_strName = "当前";
    frames.open = {"唯一"};  // shown in the only frame
    ScriptedNewPage dlg;
    dlg.m_nMode = CNuvDlgNewPage::kOpenPage;
    std::vector<CString> listed;
    CString hotKey, description;
    int countAfterRefusal = 0, countAfterDelete = 0;
    bool deleteShown = false;
    dlg.script = [&](ScriptedNewPage& d) {
        for (int i = 0; i < d.m_cbName.GetCount(); ++i) {
            CString name;
            d.m_cbName.GetLBText(i, name);
            listed.push_back(name);
        }
        deleteShown = d.Item(CNuvDlgNewPage::IDC_DELETE)->IsWindowVisible();
        d.m_cbName.SetCurSel(IndexOf(d.m_cbName, "唯一"));
        // SetCurSel sends no selection notice to the parent, so the handler is called by hand to
        // fill the other fields.
        d.OnNameSelChange();
        hotKey = d.Text(CNuvDlgNewPage::IDC_HOTKEY);
        description = d.Text(CNuvDlgNewPage::IDC_DESCRIPTION);
        d.OnDelete();
        countAfterRefusal = d.m_cbName.GetCount();
        // Queued just before the deletion that asks for confirmation; the refusal above needs no
        // Yes.
        boxes.QueueResult(IDYES);
        d.m_cbName.SetCurSel(IndexOf(d.m_cbName, "可删"));
        d.OnDelete();
        countAfterDelete = d.m_cbName.GetCount();
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Sorted so that the check does not depend on the order in which the pages are listed.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<CString>{"可删", "唯一"}));
    EXPECT_TRUE(deleteShown);
    EXPECT_EQ(hotKey, "WY");
    EXPECT_EQ(description, "说明");
    // The refusal leaves both names in the list, and the confirmed deletion takes one away.
    EXPECT_EQ(countAfterRefusal, 2);
    EXPECT_EQ(countAfterDelete, 1);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, "当前页面不能删除!");
    EXPECT_EQ(boxes.calls[1].text, "您确定删除页面\" 可删 \"吗？");
    // Deleting removes the page's file along with its list entry; the refused page keeps its file.
    EXPECT_FALSE(std::filesystem::exists(path::ToNative(GetPageFilePath("可删").view())));
    EXPECT_TRUE(std::filesystem::exists(path::ToNative(GetPageFilePath("唯一").view())));
}

}  // namespace
