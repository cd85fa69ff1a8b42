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
#include "data/MarketRegistry.h"
#include "bars/tabs/NuvCoolTab.h"
#include "pages/PageBottomTab.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "tests/data/MarketFixtures.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/PopupTexts.h"
#include "tests/support/TestSupport.h"

namespace {

using pagetest::Description;
using pagetest::PageFixture;

// A chart page that keeps the panel lists it is told to show.
class PanelPage : public CViewCutPage {
public:
    // One entry per message, each text closed by a semicolon, so a list holding just VOL is kept
    // as "VOL;".
    std::vector<std::string> shownPanels;
    LRESULT OnCompileDragData(WPARAM code, LPARAM data) override {
        // The vector is borrowed through the LPARAM, so its texts are copied out. Other codes, and
        // this one with null data, go on to the base class.
        if (code == 4105 && data) {
            const auto* items = reinterpret_cast<const std::vector<TabFormulaItem>*>(data);
            std::string text;
            for (const TabFormulaItem& item : *items) text += std::string(item.text.GetString()) + ";";
            shownPanels.push_back(text);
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
        // The caches are emptied before the program folder moves, so no path from an earlier test
        // is reused. Value() depends on that: it reads through GetDirectory, while Templates()
        // writes under home.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        std::filesystem::create_directories(home + "Setting");
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        marketfixtures::AddMarket(0x1201, {marketfixtures::MakeCode(0x1201, "000001", "平安银行")});
        page = NewPage<PanelPage>();
        ASSERT_TRUE(tab.Create(page, WS_CHILD | WS_VISIBLE, 300));
        page->m_pBottomTab = &tab;
    }
    void TearDown() override {
        // The page points at a tab this fixture owns, so the pointer is cleared before the base
        // class tears down. The popup tracker goes too, because a test's tracker captures its
        // locals by reference.
        page->m_pBottomTab = nullptr;
        SetPopupTracker({});
        ClearMarkets();
        PageFixture::TearDown();
    }
    void Templates(const std::string& lines) {
        testsupport::WriteFileBytes(home + "Setting/AdvanceFile.cfg", "[技术-Tab公式分组]\r\n" + lines);
    }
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

TEST_F(PageBottomTabTest, AStocksOwnAutomaticTemplateBeatsAMarketOneInEitherOrder) {
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    struct Case {
        const char* lines;
        const char* selected;
        const char* panels;
    };
    // A rule reads kind, market, code, with the market in decimal: 4353 is 0x1101, 4609 is 0x1201.
    // 65537 (0x10001) goes by the market alone, 65539 (0x10003) by the stock. So in the third row
    // 甲 wins for 600000 although its code says 600001, and 乙 loses on market 4354 although its
    // code fits.
    const Case cases[] = {
        {"市场=MA,5|65537,4353,600000\r\n个股=VOL|65539,4353,600000\r\n", "个股", "VOL;"},
        {"个股=VOL|65539,4353,600000\r\n市场=MA,5|65537,4353,600000\r\n", "个股", "VOL;"},
        {"甲=MA|65537,4353,600001\r\n乙=KDJ|65537,4354,600000\r\n", "甲", "MA;"},
        // Rules for other stocks are not listed; a rule that cannot be read always is.
        {"深市=MA|65537,4609,000001\r\n旧=MACD\r\n", "", ""},
    };
    for (const Case& c : cases) {
        Templates(c.lines);
        page->shownPanels.clear();
        EXPECT_TRUE(page->LoadTabFormulaTemplates("技术-Tab公式分组", &tab, TRUE, page->GetCurrentStock()));
        const int selected = tab.GetCurSel();
        EXPECT_EQ(selected >= 0 && *c.selected ? tab.GetItemAt(selected)->caption : CString(), CString(c.selected))
            << c.lines;
        // In the first two rows the market template fits as well, but its MA panels must not be
        // shown on the way to VOL.
        EXPECT_EQ(page->shownPanels, *c.panels ? std::vector<std::string>{c.panels} : std::vector<std::string>{})
            << c.lines;
        EXPECT_EQ(Captions().back(), "另存模板...");
    }
    EXPECT_EQ(Captions(), (std::vector<std::string>{"旧", "另存模板..."}));
}

TEST_F(PageBottomTabTest, TheTemplateMenuRewritesTheRuleForTheCurrentStock) {
    page->SetPageRequest(Description(105, 0, 0x1201, "000001"));
    Templates("VOL=VOL|1,4353,600000\r\n");
    // With a null stock the template is listed although its rule names market 4353 and the page's
    // stock is in 4609; the menu calls below need it as item 0.
    page->LoadTabFormulaTemplates("技术-Tab公式分组", &tab, TRUE, nullptr);
    // A click on the template shows its panels.
    POINT pair{-1, static_cast<LONG>(reinterpret_cast<intptr_t>(tab.GetSafeHwnd()))};
    page->SendMessage(g_uMsgTabActivated, 0, reinterpret_cast<LPARAM>(&pair));
    EXPECT_EQ(page->shownPanels, std::vector<std::string>{"VOL;"});
    std::vector<std::vector<CString>> menus;
    // The tracker holds this by reference, so assigning it later changes the next menu's answer.
    UINT answer = 6;
    SetPopupTracker([&](const PopupRequest& request) {
        menus.push_back(testsupport::PopupTexts(request));
        return answer;
    });
    page->ShowTemplateMenu(0, CPoint(5, 5));
    // The whole rule is replaced, not just its kind: 1,4353,600000 becomes 65537 with the market
    // (0x1201 is 4609) and code of the page's stock. The panels before the bar stay.
    EXPECT_EQ(Value("VOL"), CString("VOL|65537,4609,000001"));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0][0], CString("通用模板"));
    EXPECT_EQ(menus[0][3], CString("\"平安银行\" 个股专用版"));
    EXPECT_EQ(menus[0].back(), CString("删除 \"VOL\" 模板"));
    // The stock's own template, keeping the automatic switch; then deleted.
    answer = 5;
    page->ShowTemplateMenu(0, CPoint(5, 5));
    EXPECT_EQ(Value("VOL"), CString("VOL|65539,4609,000001"));
    answer = 1;
    page->ShowTemplateMenu(0, CPoint(5, 5));
    EXPECT_TRUE(Value("VOL").IsEmpty());
    EXPECT_EQ(Captions(), std::vector<std::string>{"另存模板..."});
}

TEST_F(PageBottomTabTest, ProfileListsGiveFormulaCommandAndPopupItems) {
    const std::string profile = home + "Setting/app.ini";
    // The leading 指标 and the entry 空,0 give no item. In 菜单^,1,12345 the third field becomes the
    // item's data, and the caption keeps its ^. The closing 更多... is not in the list; the page
    // adds it.
    testsupport::WriteFileBytes(profile, "[底部技术指标列表]\r\n日线分析=指标;MACD,2;菜单^,1,12345;空,0\r\n");
    const char* previous = app.m_pszProfileName;
    // The name is a heap copy that lives just for the build call. The old pointer is put back
    // before the checks, so the application never keeps a freed name.
    app.m_pszProfileName = strdup(profile.c_str());
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    page->BuildDailyBottomTab(&tab, TRUE, nullptr);
    free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = previous;
    EXPECT_EQ(Captions(), (std::vector<std::string>{"MACD", "菜单^", "更多..."}));
    EXPECT_EQ(tab.GetItemAt(0)->image, -3);
    EXPECT_EQ(tab.GetItemAt(1)->image, -2);
    EXPECT_EQ(tab.GetItemAt(1)->data, 12345);
    EXPECT_TRUE(tab.GetItemAt(1)->kind & kBottomTabPopupStyle);
    EXPECT_FALSE(tab.GetItemAt(0)->kind & kBottomTabPopupStyle);
    EXPECT_EQ(tab.GetItemAt(2)->data, 29862);
}

}  // namespace
