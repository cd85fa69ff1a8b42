/*
 * Checks the bar buffer in memory, on small hand-made bars and without any bar files. Bar() builds
 * a record and Fill() puts a list of them into a buffer, after which a test calls one operation
 * and reads the records back through GetBars(). The block and the number of valid bars are
 * separate: SetBars() supplies the records, and Fill() sets m_nBarCount itself. Several tests rest
 * on the growth rule, by which a new block has room for 1800 bars more than were asked for.
 */
#include "chart/indicators/BarBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A high or low of 0 means "not given" and is taken from the larger or smaller of open and close.
// The volume comes from the date, 101 for 20240101, so a real bar in these tests differs from a
// missing one, whose volume is 0.
BarRecord Bar(uint32_t date, int32_t open, int32_t close, int32_t high = 0, int32_t low = 0) {
    BarRecord b{};
    b.m_dwDate = date;
    b.m_nOpen = open;
    b.m_nClose = close;
    b.m_nHigh = high ? high : std::max(open, close);
    b.m_nLow = low ? low : std::min(open, close);
    b.m_dwVolume = date % 1000;
    return b;
}

void Fill(CBarBuffer& buffer, const std::vector<BarRecord>& bars) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(buffer.SetBars(bars.data(), static_cast<int>(bars.size())), nullptr);
    buffer.m_nBarCount = static_cast<int>(bars.size());
}

// Keeps each count the buffer reports, so a test can check both the value and the number of calls.
struct RecordingFigure : CBarDisplayFigure {
    std::vector<int> counts;
    void SetBarCount(int count) override { counts.push_back(count); }
};

// The result follows the master's five dates. The overlay's bar of 20231229 has no counterpart and
// is dropped, while the second and fourth dates, which the overlay lacks, become records with the
// missing date and zero prices and volume.
TEST(BarBuffer, AlignToGivesOneRecordPerMasterDateAndMarksTheMissing) {
    CBarBuffer master, overlay;
    Fill(master, {Bar(20240101, 10, 11), Bar(20240102, 11, 12), Bar(20240103, 12, 13), Bar(20240104, 13, 14),
                  Bar(20240105, 14, 15)});
    Fill(overlay, {Bar(20231229, 1, 1), Bar(20240101, 20, 21), Bar(20240103, 22, 23), Bar(20240105, 24, 25)});
    overlay.AlignTo(master);
    ASSERT_EQ(overlay.m_nBarCount, 5);
    const BarRecord* bars = overlay.GetBars();
    for (int missing : {1, 3}) {
        EXPECT_EQ(bars[missing].m_dwDate, kMissingBarDate);
        EXPECT_EQ(bars[missing].m_nOpen, 0);
        EXPECT_EQ(bars[missing].m_nClose, 0);
        EXPECT_EQ(bars[missing].m_dwVolume, 0u);
    }
    EXPECT_EQ(bars[0].m_nOpen, 20);
    EXPECT_EQ(bars[2].m_nOpen, 22);
    EXPECT_EQ(bars[4].m_dwDate, 20240105u);
    EXPECT_EQ(bars[4].m_nClose, 25);
}

// Tries both an empty master and an empty overlay. The empty overlay must not even get a block, so
// GetBars() stays null.
TEST(BarBuffer, AlignToWithAnEmptySideChangesNothing) {
    CBarBuffer master, overlay, empty;
    Fill(master, {Bar(1, 1, 1), Bar(2, 2, 2)});
    Fill(overlay, {Bar(2, 5, 5)});
    overlay.AlignTo(empty);
    EXPECT_EQ(overlay.m_nBarCount, 1);
    EXPECT_EQ(overlay.GetBars()[0].m_dwDate, 2u);
    empty.AlignTo(master);
    EXPECT_EQ(empty.m_nBarCount, 0);
    EXPECT_EQ(empty.GetBars(), nullptr);
}

// The first call also covers an empty buffer, where there is no last bar to compare dates with.
TEST(BarBuffer, StoreLastBarOverwritesTheSameDateAndAppendsANewOne) {
    CBarBuffer buffer;
    EXPECT_TRUE(buffer.StoreLastBar(Bar(20240101, 10, 11)));
    EXPECT_EQ(buffer.m_nBarCount, 1);
    EXPECT_TRUE(buffer.StoreLastBar(Bar(20240101, 10, 15)));
    EXPECT_EQ(buffer.m_nBarCount, 1);
    EXPECT_EQ(buffer.GetBars()[0].m_nClose, 15);
    EXPECT_TRUE(buffer.StoreLastBar(Bar(20240102, 15, 16)));
    EXPECT_EQ(buffer.m_nBarCount, 2);
    EXPECT_EQ(buffer.GetBars()[1].m_nClose, 16);
}

// Appending to a full block must keep the earlier bars (growing through
// Reserve would clear them).
TEST(BarBuffer, StoreLastBarAtFullCapacityKeepsEarlierBars) {
    CBarBuffer buffer;
    std::vector<BarRecord> bars;
    for (uint32_t d = 1; d <= 1801; ++d) bars.push_back(Bar(d, int32_t(d), int32_t(d)));
    // Filling with a single bar fixes the capacity at 1 + 1800 = 1801. The full list of 1801 then
    // fits exactly without growing, and the next append has to grow the block.
    Fill(buffer, {bars.begin(), bars.begin() + 1});
    ASSERT_EQ(buffer.GetCapacity(), 1801);
    Fill(buffer, bars);
    ASSERT_EQ(buffer.m_nBarCount, buffer.GetCapacity());
    ASSERT_TRUE(buffer.StoreLastBar(Bar(5000, 7, 7)));
    EXPECT_EQ(buffer.m_nBarCount, 1802);
    EXPECT_GT(buffer.GetCapacity(), 1802);
    EXPECT_EQ(buffer.GetBars()[0].m_nClose, 1);
    EXPECT_EQ(buffer.GetBars()[1800].m_nClose, 1801);
    EXPECT_EQ(buffer.GetBars()[1801].m_dwDate, 5000u);
}

// Asking for 200 gives 2000. Asking for 10 fits, so the same block comes back with its contents.
// Asking for 2500 gives 4300 cleared records, so a caller who needs the old bars can't rely on
// Reserve to keep them.
TEST(BarBuffer, ReserveKeepsALargeEnoughBlockAndClearsAGrownOne) {
    CBarBuffer buffer;
    BarRecord* block = buffer.Reserve(200);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 2000);
    block[5] = Bar(9, 9, 9);
    EXPECT_EQ(buffer.Reserve(10), block);
    EXPECT_EQ(block[5].m_dwDate, 9u);
    BarRecord* grown = buffer.Reserve(2500);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 4300);
    EXPECT_EQ(grown[5].m_dwDate, 0u);
}

// The display bars are the second copy if there is one and the working bars otherwise. Restore
// brings back both the contents and the count, here 2 after the count was cut to 1.
TEST(BarBuffer, BackupRestoreAndDisplayBars) {
    CBarBuffer buffer;
    Fill(buffer, {Bar(1, 1, 1), Bar(2, 2, 2)});
    EXPECT_FALSE(buffer.HasSecond());
    EXPECT_EQ(buffer.GetDisplayBars(), buffer.GetBars());
    buffer.Backup();
    EXPECT_EQ(buffer.m_nSecondCount, 2);
    EXPECT_EQ(buffer.GetDisplayBars(), buffer.GetSecondBars());
    buffer.GetBars()[0].m_nClose = 99;
    buffer.m_nBarCount = 1;
    buffer.Restore();
    EXPECT_EQ(buffer.m_nBarCount, 2);
    EXPECT_EQ(buffer.GetBars()[0].m_nClose, 1);
}

TEST(BarBuffer, ResetDataClearsContentsAndTellsTheFigure) {
    CBarBuffer buffer;
    RecordingFigure figure;
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    buffer.Init(nullptr, 3, &code);
    // Attached before Fill, so the single 0 expected below also shows that filling the buffer
    // reports nothing to the figure.
    buffer.m_pDisplayFigure = &figure;
    Fill(buffer, {Bar(1, 1, 1)});
    buffer.m_tRequest = 5;
    EXPECT_TRUE(buffer.HasRequestTime());
    buffer.ResetData();
    EXPECT_EQ(buffer.m_nBarCount, 0);
    EXPECT_EQ(buffer.m_dwState, 0u);
    EXPECT_FALSE(buffer.HasRequestTime());
    // The block survives the reset with its records cleared, so reading the first one is still
    // valid. The id and the stock code stay as well.
    EXPECT_EQ(buffer.GetBars()[0].m_dwDate, 0u);
    EXPECT_EQ(figure.counts, std::vector<int>{0});
    EXPECT_EQ(buffer.m_nId, 3);
    EXPECT_EQ(buffer.m_code.GetCode(), "600000");
}

// A flat bar is judged by the close before it: the third bar closes at 1000 after 1010 and counts
// as falling, the fourth closes at 1000 after 1000 and counts as rising. An index outside the bars
// gives false. A close of 0 gives direction 0, not a fall from 1000.
TEST(BarBuffer, RisingBarAndCloseDirection) {
    CBarBuffer buffer;
    Fill(buffer, {Bar(1, 1000, 1000), Bar(2, 1000, 1010), Bar(3, 1000, 1000), Bar(4, 1000, 1000), Bar(5, 990, 0)});
    EXPECT_TRUE(buffer.IsRisingBar(0));   // flat first bar
    EXPECT_TRUE(buffer.IsRisingBar(1));
    EXPECT_FALSE(buffer.IsRisingBar(2));  // flat bar below the previous close
    EXPECT_TRUE(buffer.IsRisingBar(3));   // flat bar at the previous close
    EXPECT_FALSE(buffer.IsRisingBar(-1));
    EXPECT_FALSE(buffer.IsRisingBar(5));
    EXPECT_EQ(buffer.CloseDirection(0), 0);
    EXPECT_EQ(buffer.CloseDirection(1), 1);
    EXPECT_EQ(buffer.CloseDirection(2), -1);
    EXPECT_EQ(buffer.CloseDirection(3), 0);
    EXPECT_EQ(buffer.CloseDirection(4), 0);  // zero close
}

TEST(BarBuffer, InvertPricesSwapsTheExtremesAndLeavesZero) {
    CBarBuffer buffer;
    Fill(buffer, {Bar(1, 2000, 2000, 4000, 1000), Bar(2, 0, 0, 0, 0)});
    buffer.GetBars()[1].m_nHigh = 0;
    buffer.GetBars()[1].m_nLow = 0;
    // Each price becomes 1000 x 1000 / price, so 2000 gives 500. The fields are inverted in place:
    // the high of 4000 becomes 250 and the low of 1000 stays 1000, which leaves the smaller number
    // in the high field. A price of 0 stays 0, as it can't be divided by.
    buffer.InvertPrices(1000);
    const BarRecord& b = buffer.GetBars()[0];
    EXPECT_EQ(b.m_nClose, 500);
    EXPECT_EQ(b.m_nOpen, 500);
    EXPECT_EQ(b.m_nHigh, 250);
    EXPECT_EQ(b.m_nLow, 1000);
    EXPECT_EQ(buffer.GetBars()[1].m_nClose, 0);
}

TEST(BarBuffer, IndexCodePairs) {
    struct Case {
        WORD market;
        const char* code;
        BOOL answer;
        const char* target;
    } cases[] = {
        {0x1100, "1A0001", TRUE, "000001"},
        {0x110E, "1a0001", TRUE, "000001"},
        {0x1200, "2A01", TRUE, "399001"},
        {0x1100, "000001", FALSE, "000001"},
        {0x1101, "1A0001", FALSE, "1A0001"},  // a share kind, not an index
        {0x1000, "1A0001", FALSE, "1A0001"},  // no exchange
    };
    // The target is filled in even when the answer is FALSE; it then holds the source's code
    // unchanged. The market is carried over in both cases, and the letter in the code may be upper
    // or lower case.
    for (const Case& c : cases) {
        StockCode source{}, target{};
        source.m_wMarket = c.market;
        source.SetCodeText(c.code);
        EXPECT_EQ(GetIndexCodePair(&source, &target), c.answer) << c.code;
        EXPECT_EQ(target.GetCode(), c.target) << c.code;
        EXPECT_EQ(target.m_wMarket, c.market);
    }
    StockCode any{};
    EXPECT_FALSE(GetIndexCodePair(nullptr, &any));
    EXPECT_FALSE(GetIndexCodePair(&any, nullptr));
}

}  // namespace
