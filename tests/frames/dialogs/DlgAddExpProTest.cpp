// The external-program page over a scratch main profile: reading the lines,
// browsing for a program, the limits of the list, and OK rewriting both
// sections in list order for the 工具 menu.
#include "dialogs/settings/DlgAddExpPro.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "dialogs/settings/SystemSetProSheet.h"
#include "frames/ExternalPrograms.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Texts = std::vector<std::string>;

// The file dialog answers with one path.
class ChosenFile : public ICommonDialogService {
public:
    std::string path;
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    // nMaxFile counts the terminator, so the 14 characters of "C:/Tools/a.exe" need room for 15. A
    // path that does not fit leaves the buffer alone and answers FALSE, as a cancelled dialog
    // does.
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        if (path.size() + 1 > ofn.nMaxFile) return FALSE;
        std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
        return TRUE;
    }
};

// Points the main profile at a file in the scratch home, puts the scripted file dialog in place
// and opens the settings sheet at the page under test. Tests then work the live controls, press OK
// on the sheet and read the profile back. A test that wants programs already listed writes the
// profile before calling Open().
class DlgAddExpProTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // Kept in the system spelling for the profile functions; WriteProfile and ReadProfile turn
        // it back into a native path to reach the raw bytes.
        profile = path::FromNativeToSystem(home + "CorvelStar.ini");
        SetMainProfilePath(profile.c_str());
        previous = SetCommonDialogService(&files);
    }
    void TearDown() override {
        // The sheet closes before the dialog service is restored and the main frame goes. The
        // service must be restored here because files is a member and dies with the fixture.
        sheet.reset();
        SetCommonDialogService(previous);
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    void WriteProfile(const std::string& text) { testsupport::WriteFileBytes(path::ToNative(profile), text); }
    std::string ReadProfile() { return testsupport::ReadFileBytes(path::ToNative(profile)); }
    // Creates the sheet modeless, so the call returns and the test can work the page. The start
    // page is chosen before Create so that this page is the one shown. The returned reference is
    // good only while sheet holds the window.
    CDlgAddExpPro& Open() {
        sheet = std::make_unique<CSystemSetProSheet>("系统设置", main, 0);
        AddSystemSettingsPages(*sheet, main);
        sheet->SetStartPageById(CDlgAddExpPro::IDD);
        EXPECT_TRUE(sheet->Create(main));
        auto* page = dynamic_cast<CDlgAddExpPro*>(sheet->FindPageById(CDlgAddExpPro::IDD));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    static Texts Lines(CDlgAddExpPro& page) {
        Texts texts;
        for (int i = 0; i < page.List().GetCount(); ++i) {
            CString text;
            page.List().GetText(i, text);
            texts.push_back(text.str());
        }
        return texts;
    }
    static void Click(CDlgAddExpPro& page, UINT id) {
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd()));
    }
    // EN_CHANGE follows the new text, so the page's handler finds it in the control and the entry
    // is up to date when this returns.
    static void Type(CDlgAddExpPro& page, UINT id, const char* text) {
        page.SetDlgItemText(id, text);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(page.GetDlgItem(id)->GetSafeHwnd()));
    }
    static std::string Edit(CDlgAddExpPro& page, UINT id) {
        CString text;
        page.GetDlgItemText(id, text);
        return text.str();
    }

    std::string profile;
    ChosenFile files;
    ICommonDialogService* previous = nullptr;
    // Stays null in a test that never calls Open(), where the reset in TearDown does nothing.
    std::unique_ptr<CSystemSetProSheet> sheet;
};

TEST_F(DlgAddExpProTest, OkWithoutChangesRewritesBothSectionsInListOrder) {
    // Both sections are rebuilt from the list: 单 has too few fields to be listed and 旧 stands only
    // in the second section, so both vanish. In that section xiadan is put in after the title,
    // while [其他] is left as it was.
    WriteProfile(
        "[外部程序]\r\n单=只有一项\r\n乙=乙;D:\\y.exe;无;无;D:\\;48\r\n甲=甲;C:\\a\\x.exe;p;id;C:\\a\\;50\r\n"
        "[外部委托设置]\r\n旧=旧;xiadan;C:\\old.exe;无;无;C:\\;48\r\n[其他]\r\n留=1\r\n");
    CDlgAddExpPro& page = Open();
    EXPECT_EQ(Lines(page), (Texts{"乙", "甲"})) << "a one-field line is not listed";
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(ReadProfile(),
              "[外部程序]\r\n乙=乙;D:\\y.exe;无;无;D:\\;48\r\n甲=甲;C:\\a\\x.exe;p;id;C:\\a\\;50\r\n"
              "[外部委托设置]\r\n乙=乙;xiadan;D:\\y.exe;无;无;D:\\;48\r\n甲=甲;xiadan;C:\\a\\x.exe;p;id;C:\\a\\;50\r\n"
              "[其他]\r\n留=1\r\n");
    // The menu lists the saved programs in that order (甲 has 0x2: hidden).
    ExternalProgramEntry entry;
    // Ids follow the saved order: 28902 is the first line and 28903 the second.
    EXPECT_EQ(ReadExternalProgramById(28902, &entry), CString("乙"));
    EXPECT_EQ(ReadExternalProgramById(28903, &entry), CString("甲"));
    // 50 is 48, the flags of an ordinary program, plus 2.
    EXPECT_EQ(entry.flags, 50u);
}

TEST_F(DlgAddExpProTest, BrowsingNamesAnUntitledEntryAndSavingAddsTheFolderOfTheCommand) {
    CDlgAddExpPro& page = Open();
    Click(page, CDlgAddExpPro::IDC_ADD);
    EXPECT_EQ(Lines(page), Texts{"[无标题]"});
    EXPECT_EQ(Edit(page, CDlgAddExpPro::IDC_COMMAND), "无");
    files.path = "C:/Tools/a.exe";
    Click(page, CDlgAddExpPro::IDC_BROWSE);
    // The chosen path is turned to backslashes. Its file name replaces the untitled mark, and the
    // folder is shown without a closing backslash.
    EXPECT_EQ(Edit(page, CDlgAddExpPro::IDC_COMMAND), "C:\\Tools\\a.exe");
    EXPECT_EQ(Edit(page, CDlgAddExpPro::IDC_TITLE), "a.exe");
    EXPECT_EQ(Edit(page, CDlgAddExpPro::IDC_FOLDER), "C:\\Tools");
    EXPECT_EQ(Lines(page), Texts{"a.exe"});
    EXPECT_TRUE(RenderWindowToPng(sheet.get(), (home + "settings-10020.png").c_str()));

    // Emptied so that OK has to take the folder from the command: C:\Tools\a.exe gives C:\Tools\,
    // this time with the closing backslash.
    Type(page, CDlgAddExpPro::IDC_FOLDER, "");
    // The flags follow the title as it is typed: a .DLL ending, here in capitals, clears the
    // program flags and the next plain title sets them again.
    Type(page, CDlgAddExpPro::IDC_TITLE, "接口.DLL");
    EXPECT_EQ(page.EntryAt(0)->flags & ExternalProgramEntry::kProgramFlags, 0u) << "a library entry";
    Type(page, CDlgAddExpPro::IDC_TITLE, "工具");
    EXPECT_EQ(page.EntryAt(0)->flags, ExternalProgramEntry::kProgramFlags);
    sheet->PressButton(PSBTN_OK);
    // The key is the title at the moment of OK, so the entry is found under 工具.
    const CString saved = GetPrivateProfileCString("外部程序", "工具", "", profile.c_str());
    EXPECT_EQ(saved, CString("工具;C:\\Tools\\a.exe;无;无;C:\\Tools\\;48"));
}

TEST_F(DlgAddExpProTest, ElevenEntriesAtMostAndOnlyValidOnesAreAskedAboutOrSaved) {
    CDlgAddExpPro& page = Open();
    // Fills the list to its limit with untitled entries; sharing one title does not stop them
    // being added.
    for (int i = 0; i < CDlgAddExpPro::kMaxEntries; ++i) Click(page, CDlgAddExpPro::IDC_ADD);
    EXPECT_TRUE(boxes.calls.empty());
    Click(page, CDlgAddExpPro::IDC_ADD);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("最多只可以定义11条！\t\n（建议您删除目前不常使用的快捷设置）"));
    EXPECT_EQ(page.List().GetCount(), CDlgAddExpPro::kMaxEntries);

    // An untitled entry goes without a question; a valid one only on Yes.
    Click(page, CDlgAddExpPro::IDC_DELETE);
    EXPECT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(page.List().GetCount(), CDlgAddExpPro::kMaxEntries - 1);
    // Picks a known row before typing, so that both edits turn the same untitled entry into a
    // valid one.
    page.List().SetCurSel(0);
    Type(page, CDlgAddExpPro::IDC_TITLE, "记事本");
    Type(page, CDlgAddExpPro::IDC_COMMAND, "/usr/bin/gedit");
    // The answer is queued before the click, because the question is asked and answered inside it.
    boxes.QueueResult(IDNO);
    Click(page, CDlgAddExpPro::IDC_DELETE);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[1].text, CString("您确定要删除条目“记事本”吗？"));
    EXPECT_EQ(page.List().GetCount(), CDlgAddExpPro::kMaxEntries - 1);
    sheet->PressButton(PSBTN_OK);
    // Ten entries are left after the one deletion, and only the one given a title and a command
    // reaches the profile.
    EXPECT_EQ(GetProfileSectionPairs("外部程序", profile.c_str()).size(), 1u) << "untitled entries are not saved";
    EXPECT_EQ(GetPrivateProfileCString("外部程序", "记事本", "", profile.c_str()),
              CString("记事本;\\usr\\bin\\gedit;无;无;\\usr\\bin\\;48"));
}

}  // namespace

namespace {

// Works from the profile alone, without the settings page. The line has two fields, enough to
// count as a program, but 无 in the command place means none is set. The next id has no line behind
// it, so it fails without a box and the count stays at 1.
TEST_F(DlgAddExpProTest, AMenuProgramWithoutACommandLineSaysSo) {
    WriteProfile("[外部程序]\r\n甲=甲;无\r\n");
    EXPECT_FALSE(RunExternalProgram(28902, main));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("外部程序“甲”没有设置命令行。"));
    EXPECT_FALSE(RunExternalProgram(28903, main)) << "no line: nothing to say";
    EXPECT_EQ(boxes.calls.size(), 1u);
}

}  // namespace
