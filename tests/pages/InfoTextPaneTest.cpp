// The information text pane's own menu: automatic scrolling by lines and
// pages until the text's first line or end shows, copying, and a memo for
// the page's stock started with the selected text.
#include "pages/info/InfoTextCtrl.h"

#include <functional>
#include <map>
#include <string>

#include "app/ui/MemoBrowserEntry.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FindReplaceDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

using T = CInfoTextCtrl;

struct MemoCalls {
    std::string code;
    std::string text;
    int opened = 0;
};
MemoCalls g_memo;
CWnd g_browser;

CWnd* RecordOpen(CWnd*, const StockCode* code, BOOL, BOOL) {
    ++g_memo.opened;
    g_memo.code = code ? code->GetCode().GetString() : "";
    return &g_browser;
}
void RecordText(const char* text) { g_memo.text = text ? text : ""; }

class InfoTextPaneTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr));
        ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 120), &parent, 256));
        std::string text;
        for (int i = 1; i <= 200; ++i) text += "第" + std::to_string(i) + "行\n";
        pane.ShowText(text.c_str());
        g_memo = MemoCalls{};
        SetMemoBrowserOpener(&RecordOpen);
        SetMemoTextStarter(&RecordText);
    }
    void TearDown() override {
        SetPopupTracker(nullptr);
        SetMemoBrowserOpener(nullptr);
        SetMemoTextStarter(nullptr);
        pane.DestroyWindow();
        parent.DestroyWindow();
        EnvironmentFixture::TearDown();
    }
    int FirstLine() { return static_cast<int>(pane.SendMessage(EM_GETFIRSTVISIBLELINE)); }
    void Tick() { pane.SendMessage(WM_TIMER, T::kScrollTimer, 0); }
    // The menu the right button shows: each command with its grey state;
    // then the command to choose.
    std::map<UINT, bool> OpenMenu(UINT choose) {
        std::map<UINT, bool> grey;
        SetPopupTracker([&](const PopupRequest& request) -> UINT {
            std::function<void(CMenu*)> walk = [&](CMenu* menu) {
                for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
                    if (CMenu* sub = menu->GetSubMenu(i)) {
                        walk(sub);
                        continue;
                    }
                    const UINT id = menu->GetMenuItemID(i);
                    if (id && id != static_cast<UINT>(-1))
                        grey[id] = (menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
                }
            };
            walk(request.menu);
            return choose;
        });
        pane.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
        pane.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
        return grey;
    }
    CWnd parent;
    CInfoTextCtrl pane;
};

TEST_F(InfoTextPaneTest, APageStepIsTheHeightInLinesPlusOneOrTenLines) {
    const struct {
        int height, lineTwips, lines;
    } cases[] = {
        {400, 240, 17},  // 400 / 24 + 1
        {24, 240, 2},
        {23, 240, 10},  // lower than one divisor
        {400, 9, 10},   // a divisor of 0
        {0, 240, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(T::PageStepLines(c.height, c.lineTwips), c.lines) << c.height << " " << c.lineTwips;
}

TEST_F(InfoTextPaneTest, AutomaticScrollingRunsUntilTheEndAndStopsOnRequest) {
    ASSERT_EQ(FirstLine(), 0);
    const std::map<UINT, bool> grey = OpenMenu(T::kCommandLineDown);
    EXPECT_TRUE(grey.at(T::kCommandLineUp)) << "nothing above the first line";
    EXPECT_TRUE(grey.at(T::kCommandPageUp));
    EXPECT_FALSE(grey.at(T::kCommandLineDown));
    EXPECT_TRUE(grey.at(T::kCommandCopy)) << "nothing selected";
    EXPECT_EQ(pane.GetScrollStep(), 1);
    Tick();
    Tick();
    EXPECT_EQ(FirstLine(), 2);

    // Stopped, the timer ticks on without scrolling.
    pane.RunCommand(T::kCommandStop);
    Tick();
    EXPECT_EQ(FirstLine(), 2);
    EXPECT_TRUE(pane.KillTimer(T::kScrollTimer));

    // A page at a time; at the end the timer ends.
    pane.RunCommand(T::kCommandPageDown);
    EXPECT_EQ(pane.GetScrollStep(), pane.PageStepLines());
    Tick();
    EXPECT_EQ(FirstLine(), 2 + pane.PageStepLines());
    for (int i = 0; i < 100 && pane.GetScrollStep() != 0; ++i) Tick();
    EXPECT_EQ(pane.GetScrollStep(), 0);
    EXPECT_TRUE(pane.IsAtScrollEnd(false));
    EXPECT_FALSE(pane.KillTimer(T::kScrollTimer)) << "the end stopped the timer";
    EXPECT_TRUE(OpenMenu(0).at(T::kCommandPageDown)) << "nothing below the end";
}

TEST_F(InfoTextPaneTest, TheMemoCommandOpensThePagesStockWithTheSelectedText) {
    // Without a stock the command is grey and does nothing.
    EXPECT_TRUE(OpenMenu(0).at(T::kCommandMemo));
    pane.RunCommand(T::kCommandMemo);
    EXPECT_EQ(g_memo.opened, 0);

    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    pane.SendMessage(kInfoTextMessage, kInfoTextStock, reinterpret_cast<LPARAM>(&code));
    // Nothing selected: the browser opens without a new memo.
    OpenMenu(T::kCommandMemo);
    EXPECT_EQ(g_memo.opened, 1);
    EXPECT_EQ(g_memo.code, "600000");
    EXPECT_EQ(g_memo.text, "");
    // "第2行" selected.
    pane.SetSel(7, 12);
    const std::map<UINT, bool> grey = OpenMenu(T::kCommandMemo);
    EXPECT_FALSE(grey.at(T::kCommandCopy));
    EXPECT_EQ(g_memo.opened, 2);
    EXPECT_EQ(g_memo.text, "第2行");
    OpenMenu(T::kCommandCopy);
    CString copied;
    ASSERT_TRUE(GetClipboardTextGbk(copied));
    EXPECT_EQ(copied, "第2行");
}

}  // namespace

namespace {

// The print margins: a stored 16-byte value comes back, another size gives
// the defaults, and a pane that goes writes its margins.
TEST_F(InfoTextPaneTest, ThePrintMarginsRoundTripThroughTheProfile) {
    CWinApp app("信息浏览测试");
    const std::string profile = testsupport::MakeScratchDir("info-margins") + "margins.ini";
    app.m_pszProfileName = profile.c_str();
    {
        CInfoTextCtrl first;
        EXPECT_EQ(first.GetPageMargins(), CRect(612, 1440, 1179, 1440)) << "nothing stored";
        first.SetPageMargins(CRect(100, 200, 300, 400));
    }
    {
        CInfoTextCtrl second;
        EXPECT_EQ(second.GetPageMargins(), CRect(100, 200, 300, 400));
    }
    const BYTE twelve[12] = {1, 2, 3};
    ASSERT_TRUE(app.WriteProfileBinary("信息浏览-设置", "szPageMargin", twelve, sizeof twelve));
    CInfoTextCtrl third;
    EXPECT_EQ(third.GetPageMargins(), CRect(612, 1440, 1179, 1440)) << "a value of another size";
    app.m_pszProfileName = nullptr;
}

}  // namespace

namespace {

TEST(InfoTextFind, MatchesStartAtCharactersInTheChosenDirection) {
    // "中A" is the bytes D6 D0 41; "DA" must not match across a character.
    const CString text = "ab中A ab AB 中a";
    struct Case {
        const char* what;
        int from;
        bool down, matchCase;
        int at;
    } const cases[] = {
        {"ab", 0, true, true, 0},    {"ab", 1, true, true, 6},    {"AB", 1, true, true, 9},
        {"ab", 1, true, false, 6},   {"ab", 12, true, false, -1}, {"ab", 12, false, false, 9},
        {"ab", 9, false, true, 6},   {"ab", 1, false, true, -1},  {"中a", 0, true, true, 12},
        {"中a", 0, true, false, 2},  {"\xD0\x41", 0, true, false, -1}, {"", 0, true, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T::FindInText(text, c.what, c.from, c.down, c.matchCase), c.at)
            << c.what << " from " << c.from << (c.down ? " down" : " up") << (c.matchCase ? " case" : "");
}

}  // namespace

// 查找 on the menu opens the find dialog over the pane with the selected
// text; 查找下一个 selects the next match, again the one after it, and
// closing the dialog lets the menu open a new one.
TEST_F(InfoTextPaneTest, TheFindDialogSelectsEachMatchInTurn) {
    pane.ShowText("甲乙\n第7行\n丙\n第7行\n");
    pane.SetSel(2, 4);  // 乙
    const std::map<UINT, bool> grey = OpenMenu(T::kCommandFind);
    ASSERT_TRUE(grey.count(T::kCommandFind)) << "查找 is on the menu";
    CFindReplaceDialog* find = pane.FindDialog();
    ASSERT_NE(find, nullptr);
    CString what;
    find->GetDlgItemText(CFindReplaceDialog::IDC_FIND_WHAT, what);
    EXPECT_EQ(what, "乙");
    find->SetDlgItemText(CFindReplaceDialog::IDC_FIND_WHAT, "第7行");
    int start = 0, end = 0;
    for (const int expected : {6, 17}) {
        find->SendMessage(WM_COMMAND, IDOK, 0);
        pane.GetSel(start, end);
        EXPECT_EQ(start, expected);
        EXPECT_EQ(end, expected + 5);
    }
    find->SendMessage(WM_COMMAND, IDOK, 0);  // nothing after the last: the selection stays
    pane.GetSel(start, end);
    EXPECT_EQ(start, 17);
    find->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(pane.FindDialog(), nullptr);
    OpenMenu(T::kCommandFind);
    ASSERT_NE(pane.FindDialog(), nullptr) << "a new dialog after the first closed";
    pane.FindDialog()->SendMessage(WM_COMMAND, IDCANCEL, 0);
}
