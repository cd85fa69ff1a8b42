// 自定义键盘 and 定义键盘 over a scratch program folder: the listed entries,
// capturing a key, choosing, saving and naming table files, and the sheet's
// OK on the page.
#include "dialogs/settings/KeyboardSet.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/HotKeyTable.h"
#include "app/MainProfile.h"
#include "controls/DlgPublicInput.h"
#include "dialogs/settings/KeySet.h"
#include "dialogs/settings/SystemSetProSheet.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/InputAnswers.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::AnswerInputs;

// Cancels the next one-line input dialog.
void CancelInput() {
    guitask::Post([] {
        CDlgPublicInput* input = CDlgPublicInput::Running();
        if (!input || !input->GetSafeHwnd()) {
            CancelInput();
            return;
        }
        input->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
}

class KeyboardSetTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        setting = path::ToNative(GetDirectory(DIR_SETTING).str());
        keyboard = path::ToNative(GetDirectory(DIR_KEYBOARD).str());
        std::filesystem::create_directories(setting);
        std::filesystem::create_directories(keyboard);
        SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
        testsupport::WriteFileBytes(path::ToNative((GetDirectory(DIR_SETTING) + "windowstyle.ini").view()),
                                    "[页面风格]\r\n当前风格=经典\r\n[经典]\r\n风格ID=3\r\n");
        GetEnvironment()->LoadWindowStyle();
        ClearHotKeyTable();
    }
    void TearDown() override {
        ClearHotKeyTable();
        ReleaseSimulatedKeys();
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    // A table file of the Keyboard folder holding one bound entry.
    void WriteTable(const char* name, int id, HotKeyCode code) {
        ClearHotKeyTable();
        HotKeyEntries().emplace_back(std::make_unique<HotKeyEntry>(id, "分价表"))->code = code;
        ASSERT_TRUE(LoadHotKeys(HotKeyTablePath(name).GetString(), 0));
        ClearHotKeyTable();
    }
    std::unique_ptr<CSystemSetProSheet> OpenSheet() {
        auto sheet = std::make_unique<CSystemSetProSheet>("系统设置", main, 0);
        AddSystemSettingsPages(*sheet, main);
        sheet->SetStartPageById(CKeyboardSet::IDD);
        EXPECT_TRUE(sheet->Create(main));
        return sheet;
    }
    static CKeyboardSet& Page(CSystemSetProSheet& sheet) {
        return *dynamic_cast<CKeyboardSet*>(sheet.FindPageById(CKeyboardSet::IDD));
    }
    static void Choose(CKeyboardSet& page, const char* name) {
        for (int i = 0; i < page.Tables().GetCount(); ++i) {
            CString text;
            page.Tables().GetLBText(i, text);
            if (text == name) page.Tables().SetCurSel(i);
        }
        page.OnSelectTable();
    }
    static CString Cell(CKeyboardSet& page, int row, int column) { return page.List().GetItemText(row, column); }
    static std::string KeyboardFile(const char* name) {
        return path::ToNative((GetDirectory(DIR_KEYBOARD) + name).view());
    }
    static CString TableName() {
        CString colors, fonts, table;
        GetEnvironment()->LoadTemplateNames(colors, fonts, table);
        return table;
    }

    std::string setting, keyboard;
};

TEST_F(KeyboardSetTest, WithoutATableTheNineDefaultsAreListedUnbound) {
    auto sheet = OpenSheet();
    CKeyboardSet& page = Page(*sheet);
    ASSERT_EQ(page.List().GetItemCount(), 9);
    EXPECT_EQ(Cell(page, 0, 0), CString("成交明细"));
    EXPECT_EQ(Cell(page, 8, 0), CString("个股资料"));
    for (int row = 0; row < 9; ++row) {
        EXPECT_TRUE(Cell(page, row, 1).IsEmpty()) << row;
        EXPECT_TRUE(Cell(page, row, 2).IsEmpty()) << row;
    }
    EXPECT_EQ(page.Tables().GetCount(), 0);
    EXPECT_TRUE(RenderWindowToPng(&page, (home + "keyboard-set.png").c_str()));
    sheet->DestroyWindow();
}

// In the key edit a key pressed with Ctrl (or Shift) shows as its text, with
// Alt alone nothing changes; a text typed by hand is parsed on OK.
TEST_F(KeyboardSetTest, TheKeyEditCapturesCtrlAndShiftKeysAndOkParsesItsText) {
    HotKeyEntry entry(1, "分价表");
    using Scripted = testsupport::ScriptedModal<CKeySet>;
    Scripted dialog(main, entry.name, &entry);
    CString shown;
    dialog.step = [&](Scripted& d) {
        CWnd* key = d.GetDlgItem(CKeySet::IDC_KEY);
        key->SetFocus();
        SimulateKeyDown(key, VK_CONTROL);
        SimulateKey(key, VK_F5);
        SimulateKeyUp(key, VK_CONTROL);
        d.GetDlgItemText(CKeySet::IDC_KEY, shown);
        SimulateKeyDown(key, VK_MENU);
        SimulateKey(key, 'A');
        SimulateKeyUp(key, VK_MENU);
        CString after;
        d.GetDlgItemText(CKeySet::IDC_KEY, after);
        EXPECT_EQ(after, CString("Ctrl+F5")) << "Alt alone captures nothing";
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "keyset.png").c_str()));
        d.SetDlgItemText(CKeySet::IDC_KEY, "Shift+Z");
        d.SetDlgItemText(CKeySet::IDC_TEXT, "fjb");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, CString("Ctrl+F5"));
    EXPECT_EQ(entry.code, (HotKeyCode{kHotKeyShift, 0x5A}));
    EXPECT_EQ(entry.text, CString("fjb"));
}

// Choosing a table file makes it the style's and shows its entries, dropping
// what was changed and not saved; 保存 writes the shown table, and the key
// then runs its action.
TEST_F(KeyboardSetTest, ChoosingATableShowsItsEntriesAndSavingBindsTheKeys) {
    WriteTable("甲", 1, HotKeyCode{kHotKeyCtrl, 0x74});
    WriteTable("乙", 0, HotKeyCode{kHotKeyShift, 0x41});
    GetEnvironment()->SaveTemplateNames("", "", "甲");
    LoadHotKeyTable();
    auto sheet = OpenSheet();
    CKeyboardSet& page = Page(*sheet);
    ASSERT_EQ(page.Tables().GetCount(), 2);
    CString selected;
    page.Tables().GetLBText(page.Tables().GetCurSel(), selected);
    EXPECT_EQ(selected, CString("甲"));
    ASSERT_EQ(page.List().GetItemCount(), 1);
    EXPECT_EQ(Cell(page, 0, 1), CString("Ctrl+F5"));
    // An unsaved change, then the other table.
    reinterpret_cast<HotKeyEntry*>(page.List().GetItemData(0))->code = HotKeyCode{0, 0x75};
    Choose(page, "乙");
    EXPECT_EQ(TableName(), CString("乙"));
    ASSERT_EQ(page.List().GetItemCount(), 1);
    EXPECT_EQ(Cell(page, 0, 1), CString("Shift+A"));
    Choose(page, "甲");
    EXPECT_EQ(Cell(page, 0, 1), CString("Ctrl+F5")) << "the change was dropped";

    reinterpret_cast<HotKeyEntry*>(page.List().GetItemData(0))->code = HotKeyCode{kHotKeyAlt, 0x70};
    EXPECT_TRUE(page.OnSave());
    EXPECT_EQ(FindHotKeyAction(HotKeyCode{kHotKeyAlt, 0x70}.LookupCode()), 1);
    EXPECT_EQ(FindHotKeyAction(HotKeyCode{kHotKeyCtrl, 0x74}.LookupCode()), -1) << "the old key is gone";
    ClearHotKeyTable();
    LoadHotKeyTable();
    EXPECT_EQ(FindHotKeyAction(HotKeyCode{kHotKeyAlt, 0x70}.LookupCode()), 1) << "written to 甲";

    // 删除 removes the file and the name, asking nothing.
    page.OnDelete();
    EXPECT_FALSE(std::filesystem::exists(KeyboardFile("甲")));
    EXPECT_EQ(page.Tables().GetCount(), 1);
    sheet->DestroyWindow();
}

// The sheet's OK on the page without a current table asks for a name: a name
// that cannot be a file is refused and writes nothing, a cancelled prompt
// still closes the sheet without a file, a good name is saved and current.
TEST_F(KeyboardSetTest, OkWithoutATableAsksForANameAndRefusesOneThatIsNoFileName) {
    for (const char* bad : {"../x", "a/b", "c:d", ".."}) {
        auto sheet = OpenSheet();
        AnswerInputs({bad});
        sheet->PressButton(PSBTN_OK);
        ASSERT_FALSE(boxes.calls.empty()) << bad;
        EXPECT_NE(boxes.calls.back().text.Find("不能用作键盘名称"), -1) << bad;
        EXPECT_TRUE(std::filesystem::is_empty(keyboard)) << bad;
    }
    {
        auto sheet = OpenSheet();
        CancelInput();
        sheet->PressButton(PSBTN_OK);
        EXPECT_FALSE(::IsWindow(sheet->GetSafeHwnd())) << "the sheet closes";
        EXPECT_TRUE(std::filesystem::is_empty(keyboard));
        EXPECT_TRUE(TableName().IsEmpty());
    }
    auto sheet = OpenSheet();
    AnswerInputs({"我的键盘"});
    sheet->PressButton(PSBTN_OK);
    EXPECT_TRUE(std::filesystem::exists(KeyboardFile("我的键盘")));
    EXPECT_EQ(TableName(), CString("我的键盘"));
}

}  // namespace
