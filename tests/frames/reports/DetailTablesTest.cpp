// The detail tables: binding, sorting and paging of the base; ticks,
// price levels, bars and index minutes taken from answers and pushes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/LocalDataChannel.h"
#include "grid/ColumnDef.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "grid/reports/detail/DetailColumnBlocks.h"
#include "platform/ui/RenderImage.h"
#include "grid/GridPaintSupport.h"
#include "tests/frames/reports/DetailFixture.h"
#include "tests/support/TestSupport.h"

using namespace detailtest;
using reporttest::Answer;
using reporttest::Deliver;
using reporttest::Record;

namespace {

// Feeds made-up answers and pushes to the four detail tables and checks both the records they keep
// and the texts and pixels they show. Most tests make a table, deliver a history answer with its
// request key, and then go on with pushes, header clicks or page keys. Server volumes are running
// totals, so the expected figures are differences between neighbouring records. Tests that change
// program-wide state, such as the highlight colour or the local store handle, put it back at their
// end.
class DetailTablesTest : public DetailFixture {
protected:
    StockCode Stock() const { return marketfixtures::Code(0x1101, "600000"); }
    StockCode Futures() const { return marketfixtures::Code(0x4101, "IF01"); }
    StockCode Index() const { return marketfixtures::Code(0x1100, "000001"); }
};

// ---- the base --------------------------------------------------------------------------------

TEST_F(DetailTablesTest, ATableBindsOnceToAKnownStock) {
    auto& grid = Make<CGridTrendDetail>(97, 0x1101, "600000");
    const CStockParam other = Param(97, 0x1100, "000001");
    // A second binding must be ignored: the record checked below is still that of the first stock.
    grid.SetStockParam(&other, nullptr);
    ASSERT_NE(grid.GetStockRecord(), nullptr);
    EXPECT_EQ(grid.GetStockRecord()->GetCode(), CString("600000"));

    // The code is in no loaded market, so the table has no record and can build no request.
    auto& unknown = Make<CGridTrendDetail>(97, 0x1101, "999999");
    EXPECT_EQ(unknown.GetStockRecord(), nullptr);
    // Starts at -1 so that the 0 expected afterwards must have been written by MakeRequest.
    int length = -1;
    EXPECT_EQ(unknown.MakeRequest(nullptr, Serial(), &length, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(length, 0);
}

TEST_F(DetailTablesTest, HeaderClicksSortAscendingThenDescendingAndEscClearsTheSortFirst) {
    auto& grid = Make<CGridTrendDetail>(97, 0x1101, "600000", 20);
    Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(),
                             {Tick(0, 0, 1010, 100), Tick(1, 0, 1005, 200), Tick(2, 0, 1020, 300)}));
    // Columns are found by id, as their position depends on the market and the number of blocks.
    const int price = grid.FindColumnIndex(11001);
    // Reads the stored ticks and not the cells: a sort reorders the records themselves.
    auto prices = [&] {
        std::vector<int32_t> out;
        for (const TickRecord& t : grid.Ticks()) out.push_back(t.price);
        return out;
    };
    grid.OnFixedRowClick(CellId{0, price}, -1);
    EXPECT_EQ(prices(), (std::vector<int32_t>{1005, 1010, 1020}));
    // A second click on the same header turns the order round.
    grid.OnFixedRowClick(CellId{0, price}, -1);
    EXPECT_EQ(prices(), (std::vector<int32_t>{1020, 1010, 1005}));
    // A click on another header starts ascending again. By time the prices come back in the order
    // they were sent.
    grid.OnFixedRowClick(CellId{0, grid.FindColumnIndex(11000)}, -1);
    EXPECT_EQ(prices(), (std::vector<int32_t>{1010, 1005, 1020}));
    // Returns true because there was a sort to clear; the column then goes back to -1, which means
    // none.
    EXPECT_TRUE(grid.ClearSort(TRUE));
    EXPECT_EQ(grid.m_sortColumn, -1);
}

TEST_F(DetailTablesTest, ColumnBlocksFollowTheFrame) {
    // Every case asks for a preset of two blocks, so the result shows whether the frame lets the
    // preset stand or cuts it to one. For the split page 26043 the limit lies between 20 and 21
    // panes, and 0 panes counts as unknown.
    struct Case {
        bool hasFrame, split;
        int templateId, panes;
        bool option;
        int blocks;
    } cases[] = {
        {true, false, 26023, 0, false, 2},  // an ordinary page frame keeps the preset
        {false, false, 0, 0, false, 1},     // no frame
        {true, true, 26043, 0, false, 1},   // a split page of no known panes
        {true, true, 26043, 21, false, 1},  // too many panes
        {true, true, 26043, 20, false, 2},
        {true, true, 26043, 0, true, 2},    // the option bits ask for blocks
        {true, true, 29856, 0, false, 2},   // the multi-chart page
    };
    for (const Case& c : cases) {
        DetailFrameFacts facts{c.hasFrame, c.split, c.templateId, c.panes, c.option};
        EXPECT_EQ(DetailColumnBlocks(2, facts), c.blocks) << c.templateId << " " << c.panes;
    }
    // The frame can lower a preset but here does not raise it: one block stays one.
    EXPECT_EQ(DetailColumnBlocks(1, DetailFrameFacts{true, false, 26023, 0, false}), 1);
}

// ---- ticks ---------------------------------------------------------------------------------------

TEST_F(DetailTablesTest, TheTickHistoryListsTradesByTheirOwnVolume) {
    // In the first case 1050 is just 50 above 1000, so the tick is dropped and the base stays at
    // 1000; the next tick then counts 1200 - 1000 = 200. In the second, minute 100 is within
    // trading and is dropped without growth, while minute 240 is the close and is listed with
    // volume 0.
    struct Case {
        const char* what;
        std::vector<TickRecord> ticks;
        std::vector<uint32_t> volumes;
    } cases[] = {
        {"a sub-lot growth counts into the next tick",
         {Tick(0, 0, 1000, 1000), Tick(0, 1, 1001, 1050), Tick(1, 0, 1002, 1200)},
         {1000, 200}},
        {"after the close a new price with the same volume is listed, during trading not",
         {Tick(0, 0, 1000, 1000), Tick(100, 0, 1010, 1000), Tick(240, 0, 1020, 1000)},
         {1000, 0}},
        {"a repeated tick is not listed", {Tick(0, 0, 1000, 1000), Tick(0, 1, 1000, 1000)}, {1000}},
    };
    // Each case gets a table of its own, since ticks left from one case would serve as the base of
    // the next.
    for (const Case& c : cases) {
        auto& grid = Make<CGridTrendDetail>(97, 0x1101, "600000");
        Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(), c.ticks));
        std::vector<uint32_t> volumes;
        for (const TickRecord& t : grid.Ticks()) volumes.push_back(t.volume);
        EXPECT_EQ(volumes, c.volumes) << c.what;
    }
}

TEST_F(DetailTablesTest, TickRowsShowSequenceZeroPricesAndDirectionMarks) {
    auto& grid = Make<CGridTrendDetail>(97, 0x1101, "600000", 20);
    Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(),
                             {Tick(0, 0, 0, 1000, 990, 1000), Tick(0, 5, 1000, 1100, 990, 1000),
                              Tick(1, 0, 995, 1200, 990, 1000), Tick(2, 0, 990, 1300, 990, 1000),
                              Tick(3, 0, 0, 1400, 990, 1000)}));
    // The totals grow by 100 from tick to tick, so all five are listed and the indexes below match
    // the order sent.
    ASSERT_EQ(grid.Ticks().size(), 5u);
    const std::vector<CString> times = Column(grid, 11000);
    ASSERT_GE(times.size(), 5u);
    EXPECT_EQ(times[0], CString("09:30"));
    // A tick in the same minute as the one above shows its sequence alone; the minute appears
    // again when it changes.
    EXPECT_EQ(times[1], CString("   .05"));
    EXPECT_EQ(times[2], CString("09:31"));
    // A zero price takes the previous close for the first tick, the
    // previous tick's price after it, and keeps it.
    EXPECT_EQ(grid.Ticks()[0].price, 1000);
    // The last tick also came with price 0 and took 990 from the tick before it. The filled price
    // is stored, so sorting and later ticks see it.
    EXPECT_EQ(grid.Ticks()[4].price, 990);
    const std::vector<CString> volumes = Column(grid, 11005);
    EXPECT_EQ(volumes[0].Left(1), CString(" "));  // the first tick
    // The price 1000 equals the ask. The next two are 995, between 990 and 1000, and 990, equal to
    // the bid.
    EXPECT_EQ(volumes[1].Left(1), CString("+"));  // at the ask
    EXPECT_EQ(volumes[2].Left(1), CString(" "));  // between bid and ask
    EXPECT_EQ(volumes[3].Left(1), CString("-"));  // at the bid
}

TEST_F(DetailTablesTest, FuturesRowsNameTheOpenAndCloseAndForeignExchangeShowsThreeBlocks) {
    auto& futures = Make<CGridTrendDetail>(97, 0x4101, "IF01", 20);
    Deliver(futures, TickAnswer(futures.GetRequestKey(), Futures(),
                                {Tick(0, 0, 3000, 100, 0, 0, 500), Tick(1, 0, 3001, 110, 0, 0, 510),
                                 Tick(2, 0, 3002, 120, 0, 0, 500)}));
    const std::vector<CString> names = Column(futures, 11008);
    ASSERT_GE(names.size(), 3u);
    // Both trades have volume 10. The tail rises from 500 to 510 with the first and falls back to
    // 500 with the second, and that change decides the name. The first tick has nothing to be
    // compared with and is not checked.
    EXPECT_EQ(names[1], CString(" 双开仓"));
    EXPECT_EQ(names[2], CString(" 双平仓"));

    auto& forex = Make<CGridTrendDetail>(97, 0x8101, "USDJPY");
    EXPECT_EQ(forex.GetColumnCount(), 3);
    // Three blocks and three columns in all: a foreign exchange block is a single column.
    EXPECT_EQ(forex.m_columnBlocks, 3);
}

TEST_F(DetailTablesTest, PushesAddOnlyNewTrades) {
    auto& grid = Make<CGridTrendDetail>(97, 0x1101, "600000", 20);
    Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(), {Tick(0, 0, 1000, 1000), Tick(1, 0, 1010, 1200)}));
    // The push carries the running total at body offset 16, as the history does, so it is compared
    // with the last total known.
    auto push = [&](uint32_t volume) {
        Record record(Stock());
        record.Minute(2).Body(12, 1020).Body(16, static_cast<int32_t>(volume));
        Deliver(grid, Answer(0x0A01, Serial(), 0, {record}));
    };
    // The total equals that of the last history tick, so nothing was traded since.
    push(1200);
    EXPECT_EQ(grid.Ticks().size(), 2u);
    push(1300);
    ASSERT_EQ(grid.Ticks().size(), 3u);
    // The row keeps the trade's own volume: 1300 - 1200 = 100.
    EXPECT_EQ(grid.Ticks().back().volume, 100u);

    // Tick-detail pushes: a repeat or an older tick adds nothing; a later
    // tick at the same price is added.
    Deliver(grid, TickPush(Stock(), {Tick(2, 0, 1020, 100)}));
    Deliver(grid, TickPush(Stock(), {Tick(1, 5, 1030, 100)}));
    EXPECT_EQ(grid.Ticks().size(), 3u);
    // One sequence later in the same minute. The time and sequence make it new, although price and
    // volume repeat the last row.
    Deliver(grid, TickPush(Stock(), {Tick(2, 1, 1020, 100)}));
    EXPECT_EQ(grid.Ticks().size(), 4u);

    // The first futures push only sets the baseline.
    auto& futures = Make<CGridTrendDetail>(97, 0x4101, "IF01");
    auto futuresPush = [&](int32_t volume) {
        Record record(Futures());
        record.Minute(3).Body(12, 3000).Body(16, volume);
        Deliver(futures, Answer(0x0A01, Serial(), 0, {record}));
    };
    // Without a history there is no earlier total. Listing 50 as one trade would be wrong, so it
    // becomes the base and the next push gives 60 - 50 = 10.
    futuresPush(50);
    EXPECT_TRUE(futures.Ticks().empty());
    futuresPush(60);
    ASSERT_EQ(futures.Ticks().size(), 1u);
    EXPECT_EQ(futures.Ticks()[0].volume, 10u);
}

TEST_F(DetailTablesTest, AnAnswerForAnotherTableOrWithAnOldSerialChangesNothing) {
    auto& grid = Make<CGridTrendDetail>(97, 0x1101, "600000");
    Deliver(grid, TickAnswer(grid.GetRequestKey() + 1, Stock(), {Tick(0, 0, 1000, 100)}));
    // The key is right this time and the serial is one off, so the serial alone must lead to the
    // refusal.
    std::vector<BYTE> old = TickAnswer(grid.GetRequestKey(), Stock(), {Tick(0, 0, 1000, 100)});
    old[2] = static_cast<BYTE>(Serial() + 1);
    Deliver(grid, old);
    // A count the answer cannot hold.
    std::vector<BYTE> lying = TickAnswer(grid.GetRequestKey(), Stock(), {Tick(0, 0, 1000, 100)});
    // The head claims five ticks and the body holds one. The answer is refused whole; the one good
    // tick is not taken either.
    const int32_t many = 5;
    std::memcpy(lying.data() + 16, &many, 4);
    Deliver(grid, lying);
    // One check serves all three answers: any of them taken would have left a tick.
    EXPECT_TRUE(grid.Ticks().empty());
}

// ---- price levels ---------------------------------------------------------------------------------

TEST_F(DetailTablesTest, PriceLevelsCountTradesAndSplitTheVolume) {
    auto& grid = Make<CGridSpread>(98, 0x1101, "600000");
    Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(),
                             {Tick(0, 0, 1000, 100, 990, 1000), Tick(1, 0, 1000, 300, 990, 1000),
                              Tick(2, 0, 1005, 307, 1000, 1010)}));
    const SpreadLevel* level = grid.FindLevel(1000);
    ASSERT_NE(level, nullptr);
    // The totals 100 and 300 are trades of 100 and 200 at the same price: volume 300 in two
    // trades, 150 on average.
    EXPECT_EQ(level->volume, 300);
    EXPECT_FLOAT_EQ(level->trades, 2);
    EXPECT_FLOAT_EQ(level->average, 150);
    // Midway between bid and ask: half each way, the odd unit not counted.
    const SpreadLevel* midway = grid.FindLevel(1005);
    ASSERT_NE(midway, nullptr);
    // The trade is 307 - 300 = 7 at 1005, midway between 1000 and 1010. Each side gets 7 / 2 = 3,
    // so the sides add up to 6 while 7 were traded.
    EXPECT_EQ(midway->inner, 3);
    EXPECT_EQ(midway->outer, 3);

    // The same in a push gives the odd unit to 外盘.
    Record record(Stock());
    // Offsets 24 and 64 are the best bid and ask. The total 314 makes another trade of 7 at the
    // midpoint.
    record.Body(12, 1005).Body(16, 314).Body(24, 1000).Body(64, 1010);
    Deliver(grid, Answer(0x0A01, Serial(), 0, {record}));
    // The sides gain 3 and 4, giving 6 and 7. The pointer from before the push still reads the
    // level, so levels must be updated in place and not rebuilt.
    EXPECT_EQ(midway->inner, 6);
    EXPECT_EQ(midway->outer, 7);
}

// The server's volumes are summed over every tick and push of a level:
// past the largest count the level's volume and its sides stay there.
TEST_F(DetailTablesTest, APriceLevelsSumsStayAtTheLargestCount) {
    auto& grid = Make<CGridSpread>(98, 0x1101, "600000");
    Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(),
                             {Tick(0, 0, 1000, 2000000000u, 990, 1000), Tick(1, 0, 1000, 4000000000u, 990, 1000)}));
    const SpreadLevel* level = grid.FindLevel(1000);
    ASSERT_NE(level, nullptr);
    // The totals make two trades of 2000000000 each. Their sum of 4000000000 is above 2147483647
    // and in 32 signed bits would turn negative, so the sum stops at the limit.
    EXPECT_EQ(level->volume, INT32_MAX);
    EXPECT_EQ(level->outer, INT32_MAX);
    Record record(Stock());
    // A push on a level already at the limit must leave it there and not wrap round.
    record.Body(12, 1000).Body(16, INT32_MAX).Body(24, 990).Body(64, 1000);
    Deliver(grid, Answer(0x0A01, Serial(), 0, {record}));
    EXPECT_EQ(level->volume, INT32_MAX);
    EXPECT_EQ(level->outer, INT32_MAX);
}

TEST_F(DetailTablesTest, APushFindsItsLevelAfterASortAndTheShareOfNoVolumeIsAPlaceholder) {
    auto& grid = Make<CGridSpread>(98, 0x1101, "600000");
    Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(),
                             {Tick(0, 0, 1010, 300, 1000, 1010), Tick(1, 0, 1000, 400, 1000, 1010)}));
    // Sorts by volume. The level 1000 has 400 - 300 = 100 and the level 1010 has 300, so the order
    // differs from the order of arrival.
    grid.OnFixedRowClick(CellId{0, grid.FindColumnIndex(11067)}, -1);
    ASSERT_EQ(grid.Levels().front()->price, 1000);  // the smaller volume first
    Record record(Stock());
    record.Body(12, 1010).Body(16, 450).Body(24, 1000).Body(64, 1010);
    Deliver(grid, Answer(0x0A01, Serial(), 0, {record}));
    EXPECT_EQ(grid.Levels().size(), 2u);
    // The push adds 450 - 400 = 50 to the 300 of its own level. Found by place instead of price,
    // it would have gone to another level after the sort.
    EXPECT_EQ(grid.FindLevel(1010)->volume, 350);

    auto& quiet = Make<CGridSpread>(98, 0x1101, "600000");
    // A tick at the close with total 0 still makes a level, but the table's whole volume is 0, and
    // a share of it would divide by zero.
    Deliver(quiet, TickAnswer(quiet.GetRequestKey(), Stock(), {Tick(240, 0, 1000, 0)}));
    ASSERT_EQ(quiet.Levels().size(), 1u);
    EXPECT_EQ(Column(quiet, 11069).at(0), GetEmptyValueText());
}

TEST_F(DetailTablesTest, TheVolumeSidesAreBarColumnsWithText) {
    Make<CGridSpread>(98, 0x1101, "600000");
    for (int id : {11070, 11068}) {
        const CColumnDef* def = FindColumnDef(id);
        ASSERT_NE(def, nullptr) << id;
        // The mask picks out three bits and compares them together, so the one must be set and the
        // other two clear.
        EXPECT_EQ(def->m_columnMask & 0x0E000000, 0x08000000) << id;
    }
}

TEST_F(DetailTablesTest, TheBarColumnsShareTheWidthTheOthersLeave) {
    auto& grid = Make<CGridSpread>(98, 0x1101, "600000");
    Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(), {Tick(0, 0, 1000, 100, 990, 1000)}));
    // The window first keeps its starting width, then shrinks, then grows, so the widths have to
    // be worked out again on each change of size.
    for (int width : {860, 620, 1200}) {
        grid.MoveWindow(0, 0, width, 300);
        EXPECT_EQ(grid.GetColumnWidth(grid.FindColumnIndex(11068)), grid.GetColumnWidth(grid.FindColumnIndex(11070)))
            << width;
    }
}

// A highlighted bar cell is filled as the grid's own cell painter fills it:
// with the horizontal grid lines the highlight leaves the cell's top and
// bottom pixel rows, which keep the background and its line.
TEST_F(DetailTablesTest, AHighlightedBarCellLeavesTheGridLineRowsOfItsStyle) {
    auto& grid = Make<CGridSpread>(98, 0x1101, "600000");
    Deliver(grid, TickAnswer(grid.GetRequestKey(), Stock(), {Tick(0, 0, 1000, 100, 990, 1000)}));
    grid.MoveWindow(0, 0, 860, 300);
    auto* highlight = const_cast<CLineAttr*>(gridpaint::Item(gridpaint::kHighlightBack));
    ASSERT_NE(highlight, nullptr);
    // The highlight item is shared by the whole program. Its colour is kept here and put back at
    // the end, or later tests would paint with the test's blue.
    const COLORREF kept = highlight->GetColor();
    highlight->color = RGB(0, 0, 160);
    const int row = grid.GetFixedRowCount();
    const int column = grid.FindColumnIndex(11068);
    grid.SetItemState(row, column, grid.GetItemState(row, column) | GVIS_HIGHLIGHTED);
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, column, cell));
    // Swaps just the line bits of the style, repaints and reads one pixel, so that two readings
    // differ by the grid lines alone.
    const auto colourAt = [&](DWORD lines, int x, int y) {
        grid.m_style = (grid.m_style & ~GVS_LINE_BITS) | lines;
        grid.Invalidate();
        return RenderWindowToImage(&grid).ColorAt(x, y);
    };
    // One pixel in from the cell's left edge, clear of the border column.
    const int x = cell.left + 1;
    EXPECT_EQ(colourAt(0x4, x, cell.top), RGB(0, 0, 160)) << "vertical lines: the whole height";
    EXPECT_NE(colourAt(0x2, x, cell.top), RGB(0, 0, 160)) << "horizontal lines: not the top row";
    // The fill starts one row further down: the highlight is moved off the line and not left out.
    EXPECT_EQ(colourAt(0x2, x, cell.top + 1), RGB(0, 0, 160));
    highlight->color = kept;
}

// ---- bars ------------------------------------------------------------------------------------------

std::vector<BYTE> BarAnswer(uint32_t key, const StockCode& code, const std::vector<BarRecord>& bars) {
    // The same head as the tick answers, with a 32-bit count at 16 and 32 bytes of each bar from
    // 20 on.
    std::vector<BYTE> bytes = Head(0x0402, key, code);
    const int32_t n = static_cast<int32_t>(bars.size());
    std::memcpy(bytes.data() + 16, &n, 4);
    for (const BarRecord& bar : bars)
        bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&bar), reinterpret_cast<const BYTE*>(&bar) + 32);
    return bytes;
}

// All four prices are the close, so tests can tell bars apart by date and one price. The fields
// not set are zero.
BarRecord Bar(uint32_t date, int32_t close, uint32_t volume = 100) {
    BarRecord bar{};
    bar.m_dwDate = date;
    bar.m_nOpen = bar.m_nHigh = bar.m_nLow = bar.m_nClose = close;
    bar.m_dwVolume = volume;
    return bar;
}

TEST_F(DetailTablesTest, BarAnswersMergeOneBarPerDateAndKeepFiveBarAverages) {
    auto& empty = Make<CGridTechDetail>(101, 0x1101, "600000");
    Deliver(empty, BarAnswer(empty.GetRequestKey(), Stock(), {}));
    EXPECT_TRUE(empty.Rows().empty());
    // An empty answer means the server has no more bars, so the table must stop asking; otherwise
    // it would repeat the request without end.
    EXPECT_EQ(empty.NeedsMore(), 0);

    auto& grid = Make<CGridTechDetail>(101, 0x1101, "600000");
    Deliver(grid, BarAnswer(grid.GetRequestKey(), Stock(), {Bar(20240102, 1000), Bar(20240103, 1000)}));
    Deliver(grid, BarAnswer(grid.GetRequestKey(), Stock(), {Bar(20240101, 900), Bar(20240103, 1100)}));
    ASSERT_EQ(grid.RawBars().size(), 3u);
    // The two answers overlap on 20240103. The later one wins with 1100, and the older date goes
    // in front, so this bar is at index 2 of three.
    EXPECT_EQ(grid.RawBars()[2].m_nClose, 1100);

    auto& averages = Make<CGridTechDetail>(101, 0x1101, "600000");
    Deliver(averages, BarAnswer(averages.GetRequestKey(), Stock(),
                                {Bar(20240101, 10, 1), Bar(20240102, 20, 2), Bar(20240103, 30, 3),
                                 Bar(20240104, 40, 4), Bar(20240105, 50, 5), Bar(20240106, 60, 6)}));
    ASSERT_EQ(averages.Rows().size(), 6u);
    // The first four rows have fewer than five bars behind them and show their own close and
    // volume in place of an average.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(averages.Rows()[i].averageClose, averages.Rows()[i].bar.m_nClose);
        EXPECT_EQ(averages.Rows()[i].averageVolume, static_cast<int32_t>(averages.Rows()[i].bar.m_dwVolume));
    }
    // (10 + 20 + 30 + 40 + 50) / 5 = 30, the first full window.
    EXPECT_EQ(averages.Rows()[4].averageClose, 30);
    // The window has moved on by one bar: (2 + 3 + 4 + 5 + 6) / 5 = 4.
    EXPECT_EQ(averages.Rows()[5].averageVolume, 4);

    // A count the answer cannot hold drops it whole.
    std::vector<BYTE> lying = BarAnswer(averages.GetRequestKey(), Stock(), {Bar(20240107, 70)});
    // The date is new, so taking even the one bar that is there would make a seventh row.
    const int32_t many = 3;
    std::memcpy(lying.data() + 16, &many, 4);
    Deliver(averages, lying);
    EXPECT_EQ(averages.Rows().size(), 6u);
}

// Offline, bars from the local store count as skipped: the next request
// asks past them rather than moving its offset.
TEST_F(DetailTablesTest, LocalStoreBarsMoveTheSkipCountNotTheOffset) {
    auto& grid = Make<CGridTechDetail>(101, 0x1101, "600000");
    // The handle is program-wide, so it is saved here and restored at the end of the test.
    const DWORD savedHandle = GetLocalStoreHandle();
    SetLocalStoreHandle(0x77);
    std::vector<BarRecord> bars;
    for (int i = 0; i < 10; ++i) bars.push_back(Bar(20240101 + static_cast<uint32_t>(i), 1000));
    const std::vector<BYTE> answer = BarAnswer(grid.GetRequestKey(), Stock(), bars);
    const int offset = grid.Request().m_lReserved;
    CommNotify local;
    local.m_dwEvent = kCommEventData;
    local.m_state = kCommDataComplete;
    local.m_pData = answer.data();
    local.m_dwTotal = local.m_dwReceived = static_cast<DWORD>(answer.size());
    // The connection equal to the local store handle is what marks the answer as local; its bytes
    // are the same as those delivered over the quote connection below.
    local.m_hConnection = 0x77;
    grid.HandleAnswer(&local);
    EXPECT_EQ(grid.Request().m_wSkip, 10);
    EXPECT_EQ(grid.Request().m_lReserved, offset);
    // Over the quote connection the offset moves.
    Deliver(grid, answer);
    EXPECT_EQ(grid.Request().m_wSkip, 10);
    // The same ten dates arrive again and merge into the bars already held, yet the offset still
    // grows by ten: it counts bars received, not rows gained.
    EXPECT_EQ(grid.Request().m_lReserved, offset + 10);
    SetLocalStoreHandle(savedHandle);
}

TEST_F(DetailTablesTest, BarDatesReadByPeriod) {
    // Period 6 reads the number as year, month and day.
    EXPECT_EQ(CGridTechDetail::DateText(20071203, 6), CString("2007/12/03"));
    // Period 1 reads it from the right as minute, hour, day and month: 30, 10, 03, 12. The leading
    // 17 is not shown.
    EXPECT_EQ(CGridTechDetail::DateText(1712031030u, 1), CString("12/03 10:30"));
    // A period without a date form gives an empty text and not a guess at the digits.
    EXPECT_EQ(CGridTechDetail::DateText(20071203, 11), CString(""));
}

TEST_F(DetailTablesTest, PagingBackAsksForOlderBarsAndKeepsTheTradersRow) {
    auto& grid = Make<CGridTechDetail>(101, 0x1101, "600000");
    std::vector<BarRecord> bars;
    // Puts 28 days into each month so that each date is valid and later than the last: i = 27
    // gives 20230128, i = 28 gives 20230201 and i = 99 gives 20230416.
    for (int i = 0; i < 100; ++i) bars.push_back(Bar(20230000 + 100 * (1 + i / 28) + 1 + i % 28, 1000 + i));
    grid.RefreshRequest(-1, -1, 1, 0);  // the page's first request
    Deliver(grid, BarAnswer(grid.GetRequestKey(), Stock(), bars));
    const size_t sent = grid.sends.size();
    // Home goes to the oldest bars, which is where the table may need more than it holds, so the
    // key must send one request.
    grid.OnPageKey(VK_HOME, 0, 0);
    ASSERT_EQ(grid.sends.size(), sent + 1);
    const std::vector<BYTE>& request = grid.sends.back().packets.front();
    EXPECT_EQ(reporttest::At<uint16_t>(request, 0), 0x0402);
    EXPECT_EQ(reporttest::At<int32_t>(request, 24), 100);  // bars already received

    // The saved row is the place the trader was at. It must move when older bars are put in front
    // of it, or the table would jump to other dates.
    grid.SetSavedRow(1);
    std::vector<BarRecord> older;
    // These fall in 2020, before all the bars held, so the fifty go in at the front and none
    // merges with an existing date.
    for (int i = 0; i < 50; ++i) older.push_back(Bar(20200000 + 100 * (1 + i / 28) + 1 + i % 28, 900));
    Deliver(grid, BarAnswer(grid.GetRequestKey(), Stock(), older));
    EXPECT_EQ(grid.Rows().size(), 150u);
    EXPECT_EQ(grid.SavedRow(), 50);
}

// ---- index minutes --------------------------------------------------------------------------------

std::vector<BYTE> MinuteAnswer(uint32_t key, const StockCode& code, int count, int32_t zeroValueAt = -1) {
    // The count is 16 bits at 16, unlike the other answers, but the items still start at 20; the
    // two bytes between stay zero.
    std::vector<BYTE> bytes = Head(0x0605, key, code);
    const int16_t n = static_cast<int16_t>(count);
    std::memcpy(bytes.data() + 16, &n, 2);
    for (int p = 0; p < count; ++p) {
        BYTE item[16] = {};
        // With the default of -1 no minute matches, so each gets a value above 300000 or equal to
        // it.
        const int32_t value = p == zeroValueAt ? 0 : 300000 + p;
        // A running total: minute p stands at 1000 * (p + 1), so each minute's own volume is 1000.
        const uint32_t volume = 1000u * (p + 1);
        const float amount = 10.0f * (p + 1);
        std::memcpy(item, &value, 4);
        std::memcpy(item + 4, &volume, 4);
        std::memcpy(item + 8, &amount, 4);
        bytes.insert(bytes.end(), item, item + 16);
    }
    return bytes;
}

TEST_F(DetailTablesTest, FiveMinuteIndexDetailKeepsEveryFifthMinuteAndTheLast) {
    auto& grid = Make<CGridMajorIndexDetail>(103, 0x1100, "000001", 60);
    Deliver(grid, MinuteAnswer(grid.GetRequestKey(), Index(), 243));
    // Of the minutes 0 to 242, every fifth from 0 to 240 makes 49. The last one, 242, is kept too
    // although it is no multiple of five, which gives 50.
    ASSERT_EQ(grid.Minutes().size(), 50u);
    EXPECT_EQ(grid.Minutes()[1].minute, 5);
    EXPECT_EQ(grid.Minutes()[48].minute, 240);
    EXPECT_EQ(grid.Minutes()[49].minute, 242);
    EXPECT_EQ(grid.Minutes()[0].volumeChange, 1000);  // the first minute's own volume

    auto push = [&](uint16_t minute, int32_t volume) {
        Record record(Index());
        record.Minute(minute).Body(12, 301000).Body(16, volume).BodyFloat(20, 5000.0f);
        Deliver(grid, Answer(0x0A01, Serial(), 0, {record}));
    };
    // Minute 241 is earlier than the last one held, 242, so the push adds no row.
    push(241, 300000);
    EXPECT_EQ(grid.Minutes().size(), 50u);
    push(245, 300000);
    ASSERT_EQ(grid.Minutes().size(), 51u);
    // The last total held is that of minute 242: 1000 * 243 = 243000. The result of 57000 also
    // shows that the dropped push, which carried the same 300000, did not become the base.
    EXPECT_EQ(grid.Minutes().back().volumeChange, 300000 - 243000);
}

TEST_F(DetailTablesTest, IndexMinutesFillZeroValuesAndShowNoPercentWithoutAPreviousClose) {
    auto& grid = Make<CGridMajorIndexDetail>(102, 0x1100, "000001", 20);
    Deliver(grid, MinuteAnswer(grid.GetRequestKey(), Index(), 3, 1));
    ASSERT_EQ(grid.Minutes().size(), 3u);
    const std::vector<CString> values = Column(grid, 11041);
    // Minute 1 was sent with value 0 and takes the 300000 of the minute before it.
    EXPECT_EQ(grid.Minutes()[1].value, 300000);
    EXPECT_EQ(values.at(1), values.at(0));

    // A count beyond the answer's bytes leaves the minutes as they were.
    std::vector<BYTE> lying = MinuteAnswer(grid.GetRequestKey(), Index(), 2);
    // Nine minutes are claimed and two are there; the three from the first answer must stay.
    const int16_t many = 9;
    std::memcpy(lying.data() + 16, &many, 2);
    Deliver(grid, lying);
    EXPECT_EQ(grid.Minutes().size(), 3u);
}

TEST_F(DetailTablesTest, AnIndexWithoutPreviousCloseShowsThePlaceholderPercent) {
    // The index is loaded with a previous close of 0, which a percentage would have to divide by.
    AddMarketOf(0x1200, {marketfixtures::MakeCode(0x1200, "399001", "深证成指", 0)}, 0x1201);
    auto& grid = Make<CGridMajorIndexDetail>(102, 0x1200, "399001", 20);
    Deliver(grid, MinuteAnswer(grid.GetRequestKey(), marketfixtures::Code(0x1200, "399001"), 2));
    EXPECT_EQ(Column(grid, 11043).at(0), GetEmptyValueText());
}

// ---- pictures --------------------------------------------------------------------------------

// Each table with a day of made-up records, rendered for the eye: the
// trades, the price levels with their bars, the bars and the index minutes.
TEST_F(DetailTablesTest, PicturesOfTheFourTables) {
    // With the variable set the pictures are kept in that folder; otherwise they go to a scratch
    // folder.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("detail-pictures");
    std::vector<TickRecord> ticks;
    uint32_t volume = 0;
    for (int i = 0; i < 60; ++i) {
        // As i runs, (i * 7) % 9 takes all nine values, so the prices cover 980 to 1020 in steps
        // of 5. The price table below must then have nine levels.
        const int32_t price = 1000 + 5 * ((i * 7) % 9) - 20;
        // Adds between 100 and 1700 each time, so the total grows by at least a lot and no tick is
        // dropped.
        volume += 100u * static_cast<uint32_t>(1 + (i * 13) % 17);
        // For even i the ask equals the price, a trade at the ask. For odd i the price lies midway
        // between bid and ask and is split, so both bars get some length.
        ticks.push_back(Tick(static_cast<int16_t>(i * 4), static_cast<BYTE>(i % 3), price, volume, price - 5, price + 5 * (i % 2)));
    }
    auto render = [&](CWnd& grid, const char* name) {
        grid.MoveWindow(0, 0, 860, 440);
        grid.UpdateWindow();
        const std::string path = folder + name;
        EXPECT_TRUE(RenderWindowToPng(&grid, path.c_str())) << name;
    };
    auto& trades = Make<CGridTrendDetail>(97, 0x1101, "600000", 20);
    Deliver(trades, TickAnswer(trades.GetRequestKey(), Stock(), ticks));
    // Sixty trades are more than the twenty rows of a page, so the picture shows a full table.
    EXPECT_GT(trades.GetRowCount(), 20);
    render(trades, "detail-ticks.png");

    auto& levels = Make<CGridSpread>(98, 0x1101, "600000", 20);
    Deliver(levels, TickAnswer(levels.GetRequestKey(), Stock(), ticks));
    EXPECT_EQ(levels.Levels().size(), 9u);
    render(levels, "detail-price-volume.png");

    auto& bars = Make<CGridTechDetail>(101, 0x1101, "600000", 20);
    std::vector<BarRecord> days;
    // Twenty days in January and twenty in February, all different, so none of the forty bars
    // merge.
    for (int i = 0; i < 40; ++i) days.push_back(Bar(20240101 + 100 * (i / 20) + i % 20, 1000 + 10 * (i % 7), 5000u + 300u * i));
    Deliver(bars, BarAnswer(bars.GetRequestKey(), Stock(), days));
    EXPECT_EQ(bars.Rows().size(), 40u);
    render(bars, "detail-daily.png");

    auto& index = Make<CGridMajorIndexDetail>(102, 0x1100, "000001", 20);
    Deliver(index, MinuteAnswer(index.GetRequestKey(), Index(), 120));
    // Kind 102 keeps each minute, where kind 103 above keeps every fifth.
    EXPECT_EQ(index.Minutes().size(), 120u);
    render(index, "detail-index.png");
}

}  // namespace
