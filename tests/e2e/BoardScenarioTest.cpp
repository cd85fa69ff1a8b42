// The quote board through the real window: the row under the mouse, the
// right-button menu, the scroll bar, header sorting and the report tabs, with
// real X input on the 1600 x 1000 display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

// Where the board lies on the maximised window: the header row, the data
// rows (20 pixels each, the first row's centre), the vertical bar and the tabs.
constexpr int kHeaderY = 76;
constexpr int kFirstRowY = 100;
constexpr int kRowHeight = 20;
constexpr int kQuoteX = 400;
constexpr int kBarX = 1597;
// The board's tabs lie above the page tabs along the bottom of the window.
constexpr int kTabY = 935;

int RowY(int row) { return kFirstRowY + (row - 1) * kRowHeight; }

// The board's columns from the probe: the grid's left edge on the screen,
// each column's caption and width, and the grid's client width.
struct BoardColumns {
    int left = 0, client = 0;
    std::vector<std::pair<std::string, int>> columns;
    int Total() const {
        int total = 0;
        for (const auto& column : columns) total += column.second;
        return total;
    }
    int Width(const std::string& caption) const {
        for (const auto& column : columns)
            if (column.first == caption) return column.second;
        return -1;
    }
};

BoardColumns ReadColumns(const e2e::Session& session) {
    BoardColumns board;
    const std::vector<std::string> captions = e2e::Split(session.ProbeField("board.columns"), ',');
    const std::vector<std::string> parts = e2e::Split(session.ProbeField("board.widths"), '|');
    if (parts.size() != 3) return board;
    const std::vector<std::string> widths = e2e::Split(parts[1], ',');
    if (widths.size() != captions.size()) return board;
    board.left = std::atoi(parts[0].c_str());
    board.client = std::atoi(parts[2].c_str());
    for (size_t i = 0; i < captions.size(); ++i) board.columns.emplace_back(captions[i], std::atoi(widths[i].c_str()));
    return board;
}

// The centre of a column's header on the screen (the board at its first
// columns); -1 without the column.
int HeaderX(const e2e::Session& session, const std::string& caption) {
    const BoardColumns board = ReadColumns(session);
    int x = board.left;
    for (const auto& [name, width] : board.columns) {
        if (name == caption) return x + width / 2;
        x += width;
    }
    return -1;
}

class BoardScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    }
    void TearDown() override {
        if (session.Running()) {
            EXPECT_EQ(session.Stop(), 0) << session.Log();
        }
    }
    // 系统 → 导出文件: the dialog takes the typed name (replacing the default
    // one) and 是(Y) answers the program's question before it writes.
    void ExportTo(const std::string& path) {
        session.Key("alt+s");
        session.Key("e");
        const std::string exportTitle = e2e::Utf8(u8"导出文件"), confirm = e2e::Utf8(u8"确认提示");
        ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(exportTitle); })) << "导出文件 opens the export dialog";
        session.Key("ctrl+a");
        session.Type(path);
        session.Key("Return");
        ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(confirm); })) << "the program asks before writing";
        session.Key("y");
    }
    e2e::Session session;
};

// Offline on the demo folder the local store answers the index request: the
// status bar shows the indices' points beside the filled board (the start-up
// picture waits for both).
TEST_F(BoardScenario, TheStatusBarShowsTheIndicesBesideTheFilledBoard) {
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::string tickers = session.ProbeField("status.tickers");
        return tickers.find_first_of("123456789") != std::string::npos && tickers.find('.') != std::string::npos;
    })) << session.ProbeField("status.tickers") << session.Log();
    EXPECT_EQ(session.ProbeField("board.top"), "600000");
}

TEST_F(BoardScenario, TheMouseMovesTheRowAndTheRightButtonActsOnIt) {
    // A click on the eighth row makes it current.
    session.Click(kQuoteX, RowY(8));
    EXPECT_TRUE(session.WaitForField("board.row", "600007"));
    // The right button on the twelfth row: that row, and 技术分析 opens it.
    session.Click(kQuoteX, RowY(12), 3);
    EXPECT_TRUE(session.WaitForField("board.row", "600011"));
    session.Click(kQuoteX + 40, RowY(12) + 10);  // the menu's first item

    EXPECT_TRUE(session.WaitForField("page.id", "105"));
    EXPECT_EQ(session.ProbeField("page.stock"), "600011");
    // The click that chose the item went to the menu alone: the K-line
    // under it places no cross cursor there.
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("kline.bars").empty(); }));
    session.Screenshot("row-menu-kline");
    EXPECT_EQ(session.ProbeField("kline.crosscursor"), "");
}

TEST_F(BoardScenario, HeaderClicksSortAndTheBarPages) {
    const int rise = HeaderX(session, "涨幅%");
    ASSERT_GT(rise, 0) << session.ProbeField("board.widths");
    session.Click(rise, kHeaderY);
    EXPECT_TRUE(session.WaitForField("board.sort", "10057-"));
    session.Click(rise, kHeaderY);
    EXPECT_TRUE(session.WaitForField("board.sort", "10057+"));
    session.DoubleClick(375, kHeaderY);  // 现价
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.sort").rfind("10049", 0) == 0; }));
    // The board holds more rows than the window: its vertical bar is painted
    // beside them (arrows, track and thumb in more than two colours).
    const ImageData shot = session.Screenshot("vertical-bar");
    std::set<uint32_t> barColours;
    for (int y = kFirstRowY; y < kTabY - 20; ++y) barColours.insert(shot.Pixel(kBarX, y) & 0xFFFFFF);
    EXPECT_GE(barColours.size(), 3u);
    // A click on the bar below its thumb shows the next rows.
    const std::string top = session.ProbeField("board.top");
    session.Click(kBarX, 700);
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.top") != top; }));
}

// The bar's state from the probe: "min,max,page,pos;thumbLeft-thumbRight".
struct HorzBar {
    int max = 0, page = 0, pos = 0, thumbLeft = -1, thumbRight = -1;
};

HorzBar ReadHorzBar(const e2e::Session& session) {
    HorzBar bar;
    int min = 0;
    const std::string text = session.ProbeField("board.hbar");
    std::sscanf(text.c_str(), "%d,%d,%d,%d;%d-%d", &min, &bar.max, &bar.page, &bar.pos, &bar.thumbLeft, &bar.thumbRight);
    return bar;
}

TEST_F(BoardScenario, TheHorizontalBarBesideTheTabsReachesTheLastColumns) {
    // The bar (240 pixels at the right end of the tab band) shows a thumb
    // as long as the columns are wider than the window: on a window of 1000
    // pixels the board's columns are.
    constexpr int kWidth = 1000;
    constexpr int kBarLeft = kWidth - 240, kBarY = kTabY - 2, kRightArrowX = kWidth - 3;
    session.ResizeMainWindow(kWidth, 1000);
    ASSERT_TRUE(session.WaitUntil([&] { return ReadHorzBar(session).thumbRight > 0; })) << session.ProbeField("board.hbar");
    HorzBar bar = ReadHorzBar(session);
    EXPECT_GT(bar.max + 1, bar.page);
    EXPECT_EQ(bar.pos, 0);
    const std::string left = session.ProbeField("board.left");
    ASSERT_FALSE(left.empty());
    session.Screenshot("hbar-thumb");

    // Dragging the thumb to the right end brings the last columns in, and
    // no further than the last column's right edge.
    const int thumbX = kBarLeft + (bar.thumbLeft + bar.thumbRight) / 2;
    session.Drag(thumbX, kBarY, kWidth - 1, kBarY);
    const int limit = bar.max + 1 - bar.page;
    EXPECT_TRUE(session.WaitUntil([&] { return ReadHorzBar(session).pos == limit; })) << session.ProbeField("board.hbar");
    EXPECT_NE(session.ProbeField("board.left"), left);
    session.Screenshot("scrolled-right");

    // The right arrow stays at the end; the track before the thumb goes
    // back to the first columns; the right arrow steps a column again.
    // (A click at the pointer's own place waits for a move: each is a
    // pixel apart.)
    for (int i = 0; i < 3; ++i) session.Click(kRightArrowX - 8 + i, kBarY);
    EXPECT_EQ(ReadHorzBar(session).pos, limit);
    session.Click(kBarLeft + 16, kBarY);
    EXPECT_TRUE(session.WaitUntil([&] { return ReadHorzBar(session).pos == 0; })) << session.ProbeField("board.hbar");
    EXPECT_EQ(session.ProbeField("board.left"), left);
    session.Click(kRightArrowX - 5, kBarY);
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.left") != left; }));
}

// Every tab's columns end inside the window on 1600 pixels, the sorted
// tab's too; the stock tabs give their shared price columns like widths
// (a name column follows its tab's longest name).
TEST_F(BoardScenario, TheColumnsOfEveryTabEndInsideTheWindow) {
    // The columns, sized to their texts once the rows came, share the
    // window (less than a character per column is left over) and end
    // inside it.
    auto fits = [&] {
        const BoardColumns board = ReadColumns(session);
        const int leftOver = (static_cast<int>(board.columns.size()) + 2) * 12;
        return !board.columns.empty() && board.Total() <= board.client && board.Total() > board.client - leftOver;
    };
    ASSERT_TRUE(session.WaitUntil(fits)) << session.ProbeField("board.widths");
    const BoardColumns shanghai = ReadColumns(session);
    const int rise = HeaderX(session, "涨幅%");
    ASSERT_GT(rise, 0) << session.ProbeField("board.widths");
    session.Click(rise, kHeaderY);
    ASSERT_TRUE(session.WaitForField("board.sort", "10057-"));
    EXPECT_TRUE(session.WaitUntil(fits)) << session.ProbeField("board.widths");
    session.Screenshot("sorted-columns");

    session.Click(80, kTabY);  // 深证A股
    ASSERT_TRUE(session.WaitForField("board.top", "000001")) << session.ProbeField("board.top");
    // The columns are fitted to the texts a moment after the rows come: a
    // fit that holds for a few probe writes is the final one.
    auto settledFit = [&] {
        const std::string widths = session.ProbeField("board.widths");
        if (!fits()) return false;
        session.WaitUntil([] { return false; }, e2e::milliseconds(300));
        return session.ProbeField("board.widths") == widths;
    };
    EXPECT_TRUE(session.WaitUntil(settledFit)) << session.ProbeField("board.widths");
    const BoardColumns shenzhen = ReadColumns(session);
    for (const char* caption : {"代码", "现价", "涨跌", "涨幅%"})
        EXPECT_NEAR(shenzhen.Width(caption), shanghai.Width(caption), 12) << caption;
    session.Screenshot("shenzhen-columns");

    session.Click(157, kTabY);  // 上证指数
    ASSERT_TRUE(session.WaitForField("board.top", "1A0001")) << session.ProbeField("board.top");
    EXPECT_TRUE(session.WaitUntil(fits)) << session.ProbeField("board.widths");
    EXPECT_GT(ReadColumns(session).Width("昨收"), 0) << session.ProbeField("board.columns");
    session.Screenshot("index-columns");
}

// At the common screen widths every tab's columns end inside the window
// (the widest columns narrowed, no text cut); at 920 pixels, the narrowest
// window, the first columns show and the bar reaches the last ones.
TEST(BoardWidthsScenario, EveryTabsColumnsEndInsideTheWindowAtTheCommonWidths) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    e2e::SessionOptions options;
    options.width = 1920;
    options.height = 1080;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    auto fits = [&] {
        const BoardColumns board = ReadColumns(session);
        return !board.columns.empty() && board.Total() <= board.client;
    };
    for (const int width : {1920, 1600, 1440, 1366, 1280}) {
        session.ResizeMainWindow(width, 800);
        ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("main.rect") == "0,0," + std::to_string(width) + ",800"; }))
            << session.ProbeField("main.rect");
        const std::vector<std::string> tabs = e2e::Split(session.ProbeField("board.tabs"), ';');
        ASSERT_GE(tabs.size(), 4u) << session.ProbeField("board.tabs");
        for (size_t tab = 0; tab < 4; ++tab) {
            const std::string caption = tabs[tab].substr(0, tabs[tab].find('@'));
            int x = 0, y = 0;
            ASSERT_EQ(std::sscanf(tabs[tab].c_str() + caption.size(), "@%d,%d", &x, &y), 2) << tabs[tab];
            session.Click(x, y);
            EXPECT_TRUE(session.WaitForField("board.tab", caption)) << caption << " " << session.ProbeField("board.tab");
            EXPECT_TRUE(session.WaitUntil(fits)) << width << " " << caption << ": " << session.ProbeField("board.widths");
        }
        session.Screenshot("board-" + std::to_string(width));
    }
    session.ResizeMainWindow(920, 800);
    ASSERT_TRUE(session.WaitUntil([&] {
        const BoardColumns board = ReadColumns(session);
        int x = 0;
        for (const auto& [caption, width] : board.columns) {
            x += width;
            if (caption == "涨幅%") return x <= board.client && ReadHorzBar(session).thumbRight > 0;
        }
        return false;
    })) << session.ProbeField("board.widths") << " " << session.ProbeField("board.hbar");
    session.Screenshot("board-920");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The texts of "code=金额/换手率" rows of the board, by code.
std::map<std::string, std::pair<std::string, std::string>> Amounts(const e2e::Session& session) {
    std::map<std::string, std::pair<std::string, std::string>> rows;
    std::string text = session.ProbeField("board.amounts");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(at, end - at);
        const size_t eq = row.find('='), slash = row.find('/');
        if (eq != std::string::npos && slash != std::string::npos)
            rows[row.substr(0, eq)] = {row.substr(eq + 1, slash - eq - 1), row.substr(slash + 1)};
        at = end + 1;
    }
    return rows;
}

// Each tab lists its own market once, with amounts past 32 bits for the
// indexes and the turnover that the finance data gives.
TEST_F(BoardScenario, TheTabsShowTheirOwnRowsWithAmountsAndTurnover) {
    // 上证A股: every stock has a turnover.
    ASSERT_TRUE(session.WaitUntil([&] { return Amounts(session).size() >= 10; }));
    for (const auto& [code, texts] : Amounts(session)) {
        EXPECT_FALSE(texts.second.empty()) << code;
        EXPECT_EQ(texts.second.find("—"), std::string::npos) << code << " " << texts.second;
    }
    // 深证A股: its own stocks, each once, no index among them.
    session.Click(80, kTabY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.top").rfind("00", 0) == 0; }))
        << session.ProbeField("board.top");
    const std::string shenzhen = session.ProbeField("board.amounts");
    std::set<std::string> seen;
    for (const auto& [code, texts] : Amounts(session)) {
        EXPECT_EQ(code.find("2A"), std::string::npos) << code;
        EXPECT_TRUE(seen.insert(code).second) << code;
    }
    EXPECT_EQ(std::count(shenzhen.begin(), shenzhen.end(), '=') , static_cast<long>(seen.size())) << shenzhen;
    // 上证指数: the indexes' amounts are their own, not one 32-bit cap.
    session.Click(135, kTabY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.top").rfind("1A", 0) == 0; }))
        << session.ProbeField("board.top");
    session.Screenshot("index-amounts");
    const auto indexes = Amounts(session);
    ASSERT_FALSE(indexes.empty());
    std::set<std::string> amounts;
    for (const auto& [code, texts] : indexes) {
        EXPECT_EQ(texts.first.find("21474836"), std::string::npos) << code;
        amounts.insert(texts.first);
    }
    EXPECT_EQ(amounts.size(), indexes.size()) << session.ProbeField("board.amounts");
}

TEST_F(BoardScenario, EachTabKeepsItsPlace) {
    session.Click(kQuoteX, RowY(2));
    session.Keys({"Page_Down", "Page_Down"});
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.top") != "600000"; }));
    const std::string top = session.ProbeField("board.top");
    session.Click(80, kTabY);  // 深证A股
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.top").rfind("000", 0) == 0; }))
        << session.ProbeField("board.top");
    session.Click(30, kTabY);  // 上证A股
    EXPECT_TRUE(session.WaitForField("board.top", top));
}

// A sorted tab scrolled down: the next tab shows its own rows from its top,
// unsorted; back on the sorted tab its sort and its place come back.
TEST_F(BoardScenario, ASortedTabKeepsItsSortAndTheNextTabIsFilled) {
    const int rise = HeaderX(session, "涨幅%");
    ASSERT_GT(rise, 0) << session.ProbeField("board.widths");
    session.Click(rise, kHeaderY);
    ASSERT_TRUE(session.WaitForField("board.sort", "10057-"));
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("board.top").empty(); }));
    const std::string sortedTop = session.ProbeField("board.top");
    session.Click(kQuoteX, RowY(2));
    session.Keys({"Page_Down", "Page_Down"});
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::string top = session.ProbeField("board.top");
        return !top.empty() && top != sortedTop;
    }));
    const std::string top = session.ProbeField("board.top");
    session.Click(80, kTabY);  // 深证A股
    EXPECT_TRUE(session.WaitForField("board.top", "000001")) << session.ProbeField("board.top");
    EXPECT_EQ(session.ProbeField("board.sort"), "");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.quotes").find("000010=") != std::string::npos; }))
        << session.ProbeField("board.quotes");
    session.Screenshot("next-tab-filled");
    session.Click(30, kTabY);  // 上证A股
    EXPECT_TRUE(session.WaitForField("board.sort", "10057-"));
    EXPECT_TRUE(session.WaitForField("board.top", top)) << session.ProbeField("board.top");
    session.Screenshot("sorted-tab-back");
}

// The right button on a report tab selects that tab and opens no menu (the
// rows' menu would act on a row the trader never chose).
TEST_F(BoardScenario, TheRightButtonOnATabSelectsItWithoutAMenu) {
    const size_t shown = session.Windows().size();
    session.Click(80, kTabY, 3);  // 深证A股
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.top").rfind("000", 0) == 0; }))
        << session.ProbeField("board.top");
    session.Screenshot("tab-right-button");
    EXPECT_EQ(session.Windows().size(), shown);
}

TEST_F(BoardScenario, InsertAndF6ListTheOwnBlockAsItsFileHoldsIt) {
    // The demo's own block holds six stocks; Insert on the eighth row adds
    // 600007, and F6 lists the seven from the block file.
    session.Click(kQuoteX, RowY(8));
    ASSERT_TRUE(session.WaitForField("board.row", "600007"));
    session.Key("Insert");
    session.Key("F6");
    EXPECT_TRUE(session.WaitForField("board.tab", "自选板块")) << session.ProbeField("board.tab");
    EXPECT_TRUE(session.WaitForField("board.rows", "7")) << session.ProbeField("board.rows");
    EXPECT_EQ(session.ProbeField("board.top"), "600000");
    session.Screenshot("own-block");
    const std::string file = e2e::ReadBytes(session.Path(e2e::Utf8(u8"Block/自选板块.blk")));
    EXPECT_NE(file.find("600007"), std::string::npos);
}

TEST_F(BoardScenario, TheHeaderMenuSortsByTheClickedColumn) {
    // The right button on 现价's header opens the header menu; its second
    // item, 降序排列, sorts by 现价 with the largest first.
    session.Click(375, kHeaderY, 3);
    session.Screenshot("header-menu");
    session.Keys({"Down", "Down", "Return"});
    EXPECT_TRUE(session.WaitForField("board.sort", "10049-")) << session.ProbeField("board.sort");
}

}  // namespace

namespace {

// 系统 → 导出文件 on the board: the export dialog takes a name, 是(Y) confirms,
// and the file holds the board's rows.
TEST_F(BoardScenario, ExportFromTheSystemMenuWritesTheRows) {
    const std::string path = session.Path("board-export.txt");
    ASSERT_NO_FATAL_FAILURE(ExportTo(path));
    ASSERT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(path).find("600001") != std::string::npos; }))
        << "the file holds the board's rows";
    // The rows read as on screen: plain prices, no colour marks, no caption
    // for the information-mine column.
    const std::string text = e2e::ReadBytes(path);
    // The rows are numbered (序), then the information-mine column without a caption.
    EXPECT_EQ(text.rfind("\xd0\xf2\t\t", 0), 0u) << "序, then the information-mine column has no caption";
    EXPECT_EQ(text.find("10076"), std::string::npos) << "no column id as a caption";
    const size_t start = text.find("\r\n1\t\t600000\t");
    ASSERT_NE(start, std::string::npos);
    const std::string row = text.substr(start + 2, text.find("\r\n", start + 2) - start - 2);
    std::vector<std::string> fields;
    for (size_t from = 0, tab; (tab = row.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(row.substr(from, tab - from));
    ASSERT_GE(fields.size(), 7u);
    EXPECT_TRUE(fields[6].size() > 0 && std::isdigit(static_cast<unsigned char>(fields[6][0])))
        << "现价 is a plain number: " << fields[6];
    for (const std::string& field : fields) EXPECT_NE(field.rfind("+", 0), 0u) << "no colour mark: " << field;
}

// The fields of one exported line (each field is closed by a tab).
std::vector<std::string> ExportFields(const std::string& line) {
    std::vector<std::string> fields;
    for (size_t from = 0, tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    return fields;
}

// The board sorted by 现价 on its first page holds 41 rows on screen; the
// export writes all 150 stocks of 上证A股 in the sorted order, numbered.
TEST_F(BoardScenario, ExportWritesEveryRowOfTheSortedListNumbered) {
    session.Click(375, kHeaderY, 3);
    session.Keys({"Down", "Down", "Return"});  // 降序排列 by 现价
    ASSERT_TRUE(session.WaitForField("board.sort", "10049-")) << session.ProbeField("board.sort");
    // The sorted rows come a moment after the sort is set.
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("board.top").empty(); }));
    const std::string rowsShown = session.ProbeField("board.rows"), topShown = session.ProbeField("board.top");
    EXPECT_LT(std::stoi(rowsShown), 150) << "the page on screen holds part of the list";
    const std::string path = session.Path("sorted-export.txt");
    ASSERT_NO_FATAL_FAILURE(ExportTo(path));
    ASSERT_TRUE(session.WaitUntil([&] { return std::filesystem::exists(path); })) << session.Log();
    session.Screenshot("after-whole-export");

    const std::string text = e2e::ReadBytes(path);
    std::vector<std::string> lines;
    for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    ASSERT_EQ(lines.size(), 151u) << "the header and the 150 stocks";
    const std::vector<std::string> header = ExportFields(lines[0]);
    const auto column = [&](const std::string& caption) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), caption) - header.begin());
    };
    const size_t number = column("\xd0\xf2"), code = column("\xb4\xfa\xc2\xeb"), price = column("\xcf\xd6\xbc\xdb");
    ASSERT_LT(number, header.size()) << "序";
    ASSERT_LT(code, header.size()) << "代码";
    ASSERT_LT(price, header.size()) << "现价";
    std::set<std::string> codes;
    double before = 1e18;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = ExportFields(lines[i]);
        ASSERT_EQ(fields.size(), header.size()) << lines[i];
        EXPECT_EQ(fields[number], std::to_string(i)) << "序 of line " << i;
        EXPECT_EQ(fields[code].rfind("600", 0), 0u) << fields[code];
        codes.insert(fields[code]);
        ASSERT_FALSE(fields[price].empty()) << "every row has its price: " << lines[i];
        const double value = std::stod(fields[price]);
        EXPECT_LE(value, before) << "sorted by 现价, largest first: line " << i;
        before = value;
    }
    EXPECT_EQ(codes.size(), 150u) << "every stock once";
    // The board shows its page again, still sorted.
    EXPECT_EQ(session.ProbeField("board.sort"), "10049-");
    EXPECT_TRUE(session.WaitForField("board.rows", rowsShown)) << session.ProbeField("board.rows");
    EXPECT_EQ(session.ProbeField("board.top"), topShown);
}

// Sorted by 涨幅%, largest first, the board and its export list the rows in
// the order of the 涨幅% they show: no +3.05 above a +3.06.
TEST_F(BoardScenario, TheChangeSortAgreesWithTheShownChangeOnTheBoardAndInTheExport) {
    const int rise = HeaderX(session, "涨幅%");
    ASSERT_GT(rise, 0) << session.ProbeField("board.widths");
    session.Click(rise, kHeaderY);
    ASSERT_TRUE(session.WaitForField("board.sort", "10057-")) << session.ProbeField("board.sort");
    // The shown rows: "code=涨幅%/昨收", the sorted order top down.
    std::vector<double> shown;
    ASSERT_TRUE(session.WaitUntil([&] {
        shown.clear();
        for (const std::string& row : e2e::Split(session.ProbeField("board.changes"), ',')) {
            const size_t equals = row.find('='), slash = row.find('/');
            if (equals == std::string::npos || slash == std::string::npos) return false;
            const std::string change = row.substr(equals + 1, slash - equals - 1);
            if (change.find_first_of("0123456789") == std::string::npos) continue;
            shown.push_back(std::stod(change));
        }
        return shown.size() >= 20;
    })) << session.ProbeField("board.changes");
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i], shown[i - 1]) << "row " << i + 1 << " of " << session.ProbeField("board.changes");
    session.Screenshot("sorted-by-change");

    const std::string path = session.Path("change-export.txt");
    ASSERT_NO_FATAL_FAILURE(ExportTo(path));
    ASSERT_TRUE(session.WaitUntil([&] { return std::filesystem::exists(path); })) << session.Log();
    const std::string text = e2e::ReadBytes(path);
    std::vector<std::string> lines;
    for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    ASSERT_GT(lines.size(), 100u);
    const std::vector<std::string> header = ExportFields(lines[0]);
    const size_t change = static_cast<size_t>(std::find(header.begin(), header.end(), "\xd5\xc7\xb7\xf9%") - header.begin());
    ASSERT_LT(change, header.size()) << "涨幅%: " << lines[0];
    double before = 1e18;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = ExportFields(lines[i]);
        ASSERT_EQ(fields.size(), header.size()) << lines[i];
        if (fields[change].find_first_of("0123456789") == std::string::npos) continue;  // no trade: after the rest
        const double value = std::stod(fields[change]);
        EXPECT_LE(value, before) << "line " << i << ": " << lines[i];
        before = value;
    }
}

TEST_F(BoardScenario, AFailedExportIsToldAndLoggedWithItsCause) {
    // The chosen folder does not exist: the write fails, the trader is told,
    // and the run log keeps the line with the file's name.
    const std::string path = session.Path("no-such-folder/taken-export.txt");
    ASSERT_NO_FATAL_FAILURE(ExportTo(path));
    const bool told = session.WaitUntil([&] {
        for (const e2e::Window& window : session.Windows())
            if (window.width < 1000 && window.height < 400) return true;  // the program's message box
        return false;
    });
    EXPECT_TRUE(told) << "the trader is told the file was not written";
    session.Screenshot("export-failed");
    session.Key("Return");
    const std::string log = session.Path("Setting/runlog.dat");
    ASSERT_TRUE(session.WaitUntil([&] { return e2e::ReadBytes(log).find("taken-export.txt") != std::string::npos; }))
        << "the run log names the file that was not written";
    EXPECT_NE(e2e::ReadBytes(log).find("\xb5\xbc\xb3\xf6\xca\xa7\xb0\xdc"), std::string::npos) << "导出失败";
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
