// The demo's split page of four analysis units in the real window: each
// unit shows its own content, the chart units with their bottom strips; in
// layout design a unit's 联动设置... links it to another unit, kept in the
// page list. The report unit lists its stocks with their quotes, and on a
// live market follows them. In layout design a unit takes an external
// program from 插入内容, which shows its window in the unit, is saved with
// the page and ends with it; a saved unit naming the plug-in library page
// shows the library chosen by a click. A unit takes the bid and ask levels
// (插入内容 → 股票信息 → 买卖盘); their double click opens the order detail of
// the unit's stock. A code typed over the page moves the unit with the
// keyboard and the units linked to it; a content chosen from a unit's menu
// opens no further menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>

#include "platform/Sha256.h"
#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

// Rows of the display whose pixels are not all the same colour.
int MixedRows(const ImageData& image, int left, int top, int right, int bottom) {
    int mixed = 0;
    for (int y = top; y < bottom; y += 4) {
        const COLORREF first = image.ColorAt(left, y);
        for (int x = left; x < right; x += 3) {
            if (image.ColorAt(x, y) != first) {
                ++mixed;
                break;
            }
        }
    }
    return mixed;
}

// The report unit's part of split.quotes: its rows with a price and its
// first row's price ("30@10.23"); {0, ""} while it lists none.
std::pair<int, std::string> ReportUnitQuotes(e2e::Session& session) {
    const std::string units = session.ProbeField("split.quotes");
    const std::string first = units.substr(0, units.find(';'));
    const size_t at = first.find('@');
    if (at == std::string::npos) return {0, ""};
    return {std::atoi(first.c_str()), first.substr(at + 1)};
}

// Starts the page as the start page (the file's texts are GBK).
void StartOnTheSplitPage(const std::string& home) {
    std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary) << "[启动首页]\r\n定制页面=演示拆分\r\n";
}

// 窗口 → 演示拆分 until the page shows its units.
bool OpenTheDemoSplitPage(e2e::Session& session) {
    const std::string units = "沪深报价*;走势图*;日线图*;报*";
    for (int attempt = 0; attempt < 3 && session.ProbeField("split.units") != units; ++attempt) {
        session.Click(497, 10);   // 窗口
        session.Click(540, 145);  // 3、演示拆分
        session.WaitUntil([&] { return session.ProbeField("split.units") == units; }, e2e::milliseconds(4000));
    }
    return session.ProbeField("split.units") == units;
}

// A pop-up menu whose top-left corner lies within 40 pixels of (x, y).
bool MenuNear(e2e::Session& session, int x, int y, e2e::Window& found) {
    for (const e2e::Window& w : session.Windows()) {
        if (w.width < 400 && w.height < 500 && std::abs(w.x - x) <= 40 && std::abs(w.y - y) <= 40) {
            found = w;
            return true;
        }
    }
    return false;
}

// Whether a running process was started from the program file.
bool ProgramRuns(const std::string& program) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string command = e2e::ReadBytes(entry.path().string() + "/cmdline");
        if (command.compare(0, program.size() + 1, program + std::string(1, '\0')) == 0) return true;
    }
    return false;
}

// How many pixels of the unit at the page's top left have the sample
// program's blue.
int ProgramPixels(e2e::Session& session, const std::string& shot) {
    const ImageData image = session.Screenshot(shot);
    int blue = 0;
    for (int y = 100; y < 480; y += 10)
        for (int x = 20; x < 780; x += 10) blue += image.ColorAt(x, y) == RGB(0x20, 0x40, 0xC0) ? 1 : 0;
    return blue;
}

// The external program of the page tests, offered as 演示程序 (the texts
// are GBK, as the file is).
void AddTheSampleProgram(const std::string& home) {
    const std::string folder = home + "/ExternExeProgram/Demo";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(EXTERN_PROGRAM_SAMPLE, folder + "/demo");
    std::ofstream(home + "/ExternExeProgram/ExternExeProgram.ini", std::ios::binary)
        << "[Demo]\r\nName=演示程序\r\nFileName=demo\r\nParam=--window\r\n";
    // The trader installed it: the program is on the trader's list.
    std::ofstream(home + "/Setting/trusted-code.lst", std::ios::binary | std::ios::app)
        << sha256::HexDigest(e2e::ReadBytes(folder + "/demo")) << "  ExternExeProgram/Demo/demo\n";
}

// The layout design menu is shorter than a page's own menu.
bool IsDesignMenu(const e2e::Window& menu) { return menu.height > 140 && menu.height < 175; }

// Layout design starts from the page's tab.
void StartDesigning(e2e::Session& session) {
    session.Key("Escape");
    session.Click(212, 962, 3);  // the page's tab
    session.Click(270, 882);     // 开始设计版面
}

// The report unit's right button in layout design; when the menu is the
// unit's own, designing starts instead and the caller tries again.
bool OpenTheReportUnitsDesignMenu(e2e::Session& session, e2e::Window& menu) {
    session.Key("Escape");
    session.Click(300, 300, 3);  // the report unit
    if (!session.WaitUntil([&] { return MenuNear(session, 300, 300, menu); }, e2e::milliseconds(3000))) return false;
    if (IsDesignMenu(menu)) return true;
    StartDesigning(session);
    return false;
}

// The design menu a right click at (x, y) opens at (menuX, menuY), its
// 窗口操作 open in operations (the page's tab starts designing when the
// menu is the page's own); false when they did not open.
bool OpenTheWindowOperations(e2e::Session& session, int x, int y, int menuX, int menuY, e2e::Window& menu,
                             e2e::Window& operations) {
    for (int attempt = 0; attempt < 4 && !MenuNear(session, menuX + 127, menuY, operations); ++attempt) {
        if (!MenuNear(session, menuX, menuY, menu)) {
            session.Click(x, y, 3);
            if (!session.WaitUntil([&] { return MenuNear(session, menuX, menuY, menu); }, e2e::milliseconds(3000)))
                continue;
        }
        if (!IsDesignMenu(menu)) {
            StartDesigning(session);
            continue;
        }
        session.Click(menu.x + 38, menu.y + 10);  // 窗口操作
        session.WaitUntil([&] { return MenuNear(session, menu.x + 127, menu.y, operations); }, e2e::milliseconds(2000));
    }
    return MenuNear(session, menuX + 127, menuY, operations);
}

// The program's right button asks for the page's menu at the page's top
// left; in layout design 窗口操作 → 关闭当前页面 there closes the page.
void CloseTheProgramsPage(e2e::Session& session) {
    e2e::Window menu, operations;
    ASSERT_TRUE(OpenTheWindowOperations(session, 300, 300, 2, 67, menu, operations)) << session.Log();
    session.Click(operations.x + 50, operations.y + 10);  // 关闭当前页面
}

TEST(SplitPageScenario, TheDemoSplitPageShowsItsFourUnits) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = StartOnTheSplitPage;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    session.MoveMouse(60, 960);
    // Probe values are the program's GBK text, as this file's plain literals.
    const std::string units = "沪深报价*;走势图*;日线图*;报*";
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("split.units") == units; }))
        << session.ProbeField("split.units") << " " << session.Log();
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("main.rect"), l, t, r, b));
    // The report, the K-line and the intraday unit draw their contents.
    bool drawn = false;
    ImageData shot;
    for (int i = 0; i < 20 && !drawn; ++i) {
        shot = session.Screenshot("split-page");
        const int midX = (l + r) / 2, midY = (t + 80 + b - 40) / 2;
        drawn = MixedRows(shot, l + 10, t + 90, midX - 10, midY - 10) > 10 &&
                MixedRows(shot, midX + 10, t + 90, r - 10, midY - 10) > 10 &&
                MixedRows(shot, l + 10, midY + 10, midX - 10, b - 50) > 10;
        if (!drawn) session.WaitUntil([] { return false; }, e2e::milliseconds(250));
    }
    EXPECT_TRUE(drawn);
    // The report unit lists its stocks with their quotes, not codes and
    // names alone.
    EXPECT_TRUE(session.WaitUntil([&] { return ReportUnitQuotes(session).first >= 10; }))
        << session.ProbeField("split.quotes");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The demo page's units are numbered 2 (report), 3 (intraday), 5 (K-line)
// and 6 (right-hand panel): the K-line unit is linked to the intraday and
// the panel unit, the panel unit to the K-line unit (the file's texts are
// GBK); StockToStock.ini pairs 600005 with 600001.
void LinkTheDemoUnits(const std::string& home) {
    const std::string file = home + "/" + e2e::Utf8(u8"SelfDir/页面设置.cfg");
    std::string text = e2e::ReadBytes(file);
    const size_t section = text.find("[演示拆分]");
    ASSERT_NE(section, std::string::npos);
    text.insert(text.find('\n', section) + 1, "5=3,6,\r\n6=5,\r\n");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(home + "/Setting/StockToStock.ini", std::ios::binary) << "[code]\r\n1101.600005=1101.600001\r\n";
}

// A click on a unit, a typed code and Enter until the units show the
// stocks (split.stocks).
bool TypeIntoUnit(e2e::Session& session, int x, int y, const std::string& code, const std::string& stocks) {
    for (int attempt = 0; attempt < 3 && session.ProbeField("split.stocks") != stocks; ++attempt) {
        session.Click(x, y);
        session.Type(code);
        session.Key("Return");
        session.WaitForField("split.stocks", stocks, e2e::milliseconds(4000));
    }
    return session.ProbeField("split.stocks") == stocks;
}

// A code typed over the page as it was read from its file: the unit with
// the keyboard and the units linked to it show the stock, the report unit
// keeps its list and a unit linked to none moves alone; the panel unit
// takes its click and the typed code too. With 代码联动 on, the intraday
// unit shows the code StockToStock.ini pairs with the typed one. Saved and
// opened again after a new start, the page follows typed codes as before.
TEST(SplitPageScenario, ATypedStockMovesTheCurrentUnitAndTheUnitsLinkedToIt) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = LinkTheDemoUnits;
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenTheDemoSplitPage(session)) << session.ProbeField("split.units") << session.Log();
    ASSERT_EQ(session.ProbeField("split.numbers"), "2;3;5;6");
    ASSERT_TRUE(session.WaitForField("split.stocks", "600000;600000;600000;600000"));
    EXPECT_TRUE(TypeIntoUnit(session, 1250, 200, "600005", "600000;600005;600005;600005"))
        << "the K-line unit and its intraday and panel units: " << session.ProbeField("split.stocks");
    session.Screenshot("split-linked-stocks");
    EXPECT_TRUE(TypeIntoUnit(session, 300, 650, "600003", "600000;600003;600005;600005"))
        << "the intraday unit alone: " << session.ProbeField("split.stocks");
    EXPECT_TRUE(TypeIntoUnit(session, 1200, 800, "600002", "600000;600003;600002;600002"))
        << "the panel unit and its K-line unit: " << session.ProbeField("split.stocks");
    // 代码联动 on the intraday unit: 窗口操作 → 代码联动 of its design menu.
    e2e::Window menu, sub;
    ASSERT_TRUE(OpenTheWindowOperations(session, 300, 650, 300, 650, menu, sub)) << session.Log();
    session.Screenshot("split-unit-operations");
    session.Click(sub.x + 50, sub.y + 97);  // 代码联动
    EXPECT_TRUE(TypeIntoUnit(session, 1250, 200, "600001", "600000;600005;600001;600001"))
        << "the intraday unit shows the paired code: " << session.ProbeField("split.stocks");
    session.Screenshot("split-paired-stock");
    // 版面保存 from the intraday unit's design menu writes the page.
    const std::string pageFile = session.Path(e2e::Utf8(u8"SelfDir/演示拆分.qte"));
    const std::string before = e2e::ReadBytes(pageFile);
    for (int attempt = 0; attempt < 3 && e2e::ReadBytes(pageFile) == before; ++attempt) {
        if (attempt > 0 && MenuNear(session, 300, 650, menu)) session.Key("Escape");
        session.Click(300, 650, 3);
        if (!session.WaitUntil([&] { return MenuNear(session, 300, 650, menu); }, e2e::milliseconds(3000))) continue;
        session.Click(menu.x + 38, menu.y + 107);  // 版面保存
        session.WaitUntil([&] { return e2e::ReadBytes(pageFile) != before; }, e2e::milliseconds(3000));
    }
    ASSERT_NE(e2e::ReadBytes(pageFile), before) << "the page was saved";
    EXPECT_EQ(session.Stop(), 0) << session.Log();

    // Opened again after a new start, the page still follows typed codes,
    // the intraday unit with its 代码联动.
    e2e::Session second;
    ASSERT_TRUE(second.Start(e2e::RestartOn(session.Home()))) << second.Error();
    ASSERT_TRUE(second.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenTheDemoSplitPage(second)) << second.ProbeField("split.units") << second.Log();
    EXPECT_TRUE(TypeIntoUnit(second, 1250, 200, "600005", "600000;600001;600005;600005"))
        << "the reopened page: " << second.ProbeField("split.stocks");
    second.Screenshot("split-reopened-linked");
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

// On a live market the report unit shows the server's quotes and follows
// them as the market moves (the server's clock runs a minute a second).
TEST(SplitPageScenario, OnALiveMarketTheReportUnitFollowsTheServersQuotes) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        StartOnTheSplitPage(home);
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    EXPECT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return ReportUnitQuotes(session).first >= 10; }, e2e::milliseconds(20000)))
        << session.ProbeField("split.quotes");
    const std::string first = ReportUnitQuotes(session).second;
    EXPECT_TRUE(session.WaitUntil([&] { return ReportUnitQuotes(session).second != first; }, e2e::milliseconds(30000)))
        << first << " " << session.ProbeField("split.quotes");
    session.Screenshot("split-page-live");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

// 窗口 → 演示拆分; the page tab's 开始设计版面; the report unit's right
// button offers 联动设置..., whose dialog links the first other unit: the
// page's section of SelfDir/页面设置.cfg then holds "<unit>=<other>,".
TEST(SplitPageScenario, ALinkSetInLayoutDesignIsWrittenToThePageList) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenTheDemoSplitPage(session)) << session.ProbeField("split.units") << session.Log();
    // The linking dialog's title names the unit: "请给“<unit>”设定关联页面".
    const std::string ending = e2e::Utf8(u8"设定关联页面");
    auto linkDialog = [&](e2e::Window& found) {
        for (const e2e::Window& w : session.Windows())
            if (w.title.size() > ending.size() && w.title.compare(w.title.size() - ending.size(), ending.size(), ending) == 0) {
                found = w;
                return true;
            }
        return false;
    };
    e2e::Window dialog;
    for (int attempt = 0; attempt < 3 && !linkDialog(dialog); ++attempt) {
        session.Click(212, 962, 3);  // the page's tab
        session.Click(270, 882);     // 开始设计版面
        session.Click(300, 300, 3);  // the report unit
        session.Click(370, 358);     // 联动设置...
        session.WaitUntil([&] { return linkDialog(dialog); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(linkDialog(dialog)) << session.Log();
    // The dialog fills its lists once shown: its title names the unit
    // between quotes without blanks, each unit by its number and what it
    // shows ("请给“分析单元：3（报价表）”设定关联页面").
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("dialog.lists").find("|1") != std::string::npos; }))
        << session.ProbeField("dialog.lists");
    const std::string lists = session.ProbeField("dialog.lists");
    const std::string caption = lists.substr(0, lists.find('|'));
    EXPECT_EQ(caption.find('"'), std::string::npos) << caption;
    EXPECT_EQ(caption.find(' '), std::string::npos) << caption;
    // (The probe gives the dialog's texts in UTF-8.)
    EXPECT_NE(caption.find(e2e::Utf8(u8"（报价表）”")), std::string::npos) << caption;
    for (const char8_t* shows : {u8"（分时）", u8"（K线）"})
        EXPECT_NE(lists.find(e2e::Utf8(shows)), std::string::npos) << e2e::Utf8(shows) << " " << lists;
    // Every unit is named by what it shows, a right-hand panel by its whole
    // name rather than its tab's one character ("报").
    for (const std::string& list : e2e::Split(lists.substr(lists.find('|') + 1), '|'))
        for (const std::string& row : e2e::Split(list, ';')) {
            if (row.find(e2e::Utf8(u8"分析单元：")) == std::string::npos) continue;
            EXPECT_NE(row.find(e2e::Utf8(u8"（")), std::string::npos) << "a unit without a name: " << row;
            EXPECT_EQ(row.find(e2e::Utf8(u8"（报）")), std::string::npos) << row;
        }
    session.Click(dialog.x + 52, dialog.y + 35);   // the first other unit
    session.Click(dialog.x + 238, dialog.y + 43);  // 添加 ->
    session.Screenshot("linked-pages");
    session.Click(dialog.x + 357, dialog.y + 152);  // 确认
    const std::string file = session.Path(e2e::Utf8(u8"SelfDir/页面设置.cfg"));
    auto linked = [&] {
        const std::string text = e2e::ReadBytes(file);
        const size_t start = text.find("[演示拆分]");
        if (start == std::string::npos) return false;
        const size_t end = text.find("\n[", start);
        const std::string section = text.substr(start, end == std::string::npos ? end : end + 1 - start);
        return std::regex_search(section, std::regex("\n[0-9]+=[0-9]+,\r?\n"));
    };
    EXPECT_TRUE(session.WaitUntil(linked)) << e2e::ReadBytes(file);
    EXPECT_FALSE(linkDialog(dialog)) << "确认 closes the dialog";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The screen centre of a page tab ("<selected>|<caption>@x,y[+];..."),
// false without it.
bool PageTabAt(e2e::Session& session, const std::string& captionUtf8, int& x, int& y) {
    const std::string tabs = session.ProbeField("page.tabs"), key = captionUtf8 + "@";
    const size_t at = tabs.find(key);
    if (at == std::string::npos) return false;
    return std::sscanf(tabs.c_str() + at + key.size(), "%d,%d", &x, &y) == 2;
}

// Pixels of the layout design colour (the bars between the units while
// the page is designed).
int DesignBarPixels(const ImageData& shot) {
    int count = 0;
    for (int y = 60; y < 940 && y < shot.height; y += 2)
        for (int x = 0; x < shot.width; x += 2) count += shot.ColorAt(x, y) == RGB(255, 204, 0) ? 1 : 0;
    return count;
}

// Design mode belongs to the page designed: its bars show it; on the board
// (another page) a row's right button gives the row's menu, not the design
// menu, and back on the split page design mode has ended with the leaving.
TEST(SplitPageScenario, DesignModeStaysWithItsPageAndEndsWhenThePageIsLeft) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenTheDemoSplitPage(session)) << session.ProbeField("split.units") << session.Log();
    const std::string page = "演示拆分";  // the probe's text, in the program's charset
    for (int attempt = 0; attempt < 3 && session.ProbeField("layout.design") != page; ++attempt) {
        StartDesigning(session);
        session.WaitForField("layout.design", page, e2e::milliseconds(3000));
    }
    ASSERT_EQ(session.ProbeField("layout.design"), page);
    int shown = 0;
    EXPECT_TRUE(session.WaitUntil([&] { return (shown = DesignBarPixels(session.Screenshot("design-on"))) > 300; }))
        << shown << " pixels of the design colour";

    int x = 0, y = 0;
    ASSERT_TRUE(PageTabAt(session, e2e::Utf8(u8"动态显示牌"), x, y)) << session.ProbeField("page.tabs");
    session.Click(x, y);
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    EXPECT_TRUE(session.WaitForField("layout.design", "")) << session.ProbeField("layout.design");
    std::string items;
    for (int attempt = 0; attempt < 3 && items.empty(); ++attempt) {
        session.Click(300, 200, 3);
        session.WaitUntil([&] { return !(items = session.ProbeField("menu.items")).empty(); }, e2e::milliseconds(3000));
    }
    ASSERT_FALSE(items.empty()) << "a row's right button opens a menu";
    EXPECT_EQ(items.find("40501:"), std::string::npos) << "the row's menu, not the design menu: " << items;
    EXPECT_EQ(items.find("40509:"), std::string::npos) << items;
    session.Screenshot("board-row-menu-after-design");
    session.Key("Escape");

    ASSERT_TRUE(PageTabAt(session, e2e::Utf8(u8"演示拆分"), x, y)) << session.ProbeField("page.tabs");
    session.Click(x, y);
    ASSERT_TRUE(session.WaitForField("split.units", "沪深报价*;走势图*;日线图*;报*")) << session.ProbeField("split.units");
    EXPECT_EQ(session.ProbeField("layout.design"), "");
    EXPECT_TRUE(session.WaitUntil([&] { return (shown = DesignBarPixels(session.Screenshot("design-off"))) == 0; }))
        << shown << " pixels of the design colour after leaving";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 开始设计版面 on the page's tab; the report unit's right button → 插入内容
// → 演示程序 until the program's window shows in the unit; then the
// program's own right button asks for the page's menu, whose 版面保存 writes
// the page with the program's unit.
void InsertTheProgramAndSaveThePage(e2e::Session& session) {
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenTheDemoSplitPage(session)) << session.ProbeField("split.units") << session.Log();
    e2e::Window menu, contents;
    for (int attempt = 0; attempt < 4 && session.ProbeField("split.programs") != "1;-;-;-"; ++attempt) {
        if (!OpenTheReportUnitsDesignMenu(session, menu)) continue;
        session.Click(menu.x + 50, menu.y + 29);  // 插入内容
        if (!session.WaitUntil([&] { return MenuNear(session, menu.x + 127, menu.y + 20, contents); },
                               e2e::milliseconds(3000)))
            continue;
        session.Screenshot("insert-content-menu");
        // 演示程序, the sixteenth item: the top of the menu's second column.
        session.Click(contents.x + contents.width - 30, contents.y + 12);
        session.WaitUntil([&] { return session.ProbeField("split.programs") == "1;-;-;-"; }, e2e::milliseconds(8000));
    }
    ASSERT_EQ(session.ProbeField("split.programs"), "1;-;-;-") << session.ProbeField("split.units") << session.Log();
    EXPECT_EQ(session.ProbeField("split.units"), "演示程序*;走势图*;日线图*;报*");
    EXPECT_TRUE(session.WaitUntil([&] { return ProgramPixels(session, "extern-program") > 500; }))
        << "the program's window fills the unit";
    const std::string pageFile = session.Path(e2e::Utf8(u8"SelfDir/演示拆分.qte"));
    const std::string before = e2e::ReadBytes(pageFile);
    for (int attempt = 0; attempt < 3 && e2e::ReadBytes(pageFile) == before; ++attempt) {
        if (!MenuNear(session, 2, 67, menu)) {
            session.Click(300, 300, 3);
            if (!session.WaitUntil([&] { return MenuNear(session, 2, 67, menu); }, e2e::milliseconds(3000))) continue;
        }
        session.Click(menu.x + 38, menu.y + 103);  // 版面保存
        session.WaitUntil([&] { return e2e::ReadBytes(pageFile) != before; }, e2e::milliseconds(3000));
    }
    EXPECT_NE(e2e::ReadBytes(pageFile).find("CViewExternExePage"), std::string::npos);
}

// Inserted in layout design, the program shows its window in the unit and
// is saved with the page; the terminal's end ends the program and after the
// next start the page opens with the program again in the unit; 关闭当前页面
// from the program's menu closes the page and ends the program.
TEST(SplitPageScenario, AnExternalProgramInsertedInLayoutDesignShowsItsWindowAndIsSavedWithThePage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = AddTheSampleProgram;
    e2e::Session first;
    ASSERT_TRUE(first.Start(options)) << first.Error();
    const std::string program = first.Path("ExternExeProgram/Demo/demo");
    InsertTheProgramAndSaveThePage(first);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ProgramRuns(program));
    EXPECT_EQ(first.Stop(), 0) << first.Log();
    EXPECT_TRUE(first.WaitUntil([&] { return !ProgramRuns(program); })) << "the terminal's end ends it";

    e2e::Session second;
    ASSERT_TRUE(second.Start(e2e::RestartOn(first.Home()))) << second.Error();
    const std::string again = second.Path("ExternExeProgram/Demo/demo");
    ASSERT_TRUE(second.WaitForField("board.top", "600000"));
    for (int attempt = 0; attempt < 3 && second.ProbeField("split.programs") != "1;-;-;-"; ++attempt) {
        second.Click(497, 10);   // 窗口
        second.Click(540, 145);  // 3、演示拆分
        second.WaitForField("split.programs", "1;-;-;-");
    }
    ASSERT_EQ(second.ProbeField("split.programs"), "1;-;-;-")
        << second.ProbeField("split.units") << " " << second.Log();
    EXPECT_TRUE(ProgramRuns(again));
    EXPECT_TRUE(second.WaitUntil([&] { return ProgramPixels(second, "extern-program-reopened") > 500; }));
    CloseTheProgramsPage(second);
    EXPECT_TRUE(second.WaitForField("split.units", "-;走势图*;日线图*;报*")) << second.ProbeField("split.units");
    EXPECT_TRUE(second.WaitUntil([&] { return !ProgramRuns(again); })) << "closing the page ends its program";
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

// The first unit's part of split.panels ("40031=23.47").
std::string FirstUnitPanel(e2e::Session& session) {
    const std::string panels = session.ProbeField("split.panels");
    return panels.substr(0, panels.find(';'));
}

// In layout design the report unit's 插入内容 → 股票信息 → 买卖盘 (the
// seventh of the stock panels) shows the bid and ask levels of the unit's
// stock, trade by trade; a double click on them opens that stock's order
// detail, whichever unit was in front.
TEST(SplitPageScenario, AUnitTakesTheBidAndAskLevelsFromItsContentsMenu) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenTheDemoSplitPage(session)) << session.ProbeField("split.units") << session.Log();
    // The unit shows the panel (split.panels reads no value of its grid).
    auto showsLevels = [&] { return FirstUnitPanel(session).compare(0, 6, "40031=") == 0; };
    e2e::Window menu, contents, stocks;
    for (int attempt = 0; attempt < 4 && !showsLevels(); ++attempt) {
        if (!OpenTheReportUnitsDesignMenu(session, menu)) continue;
        session.Click(menu.x + 50, menu.y + 29);  // 插入内容
        if (!session.WaitUntil([&] { return MenuNear(session, menu.x + 127, menu.y + 20, contents); },
                               e2e::milliseconds(3000)))
            continue;
        session.Click(contents.x + 50, contents.y + 210);  // 股票信息, the eleventh entry
        if (!session.WaitUntil([&] { return MenuNear(session, contents.x + 115, contents.y + 200, stocks); },
                               e2e::milliseconds(3000)))
            continue;
        session.Click(stocks.x + 45, stocks.y + 130);  // 买卖盘
        session.WaitUntil(showsLevels, e2e::milliseconds(8000));
    }
    ASSERT_TRUE(showsLevels()) << session.ProbeField("split.panels") << " " << session.ProbeField("split.units");
    // Four lines a trade, once the answer came: rows of the unit show mixed colours.
    EXPECT_TRUE(session.WaitUntil([&] { return MixedRows(session.Screenshot("right-levels"), 10, 80, 780, 480) > 40; }));
    // The stock the unit's table asks for ("600000|600000": the unit's, the
    // table's).
    const std::string unitStocks = session.ProbeField("split.stocks");
    const std::string asked = unitStocks.substr(0, unitStocks.find(';'));
    ASSERT_NE(asked.find('|'), std::string::npos) << unitStocks;
    const std::string stock = asked.substr(asked.find('|') + 1);
    // Another unit in front first: the double click still opens the order
    // detail of the levels' own stock, with its trades.
    session.Click(1100, 200);  // the K-line unit
    auto detailShown = [&] {
        const std::string table = session.ProbeField("detail.table");
        return table.rfind("104:" + stock + ":", 0) == 0 && table.compare(5 + stock.size(), 2, "0:") != 0;
    };
    for (int attempt = 0; attempt < 3 && !detailShown(); ++attempt) {
        session.DoubleClick(300, 250);
        session.WaitUntil(detailShown, e2e::milliseconds(6000));
    }
    EXPECT_TRUE(detailShown()) << session.ProbeField("detail.table") << " " << session.ProbeField("page.class");
    EXPECT_TRUE(session.WaitUntil([&] {
        const std::string title = session.ProbeField("detail.title");
        return title.find("[" + stock + "]-今日买卖盘明细") != std::string::npos;
    })) << session.ProbeField("detail.title");
    session.Screenshot("unit-order-detail");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// How many pixels of the unit at the page's top left have the sample
// plug-in view's dark blue.
int PluginViewPixels(e2e::Session& session, const std::string& shot) {
    const ImageData image = session.Screenshot(shot);
    int blue = 0;
    for (int y = 100; y < 480; y += 10)
        for (int x = 20; x < 780; x += 10) blue += image.ColorAt(x, y) == RGB(0, 0, 64) ? 1 : 0;
    return blue;
}

// A saved page whose unit names the plug-in library page (here the saved
// program page's unit, renamed) opens with the page's invitation; a click
// opens the chooser on the ExternDll folder, and the chosen library's view
// fills the unit.
TEST(SplitPageScenario, ASavedPluginLibraryPageInvitesAClickAndShowsTheChosenLibrarysView) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = AddTheSampleProgram;
    e2e::Session first;
    ASSERT_TRUE(first.Start(options)) << first.Error();
    InsertTheProgramAndSaveThePage(first);
    if (HasFatalFailure()) return;
    EXPECT_EQ(first.Stop(), 0) << first.Log();
    // Both class names have 18 characters: the record keeps its length.
    const std::string pageFile = first.Path(e2e::Utf8(u8"SelfDir/演示拆分.qte"));
    std::string bytes = e2e::ReadBytes(pageFile);
    const size_t at = bytes.find("CViewExternExePage");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 18, "CViewExternDllPage");
    std::ofstream(pageFile, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::create_directories(first.Path("ExternDll"));
    std::filesystem::copy_file(PLUGIN_PAGE_VIEW, first.Path("ExternDll/libPageSample_view.so"));

    e2e::Session second;
    ASSERT_TRUE(second.Start(e2e::RestartOn(first.Home()))) << second.Error();
    ASSERT_TRUE(second.WaitForField("board.top", "600000"));
    const std::string units = "演示程序*;走势图*;日线图*;报*";  // the unit keeps its caption
    for (int attempt = 0; attempt < 3 && second.ProbeField("split.units") != units; ++attempt) {
        second.Click(497, 10);   // 窗口
        second.Click(540, 145);  // 3、演示拆分
        second.WaitForField("split.units", units);
    }
    ASSERT_EQ(second.ProbeField("split.units"), units) << second.Log();
    const std::string chooser = e2e::Utf8(u8"打开");
    for (int attempt = 0; attempt < 3 && !second.HasWindow(chooser); ++attempt) {
        second.Click(400, 250);  // the invitation
        second.WaitUntil([&] { return second.HasWindow(chooser); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(second.HasWindow(chooser)) << second.Log();
    second.Screenshot("plugin-chooser");
    second.Type("libPageSample_view.so");
    second.Key("Return");
    EXPECT_TRUE(second.WaitUntil([&] { return !second.HasWindow(chooser); }));
    EXPECT_TRUE(second.WaitUntil([&] { return PluginViewPixels(second, "plugin-view") > 500; }))
        << "the library's view fills the unit";
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

}  // namespace

// Whether any pop-up menu is open.
bool AnyMenuOpen(e2e::Session& session) {
    for (const e2e::Window& w : session.Windows())
        if (w.width > 50 && w.width < 400 && w.height > 40 && w.height < 500) return true;
    return false;
}

// In layout design the report unit's 窗口操作 → 关闭当前页面 empties it.
static bool EmptyTheReportUnit(e2e::Session& session) {
    const std::string emptied = "-;走势图*;日线图*;报*";
    e2e::Window menu, sub;
    for (int attempt = 0; attempt < 4 && session.ProbeField("split.units") != emptied; ++attempt) {
        if (!OpenTheReportUnitsDesignMenu(session, menu)) continue;
        session.Click(menu.x + 38, menu.y + 10);  // 窗口操作
        if (!session.WaitUntil([&] { return MenuNear(session, menu.x + 127, menu.y, sub); }, e2e::milliseconds(2000)))
            continue;
        session.Click(sub.x + 50, sub.y + 10);  // 关闭当前页面
        session.WaitForField("split.units", emptied, e2e::milliseconds(3000));
    }
    return session.ProbeField("split.units") == emptied;
}

// The empty unit's right button → 单元操作 → 删除单元 removes the unit: the
// other units share the page.
TEST(SplitPageScenario, AnEmptyUnitIsDeletedFromItsUnitMenu) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenTheDemoSplitPage(session)) << session.ProbeField("split.units") << session.Log();
    ASSERT_TRUE(EmptyTheReportUnit(session)) << session.Log();
    const std::string left = "走势图*;日线图*;报*";
    e2e::Window menu, sub;
    for (int attempt = 0; attempt < 3 && session.ProbeField("split.units") != left; ++attempt) {
        session.Key("Escape");
        session.Click(300, 300, 3);
        if (!session.WaitUntil([&] { return MenuNear(session, 300, 300, menu); }, e2e::milliseconds(3000))) continue;
        session.Click(menu.x + 50, menu.y + 38);  // 单元操作
        if (!session.WaitUntil([&] { return MenuNear(session, menu.x + 144, menu.y + 29, sub); }, e2e::milliseconds(2000)))
            continue;
        session.Click(sub.x + 56, sub.y + 89);  // 删除单元
        session.WaitForField("split.units", left, e2e::milliseconds(3000));
    }
    ASSERT_EQ(session.ProbeField("split.units"), left) << session.Log();
    EXPECT_EQ(session.ProbeField("split.shown"), "1;1;1");
    // The unit below takes the deleted unit's place: no blank left there.
    const ImageData image = session.Screenshot("split-unit-deleted");
    EXPECT_NE(image.ColorAt(300, 150), RGB(255, 255, 255));
    EXPECT_NE(image.ColorAt(300, 450), RGB(255, 255, 255));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// In layout design the report unit's 窗口操作 → 关闭当前页面 empties it; the
// empty unit's right button → 单元操作 → 放大/缩小单元 zooms it over the
// page, and 插入内容 → 行情报价表 → 沪深报价 puts a report into it; a double
// click on a row of that report shows the other units again.
TEST(SplitPageScenario, AReportRowDoubleClickedInAZoomedUnitShowsTheHiddenUnits) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    ASSERT_TRUE(OpenTheDemoSplitPage(session)) << session.ProbeField("split.units") << session.Log();
    ASSERT_EQ(session.ProbeField("split.shown"), "1;1;1;1");
    e2e::Window menu, sub, third;
    ASSERT_TRUE(EmptyTheReportUnit(session)) << session.Log();
    // The empty unit's menu: 返回, 单元操作, 插入内容.
    for (int attempt = 0; attempt < 3 && session.ProbeField("split.shown") != "1;0;0;0"; ++attempt) {
        session.Key("Escape");
        session.Click(300, 300, 3);
        if (!session.WaitUntil([&] { return MenuNear(session, 300, 300, menu); }, e2e::milliseconds(3000))) continue;
        session.Click(menu.x + 50, menu.y + 38);  // 单元操作
        if (!session.WaitUntil([&] { return MenuNear(session, menu.x + 144, menu.y + 29, sub); }, e2e::milliseconds(2000)))
            continue;
        session.Screenshot("split-unit-menu");
        session.Click(sub.x + 56, sub.y + 109);  // 放大/缩小单元
        session.WaitForField("split.shown", "1;0;0;0", e2e::milliseconds(3000));
    }
    ASSERT_EQ(session.ProbeField("split.shown"), "1;0;0;0") << session.Log();
    const std::string report = "沪深报价*;走势图*;日线图*;报*";
    for (int attempt = 0; attempt < 3 && session.ProbeField("split.units") != report; ++attempt) {
        session.Key("Escape");
        session.Click(600, 400, 3);
        if (!session.WaitUntil([&] { return MenuNear(session, 600, 400, menu); }, e2e::milliseconds(3000))) continue;
        session.Click(menu.x + 50, menu.y + 58);  // 插入内容
        if (!session.WaitUntil([&] { return MenuNear(session, menu.x + 144, menu.y + 49, sub); }, e2e::milliseconds(2000)))
            continue;
        session.Click(sub.x + 56, sub.y + 9);  // 行情报价表
        if (!session.WaitUntil([&] { return MenuNear(session, sub.x + 115, sub.y, third); }, e2e::milliseconds(2000)))
            continue;
        session.Click(third.x + 51, third.y + 9);  // 沪深报价
        session.WaitForField("split.units", report, e2e::milliseconds(3000));
    }
    ASSERT_EQ(session.ProbeField("split.units"), report) << session.Log();
    // The chosen content ends the menus: the design menu does not open
    // again over the new report.
    session.WaitUntil([] { return false; }, e2e::milliseconds(1000));
    EXPECT_FALSE(AnyMenuOpen(session)) << "the design menu opened again";
    for (int i = 0; i < 30 && AnyMenuOpen(session); ++i) {
        session.Key("Escape");
        session.WaitUntil([] { return false; }, e2e::milliseconds(300));
    }
    EXPECT_EQ(session.ProbeField("split.shown"), "1;0;0;0") << "the report came into the zoomed unit";
    ASSERT_TRUE(session.WaitUntil([&] { return ReportUnitQuotes(session).first >= 10; }))
        << session.ProbeField("split.quotes");
    session.Screenshot("split-zoomed-report");
    for (int attempt = 0; attempt < 3 && session.ProbeField("split.shown") != "1;1;1;1"; ++attempt) {
        session.DoubleClick(150, 202);  // the report's sixth row
        session.WaitForField("split.shown", "1;1;1;1", e2e::milliseconds(3000));
    }
    EXPECT_EQ(session.ProbeField("split.shown"), "1;1;1;1") << session.Log();
    session.Screenshot("split-zoom-left");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}
