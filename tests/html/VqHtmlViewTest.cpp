#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ui/HtmlMessages.h"
#include "app/ui/ProgramGlobals.h"
#include "html/views/HtmlUrlCommand.h"
#include "platform/GuiTask.h"
#include "html/views/VqHtmlView.h"
#include "info/VqBrowseWnd.h"
#include "tests/html/HtmlFixture.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

TEST(HtmlUrlWordsTest, ParametersAndCommandNames) {
    struct ParameterCase {
        const char* url;
        const char* key;
        char separator;
        const char* value;
    } parameters[] = {
        {"a.htm?NuvExpressCommandxyz", "NuvExpressCommand", '-', "xyz"},
        {"a.htm?nuvexpresscommand=1", "NuvExpressCommand", '-', "=1"},
        {"dir/NuvExpressCommandq", "NuvExpressCommand", '-', "q"},  // no "?": the first "/"
        {"a.htm?Nuv", "NuvExpressCommand", '-', ""},
        {"a.htm?x=1?y", "", '?', "x=1?y"},
        {"a.htm", "", '?', ""},
    };
    for (const ParameterCase& c : parameters)
        EXPECT_EQ(GetUrlParameter(c.url, c.key, c.separator), c.value) << c.url;

    struct NameCase {
        const char* url;
        const char* name;
    } names[] = {
        {"p?NuvHttpConnectCommand=&x", "NuvHttpConnectCommand"},
        {"p?NuvAddUsrCommand=1&x", "NuvAddUsrCommand="},
        {"p?NuvAddUsrCommand=&x", "NuvAddUsrCommand"},
        {"p?NuvDownIndexCommand=&", ""},  // nothing after the "&"
        {"p&x&y", ""},                     // no "?" before the "&"
    };
    for (const NameCase& c : names) EXPECT_EQ(GetUrlCommandName(c.url), c.name) << c.url;
}

TEST(HtmlUrlWordsTest, CommandAddressesAreKnownWithoutRunningThem) {
    for (const char* url : {"p&Fenshi&600000", "p&FENSHI&1", "p&url&www.a.com", "p&工具条&0", "p?NuvHttpConnectCommand=&x",
                            "a?NuvExpressCommand1"})
        EXPECT_TRUE(IsHtmlUrlCommand(url)) << url;
    for (const char* url : {"p&Fenshi", "http://a.cn/b.htm?x=1&y=2", "p&other&1", "p?NuvAddUsrCommand=&x"})
        EXPECT_FALSE(IsHtmlUrlCommand(url)) << url;
}

TEST(VqHtmlViewTickerTest, CellsFormTheTickerByTheirPlaceInEachGroupOfFive) {
    StatusBarCell name{"上证"}, change{"-12.5", TRUE, RGB(255, 0, 0)}, percent{"-0.3%"}, hidden{"x"}, volume{"2345"};
    std::vector<const StatusBarCell*> cells = {&name, &change, &percent, &hidden, &volume};
    EXPECT_EQ(CVqHtmlView::FormatQuoteTicker(cells), "上证<span style=\"color:#008000\"> 12.5▼0.3%</span>2345");

    // A plus sign with a colour record shows the record's colour; an empty
    // text keeps the previous value; null cells are skipped; an eleventh
    // cell is not shown.
    StatusBarCell up{"+1.5", TRUE, RGB(0, 0, 255)}, upPercent{"+2%"}, empty{""};
    cells = {&name, &change, &percent, &hidden, &volume, &name, &up, &upPercent, nullptr, &empty, &volume};
    EXPECT_EQ(CVqHtmlView::FormatQuoteTicker(cells),
              "上证<span style=\"color:#008000\"> 12.5▼0.3%</span>2345"
              "上证<span style=\"color:#0000ff\"> 1.5▲2%</span>2%");
}

class VqHtmlViewTest : public HtmlViewFixture<CVqHtmlView> {
protected:
    void SetUp() override {
        HtmlViewFixture<CVqHtmlView>::SetUp();
        CVqBrowseWnd::ForgetNavigations();
        ResetDirectoryCachesForTesting();
        SetProgramFolder(dir.c_str());
    }
    void TearDown() override {
        HtmlViewFixture<CVqHtmlView>::TearDown();
        ResetDirectoryCachesForTesting();
    }
};

TEST_F(VqHtmlViewTest, TheMarqueeTakesTheSectionsOfDynnewsWithTwoOrThreeValues) {
    CString text;
    const std::string file = dir + "Setting/dynnews.ini";
    testsupport::WriteFileBytes(file, "[a]\nk=只有一个\n");
    ASSERT_TRUE(CVqHtmlView::FormatNewsMarquee(text));
    EXPECT_EQ(text, "");
    testsupport::WriteFileBytes(file, "[a]\n1=标题\n2=内容\n[b]\n1=x\n[c]\n1=甲\n2=乙\n3=丙\n4=丁\n");
    ASSERT_TRUE(CVqHtmlView::FormatNewsMarquee(text));
    EXPECT_EQ(text, "标题 内容甲 乙 丙");

    CVqHtmlView* view = new CVqHtmlView;
    view->SetPageName(Page("strip.htm", "<body><MARQUEE scrollamount=2>旧</MARQUEE><td id=vq>x</td></body>"));
    MakeView(view);
    view->OnInitialUpdate();
    ASSERT_TRUE(view->UpdateNewsMarquee());
    EXPECT_NE(view->GetBodyText().Find("<MARQUEE scrollamount=2>标题 内容甲 乙 丙</MARQUEE>"), -1);
}

// An owner of the view: answers click reports with `answer` and records
// every report.
class OwnerWnd : public CFrameWnd {
public:
    std::vector<std::pair<WPARAM, std::string>> reports;
    LRESULT answer = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != g_uMsgHtmlClickUrl) return CFrameWnd::WindowProc(message, wParam, lParam);
        if (wParam == 0) {
            reports.emplace_back(0, reinterpret_cast<const char*>(lParam));
            return answer;
        }
        reports.emplace_back(wParam, lParam == static_cast<LPARAM>(wParam) ? "loaded" : "missing");
        return 0;
    }
};

TEST_F(VqHtmlViewTest, TheOwnerHearsOfClicksAndLoadsAndMayCancelAClick) {
    auto* owner = new OwnerWnd;
    ASSERT_TRUE(owner->Create(nullptr, "主", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
    const CString start = Page("start.htm", "<a href=b.htm>b</a>");
    const CString b = Page("b.htm", "b");
    auto* view = new CVqHtmlView;
    view->SetOwner(owner);
    view->SetStartAddress(start);
    MakeView(view);
    view->OnInitialUpdate();
    const WPARAM message = g_uMsgHtmlClickUrl;
    ASSERT_EQ(owner->reports.size(), 1u);  // the start page itself is not reported as a click
    EXPECT_EQ(owner->reports[0], std::make_pair(message, std::string("loaded")));
    EXPECT_FALSE(view->IsHomeShown());

    owner->answer = 1;
    view->GetBrowser()->FollowLink("b.htm", CString());
    ASSERT_EQ(owner->reports.size(), 2u);
    EXPECT_EQ(owner->reports[1], std::make_pair(WPARAM(0), std::string(b.GetString())));
    EXPECT_EQ(view->GetLocationURL(), start);

    owner->answer = 0;
    view->GetBrowser()->FollowLink("none.htm", CString());
    ASSERT_EQ(owner->reports.size(), 4u);
    EXPECT_EQ(owner->reports[3], std::make_pair(message, std::string("missing")));
    owner->DestroyWindow();
}

TEST_F(VqHtmlViewTest, TheEngineLiesInABrowseSiteThatSkipsOnlyTheRunsFirstNavigation) {
    auto* owner = new OwnerWnd;
    ASSERT_TRUE(owner->Create(nullptr, "主", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
    const CString a = Page("a.htm", "a"), b = Page("b.htm", "b"), c = Page("c.htm", "c");
    auto* first = new CVqHtmlView;
    first->SetOwner(owner);
    MakeView(first);
    auto* second = new CVqHtmlView;
    second->SetOwner(owner);
    MakeView(second);
    ASSERT_NE(dynamic_cast<CVqBrowseWnd*>(second->GetBrowserSite()), nullptr);
    EXPECT_EQ(second->GetBrowser()->GetParent(), second->GetBrowserSite());

    // The run's first navigation reaches no hook: the owner hears only of
    // the load. Later ones, in any view, go through the hook, which tells
    // the owner of the click and cancels when the owner answers so.
    first->Navigate(a);
    ASSERT_EQ(owner->reports.size(), 1u);
    EXPECT_EQ(owner->reports[0].first, WPARAM(g_uMsgHtmlClickUrl));
    owner->reports.clear();
    owner->answer = 1;
    second->Navigate(b);
    ASSERT_EQ(owner->reports.size(), 1u);
    EXPECT_EQ(owner->reports[0], std::make_pair(WPARAM(0), std::string(b.GetString())));
    EXPECT_NE(second->GetLocationURL(), b);
    owner->reports.clear();
    owner->answer = 0;
    first->GetBrowser()->FollowLink(c, CString());
    EXPECT_EQ(owner->reports.front(), std::make_pair(WPARAM(0), std::string(c.GetString())));
    EXPECT_EQ(first->GetLocationURL(), c);
    EXPECT_EQ(CVqBrowseWnd::GetLastNavigateUrl(), c);
    owner->DestroyWindow();
}

// A panel's page that is missing never shows as the engine's error page
// with its bare path: Setting\default.htm stands in, else a short line; a
// full page and a view with an owner keep the engine's page.
TEST_F(VqHtmlViewTest, AnEmbeddedViewShowsTheDefaultPageOrALineForAMissingPage) {
    const auto open = [&](BOOL embedded) {
        auto* view = new CVqHtmlView;
        view->SetEmbedded(embedded);
        view->SetPageName("right.htm");  // SelfMenu has no such file
        MakeView(view);
        view->OnInitialUpdate();
        return view;
    };
    CVqHtmlView* full = open(FALSE);
    EXPECT_EQ(full->GetLocationName(), "无法找到该页");
    full->DestroyWindow();

    CVqHtmlView* strip = open(TRUE);
    const CString shown = strip->GetBrowser()->GetSource();
    EXPECT_NE(shown.Find(CVqHtmlView::kMissingPageText), -1) << shown.GetString();
    EXPECT_EQ(shown.Find("right.htm"), -1) << "no bare path";
    EXPECT_EQ(shown.Find("无法找到该页"), -1);
    // A link to a missing page later gives the same line.
    strip->GetBrowser()->FollowLink("gone.htm", CString());
    EXPECT_NE(strip->GetBrowser()->GetSource().Find(CVqHtmlView::kMissingPageText), -1);
    strip->DestroyWindow();

    Page("Setting/default.htm", "<html><head><title>本地页</title></head><body>备用</body></html>");
    strip = open(TRUE);
    EXPECT_EQ(strip->GetLocationURL(), GetDirectory(DIR_SETTING) + "default.htm");
    EXPECT_EQ(strip->GetLocationName(), "本地页");
    strip->DestroyWindow();

    // A stand-in page that cannot be read ends in the line, not in a loop.
    testsupport::WriteFileBytes(dir + "Setting/default.htm", std::string(9u << 20, 'x'));
    strip = open(TRUE);
    EXPECT_NE(strip->GetBrowser()->GetSource().Find(CVqHtmlView::kMissingPageText), -1);
    strip->DestroyWindow();
}

// No page of the web runs commands, whatever its host: not the host the
// program itself opened (a server names it), nor one reached by a link;
// its command links are cancelled before anyone sees them, while a plain
// link still goes to the owner.
TEST_F(VqHtmlViewTest, CommandLinksOfPagesOfTheWebDoNothingWhateverTheirHost) {
    httpserver::LoopbackHttpServer server;
    ASSERT_NE(server.Start(), 0);
    server.Script("/a.htm", httpserver::Ok("<a href=\"http://localhost/x.htm\">away</a>"));
    server.Script("/b.htm", httpserver::Ok("b"));
    auto* owner = new OwnerWnd;
    ASSERT_TRUE(owner->Create(nullptr, "主", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
    auto* view = new CVqHtmlView;
    view->SetOwner(owner);
    MakeView(view);
    view->OnInitialUpdate();

    view->Navigate(server.Url("/a.htm").c_str());
    ASSERT_TRUE(guitask::WaitServingGui([&] { return !view->GetBusy(); }, std::chrono::milliseconds(5000)));
    const std::string otherHost = "http://localhost:" + std::to_string(server.Port()) + "/b.htm";
    for (const bool followed : {false, true}) {
        if (followed) {
            owner->answer = 0;
            view->GetBrowser()->FollowLink(otherHost.c_str(), CString());
            ASSERT_TRUE(guitask::WaitServingGui([&] { return !view->GetBusy(); }, std::chrono::milliseconds(5000)));
            ASSERT_EQ(view->GetLocationURL(), otherHost.c_str());
        }
        owner->reports.clear();
        owner->answer = 1;
        view->GetBrowser()->FollowLink("p&工具条&29900", CString());
        EXPECT_TRUE(owner->reports.empty()) << followed;
        view->GetBrowser()->FollowLink("c.htm", CString());
        EXPECT_EQ(owner->reports.size(), 1u) << followed;
    }
    owner->DestroyWindow();
}

}  // namespace
