// The HTML status page in the real window: with the top status page
// switched on, the bar shows Face\1\2\status_top.htm, the index ticker's
// cells go into its ticker cell and the bulletins into its marquee, and a
// link of the page runs the program's command (here: the main menu page).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

class HtmlBarPageScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    e2e::Session session;
};

// The top status page, 24 pixels high: the link first, at the page's left
// edge, then the ticker cell and the marquee.
void PrepareStatusPage(const std::string& home) {
    // [选项] 是否使用超文本状态条_顶部=24, in the file's GBK.
    std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary)
        << "[\xD1\xA1\xCF\xEE]\r\n"
           "\xCA\xC7\xB7\xF1\xCA\xB9\xD3\xC3\xB3\xAC\xCE\xC4\xB1\xBE\xD7\xB4\xCC\xAC\xCC\xF5\x5F\xB6\xA5\xB2\xBF=24\r\n";
    std::filesystem::create_directories(home + "/Face/1/2");
    std::ofstream(home + "/Face/1/2/status_top.htm", std::ios::binary)
        << "<html><body style=\"margin:0\"><table cellspacing=0 cellpadding=1><tr>"
           "<td><a href=\"x&y&page&webmenu.htm\">MENU</a></td><td id=vq>none</td>"
           "<td width=400><MARQUEE>stale</MARQUEE></td></tr></table></body></html>";
}

TEST_F(HtmlBarPageScenario, TheStatusPageShowsTheTickerAndTheBulletinsAndItsLinkOpensTheMenuPage) {
    e2e::SessionOptions options;
    options.prepareHome = &PrepareStatusPage;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    // The demo's index ticker and bulletins (Setting\dynnews.ini) fill the
    // page: "status_top.htm|1|x,y,w,h|ticker|marquee".
    auto filled = [&] {
        const std::vector<std::string> page = e2e::Split(session.ProbeField("html.bars"), '|');
        return page.size() == 5 && page[0] == "status_top.htm" && page[1] == "1" &&
               page[3].find(e2e::Utf8(u8"沪")) != std::string::npos &&
               page[4].find(e2e::Utf8(u8"【演示数据】")) != std::string::npos;
    };
    ASSERT_TRUE(session.WaitUntil(filled)) << session.ProbeField("html.bars");
    const std::vector<std::string> page = e2e::Split(session.ProbeField("html.bars"), '|');
    EXPECT_EQ(page[4].find("stale"), std::string::npos);
    const std::vector<std::string> area = e2e::Split(page[2], ',');
    ASSERT_EQ(area.size(), 4u);
    const int x = std::atoi(area[0].c_str()), y = std::atoi(area[1].c_str());
    const int width = std::atoi(area[2].c_str()), height = std::atoi(area[3].c_str());
    EXPECT_GT(width, 800);
    EXPECT_GE(height, 20);

    // The page is drawn: dark letters on its white sheet, the link blue.
    const ImageData shot = session.Screenshot("html-status-page");
    int dark = 0, blue = 0;
    for (int py = y; py < y + height && py < shot.height; ++py)
        for (int px = x; px < x + width && px < shot.width; ++px) {
            const COLORREF c = shot.ColorAt(px, py);
            dark += GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
            blue += GetBValue(c) > 180 && GetRValue(c) < 80 && GetGValue(c) < 80;
        }
    EXPECT_GT(dark, 100) << "the ticker and the bulletins are drawn";
    EXPECT_GT(blue, 10) << "the link is drawn";

    // The link runs in the page's dialog: the main menu page comes to the front.
    auto onMenuPage = [&] { return session.ProbeField("html.page").rfind("主菜单|", 0) == 0; };
    for (int attempt = 0; attempt < 3 && !onMenuPage(); ++attempt) {
        session.Click(x + 14, y + 9);  // the page runs past the screen: its first line
        session.WaitUntil(onMenuPage, e2e::milliseconds(3000));
    }
    EXPECT_TRUE(onMenuPage()) << session.ProbeField("html.page") << " / " << session.ProbeField("html.bars");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace
