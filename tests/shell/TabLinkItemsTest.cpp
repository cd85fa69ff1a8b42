// Link items of the tab strip in the running program: "page;file" opens a
// SelfMenu file in the HTML page (a missing file too), a browse word hands
// its argument to the page, a command that cannot be split does nothing.
#include <gtest/gtest.h>

#include "pages/PageViewClasses.h"
#include "html/views/VqHtmlView.h"
#include "app/MainProfile.h"
#include "bars/tabs/CoolTabButton.h"
#include "bars/tabs/NuvCoolTab.h"
#include "platform/Profile.h"
#include "platform/ui/TestInput.h"
#include "tests/shell/StartupFixture.h"

namespace {

class TabLinkItemsTest : public StartupTest {
protected:
    // Needs InitInstance to have run, as the strip becomes a child of the main window. The fixture
    // keeps the strip and the caller gets a reference.
    CNuvCoolTab& Strip() {
        strip = std::make_unique<CNuvCoolTab>(kTabBottom);
        EXPECT_TRUE(strip->Create(app->m_pMainWnd, WS_CHILD | WS_VISIBLE, 77));
        strip->MoveWindow(0, 0, 600, 24);
        return *strip;
    }
    // Layout runs first so that the item's rectangle is current when its centre is clicked. The
    // index follows the order of the AddLinkItem calls.
    void ClickFixed(int index) {
        strip->Layout();
        SimulateClick(strip.get(), strip->GetFixedItem(index)->rect.CenterPoint());
    }
    void TearDown() override {
        // The strip goes before the base class takes down the program that owns its parent window.
        strip.reset();
        StartupTest::TearDown();
    }
    std::unique_ptr<CNuvCoolTab> strip;
};

TEST_F(TabLinkItemsTest, APageLinkOpensTheHtmlPageOnItsFileEvenWhenTheFileIsMissing) {
    ASSERT_TRUE(app->InitInstance());
    CNuvCoolTab& s = Strip();
    s.AddLinkItem(0, "说明", "PAGE;help\\missing.htm");
    s.AddLinkItem(0, "坏", "nothing-to-split");
    // The link that cannot be split is clicked first; after the other one the HTML page would
    // already be active and the check would prove nothing.
    ClickFixed(1);
    EXPECT_EQ(ActiveView() ? dynamic_cast<CVqHtmlView*>(ActiveView()) : nullptr, nullptr);
    ClickFixed(0);
    auto* html = dynamic_cast<CVqHtmlView*>(ActiveView());
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(html->GetLocationURL(), GetDirectory(DIR_SELF_MENU) + "help\\missing.htm");
    EXPECT_EQ(html->GetLocationName(), "无法找到该页");
}

TEST_F(TabLinkItemsTest, ABrowseWordOpensTheHtmlPageAndAnUnknownWordDoesNot) {
    ASSERT_TRUE(app->InitInstance());
    CNuvCoolTab& s = Strip();
    s.AddLinkItem(0, "未知", "nosuchword;x");
    // This link is split at a comma, the others at a semicolon.
    s.AddLinkItem(0, "网页", "urlie,http://example.invalid/");
    ClickFixed(0);
    EXPECT_EQ(ActiveView() ? dynamic_cast<CVqHtmlView*>(ActiveView()) : nullptr, nullptr);
    ClickFixed(1);
    EXPECT_NE(dynamic_cast<CVqHtmlView*>(ActiveView()), nullptr);
}

TEST_F(TabLinkItemsTest, AnActionButtonOfKindZeroOpensItsAddressInTheBrowserPage) {
    ASSERT_TRUE(app->InitInstance());
    // Has to be written before the button is constructed under the same number, since the
    // constructor takes its action from here; the last field, 0, becomes m_actionKind.
    WritePrivateProfileString("TAB添加按钮", "1206", "手机;http://m.example/;0", GetMainProfilePath());
    CCoolTabButton button(1206);
    ASSERT_EQ(button.m_actionKind, 0);
    button.RunAction();
    auto* info = dynamic_cast<CViewInfo*>(ActiveView());
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->FindBrowserPane(), nullptr);
    EXPECT_EQ(info->FindBrowserPane()->Navigated(), std::vector<CString>{"http://m.example/"});
}

}  // namespace
