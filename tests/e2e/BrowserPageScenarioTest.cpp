// The browser page through the real window: a ticker link opens it on a
// local page; that page's link for a new window opens a second tab in
// front showing a bordered table, a picture and a scrolling marquee; the
// 收藏 button's menu opens a favourite in the active tab; 收藏夹 shows the
// favourites and history window.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// A 24-bit picture of one colour (bottom-up rows padded to 4 bytes).
std::string SolidBitmap(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    const int row = (width * 3 + 3) / 4 * 4;
    const int size = 54 + row * height;
    std::string out(static_cast<size_t>(size), '\0');
    auto put = [&](int at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out[static_cast<size_t>(at + i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + static_cast<size_t>(y * row + x * 3);
            out[at] = static_cast<char>(b);
            out[at + 1] = static_cast<char>(g);
            out[at + 2] = static_cast<char>(r);
        }
    return out;
}

// "tabs|active|captions|address|zoom|l,t,r,b"
struct BrowserState {
    int tabs = 0, active = -1, zoom = -1;
    std::string captions, address;
    int left = 0, top = 0, right = 0, bottom = 0;
};
bool ParseBrowser(const std::string& text, BrowserState& state) {
    size_t at = 0;
    std::string parts[6];
    for (int i = 0; i < 6; ++i) {
        const size_t bar = text.find('|', at);
        parts[i] = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
        if (bar == std::string::npos) {
            if (i < 5) return false;
            break;
        }
        at = bar + 1;
    }
    state.tabs = std::atoi(parts[0].c_str());
    state.active = std::atoi(parts[1].c_str());
    state.captions = parts[2];
    state.address = parts[3];
    state.zoom = std::atoi(parts[4].c_str());
    return std::sscanf(parts[5].c_str(), "%d,%d,%d,%d", &state.left, &state.top, &state.right, &state.bottom) == 4;
}

// A home whose news line links to first.htm, a page with a link opening
// table.htm (a bordered table, a picture, a marquee) in a new window, and
// two favourites.
void PrepareBrowserHome(const std::string& home) {
    std::ofstream(home + "/Setting/dynnews.ini", std::ios::binary)
        << "[\xB5\xD8\xD6\xB7]\r\n\xB1\xEA\xCC\xE2=Address\r\n\xC4\xDA\xC8\xDD="
        << "a link line to a local page, a link line to a local page\r\nlink=" << home << "/first.htm\r\n";
    std::ofstream(home + "/first.htm", std::ios::binary)
        << "<html><head><title>First page</title></head><body bgcolor=#ffffff>"
           "<p><font size=6><a href=\"table.htm\" target=\"_blank\">open the table</a></font></p></body></html>";
    std::ofstream(home + "/table.htm", std::ios::binary)
        << "<html><head><title>Table page</title></head><body bgcolor=#ffffff>"
           "<table border=6 cellspacing=0 cellpadding=10 style=\"border-color:#0000ff;border-style:solid\">"
           "<tr><td>600000</td><td><img src=\"pic.bmp\" width=80 height=50></td></tr>"
           "<tr><td>600001</td><td>10.00</td></tr></table>"
           "<table width=400><tr><td bgcolor=#ffff00><marquee>moving news line</marquee></td></tr></table>"
           "</body></html>";
    std::ofstream(home + "/pic.bmp", std::ios::binary) << SolidBitmap(80, 50, 0, 200, 0);
    std::ofstream(home + "/InfoData/Favorites/first.url", std::ios::binary)
        << "[InternetShortcut]\r\nURL=" << home << "/first.htm\r\n";
    std::ofstream(home + "/InfoData/Favorites/empty.url", std::ios::binary) << "[InternetShortcut]\r\n";
}

// Opens the browser page from the news line and waits for its first page.
bool OpenBrowserPage(e2e::Session& session, BrowserState& state) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!session.WaitUntil(
            [&] { return e2e::Session::ParseRect(session.ProbeField("ticker.rect"), left, top, right, bottom); }))
        return false;
    for (int step = 1; step < 8 && state.tabs == 0; ++step) {
        session.Click(left + (right - left) * step / 8, (top + bottom) / 2);
        session.WaitUntil([&] { return ParseBrowser(session.ProbeField("info.browser"), state) && state.tabs > 0; },
                          std::chrono::milliseconds(3000));
    }
    return session.WaitUntil([&] {
        return ParseBrowser(session.ProbeField("info.browser"), state) && state.captions == "First page";
    });
}

TEST(BrowserPageScenario, ALinkOpensASecondTabAndTheFavouritesOpenInTheActiveTab) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = PrepareBrowserHome;
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    BrowserState state;
    ASSERT_TRUE(OpenBrowserPage(session, state))
        << session.ProbeField("info.browser") << " " << session.ProbeField("page.class");
    EXPECT_EQ(state.tabs, 1);

    // The page's link for a new window: a second tab, in front.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(state.left + 60, state.top + 22);
        opened = session.WaitUntil(
            [&] { return ParseBrowser(session.ProbeField("info.browser"), state) && state.tabs == 2; },
            std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.browser");
    ASSERT_TRUE(session.WaitUntil([&] {
        return ParseBrowser(session.ProbeField("info.browser"), state) && state.active == 1 &&
               state.captions == "First page,Table page";
    })) << session.ProbeField("info.browser");
    EXPECT_NE(state.address.find("table.htm"), std::string::npos) << state.address;

    // The picture: the table's blue border and the green picture inside
    // the active tab.
    session.WaitUntil([] { return false; }, std::chrono::milliseconds(500));
    const ImageData shot = session.Screenshot("browser-page");
    ASSERT_FALSE(shot.IsNull());
    int blue = 0, green = 0;
    for (int y = std::max(0, state.top); y < std::min(shot.height, state.bottom); ++y)
        for (int x = std::max(0, state.left); x < std::min(shot.width, state.right); ++x) {
            const uint32_t p = shot.Pixel(x, y) & 0xFFFFFF;
            blue += p == 0x0000FF;
            green += p == 0x00C800;
        }
    EXPECT_GT(blue, 200) << "the table's border";
    EXPECT_GE(green, 80 * 50 * 9 / 10) << "the picture";
    // The marquee's line moves.
    session.WaitUntil([] { return false; }, std::chrono::milliseconds(600));
    const ImageData later = session.Screenshot("browser-page-later");
    int moved = 0;
    for (int y = std::max(0, state.top); y < std::min(shot.height, state.bottom); ++y)
        for (int x = std::max(0, state.left); x < std::min(shot.width, state.right); ++x)
            moved += (shot.Pixel(x, y) & 0xFFFFFF) != (later.Pixel(x, y) & 0xFFFFFF);
    EXPECT_GT(moved, 20) << "the marquee scrolls";

    // 收藏: the favourites menu (first, empty); choosing "first" opens it
    // in the active tab.
    std::string bar = session.ProbeField("info.address");
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_EQ(4, std::sscanf(bar.c_str(), "%d,%d,%d,%d", &x, &y, &width, &height)) << bar;
    const int favoritesX = x + width + 4 + 48 + 4 + 20, buttonY = y + height / 2;
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        session.Click(favoritesX, buttonY);
        session.Screenshot("browser-favorites-menu");
        session.Key("Down");
        session.Key("Down");
        session.Key("Return");
        chosen = session.WaitUntil(
            [&] {
                return ParseBrowser(session.ProbeField("info.browser"), state) &&
                       state.address.find("first.htm") != std::string::npos;
            },
            std::chrono::milliseconds(3000));
        if (!chosen) session.Key("Escape");
    }
    EXPECT_TRUE(chosen) << session.ProbeField("info.browser");
    EXPECT_EQ(state.tabs, 2);
    EXPECT_EQ(state.active, 1);

    // 收藏夹: the favourites and history window.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        session.Click(x + width + 4 + 48 + 4 + 40 + 60 + 26, buttonY);
        shown = session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"收藏夹")); },
                                  std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(shown);
    session.Screenshot("favorites-window");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The tab's right-click menu sets the largest text and prints the page to a
// PDF file through the print dialog; Ctrl+Shift+X closes the active tab;
// Ctrl with the right click gives the page's own menu, whose 返回 brings
// the page before back.
TEST(BrowserPageScenario, TheRightClickMenuZoomsAndPrintsAndTheKeysCloseATab) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = PrepareBrowserHome;
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    BrowserState state;
    ASSERT_TRUE(OpenBrowserPage(session, state))
        << session.ProbeField("info.browser") << " " << session.ProbeField("page.class");
    const int blankX = (state.left + state.right) / 2, blankY = (state.top + state.bottom) / 2;

    // 字体大小(&X) ▸ 最大(&G).
    bool largest = false;
    for (int attempt = 0; attempt < 3 && !largest; ++attempt) {
        session.Click(blankX, blankY, 3);
        if (attempt == 0) session.Screenshot("browser-right-menu");
        session.Key("x");
        session.Key("g");
        largest = session.WaitUntil(
            [&] { return ParseBrowser(session.ProbeField("info.browser"), state) && state.zoom == 4; },
            std::chrono::milliseconds(3000));
        if (!largest) session.Key("Escape");
    }
    ASSERT_TRUE(largest) << session.ProbeField("info.browser");

    // A second tab, then 打印 on it: the print dialog, printing into a file.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(state.left + 60, state.top + 26);
        opened = session.WaitUntil(
            [&] { return ParseBrowser(session.ProbeField("info.browser"), state) && state.tabs == 2; },
            std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.browser");
    const std::string pdf = session.Path("printed.pdf");
    std::remove(pdf.c_str());
    bool dialog = false;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
        session.Click(blankX, blankY, 3);
        // 停止, 刷新, 复制, 打印 (the first two are disabled).
        session.Keys({"Down", "Down", "Down", "Down", "Return"});
        dialog = session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"打印")); },
                                   std::chrono::milliseconds(3000));
        if (!dialog) session.Key("Escape");
    }
    ASSERT_TRUE(dialog);
    session.Screenshot("browser-print-dialog");
    session.Key("alt+f");
    session.Key("ctrl+a");
    session.Type(pdf);
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(pdf).rfind("%PDF", 0) == 0; }))
        << "nothing printed into " << pdf;

    // Ctrl+Shift+X in the page closes its tab.
    session.Click(blankX, blankY);
    session.Key("ctrl+shift+x");
    EXPECT_TRUE(session.WaitUntil([&] {
        return ParseBrowser(session.ProbeField("info.browser"), state) && state.tabs == 1 &&
               state.captions == "First page";
    })) << session.ProbeField("info.browser");
    // The address field shows the address of the tab left in front, not the closed one's.
    const std::string field = session.ProbeField("info.address");
    const size_t text = field.find('|') + 1;
    EXPECT_EQ(field.substr(text, field.find('|', text) - text), state.address) << field;

    // Ctrl and the right button: the page's menu, only 返回 here; the
    // release of the click chooses nothing.
    session.ControlClick(blankX, blankY, 3);
    session.WaitUntil([] { return false; }, std::chrono::milliseconds(400));
    session.Screenshot("browser-page-menu");
    EXPECT_FALSE(session.ProbeField("info.browser").empty()) << "the menu's release chose nothing";
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("info.browser").empty(); }))
        << session.ProbeField("page.class");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace
