// The news panel under the intraday chart in the real window: the feed of
// the stock's market, served on the loopback, lists its items; a double
// click on a row opens the article window with the item's page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

const char8_t* const kFeed =
    u8"<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>演示新闻</title>"
    u8"<item><title>浦发银行发布年度业绩快报（演示）</title><author>演示记者</author><category>公司</category>"
    u8"<pubDate>Tue, 10 Jun 2003 04:00:00 +0800</pubDate>"
    u8"<description><![CDATA[<p>这是一条<b>演示</b>新闻的正文，不是真实消息。</p>]]></description></item>"
    u8"<item><title>沪市成交额温和放大（演示）</title><author>市场部</author>"
    u8"<pubDate>2003-06-10 09:30:00</pubDate><description>演示正文二。</description></item>"
    u8"<item><title>央行开展公开市场操作（演示）</title><author>财经频道</author>"
    u8"<pubDate>10 Jun 2003 11:00:00 GMT</pubDate><description>演示正文三。</description></item>"
    u8"</channel></rss>";

class NewsPanelScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    e2e::Session session;
};

// Pixels in the band that differ from the band's first pixel (the panel's
// background).
int MarkedPixels(const ImageData& shot, int left, int top, int width, int height) {
    int marked = 0;
    const uint32_t background = shot.Pixel(left, top) & 0xFFFFFF;
    for (int y = top; y < top + height && y < shot.height; ++y)
        for (int x = left; x < left + width && x < shot.width; ++x) marked += (shot.Pixel(x, y) & 0xFFFFFF) != background;
    return marked;
}

TEST_F(NewsPanelScenario, TheIntradayNewsPanelListsTheFeedAndOpensAnArticle) {
    httpserver::LoopbackHttpServer server;
    ASSERT_NE(server.Start(), 0);
    server.Script("/news/rss/400.xml", httpserver::Ok(e2e::Utf8(kFeed)));
    e2e::SessionOptions options;
    const std::string host = server.HostPort();
    options.prepareHome = [host](const std::string& home) {
        std::ofstream(home + "/Setting/CorvelStar.ini", std::ios::app) << "\r\n[RSS]\r\nHost1=" << host << "\r\n";
    };
    ASSERT_TRUE(session.Start(options)) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");
    // End steps the lower figure; the news panel is the second step.
    for (int press = 0; press < 6 && session.ProbeField("trend.submode").rfind("5|", 0) != 0; ++press) {
        session.Key("End");
        session.WaitUntil([&] { return session.ProbeField("trend.submode").rfind("5|", 0) == 0; },
                          e2e::milliseconds(2000));
    }
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("rss.list").rfind("3|", 0) == 0; }))
        << session.ProbeField("rss.list") << " / " << session.ProbeField("trend.submode");
    EXPECT_GE(server.RequestCount("/news/rss/400.xml"), 1u);

    const std::vector<std::string> list = e2e::Split(session.ProbeField("rss.list"), '|');
    ASSERT_GE(list.size(), 3u + 9u);
    EXPECT_EQ(list[4], "2003/06/10 04:00:00");
    EXPECT_EQ(list[7], "2003/06/10 09:30:00");
    EXPECT_EQ(list[10], "10 Jun 2003 11:00:00 GMT");
    const std::vector<std::string> area = e2e::Split(list[1], ',');
    ASSERT_EQ(area.size(), 4u);
    const int x = std::atoi(area[0].c_str()), y = std::atoi(area[1].c_str());
    const int width = std::atoi(area[2].c_str()), height = std::atoi(area[3].c_str());
    const int rowHeight = std::atoi(list[2].c_str());
    ASSERT_GT(rowHeight, 4);
    ASSERT_GT(height, 4 * rowHeight);
    const ImageData shot = session.Screenshot("rss-list");
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(MarkedPixels(shot, x + 2, y + row * rowHeight, width / 2, rowHeight), 20) << "row " << row;
    EXPECT_EQ(MarkedPixels(shot, x + 2, y + 4 * rowHeight, width - 40, rowHeight), 0) << "nothing below the rows";

    // A double click on the first row opens its article.
    const std::string article = e2e::Utf8(u8"资讯内容浏览器");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(article); ++attempt) {
        session.DoubleClick(x + 60, y + rowHeight / 2);
        session.WaitUntil([&] { return session.HasWindow(article); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(article)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("rss.detail").find("Disp.htm") != std::string::npos; }))
        << session.ProbeField("rss.detail");
    EXPECT_EQ(session.ProbeField("rss.detail").substr(0, 2), "1|");
    e2e::Window window;
    ASSERT_TRUE(session.FindWindow(article, window));
    const ImageData page = session.Screenshot("rss-detail");
    // The page: a white sheet with the title and text in dark letters.
    EXPECT_EQ(page.ColorAt(window.x + window.width - 20, window.y + window.height - 20), RGB(255, 255, 255));
    int dark = 0;
    for (int py = window.y + 4; py < window.y + 60; ++py)
        for (int px = window.x + 4; px < window.x + window.width / 2; ++px) dark += page.ColorAt(px, py) == RGB(0, 0, 0);
    EXPECT_GT(dark, 30) << "the title is drawn";
    std::ifstream shown(session.Path("RSSItemData/Disp.htm"));
    const std::string text((std::istreambuf_iterator<char>(shown)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("2003/06/10 04:00:00"), std::string::npos) << text;
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

namespace {

// Starts the terminal on 600000's intraday page with its news panel showing
// a feed of 30 items, longer than the panel, so the painted bar shows.
bool StartWithLongFeed(e2e::Session& session, httpserver::LoopbackHttpServer& server) {
    std::string feed = e2e::Utf8(u8"<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel><title>演示新闻</title>");
    for (int i = 1; i <= 30; ++i)
        feed += e2e::Utf8(u8"<item><title>演示新闻") + std::to_string(i) + e2e::Utf8(u8"</title><author>演示</author>") +
                "<pubDate>2003-06-10 09:" + std::to_string(10 + i) + ":00</pubDate><description>x</description></item>";
    feed += "</channel></rss>";
    if (server.Start() == 0) return false;
    server.Script("/news/rss/400.xml", httpserver::Ok(feed));
    e2e::SessionOptions options;
    const std::string host = server.HostPort();
    options.prepareHome = [host](const std::string& home) {
        std::ofstream(home + "/Setting/CorvelStar.ini", std::ios::app) << "\r\n[RSS]\r\nHost1=" << host << "\r\n";
    };
    if (!session.Start(options)) {
        ADD_FAILURE() << session.Error();
        return false;
    }
    session.MoveMouse(60, 960);
    if (!session.ShowStock("600000") || !session.WaitForField("page.id", "96")) {
        ADD_FAILURE() << session.ProbeField("page.stock") << " " << session.ProbeField("page.id");
        return false;
    }
    for (int press = 0; press < 6 && session.ProbeField("trend.submode").rfind("5|", 0) != 0; ++press) {
        session.Key("End");
        session.WaitUntil([&] { return session.ProbeField("trend.submode").rfind("5|", 0) == 0; },
                          e2e::milliseconds(2000));
    }
    if (!session.WaitUntil([&] { return session.ProbeField("rss.list").rfind("30|", 0) == 0; })) {
        ADD_FAILURE() << session.ProbeField("rss.list");
        return false;
    }
    if (!session.WaitUntil([&] { return e2e::Split(session.ProbeField("rss.scroll"), '|').size() == 2 &&
                                        !e2e::Split(session.ProbeField("rss.scroll"), '|')[1].empty(); })) {
        ADD_FAILURE() << session.ProbeField("rss.scroll");
        return false;
    }
    return true;
}

int TopRow(e2e::Session& session) { return std::atoi(e2e::Split(session.ProbeField("rss.scroll"), '|')[0].c_str()); }

}  // namespace

// A feed longer than the panel: the painted bar lies over the list's scroll
// bar and passes the clicks through, so its lower arrow scrolls a row and
// the channel below its thumb a page.
TEST_F(NewsPanelScenario, ThePaintedBarOverALongFeedScrollsTheRowsItIsClickedOn) {
    httpserver::LoopbackHttpServer server;
    ASSERT_TRUE(StartWithLongFeed(session, server));
    std::vector<std::string> scroll = e2e::Split(session.ProbeField("rss.scroll"), '|');
    EXPECT_EQ(scroll[0], "0");
    const std::vector<std::string> bar = e2e::Split(scroll[1], ',');
    ASSERT_EQ(bar.size(), 4u);
    const int left = std::atoi(bar[0].c_str()), top = std::atoi(bar[1].c_str());
    const int right = std::atoi(bar[2].c_str()), bottom = std::atoi(bar[3].c_str());
    ASSERT_GT(bottom - top, 45) << "tall enough to be painted";
    const ImageData shot = session.Screenshot("rss-scroll-bar");
    // The painted bar: its dark frame, not the list's plain grey bar.
    EXPECT_EQ(shot.ColorAt(left, (top + bottom) / 2), RGB(130, 130, 130));

    session.Click((left + right) / 2, bottom - 6);
    ASSERT_TRUE(session.WaitUntil([&] { return e2e::Split(session.ProbeField("rss.scroll"), '|')[0] == "1"; }))
        << "the lower arrow scrolls a row: " << session.ProbeField("rss.scroll");
    session.Click((left + right) / 2, bottom - 22);
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(e2e::Split(session.ProbeField("rss.scroll"), '|')[0].c_str()) > 2; }))
        << "the channel below the thumb scrolls a page: " << session.ProbeField("rss.scroll");
    session.Screenshot("rss-scrolled");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The wheel over the news list and the list's keys scroll its rows, and the
// painted bar follows: its thumb moves down the channel.
TEST_F(NewsPanelScenario, TheWheelAndTheKeysScrollTheNewsAndThePaintedBarFollows) {
    httpserver::LoopbackHttpServer server;
    ASSERT_TRUE(StartWithLongFeed(session, server));
    EXPECT_EQ(TopRow(session), 0);
    const std::vector<std::string> bar = e2e::Split(e2e::Split(session.ProbeField("rss.scroll"), '|')[1], ',');
    ASSERT_EQ(bar.size(), 4u);
    const int left = std::atoi(bar[0].c_str()), top = std::atoi(bar[1].c_str());
    const int right = std::atoi(bar[2].c_str()), bottom = std::atoi(bar[3].c_str());
    ASSERT_GT(bottom - top, 45);
    // A point of the channel just above the lower arrow, a quarter across:
    // the channel runs light to dark there, the thumb dark to light.
    const int probeX = left + (right - left) / 4, probeY = bottom - 20;
    const COLORREF channel = session.Screenshot("rss-wheel-before").ColorAt(probeX, probeY);

    const std::vector<std::string> list = e2e::Split(session.ProbeField("rss.list"), '|');
    const std::vector<std::string> area = e2e::Split(list[1], ',');
    const int listX = std::atoi(area[0].c_str()) + 60, listY = std::atoi(area[1].c_str()) + std::atoi(area[3].c_str()) / 2;
    session.Click(listX, listY, 5);
    ASSERT_TRUE(session.WaitUntil([&] { return TopRow(session) > 0; }, e2e::milliseconds(3000)))
        << "the wheel scrolls down: " << session.ProbeField("rss.scroll");
    const int afterWheel = TopRow(session);
    // Each press a pixel apart: xdotool's synchronous move waits for a move.
    session.Click(listX + 1, listY, 4);
    EXPECT_TRUE(session.WaitUntil([&] { return TopRow(session) < afterWheel; }, e2e::milliseconds(3000)))
        << "and back up: " << session.ProbeField("rss.scroll");

    // A row clicked takes the keys: End goes to the last row.
    session.Click(listX + 2, listY);
    session.Key("End");
    ASSERT_TRUE(session.WaitUntil([&] { return TopRow(session) > afterWheel; }, e2e::milliseconds(3000)))
        << "End shows the last row: " << session.ProbeField("rss.scroll");
    const ImageData shot = session.Screenshot("rss-keys-end");
    EXPECT_NE(shot.ColorAt(probeX, probeY), channel) << "the thumb lies at the channel's end";
    session.Key("Home");
    EXPECT_TRUE(session.WaitUntil([&] { return TopRow(session) == 0; }, e2e::milliseconds(3000)))
        << "Home shows the first: " << session.ProbeField("rss.scroll");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}
