// The chart pages' top label buttons: the button value as read and written,
// and the dialog that edits the two sections of "AdvanceFile.cfg".
#include "dialogs/layout/DlgLabelSetting.h"

#include <filesystem>

#include "app/ProfileHelpers.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"
#include "tests/support/TestSupport.h"

namespace {

using Scripted = testsupport::ScriptedModal<CDlgLabelSetting>;

// Covers the label buttons at two levels: ParseLabelButton and FormatLabelButton on single values,
// then CDlgLabelSetting run modally over a config file. The dialog tests act inside the step
// callback while DoModal runs, then read the file back once it has returned. Answers for the
// nested label editor come from a callback set through LabelAddAnswer, which has to be in place
// before the click that opens the editor.
TEST(LabelButtonValueTest, FieldsReadAndWritten) {
    const struct {
        const char* value;
        // The expected return of ParseLabelButton. Three fields are the least it takes:
        // "a.bmp,512" has two and is refused.
        bool taken;
        const char* name;
        const char* tip;
    } cases[] = {
        {"a.bmp,512,30013,p1,p2,提示,分时走势", true, "分时走势", "提示"},
        {"a.bmp,512,30013,p1,p2,提示", true, "a.bmp", "提示"},  // no caption: the picture's name
        {"a.bmp,512,30013", true, "a.bmp", ""},
        {"a.bmp,512", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        LabelButtonRecord record;
        EXPECT_EQ(ParseLabelButton(c.value, record), c.taken) << c.value;
        // After a refusal the record is not compared, so the name and tip of such a row are just
        // fillers.
        if (!c.taken) continue;
        EXPECT_EQ(record.m_strName, CString(c.name)) << c.value;
        EXPECT_EQ(record.m_strTip, CString(c.tip)) << c.value;
        EXPECT_EQ(record.m_nKind, 512);
        EXPECT_EQ(record.m_nCommand, 30013);
    }

    // A comma typed into a text must not shift the fields after it.
    LabelButtonRecord typed;
    // The second parameter is left unset to show that an empty field keeps its place in the text.
    typed.m_strPicture = "b.bmp";
    typed.m_nKind = 512;
    typed.m_nCommand = 29862;
    typed.m_strParam1 = "1,2";
    typed.m_strTip = "指标,选择";
    typed.m_strName = "选择指标";
    const CString value = FormatLabelButton(typed);
    // Commas inside a text come out as full-width ones: "1,2" becomes "1，2". The value still
    // splits into seven fields, and the unset second parameter shows as two commas in a row.
    EXPECT_EQ(value, CString("b.bmp,512,29862,1，2,,指标，选择,选择指标"));
    LabelButtonRecord back;
    // The replacement goes one way: reading back leaves the full-width comma in the tip.
    ASSERT_TRUE(ParseLabelButton(value, back));
    EXPECT_EQ(back.m_strTip, CString("指标，选择"));
    EXPECT_EQ(back.m_strName, CString("选择指标"));
    EXPECT_EQ(back.m_nCommand, 29862);
}

class DlgLabelSettingTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        std::filesystem::create_directories(home + "Setting");
    }
    void TearDown() override {
        // A callback left set would answer the editor in a later test.
        LabelAddAnswer::Set(nullptr);
        MainFrameFixture::TearDown();
    }
    static void WriteAdvance(const std::string& text) {
        testsupport::WriteFileBytes(path::ToNative(GetAdvanceFileCfgPath().str()), text);
    }
    static std::string ReadAdvance() { return testsupport::ReadFileBytes(path::ToNative(GetAdvanceFileCfgPath().str())); }
    // Column 0 in row order, so comparing the result checks the order of the buttons as well as
    // their captions.
    static std::vector<CString> Captions(CDlgLabelSetting& d) {
        std::vector<CString> lines;
        for (int i = 0; i < d.List().GetItemCount(); ++i) lines.push_back(d.List().GetItemText(i, 0));
        return lines;
    }
    // SendMessage returns after the handler has run, so callers can check the result on the next
    // line. The id must exist in the dialog, because GetDlgItem's result is used unchecked.
    static void Click(CWnd& d, UINT id) {
        d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(id)->GetSafeHwnd()));
    }
};

TEST_F(DlgLabelSettingTest, TheTechnicalPageStartsOnItsButtonsAndEveryChangeRewritesTheSection) {
    WriteAdvance(
        "[分时-顶部标签按钮]\r\n1=t.bmp,512,30012,,,,技术分析\r\n"
        "[技术-顶部标签按钮]\r\n1=a.bmp,512,30013,,,走势,分时走势\r\n2=short,1\r\n3=b.bmp,512,29862,,,,选择指标\r\n");
    Scripted dialog(main);
    // Set before DoModal, because the page selection is already made when step runs. With 105 the
    // dialog starts on page 1; the next test leaves it unset and gets page 0.
    dialog.m_nChartKind = 105;
    dialog.step = [&](Scripted& d) {
        EXPECT_EQ(d.Pages().GetCurSel(), 1);
        EXPECT_EQ(Captions(d), (std::vector<CString>{"分时走势", "选择指标"})) << "a value of two fields is skipped";
        EXPECT_EQ(d.List().GetItemText(0, 1), CString("a.bmp"));
        EXPECT_EQ(d.List().GetItemText(0, 2), CString("走势"));

        // Added through the label editor, with a comma in its tip.
        LabelAddAnswer::Set([](CDlgLabelAdd& editor) {
            EXPECT_EQ(editor.m_nMode, CDlgLabelAdd::kAddButton);
            *editor.m_pRecord = LabelButtonRecord{512, 29878, "c.bmp", "", "", "选股,换股", "选择股票"};
            return INT_PTR{IDOK};
        });
        Click(d, CDlgLabelSetting::IDC_ADD);
        // A cancelled editor adds nothing.
        LabelAddAnswer::Set([](CDlgLabelAdd&) { return INT_PTR{IDCANCEL}; });
        Click(d, CDlgLabelSetting::IDC_ADD);
        EXPECT_EQ(Captions(d), (std::vector<CString>{"分时走势", "选择指标", "选择股票"}));

        // Edited in place: the editor gets the line's own record.
        d.List().SetSelectionMark(0);
        LabelAddAnswer::Set([](CDlgLabelAdd& editor) {
            EXPECT_EQ(editor.m_nMode, CDlgLabelAdd::kEditButton);
            // Command 30013 belongs to row 0, so this shows that the selection mark decides which
            // record is edited.
            EXPECT_EQ(editor.m_pRecord->m_nCommand, 30013);
            editor.m_pRecord->m_strTip = "新提示";
            return INT_PTR{IDOK};
        });
        Click(d, CDlgLabelSetting::IDC_EDIT);
        EXPECT_EQ(d.List().GetItemText(0, 2), CString("新提示"));

        d.List().SetSelectionMark(2);
        Click(d, CDlgLabelSetting::IDC_UP);
        EXPECT_EQ(Captions(d), (std::vector<CString>{"分时走势", "选择股票", "选择指标"}));
        // The mark follows the moved row from 2 to 1, so another click would move the same button
        // further.
        EXPECT_EQ(d.List().GetSelectionMark(), 1);
        d.List().SetSelectionMark(0);
        Click(d, CDlgLabelSetting::IDC_UP);  // already first
        // Removes row 0, "分时走势", since the Up click before it changed nothing. "选择股票" and "选择指标"
        // remain.
        Click(d, CDlgLabelSetting::IDC_DELETE);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "label-buttons.png").c_str()));
        // Closes with Cancel, yet the file is expected to hold the changes: they are written as
        // they are made.
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
    const std::string file = ReadAdvance();
    // Rows are renumbered from 1 in list order. "选择指标" was read from key 3 and is now key 2.
    EXPECT_NE(file.find("1=c.bmp,512,29878,,,选股，换股,选择股票\r\n2=b.bmp,512,29862,,,,选择指标"), std::string::npos)
        << file;
    EXPECT_EQ(file.find("short"), std::string::npos) << "the section is written whole";
    EXPECT_NE(file.find("1=t.bmp,512,30012,,,,技术分析"), std::string::npos) << "the intraday buttons stay";
}

// Starts without a file, then writes one while the dialog is open, so the rows seen after the page
// change must come from a fresh read.
TEST_F(DlgLabelSettingTest, AnotherPageOrNoFileShowsItsOwnButtons) {
    Scripted dialog(main);
    dialog.step = [&](Scripted& d) {
        EXPECT_EQ(d.Pages().GetCurSel(), 0) << "the intraday buttons unless a technical page is in front";
        EXPECT_EQ(d.List().GetItemCount(), 0);
        WriteAdvance("[分时-顶部标签按钮]\r\n[技术-顶部标签按钮]\r\n1=a.bmp,512,30013,,,,分时走势\r\n");
        d.Pages().SetCurSel(1);
        // SetCurSel sends no CBN_SELCHANGE by itself, so the notification that loads the other
        // section is sent by hand.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgLabelSetting::IDC_PAGE, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(d.Pages().GetSafeHwnd()));
        EXPECT_EQ(Captions(d), std::vector<CString>{"分时走势"});
        Click(d, CDlgLabelSetting::IDC_DELETE_ALL);
        EXPECT_EQ(d.List().GetItemCount(), 0);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
    EXPECT_EQ(ReadAdvance().find("分时走势"), std::string::npos) << ReadAdvance();
}

}  // namespace
