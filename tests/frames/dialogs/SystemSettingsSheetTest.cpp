// The system settings sheet over a scratch program folder: the page it opens
// on, its help topics, and the colour page's scheme writing, Save As and
// Cancel, with the environment's items restored after every case.
#include "dialogs/settings/SystemSetProSheet.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ColorFontScheme.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "controls/DataTip.h"
#include "controls/DlgPublicInput.h"
#include "dialogs/settings/DlgColorSetting.h"
#include "dialogs/settings/SystemParamPage.h"
#include "platform/ui/HotKeyCtrl.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/HotKeys.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/InputAnswers.h"
#include "tests/support/ScriptedModal.h"

namespace {

using Files = std::map<std::string, std::string>;

using testsupport::AnswerInputs;

// Runs each case against the environment object that GetEnvironment hands out, which outlives the
// case. SetUp loads it from files in the scratch folder and then records its colour items, option
// values and mask. TearDown puts them back, so a case may edit items freely without changing what
// the next one starts from. The helpers open the sheet modelessly and drive it by messages and
// button presses, and the cases then compare the environment's items with the bytes on disk.
class SystemSettingsSheetTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // File names are appended to this string directly, so it has to end with a separator.
        setting = path::ToNative(GetDirectory(DIR_SETTING).str());
        std::filesystem::create_directories(setting);
        // The main profile has to point into the scratch folder before anything is loaded or saved
        // through it. TearDown sets the bare file name again.
        SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
        // 经典 is both the style's section and the name of its colour scheme. The colour cases write
        // a [经典] section to ColorTempl.cfg and expect the page to open on it.
        Write("windowstyle.ini", "[页面风格]\r\n当前风格=经典\r\n配色模板=经典\r\n字体模板=大字\r\n[经典]\r\n风格ID=3\r\n");
        Write("CorvelStar.ini", "[system]\r\nColorTempl.cfg=经典\r\nFontTempl.cfg=大字\r\n");
        env = GetEnvironment();
        env->InitColorsAndFonts();
        env->LoadWindowStyle();
        // The record is taken after loading, so TearDown returns to the loaded state. Colour items
        // are copied whole, while for options the value alone is kept.
        for (const CLineAttr* item : env->GetColorItemList()) colors.push_back(*item);
        for (const auto& item : env->GetOptionItemList()) options.push_back(item->value);
        mask = env->GetOptionMask();
    }
    void TearDown() override {
        // Restoring goes by index, not by id. It relies on both lists having the length and order
        // they had in SetUp, so a case must not add, remove or reorder items.
        const auto& items = env->GetColorItemList();
        for (size_t i = 0; i < items.size(); ++i) items[i]->CopyFrom(colors[i]);
        const auto& opts = env->GetOptionItemList();
        for (size_t i = 0; i < opts.size(); ++i) opts[i]->value = options[i];
        env->ReplaceOptionMask(mask);
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& text) { testsupport::WriteFileBytes(setting + name, text); }
    std::string Read(const std::string& name) { return testsupport::ReadFileBytes(setting + name); }
    // Maps the full path of each regular file under home to its bytes. Comparing two such maps
    // with == therefore shows a file that was added, removed or changed.
    Files AllFiles() const {
        Files files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(home))
            if (e.is_regular_file()) files[e.path().string()] = testsupport::ReadFileBytes(e.path().string());
        return files;
    }
    // Gives the first item with this name, or null when there is none. The cases dereference the
    // result unchecked, so the loaded colour items must include 背景.
    CLineAttr* Background() const {
        for (CLineAttr* item : env->GetColorItemList())
            if (item->name == "背景") return item;
        return nullptr;
    }
    // The list's item data is read as a pointer to the row's ColorFontItem, whose caption is
    // padded with one space on each side: "背景" matches a row captioned " 背景 ". The result is -1
    // when no row matches.
    static int RowOf(CDlgColorSetting& page, const char* caption) {
        for (int i = 0; i < page.List().GetCount(); ++i) {
            const auto* row = reinterpret_cast<const ColorFontItem*>(page.List().GetItemData(i));
            if (row->caption == CString(" ") + caption + " ") return i;
        }
        return -1;
    }
    // A modeless sheet with the nine pages, shown on start.
    std::unique_ptr<CSystemSetProSheet> OpenSheet(UINT start) {
        // The pages go in first, then the start page is chosen, and the window is created last. A
        // failed Create is reported with EXPECT because gtest's ASSERT macros can't be used in a
        // function that returns a value.
        auto sheet = std::make_unique<CSystemSetProSheet>("系统设置", main, 0);
        AddSystemSettingsPages(*sheet, main);
        sheet->SetStartPageById(start);
        EXPECT_TRUE(sheet->Create(main));
        return sheet;
    }
    // 130 is the colour page's id. The cast is dereferenced unchecked, so the sheet must already
    // hold its pages.
    CDlgColorSetting& ColorPage(CSystemSetProSheet& sheet) {
        return *dynamic_cast<CDlgColorSetting*>(sheet.FindPageById(130));
    }
    // Picks a colour for a row of the page, as the list's palette does.
    static void PickColor(CDlgColorSetting& page, const char* caption, COLORREF color) {
        // The message carries the colour but no row, so the row has to be selected first. When the
        // caption isn't found, ASSERT_GE leaves this helper only, and the calling case runs on
        // with the failure recorded.
        const int row = RowOf(page, caption);
        ASSERT_GE(row, 0) << caption;
        page.List().SetCurSel(row);
        page.SendMessage(WM_STYLELIST_SETCOLOR2, color, 0);
    }

    // The scratch settings folder in native form, used as a prefix by Write and Read.
    std::string setting;
    // Borrowed from GetEnvironment, not owned. Changes made through it outlast the case unless
    // TearDown undoes them.
    CEnvironment* env = nullptr;
    std::vector<CLineAttr> colors;
    std::vector<CString> options;
    ULONGLONG mask = 0;
};

TEST_F(SystemSettingsSheetTest, StartIdsNameAPageOrAPositionElseTheFirst) {
    // 10021 names no page, 4 is a position (实时解盘设置), 9 neither.
    const struct {
        // Either a page id or a zero-based position. Positions run from 0 to 8, so 9 is one past
        // the end and falls back to 0, whereas 130 gives 0 because it is the first page's own id.
        UINT start;
        int position;
    } cases[] = {{10021, 0}, {4, 4}, {30851, 8}, {30849, 6}, {9, 0}, {30853, 1}, {130, 0}};
    for (const auto& c : cases) {
        CSystemSetProSheet sheet("系统设置", main, 0);
        AddSystemSettingsPages(sheet, main);
        ASSERT_EQ(sheet.GetPageCount(), 9);
        sheet.SetStartPageById(c.start);
        EXPECT_EQ(sheet.GetActiveIndex(), c.position) << c.start;
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(sheet.GetPage(i)->m_psp.nIDTemplate, CSystemSetProSheet::kPageIds[i]);
    }
}

// The nine tabs are wider than the pages: the sheet widens so that the last
// tab shows whole, with its buttons inside.
TEST_F(SystemSettingsSheetTest, EveryTabShowsInsideTheSheet) {
    // Measures the real tab control, so the sheet must have been created; the page objects alone
    // have no tab rectangles.
    auto sheet = OpenSheet(130);
    CTabCtrl* tab = sheet->GetTabControl();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->GetItemCount(), 9);
    CRect first, last, strip, client, cancel;
    ASSERT_TRUE(tab->GetItemRect(0, &first));
    ASSERT_TRUE(tab->GetItemRect(8, &last));
    tab->GetClientRect(&strip);
    EXPECT_GE(first.left, 0);
    EXPECT_LE(last.right, strip.right);
    sheet->GetClientRect(&client);
    sheet->GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
    // GetWindowRect gives screen coordinates. They are converted so that the button can be
    // compared with the sheet's client rectangle.
    sheet->ScreenToClient(&cancel);
    EXPECT_LE(cancel.right, client.right);
    // Together with the check above this leaves a band of 40 pixels: with a client width of 800,
    // the button's right edge must lie from 761 to 800.
    EXPECT_GT(cancel.right, client.right - 40) << "the buttons keep to the right edge";
    EXPECT_TRUE(RenderWindowToPng(sheet.get(), (home + "settings-sheet.png").c_str()));
    // Each page shows its own controls (one picture a page).
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        // A property page gets its window when it is first activated, so each page has to be made
        // active before its controls can be counted.
        ASSERT_TRUE(sheet->SetActivePage(i)) << i;
        CPropertyPage* page = sheet->GetActivePage();
        ASSERT_NE(page, nullptr);
        int shown = 0;
        // Walks the page's direct children. IsWindowVisible also requires visible parents, so a
        // page that is created but hidden would count 0.
        for (CWnd* child = page->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
            shown += child->IsWindowVisible() ? 1 : 0;
        EXPECT_GT(shown, 2) << page->m_psp.nIDTemplate;
        const std::string name = "settings-" + std::to_string(page->m_psp.nIDTemplate) + ".png";
        EXPECT_TRUE(RenderWindowToPng(sheet.get(), (home + name).c_str())) << name;
    }
    sheet->DestroyWindow();
}

TEST_F(SystemSettingsSheetTest, TheSheetKeepsOnlyThePagesItWasNotToldToLeave) {
    // Counts its own destructions through a pointer, which lets the case see which pages the sheet
    // deletes.
    struct CountedPage : CPropertyPage {
        explicit CountedPage(int* gone) : CPropertyPage(294), gone(gone) {}
        ~CountedPage() override { ++*gone; }
        int* gone;
    };
    // Declared before kept, because kept's destructor still increments it when the case ends.
    int gone = 0;
    CountedPage kept(&gone);
    {
        // The inner scope destroys the sheet while kept is still alive, so the count can be read
        // between the two.
        CSystemSetProSheet sheet("系统设置", main, 0);
        sheet.AddPage(nullptr, 1, 0);
        sheet.AddPage(new CountedPage(&gone), 294, 0);
        // The last argument is 1 for a page that stays with the caller and 0 for one the sheet
        // deletes. kept is built on template 294 but is found below as 10102, so the lookup uses
        // the id given here and not the template's.
        sheet.AddPage(&kept, 10102, 1);
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.FindPageById(10102), &kept);
        EXPECT_EQ(sheet.FindPageById(130), nullptr);
    }
    // One deletion is the heap page. A count of 2 would mean the sheet had also deleted kept,
    // which lives on the stack.
    EXPECT_EQ(gone, 1);
}

TEST_F(SystemSettingsSheetTest, AHelpClickAddsThePagesTopicToTheHelpFile) {
    // The help file starts with another page's topic only, so the click on 字体设置 below finds none
    // of its own and has to add it.
    Write("HelpID.cfg", "[系统设置-风格设置]\r\n颜色与选项。\r\n");
    auto sheet = OpenSheet(30853);
    const char* const captions[] = {"风格设置",   "字体设置", "基本参数设置", "高级参数设置", "实时解盘设置",
                                    "外部程序", "定义常用指标", "指标组合设置", "自定义键盘"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(sheet->GetPage(i)->GetCaption(), CString(captions[i])) << i;
    // Stands for a click on the title bar's help button: a non-client button press whose hit-test
    // code is HTHELP.
    sheet->SendMessage(WM_NCLBUTTONDOWN, HTHELP, 0);
    // The Chinese characters take two bytes each in these strings, so the four of them and the
    // question mark make 9.
    EXPECT_EQ(GetDataTipWindow()->GetText().Left(9), CString("这是什么?"));
    EXPECT_NE(Read("HelpID.cfg").find("[系统设置-字体设置]"), std::string::npos);
    EXPECT_EQ(GetDataTipWindow()->GetTitle(), CString("[系统设置-字体设置]"));
    sheet->DestroyWindow();
}

// The colour page writes the colours in item order, then every option item
// (the parameter pages' too), and drops keys no item has.
TEST_F(SystemSettingsSheetTest, OkWritesTheShownSchemeWholeAndARestartAppliesIt) {
    // Three things to follow through the save: a key that belongs to no item, an option line whose
    // last field is its value 9, and a second scheme that must survive.
    Write("ColorTempl.cfg", "[经典]\r\n旧项目-999=1;999;0;0;0\r\n自动换页时间-4019=8;4019;2;9\r\n[Blue]\r\n背景-1=1;1;0;0;0\r\n");
    // 10021 names no page, so the sheet opens on the first one, the colour page.
    auto sheet = OpenSheet(10021);
    CDlgColorSetting& page = ColorPage(*sheet);
    EXPECT_EQ(page.CurrentName(), CString("经典"));
    EXPECT_EQ(env->FindOptionItem(4019)->value, CString("9")) << "the current scheme was applied";
    PickColor(page, "背景", RGB(255, 0, 0));
    EXPECT_EQ(Background()->color, RGB(255, 0, 0));
    sheet->PressButton(PSBTN_OK);
    EXPECT_FALSE(::IsWindow(sheet->GetSafeHwnd()));

    const CLineAttr& back = *Background();
    const std::vector<std::pair<CString, CString>> lines =
        GetProfileSectionPairs("经典", GetTemplFilePathNoCreate(kSchemeColors));
    CString key, value;
    key.Format("背景-%i", back.id);
    // The fields are the kind, id, style, width and colour. RGB(255, 0, 0) is stored as 255
    // because a COLORREF keeps red in its lowest byte.
    value.Format("1;%i;%i;%i;255", back.id, back.style, back.width);
    // lines.size() stands for "not found" in at and firstOption, which is why at is checked before
    // it is used as an index.
    size_t at = lines.size(), firstOption = lines.size(), lastColor = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].first == key) at = i;
        if (lines[i].second.Left(2) == "8;") firstOption = std::min(firstOption, i);
        if (lines[i].second.Left(2) == "1;") lastColor = i;
        EXPECT_NE(lines[i].first, CString("旧项目-999"));
    }
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at].second, value);
    EXPECT_LT(lastColor, firstOption) << "colour lines come first";
    // With the order checked above, the equal count shows that no item was left out and no stale
    // line was kept.
    EXPECT_EQ(lines.size(), env->GetColorItemList().size() + env->GetOptionItemList().size());
    EXPECT_EQ(GetPrivateProfileCString("经典", "自动换页时间-4019", "", GetTemplFilePathNoCreate(kSchemeColors)),
              CString("8;4019;2;9"));
    EXPECT_NE(Read("ColorTempl.cfg").find("[Blue]\r\n背景-1=1;1;0;0;0"), std::string::npos) << "other schemes stay";

    // env already holds the red from the pick, so it can't show that the file was read. A fresh
    // environment has to get the colour from disk.
    CEnvironment restarted;
    restarted.InitColorsAndFonts();
    restarted.LoadWindowStyle();
    ApplyColorFontSchemeTo(restarted, "", "", 3);
    EXPECT_EQ(restarted.FindColorItem(back.id)->color, RGB(255, 0, 0));
}

TEST_F(SystemSettingsSheetTest, CancelLeavesEveryFileAndItemAsItWas) {
    Write("ColorTempl.cfg", "[经典]\r\n自动换页时间-4019=8;4019;2;9\r\n");
    Write("FontTempl.cfg", "[大字]\r\n");
    auto sheet = OpenSheet(130);
    sheet->SetActivePage(1);  // the font page is shown too
    // Taken after both pages have been shown, so files written by merely opening them don't count
    // as a change made by Cancel.
    const Files before = AllFiles();
    const COLORREF color = Background()->color;
    PickColor(ColorPage(*sheet), "背景", RGB(1, 2, 3));
    // Changes the item behind the page's back. Cancel must bring back 9, the value the scheme file
    // gave when the sheet opened.
    env->FindOptionItem(4019)->value = "30";
    sheet->PressButton(PSBTN_CANCEL);
    EXPECT_FALSE(::IsWindow(sheet->GetSafeHwnd()));
    EXPECT_EQ(AllFiles(), before);
    EXPECT_EQ(Background()->color, color);
    EXPECT_EQ(env->FindOptionItem(4019)->value, CString("9"));
}

TEST_F(SystemSettingsSheetTest, SaveAsAsksAgainForATakenNameAndRefusesAnUnusableOne) {
    Write("ColorTempl.cfg", "[经典]\r\n[Blue]\r\n");
    auto sheet = OpenSheet(130);
    CDlgColorSetting& page = ColorPage(*sheet);
    const std::string before = Read("ColorTempl.cfg");
    // "BLUE" is taken (letter case aside): Yes asks again, then an unusable name.
    AnswerInputs({"BLUE", "a[b]"});
    boxes.QueueResult(IDYES);
    page.SendMessage(WM_COMMAND, CDlgColorSetting::IDC_SAVE_AS, 0);
    // One box for the taken name and one for the refused name. The check stops the case here
    // because calls[0] is read next.
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, CString("命名为：\"BLUE\"的摸板已经存在，重新输入新的名字吗？"));
    EXPECT_EQ(boxes.calls[0].caption, CString("提示"));
    EXPECT_EQ(Read("ColorTempl.cfg"), before);
    EXPECT_EQ(page.Schemes().GetCount(), 2);

    // A usable name adds a section and also becomes the current scheme in the main profile.
    AnswerInputs({"夜间"});
    page.SendMessage(WM_COMMAND, CDlgColorSetting::IDC_SAVE_AS, 0);
    EXPECT_EQ(page.Schemes().GetCount(), 3);
    EXPECT_NE(Read("ColorTempl.cfg").find("[夜间]\r\n"), std::string::npos);
    EXPECT_EQ(GetPrivateProfileCString("system", "ColorTempl.cfg", "", GetMainProfilePath()), CString("夜间"));
    sheet->DestroyWindow();
}

TEST_F(SystemSettingsSheetTest, ChoosingAnotherSchemeSavesTheShownOneFirst) {
    Write("ColorTempl.cfg", "[经典]\r\n[Blue]\r\n背景-1=1;1;0;0;65280\r\n");
    auto sheet = OpenSheet(130);
    CDlgColorSetting& page = ColorPage(*sheet);
    PickColor(page, "背景", RGB(0, 0, 255));
    // Setting a combo box's selection from code sends no CBN_SELCHANGE, so the notification is
    // sent by hand. Index 1 is Blue, the second section of the file.
    page.Schemes().SetCurSel(1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgColorSetting::IDC_SCHEMES, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.Schemes().GetSafeHwnd()));
    CString key;
    key.Format("背景-%i", Background()->id);
    // RGB(0, 0, 255) is 255 * 65536 = 16711680, and with its semicolon that makes the 9 characters
    // compared.
    EXPECT_EQ(GetPrivateProfileCString("经典", key, "", GetTemplFilePathNoCreate(kSchemeColors)).Right(9),
              CString(";16711680"));
    EXPECT_EQ(page.CurrentName(), CString("Blue"));
    EXPECT_EQ(GetPrivateProfileCString("system", "ColorTempl.cfg", "", GetMainProfilePath()), CString("Blue"));
    sheet->DestroyWindow();
}

// ---- The parameter pages ----

CString SchemeLine(const char* key) {
    // Reads from the file, not from the environment, and gives an empty string when the key is
    // missing.
    return GetPrivateProfileCString("经典", key, "", GetTemplFilePathNoCreate(kSchemeColors));
}

TEST_F(SystemSettingsSheetTest, ParameterOkChecksTheNumbersAndWritesSchemeProfileAndHotKey) {
    Write("ColorTempl.cfg", "[经典]\r\n");
    std::vector<std::pair<UINT, UINT>> registered;  // (modifiers, key) of the quick-hide key
    // The replacement records registrations without touching the system's hot keys. It holds a
    // reference to registered, so the previous service must be put back before the case ends.
    const HotKeyService previous = SetHotKeyService({[&](HWND, int id, UINT modifiers, UINT vk) {
                                                         if (id == 99998) registered.emplace_back(modifiers, vk);
                                                         return TRUE;
                                                     },
                                                     [](HWND, int) { return TRUE; }});
    // 0 and 99 are too low and 70000 too high, and each must leave 800. 250 is accepted and comes
    // last, so its values are the ones still in place after the loop.
    for (const char* typed : {"0", "70000", "99", "250"}) {
        auto sheet = OpenSheet(294);
        sheet->SetActivePage(3);  // 高级参数设置 too
        CPropertyPage& basic = *sheet->FindPageById(294);
        CPropertyPage& advanced = *sheet->FindPageById(10102);
        basic.SetDlgItemText(26176, typed);
        // The hot key control takes the virtual key in the low byte and its HOTKEYF flags in the
        // high byte; 0x7A is F11.
        basic.GetDlgItem(26228)->SendMessage(HKM_SETHOTKEY, MAKEWORD(0x7A, HOTKEYF_SHIFT), 0);
        advanced.SetDlgItemText(26170, "30");
        advanced.SetDlgItemText(26178, "5");
        advanced.SetDlgItemText(26179, "40");
        advanced.SetDlgItemText(26172, "123");
        sheet->PressButton(PSBTN_OK);
        const char* saved = std::string(typed) == "250" ? "250" : "800";
        EXPECT_EQ(env->FindOptionItem(4051)->value, CString(saved)) << typed;
        EXPECT_EQ(SchemeLine("TIP提示自动激活等待时间-4051"), CString("8;4051;2;") + saved) << typed;
    }
    SetHotKeyService(previous);
    // 65658 is 1 * 65536 + 122: HOTKEYF_SHIFT in the high word and 0x7A in the low one.
    // Registration uses MOD_SHIFT instead, a different number for the same key.
    EXPECT_EQ(env->FindOptionItem(4048)->value, CString("65658"));  // Shift+F11
    ASSERT_FALSE(registered.empty());
    EXPECT_EQ(registered.back(), std::make_pair(UINT(MOD_SHIFT), UINT(0x7A))) << "registered at once";
    // 123 was typed. The result is rounded down, as 125 would have been nearer.
    EXPECT_EQ(env->FindOptionItem(4029)->value, CString("120")) << "minutes kept as a multiple of 5";
    const CString profile = GetMainProfilePath();
    EXPECT_EQ(GetPrivateProfileCString("多日线天数", "多日线天数", "", profile), CString("30"));
    EXPECT_EQ(GetPrivateProfileCString("通讯测试时间", "自动连接测试最长等待时间", "", profile), CString("5"));
    EXPECT_EQ(GetPrivateProfileCString("K线右边边界宽度", "K线右边边界宽度", "", profile), CString("40"));
}

TEST_F(SystemSettingsSheetTest, WithoutACurrentSchemeParameterOkLeavesTheSchemeFile) {
    // Replaces the profile from SetUp with one that names no colour scheme. The typed 7 must still
    // reach the item in memory, though no scheme line is written for it.
    Write("CorvelStar.ini", "[system]\r\n");
    Write("ColorTempl.cfg", "[经典]\r\n");
    auto sheet = OpenSheet(294);
    sheet->FindPageById(294)->SetDlgItemText(26165, "7");
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(env->FindOptionItem(4019)->value, CString("7"));
    EXPECT_EQ(Read("ColorTempl.cfg"), "[经典]\r\n");
}

// The colour page's restore command makes both parameter pages show the
// defaults at once; a list already showing an entry keeps it.
TEST_F(SystemSettingsSheetTest, RestoredDefaultsShowOnTheParameterPagesAtOnce) {
    // Set before the sheet opens, so that the pages fill their controls from values that differ
    // from the defaults.
    env->FindOptionItem(4024)->value = "30";
    env->FindOptionItem(4047)->value = "0";
    env->FindOptionItem(4034)->value = "1,横向表格线";
    auto sheet = OpenSheet(294);
    sheet->SetActivePage(3);
    CPropertyPage& basic = *sheet->FindPageById(294);
    CPropertyPage& advanced = *sheet->FindPageById(10102);
    CString text;
    advanced.GetDlgItemText(26170, text);
    EXPECT_EQ(text, CString("30"));
    EXPECT_EQ(basic.IsDlgButtonChecked(26213), 0u);
    auto& lines = *static_cast<CComboBox*>(basic.GetDlgItem(26188));
    EXPECT_EQ(lines.GetCurSel(), 0);
    lines.SetCurSel(2);
    auto& grid = *static_cast<CComboBox*>(basic.GetDlgItem(26187));
    EXPECT_EQ(grid.GetCurSel(), 4) << "2*2";
    // Clears the selection, so this list shows no entry while the one above shows entry 2. The
    // restore treats the two differently.
    grid.SetCurSel(-1);

    ColorPage(*sheet).OnRestoreDefaults();
    // Lets pending events run before the controls are read again.
    ProcessPendingEvents(50);
    advanced.GetDlgItemText(26170, text);
    EXPECT_EQ(text, CString("10"));
    EXPECT_EQ(basic.IsDlgButtonChecked(26213), 1u);
    EXPECT_EQ(lines.GetCurSel(), 2) << "a shown entry stays";
    EXPECT_EQ(grid.GetCurSel(), 4) << "an empty list takes the default";
    sheet->PressButton(PSBTN_CANCEL);
}

TEST_F(SystemSettingsSheetTest, ParameterCancelKeepsTheItems) {
    Write("ColorTempl.cfg", "[经典]\r\n");
    // Read before the sheet opens. The scheme section is empty, so opening applies no value from
    // it to this item.
    const CString before = env->FindOptionItem(4050)->value;
    auto sheet = OpenSheet(294);
    sheet->FindPageById(294)->SetDlgItemText(26175, "3");
    sheet->PressButton(PSBTN_CANCEL);
    EXPECT_EQ(env->FindOptionItem(4050)->value, before);
    EXPECT_EQ(Read("ColorTempl.cfg"), "[经典]\r\n");
}

}  // namespace
