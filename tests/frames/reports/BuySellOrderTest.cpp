// The 盘 panel's table: its request per market class, the rows of the order
// answers (trade, then five levels per row, four lines a cell), the rows of
// pushes and the answers it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "app/NumberFormat.h"
#include "app/SystemUtils.h"
#include "data/PriceRules.h"
#include "chart/framework/PanelRequest.h"
#include "grid/reports/TradeMinute.h"
#include "grid/reports/right/DefBuySellOrder.h"
#include "grid/reports/right/GridBuySellOrder.h"
#include "grid/reports/right/OrderTicks.h"
#include "platform/ByteReader.h"
#include "platform/ui/RenderImage.h"
#include "tests/support/TestSupport.h"
#include "tests/frames/reports/RightPanelFixture.h"
#include "tests/frames/pages/PageFixture.h"

namespace reporttest {
namespace {

// Drives the order table through a hosted pane as the program would: a stock is set, a request is
// collected, byte answers or pushes are delivered, and the cell texts, row counts or painted
// pixels are read back. OrderAnswer and StockTick build the input, Collect plays the page that
// gathers requests, and Lines takes a cell apart into its lines. An answer has to carry the grid's
// own request key and the serial of its last request, so a test that collects first must put that
// serial into the answer. Pushes carry key 0 and are matched by stock.
class BuySellOrderTest : public RightPanelFixture {
protected:
    // Stands for "as many as there are ticks". It is not -1, because a test passes -1 as a real
    // count to see it refused.
    static constexpr int kTheirCount = -1000;
    void SetUp() override {
        RightPanelFixture::SetUp();
        // The last argument is the previous close, which decides the sign shown before a price;
        // the Hong Kong test formats its expected texts against this same 1500.
        AddMarketOf(0x2101, {marketfixtures::MakeCode(0x2101, "00005", "汇丰", 1500)});
        AddMarketOf(0x4101, {marketfixtures::MakeCode(0x4101, "IF01", "期指", 3000)});
        AddMarketOf(0x8101, {marketfixtures::MakeCode(0x8101, "USDJPY", "美元日元", 11000)});
    }
    CGridBuySellOrder& Grid(CRect place = CRect(0, 0, 300, 202)) {
        auto& host = MakeHost<CDefBuySellOrder>(40031, place);
        return *host.GetOrderGrid();
    }
    // The order answer: head (type, serial, key, code), the day, the count
    // (i32 for stocks, i16 otherwise) and the records.
    template <typename Tick>
    static std::vector<BYTE> OrderAnswer(uint16_t type, uint32_t key, const StockCode& code, const std::vector<Tick>& ticks,
                                         int count = kTheirCount) {
        // Fields that are not stored below stay zero. The count sits at 24, and the records begin
        // where the head ends.
        std::vector<BYTE> bytes(kOrderAnswerHead, 0);
        StoreUnaligned<uint16_t>(bytes.data(), type);
        bytes[2] = static_cast<BYTE>(NextRequestSerial(0));
        StoreUnaligned<uint32_t>(bytes.data() + 4, key);
        std::memcpy(bytes.data() + 8, &code, sizeof code);
        // A count given by the caller goes into the head as it is, so the head can claim more
        // records than the body holds, or fewer than none.
        const int n = count == kTheirCount ? static_cast<int>(ticks.size()) : count;
        if (type == 0x0602) StoreUnaligned<int32_t>(bytes.data() + 24, n);
        else StoreUnaligned<int16_t>(bytes.data() + 24, static_cast<int16_t>(n));
        // The records are appended as their raw memory, so the tick structs must keep the byte
        // layout the grid reads from an answer.
        for (const Tick& tick : ticks)
            bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&tick), reinterpret_cast<const BYTE*>(&tick) + sizeof tick);
        return bytes;
    }
    // Makes a tick whose best ask is 10 above its best bid. With bid1 = 10010 the asks run 10020,
    // 10030, 10040 and the bids 10010, 10000, 9990. The volume is the day's running total, from
    // which the grid takes each row's own trade.
    static StockOrderTick StockTick(int16_t minute, int32_t price, uint32_t volume, int32_t bid1) {
        StockOrderTick tick{};
        tick.minute = minute;
        tick.lot = 100;
        tick.volume = volume;
        tick.price = price;
        for (int n = 0; n < 5; ++n) {
            // Level n + 1 holds (n + 1) * 100 on the bid side and twice that on the ask side, so a
            // mixed-up side or level shows in the text: level 3 reads 3 lots bid and 6 lots asked.
            tick.bid[n] = {bid1 - 10 * n, 100u * (n + 1)};
            tick.ask[n] = {bid1 + 10 * (n + 1), 200u * (n + 1)};
        }
        return tick;
    }
    static std::vector<CString> Lines(CGridBuySellOrder& grid, int row, int column) {
        std::vector<CString> lines;
        // A cell keeps its four lines as one text with CRLF between them; an index into the result
        // is the line's place from the top.
        SplitText(grid.GetItemText(row, column), "\r\n", lines);
        return lines;
    }
    // The request the host gives the view, for the page's stock.
    static RequestPacket Collect(CDefRightBase& host) {
        // SendMessage returns after the host has handled the message, so the local result can be
        // filled through the pointer. It stays empty when the host has nothing to ask.
        RequestPacket result;
        PanelRequestRecord request;
        request.kind = 40031;
        request.serial = 4;
        request.result = &result;
        host.SendMessage(g_uMsgParent, 40031, reinterpret_cast<LPARAM>(&request));
        return result;
    }
};

TEST_F(BuySellOrderTest, TheRequestFollowsTheMarketClassAndAsksForTheRowsThatFit) {
    auto& host = MakeHost<CDefBuySellOrder>(40031, CRect(0, 0, 300, 202));
    const RequestPacket stock = Collect(host);
    ASSERT_EQ(stock.size(), 36u);
    EXPECT_EQ(At<uint16_t>(stock, 0), 0x0602);
    EXPECT_EQ(stock[2], 4);
    EXPECT_EQ(At<uint32_t>(stock, 4), host.GetOrderGrid()->GetRequestKey());
    EXPECT_EQ(At<int16_t>(stock, 16), 2);
    EXPECT_EQ(std::memcmp(stock.data() + 20, &m_page->stock->m_code, 8), 0);
    EXPECT_EQ(At<int16_t>(stock, 28), 0);
    // Two whole rows of 86 px fit into 200, which is below the least count, so the minimum is what
    // goes into the packet.
    EXPECT_EQ(At<int16_t>(stock, 30), 5) << "200 px of 86 px rows ask the least, 5";
    EXPECT_EQ(At<int32_t>(stock, 32), 0);

    // A size of 0 means that no request is made for that market; its type is then not compared, as
    // there are no bytes to read it from.
    const struct {
        WORD market;
        const char* code;
        size_t size;
        uint16_t type;
    } cases[] = {{0x2101, "00005", 36, 0x0607}, {0x4101, "IF01", 36, 0x0608}, {0x8101, "USDJPY", 0, 0}};
    for (const auto& c : cases) {
        m_page->stock = Stock(c.market, c.code);
        const RequestPacket packet = Collect(host);
        // This has to be an ASSERT: reading the type from a packet of the wrong size would run
        // past its end.
        ASSERT_EQ(packet.size(), c.size) << c.code;
        if (c.size) {
            EXPECT_EQ(At<uint16_t>(packet, 0), c.type) << c.code;
        }
    }
    m_page->stock = nullptr;
    EXPECT_TRUE(Collect(host).empty()) << "no page stock";

    // The stock already shown with rows: nothing is asked again.
    m_page->stock = Stock(0x1101, "600000");
    // The pane is bound to the stock and asked once before the answer is built, so that the grid
    // has a request outstanding for it.
    host.SetStock(m_page->stock);
    ASSERT_FALSE(Collect(host).empty());
    CGridBuySellOrder& grid = *host.GetOrderGrid();
    std::vector<BYTE> answer = OrderAnswer<StockOrderTick>(
        0x0602, grid.GetRequestKey(), m_page->stock->m_code, {StockTick(1, 10000, 100, 9990), StockTick(2, 10010, 200, 10000)});
    answer[2] = 4;  // the serial of the request Collect made
    Deliver(grid, answer);
    ASSERT_EQ(grid.GetRowCount(), 2);
    // The rows already belong to the page's stock, so the host adds no packet, and the check below
    // sees that asking did not empty the table.
    EXPECT_TRUE(Collect(host).empty());
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST_F(BuySellOrderTest, StockRowsShowTheTradeAndTheFiveLevelsAsTheyStood) {
    auto& host = MakeHost<CDefBuySellOrder>(40031);
    host.SetStock(Stock(0x1101, "600000"));
    CGridBuySellOrder& grid = *host.GetOrderGrid();
    ASSERT_EQ(grid.GetColumnCount(), 6);
    EXPECT_EQ(grid.GetFixedRowCount(), 0);
    EXPECT_EQ(grid.GetFixedColumnCount(), 0);
    const StockCode code = Stock(0x1101, "600000")->m_code;
    // The first trade is at its ask 1 (10020) and the second at its bid 1 (10010) with the same
    // running total. The third has no price, and its total grows by 500.
    std::vector<StockOrderTick> ticks{StockTick(0, 10020, 30000, 10010), StockTick(1, 10010, 30000, 10010),
                                      StockTick(122, 0, 30500, 9990)};
    // Clears the volume of ask level 1 and keeps its price, to see the volume line alone turn into
    // the placeholder.
    ticks[2].ask[0].volume = 0;
    Deliver(grid, OrderAnswer(0x0602, grid.GetRequestKey(), code, ticks));
    ASSERT_EQ(grid.GetRowCount(), 3);

    // The running total of the first row is its own volume: 30000 at a lot of 100 gives 300. The
    // price 10020 is at ask 1, hence 买.
    EXPECT_EQ(Lines(grid, 0, 0), (std::vector<CString>{"09:30", "+10.02", "?300", "+买"}));
    EXPECT_EQ(Lines(grid, 1, 0)[2], "?300") << "the cumulative volume did not grow: shown raw";
    EXPECT_EQ(Lines(grid, 1, 0)[3], "-卖") << "a trade at bid 1";
    const std::vector<CString> zero = Lines(grid, 2, 0);
    // Minute 122 is one past the first period's length of 121, so it counts from the second base:
    // 781 + 1 = 782, which is 13:02.
    EXPECT_EQ(zero[0], "13:02") << "past the first period";
    EXPECT_EQ(zero[1], GetEmptyValueText()) << "a zero price";
    // Growth from 30000 to 30500 is 500 shares, or 5 lots.
    EXPECT_EQ(zero[2], "?5");
    // Column 0 is the trade and column n is level n. A level cell reads ask price, ask volume, bid
    // price, bid volume: 10010 + 30 = 10040 with 600 shares, then 10010 - 20 = 9990 with 300.
    EXPECT_EQ(Lines(grid, 0, 3), (std::vector<CString>{"+10.04", "?6", "-9.99", "?3"})) << "卖买3";
    // The mark takes the place of the placeholder's first character, so the text keeps its width.
    EXPECT_EQ(Lines(grid, 2, 1)[1], "?" + GetEmptyValueText().Mid(1)) << "a zero volume";

    // Another grid's answer, or one that counts more records than it holds,
    // changes nothing.
    Deliver(grid, OrderAnswer(0x0602, grid.GetRequestKey() + 1, code, std::vector<StockOrderTick>{ticks[0]}));
    EXPECT_EQ(grid.GetRowCount(), 3);
    // The body holds one record while the head counts 2; taking it would read past the end of the
    // answer.
    Deliver(grid, OrderAnswer(0x0602, grid.GetRequestKey(), code, std::vector<StockOrderTick>{ticks[0]}, 2));
    EXPECT_EQ(grid.GetRowCount(), 3);
    Deliver(grid, OrderAnswer(0x0602, grid.GetRequestKey(), code, std::vector<StockOrderTick>{ticks[0]}, -1));
    EXPECT_EQ(grid.GetRowCount(), 3) << "a negative count is none";
}

TEST_F(BuySellOrderTest, HongKongLevelsStepFromTheBestPricesByTheMarketsTick) {
    auto& host = MakeHost<CDefBuySellOrder>(40031);
    host.SetStock(Stock(0x2101, "00005"));
    CGridBuySellOrder& grid = *host.GetOrderGrid();
    // A Hong Kong tick carries the best bid and ask without the deeper levels; the grid works
    // those out from the price step.
    HKOrderTick tick{};
    tick.minute = 5;
    tick.lot = 400;
    tick.volume = 8000;
    tick.price = 1500;
    tick.bid1 = 1490;
    tick.ask1 = 1500;
    // The second row differs in its best prices alone. Both rows are in one table, so the step has
    // to be chosen by each row's price and not once for the stock.
    HKOrderTick dear = tick;
    dear.ask1 = 3000;
    dear.bid1 = 2975;
    Deliver(grid, OrderAnswer<HKOrderTick>(0x0607, grid.GetRequestKey(), Stock(0x2101, "00005")->m_code, {tick, dear}));
    ASSERT_EQ(grid.GetRowCount(), 2);
    const StockCode& code = Stock(0x2101, "00005")->m_code;
    // Builds the expected text with the program's own formatter, against the previous close 1500,
    // so the test checks the derived price and not the formatting.
    const auto price = [&](LONG value) { return FormatSignedLongText(value, 1500, 1000, GetPriceDecimalsEx(&code), 0); };
    // Level 3 is two steps beyond level 1: 1500 + 2 * 10 = 1520.
    EXPECT_EQ(Lines(grid, 0, 3)[0], price(1520)) << "level 3 of 1.50: two steps of 0.01";
    EXPECT_EQ(Lines(grid, 1, 3)[0], price(3050)) << "level 3 of 3.00: two steps of 0.025";
    // The bid side steps downwards: 2975 - 2 * 25 = 2925.
    EXPECT_EQ(Lines(grid, 1, 3)[2], price(2925));
}

TEST_F(BuySellOrderTest, APushAddsARowOnlyForANewTrade) {
    auto& host = MakeHost<CDefBuySellOrder>(40031);
    host.SetStock(Stock(0x1101, "600000"));
    CGridBuySellOrder& grid = *host.GetOrderGrid();
    const StockCode code = Stock(0x1101, "600000")->m_code;
    // Builds a push from the trade's volume and price over fixed best levels: bid 10000 with 500
    // shares and ask 10010 with 700.
    const auto push = [&](uint32_t traded, int32_t price) {
        Record record(code);
        record.Minute(10).Head(4, static_cast<int32_t>(traded)).Body(12, price).Body(24, 10000).Body(28, 500);
        record.Body(64, 10010).Body(68, 700);
        Deliver(grid, Answer(0x0A01, 0, 0, {record}));
    };
    push(300, 10010);
    ASSERT_EQ(grid.GetRowCount(), 1) << "the first push into an empty table";
    // Minute 10 after 9:30 is 09:40, 300 shares are 3 lots, and 10010 equals the ask sent with it,
    // hence 买.
    EXPECT_EQ(Lines(grid, 0, 0), (std::vector<CString>{"09:40", "+10.01", "?3", "+买"}));
    // Bid 1 equals the previous close, so its price has a blank where the others have a sign.
    EXPECT_EQ(Lines(grid, 0, 1), (std::vector<CString>{"+10.01", "?7", " 10.00", "?5"}));
    push(300, 10010);
    EXPECT_EQ(grid.GetRowCount(), 1) << "the same trade again";
    // The price is new but nothing was traded, so a moved quote alone makes no row.
    push(0, 10020);
    EXPECT_EQ(grid.GetRowCount(), 1) << "no trade volume";
    // The volume is the trade's own and no running total: 200 after 300 still counts as a new
    // trade. Its price equals bid 1, hence 卖.
    push(200, 10000);
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(Lines(grid, 1, 0)[3], "-卖");

    // A record cut short of its body is not read.
    Record whole(code);
    // Read whole, this would be a new trade and add a third row, so an unchanged count shows that
    // the cut record was passed over.
    whole.Minute(11).Head(4, 100).Body(12, 10030);
    std::vector<BYTE> cut = Answer(0x0A01, 0, 0, {whole});
    cut.resize(cut.size() - 10);
    Deliver(grid, cut);
    EXPECT_EQ(grid.GetRowCount(), 2);
}

TEST_F(BuySellOrderTest, CellsPaintFourColouredLinesAndRowsGrowToThem) {
    auto& host = MakeHost<CDefBuySellOrder>(40031, CRect(0, 0, 420, 560));
    host.SetStock(Stock(0x1101, "600000"));
    CGridBuySellOrder& grid = *host.GetOrderGrid();
    std::vector<StockOrderTick> ticks;
    // Prices run from 9980 in steps of 5 and start over after nine rows. Rows 0 and 1 trade at
    // 9980 and 9985, row 2 at 9990, which is bid 1; the colour checks below rest on these three.
    for (int i = 0; i < 20; ++i) ticks.push_back(StockTick(static_cast<int16_t>(i * 3), 9980 + 5 * (i % 9), 10000u * (i + 1), 9990));
    Deliver(grid, OrderAnswer(0x0602, grid.GetRequestKey(), Stock(0x1101, "600000")->m_code, ticks));
    ASSERT_EQ(grid.GetRowCount(), 20);
    const std::string path = PictureFolder() + "right-levels.png";
    // Painting is what gives the rows their final height, so the heights can be checked after a
    // picture has been made.
    ASSERT_TRUE(RenderWindowToPng(&host, path.c_str()));
    const int shown = grid.GetVisibleCellRange().maxRow;
    ASSERT_GE(shown, 0);
    EXPECT_NE(grid.GetRowHeight(shown), CGridBuySellOrder::kRowHeight) << "the row took the height of its four lines";
    // Four lines of height h plus 4 px is 4 * (h + 1), which divides by 4 whatever the font.
    EXPECT_EQ(grid.GetRowHeight(shown) % 4, 0) << "four lines of one height and 4 px";

    // Each trade cell's fourth line is its side: 买 in 上涨's red, 卖 (a trade
    // at bid 1, row 2) in 下跌's green. The lines are read from the top of the
    // 成交 column as bands of lit pixel rows.
    grid.EnsureRangeVisible(0, 0, -1, -1);
    RenderWindowToImage(&host);  // the first rows take their height
    // This second picture is the one to measure: the first was drawn while rows were still
    // growing, and cell places taken from it would not match.
    const ImageData image = RenderWindowToImage(&host);
    CRect column;
    ASSERT_TRUE(grid.GetCellRect(0, 0, column));
    struct Band {
        int red = 0, green = 0;
    };
    // The cell rectangle is in the grid's coordinates and the picture in the host's, so the offset
    // between them goes through screen coordinates.
    CPoint origin(0, 0);  // the grid's client area in the host's picture
    grid.ClientToScreen(&origin);
    host.ScreenToClient(&origin);
    column.OffsetRect(origin);
    std::vector<Band> lines;
    bool inLine = false;
    for (int y = column.top; y < image.height; ++y) {
        Band row;
        bool lit = false;
        for (int x = column.left; x < std::min<int>(column.right, image.width); ++x) {
            const COLORREF c = image.ColorAt(x, y);
            // A pixel counts as lit when its three channels add up to more than 200, which keeps
            // the dark background out of the bands.
            lit = lit || GetRValue(c) + GetGValue(c) + GetBValue(c) > 200;
            // The thresholds leave room for the blended edges of letters: strong pixels of either
            // colour are counted, the rest are ignored.
            row.red += GetRValue(c) > 200 && GetGValue(c) < 120 ? 1 : 0;
            row.green += GetGValue(c) > 180 && GetRValue(c) < 80 ? 1 : 0;
        }
        // A band begins at the first lit row after a dark one. Lit rows that follow add to the
        // same band, so lines.back() exists whenever a row is lit.
        if (lit && !inLine) lines.emplace_back();
        if (lit) {
            lines.back().red += row.red;
            lines.back().green += row.green;
        }
        inLine = lit;
    }
    ASSERT_GE(lines.size(), 12u) << "three rows of four lines";
    // Each table row gives four bands, so the side line of row r is band 4 * r + 3: band 3, band 7
    // and, for the 卖 row below, band 11.
    for (size_t row : {0u, 1u}) {
        EXPECT_GT(lines[4 * row + 3].red, 5) << row;
        EXPECT_EQ(lines[4 * row + 3].green, 0) << row;
    }
    EXPECT_GT(lines[11].green, 5);
    EXPECT_EQ(lines[11].red, 0);
}

// A double click opens the order detail of the stock the table shows: the
// table's page becomes the frame's command page first, so a panel page in a
// split page's unit asks for its own stock, not the page the frame had in
// front; the detail page is handed kind 104 with that stock.
TEST_F(BuySellOrderTest, ADoubleClickOpensTheDetailOfTheTablesOwnStock) {
    pagetest::FakePageFrames frames;
    // The page frames are global to the program, so the previous ones are kept and put back when
    // the test ends.
    IPageFrames* previous = SetPageFrames(&frames);
    auto* detailFrame = new TestPageFrame;
    ASSERT_TRUE(detailFrame->Create(nullptr, "detail", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, m_main));
    auto* detail = new StockPage;
    ASSERT_TRUE(detail->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), detailFrame, 301));
    // The command finds the detail page as the current page of its frame, so the fake frame must
    // name it.
    detailFrame->m_hCurrentPage = detail->GetSafeHwnd();
    frames.templateFrames[26023] = detailFrame;
    // A unit: a page holding a panel page of its own stock.
    auto* unit = new CViewCutPage;
    ASSERT_TRUE(unit->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 600), m_frame, 302));
    auto* panelPage = new StockPage;
    ASSERT_TRUE(panelPage->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), unit, 303));
    panelPage->stock = Stock(0x1101, "600001");

    // In the first case the table's page is already in front and proves little about the switch.
    // In the second the table lies on a panel page inside the unit, while m_page is in front.
    const struct {
        CViewCutPage* page;
        const char* code;
    } cases[] = {{m_page, "600000"}, {panelPage, "600001"}};
    for (const auto& c : cases) {
        // Each round starts with m_page in front again, since the double click changes the frame's
        // current page.
        SetCurrentChildFrame(m_frame);
        m_frame->m_hCurrentPage = m_page->GetSafeHwnd();
        auto host = std::make_unique<CDefBuySellOrder>();
        ASSERT_TRUE(host->CreatePane(c.page, CRect(0, 0, 300, 200), 40031));
        CGridBuySellOrder* grid = host->GetOrderGrid();
        ASSERT_NE(grid, nullptr);
        // The table has taken the stock from the page it was created on, without a call to
        // SetStock.
        EXPECT_STREQ(grid->GetCurrentStockInfo()->GetCode().GetString(), c.code);
        detail->shown.clear();
        // No order answer has been delivered, so the double click has to work on an empty table as
        // well.
        grid->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 20));
        ASSERT_EQ(detail->shown.size(), 1u) << c.code;
        EXPECT_EQ(detail->shown[0].m_lId, 104) << c.code;
        EXPECT_STREQ(detail->shown[0].m_code.GetCode().GetString(), c.code);
        EXPECT_EQ(m_frame->m_hCurrentPage, c.page->GetSafeHwnd()) << "the table's page takes the frame's commands";
        // The window goes before host is deleted at the end of the round.
        host->DestroyWindow();
    }
    SetPageFrames(previous);
}

TEST_F(BuySellOrderTest, TradeMinutesCountFromEachTradingPeriod) {
    TradingPeriods periods;
    ASSERT_TRUE(GetTradingPeriods(0x1101, periods));
    // Minutes are counted from midnight: 570 is 9:30.
    EXPECT_EQ(periods.firstStart, 570);
    EXPECT_EQ(periods.firstLength, 121);
    EXPECT_EQ(periods.secondBase, 781);
    // Minutes up to and including 121 count from the first start: 570 + 121 = 691, or 11:31. From
    // 122 on the first length is taken off and the second base added: 240 - 121 + 781 = 900, or
    // 15:00.
    const struct {
        int minute;
        const char* text;
    } cases[] = {{0, "09:30"}, {29, "09:59"}, {121, "11:31"}, {122, "13:02"}, {240, "15:00"}};
    for (const auto& c : cases) EXPECT_EQ(FormatTradeMinute(c.minute, periods), c.text) << c.minute;
    TradingPeriods none;
    EXPECT_FALSE(GetTradingPeriods(0x3101, none));
    // Without periods the minute is read as time since midnight: 75 is 01:15.
    EXPECT_EQ(FormatTradeMinute(75, none), "01:15");
}

}  // namespace
}  // namespace reporttest
