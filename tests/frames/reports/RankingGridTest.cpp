// The ranking grid: the nine rankings' value texts and titles, the request
// 0x0205, the cutting of its answer into one block per ranking (a block
// whose entries do not fit is dropped whole), the filling of the rows in
// the server's order and the selection moving between two grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "grid/GridColumn.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/reports/ReportFixture.h"

namespace {

using reporttest::At;
using reporttest::ReportFixture;

struct Entry {
    WORD market;
    const char* code;
    int32_t price;
    int32_t value;
};

// A comprehensive ranking answer: 24-byte head (mask at 16, count at 18, N
// at 22), then count entries per ranking present.
std::vector<BYTE> RankingAnswer(WORD mask, int16_t count, int16_t minutes, const std::vector<Entry>& entries) {
    std::vector<BYTE> bytes(kRankingHeadSize, 0);
    const WORD type = kRankingRequest;
    std::memcpy(bytes.data(), &type, 2);
    std::memcpy(bytes.data() + 16, &mask, 2);
    std::memcpy(bytes.data() + 18, &count, 2);
    std::memcpy(bytes.data() + 22, &minutes, 2);
    for (const Entry& e : entries) {
        BYTE entry[kRankingEntrySize] = {};
        std::memcpy(entry, &e.market, 2);
        std::memcpy(entry + 2, e.code, std::min<size_t>(6, std::strlen(e.code)));
        std::memcpy(entry + 8, &e.price, 4);
        std::memcpy(entry + 12, &e.value, 4);
        bytes.insert(bytes.end(), entry, entry + kRankingEntrySize);
    }
    return bytes;
}

TEST(RankingTableTest, ValueTextsAndTitles) {
    struct Case {
        int index;
        LONG value;
        const char* text;
    };
    for (const Case& c : {Case{0, 5123, "+5.12%"}, Case{0, 0, " 0.00%"}, Case{3, -1500, "-1.50%"},
                          Case{1, -250, "-2.50%"}, Case{7, 235, "+2.35"}, Case{8, -100, "-1.00"}}) {
        EXPECT_EQ(FormatRankingValue(c.index, c.value), c.text) << c.index << " " << c.value;
    }
    EXPECT_EQ(FastRankingTitle(0x0004, 0), "快速涨幅排名");
    EXPECT_EQ(FastRankingTitle(0x0008, 0), "快速跌幅排名");
    EXPECT_EQ(FastRankingTitle(0x0004, 3), "3分钟涨幅排名");
    EXPECT_EQ(FastRankingTitle(0x0008, 10), "10分钟跌幅排名");
    EXPECT_EQ(FastRankingTitle(0x0001, 3), "");
    int count = 0;
    const RankingRow* table = GetRankingTable(&count);
    ASSERT_EQ(count, 9);
    WORD all = 0;
    for (int i = 0; i < count; ++i) all |= table[i].kind;
    EXPECT_EQ(all, kAllRankings);
    EXPECT_EQ(CreateRankingDescriptorByKind(0x0004)->index, 1);
    EXPECT_EQ(CreateRankingDescriptorByKind(0x0200), nullptr);
}

TEST(RankingTableTest, TheRequestAsksForAllNineRankings) {
    const std::vector<BYTE> request = BuildRankingRequest(7, 0x12345678, 0x1101, 9);
    std::vector<BYTE> golden(36, 0);
    const BYTE head[] = {0x05, 0x02, 7, 0, 0x78, 0x56, 0x34, 0x12, 0x01, 0x11};
    std::memcpy(golden.data(), head, sizeof head);
    const BYTE tail[] = {2, 0, 0, 0, 0x01, 0x11, 9, 0, 0xFF, 0x01};
    std::memcpy(golden.data() + 16, tail, sizeof tail);
    EXPECT_EQ(request, golden);
    // Market bit 0x40 asks for 0x1301.
    const std::vector<BYTE> foreign = BuildRankingRequest(7, 1, 0x1141, 9);
    EXPECT_EQ(At<WORD>(foreign, 8), 0x1301);
    EXPECT_EQ(At<WORD>(foreign, 20), 0x1301);
    EXPECT_EQ(RankingRowsForHeight(231, 21), 9);   // (231 - 0.5) / 21 = 10, minus 1
    EXPECT_EQ(RankingRowsForHeight(420, 21), 18);
    EXPECT_EQ(RankingRowsForHeight(30, 21), 9);    // nothing positive: 9
}

TEST(RankingTableTest, TheAnswerIsCutIntoOneBlockPerRankingOrDroppedWhole) {
    // Two rankings (bits 1 and 4) of two entries each.
    const std::vector<Entry> entries = {
        {0x1101, "600000", 1, 11}, {0x1101, "600001", 2, 12}, {0x1101, "600002", 3, 13}, {0x1101, "600003", 4, 14}};
    const std::vector<BYTE> answer = RankingAnswer(0x0005, 2, 5, entries);
    const auto blocks = SplitRankingAnswer(answer.data(), static_cast<int>(answer.size()));
    ASSERT_EQ(blocks.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(blocks[i].size(), 24u + 2 * 16);
        EXPECT_EQ(At<WORD>(blocks[i], 16), i == 0 ? 1 : 4);
        EXPECT_EQ(At<int16_t>(blocks[i], 22), 5);
        RankingBlock read;
        ASSERT_TRUE(ReadRankingBlock(blocks[i].data(), static_cast<int>(blocks[i].size()), kRankingHeadSize, read));
        ASSERT_EQ(read.entries.size(), 2u);
        // The block's first entry is its ranking's first, not a piece of the head.
        EXPECT_EQ(read.entries[0].value, i == 0 ? 11 : 13);
        EXPECT_EQ(read.entries[1].value, i == 0 ? 12 : 14);
    }
    // Entries that do not fit the received length: nothing at all.
    EXPECT_TRUE(SplitRankingAnswer(answer.data(), static_cast<int>(answer.size()) - 1).empty());
    EXPECT_TRUE(SplitRankingAnswer(answer.data(), 23).empty());
    const std::vector<BYTE> huge = RankingAnswer(kAllRankings, 32767, 0, entries);
    EXPECT_TRUE(SplitRankingAnswer(huge.data(), static_cast<int>(huge.size())).empty());
    // A negative count counts 0: empty blocks.
    const std::vector<BYTE> negative = RankingAnswer(0x0003, -4, 0, {});
    const auto empty = SplitRankingAnswer(negative.data(), static_cast<int>(negative.size()));
    ASSERT_EQ(empty.size(), 2u);
    RankingBlock read;
    ASSERT_TRUE(ReadRankingBlock(empty[0].data(), static_cast<int>(empty[0].size()), kRankingHeadSize, read));
    EXPECT_TRUE(read.entries.empty());
    // A paged block's count and entries at 28 are checked the same way.
    std::vector<BYTE> paged = RankingAnswer(0x0001, 2, 0, entries);
    paged.insert(paged.begin() + 24, 4, 0);
    EXPECT_TRUE(ReadRankingBlock(paged.data(), 28 + 32, kPagedRankingHead, read));
    EXPECT_FALSE(ReadRankingBlock(paged.data(), 28 + 31, kPagedRankingHead, read));
}

class RankingGridTest : public ReportFixture {
protected:
    std::unique_ptr<CNuvGridTableSpe> MakeGrid(int kind, CRect rect = CRect(0, 0, 300, 231)) {
        auto grid = std::make_unique<CNuvGridTableSpe>();
        grid->m_autoDelete = 0;
        EXPECT_NE(grid->Create(rect, m_frame, 0), 0u);
        grid->m_hostWindow = m_frame;
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        grid->SetupGrid(setup);
        grid->SetRanking(CreateRankingDescriptorByKind(kind));
        return grid;
    }
    // Row 1 is the first data row, below the captions (and the title strip).
    CString Text(CNuvGridTableSpe& grid, int row, int id) {
        return grid.GetItemText(grid.GetFixedRowCount() - 1 + row, grid.FindColumnIndex(id));
    }
    static int Deliver(CNuvGridTableSpe& grid, const std::vector<BYTE>& block, int index) {
        return grid.OnRankingBlock(block.data(), static_cast<int>(block.size()), index);
    }
};

TEST_F(RankingGridTest, RowsFollowTheServersOrderAndSkipUnknownEntries) {
    AddShanghai(4);
    auto grid = MakeGrid(0x0001);
    EXPECT_EQ(grid->GetRanking()->owner, grid.get());
    const auto blocks = SplitRankingAnswer(
        RankingAnswer(0x0001, 5, 0,
                      {{0x1101, "600002", 1102, 5123},
                       {0, "600001", 1000, 4000},         // empty entry
                       {0x1101, "699999", 1000, 3000},    // unknown code
                       {0x1101, "600000", 0, 0},          // no trade yet
                       {0x1101, "600003", 1003, -250}})
            .data(),
        24 + 5 * 16);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Deliver(*grid, blocks[0], 0), 3);
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(Text(*grid, 1, 10047), "S2");
    EXPECT_EQ(Text(*grid, 2, 10047), "S0");
    EXPECT_EQ(Text(*grid, 3, 10047), "S3");
    EXPECT_EQ(Text(*grid, 1, kRankingValueColumn), "+5.12%");
    EXPECT_EQ(Text(*grid, 2, kRankingValueColumn), " 0.00%");
    // Price 0 shows the reference price without a sign; a trade is signed against it.
    const CString reference = Text(*grid, 2, 10049);
    EXPECT_FALSE(reference.IsEmpty());
    EXPECT_NE(reference[0], '+');
    EXPECT_NE(reference[0], '-');
    EXPECT_EQ(Text(*grid, 1, 10049)[0], '+');

    // Another ranking's block, or one whose entries do not fit, changes nothing.
    const std::vector<BYTE> other = RankingAnswer(0x0002, 1, 0, {{0x1101, "600001", 1, 1}});
    EXPECT_EQ(Deliver(*grid, other, 3), -1);
    std::vector<BYTE> cut = RankingAnswer(0x0001, 2, 0, {{0x1101, "600001", 1, 1}});
    EXPECT_EQ(Deliver(*grid, cut, 0), -1);
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(Text(*grid, 1, 10047), "S2");
}

TEST_F(RankingGridTest, AGridTakesItsOwnRankingOutOfTheWholeAnswer) {
    AddShanghai(4);
    auto grid = MakeGrid(0x0001);
    ASSERT_TRUE(grid->ShowRankingRow(1));  // the table's second row: 快速涨幅排名 (0x0004)
    EXPECT_EQ(grid->GetRanking()->kind, 0x0004);
    EXPECT_FALSE(grid->ShowRankingRow(9));
    EXPECT_EQ(grid->GetRanking()->kind, 0x0004);
    // Two rankings of two entries each, in the order of their bits: the
    // grid's own are the second pair.
    const std::vector<Entry> entries = {{0x1101, "600000", 1000, 100}, {0x1101, "600001", 1001, 200},
                                        {0x1101, "600002", 1002, 300}, {0x1101, "600003", 1003, 400}};
    const std::vector<BYTE> answer = RankingAnswer(0x0005, 2, 0, entries);
    EXPECT_EQ(grid->TakeRankingAnswer(answer.data(), static_cast<int>(answer.size())), 2);
    EXPECT_EQ(Text(*grid, 1, 10047), "S2");
    EXPECT_EQ(Text(*grid, 2, 10047), "S3");
    // An answer without the grid's ranking, or one cut short, is not taken.
    const std::vector<BYTE> foreign = RankingAnswer(0x0001, 1, 0, {entries[0]});
    EXPECT_EQ(grid->TakeRankingAnswer(foreign.data(), static_cast<int>(foreign.size())), -1);
    EXPECT_EQ(grid->TakeRankingAnswer(answer.data(), static_cast<int>(answer.size()) - 1), -1);
    EXPECT_EQ(Text(*grid, 1, 10047), "S2");
}

// The value column is painted with the grid's own mask: the sign kept
// (+5.12%), but 今日量比排名 and 今日总金额排名 without it; the column's
// definition, which the quote tables' 金额 column paints with, keeps its
// own.
TEST_F(RankingGridTest, TheValueColumnKeepsTheSignButForVolumeRatioAndAmount) {
    const UINT definition = CGridColumn(kRankingValueColumn).GetMask();
    auto painted = [](CNuvGridTableSpe& grid) {
        auto* column = reinterpret_cast<CGridColumn*>(grid.GetCellParam(0, 2));
        return column ? column->GetMask() : 0u;
    };
    const struct {
        int kind;
        UINT mask;
    } cases[] = {{0x0001, 0x20875}, {0x0008, 0x20875}, {0x0040, 0x20875}, {0x0080, 0x20175}, {0x0100, 0x20175}};
    for (const auto& c : cases) {
        auto grid = MakeGrid(c.kind);
        EXPECT_EQ(painted(*grid), c.mask) << c.kind;
        EXPECT_EQ(reinterpret_cast<CGridColumn*>(grid->GetCellParam(0, 0))->GetMask(),
                  CGridColumn(10047).GetMask()) << "名称 keeps its own";
    }
    auto grid = MakeGrid(0x0001);
    ASSERT_TRUE(grid->ShowRankingRow(7));  // 今日量比排名
    EXPECT_EQ(painted(*grid), 0x20175u);
    EXPECT_EQ(CGridColumn(kRankingValueColumn).GetMask(), definition);
}

// A page's splitter makes its ranking panes by class: the grid shows its
// header row before any answer came.
TEST_F(RankingGridTest, AGridMadeByClassShowsItsHeaderRow) {
    CObject* object = RUNTIME_CLASS(CNuvGridTableSpe)->CreateObject();
    auto* grid = dynamic_cast<CNuvGridTableSpe*>(object);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_frame, 0xE900));
    ASSERT_TRUE(grid->ShowRankingRow(0));
    ASSERT_EQ(grid->GetFixedRowCount(), 2) << "the title strip above the captions";
    EXPECT_EQ(grid->GetItemText(1, grid->FindColumnIndex(10047)), "名称");
    const ImageData image = RenderWindowToImage(grid);
    ASSERT_FALSE(image.IsNull());
    int lit = 0;
    for (int y = 0; y < std::min(image.height, kRankingRowHeight); ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.Pixel(x, y) & 0xFFFFFF) != 0) ++lit;
    EXPECT_GT(lit, 20) << "the title";
    int captions = 0;
    for (int y = grid->GetRowHeight(0); y < std::min(image.height, grid->GetRowHeight(0) + grid->GetRowHeight(1)); ++y)
        for (int x = 0; x < image.width; ++x)
            if ((image.Pixel(x, y) & 0xFFFFFF) != 0) ++captions;
    EXPECT_GT(captions, 20) << "the captions below it";
    grid->DestroyWindow();
}

TEST_F(RankingGridTest, FastRankingsTakeTheirTitleFromTheAnswer) {
    AddShanghai(1);
    auto grid = MakeGrid(0x0004);
    EXPECT_EQ(grid->GetTitle(), "快速涨幅排名");
    Deliver(*grid, RankingAnswer(0x0004, 1, 3, {{0x1101, "600000", 1, 1}}), 1);
    EXPECT_EQ(grid->GetTitle(), "3分钟涨幅排名");
    Deliver(*grid, RankingAnswer(0x0004, 0, 0, {}), 1);
    EXPECT_EQ(grid->GetTitle(), "快速涨幅排名");
    // Its own request: 231 px at 21 px rows asks 9 rows; no descriptor, no request.
    auto request = grid->MakeRankingRequest(3, 0x1101);
    ASSERT_EQ(request.size(), 36u);
    EXPECT_EQ(At<int16_t>(request, 22), grid->RowsPerRanking());
    CNuvGridTableSpe bare;
    EXPECT_TRUE(bare.MakeRankingRequest(3, 0x1101).empty());
}

TEST_F(RankingGridTest, DownFromTheLastRowSelectsTheNextGridsFirstDataRow) {
    AddShanghai(6);
    auto upper = MakeGrid(0x0001);
    auto lower = MakeGrid(0x0002, CRect(0, 240, 300, 471));
    Deliver(*upper, RankingAnswer(0x0001, 3, 0, {{0x1101, "600000", 1, 1}, {0x1101, "600001", 1, 1},
                                                 {0x1101, "600002", 1, 1}}),
            0);
    Deliver(*lower, RankingAnswer(0x0002, 2, 0, {{0x1101, "600003", 1, 1}, {0x1101, "600004", 1, 1}}), 3);
    struct Case {
        CNuvGridTableSpe* from;
        int fromRow;
        UINT key;
        int result;
        int toRow;
    };
    const Case cases[] = {
        {upper.get(), 3, VK_DOWN, 1, 1},  // last row down: the first data row
        {upper.get(), 2, VK_DOWN, 0, -1}, // not at the edge
        {lower.get(), 1, VK_UP, 1, 3},    // first data row up: the last row
        {lower.get(), 2, VK_UP, 0, -1},
        {upper.get(), 3, 0, 1, 2},        // any other key: the same row, clamped
        {upper.get(), -1, VK_DOWN, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.fromRow));
        CNuvGridTableSpe* to = c.from == upper.get() ? lower.get() : upper.get();
        c.from->SetFocusCell(c.fromRow, c.fromRow < 0 ? -1 : 1);
        to->SetFocusCell(-1, -1);
        EXPECT_EQ(to->MoveFocusFrom(c.from, c.key), c.result);
        EXPECT_EQ(to->GetFocusCell().row, c.toRow);
        if (c.result) {
            EXPECT_EQ(c.from->GetFocusCell().row, -1);
        }
    }
    EXPECT_EQ(upper->MoveFocusFrom(upper.get(), VK_DOWN), 0);
    EXPECT_EQ(upper->MoveFocusFrom(nullptr, VK_DOWN), 0);
}

// A ranking's order is the ranking: Esc keeps it and steps the page back,
// each time, rather than putting the rows in code order and then keeping
// the key (which left the multi-chart page in front for good).
TEST_F(RankingGridTest, EscapeStepsThePageBackAndKeepsTheRankingsOrder) {
    auto grid = MakeGrid(0x0004);
    for (int press = 1; press <= 2; ++press) {
        m_frame->m_lastMenuCommand = 0;
        grid->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        EXPECT_EQ(m_frame->m_lastMenuCommand, kCloseTableCommand) << "press " << press;
        EXPECT_NE(grid->GetRanking(), nullptr);
    }
}

}  // namespace
