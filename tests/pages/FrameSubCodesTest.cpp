// The "NUV_GET_NUVMAIN" sub-codes by which plug-ins and outside programs ask
// a page frame for its data again: 100 and 102 the page's requests, 2 also
// the quote report page (and its information-tree request), 104 the page's
// requests after the account answer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ui/PageTemplates.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/VqMultiDocTemplate.h"
#include "data/MarketRegistry.h"
#include "frames/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "pages/VqDoc.h"
#include "pages/VqDocManager.h"
#include "tests/data/MarketFixtures.h"
#include "tests/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// A page that counts how often it was asked for its data again.
class CountingPage : public CViewCutPage {
    DECLARE_DYNCREATE(CountingPage)
public:
    void RerequestData() override { ++asked; }
    int asked = 0;
};
IMPLEMENT_DYNCREATE(CountingPage, CViewCutPage)

class FrameSubCodesTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        home = testsupport::MakeScratchDir("framesubcodes");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        CVqDocManager::ClearPageTemplates();
        manager = new CVqDocManager;
        app.m_pDocManager = manager;
        auto* report = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                               RUNTIME_CLASS(CountingPage));
        manager->AddDocTemplate(report);
        CVqDocManager::SetPageTemplate(26201, report);
        SetServerRequestRecorder([this](const void* data, int length, int, int) {
            if (data && length >= 2) {
                uint16_t type = 0;
                std::memcpy(&type, data, 2);
                sent.push_back(type);
            }
            return 1;
        });
        page = NewPage<CountingPage>(frame);
        frame->m_hCurrentPage = page->GetSafeHwnd();
    }
    void TearDown() override {
        SetServerRequestRecorder({});
        app.m_pMainWnd = nullptr;
        if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
        main = nullptr;
        CVqDocManager::ClearPageTemplates();
        ClearMarkets();
        PageFixture::TearDown();
    }
    LRESULT SubCode(int code) {
        return frame->SendMessage(g_uMsgGetNuvMain, g_uMsgGetNuvMain + static_cast<UINT>(code), 0);
    }
    // The quote report page's frame, when it was opened (the active frame then).
    CVqChildFrame* ReportFrame() {
        auto* active = dynamic_cast<CVqChildFrame*>(main->MDIGetActive());
        return active && active != frame ? active : nullptr;
    }

    std::string home;
    CVqDocManager* manager = nullptr;
    CountingPage* page = nullptr;
    std::vector<uint16_t> sent;
};

TEST_F(FrameSubCodesTest, ThePageAsksAgainAndTheFirstRequestsOpenTheReportPage) {
    const LRESULT sink = frame->SendMessage(g_uMsgGetNuvMain, 0, 0);
    ASSERT_NE(sink, 0);
    for (int code : {100, 102, 104}) EXPECT_EQ(sink, SubCode(code)) << code;
    EXPECT_EQ(page->asked, 3);
    EXPECT_EQ(ReportFrame(), nullptr);
    EXPECT_TRUE(sent.empty());

    EXPECT_EQ(sink, SubCode(2));
    EXPECT_EQ(page->asked, 4);
    ASSERT_NE(ReportFrame(), nullptr);
    EXPECT_NE(dynamic_cast<CountingPage*>(ReportFrame()->GetActiveCutPage()), nullptr);
    // Without an information provider the report page's information-tree
    // request has no path to ask for: nothing goes out.
    EXPECT_TRUE(sent.empty());
}

}  // namespace
