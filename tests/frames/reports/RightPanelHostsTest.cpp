// The right-hand table panels: the host windows (keys, double clicks, the
// request collection), the compact grid base, the 财 and 值 tables and the 配
// table, inside a page view of a page frame whose command view is that page.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PanelRequest.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/PriceRules.h"
#include "grid/reports/right/DefFinance.h"
#include "grid/reports/right/DefMassData.h"
#include "grid/reports/right/DefRightChartValue.h"
#include "grid/reports/right/DefRightPlacing.h"
#include "grid/reports/right/GridFinance.h"
#include "grid/reports/right/GridRightPlacing.h"
#include "grid/reports/right/RightPanelHosts.h"
#include "chart/panels/RightPanelMaker.h"
#include "pages/TabRight.h"
#include "pages/ViewCutPage.h"
#include "pages/ViewRight.h"
#include "platform/ByteReader.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/reports/RightPanelFixture.h"

namespace reporttest {
namespace {

using RightPanelHostsTest = RightPanelFixture;

// The table grid is made together with the host window, so it exists before any stock arrives.
// Panel commands then act as a filter: a stock is kept only when the panel number belongs to this
// host's range and the stock pointer is not null.
TEST_F(RightPanelHostsTest, AHostTakesAStockOnlyForItsPanelsAndKeepsItsGridBelowItsTop) {
    auto& host = MakeHost<CDefRightPlacing>(40032);
    ASSERT_NE(host.GetGrid(), nullptr) << "made with the window";
    CRect grid;
    host.GetGrid()->GetWindowRect(&grid);
    // GetWindowRect gives screen coordinates, so they are turned into the host's own before
    // comparing. The grid fills the host except for the top 2 pixels; the pixel checks in
    // ARightsLineLongerThanThePanelKeepsItsDate count on the same 2.
    host.ScreenToClient(&grid);
    EXPECT_EQ(grid, CRect(0, 2, 200, 300));

    // The numbers sit on both edges of the accepted range: 40028 and 40049 are just outside it,
    // 40029 and 40048 are the first and last inside. 40030 lies inside but comes without a stock,
    // so a good number alone is not enough.
    const struct {
        int panel;
        bool withStock;
        bool taken;
    } cases[] = {{40028, true, false}, {40049, true, false}, {40030, false, false}, {40029, true, true},
                 {40048, true, true}};
    for (const auto& c : cases) {
        // A new host for each case, since a stock taken by one case would still be there in the
        // next and hide a refusal.
        auto& fresh = MakeHost<CDefRightPlacing>(40032);
        fresh.OnPanelCommand(c.panel, c.withStock ? Stock(0x1101, "600000") : nullptr);
        EXPECT_EQ(fresh.GetStock() != nullptr, c.taken) << c.panel;
    }

    // The shown stock again still makes a grid that went.
    host.SetStock(Stock(0x1101, "600000"));
    // Only the grid goes here; the host keeps its stock. SetStock with that same stock must
    // therefore look at the grid before it decides that there is nothing to do.
    host.DestroyGrid();
    ASSERT_EQ(host.GetGrid(), nullptr);
    host.SetStock(Stock(0x1101, "600000"));
    EXPECT_NE(host.GetGrid(), nullptr);
    EXPECT_EQ(CString(host.GetStock()->GetCode()), "600000");
}

TEST_F(RightPanelHostsTest, KeysOfTheGridGoToThePageExceptArrowsAndDoubleClicksToTheHost) {
    auto& host = MakeHost<CDefRightPlacing>(40032);
    auto* grid = dynamic_cast<CGridRightBase*>(host.GetGrid());
    ASSERT_NE(grid, nullptr);
    ParentNotifyRecord record;
    // Plays the grid's part: the grid's window handle goes in WPARAM and the record in LPARAM. The
    // answer is 1 when the key was passed to the page and 0 when it was not. The record can live
    // on the stack because SendMessage returns only after the host has handled it.
    const auto offer = [&](UINT key) {
        record.key = static_cast<int32_t>(key);
        return host.SendMessage(g_uMsgParent, reinterpret_cast<WPARAM>(grid->GetSafeHwnd()),
                                reinterpret_cast<LPARAM>(&record));
    };
    // Arrows are answered with 0 and stay with the grid. The exact comparison of the page's keys
    // after '7' also proves that none of the four slipped through.
    for (UINT arrow : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) EXPECT_EQ(offer(arrow), 0) << arrow;
    EXPECT_EQ(offer('7'), 1);
    EXPECT_EQ(m_page->keys, std::vector<UINT>{'7'});

    // A digit typed in the grid finds its host and reaches the page.
    grid->SendMessage(WM_KEYDOWN, '3', 0);
    EXPECT_EQ(m_page->keys.back(), UINT{'3'});
    // Numeric-pad plus and minus go to the host, which passes them on.
    grid->SendMessage(WM_KEYDOWN, VK_ADD, 0);
    grid->SendMessage(WM_KEYDOWN, VK_SUBTRACT, 0);
    EXPECT_EQ(m_page->keys, (std::vector<UINT>{'7', '3', VK_ADD, VK_SUBTRACT}));

    // A double click reaches the host and, in the page's coordinates, the page.
    grid->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 20));
    // The page gets (10, 20), the grid's own point, without the 2 pixels the grid sits below the
    // host's top. The stock menu point further down is different: it is converted from the grid to
    // the screen, so that offset is in it.
    ASSERT_EQ(m_page->doubleClicks.size(), 1u);
    EXPECT_EQ(m_page->doubleClicks[0], CPoint(10, 20)) << "the grid's own point, the host at the page's corner";

    // A right click on a row asks the page for its stock menu at the cursor.
    grid->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 20));
    ASSERT_EQ(m_page->stockMenus.size(), 1u);
    CPoint screen(10, 20);
    grid->ClientToScreen(&screen);
    EXPECT_EQ(m_page->stockMenus[0], screen);

    // A request record of another panel is a key offer (and no key here).
    PanelRequestRecord request;
    // One message carries both key offers and panel requests. WPARAM names this host's number,
    // 40032, but the kind in the record is 40034, so the host must not fill in a request; it
    // answers 0.
    request.kind = 40034;
    EXPECT_EQ(host.SendMessage(g_uMsgParent, 40032, reinterpret_cast<LPARAM>(&request)), 0);

    // Without a page frame nothing goes on.
    SetCurrentChildFrame(nullptr);
    auto* frame = m_frame;
    m_frame = nullptr;
    m_page->keys.clear();
    EXPECT_EQ(offer('7'), 0);
    EXPECT_TRUE(m_page->keys.empty());
    m_frame = frame;
    SetCurrentChildFrame(m_frame);
}

TEST_F(RightPanelHostsTest, UpAndDownOnTheHostMoveTheGridsFocusAndScrollALine) {
    // Thirty yearly events, as adding 10000 to a yyyymmdd number moves it one year on: 20000101,
    // 20010101, up to 20290101. With the host 102 pixels high the grid has only 100, far too
    // little for 30 rows.
    std::vector<ExRightsStock> stocks(1);
    stocks[0].code = Stock(0x1101, "600000")->m_code;
    for (int i = 0; i < 30; ++i) {
        ExRightsRecord record{};
        record.m_nDate = 20000101 + 10000 * i;
        record.m_fDividend = 0.1f;
        stocks[0].records.push_back(record);
    }
    // The map has to be filled before SetStock, which builds the rows from it.
    ReplaceExRightsMap(stocks);
    auto& host = MakeHost<CDefRightPlacing>(40032, CRect(0, 0, 200, 102));
    host.SetStock(Stock(0x1101, "600000"));
    CGridRightPlacing* grid = host.GetPlacingGrid();
    ASSERT_EQ(grid->GetRowCount(), 30);
    EXPECT_FALSE(grid->HasVertScrollBar()) << "rows that overflow bring no bar";

    host.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(grid->GetFocusCell().row, 0) << "not above the first row";
    EXPECT_EQ(grid->GetTopLeftNonFixedCell().row, 0);

    // The visible range is read before the key, since the key itself scrolls. Down does not step
    // the focus from row 0 to row 1: it jumps to the row that was last in view, while the top row
    // moves from 0 to 1.
    const CellRange before = grid->GetVisibleCellRange();
    host.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(grid->GetFocusCell().row, before.maxRow) << "the last visible row, not the one below";
    EXPECT_EQ(grid->GetTopLeftNonFixedCell().row, 1) << "one line down";
}

TEST_F(RightPanelHostsTest, TheValueTabCollectsItsTwoRequestsForThePagesStock) {
    auto& host = MakeHost<CDefRightChartValue>(40034);
    CGridFinance* grid = host.GetFinanceGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetSectionName(), "[个股-右小图值]");

    RequestPacket result;
    RequestPacketList packets;
    RequestStockList codes;
    PanelRequestRecord request;
    // The kind equals the host's own panel number, which makes this a request to collect. The host
    // writes its first request into result and adds the second one to packets, so both must
    // outlive the call.
    request.kind = 40034;
    request.serial = 9;
    request.result = &result;
    request.packets = &packets;
    request.extra = &codes;
    EXPECT_EQ(host.SendMessage(g_uMsgParent, 40034, reinterpret_cast<LPARAM>(&request)), 1);
    // The 28 bytes are checked piece by piece: the type at 0, the caller's serial at 2, the grid's
    // request key at 4, and the 8-byte stock code at 20, which ends exactly at 28. The key matters
    // most: the grid later compares it with the key of an answer.
    ASSERT_EQ(result.size(), 28u);
    EXPECT_EQ(At<uint16_t>(result, 0), 0x0606);
    EXPECT_EQ(result[2], 9);
    EXPECT_EQ(At<uint32_t>(result, 4), grid->GetRequestKey());
    EXPECT_EQ(std::memcmp(result.data() + 20, &Stock(0x1101, "600000")->m_code, 8), 0);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), 28u);
    EXPECT_EQ(At<uint16_t>(packets[0], 0), 0x0207);

    // Without a page stock nothing is asked.
    m_page->stock = nullptr;
    result.clear();
    packets.clear();
    EXPECT_EQ(host.SendMessage(g_uMsgParent, 40034, reinterpret_cast<LPARAM>(&request)), 0);
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(packets.empty());
}

TEST_F(RightPanelHostsTest, FinanceValuesAreShownInTheirUnitsWithAtMostTwoDecimals) {
    // The unit depends on the field: 11151 counts in 10 000, so 10000 is 100 million, "1亿"; 11172
    // counts in 1 000, so 1234 is 1 234 000, "123.4万". Decimals are cut, not rounded: 12.3456
    // gives 12.34 and 12.001 gives 12. Below 0.01 a third decimal stays, so that 0.004 does not
    // turn into nothing. Zero gives an empty text, and a negative value gets a space in front.
    const struct {
        int field;
        double value;
        const char* text;
    } cases[] = {
        {11151, 10000, "1亿"},        {11151, 5000, "5000万"},   {11196, 0.004, "0.004元"},
        {11196, 0.009, "0.009元"},    {11196, 0.0123, "0.01元"}, {11196, 12.3456, "12.34元"},
        {11196, 12.001, "12元"},      {11195, -12.5, " -12.5元"}, {11172, 250000, "2.5亿"},
        {11172, 1234, "123.4万"},     {11199, 8.5, "8.5％"},      {11151, 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFinanceValue(c.field, c.value), c.text) << c.field << " " << c.value;
}

TEST_F(RightPanelHostsTest, TheFinanceTabListsItsFieldsFromTheLocalRecord) {
    auto& host = MakeHost<CDefFinance>(40030);
    host.SetStock(Stock(0x1101, "600001"));
    CGridFinance* grid = host.GetFinanceGrid();
    // The row list comes from the fixed field order and not from the record, so a stock without
    // one still shows all 37 names.
    ASSERT_EQ(grid->GetRowCount(), 37) << "no record: every field, no value";
    EXPECT_EQ(Cell(grid, 0, CGridFinance::kNameColumn), "总股本");
    EXPECT_EQ(Cell(grid, 2, CGridFinance::kNameColumn), "净资收益率%");
    for (int row = 0; row < 37; ++row) EXPECT_EQ(Cell(grid, row, CGridFinance::kValueColumn), "") << row;

    FinanceRecord record{};
    record.m_nFlag = 1;
    record.m_fValues[2] = 10000;   // 11151 总股本, in 10 000 shares
    record.m_fValues[35] = -12.5;  // 11196 每股净资产
    // The map is keyed by the bare code, and only 600000 gets a record. Setting that stock must
    // refill the same 37 rows rather than add to them.
    ReplaceFinanceMap({{"600000", record}});
    host.SetStock(Stock(0x1101, "600000"));
    ASSERT_EQ(grid->GetRowCount(), 37);
    EXPECT_EQ(Cell(grid, 0, CGridFinance::kValueColumn), "1亿");
    // The row of field 11196 is looked up in the field order, so the check survives a reordering
    // of the table. The value itself comes from position 35 of the record, which is neither the
    // row nor the field number.
    int row = 0;
    while (row < 37 && CDefFinance::FieldOrder()[static_cast<size_t>(row)] != 11196) ++row;
    EXPECT_EQ(Cell(grid, row, CGridFinance::kValueColumn), " -12.5元");
}

// Each column is as wide as its longest text drawn in the grid's font, at
// the strip's width once laid out: the names kept their default width,
// narrower than "调整每股净资(元)", which lost its last bracket, and the values
// the rest of a strip not yet at its width, where "8508.63万" lost its first
// digit.
TEST_F(RightPanelHostsTest, EveryFinanceNameAndValueFitsItsColumn) {
    // The two bases give texts of different lengths, and the alternating 37.5 changes the digits
    // from field to field, so a column cannot pass because one short value happens to fit.
    for (float base : {1000.0f, 9999.99f}) {
        FinanceRecord record{};
        record.m_nFlag = 1;
        for (int i = 0; i < 39; ++i) record.m_fValues[i] = base + 37.5f * static_cast<float>(i % 2);
        ReplaceFinanceMap({{"600000", record}});
        auto& host = MakeHost<CDefFinance>(40030, CRect(0, 0, 120, 600));
        host.SetStock(Stock(0x1101, "600000"));
        // The host is made 120 pixels wide and widened to 226 only after the values are in. Column
        // widths worked out at the first layout would be stale here, so the resize has to lay the
        // columns out again.
        host.MoveWindow(0, 0, 226, 600);
        CGridFinance* grid = host.GetFinanceGrid();
        ASSERT_EQ(grid->GetRowCount(), 37);
        EXPECT_EQ(FirstCutFinanceText(grid), "") << base;
    }
}

TEST_F(RightPanelHostsTest, TheValueTabShowsLimitsAndStatisticsOfItsOwnStockOnly) {
    // The raw prices below rely on this unit: 11000 stands for 11.00 and 10500 for 10.50.
    ASSERT_EQ(GetPriceUnit(0x1101), 1000);
    auto& host = MakeHost<CDefRightChartValue>(40034);
    host.SetStock(Stock(0x1101, "600000"));
    CGridFinance* grid = host.GetFinanceGrid();
    const StockCode own = Stock(0x1101, "600000")->m_code;
    const StockCode other = Stock(0x1101, "600001")->m_code;

    // Limits: the grid's own answer; another grid's changes nothing.
    std::vector<BYTE> limits = ValueAnswer(0x0207, grid->GetRequestKey(), own, 36);
    StoreUnaligned<float>(limits.data() + 28, 11000.0f);
    StoreUnaligned<float>(limits.data() + 32, 9000.0f);
    std::vector<BYTE> foreign = limits;
    StoreUnaligned<uint32_t>(foreign.data() + 4, grid->GetRequestKey() + 1);
    Deliver(*grid, foreign);
    EXPECT_EQ(grid->GetRowCount(), 0);
    // One missing byte cuts only the lower limit, yet the whole answer is dropped; the upper limit
    // is not shown alone.
    Deliver(*grid, std::vector<BYTE>(limits.begin(), limits.end() - 1));
    EXPECT_EQ(grid->GetRowCount(), 0) << "cut short";
    Deliver(*grid, limits);
    // The sign is not part of the price: 11.00 lies above the close of 10.000 and 9.00 below it,
    // so "-9.00" is a price of 9.00.
    EXPECT_EQ(Cell(grid, 0, CGridFinance::kValueColumn), "+11.00");
    EXPECT_EQ(Cell(grid, 1, CGridFinance::kValueColumn), "-9.00");

    // Statistics of another stock are not this tab's.
    StockStatistics values{};
    // Zero minutes and zero trades are sent on purpose. The minutes have to be replaced by the
    // market's 240, and the values per trade have to come out without dividing by zero.
    values.minutes = 0;
    values.volume = 1000000;
    values.amount = 1.05e7f;
    values.lastPrice = 10500;
    values.tradeCount = 0;
    values.average10 = 11000;
    // This answer carries the grid's own key but another stock's code, so a matching key is not
    // enough: the code is compared as well.
    Deliver(*grid, Statistics(grid->GetRequestKey(), other, values));
    EXPECT_EQ(grid->GetStatistics(), nullptr);
    const std::vector<BYTE> statistics = Statistics(grid->GetRequestKey(), own, values);
    Deliver(*grid, std::vector<BYTE>(statistics.begin(), statistics.end() - 1));
    EXPECT_EQ(grid->GetStatistics(), nullptr) << "cut short";
    Deliver(*grid, statistics);
    ASSERT_NE(grid->GetStatistics(), nullptr);
    ASSERT_EQ(grid->GetRowCount(), 18);
    EXPECT_EQ(Cell(grid, 2, CGridFinance::kValueColumn), GetEmptyValueText()) << "no earnings";
    EXPECT_EQ(Cell(grid, 7, CGridFinance::kNameColumn), "每笔均量");
    EXPECT_EQ(Cell(grid, 7, CGridFinance::kValueColumn), "0手");
    EXPECT_EQ(Cell(grid, 11, CGridFinance::kValueColumn), "0") << "no trades yet";
    EXPECT_EQ(grid->GetStatistics()->minutes, 240) << "the market's minutes";

    // Pushes: another stock or a smaller volume change nothing; one more trade.
    const auto push = [&](const StockCode& code, uint32_t volume) {
        Record record(code);
        record.Body(12, 10600).Body(16, static_cast<int32_t>(volume)).BodyFloat(20, 1.1e7f);
        Deliver(*grid, Answer(0x0A01, 0, 0, {record}));
    };
    push(other, 2000000);
    EXPECT_EQ(grid->GetStatistics()->tradeCount, 0);
    // 999999 is one less than the 1000000 held. A day's volume cannot shrink, so such a push is
    // out of date and is ignored whole.
    push(own, 999999);
    EXPECT_EQ(grid->GetStatistics()->tradeCount, 0);
    push(own, 1200000);
    // An accepted push counts as one trade however much volume it adds: here 200000 more still
    // moves the count only from 0 to 1.
    EXPECT_EQ(grid->GetStatistics()->tradeCount, 1);
    EXPECT_EQ(grid->GetStatistics()->lastPrice, 10600);
    EXPECT_EQ(Cell(grid, 6, CGridFinance::kValueColumn), "1笔");
    EXPECT_EQ(Cell(grid, 11, CGridFinance::kValueColumn).Left(1), "+") << "the 10-day average lies above";

    // A trade count the server sent at its largest stays there on a push.
    values.tradeCount = std::numeric_limits<int32_t>::max();
    Deliver(*grid, Statistics(grid->GetRequestKey(), own, values));
    push(own, 1300000);
    EXPECT_EQ(grid->GetStatistics()->tradeCount, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Cell(grid, 6, CGridFinance::kValueColumn), "2147483647笔");
}

TEST_F(RightPanelHostsTest, AnAnswerUnderTheFinanceTabOrAnotherPagesValueTabChangesNothing) {
    auto& finance = MakeHost<CDefFinance>(40030);
    auto& value = MakeHost<CDefRightChartValue>(40034);
    finance.SetStock(Stock(0x1101, "600000"));
    value.SetStock(Stock(0x1101, "600001"));
    StockStatistics values{};
    values.volume = 100;
    // The finance grid shows the very stock this answer is about and still ignores it, so a
    // matching code alone does not let statistics in. The value grid below holds 600001 and is
    // offered 600000.
    Deliver(*finance.GetFinanceGrid(), Statistics(0, Stock(0x1101, "600000")->m_code, values));
    EXPECT_EQ(finance.GetFinanceGrid()->GetStatistics(), nullptr);
    Deliver(*value.GetFinanceGrid(), Statistics(0, Stock(0x1101, "600000")->m_code, values));
    EXPECT_EQ(value.GetFinanceGrid()->GetStatistics(), nullptr);
}

TEST_F(RightPanelHostsTest, RightsIssueLinesNameEachAmountAndFollowTheStock) {
    // Amounts are stored per share and shown per ten shares: a bonus of 0.3 reads "10送3" and a
    // dividend of 0.12 reads "10派1.2元". The rights price is not multiplied: 4.8 stays "配价4.8元". An
    // amount of zero leaves its part out, down to the bare date.
    const auto event = [](int date, float bonus, float rights, float price, float dividend) {
        ExRightsRecord record{};
        record.m_byKind = 1;
        record.m_nDate = date;
        record.m_fBonus = bonus;
        record.m_fRights = rights;
        record.m_fRightsPrice = price;
        record.m_fDividend = dividend;
        return record;
    };
    EXPECT_EQ(CGridRightPlacing::FormatEvent(event(20060518, 0.3f, 0, 0, 0.12f)), "06/05/18 10送3 10派1.2元");
    EXPECT_EQ(CGridRightPlacing::FormatEvent(event(20100518, 0, 0.25f, 4.8f, 0)), "10/05/18 10配2.5 配价4.8元");
    EXPECT_EQ(CGridRightPlacing::FormatEvent(event(20100518, 0, 0, 0, 0)), "10/05/18");

    std::vector<ExRightsStock> stocks(2);
    stocks[0].code = Stock(0x1101, "600000")->m_code;
    stocks[1].code = Stock(0x1101, "600001")->m_code;
    // Eight events for the first stock and three for the second: going from the longer list to the
    // shorter one shows that old rows are removed and not just overwritten.
    for (int i = 0; i < 8; ++i) stocks[0].records.push_back(event(20000518 + 10000 * i, 0.1f, 0, 0, 0));
    for (int i = 0; i < 3; ++i) stocks[1].records.push_back(event(20100518 + 10000 * i, 0, 0, 0, 0.05f));
    ReplaceExRightsMap(stocks);
    auto& host = MakeHost<CDefRightPlacing>(40032);
    host.SetStock(Stock(0x1101, "600000"));
    CGridRightPlacing* grid = host.GetPlacingGrid();
    ASSERT_EQ(grid->GetRowCount(), 8);
    host.SetStock(Stock(0x1101, "600001"));
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemText(0, 0), "10/05/18 10派0.5元");
    GridItem item;
    // Row 0 holds a real event and no heading, so it must not be treated as a cell that is left
    // undrawn.
    EXPECT_FALSE(grid->IsInertCell(nullptr, 0, 0, CRect(), item, nullptr)) << "the first event is drawn";
    // A stock without events: one line says so instead of an empty pane,
    // and the next stock's events take its place.
    stocks.erase(stocks.begin());
    ReplaceExRightsMap(stocks);
    host.SetStock(Stock(0x1101, "600000"));
    ASSERT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(grid->GetItemText(0, 0), "没有这只股票的除权配股资料");
    // The notice is an ordinary row and not a fixed one. A fixed row could stay behind above the
    // next stock's events.
    EXPECT_EQ(grid->GetFixedRowCount(), 0);
    host.SetStock(Stock(0x1101, "600001"));
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemText(0, 0), "10/05/18 10派0.5元");
}

// The column fills the panel: a short line ends at its right edge, a line
// longer than the panel starts at its left edge with its date (right-aligned
// it lost the date: the table has no horizontal bar).
TEST_F(RightPanelHostsTest, ARightsLineLongerThanThePanelKeepsItsDate) {
    ExRightsRecord longEvent{};
    longEvent.m_byKind = 1;
    longEvent.m_nDate = 20230403;
    longEvent.m_fBonus = 0.5f;
    longEvent.m_fRights = 0.1f;
    longEvent.m_fRightsPrice = 120.42f;
    longEvent.m_fDividend = 0.13f;
    // The short event is a copy with the same date and dividend, so both lines begin with the same
    // characters and their pixels can be compared later.
    ExRightsRecord shortEvent = longEvent;
    shortEvent.m_fBonus = shortEvent.m_fRights = shortEvent.m_fRightsPrice = 0;
    std::vector<ExRightsStock> stocks(1);
    stocks[0].code = Stock(0x1101, "600000")->m_code;
    stocks[0].records = {shortEvent, longEvent};
    ReplaceExRightsMap(stocks);
    auto& host = MakeHost<CDefRightPlacing>(40032, CRect(0, 0, 226, 300));
    host.SetStock(Stock(0x1101, "600000"));
    CGridRightPlacing* grid = host.GetPlacingGrid();
    ASSERT_EQ(grid->GetRowCount(), 2);
    ASSERT_EQ(grid->GetItemText(1, 0), "23/04/03 10送5 10配1 配价120.42元 10派1.3元");
    CRect client;
    grid->GetClientRect(&client);
    EXPECT_EQ(grid->GetColumnWidth(0), client.Width());

    // Lit pixels of each row: the short line reaches the right edge, the
    // long one starts within a few pixels of the left edge.
    const ImageData image = RenderWindowToImage(&host);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "right-placing-long.png").c_str()));
    CRect shortRow, longRow;
    ASSERT_TRUE(grid->GetCellRect(0, 0, shortRow));
    ASSERT_TRUE(grid->GetCellRect(1, 0, longRow));
    const int gridTop = 2;  // the grid sits 2 px below the host's top
    const auto lit = [&](int x, int y) {
        const COLORREF c = image.ColorAt(x, y);
        // The three channels add up to 765 at most, so 384 is about half: the bright strokes of
        // the text count as lit and the dark ground does not.
        return GetRValue(c) + GetGValue(c) + GetBValue(c) > 384;
    };
    // Goes column by column from the left and tries the full height of the row in each, so the
    // answer is the x where the text begins, whichever stroke reaches furthest left.
    const auto firstLit = [&](const CRect& row) {
        for (int x = 0; x < image.width; ++x)
            for (int y = row.top + gridTop; y < row.bottom + gridTop; ++y)
                if (lit(x, y)) return x;
        return -1;
    };
    const int shortFirst = firstLit(shortRow);
    const int longFirst = firstLit(longRow);
    // A third of the 226-pixel panel is about 75 pixels. A line set from the left would start long
    // before that.
    EXPECT_GT(shortFirst, client.Width() / 3) << "a short line stays right-aligned";
    EXPECT_LE(longFirst, 6) << "the long line starts at the left edge";
    // Both lines begin with the same date: the long row shows it whole.
    CClientDC dc(grid);
    // The width is measured in the cell's own font, as the DC's default font would give another
    // one. The old font is selected back before the DC goes away.
    CFont* old = dc.SelectObject(grid->GetCellFont(1, 0));
    const int dateWidth = dc.GetTextExtent(CString("23/04/03")).cx;
    if (old) dc.SelectObject(old);
    int differing = 0;
    // Each pixel is taken relative to the first lit column of its own row, which cancels the
    // different alignment. The drawn dates must then match exactly, so even one clipped or shifted
    // column shows up as a difference.
    for (int x = 0; x < dateWidth; ++x)
        for (int y = 0; y < shortRow.Height(); ++y)
            if (lit(shortFirst + x, shortRow.top + gridTop + y) != lit(longFirst + x, longRow.top + gridTop + y))
                ++differing;
    EXPECT_EQ(differing, 0) << "the long line's date as the short line's";
}

// The three table panels of a stock as a trader sees them beside a chart,
// rendered for the eye: the finance fields, the day's limits and
// statistics, and the rights-issue history.
TEST_F(RightPanelHostsTest, PicturesOfTheTablePanels) {
    const CRect place(0, 0, 226, 600);
    FinanceRecord record{};
    record.m_nFlag = 1;
    // Every field gets its own value, 1000, 1037.5, 1075 and so on, so a value in the wrong row
    // can be seen in the picture. Position 35, the net assets per share, is then set to a small
    // amount, which must come after the loop or it would be overwritten.
    for (int i = 0; i < 39; ++i) record.m_fValues[i] = 1000.0f + 37.5f * static_cast<float>(i);
    record.m_fValues[35] = 3.25f;
    ReplaceFinanceMap({{"600000", record}});
    auto& finance = MakeHost<CDefFinance>(40030, place);
    finance.SetStock(Stock(0x1101, "600000"));
    EXPECT_EQ(finance.GetFinanceGrid()->GetRowCount(), 37);
    EXPECT_TRUE(RenderWindowToPng(&finance, (PictureFolder() + "right-finance.png").c_str()));

    auto& value = MakeHost<CDefRightChartValue>(40034, place);
    value.SetStock(Stock(0x1101, "600000"));
    CGridFinance* grid = value.GetFinanceGrid();
    const StockCode own = Stock(0x1101, "600000")->m_code;
    // As in the value tab's own test, the answer must carry the grid's request key or it would be
    // ignored and the picture would lack the limits.
    std::vector<BYTE> limits = ValueAnswer(0x0207, grid->GetRequestKey(), own, 36);
    StoreUnaligned<float>(limits.data() + 28, 11000.0f);
    StoreUnaligned<float>(limits.data() + 32, 9000.0f);
    Deliver(*grid, limits);
    StockStatistics values{};
    values.minutes = 120;
    values.volume = 1000000;
    values.amount = 1.05e7f;
    values.lastPrice = 10500;
    // With trades present the average per trade has a real divisor: 1000000 / 320 = 3125.
    values.tradeCount = 320;
    values.average10 = 10200;
    Deliver(*grid, Statistics(grid->GetRequestKey(), own, values));
    EXPECT_EQ(grid->GetRowCount(), 18);
    EXPECT_TRUE(RenderWindowToPng(&value, (PictureFolder() + "right-value.png").c_str()));

    std::vector<ExRightsStock> stocks(1);
    stocks[0].code = own;
    // The years 2018 to 2023 mix the kinds of line: a dividend in each, a bonus in every second
    // one and a rights issue only in 2020, so short and long lines stand under each other.
    for (int i = 0; i < 6; ++i) {
        ExRightsRecord event{};
        event.m_byKind = 1;
        event.m_nDate = 20180618 + 10000 * i;
        event.m_fBonus = i % 2 ? 0.3f : 0.0f;
        event.m_fDividend = 0.12f + 0.01f * static_cast<float>(i);
        event.m_fRights = i == 2 ? 0.25f : 0.0f;
        event.m_fRightsPrice = i == 2 ? 4.8f : 0.0f;
        stocks[0].records.push_back(event);
    }
    ReplaceExRightsMap(stocks);
    auto& placing = MakeHost<CDefRightPlacing>(40032, place);
    placing.SetStock(Stock(0x1101, "600000"));
    EXPECT_EQ(placing.GetPlacingGrid()->GetRowCount(), 6);
    EXPECT_TRUE(RenderWindowToPng(&placing, (PictureFolder() + "right-placing.png").c_str()));
}

TEST_F(RightPanelHostsTest, TheStripOffersAndMakesTheTablePanelsOfAStock) {
    // The maker is shared by the whole test program. It is cleared so that the one installed next
    // is the one at work, and the previous one is kept to be put back at the end.
    const RightPanelMaker previous = SetRightPanelMaker(nullptr);
    InstallRightPanelHosts();
    auto* view = new CViewRight;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(600, 0, 800, 400), m_frame, 301));
    CTabRight* tabs = view->GetTabStrip();
    ASSERT_NE(tabs, nullptr);
    const auto captions = [&] {
        std::vector<CString> texts;
        for (int i = 0; i < tabs->GetItemCount(); ++i) texts.push_back(tabs->GetItemAt(i)->caption);
        return texts;
    };
    EXPECT_EQ(tabs->SetPageKind(0, 1, 0x1101), 0);
    EXPECT_EQ(captions(), (std::vector<CString>{"笔", "价", "势", "指", "配", "财", "值", "成"}));
    // Position 6 in the captions above is "值", which ties the panel number to its caption.
    EXPECT_EQ(tabs->FindTabById(40034), 6) << "值 is the value panel";
    // The tab is there before its window: SetPageKind builds only the strip, and SelectPanel makes
    // the window.
    EXPECT_EQ(view->GetPanelWindow(40034), nullptr) << "windows come on selection";

    view->SelectPanel(40034);
    auto* value = dynamic_cast<CDefRightChartValue*>(view->GetPanelWindow(40034));
    ASSERT_NE(value, nullptr);
    EXPECT_NE(value->GetFinanceGrid(), nullptr);

    // Without a list: the common tabs and the three table panels, registered.
    tabs->HideAllPanels();
    // With a null list the strip makes the windows of the table panels at once, without a
    // selection. The value panel already has one, and the same pointer must come back, since a
    // second window would leave two under one number.
    tabs->BuildTabs(view, nullptr);
    EXPECT_EQ(view->GetPanelWindow(40034), value) << "kept, not made twice";
    EXPECT_NE(dynamic_cast<CDefRightPlacing*>(view->GetPanelWindow(40032)), nullptr);
    EXPECT_NE(dynamic_cast<CDefFinance*>(view->GetPanelWindow(40030)), nullptr);
    EXPECT_GE(tabs->FindTabById(40030), 0);
    tabs->HideAllPanels();
    // Hiding leaves the window alive and findable, so a later selection can show it again with its
    // contents.
    EXPECT_FALSE(value->IsWindowVisible()) << "hidden, still registered";
    EXPECT_EQ(view->GetPanelWindow(40034), value);

    // 单 is made on request, registered and given its tab.
    CWnd* orders = tabs->CreatePanel(view, 40033, -1);
    EXPECT_NE(dynamic_cast<CDefMassData*>(orders), nullptr);
    EXPECT_EQ(view->GetPanelWindow(40033), orders);
    ASSERT_GE(tabs->FindTabById(40033), 0);
    EXPECT_EQ(tabs->GetItemAt(tabs->FindTabById(40033))->caption, "单");
    // The view goes before the maker is put back, so its panels live and die under the maker that
    // made them.
    view->DestroyWindow();
    SetRightPanelMaker(previous);
}

}  // namespace
}  // namespace reporttest
