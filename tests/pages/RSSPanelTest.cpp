// The news panel of the charts and its article window: when it fetches,
// what its rows show, and how an article opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>  // std::chrono
#include <vector>

#include "app/DirectoryTable.h"
#include "app/LoginValues.h"
#include "app/MainProfile.h"
#include "info/rss/RSSDataBrowser.h"
#include "info/rss/RSSDetailInfo.h"
#include "info/rss/RSSFetchJob.h"
#include "app/BrowserPageView.h"
#include "platform/ForeignPage.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WindowFromPoint.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// Declares gbk because the narrow literals are GBK bytes. Titles are inserted without escaping, so
// they must not contain markup.
std::string Feed(std::initializer_list<const char*> titles) {
    std::string text = "<?xml version=\"1.0\" encoding=\"gbk\"?><rss><channel>";
    for (const char* title : titles)
        text += std::string("<item><title>") + title + "</title><pubDate>2003-06-10 04:00:00</pubDate>"
                "<author>记者</author></item>";
    return text + "</channel></rss>";
}

// Runs window events and queued GUI tasks on this thread until done holds or the time is up. The
// condition is tested after each round and before the deadline, so it is tested at least once. A
// condition that stays false turns this into a timed wait.
bool Pump(const std::function<bool()>& done, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        ProcessPendingEvents(5);
        guitask::ServePendingGuiTasks();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}

// Items without date and author, so their rows read "a1||".
RSSItemList Items(std::initializer_list<const char*> titles) {
    RSSItemList items;
    for (const char* title : titles) {
        auto item = std::make_unique<CRSSItem>();
        item->title = title;
        item->description = std::string("正文") + title;
        items.push_back(std::move(item));
    }
    return items;
}

StockInfo Stock(WORD market, const char* code) {
    StockInfo stock;
    stock.m_code.m_wMarket = market;
    stock.m_code.SetCodeText(code);
    return stock;
}

class RSSPanelTest : public ::testing::Test {
protected:
    // The server has to run before its address can be written to the profile, and the profile path
    // is set before the panel exists. The main window is set too before the panel is created.
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        folder = testsupport::MakeScratchDir("rsspanel");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(folder.c_str());
        profile = folder + "CorvelStar.ini";
        SetMainProfilePath(profile.c_str());
        ASSERT_NE(server.Start(), 0);
        WritePrivateProfileString("RSS", "Host1", server.HostPort().c_str(), profile.c_str());
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 500, nullptr, nullptr));
        app.m_pMainWnd = &host;
        InstallRSSDataBrowser();
        sink = CreateRSSDataBrowser(&host);
        ASSERT_NE(sink, nullptr);
        panel = dynamic_cast<CRSSDataBrowser*>(sink);
        ASSERT_NE(panel, nullptr);
        // The article template is kept for the whole process, so a test would otherwise see the
        // one read by an earlier test.
        CRSSDetailInfo::ForgetTemplate();
    }
    // Windows go first, then the fetches are waited for, all while the server is still alive as a
    // member. The close must return 1, so a test that closes the panel itself has to leave a new
    // one in sink.
    void TearDown() override {
        EXPECT_EQ(CloseRSSDataBrowser(sink), 1);
        if (CRSSDetailInfo* detail = RSSDetailInstance()) detail->DestroyWindow();
        EXPECT_EQ(RSSDetailInstance(), nullptr);
        EXPECT_TRUE(ShutdownRSSFetches(5000));
        app.m_pMainWnd = nullptr;
        host.DestroyWindow();
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
    }
    // Joins title, time and author with bars; a status text fills the first column alone and reads
    // "text||".
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        CListCtrlEx& list = panel->List();
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows.push_back(std::string(list.GetItemText(row, 0)) + "|" + list.GetItemText(row, 1).GetString() + "|" +
                           list.GetItemText(row, 2).GetString());
        return rows;
    }
    void WriteTemplate(const std::string& text) {
        testsupport::WriteFileBytes(folder + "RSSItemData/ReadTitle.txt", text);
    }
    // Reads back the file which the article view was told to show. Without a window or view the
    // result is empty.
    std::string ShownPage() {
        CRSSDetailInfo* detail = RSSDetailInstance();
        if (!detail || !detail->View()) return {};
        std::string path(detail->View()->GetPageUrl());
        for (char& c : path)
            if (c == '\\') c = '/';
        // The article is written from the feed: always marked as foreign.
        const std::string page = testsupport::ReadFileBytes(path);
        EXPECT_TRUE(foreignpage::IsMarked(page));
        // Cuts off the marker, whose length is that of a marked empty page. The min keeps substr
        // from throwing when the file is shorter than the marker, as when it could not be read.
        return page.substr(std::min(page.size(), foreignpage::Mark("").size()));
    }

    CWinApp app{"新闻测试"};
    CWnd host;
    std::string folder, profile;
    httpserver::LoopbackHttpServer server;
    // sink and panel point to the same object through two types, so both are stale once
    // CloseRSSDataBrowser has returned.
    IRSSListSink* sink = nullptr;
    CRSSDataBrowser* panel = nullptr;
};

TEST_F(RSSPanelTest, TheLastStockWithinHalfASecondIsFetchedAndItsItemsReplaceTheRows) {
    // The futures stock (0x4100) is served from 300.xml and the shares (0x1101) from 400.xml, so
    // the request counts tell which stock was fetched.
    server.Script("/news/rss/300.xml", httpserver::Ok(Feed({"一", "二", "三"})));
    const StockInfo shares = Stock(0x1101, "600000"), futures = Stock(0x4100, "IF2412");
    sink->ShowText("数据下载中,请稍候...");
    EXPECT_EQ(sink->SetStock(&shares), 1);
    // A null stock is refused with 0.
    EXPECT_EQ(sink->SetStock(nullptr), 0);
    EXPECT_EQ(sink->SetStock(&futures), 1);
    // The status row stays until items arrive; picking a stock does not clear the list.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"数据下载中,请稍候...||"}));
    ASSERT_TRUE(Pump([&] { return Rows().size() == 3; })) << Rows().size();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"一|2003/06/10 04:00:00|记者", "二|2003/06/10 04:00:00|记者",
                                                "三|2003/06/10 04:00:00|记者"}));
    EXPECT_EQ(server.RequestCount("/news/rss/300.xml"), 1u);
    EXPECT_EQ(server.RequestCount("/news/rss/400.xml"), 0u) << "the first stock was replaced before its fetch";
    EXPECT_EQ(panel->RunningJobCount(), 0u);
}

TEST_F(RSSPanelTest, ItemsDeliveredCloseTogetherShowTogetherAndALaterFlushReplacesThem) {
    RSSItemList first = Items({"a1", "a2"}), second = Items({"b1"}), later = Items({"c1"});
    const auto start = std::chrono::steady_clock::now();
    sink->AddItems(first);
    EXPECT_TRUE(first.empty()) << "the panel took the items";
    // Waits half of the panel's 200 ms, so the second delivery should arrive before the first has
    // been shown.
    Pump([] { return false; }, 100);
    sink->AddItems(second);
    // The two deliveries were close together only when a busy machine let
    // this process run within the panel's 200 ms; otherwise the first one
    // may rightly have shown alone already.
    const bool closeTogether = std::chrono::steady_clock::now() - start < std::chrono::milliseconds(190);
    if (closeTogether) {
        EXPECT_TRUE(Rows().empty()) << "nothing shows before the last delivery is 200 ms old";
    }
    // Accepts both outcomes: three rows shown together, or b1 alone after a1 and a2 had already
    // been shown and replaced.
    ASSERT_TRUE(Pump([&] { return Rows().size() == 3 || Rows() == std::vector<std::string>{"b1||"}; }));
    if (closeTogether) {
        EXPECT_EQ(Rows(), (std::vector<std::string>{"a1||", "a2||", "b1||"}));
    }
    sink->AddItems(later);
    // One row means that a new flush replaces the old rows; appending would give more.
    ASSERT_TRUE(Pump([&] { return Rows().size() == 1; }));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"c1||"}));
}

TEST_F(RSSPanelTest, AStatusRowOpensNothingAndAnUntitledItemOpensItsArticle) {
    WriteTemplate("<h1>『strTitle』</h1><p>『strDate』</p><div>『strDescription』</div>");
    sink->ShowText("等一下");
    // A status text fills a row but has no item behind it, so there is nothing to open.
    EXPECT_FALSE(panel->OpenRow(0));
    EXPECT_EQ(RSSDetailInstance(), nullptr);
    RSSItemList items = Items({""});
    // This form of date is shown unchanged in the list. The article puts it in capitals and drops
    // the zone: "10 JUN 2003 04:00".
    items[0]->pubDate = "10 Jun 2003 04:00 -0700";
    sink->AddItems(items);
    // Shows the waiting items at once, without the 200 ms delay.
    panel->FlushPending();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"|10 Jun 2003 04:00 -0700|"}));
    // The row's title is empty and it still opens, so the decision rests on the item and not on
    // the text shown.
    EXPECT_TRUE(panel->OpenRow(0));
    ASSERT_NE(RSSDetailInstance(), nullptr);
    EXPECT_TRUE(RSSDetailInstance()->IsWindowVisible());
    EXPECT_EQ(ShownPage(), "<h1></h1><p>10 JUN 2003 04:00</p><div>正文</div>");
}

TEST_F(RSSPanelTest, ThePlacedRectangleAgainNeitherMovesNorRepaints) {
    const CRect place(10, 20, 410, 220);
    sink->SetRect(place);
    CRect now;
    panel->GetWindowRect(&now);
    EXPECT_EQ(now.Size(), place.Size());
    EXPECT_EQ(panel->List().GetColumnWidth(0), 400 - 320) << "the title takes what time and author leave";
    // Moves the window without telling the panel. The next SetRect compares with the rectangle it
    // was last given, not with where the window is now, and so does nothing.
    panel->MoveWindow(0, 0, 50, 50, FALSE);
    sink->SetRect(place);
    panel->GetWindowRect(&now);
    EXPECT_EQ(now.Width(), 50) << "the same rectangle is not placed again";
}

TEST_F(RSSPanelTest, ClosingThePanelDuringAFetchLeavesTheJobToEndAlone) {
    httpserver::HttpAnswer slow = httpserver::Ok(Feed({"x"}));
    // 16 bytes every 10 ms stretch the answer, so that the fetch is still under way when the panel
    // is closed.
    slow.pieceBytes = 16;
    slow.pieceDelayMs = 10;
    server.Script("/news/rss/400.xml", slow);
    const StockInfo shares = Stock(0x1101, "600000");
    sink->SetStock(&shares);
    ASSERT_TRUE(Pump([&] { return panel->RunningJobCount() == 1; }));
    EXPECT_EQ(CloseRSSDataBrowser(sink), 1);
    sink = CreateRSSDataBrowser(&host);  // for the tear-down
    panel = dynamic_cast<CRSSDataBrowser*>(sink);
    // Counts the jobs of the whole process. The job whose panel has gone must still finish, and
    // the new panel must not count it as its own.
    ASSERT_TRUE(Pump([] { return RunningRSSFetchCount() == 0; }));
    EXPECT_EQ(panel->RunningJobCount(), 0u);
}

TEST_F(RSSPanelTest, TheArticleTemplateIsReadOnceAndTheWindowIsReused) {
    // The title holds the link's placeholder. The title is filled in before the link, so the
    // placeholder is replaced inside it as well.
    RSSItemList items = Items({"题『strLink』"});
    items[0]->link = "http://l/1";
    const CRSSItem& item = *items[0];
    // Missing at first: an empty page, and the template is tried again.
    CRSSDetailInfo* window = OpenRSSDetail(&item);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ShownPage(), "");
    // The failed read above was not remembered, so this template is picked up on the next opening.
    // From then on the text is kept, and the change further down has no effect.
    WriteTemplate("<b>『strTitle』</b>");
    EXPECT_EQ(OpenRSSDetail(&item), window) << "one window";
    EXPECT_EQ(ShownPage(), "<b>题http://l/1</b>") << "the link replaced inside the title";
    WriteTemplate("changed 『strTitle』");
    // Opening an article must bring back a minimised window and not merely fill it.
    window->ShowWindow(SW_MINIMIZE);
    EXPECT_EQ(OpenRSSDetail(&item), window);
    EXPECT_FALSE(window->IsIconic());
    EXPECT_EQ(ShownPage(), "<b>题http://l/1</b>") << "the template was kept";
    // Cancel hides the window and keeps it alive, so the pointer stays valid and the next opening
    // shows it again.
    window->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(RSSDetailInstance(), window) << "closing hides";
    EXPECT_FALSE(window->IsWindowVisible());
    OpenRSSDetail(&item);
    EXPECT_TRUE(window->IsWindowVisible());
}

}  // namespace

namespace {

// A news sink that is no panel.
class ForeignSink : public IRSSListSink {
public:
    int SetStock(const StockInfo*) override { return 0; }
    void SetRect(const CRect&) override {}
    void AddItems(RSSItemList&) override {}
    void ShowText(const char*) override {}
    void JobFinished(CRSSFetchJob*) override {}
    CWnd* GetWindow() override { return nullptr; }
};

}  // namespace

// While the user's rights hold the news function (20), or allow everything,
// no panel is made; only a panel is closed; a job's owner is cleared once
// and stays cleared.
TEST_F(RSSPanelTest, TheNewsRightWithholdsThePanelAndOnlyPanelsAreClosed) {
    // Two separate ways to withhold the panel: function 20 on its own, or the flag 0x1000. The
    // panel made in SetUp is not affected.
    for (const auto& grant : std::vector<std::function<void(RightsTable&)>>{
             [](RightsTable& r) { r.AddFunction(20); }, [](RightsTable& r) { r.flags |= 0x1000; }}) {
        GetLoginValues().EditRights(grant);
        EXPECT_EQ(CreateRSSDataBrowser(&host), nullptr);
        EXPECT_EQ(CreateRSSDataBrowser(&host), nullptr) << "every time";
        // Function list and flags are both reset, so the second grant is tested alone and the
        // tear-down and later tests meet no leftover rights.
        GetLoginValues().EditRights([](RightsTable& r) {
            r.Clear();
            r.flags = 0;
        });
    }
    EXPECT_EQ(CloseRSSDataBrowser(nullptr), 0);
    ForeignSink foreign;
    EXPECT_EQ(CloseRSSDataBrowser(&foreign), 0) << "no panel: touched nothing";

    CRSSFetchJob job("http://127.0.0.1/none.xml", nullptr, sink);
    EXPECT_EQ(job.Owner(), sink);
    EXPECT_EQ(DetachRSSSearchReceiver(&job), 1);
    // Detaching twice still returns 1: the result says that a job was given, not that an owner was
    // removed.
    EXPECT_EQ(DetachRSSSearchReceiver(&job), 1);
    EXPECT_EQ(job.Owner(), nullptr);
    EXPECT_EQ(DetachRSSSearchReceiver(nullptr), 0);
}

TEST_F(RSSPanelTest, ThePaintedBarLiesOverTheListsBarAndItsClicksScrollTheRows) {
    sink->SetRect(CRect(10, 20, 410, 220));
    panel->ShowWindow(SW_SHOW);
    RSSItemList items;
    // 30 rows in a panel 200 pixels high, enough to need a scroll bar.
    for (int i = 0; i < 30; ++i) {
        auto item = std::make_unique<CRSSItem>();
        item->title = "第" + std::to_string(i) + "条";
        items.push_back(std::move(item));
    }
    sink->AddItems(items);
    panel->FlushPending();
    CListCtrlEx& list = panel->List();
    ASSERT_EQ(30, list.GetItemCount());
    list.UpdateWindow();
    CRect bar;
    list.Overlay().GetWindowRect(&bar);
    ASSERT_FALSE(bar.IsRectEmpty()) << "30 rows do not fit: the list shows its bar and the painted one covers it";
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetScrollBarInfo(list.GetSafeHwnd(), OBJID_VSCROLL, &info));
    // Both rectangles are in screen coordinates. They must agree exactly, or the painted arrows
    // would not lie over the places that react.
    EXPECT_EQ(CRect(info.rcScrollBar), bar);
    // The painted bar lets the press through to the list, whose bar scrolls.
    const CPoint arrow(bar.CenterPoint().x, bar.bottom - 4);
    EXPECT_EQ(list.GetSafeHwnd(), ::WindowFromPoint(arrow));
    CPoint client = arrow;
    list.ScreenToClient(&client);
    // The message carries two 16-bit coordinates, so each is cut to a WORD. The bar lies outside
    // the client area, where a coordinate may exceed the client size.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    // The release ends the press, so the arrow does not go on repeating.
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    // One click on the arrow moves the list by one row, from 0 to 1.
    EXPECT_EQ(1, list.GetTopIndex());
    EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED)) << "no row was clicked";
}
