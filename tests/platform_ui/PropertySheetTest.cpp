/*
 * Drives property sheets with simulated clicks and keys, and checks when pages are created,
 * validated, applied and reset, and when the sheet closes. RegisterPages supplies the dialog
 * templates, and both recording pages write to one shared log, so the order of calls across pages
 * can be compared. DoModal does not return until the sheet closes, so ScriptedSheet runs the
 * test's steps from its first idle message, and each script has to end by closing the sheet. The
 * modeless test needs no script, since Create returns at once.
 */
#include "platform/ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/TestInput.h"

namespace {

constexpr UINT kNamePage = 9301;   // edit for a name
constexpr UINT kCountPage = 9302;  // edit for a number (validated)
constexpr UINT kCountCaption = 9303;
constexpr UINT IDC_NAME = 1101;
constexpr UINT IDC_COUNT = 1102;

DialogItemTemplate Edit(UINT id) {
    DialogItemTemplate it;
    it.className = "Edit";
    it.id = id;
    it.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    it.rect = RECT{5, 5, 80, 12};
    return it;
}

// The registrations must exist before a page is shown, as the pages refer to their templates by id
// only.
void RegisterPages() {
    DialogTemplate name;
    name.id = kNamePage;
    name.caption = "名称";
    name.rect = RECT{0, 0, 150, 60};
    name.items = {Edit(IDC_NAME)};
    RegisterDialogTemplate(name);
    // Starts as a copy and then replaces the id, caption, rectangle and items. The rectangle is
    // narrower but taller than the first page's, so the sheet has to deal with pages of different
    // sizes.
    DialogTemplate count = name;
    count.id = kCountPage;
    count.caption = "unused: the caption string wins";
    count.rect = RECT{0, 0, 120, 90};
    count.items = {Edit(IDC_COUNT)};
    RegisterDialogTemplate(count);
    RegisterStringResource(kCountCaption, "数量");
}

// A page that records what the sheet asks of it.
class RecordingPage : public CPropertyPage {
public:
    // The log is held by reference, so it must outlive the page.
    RecordingPage(UINT id, UINT caption, std::vector<std::string>& log, const char* tag)
        : CPropertyPage(id, caption), m_log(log), m_tag(tag) {}
    BOOL OnSetActive() override {
        Note("set");
        return CPropertyPage::OnSetActive();
    }
    // Noted before the base class runs, so a refused attempt is logged too. The base call moves
    // the edit's text into the member through DoDataExchange, and bad input makes it return FALSE.
    BOOL OnKillActive() override {
        Note("kill");
        return CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override {
        Note("apply");
        return CPropertyPage::OnApply();
    }
    void OnReset() override { Note("reset"); }
    // Returns the test's own switch instead of asking the base class, so a test can refuse Cancel
    // and later allow it.
    BOOL OnQueryCancel() override {
        Note("query");
        return allowCancel;
    }
    BOOL allowCancel = TRUE;

protected:
    void Note(const char* what) { m_log.push_back(m_tag + ":" + what); }
    std::vector<std::string>& m_log;
    std::string m_tag;
};

class NamePage : public RecordingPage {
public:
    // Caption id 0 leaves the template's caption in use; CountPage passes a string id, which takes
    // precedence over its template's caption.
    explicit NamePage(std::vector<std::string>& log) : RecordingPage(kNamePage, 0, log, "name") {}
    CString name = "初始";
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_NAME, name); }
};

class CountPage : public RecordingPage {
public:
    explicit CountPage(std::vector<std::string>& log) : RecordingPage(kCountPage, kCountCaption, log, "count") {}
    int count = 7;
    // Exchanging with an int makes the text a validated number: "x1" is refused and count keeps
    // its old value.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_COUNT, count); }
};

// A sheet that runs a scripted step at its first idle moment.
class ScriptedSheet : public CPropertySheet {
    DECLARE_MESSAGE_MAP()
public:
    ScriptedSheet() : CPropertySheet("设置") {}
    std::function<void(ScriptedSheet&)> onFirstIdle;

protected:
    // Idle messages can come again and again, also while the step itself is running messages. The
    // step is therefore moved out and the member cleared before the call, so it runs once. The
    // explicit nullptr is needed because a moved-from std::function is left in an unspecified
    // state.
    LRESULT OnKickIdle(WPARAM, LPARAM) {
        if (onFirstIdle) {
            auto step = std::move(onFirstIdle);
            onFirstIdle = nullptr;
            step(*this);
        }
        return 0;
    }
};
BEGIN_MESSAGE_MAP(ScriptedSheet, CPropertySheet)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

POINT CentreOf(CWnd* w) {
    // A client rectangle starts at 0,0, so half of right and bottom is the centre, already in the
    // coordinates SimulateClick is given.
    RECT r{};
    w->GetClientRect(&r);
    return POINT{r.right / 2, r.bottom / 2};
}

// GetItemRect answers in the tab control's own client coordinates, so the middle of the rectangle
// can be clicked without conversion. A failed assertion here leaves only this helper, not the
// calling test.
void ClickTab(CPropertySheet& sheet, int index) {
    CTabCtrl* tab = sheet.GetTabControl();
    RECT r{};
    ASSERT_TRUE(tab->GetItemRect(index, &r));
    SimulateClick(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void ClickButton(CWnd& sheet, UINT id) {
    CWnd* b = sheet.GetDlgItem(static_cast<int>(id));
    ASSERT_NE(b, nullptr);
    SimulateClick(b, CentreOf(b));
}

class PropertySheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPages(); }
    // Must stay declared before the pages: they take a reference to it when constructed, and
    // members are destroyed in reverse order.
    std::vector<std::string> log;
    NamePage namePage{log};
    CountPage countPage{log};
};

}  // namespace

TEST_F(PropertySheetTest, TabsSwitchPagesCreatedOnFirstShowAndOkAppliesThem) {
    ScriptedSheet sheet;
    sheet.AddPage(&namePage);
    sheet.AddPage(&countPage);
    sheet.onFirstIdle = [&](ScriptedSheet& s) {
        CTabCtrl* tab = s.GetTabControl();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetItemCount(), 2);
        EXPECT_EQ(namePage.GetCaption(), "名称");   // the template's caption
        EXPECT_EQ(countPage.GetCaption(), "数量");  // the caption string
        EXPECT_NE(namePage.GetSafeHwnd(), nullptr);
        EXPECT_EQ(countPage.GetSafeHwnd(), nullptr);  // not shown yet
        EXPECT_EQ(namePage.GetParent(), &s);
        // The style is masked to the two bits of interest: the page must be a child window and
        // must have lost any caption bar.
        EXPECT_EQ(namePage.GetStyle() & (WS_CHILD | WS_CAPTION), static_cast<DWORD>(WS_CHILD));
        // The page lies inside the tab control, below its tabs.
        RECT pageRc{}, tabRc{}, tabItem{};
        namePage.GetWindowRect(&pageRc);
        tab->GetWindowRect(&tabRc);
        tab->GetItemRect(0, &tabItem);
        EXPECT_GE(pageRc.left, tabRc.left);
        // The tab item's bottom is relative to the tab control, so the control's screen top is
        // added before comparing it with the page's screen position.
        EXPECT_GE(pageRc.top, tabRc.top + tabItem.bottom);
        EXPECT_LE(pageRc.bottom, tabRc.bottom);

        namePage.GetDlgItem(IDC_NAME)->SetWindowText("改过");
        ClickTab(s, 1);
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_EQ(tab->GetCurSel(), 1);
        EXPECT_NE(countPage.GetSafeHwnd(), nullptr);
        EXPECT_TRUE(countPage.IsWindowVisible());
        EXPECT_FALSE(namePage.IsWindowVisible());
        EXPECT_EQ(namePage.name, "改过");  // saved when the page was left
        ClickButton(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Clicking the second tab gives the first three entries. OK then asks only the active page to
    // give way, and applies both pages in tab order.
    const std::vector<std::string> expected = {"name:set", "name:kill", "count:set",
                                               "count:kill", "name:apply", "count:apply"};
    EXPECT_EQ(log, expected);
    // Closing destroys the windows, but the page objects belong to the fixture and keep their
    // values.
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
    EXPECT_EQ(namePage.GetSafeHwnd(), nullptr);
}

TEST_F(PropertySheetTest, InvalidPageKeepsItsTabAndTheSheetOpen) {
    ScriptedSheet sheet;
    sheet.AddPage(&countPage);
    sheet.AddPage(&namePage);
    sheet.onFirstIdle = [&](ScriptedSheet& s) {
        countPage.GetDlgItem(IDC_COUNT)->SetWindowText("x1");
        ClickTab(s, 1);
        // The active page refused to be left, so neither the index nor the tab's selection may
        // move, and the second page is never created.
        EXPECT_EQ(s.GetActiveIndex(), 0);
        EXPECT_EQ(s.GetTabControl()->GetCurSel(), 0);
        EXPECT_EQ(namePage.GetSafeHwnd(), nullptr);
        ClickButton(s, IDOK);  // refused as well
        // ContinueModal staying true shows that the refused OK did not end the modal loop.
        EXPECT_TRUE(s.ContinueModal());
        countPage.GetDlgItem(IDC_COUNT)->SetWindowText("12");
        ClickButton(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(countPage.count, 12);
}

TEST_F(PropertySheetTest, ApplyFollowsModifiedPagesAndKeepsTheSheetOpen) {
    ScriptedSheet sheet;
    sheet.AddPage(&namePage);
    sheet.onFirstIdle = [&](ScriptedSheet& s) {
        CWnd* apply = s.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->IsWindowEnabled());
        namePage.SetModified();
        EXPECT_TRUE(apply->IsWindowEnabled());
        // Apply first has the active page save itself, which is why the log shows a kill although
        // the page stays active, then applies it and clears its modified mark.
        ClickButton(s, ID_APPLY_NOW);
        EXPECT_FALSE(apply->IsWindowEnabled());
        EXPECT_FALSE(namePage.IsModified());
        EXPECT_TRUE(s.ContinueModal());
        s.PressButton(PSBTN_CANCEL);
    };
    // Cancel still returns IDCANCEL after a successful Apply. It asks the page through
    // OnQueryCancel and then resets it, giving the log's last two entries.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    const std::vector<std::string> expected = {"name:set", "name:kill", "name:apply", "name:query", "name:reset"};
    EXPECT_EQ(log, expected);
}

TEST_F(PropertySheetTest, KeysInAPageReachTheSheetAndCancelCanBeRefused) {
    // Enter in a page's edit is the sheet's OK, not the page's.
    ScriptedSheet entered;
    entered.AddPage(&namePage);
    entered.onFirstIdle = [&](ScriptedSheet&) {
        CWnd* edit = namePage.GetDlgItem(IDC_NAME);
        edit->SetFocus();
        SimulateKey(edit, VK_RETURN, "\r");
    };
    EXPECT_EQ(entered.DoModal(), IDOK);

    // Escape asks the active page; a refusal keeps the sheet.
    ScriptedSheet escaped;
    escaped.AddPage(&countPage);
    countPage.allowCancel = FALSE;
    escaped.onFirstIdle = [&](ScriptedSheet& s) {
        // This first Escape is refused and the sheet stays; the same key ends it once allowCancel
        // is TRUE again.
        SimulateKey(countPage.GetDlgItem(IDC_COUNT), VK_ESCAPE);
        EXPECT_TRUE(s.ContinueModal());
        countPage.allowCancel = TRUE;
        SimulateKey(countPage.GetDlgItem(IDC_COUNT), VK_ESCAPE);
    };
    EXPECT_EQ(escaped.DoModal(), IDCANCEL);
}

TEST_F(PropertySheetTest, ModelessSheetStartsAtTheChosenPageAndOkDestroysIt) {
    // The last argument is the index of the starting page. The pages are added afterwards, so it
    // can only take effect when the sheet is created.
    CPropertySheet sheet("设置", nullptr, 1);
    sheet.AddPage(&namePage);
    sheet.AddPage(&countPage);
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(sheet.IsModeless());
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_EQ(sheet.GetActivePage(), &countPage);
    // Starting at index 1 means page 0 has not been shown and has no window; SetActivePage creates
    // it below.
    EXPECT_EQ(namePage.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(sheet.SetActivePage(&namePage));
    EXPECT_TRUE(namePage.IsWindowVisible());
    ClickButton(sheet, IDOK);
    // Without a modal loop, OK itself must destroy the window before the click returns. The sheet
    // object lives on until the end of the test.
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
}
