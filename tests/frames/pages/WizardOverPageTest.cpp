// Typing over a page: the page frame opens the formula plug-in's keyboard
// wizard, the wizard lists the stock, and its Enter makes the page show it.
#include <gtest/gtest.h>

#include <string>

#include "app/PendingKeyInput.h"
#include "app/ui/PluginLibraries.h"
#include "dialogs/KeyboardWizard.h"
#include "platform/ui/TestInput.h"
#include "plugins/Comp/KeyboardWizard.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using pagetest::PageFixture;

class WizardOverPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        ClearMarkets();
        // Both codes start with 6000, so the wizard can tell them apart only by the last two
        // digits typed.
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                           marketfixtures::MakeCode(0x1101, "600036", "招商银行")});
        ASSERT_TRUE(g_pCompDll->Load());
        page = NewPage();
        // The frame has to know the page both as its current page and as its active view before a
        // key is typed.
        frame->m_hCurrentPage = page->GetSafeHwnd();
        frame->SetActiveView(page);
        CStockParam d;
        d.Zero();
        d.m_lId = 105;
        d.m_lKind = 6;
        // The page starts on 600000, so finding 600036 in the request later proves that Enter
        // changed it.
        d.m_code = marketfixtures::Code(0x1101, "600000");
        page->SetPageRequest(d);
        // The wizard's order is rebuilt after the markets were filled; a count of zero would leave
        // it nothing to list.
        ASSERT_GT(ReloadKeyboardWizardOrder(), 0);
    }
    void TearDown() override {
        // The wizard is reached through a global accessor and may not exist if the test stopped
        // early. It is hidden here, not destroyed.
        if (CWnd* wizard = KeyboardWizardWindow()) wizard->ShowWindow(SW_HIDE);
        ClearPendingKeyInput();
        ClearMarkets();
        PageFixture::TearDown();
    }
    CKeyboardWizardWnd* Wizard() { return static_cast<CKeyboardWizardWnd*>(KeyboardWizardWindow()); }
    CViewCutPage* page = nullptr;
};

TEST_F(WizardOverPageTest, TypingACodeAndEnterShowsTheStockInThePage) {
    // The page hands a typed character to its frame, which opens the wizard.
    page->SendMessage(WM_CHAR, '6', 0);
    ASSERT_NE(Wizard(), nullptr);
    ASSERT_TRUE(Wizard()->IsWindowVisible());
    // The first 6 went in with the character that opened the wizard, so these five complete
    // 600036.
    for (char c : std::string("00036")) SimulateKey(Wizard(), c, std::string(1, c).c_str());
    ASSERT_EQ(1u, Wizard()->Matches().size());
    SimulateKey(Wizard(), VK_RETURN);
    EXPECT_FALSE(Wizard()->IsWindowVisible());
    // The kind of page stays 105; just the stock in the request is replaced.
    EXPECT_EQ(105, page->GetPageRequest().m_lId);
    EXPECT_EQ("600036", std::string(page->GetPageRequest().m_code.GetCode().GetString()));
    EXPECT_EQ("", std::string(GetPendingKeyInput().GetText().GetString()));
    EXPECT_FALSE(GetPendingKeyInput().HasCode());
}

}  // namespace
