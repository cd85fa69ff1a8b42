// The order detail page's table: its day (today asked as 0, past days by
// date), stepping the day back and forward, the answers it takes and the
// pushes that grow today's table only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/SystemUtils.h"
#include "controls/DlgHisBuySellSetDate.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnDef.h"
#include "grid/reports/detail/GridHisBuySellOrder.h"
#include "platform/ByteReader.h"
#include "platform/ui/RenderImage.h"
#include "tests/support/TestSupport.h"
#include "tests/frames/reports/DetailFixture.h"

namespace detailtest {
namespace {

using OrderDetailTest = DetailFixture;

// One record with five levels a side: the bids fall from 990 to 950 and the asks rise from 1000 to
// 1040, around a previous close of 1000. The volume is the day's running total and not the size of
// the trade, so a trade's size is the difference to the record before it.
StockOrderTick Tick(int16_t minute, int32_t price, uint32_t volume, int16_t lot = 100) {
    StockOrderTick tick{};
    tick.minute = minute;
    tick.lot = lot;
    tick.volume = volume;
    tick.price = price;
    tick.prevClose = 1000;
    for (int n = 0; n < 5; ++n) {
        tick.bid[n] = {990 - 10 * n, 100u};
        tick.ask[n] = {1000 + 10 * n, 200u};
    }
    return tick;
}

// An answer for one stock and day. The count is always given by the caller, so it can differ from
// the number of records that follow.
std::vector<BYTE> OrderAnswer(uint32_t key, const StockCode& code, int32_t day, const std::vector<StockOrderTick>& ticks,
                              int32_t count) {
    std::vector<BYTE> bytes = Head(0x0602, key, code);
    // The head is brought to its full length before the day and the count are stored at 20 and 24,
    // and the records are then appended behind it. Added bytes are 0.
    bytes.resize(kOrderAnswerHead, 0);
    StoreUnaligned<int32_t>(bytes.data() + 20, day);
    StoreUnaligned<int32_t>(bytes.data() + 24, count);
    // Records are copied as they lie in memory, so StockOrderTick must match the layout of the
    // message byte for byte.
    for (const StockOrderTick& tick : ticks)
        bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&tick), reinterpret_cast<const BYTE*>(&tick) + sizeof tick);
    return bytes;
}

TEST_F(OrderDetailTest, TheDayStepsByCalendarDaysAndIsAskedOnce) {
    auto& grid = Make<CGridHisBuySellOrder>(104, 0x1101, "600000");
    // The fixture's trading date, which counts as today throughout these tests.
    ASSERT_EQ(grid.GetDay(), 20240105);
    EXPECT_EQ(grid.DayTitle(), "今日买卖盘明细");
    grid.RefreshRequest(-1, -1, 0, 0);
    ASSERT_EQ(grid.sends.size(), 1u);
    // This refers into the grid's list of sends, and a later send may move its contents. It is
    // therefore read before the next request and not after it.
    const std::vector<BYTE>& today = grid.sends[0].packets.at(0);
    ASSERT_EQ(today.size(), 36u);
    EXPECT_EQ(reporttest::At<uint16_t>(today, 0), 0x0602);
    EXPECT_EQ(reporttest::At<uint16_t>(today, 16), 0xFFF0);
    EXPECT_EQ(reporttest::At<int16_t>(today, 28), -1);
    EXPECT_EQ(reporttest::At<int16_t>(today, 30), 0);
    EXPECT_EQ(reporttest::At<int32_t>(today, 32), 0) << "today";
    grid.RefreshRequest(-1, -1, 0, 0);
    EXPECT_EQ(grid.sends.size(), 1u) << "the same stock and day again";

    // The command is accepted and returns true though the day can't move. A day that stays the
    // same also sends nothing.
    EXPECT_TRUE(grid.RunDayCommand(CGridHisBuySellOrder::kDayForwardCommand));
    EXPECT_EQ(grid.GetDay(), 20240105) << "no day after the trading date";
    EXPECT_EQ(grid.sends.size(), 1u);
    // From 5 January five steps back lead over the 4th, 3rd, 2nd and 1st to 31 December. Each step
    // sends one request, which with the first makes 6.
    for (int i = 0; i < 5; ++i) grid.RunDayCommand(CGridHisBuySellOrder::kDayBackCommand);
    EXPECT_EQ(grid.GetDay(), 20231231) << "back over the new year, Sunday included";
    EXPECT_EQ(grid.DayTitle(), "2023年12月31日买卖盘明细");
    ASSERT_EQ(grid.sends.size(), 6u);
    EXPECT_EQ(reporttest::At<int32_t>(grid.sends.back().packets.at(0), 32), 20231231);
    for (int i = 0; i < 5; ++i) grid.RunDayCommand(CGridHisBuySellOrder::kDayForwardCommand);
    EXPECT_EQ(grid.DayTitle(), "今日买卖盘明细");
    // Back on the trading date the request carries 0 again and not 20240105.
    EXPECT_EQ(reporttest::At<int32_t>(grid.sends.back().packets.at(0), 32), 0);
    EXPECT_FALSE(grid.RunDayCommand(26236)) << "not a day command";
}

TEST_F(OrderDetailTest, TheDateDialogChoosesAPastDay) {
    auto& grid = Make<CGridHisBuySellOrder>(104, 0x1101, "600000");
    int preset = 0;
    bool ok = false;
    int chosen = 0;
    // Answers the dialog in place of a user. It reads ok and chosen by reference, so one function
    // serves every case of the loop, and it notes the day the dialog was opened with.
    HisSetDateAnswer::Set([&](CDlgHisBuySellSetDate& dialog) -> INT_PTR {
        preset = dialog.m_nDay;
        if (!ok) return IDCANCEL;
        dialog.m_nDay = chosen;
        return IDOK;
    });
    grid.RefreshRequest(-1, -1, 0, 0);
    ASSERT_EQ(grid.sends.size(), 1u);
    struct Case {
        const char* name;
        bool ok;
        int chosen;
        int day;
        // The total number of requests so far, not the number sent by this case. The one made
        // before the loop is included.
        size_t sends;
    } cases[] = {
        {"cancelled", false, 20231220, 20240105, 1},
        {"after the trading date", true, 20240106, 20240105, 1},
        {"a past day", true, 20231220, 20231220, 2},
    };
    for (const Case& c : cases) {
        // Reset so that the check below sees a value from this case's dialog and not one left by
        // the case before. It stays 20240105 in all three, since the day first moves after the
        // last dialog has opened.
        preset = 0;
        ok = c.ok;
        chosen = c.chosen;
        EXPECT_TRUE(grid.RunDayCommand(CGridHisBuySellOrder::kChooseDayCommand)) << c.name;
        EXPECT_EQ(preset, 20240105) << c.name;
        EXPECT_EQ(grid.GetDay(), c.day) << c.name;
        EXPECT_EQ(grid.sends.size(), c.sends) << c.name;
    }
    EXPECT_EQ(reporttest::At<int32_t>(grid.sends.back().packets.at(0), 32), 20231220);
    EXPECT_EQ(grid.DayTitle(), "2023年12月20日买卖盘明细");
    // Removes the function, which refers to locals of this test.
    HisSetDateAnswer::Set({});
}

// A past day of 30 trades in the page's two column blocks, for the eye.
TEST_F(OrderDetailTest, PictureOfAPastDay) {
    auto& grid = Make<CGridHisBuySellOrder>(104, 0x1101, "600000", 8);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    // One step back makes the day 20240104, and the answer below is built for grid.GetDay() to
    // match it.
    grid.RunDayCommand(CGridHisBuySellOrder::kDayBackCommand);
    std::vector<StockOrderTick> ticks;
    uint32_t volume = 0;
    for (int i = 0; i < 30; ++i) {
        // The total grows by 1 to 13 lots a trade: 100 shares for the first, 800 for the second
        // and 200 for the third give 100, 900 and 1100. Volume has to keep rising, because the
        // table shows differences.
        volume += 100u * static_cast<uint32_t>(1 + (i * 7) % 13);
        ticks.push_back(Tick(static_cast<int16_t>(i * 8), 990 + 10 * (i % 3), volume));
    }
    Deliver(grid, OrderAnswer(grid.GetRequestKey(), code, grid.GetDay(), ticks, 30));
    ASSERT_EQ(grid.Orders().size(), 30u);
    grid.MoveWindow(0, 0, 860, 27 + 86 * 6);
    // When the variable is set, the picture is kept in that folder. Otherwise it goes to a scratch
    // directory.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("order-detail");
    EXPECT_TRUE(RenderWindowToPng(&grid, (folder + "order-detail.png").c_str()));
}

// A four-digit price is wider than the 成交 caption: the trade and level
// columns take their longest line, so no price is cut.
TEST_F(OrderDetailTest, AFourDigitPriceFitsItsColumns) {
    auto& grid = Make<CGridHisBuySellOrder>(104, 0x1101, "600000", 8);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    grid.RefreshRequest(-1, -1, 0, 0);
    StockOrderTick tick = Tick(0, 1234, 5000);
    tick.prevClose = 1200;
    for (int n = 0; n < 5; ++n) {
        // The bids run from 1233 down to 1229 and the asks from 1234 up to 1238, so every level
        // has a price of four digits.
        tick.bid[n] = {1233 - n, 100u};
        tick.ask[n] = {1234 + n, 200u};
    }
    Deliver(grid, OrderAnswer(grid.GetRequestKey(), code, 0, {tick}, 1));
    ASSERT_EQ(grid.Orders().size(), 1u);
    CClientDC dc(&grid);
    // 11082 is the trade column and 11083 to 11087 are the five levels. FindColumnIndex turns an
    // id into a position and gives a negative number for a column the table lacks, so it is
    // checked before use.
    for (int id = 11082; id <= 11087; ++id) {
        const int column = grid.FindColumnIndex(id);
        ASSERT_GE(column, 0) << id;
        std::vector<CString> lines;
        SplitText(grid.Text(grid.GetFixedRowCount(), id), "\r\n", lines);
        ASSERT_EQ(lines.size(), 4u) << id;
        // The trade column has its price in the second line and the level columns have one in the
        // first. Finding .00 shows that the line measured below is the long form.
        EXPECT_NE(lines[id == 11082 ? 1 : 0].Find(".00"), -1) << id << ": a four-digit price";
        CFont* old = dc.SelectObject(grid.GetCellFont(grid.GetFixedRowCount(), column));
        // The widest of the four lines decides. It may fill the column exactly, as the check
        // allows equal widths.
        int widest = 0;
        for (const CString& line : lines) widest = std::max(widest, static_cast<int>(dc.GetTextExtent(line).cx));
        if (old) dc.SelectObject(old);
        EXPECT_GE(grid.GetColumnWidth(column), widest) << id;
    }
}

// A column given its own font (the decimal flag) draws its prices with the
// fraction in the smaller font, and the arrow flag puts the sign mark left
// of each line; the other columns are drawn as before.
TEST_F(OrderDetailTest, AColumnsOwnFontAndArrowFlagChangeOnlyItsCells) {
    auto& grid = Make<CGridHisBuySellOrder>(104, 0x1101, "600000", 8);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    grid.RefreshRequest(-1, -1, 0, 0);
    Deliver(grid, OrderAnswer(grid.GetRequestKey(), code, 0, {Tick(0, 1000, 5000), Tick(1, 990, 7000)}, 2));
    ASSERT_EQ(grid.Orders().size(), 2u);
    // The size is set before the cell rectangles are taken, so that they fit every picture made
    // below.
    grid.MoveWindow(0, 0, 600, 27 + 86 * 3);
    const int row = grid.GetFixedRowCount();
    const int level1 = grid.FindColumnIndex(11083);
    const int level2 = grid.FindColumnIndex(11084);
    CRect cell1, cell2;
    ASSERT_TRUE(grid.GetCellRect(row, level1, cell1));
    ASSERT_TRUE(grid.GetCellRect(row, level2, cell2));
    // Draws the whole grid anew and cuts out one cell, right and bottom edge excluded. Two results
    // can be compared directly as long as the cell's rectangle stays the same.
    const auto pixels = [&](const CRect& cell) {
        const ImageData image = RenderWindowToImage(&grid);
        std::vector<COLORREF> out;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x) out.push_back(image.ColorAt(x, y));
        return out;
    };
    const std::vector<COLORREF> plain1 = pixels(cell1), plain2 = pixels(cell2);
    // This is the column's entry in the shared catalogue and not a copy owned by the grid. The
    // mask is kept and put back at the end, or later tests would draw with the flag.
    CColumnDef* def = FindColumnDef(11083);
    ASSERT_NE(def, nullptr);
    const int32_t kept = def->m_columnMask;
    // Each flag is tried alone on top of the original mask. The checks inside are EXPECT and not
    // ASSERT, so a failure still reaches the line that restores the mask.
    for (const int32_t flag : {COLMASK_DECIMAL, COLMASK_ARROW}) {
        def->m_columnMask = kept | flag;
        grid.Invalidate();
        EXPECT_NE(pixels(cell1), plain1) << std::hex << flag;
        // The neighbouring column keeps its own mask and must come out pixel for pixel as before.
        EXPECT_EQ(pixels(cell2), plain2) << std::hex << flag;
    }
    def->m_columnMask = kept;
}

// A click on 卖买3's caption orders the records by ask price 3; each
// volume line then counts from the record now before it.
TEST_F(OrderDetailTest, ACaptionClickOnALevelOrdersTheRowsByItsAskPrice) {
    auto& grid = Make<CGridHisBuySellOrder>(104, 0x1101, "600000", 20);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    grid.RefreshRequest(-1, -1, 0, 0);
    std::vector<StockOrderTick> ticks{Tick(0, 1000, 5000), Tick(1, 990, 7000), Tick(2, 1010, 8000)};
    const int32_t ask3[] = {1030, 1010, 1020};
    // Overwrites ask 3, which Tick sets to 1020 in every record, so that the three records sort
    // differently by it than by time.
    for (size_t i = 0; i < ticks.size(); ++i) ticks[i].ask[2].price = ask3[i];
    Deliver(grid, OrderAnswer(grid.GetRequestKey(), code, 0, ticks, 3));
    ASSERT_EQ(grid.Orders().size(), 3u);
    const int column = grid.FindColumnIndex(11085);
    ASSERT_GE(column, 0);
    grid.OnFixedRowClick(CellId{0, column}, -1);
    std::vector<int32_t> order;
    for (const StockOrderTick& tick : grid.Orders()) order.push_back(tick.ask[2].price);
    // Ascending, which puts the second record first, then the third and then the first.
    EXPECT_EQ(order, (std::vector<int32_t>{1010, 1020, 1030}));
    std::vector<CString> lines;
    // The second data row is now the record with ask 3 at 1020 and a total of 8000. The one above
    // it has 7000, so the difference is 1000 shares.
    SplitText(grid.Text(grid.GetFixedRowCount() + 1, 11082), "\r\n", lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "?10") << "8000 after 7000 shares: 10 lots";
}

TEST_F(OrderDetailTest, AnswersFillTheDayAndTodaysPushesAddNewRecordsOnly) {
    auto& grid = Make<CGridHisBuySellOrder>(104, 0x1101, "600000", 20);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    grid.RefreshRequest(-1, -1, 0, 0);
    // Both records have a lot size of 0, which can't be divided by; the volume line checked below
    // shows what is used in its place.
    const std::vector<StockOrderTick> ticks{Tick(0, 1000, 5000, 0), Tick(1, 990, 7000, 0)};
    // The key is one off while the stock, day and count are right, so the key alone must keep the
    // answer out.
    Deliver(grid, OrderAnswer(grid.GetRequestKey() + 1, code, 0, ticks, 2));
    EXPECT_TRUE(grid.Orders().empty()) << "another table's answer (the 盘 panel asks too)";
    Deliver(grid, OrderAnswer(grid.GetRequestKey(), code, 0, ticks, 3));
    EXPECT_TRUE(grid.Orders().empty()) << "more records counted than sent";
    Deliver(grid, OrderAnswer(grid.GetRequestKey(), code, 0, ticks, 2));
    ASSERT_EQ(grid.Orders().size(), 2u);
    // The caption row and the two records, so row 2 is the second record.
    ASSERT_EQ(grid.GetRowCount(), 3);
    std::vector<CString> lines;
    SplitText(grid.Text(2, 11082), "\r\n", lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "?20") << "2000 shares at the 100 a lot a lot of 0 counts";
    EXPECT_EQ(lines[3], "-卖");

    // A quote push of the stock at minute 3 with a price and the day's running volume. It is sent
    // under key 0, so it reaches the table without belonging to any of its requests.
    const auto push = [&](int32_t price, uint32_t total) {
        reporttest::Record record(code);
        record.Minute(3).Head(4, 100).Body(12, price).Body(16, static_cast<int32_t>(total)).Body(24, 990);
        Deliver(grid, reporttest::Answer(0x0A01, 0, 0, {record}));
    };
    push(1000, 7100);
    EXPECT_EQ(grid.Orders().size(), 3u);
    // Price, minute and total all repeat the push before, so there is no new trade to add.
    push(1000, 7100);
    EXPECT_EQ(grid.Orders().size(), 3u) << "the same record again";

    grid.RunDayCommand(CGridHisBuySellOrder::kDayBackCommand);
    // The past day's two records take the place of the three that today had.
    Deliver(grid, OrderAnswer(grid.GetRequestKey(), code, 20240104, ticks, 2));
    ASSERT_EQ(grid.Orders().size(), 2u);
    // Price and total are both new, so today's table would have added this push; the day alone
    // keeps it out.
    push(1010, 8000);
    EXPECT_EQ(grid.Orders().size(), 2u) << "a past day never grows";
}

}  // namespace
}  // namespace detailtest
