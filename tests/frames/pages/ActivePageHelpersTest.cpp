/*
 * Checks the helpers that work on the current child frame: the caption they build from a page name
 * and a stock text, and the key they hand to the frame's page. The helpers take no frame argument,
 * so the fixture sets its own frame as the current one before a test and clears it afterwards. A
 * test prepares the page record or m_hCurrentPage, calls a helper, and reads the result back from
 * the frame or from a fake object.
 */
#include <cstdlib>
#include <cstring>

#include "frames/MainFrame.h"
#include "pages/ActivePageHelpers.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

struct ActivePageTest : PageFixture {
    CMDIFrameWnd* MakeMain() override { return new CMainFrame; }
    void SetUp() override {
        PageFixture::SetUp();
        SetCurrentChildFrame(frame);
        ResetChildFrameTitleOptionForTesting();
    }
    void TearDown() override {
        // Cleared before the base fixture takes its windows down, so the global pointer does not
        // outlast the frame it names.
        SetCurrentChildFrame(nullptr);
        ResetChildFrameTitleOptionForTesting();
        PageFixture::TearDown();
    }
    void NamePage(const char* name) {
        PageRecord record;
        record.m_strName = name;
        frame->GetPageRecord(&record);
    }
    CString Caption() const { return frame->PageRecordRef().m_strPageCaption; }
};

TEST_F(ActivePageTest, CaptionJoinsPageNameAndStockText) {
    CViewCutPage* page = NewPage();
    page->SetWindowText("浦发银行");
    frame->m_hCurrentPage = page->GetSafeHwnd();
    const struct {
        const char* name;
        const char* text;
        BOOL keep;
        const char* caption;
    } cases[] = {{"自选", "600000", FALSE, "自选-600000"},
                 {"自选", "", TRUE, ""},                // a named page and no text
                 {"自选", "", FALSE, "自选-浦发银行"},  // the page's own caption
                 {"", "600000", FALSE, "600000"}};
    for (const auto& c : cases) {
        NamePage(c.name);
        SetChildFrameTitle(c.text, c.keep);
        EXPECT_EQ(CString(c.caption), Caption()) << c.name << "/" << c.text;
    }
}

TEST_F(ActivePageTest, OptionShowsTheStockTextAlone) {
    const std::string profile = testsupport::MakeScratchDir("caption") + "app.ini";
    testsupport::WriteFileBytes(profile, "[system]\r\n子标题不显示页面名称=1\r\n");
    const char* previous = app.m_pszProfileName;
    // A heap copy, because the profile name is a bare pointer; it is freed before the saved
    // pointer goes back.
    app.m_pszProfileName = strdup(profile.c_str());
    NamePage("自选");
    SetChildFrameTitle("600000", FALSE);
    EXPECT_EQ(CString("600000"), Caption());
    free(const_cast<char*>(app.m_pszProfileName));
    app.m_pszProfileName = previous;
}

TEST_F(ActivePageTest, KeyGoesToTheCurrentPageOnlyWhenItIsNotActiveYet) {
    CViewCutPage* page = NewPage();
    FakeObject* object = AddFake(page, CRect(0, 0, 100, 100));
    frame->m_hCurrentPage = page->GetSafeHwnd();
    // The first key makes the page active, focuses it and reaches its object. The same key again
    // returns 0 and is not delivered, so the object still holds one key.
    EXPECT_EQ(1, RouteKeyToActivePage(WM_KEYDOWN, VK_DOWN));
    EXPECT_EQ(page, frame->GetActiveView());
    EXPECT_EQ(page, CWnd::GetFocus());
    EXPECT_EQ(std::vector<UINT>{VK_DOWN}, object->keys);
    EXPECT_EQ(0, RouteKeyToActivePage(WM_KEYDOWN, VK_DOWN));
    EXPECT_EQ(1u, object->keys.size());
    frame->m_hCurrentPage = nullptr;
    EXPECT_EQ(0, RouteKeyToActivePage(WM_KEYDOWN, VK_DOWN));
}

}  // namespace
