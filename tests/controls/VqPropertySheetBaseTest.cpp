/*
 * Checks the property sheet's help lookup, its button row and its layout. SetUp registers two page
 * templates, sets a scratch program folder and clears the shared tip window; each case then adds
 * its page before creating the sheet. A click in the help strip forms a key from the sheet's and
 * the page's captions, finds that section in Setting/HelpID.cfg and puts its text into the tip,
 * where the test reads it back.
 */
#include "controls/VqPropertySheetBase.h"

#include "DialogFixture.h"
#include "app/DirectoryTable.h"
#include "controls/DataTip.h"
#include "controls/SkinButton.h"
#include "platform/ui/Controls.h"
#include "tests/support/TestSupport.h"

using namespace dlgtest;

namespace {
constexpr UINT kColourPage = 9201;
constexpr UINT kUntitledPage = 9202;

// The two templates differ only in id and caption, so the page caption is the one thing that can
// change the help key.
void RegisterPages() {
    DialogTemplate t;
    t.id = kColourPage;
    t.caption = "颜色";
    t.style = WS_CHILD | DS_CONTROL;
    t.rect = RECT{0, 0, 160, 90};
    t.items = {Item("Button", 1101, "默认", BS_PUSHBUTTON, {5, 5, 50, 14})};
    RegisterDialogTemplate(t);
    t.id = kUntitledPage;
    t.caption = "";
    RegisterDialogTemplate(t);
}

class SheetTest : public DialogTest {
protected:
    void SetUp() override {
        RegisterPages();
        home = testsupport::MakeScratchDir("vqsheet");
        SetProgramFolder(home.c_str());
        // Showing an empty title and text leaves the tip window hidden, so a tip seen later in a
        // case comes from that case's click.
        ShowDataTip(0, 0, "", "", 0, nullptr, GetDataTipWindow());
    }
    // A help click leaves a pinned tip up: no later case may find it.
    void TearDown() override { DestroyDataTipWindow(); }
    static bool TipShown() { return GetDataTipWindow()->IsWindowVisible(); }
    // A non-client click px pixels left of the window's right edge.
    static void ClickLeftOfRight(CWnd& sheet, int px) {
        RECT r{};
        sheet.GetWindowRect(&r);
        // The hit code is plain HTCAPTION, so the sheet has to recognise its help strip from the
        // screen position. The WORD casts keep each coordinate in its own half of the LPARAM.
        sheet.SendMessage(WM_NCLBUTTONDOWN, HTCAPTION,
                          MAKELPARAM(static_cast<WORD>(r.right - px), static_cast<WORD>(r.top + 3)));
    }
    std::string home;
};
}  // namespace

TEST_F(SheetTest, HelpClickLooksUpTheSheetAndPageCaptions) {
    testsupport::WriteFileBytes(home + "/Setting/HelpID.cfg", "[设置-颜色]\r\n颜色的说明\r\n");
    CVqPropertySheetBase sheet("设置");
    CPropertyPage page(kColourPage);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr));
    EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTEXTHELP);
    ASSERT_NE(sheet.GetDlgItem(IDC_DIALOG_HELP_BUTTON), nullptr);
    // The strip's right end lies between 57 and 60 pixels from the window's right edge; the two
    // clicks close in on it from either side.
    ClickLeftOfRight(sheet, 57);
    EXPECT_FALSE(TipShown()) << "outside the help strip";
    ClickLeftOfRight(sheet, 60);
    ASSERT_TRUE(TipShown());
    const CVqDataTip* tip = GetDataTipWindow();
    EXPECT_EQ(tip->GetTitle(), CString("[设置-颜色]"));
    // Ten is five characters of two bytes each, so whatever the tip holds after them, such as a
    // line end, is not compared.
    EXPECT_EQ(tip->GetText().Left(10), CString("颜色的说明"));
    EXPECT_TRUE(tip->HasFlags(DTF_PINNED));
    sheet.DestroyWindow();
}

TEST_F(SheetTest, HelpKeyOfAnEmptyCaptionOrAnUntitledPage) {
    {
        CVqPropertySheetBase sheet("");
        CPropertyPage page(kColourPage);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create(nullptr));
        sheet.SendMessage(WM_NCLBUTTONDOWN, HTHELP, 0);
        EXPECT_FALSE(TipShown()) << "an empty caption shows nothing";
        sheet.DestroyWindow();
    }
    CVqPropertySheetBase sheet("设置");
    CPropertyPage page(kUntitledPage);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr));
    // The dash and brackets stay when the page has no caption, unlike the empty sheet caption
    // above, which shows no tip.
    EXPECT_EQ(sheet.GetHelpKey(), CString("[设置-]"));
    sheet.DestroyWindow();
}

TEST_F(SheetTest, ModelessSheetHidesItsButtonsAndEndsAtOk) {
    CVqPropertySheetBase sheet("设置");
    CPropertyPage page(kColourPage);
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr));
    CRect window;
    sheet.GetWindowRect(&window);
    // The buttons still exist as windows, so GetDlgItem finds them, but they are both hidden and
    // disabled.
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW}) {
        CWnd* b = sheet.GetDlgItem(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FALSE(b->IsWindowVisible()) << id;
        EXPECT_FALSE(b->IsWindowEnabled()) << id;
    }
    CRect ok;
    sheet.GetDlgItem(IDOK)->GetWindowRect(&ok);
    // The window ends exactly where the OK button begins: the hidden row lies below the visible
    // sheet and takes no room.
    EXPECT_EQ(window.bottom, ok.top);
    // The sheet's own push buttons are skinned while it lives.
    EXPECT_TRUE(sheet.GetDlgItem(IDOK)->IsKindOf(RUNTIME_CLASS(CSkinButton)));
    // The count covers every live skinned button in the process, so the test looks for a drop and
    // not for zero.
    const int liveBefore = CSkinButton::LiveCount();
    sheet.DestroyWindow();
    EXPECT_LT(CSkinButton::LiveCount(), liveBefore);
}

// The layout keeps the page whole inside the tab control and the buttons
// below both: a sheet is never cut to its tab strip.
TEST_F(SheetTest, ThePageAndTheButtonsStayWhole) {
    CVqPropertySheetBase sheet("设置");
    CPropertyPage page(kColourPage);
    sheet.AddPage(&page);
    // Passing the style explicitly creates the sheet without the button-row cut that the case
    // above expects, so only the order of page, tab control and buttons is checked here.
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
    ASSERT_NE(page.GetSafeHwnd(), nullptr);
    CRect tab, shown, ok;
    sheet.GetTabControl()->GetWindowRect(&tab);
    page.GetWindowRect(&shown);
    sheet.GetDlgItem(IDOK)->GetWindowRect(&ok);
    EXPECT_LE(shown.bottom, tab.bottom) << "the page inside the tab control";
    EXPECT_GE(ok.top, tab.bottom) << "the buttons below it";
    CRect window;
    sheet.GetWindowRect(&window);
    EXPECT_LE(shown.bottom, window.bottom) << "the sheet's window holds the page";
    sheet.DestroyWindow();
}
