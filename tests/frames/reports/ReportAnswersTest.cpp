#include <gtest/gtest.h>

#include "tests/frames/reports/ReportFixture.h"

namespace reporttest {
namespace {

// Stock body offsets used here.
constexpr int kPrice = 12;

class ReportAnswersTest : public ReportFixture {
protected:
    RecordingTable& Table(int stocks = 3) {
        AddShanghai(stocks);
        RecordingTable& grid = MakeTable({10058, 10047, 10049});
        std::vector<StockInfo*> list;
        for (int i = 0; i < stocks; ++i) list.push_back(Stock(0x1101, CString::Formatted("%06d", 600000 + i)));
        ShowStocks(grid, list);
        return grid;
    }
    Record Quote(const char* code, int32_t price) { return Record(Code(0x1101, code)).Body(kPrice, price); }
    BYTE Current() { return static_cast<BYTE>(NextRequestSerial(0)); }
    BYTE Older() { return static_cast<BYTE>(NextRequestSerial(0) - 1); }
};

TEST_F(ReportAnswersTest, PushesPassWhateverTheirSerialAnswersNeedSerialAndKey) {
    RecordingTable& grid = Table();
    NextRequestSerial(1);
    const uint32_t key = grid.GetRequestKey();
    Deliver(grid, Answer(0x0E05, Older(), key, {Quote("600000", 1010)}));
    EXPECT_EQ(grid.Text(1, 10049), CString(""));
    Deliver(grid, Answer(0x0E05, Current(), key + 1, {Quote("600000", 1010)}));
    EXPECT_EQ(grid.Text(1, 10049), CString(""));
    Deliver(grid, Answer(0x0E05, Current(), key, {Quote("600000", 1010)}));
    EXPECT_EQ(grid.Text(1, 10049), CString("+1010.00"));  // previous close 1000, unit 1, 2 decimals
    Deliver(grid, Answer(0x0A01, Older(), 0, {Quote("600001", 990)}));
    EXPECT_EQ(grid.Text(2, 10049), CString("-990.00"));
}

TEST_F(ReportAnswersTest, ALyingCountDropsTheWholeAnswer) {
    RecordingTable& grid = Table();
    const uint32_t key = grid.GetRequestKey();
    struct Case {
        const char* name;
        std::vector<BYTE> answer;
    };
    const Case cases[] = {
        {"count above the records", Answer(0x0E05, Current(), key, {Quote("600000", 1010), Quote("600001", 1010)}, 3)},
        {"push count above the records", Answer(0x0A01, 0, 0, {Quote("600000", 1010)}, 1000000)},
        {"a record cut short", [&] {
             std::vector<BYTE> a = Answer(0x0201, Current(), key, {Quote("600000", 1010), Quote("600001", 1010)});
             a.resize(a.size() - 4);
             return a;
         }()},
    };
    for (const Case& c : cases) {
        Deliver(grid, c.answer);
        EXPECT_EQ(grid.Text(1, 10049), CString("")) << c.name;
    }
    std::vector<BYTE> stats(36, 0);
    const uint16_t type = 0x0509;
    const int16_t kind = 106;
    const int32_t items = 50;
    std::memcpy(stats.data(), &type, 2);
    std::memcpy(stats.data() + 16, &kind, 2);
    std::memcpy(stats.data() + 32, &items, 4);
    stats.resize(36 + 56);  // room for one item of the fifty
    grid.OnExtendedStatsAnswer(stats.data(), static_cast<int>(stats.size()));
    EXPECT_EQ(grid.redraws, 0);
}

// A push of the whole market names the rows' stocks in its own order among
// stocks the board does not show; each record fills the row of its stock
// (the first, for a stock listed twice), and only those rows.
TEST_F(ReportAnswersTest, EachPushedRecordFillsItsOwnRowWhateverItsOrder) {
    AddShanghai(8);
    RecordingTable& grid = MakeTable({10058, 10047, 10049});
    auto stock = [&](int i) { return Stock(0x1101, CString::Formatted("%06d", 600000 + i)); };
    ShowStocks(grid, {stock(5), stock(1), stock(3), stock(1)});
    Deliver(grid, Answer(0x0A01, 0, 0,
                         {Quote("600007", 1070), Quote("600003", 1030), Quote("600000", 1000), Quote("600001", 1010),
                          Quote("600005", 1050), Quote("600002", 1020)}));
    EXPECT_EQ(grid.Text(1, 10049), CString("+1050.00"));
    EXPECT_EQ(grid.Text(2, 10049), CString("+1010.00"));
    EXPECT_EQ(grid.Text(3, 10049), CString("+1030.00"));
    EXPECT_EQ(grid.Text(4, 10049), CString("")) << "the second row of a stock listed twice";
    // The next push finds the rows again, also after they changed stocks.
    ShowStocks(grid, {stock(2), stock(7)});
    Deliver(grid, Answer(0x0A01, 0, 0, {Quote("600007", 1071), Quote("600002", 1021)}));
    EXPECT_EQ(grid.Text(1, 10049), CString("+1021.00"));
    EXPECT_EQ(grid.Text(2, 10049), CString("+1071.00"));
}

// Pushes only mark the cells they change: the push timer paints them, those
// of every push since the last paint together, however fast the server
// pushes; the rest of the board is not painted again.
TEST_F(ReportAnswersTest, PushesArePaintedTogetherWhenThePushTimerRunsOut) {
    RecordingTable& grid = Table();
    Deliver(grid, Answer(0x0A01, 0, 0, {Quote("600000", 1010)}));
    EXPECT_EQ(grid.m_redrawTimer, kPushRedrawTimerId);
    EXPECT_NE(kPushRedrawTimerId, kPageKeyTimerId);
    EXPECT_LE(kPushRedrawDelayMs, 500u) << "a few paints a second";
    EXPECT_GT(grid.cellRedraws, 0) << "the changed cells are marked";
    const int before = grid.redraws;
    Deliver(grid, Answer(0x0A01, 0, 0, {Quote("600001", 1020)}));
    EXPECT_EQ(grid.redraws, before) << "no paint at a push";
    EXPECT_TRUE(grid.redrawnRows.empty()) << "nothing before the timer";
    grid.SendMessage(WM_TIMER, kPushRedrawTimerId, 0);
    EXPECT_EQ(grid.redrawnRows, (std::vector<int>{1, 2})) << "the rows of both pushes";
    EXPECT_FALSE(grid.redrawnWhole);
    EXPECT_EQ(grid.redraws, before) << "no whole-board redraw";
    EXPECT_EQ(grid.m_redrawTimer, 0u);
}

// A push re-sorts a board sorted by a quote column. The cells it changed
// were marked where their rows stood before the sort: the board painted
// only those showed rows with other stocks' prices painted into them. After
// a push that moves rows the timer paints the whole board.
TEST_F(ReportAnswersTest, APushThatReordersASortedBoardRepaintsItWhole) {
    RecordingTable& grid = Table();
    grid.ShowWindow(SW_SHOW);
    grid.m_sortColumn = static_cast<int16_t>(grid.FindColumnIndex(10049));
    grid.m_sortAscending = 0;
    Deliver(grid, Answer(0x0A01, 0, 0, {Quote("600000", 1030), Quote("600001", 1020), Quote("600002", 1010)}));
    grid.SendMessage(WM_TIMER, kPushRedrawTimerId, 0);
    ASSERT_EQ(grid.Text(1, 10058), CString("600000"));

    // The same order: the changed cells alone.
    Deliver(grid, Answer(0x0A01, 0, 0, {Quote("600001", 1021)}));
    grid.SendMessage(WM_TIMER, kPushRedrawTimerId, 0);
    EXPECT_FALSE(grid.redrawnWhole);

    // 600002 goes to the top: every row is painted.
    Deliver(grid, Answer(0x0A01, 0, 0, {Quote("600002", 1040)}));
    EXPECT_EQ(grid.Text(1, 10058), CString("600002"));
    EXPECT_EQ(grid.Text(1, 10049), CString("+1040.00"));
    EXPECT_EQ(grid.Text(2, 10058), CString("600000"));
    grid.SendMessage(WM_TIMER, kPushRedrawTimerId, 0);
    EXPECT_TRUE(grid.redrawnWhole);
}

// A server-sorted page keeps its focus on its row index when a push
// re-sorts it, and its focus highlight stays there too: it did move with the
// former focus row, so that several rows showed highlighted.
TEST_F(ReportAnswersTest, ARePushedSortedPageHighlightsItsFocusRowOnly) {
    AddShanghai(3);
    RecordingTable& grid = MakeTable({10058, 10047, 10049});
    grid.m_pagedRows = TRUE;
    grid.m_pageAreaHeight = 200;
    ShowStocks(grid, {Stock(0x1101, "600000"), Stock(0x1101, "600001"), Stock(0x1101, "600002")});
    grid.ShowWindow(SW_SHOW);
    grid.m_sortColumn = static_cast<int16_t>(grid.FindColumnIndex(10049));
    grid.m_sortAscending = 0;
    grid.m_focusCell = CellId{1, 0};
    Deliver(grid, Answer(0x0203, Current(), grid.GetRequestKey(),
                         {Quote("600000", 1030), Quote("600001", 1020), Quote("600002", 1010)}, -1, 3));
    auto highlighted = [&](int row) { return (grid.GetItemState(row, 0) & GVIS_SELECTED) != 0; };
    ASSERT_TRUE(highlighted(1));
    Deliver(grid, Answer(0x0A01, 0, 0, {Quote("600002", 1040)}));
    ASSERT_EQ(grid.Text(1, 10058), CString("600002"));
    EXPECT_EQ(grid.m_focusCell.row, 1);
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(2)) << "600000 left the focus row";
    EXPECT_FALSE(highlighted(3));
}

TEST_F(ReportAnswersTest, ASortedPageAnnouncingFiveHundredEntriesPagesFiveHundred) {
    AddShanghai(3);
    RecordingTable& grid = MakeTable({10058, 10047, 10049});
    grid.m_pagedRows = TRUE;
    grid.m_pageAreaHeight = 200;
    ShowStocks(grid, {Stock(0x1101, "600000"), Stock(0x1101, "600001"), Stock(0x1101, "600002")});
    ASSERT_NE(grid.m_pages.GetCurrentPage(), nullptr);
    Deliver(grid, Answer(0x0203, Current(), grid.GetRequestKey(), {Quote("600002", 1100), Quote("600000", 1000)}, -1,
                         500));
    EXPECT_EQ(grid.m_stockList.size(), 501u);
    EXPECT_EQ(grid.m_pages.GetLastPage()->lastRow, 500);
    EXPECT_EQ(grid.Text(1, 10058), CString("600002"));
    EXPECT_EQ(grid.Text(1, 10049), CString("+1100.00"));
    EXPECT_EQ(grid.Text(2, 10058), CString("600000"));
}

TEST_F(ReportAnswersTest, DetailEntriesAreWalkedOnlyWhileTheyHaveTicks) {
    RecordingTable& grid = Table();
    std::vector<BYTE> answer(20, 0);
    const int32_t entries = 2;
    std::memcpy(answer.data() + 16, &entries, 4);
    auto entry = [&](const char* code, int32_t ticks) {
        StockCode c = Code(0x1101, code);
        answer.insert(answer.end(), reinterpret_cast<BYTE*>(&c), reinterpret_cast<BYTE*>(&c) + 8);
        answer.insert(answer.end(), reinterpret_cast<BYTE*>(&ticks), reinterpret_cast<BYTE*>(&ticks) + 4);
        answer.insert(answer.end(), static_cast<size_t>(24 * std::max(ticks, 0)), 0);
    };
    entry("600001", 2);
    entry("600000", 1);
    EXPECT_EQ(grid.FindDetailEntry(answer.data(), static_cast<int>(answer.size()), Stock(0x1101, "600000")), 60);
    answer.resize(20);
    entry("600001", 0);  // no ticks: no length to step by
    entry("600000", 1);
    EXPECT_EQ(grid.FindDetailEntry(answer.data(), static_cast<int>(answer.size()), Stock(0x1101, "600000")), -1);
}

}  // namespace
}  // namespace reporttest
