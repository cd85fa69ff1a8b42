// The page tabs along the bottom of the window: the demo's page group shows
// its three pages as tabs, the start board's tab selected; a click on a tab
// whose page is not open opens it and links the tab, a click on a linked tab
// brings its page back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

struct Tab {
    std::string caption;
    int x = 0;
    int y = 0;
    bool linked = false;
};

// The probe's "<selected>|<caption>@<x>,<y>[+];...".
std::vector<Tab> Tabs(const std::string& probe, int* selected = nullptr) {
    std::vector<Tab> tabs;
    const size_t bar = probe.find('|');
    if (bar == std::string::npos) return tabs;
    if (selected) *selected = std::stoi(probe.substr(0, bar));
    size_t at = bar + 1;
    while (at < probe.size()) {
        size_t end = probe.find(';', at);
        if (end == std::string::npos) end = probe.size();
        const std::string item = probe.substr(at, end - at);
        const size_t place = item.rfind('@');
        Tab tab;
        tab.caption = item.substr(0, place);
        std::string where = item.substr(place + 1);
        tab.linked = !where.empty() && where.back() == '+';
        if (tab.linked) where.pop_back();
        const size_t comma = where.find(',');
        tab.x = std::stoi(where.substr(0, comma));
        tab.y = std::stoi(where.substr(comma + 1));
        tabs.push_back(tab);
        at = end + 1;
    }
    return tabs;
}

TEST(PageTabsScenario, TheGroupsTabsOpenTheirPagesAndFollowTheActivePage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    ASSERT_TRUE(session.WaitUntil([&] { return Tabs(session.ProbeField("page.tabs")).size() == 3; }))
        << session.ProbeField("page.tabs");
    std::vector<Tab> tabs = Tabs(session.ProbeField("page.tabs"));
    EXPECT_EQ(tabs[0].caption, e2e::Utf8(u8"动态显示牌"));
    EXPECT_EQ(tabs[1].caption, e2e::Utf8(u8"技术分析"));
    EXPECT_EQ(tabs[2].caption, e2e::Utf8(u8"明细表"));
    // Over the status bar, along the bottom of the window.
    EXPECT_GT(tabs[0].y, 900);
    // The start board is the group's 动态显示牌: its tab is selected and
    // linked, and a click on it makes no second board.
    ASSERT_TRUE(session.WaitUntil([&] {
        int selected = -1;
        const std::vector<Tab> now = Tabs(session.ProbeField("page.tabs"), &selected);
        return selected == 0 && !now.empty() && now[0].linked;
    })) << session.ProbeField("page.tabs");
    session.Screenshot("page-tabs");
    session.Click(tabs[0].x, tabs[0].y);
    EXPECT_FALSE(session.WaitUntil([&] { return session.ProbeField("pages.frames") != "CViewReport"; },
                                   e2e::milliseconds(2000)))
        << session.ProbeField("pages.frames");

    // The detail page is not open: its tab opens it and is linked to it.
    session.Click(tabs[2].x, tabs[2].y);
    auto detailShown = [&] {
        int selected = -1;
        const std::vector<Tab> now = Tabs(session.ProbeField("page.tabs"), &selected);
        return now.size() == 3 && now[2].linked && selected == 2;
    };
    ASSERT_TRUE(session.WaitUntil(detailShown, e2e::milliseconds(10000))) << session.ProbeField("page.tabs");
    EXPECT_EQ(session.ProbeField("page.class"), "CViewDetail");
    session.Screenshot("page-tabs-detail");

    // The board's tab brings a board page to the front and is selected.
    tabs = Tabs(session.ProbeField("page.tabs"));
    session.Click(tabs[0].x, tabs[0].y);
    auto boardShown = [&] {
        int selected = -1;
        const std::vector<Tab> now = Tabs(session.ProbeField("page.tabs"), &selected);
        return now.size() == 3 && selected == 0 && session.ProbeField("page.class") == "CViewReport";
    };
    ASSERT_TRUE(session.WaitUntil(boardShown, e2e::milliseconds(10000))) << session.ProbeField("page.tabs");
    EXPECT_FALSE(session.HasWindow(e2e::Utf8(u8"提示")));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// A group may name the data search page: its tab opens the page as two HTML
// panes (the program's own HTML view, showing its start page), never an
// empty white window.
TEST(PageTabsScenario, TheSearchPagesTabShowsItsTwoHtmlPanes) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        // GBK: [当前打开分组] 动态显示牌, 技术分析, 数据搜索页面.
        std::ofstream(home + "/Setting/WindowTab.ini", std::ios::binary)
            << "[\xB5\xB1\xC7\xB0\xB4\xF2\xBF\xAA\xB7\xD6\xD7\xE9]\r\n"
            << "\xB6\xAF\xCC\xAC\xCF\xD4\xCA\xBE\xC5\xC6=\xB6\xAF\xCC\xAC\xCF\xD4\xCA\xBE\xC5\xC6\r\n"
            << "\xBC\xBC\xCA\xF5\xB7\xD6\xCE\xF6=\xBC\xBC\xCA\xF5\xB7\xD6\xCE\xF6\r\n"
            << "\xCA\xFD\xBE\xDD\xCB\xD1\xCB\xF7\xD2\xB3\xC3\xE6=\xCA\xFD\xBE\xDD\xCB\xD1\xCB\xF7\xD2\xB3\xC3\xE6\r\n";
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    ASSERT_TRUE(session.WaitUntil([&] { return Tabs(session.ProbeField("page.tabs")).size() == 3; }))
        << session.ProbeField("page.tabs");
    const std::vector<Tab> tabs = Tabs(session.ProbeField("page.tabs"));
    ASSERT_EQ(tabs[2].caption, e2e::Utf8(u8"数据搜索页面"));

    session.Click(tabs[2].x, tabs[2].y);
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("pages.frames").rfind("CViewSearchIndex", 0) == 0; },
                                  e2e::milliseconds(10000)))
        << session.ProbeField("pages.frames");
    EXPECT_FALSE(session.HasWindow(e2e::Utf8(u8"提示")));
    // The pane in front shows the start page (the main menu of SelfMenu).
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("html.page").find("webmenu.htm") != std::string::npos; }))
        << session.ProbeField("html.page");
    const ImageData shot = session.Screenshot("search-page");
    // The page's area above the tabs is dark, as the page it shows: no
    // white pane.
    int white = 0, total = 0;
    for (int y = 80; y < tabs[2].y - 40; y += 8)
        for (int x = 20; x < 1580; x += 8, ++total) white += (shot.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_LT(white * 20, total) << white << " white of " << total;
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
