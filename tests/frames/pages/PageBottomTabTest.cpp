// The bottom tab's tab formula templates: which template a stock switches
// to by itself, what a click on an item sends, and the template menu's
// rewrite of a template's rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ui/ProgramGlobals.h"
#include "pages/PageViewClasses.h"
#include "data/MarketRegistry.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibraryAccess.h"
#include "pages/DlgInputName.h"
#include "bars/tabs/NuvCoolTab.h"
#include "pages/PageBottomTab.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/PopupTexts.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::Description;
using pagetest::PageFixture;

// A chart page that keeps the panel lists it is told to show.
class PanelPage : public CViewCutPage {
public:
    std::vector<std::string> shownPanels;
    std::string currentPanels;  // what the page reports as its panels
    // Stands in for the chart. Code 4105 brings the panel list to show, code 4118 asks for the
    // current panels as text; other codes go to the base.
    LRESULT OnCompileDragData(WPARAM code, LPARAM data) override {
        if (code == 4105 && data) {
            const auto* items = reinterpret_cast<const std::vector<TabFormulaItem>*>(data);
            std::string text;
            // Joins the item names with a semicolon after each. Parameters are not part of the
            // text, so "MACD,12,26,9" is recorded as "MACD;".
            for (const TabFormulaItem& item : *items) text += std::string(item.text.GetString()) + ";";
            shownPanels.push_back(text);
            return 1;
        }
        // With currentPanels empty the question is left to the base class, as if the page had
        // nothing of its own to report.
        if (code == 4118 && data && !currentPanels.empty()) {
            *reinterpret_cast<CString*>(data) = currentPanels.c_str();
            return 1;
        }
        return CViewCutPage::OnCompileDragData(code, data);
    }
};

class PageBottomTabTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("bottomtab");
        // The directories are cached, so the cache is emptied before the program folder is
        // changed; otherwise GetDirectory could still name the old place.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        // The folder must be there before a test writes its template file or profile into it.
        std::filesystem::create_directories(home + "Setting");
        ClearMarkets();
        // The template rules write markets in decimal: 0x1101 is 4353 and 0x1201 is 4609.
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        marketfixtures::AddMarket(0x1201, {marketfixtures::MakeCode(0x1201, "000001", "平安银行")});
        page = NewPage<PanelPage>();
        ASSERT_TRUE(tab.Create(page, WS_CHILD | WS_VISIBLE, 300));
        // The page is given a pointer to a member of this fixture. TearDown clears it first, so
        // that the page does not go down holding a tab that is not its own.
        page->m_pBottomTab = &tab;
    }
    void TearDown() override {
        page->m_pBottomTab = nullptr;
        // A tracker set by a test captures that test's locals, so it must not outlast the test.
        SetPopupTracker({});
        ClearMarkets();
        PageFixture::TearDown();
    }
    // Rewrites the whole file, so each call replaces the earlier templates. A line reads
    // name=panels|flags,market,code.
    void Templates(const std::string& lines) {
        testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg", "[技术-Tab公式分组]\r\n" + lines);
    }
    // Reads the file itself, not the tab, and gives an empty string for a template that is gone.
    CString Value(const char* key) {
        return GetPrivateProfileCString("技术-Tab公式分组", key, "",
                                        (GetDirectory(DIR_SETTING) + "AdvanceFile.cfg").GetString());
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (int i = 0; i < tab.GetItemCount(); ++i) captions.emplace_back(tab.GetItemAt(i)->caption.GetString());
        return captions;
    }
    std::string home;
    PanelPage* page = nullptr;
    CNuvCoolTab tab;
};

// The flags of a rule are a scope in the low part, 0 for general, 1 for the market and 3 for one
// stock, plus 65536 for switching by itself. So 65537 is an automatic market template and 65539 an
// automatic stock template.
TEST_F(PageBottomTabTest, AStocksOwnAutomaticTemplateBeatsAMarketOneInEitherOrder) {
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    struct Case {
        const char* lines;
        const char* selected;
        const char* panels;
    };
    // The first two cases hold the same templates in both orders. In the third, 甲 names stock
    // 600001, but its scope is the market, so it still applies to 600000; 乙 is for market 4354 and
    // does not.
    const Case cases[] = {
        {"市场=MA,5|65537,4353,600000\r\n个股=VOL|65539,4353,600000\r\n", "个股", "VOL;"},
        {"个股=VOL|65539,4353,600000\r\n市场=MA,5|65537,4353,600000\r\n", "个股", "VOL;"},
        {"甲=MA|65537,4353,600001\r\n乙=KDJ|65537,4354,600000\r\n", "甲", "MA;"},
        // Rules for other stocks are not listed; a rule that cannot be read always is.
        {"深市=MA|65537,4609,000001\r\n旧=MACD\r\n", "", ""},
    };
    for (const Case& c : cases) {
        Templates(c.lines);
        // The page lives through all the cases, so the panels recorded for the previous one are
        // dropped first.
        page->shownPanels.clear();
        EXPECT_TRUE(page->LoadTabFormulaTemplates("技术-Tab公式分组", &tab, TRUE, page->GetCurrentStock()));
        const int selected = tab.GetCurSel();
        EXPECT_EQ(selected >= 0 && *c.selected ? tab.GetItemAt(selected)->caption : CString(), CString(c.selected))
            << c.lines;
        // An expected empty string stands for no panel list at all, not for a list that is empty.
        EXPECT_EQ(page->shownPanels, *c.panels ? std::vector<std::string>{c.panels} : std::vector<std::string>{})
            << c.lines;
        EXPECT_EQ(Captions().back(), "另存模板...");
    }
    // What the last case leaves: 深市 is for market 4609 and is dropped, while 旧 has no rule and
    // stays listed without being applied.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"旧", "另存模板..."}));
}

TEST_F(PageBottomTabTest, TheTemplateMenuRewritesTheRuleForTheCurrentStock) {
    page->SetPageRequest(Description(105, 0, 0x1201, "000001"));
    Templates("VOL=VOL|1,4353,600000\r\n");
    // Without a stock the rules do not filter, so VOL is listed although it belongs to market 4353
    // and the page shows one from 4609.
    page->LoadTabFormulaTemplates("技术-Tab公式分组", &tab, TRUE, nullptr);
    // A click on the template shows its panels.
    POINT pair{-1, static_cast<LONG>(reinterpret_cast<intptr_t>(tab.GetSafeHwnd()))};
    // The first parameter is the item's index, and the pair carries the tab's window handle in its
    // second half. The pair is a local, which works because SendMessage returns after the page has
    // read it.
    page->SendMessage(g_uMsgTabActivated, 0, reinterpret_cast<LPARAM>(&pair));
    EXPECT_EQ(page->shownPanels, std::vector<std::string>{"VOL;"});
    std::vector<std::vector<CString>> menus;
    UINT answer = 6;
    // Takes the place of the popup menu: keeps its texts and returns the chosen command. The
    // answer is captured by reference, so setting it again changes the next choice.
    SetPopupTracker([&](const PopupRequest& request) {
        menus.push_back(testsupport::PopupTexts(request));
        return answer;
    });
    page->ShowTemplateMenu(0, CPoint(5, 5));
    // Command 6 turns on the automatic switch, 1 + 65536 = 65537, and the rule now names the
    // current stock in place of 4353,600000.
    EXPECT_EQ(Value("VOL"), CString("VOL|65537,4609,000001"));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0][0], CString("通用模板"));
    // The menu names the current stock, looked up from the market set up in the fixture.
    EXPECT_EQ(menus[0][3], CString("\"平安银行\" 个股专用版"));
    EXPECT_EQ(menus[0].back(), CString("删除 \"VOL\" 模板"));
    // The stock's own template, keeping the automatic switch; then deleted.
    answer = 5;
    page->ShowTemplateMenu(0, CPoint(5, 5));
    // Command 5 changes the scope from 1 to 3 and leaves the 65536 alone, which gives 65539.
    EXPECT_EQ(Value("VOL"), CString("VOL|65539,4609,000001"));
    answer = 1;
    page->ShowTemplateMenu(0, CPoint(5, 5));
    EXPECT_TRUE(Value("VOL").IsEmpty());
    // Deleting removes the line from the file and the item from the row, where the save item
    // remains.
    EXPECT_EQ(Captions(), std::vector<std::string>{"另存模板..."});
}

TEST_F(PageBottomTabTest, ProfileListsGiveFormulaCommandAndPopupItems) {
    const std::string profile = home + "Setting/app.ini";
    // The list mixes a formula, "MACD,2", a command with its number, "菜单^,1,12345", and two
    // entries, 指标 and "空,0", that give no item.
    testsupport::WriteFileBytes(profile, "[底部技术指标列表]\r\n日线分析=指标;MACD,2;菜单^,1,12345;空,0\r\n");
    const char* previous = app.m_pszProfileName;
    // A heap copy, because the text has to stay valid while the application points at it. The test
    // frees it and puts the previous pointer back before its checks, so a failing check cannot
    // leave the application with a freed name.
    app.m_pszProfileName = strdup(profile.c_str());
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    page->BuildDailyBottomTab(&tab, TRUE, nullptr);
    free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = previous;
    EXPECT_EQ(Captions(), (std::vector<std::string>{"MACD", "菜单^", "更多..."}));
    // The image tells the kinds apart: -3 marks a formula item, -2 a command item whose number is
    // in data.
    EXPECT_EQ(tab.GetItemAt(0)->image, -3);
    EXPECT_EQ(tab.GetItemAt(1)->image, -2);
    EXPECT_EQ(tab.GetItemAt(1)->data, 12345);
    // The caret at the end of the entry gives the popup style, and it stays in the caption.
    EXPECT_TRUE(tab.GetItemAt(1)->kind & kBottomTabPopupStyle);
    EXPECT_FALSE(tab.GetItemAt(0)->kind & kBottomTabPopupStyle);
    // The closing item is added by the page itself and carries command 29862.
    EXPECT_EQ(tab.GetItemAt(2)->data, 29862);
}

// The frame that hears the bottom tab's formula and command items.
class ItemFrame : public CVqChildFrame {
public:
    std::vector<std::pair<WPARAM, LPARAM>> drags;
    std::vector<UINT> commands;
    // Records both messages and ends them here with 0, so that no real formula or command handler
    // runs. The command number is the low word of wParam.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgCompileDragData) {
            drags.emplace_back(wParam, lParam);
            return 0;
        }
        if (message == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

TEST_F(PageBottomTabTest, WithoutProfileListsTheTabsShowSubFiguresOrTheCommonIndicators) {
    // Page 96 is the intraday chart and 105 the daily one; each has its own builder for the bottom
    // tab.
    page->SetPageRequest(Description(96, 0, 0x1101, "600000"));
    page->BuildIntradayBottomTab(&tab, TRUE, nullptr);
    // Without right 20 the industry news follows the sub-figures.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"分时走势", "量比指标", "买卖力道", "行业新闻"}));
    EXPECT_EQ(tab.GetItemAt(1)->image, -2);
    EXPECT_EQ(tab.GetItemAt(1)->data, 28404);

    // This map is shared by the whole program, so what the test adds has to be taken out again.
    CExpressionMap* common = GetSharedNameMap();
    std::vector<CExpValue*> values;
    // The middle formula has no name and is stored under another key; it should be passed over,
    // leaving MACD and KDJ as neighbours in the tab.
    for (const char* name : {"MACD", "", "KDJ"}) {
        auto* formula = new CExpression;
        formula->SetName(name);
        values.push_back(new CExpValue);
        values.back()->SetValuePtr(formula);
        common->SetAtOrdered(*name ? name : "unnamed", values.back());
    }
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    page->BuildDailyBottomTab(&tab, TRUE, nullptr);
    // The map is emptied before the values are deleted, so it does not keep pointers to deleted
    // objects.
    common->RemoveAll();
    // Captions and data are copied first and the values deleted before the checks, so the cleanup
    // does not depend on how the checks turn out.
    const std::vector<std::string> captions = Captions();
    const LPARAM macd = tab.GetItemAt(0)->data, kdj = tab.GetItemAt(1)->data;
    for (CExpValue* value : values) delete value;
    EXPECT_EQ(captions, (std::vector<std::string>{"MACD", "KDJ", "其他指标..."}));
    // A formula item carries the address of its CExpValue. Only the addresses are compared here;
    // KDJ is the third value made, hence index 2.
    EXPECT_EQ(macd, reinterpret_cast<LPARAM>(values[0]));
    EXPECT_EQ(kdj, reinterpret_cast<LPARAM>(values[2]));
    EXPECT_EQ(tab.GetItemAt(2)->data, 29862);
}

TEST_F(PageBottomTabTest, SaveTemplateStoresTheCurrentPanelsWithTheChosenRule) {
    page->SetPageRequest(Description(105, 0, 0x1201, "000001"));
    Templates("");
    // The page hands this text out when it is asked for its panels, and it is what a saved
    // template should contain.
    page->currentPanels = "VOL;MACD,12,26,9";
    page->LoadTabFormulaTemplates("技术-Tab公式分组", &tab, TRUE, page->GetCurrentStock());
    ASSERT_EQ(Captions(), std::vector<std::string>{"另存模板..."});
    struct Answer {
        const char* name;
        INT_PTR result;
    };
    // The dialog's answer reads this variable by reference, so each round below sets name and
    // result anew.
    Answer answer{"我的", IDOK};
    std::vector<CString> presetSections;
    // Set returns the earlier answer, which is put back once the dialogs are done, since this one
    // captures locals of the test.
    const auto previous = InputNameAnswer::Set([&](CDlgInputName& dialog) {
        presetSections.push_back(dialog.m_strSection);
        EXPECT_EQ(dialog.m_pStock, page->GetCurrentStock());
        dialog.m_strName = answer.name;
        // Scope 3 and the automatic switch together make the flags 3 + 65536 = 65539 expected in
        // the file below.
        dialog.m_nScope = 3;
        dialog.m_bAutoSwitch = TRUE;
        return answer.result;
    });
    // Cancelled, or a name that would break the file's line: nothing written.
    for (Answer refused : {Answer{"我的", IDCANCEL}, Answer{"a=b", IDOK}, Answer{"[段]", IDOK}}) {
        // An equals sign would end the key too soon and a leading bracket would read as a section,
        // so such names must be turned down even with OK.
        answer = refused;
        // With no templates in the row, the save item is the one at index 0.
        page->OnBottomTabSelect(0, nullptr);
        EXPECT_EQ(Captions(), std::vector<std::string>{"另存模板..."}) << refused.name;
    }
    answer = Answer{"我的", IDOK};
    page->OnBottomTabSelect(0, nullptr);
    InputNameAnswer::Set(previous);
    // Three refused rounds and one accepted: the dialog was asked each time, so the names are
    // judged after it closes.
    EXPECT_EQ(presetSections.size(), 4u);
    EXPECT_EQ(presetSections.back(), CString("技术-Tab公式分组"));
    EXPECT_EQ(Value("我的"), CString("VOL;MACD,12,26,9|65539,4609,000001"));
    // The tab lists it again and, as the stock's own automatic template, applies it.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"我的", "另存模板..."}));
    EXPECT_EQ(tab.GetCurSel(), 0);
    // The file keeps the parameters 12,26,9, while the recorded panel list holds names alone.
    EXPECT_EQ(page->shownPanels, std::vector<std::string>{"VOL;MACD;"});
}

// A template deleted in the name dialog leaves the row when the dialog is
// then cancelled; the automatic template left is not applied again.
TEST_F(PageBottomTabTest, ATemplateDeletedInACancelledNameDialogLeavesTheRow) {
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    Templates("甲=MA|65539,4353,600000\r\n乙=VOL|0,4353,600000\r\n");
    // Loading applies 甲, the automatic template for this stock, so the record is cleared below
    // before the part under test.
    page->LoadTabFormulaTemplates("技术-Tab公式分组", &tab, TRUE, page->GetCurrentStock());
    ASSERT_EQ(Captions(), (std::vector<std::string>{"甲", "乙", "另存模板..."}));
    page->shownPanels.clear();
    bool deletes = false;
    const auto previous = InputNameAnswer::Set([&](CDlgInputName& dialog) {
        if (deletes) {
            // A null value removes the key from the section, as the dialog's own deletion would.
            WritePrivateProfileString(dialog.m_strSection.GetString(), "乙", nullptr,
                                      (GetDirectory(DIR_SETTING) + "AdvanceFile.cfg").GetString());
            // Tells the page that the file changed although the dialog ends with IDCANCEL, so that
            // it lists the templates again.
            dialog.m_bDeleted = true;
        }
        return static_cast<INT_PTR>(IDCANCEL);
    });
    page->OnBottomTabSelect(2, nullptr);
    EXPECT_EQ(Captions().size(), 3u) << "nothing deleted, nothing changes";
    deletes = true;
    // The save item is still at index 2, because the first, plain cancel left the row as it was.
    page->OnBottomTabSelect(2, nullptr);
    InputNameAnswer::Set(previous);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"甲", "另存模板..."}));
    EXPECT_TRUE(page->shownPanels.empty()) << "the automatic template is not applied again";
}

TEST_F(PageBottomTabTest, ProfileGroupsSetTheSecondRowAndFormulaItemsGoToTheActiveFrame) {
    // A second frame made active, to show that formula and command items go to the active frame
    // and not to the one that holds the page.
    auto* itemFrame = new ItemFrame;
    ASSERT_TRUE(itemFrame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400),
                                  main));
    main->MDIActivate(itemFrame);
    auto* row = new CNuvCoolTab;
    ASSERT_TRUE(row->Create(page, WS_CHILD | WS_VISIBLE, 301));
    tab.SetCompanionStrip(row);
    // These captions are what a group entry is matched with; KDJ stands at index 1.
    for (const char* caption : {"MACD", "KDJ", "RSI"}) row->InsertItem(kBottomTabItemStyle, row->GetItemCount(), caption, -3, 0);
    const std::string profile = home + "Setting/app.ini";
    testsupport::WriteFileBytes(profile, "[Tab公式分组]\r\n趋势=VOL;KDJ,9,3,3\r\n");
    const char* previous = app.m_pszProfileName;
    app.m_pszProfileName = strdup(profile.c_str());
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    // The third argument is the image that decides what a click does: -5 and -4 show a group, -3
    // sends the formula in data, -2 sends data as a command, and the -9 item names a group the
    // profile does not have.
    page->AddTabFormulaTab("趋势", 0, -5, 0, kBottomTabItemStyle, &tab);
    page->AddTabFormulaTab("趋势", 0, -4, 0, kBottomTabItemStyle, &tab);
    page->AddTabFormulaTab("无此组", 0, -9, 0, kBottomTabItemStyle, &tab);
    page->AddTabFormulaTab("指标", 4711, -3, 0, kBottomTabItemStyle, &tab);
    page->AddTabFormulaTab("选股", 29862, -2, 0, kBottomTabItemStyle, &tab);

    page->OnBottomTabSelect(0, nullptr);
    EXPECT_FALSE(row->IsWindowEnabled()) << "-5: the second row is off";
    // The last entry is "KDJ,9,3,3"; it selects KDJ at index 1, so the parameters do not take part
    // in the match.
    EXPECT_EQ(row->GetCurSel(), 1) << "the group's last entry";
    EXPECT_EQ(page->shownPanels, std::vector<std::string>{"VOL;KDJ;"});
    // Cleared so that the next click has to select the entry again and cannot pass on the old
    // selection.
    row->SetCurSel(-1);
    page->OnBottomTabSelect(1, nullptr);
    EXPECT_TRUE(row->IsWindowEnabled());
    EXPECT_EQ(row->GetCurSel(), 1);
    page->OnBottomTabSelect(2, nullptr);  // a group the profile lacks shows nothing
    // One list from each of the first two clicks; the third adds none.
    EXPECT_EQ(page->shownPanels.size(), 2u);
    free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = previous;

    page->OnBottomTabSelect(3, nullptr);
    page->OnBottomTabSelect(4, nullptr);
    // The formula goes out once, with code 4098 and its data 4711, and the command item adds no
    // drag message of its own.
    EXPECT_EQ(itemFrame->drags, (std::vector<std::pair<WPARAM, LPARAM>>{{4098, 4711}}));
    EXPECT_EQ(itemFrame->commands, std::vector<UINT>{29862});
}

TEST_F(PageBottomTabTest, TheDefaultPageShowsTheBottomTabOfItsChartKind) {
    auto* quote = NewPage<CViewQuote>(nullptr, CRect(0, 0, 400, 300));
    CRect client;
    quote->GetClientRect(&client);
    quote->SetPageRequest(Description(96, 0, 0x1101, "600000"));
    quote->AfterShowPage(1);
    CNuvCoolTab* intraday = quote->m_pBottomTab;
    ASSERT_NE(intraday, nullptr);
    EXPECT_TRUE(intraday->IsWindowVisible());
    EXPECT_EQ(intraday->GetItemCount(), 4);
    // The height is taken from the tab, so the placement checks hold for any font size.
    const int row = intraday->CalcItemSize().cy;
    ASSERT_GT(row, 0);
    EXPECT_EQ(quote->GetContentRect().bottom, client.bottom - row) << "the charts leave the tab's row";
    CRect placed;
    intraday->GetWindowRect(&placed);
    // GetWindowRect gives screen coordinates, while the expected place is relative to the page.
    quote->ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(0, client.bottom - row, client.right, client.bottom));

    // The K-line kinds have a tab of their own, with the indicator and template items.
    quote->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    // AfterShowPage is what swaps the tab, so it is called after every change of request and
    // m_pBottomTab is read again.
    quote->AfterShowPage(1);
    CNuvCoolTab* daily = quote->m_pBottomTab;
    ASSERT_NE(daily, nullptr);
    EXPECT_NE(daily, intraday);
    // The intraday tab is hidden and not destroyed, so its pointer can still be used here.
    EXPECT_FALSE(intraday->IsWindowVisible());
    EXPECT_TRUE(daily->IsWindowVisible());
    ASSERT_EQ(daily->GetFixedItemCount(), 2);
    const CoolTabItem* templates = nullptr;
    // The two fixed items are told apart by image, so the test does not rely on their order.
    for (int i = 0; i < daily->GetFixedItemCount(); ++i)
        if (daily->GetFixedItem(i)->image == 0x4000000) templates = daily->GetFixedItem(i);
    ASSERT_NE(templates, nullptr);
    // Its template item lists the templates for the stock.
    Templates("甲=MA|1,4353,600000\r\n乙=KDJ|1,4609,000001\r\n");
    POINT pair{-3, static_cast<LONG>(reinterpret_cast<intptr_t>(daily->GetSafeHwnd()))};
    // For a fixed item the first parameter is the item's address, not an index, and the pair
    // starts with -3 where an ordinary item had -1.
    quote->SendMessage(g_uMsgTabActivated, reinterpret_cast<WPARAM>(templates), reinterpret_cast<LPARAM>(&pair));
    std::vector<std::string> captions;
    for (int i = 0; i < daily->GetItemCount(); ++i) captions.emplace_back(daily->GetItemAt(i)->caption.GetString());
    // Both rules have market scope. 甲 is for 4353, the market of the stock shown; 乙 is for 4609
    // and is left out.
    EXPECT_EQ(captions, (std::vector<std::string>{"甲", "另存模板..."}));

    // Other kinds show none, and the charts have the whole area again.
    quote->SetPageRequest(Description(130, 0x8100, 0x1101, ""));
    quote->AfterShowPage(1);
    // The pointer is cleared while the daily tab lives on hidden, so code that uses m_pBottomTab
    // must expect null.
    EXPECT_EQ(quote->m_pBottomTab, nullptr);
    EXPECT_FALSE(daily->IsWindowVisible());
    // With no tab to make room for, the content reaches the bottom of the client area again.
    EXPECT_EQ(quote->GetContentRect().bottom, client.bottom);
}

}  // namespace
