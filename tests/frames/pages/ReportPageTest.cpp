// The research-report page as the browser page shows it: a page frame asked
// for a report search on two stocks gets the loopback server's answer as a
// page in the browser page, its table drawn with the style's rows.
#include <gtest/gtest.h>

#include <thread>  // std::chrono
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "pages/PageTemplates.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/VqMultiDocTemplate.h"
#include "frames/ChildFrame.h"
#include "frames/FrameSubCodes.h"
#include "info/reports/PimStockYjbg.h"
#include "pages/PageRegistry.h"
#include "pages/VqDocManager.h"
#include "pages/ViewQuote.h"
#include "pages/info/ViewInfo.h"
#include "app/BrowserPageView.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tools/demodata/DemoReportStyle.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// Follows a report search from the request to the painted pixels. A page frame is sent a message
// with two stocks, the opener in the hook starts the search, the loopback server answers with the
// text below, and the result is awaited in the pane of the browser page. The window is then
// rendered and its table measured by colour: the header, the rows, the rules and the links. The
// profile must name the server's address before the message is sent, and events must be pumped for
// the answer to arrive.
const char* const kAnswer =
    "WJ,BT,CC,ZZ\r\n"
    "101,浦发银行年度业绩点评（演示）,演示证券,分析员甲\r\n"
    "102,平安银行季度经营简评（演示）,演示研究所,分析员乙\r\n"
    "103,银行板块周报（演示）,演示证券,分析员丙\r\n";

// Serves window events and queued GUI tasks in turn until the condition holds or the time is up.
// The condition is tested before the deadline, so at least one round runs even with ms at 0, and
// success in the last round still counts.
bool Pump(const std::function<bool()>& done, int ms = 8000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        ProcessPendingEvents(5);
        guitask::ServePendingGuiTasks();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}

class ReportPageTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before building on its frame.
        if (HasFatalFailure()) return;
        // Old registrations go first, so the pages of this case come from the two templates made
        // below.
        ReleasePageRegistry();
        CVqDocManager::ClearPageTemplates();
        manager = new CVqDocManager;
        app.m_pDocManager = manager;
        // Two pages are enough: -1 is the ordinary page that sends the search, kPageBrowser the
        // one that shows the answer. Each template is both added to the manager and filed under
        // its page id.
        for (auto [id, view] : {std::pair{-1, RUNTIME_CLASS(CViewQuote)}, std::pair{kPageBrowser, RUNTIME_CLASS(CViewInfo)}}) {
            auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame), view);
            manager->AddDocTemplate(t);
            CVqDocManager::SetPageTemplate(id, t);
        }
        frame = dynamic_cast<CVqChildFrame*>(manager->OpenPage(-1, nullptr, 0, 0, 0));
        ASSERT_NE(frame, nullptr);
        files::CreateFolderTree(home + "Setting");
        profile = home + "Setting/CorvelStar.ini";
        SetMainProfilePath(profile.c_str());
        ASSERT_EQ(demodata::WriteDemoReportStyle(home), 6);
        ASSERT_NE(server.Start(), 0);
        // Written only after the server has started, since its address is asked from the running
        // server.
        WritePrivateProfileString("SETURL", "ServerUrl", server.Url("").c_str(), profile.c_str());
        for (const char* code : {"600000", "000001"}) {
            StockInfo stock;
            stock.m_code.m_wMarket = 0x1101;
            stock.m_code.SetCodeText(code);
            stocks.push_back(stock);
        }
        ReportSearchOpenerHook() = &OpenReportSearch;
    }
    // The hook is emptied first so that no new search can start, and the report dialogs are closed
    // while the frames still exist. The templates go last, after the base class has taken down the
    // windows made from them.
    void TearDown() override {
        ReportSearchOpenerHook() = nullptr;
        EXPECT_TRUE(CloseStockYjbgDialogs(5000));
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
        CVqDocManager::ClearPageTemplates();
        ReleasePageRegistry();
    }
    // Gives null while the active child is not a browser page or has no pane yet, so it can be
    // polled from the moment the search is sent.
    IBrowserPage* BrowserPane() {
        auto* browser = dynamic_cast<CFrameWnd*>(GetActiveChildFrame(nullptr));
        auto* view = browser ? dynamic_cast<CViewInfo*>(browser->GetActiveView()) : nullptr;
        return view ? view->FindBrowserPane() : nullptr;
    }

    CVqDocManager* manager = nullptr;  // owned by the application
    std::string profile;
    CVqChildFrame* frame = nullptr;
    httpserver::LoopbackHttpServer server;
    std::vector<StockInfo> stocks;
};

TEST_F(ReportPageTest, TheSearchAnswerShowsAsATableInTheBrowserPage) {
    server.Script("/YCPJ/YJBGByCodes.aspx", httpserver::Ok(kAnswer));
    std::vector<const StockInfo*> list;
    // The list points into the fixture's vector, which must not grow while these pointers are in
    // use.
    for (const StockInfo& stock : stocks) list.push_back(&stock);
    const UINT id = g_uMsgGetNuvMain;
    // The sub code is an offset from the message number itself, so it is computed here.
    // SendMessage returns after the frame has handled it, so the local list is still alive during
    // the call.
    ASSERT_EQ(frame->SendMessage(id, id + 111, reinterpret_cast<LPARAM>(&list)), 1);
    // The pane may exist before it has a page, so a non-empty address is awaited too. On a timeout
    // the request count tells whether the search ever reached the server.
    ASSERT_TRUE(Pump([&] { return BrowserPane() && !BrowserPane()->GetPageUrl().IsEmpty(); }))
        << server.Requests().size() << " requests";
    IBrowserPage* pane = BrowserPane();
    EXPECT_NE(pane->GetPageUrl().Find("SearChHtml.html"), -1) << pane->GetPageUrl().GetString();

    // The picture (CORVEL_TEST_OUTPUT keeps it): the page's title over the
    // table of its header and three rows, the titles as links.
    const ImageData shot = RenderWindowToImage(GetActiveChildFrame(nullptr));
    ASSERT_FALSE(shot.IsNull());
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("info_png");
    EXPECT_TRUE(SaveImageDataToPng(shot, (dir + "report-page.png").c_str()));

    // The style's colours: the header cell, the two row classes, the table's
    // rules between the cells and the links.
    const COLORREF header = RGB(0x20, 0x20, 0x40), lb5 = RGB(0x10, 0x10, 0x18), lb6 = RGB(0x18, 0x18, 0x28);
    const COLORREF rule = RGB(0x40, 0x40, 0x60), link = RGB(0xFF, 0xFF, 0x00);
    int left = -1, top = -1;
    // Scans row by row from the top and stops at the first header-coloured pixel, which is the top
    // left corner of the first header cell.
    for (int y = 0; y < shot.height && left < 0; ++y)
        for (int x = 0; x < shot.width && left < 0; ++x)
            if (shot.ColorAt(x, y) == header) left = x, top = y;
    ASSERT_GE(left, 0) << "no header cell";
    EXPECT_EQ(shot.ColorAt(left - 1, top + 4), rule) << "the table's rule left of its first cell";
    // Down the first column inside its cells' padding: the bands of cells
    // between the rules, until the page's background.
    struct Band {
        COLORREF color;
        int top, height;
    };
    std::vector<Band> bands;
    // One pixel inside the cell's edge, where its padding keeps text from breaking up the band.
    const int x = left + 1;
    for (int y = top; y < shot.height; ++y) {
        const COLORREF c = shot.ColorAt(x, y);
        if (c != header && c != lb5 && c != lb6) {
            if (c != rule) break;
            continue;
        }
        // A new band starts on a change of colour or after a gap. With a header at 100 and 20
        // high, a rule at 120 makes the next cell start at 121, not 120; so even two rows of one
        // colour would count separately.
        if (bands.empty() || bands.back().color != c || bands.back().top + bands.back().height != y)
            bands.push_back({c, y, 0});
        ++bands.back().height;
    }
    ASSERT_EQ(bands.size(), 4u) << "the header and three rows";
    // The rows alternate between the two classes, so the third has the colour of the first.
    const COLORREF expected[] = {header, lb5, lb6, lb5};
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].color, expected[i]) << "band " << i;
        EXPECT_GT(bands[i].height, 10) << "band " << i;
        EXPECT_LE(std::abs(bands[i].height - bands[0].height), 2) << "rows as tall as the header: band " << i;
    }
    // Each row's title is a link; the header's caption is not.
    for (size_t i = 0; i < bands.size(); ++i) {
        // Counts pixels of exactly the link colour in a strip a quarter of the picture wide;
        // blended edges of the letters do not count, which is why the threshold is low.
        int linked = 0;
        for (int y = bands[i].top; y < bands[i].top + bands[i].height; ++y)
            for (int px = left; px < left + shot.width / 4; ++px) linked += shot.ColorAt(px, y) == link;
        if (i == 0)
            EXPECT_EQ(linked, 0);
        else
            EXPECT_GT(linked, 30) << "row " << i;
    }
}

}  // namespace
