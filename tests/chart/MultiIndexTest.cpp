// The multi-index region: which six indices it takes, how its series follow
// answers and pushes, its keys and titles, its grid of figures and bars and
// its page file.
#include "IntradayPageFixture.h"

#include "chart/figures/DrawTMajorIndexTrend.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/special/CutMulIndex.h"
#include "chart/special/DrawHSplitBar.h"
#include "chart/special/DrawVSplitBar.h"
#include "platform/ui/TestInput.h"
#include "tests/support/ArchiveBytes.h"

using namespace trendtest;

namespace {

constexpr uint16_t kIndexType = 0x1100;
// The reference value in thousandths, matching the price unit of 1000 set below: 3000.000.
constexpr int32_t kClose = 3000000;

// The index answer (0x0703): point count at 96, 8-byte points from 100.
std::vector<BYTE> TrendPoints(DWORD key, const StockCode& code, int declared, const std::vector<int32_t>& values) {
    // The length follows the values really given while the count field takes declared, so a test
    // can announce more points than the packet carries.
    std::vector<BYTE> b = Head(0x0703, key, code, 100 + 8 * static_cast<int>(values.size()), 0);
    Put16(b, 96, static_cast<int16_t>(declared));
    // Only the first four bytes of a point, its price, are filled in.
    for (size_t i = 0; i < values.size(); ++i) Put32(b, 100 + 8 * static_cast<int>(i), values[i]);
    return b;
}

// AddIndexMarket() or SixIndices() has to run before Region(), which hands the entry found in
// leading to the new region.
class MultiIndex : public TrendFixture {
protected:
    // An index kind whose first three entries are passed over; after them
    // the names given (an empty name is a nameless entry).
    void AddIndexMarket(const std::vector<std::pair<const char*, const char*>>& later) {
        std::vector<MarketCodeRecord> codes = {marketfixtures::MakeCode(kIndexType, "1A0001", "上证指数", kClose),
                                               marketfixtures::MakeCode(kIndexType, "1A0002", "A股指数", kClose),
                                               marketfixtures::MakeCode(kIndexType, "1A0003", "B股指数", kClose)};
        for (const auto& [code, name] : later) codes.push_back(marketfixtures::MakeCode(kIndexType, code, name, kClose));
        MarketKindInfo kind = marketfixtures::MakeKind("指数", kIndexType, 0, static_cast<int16_t>(codes.size()));
        // Minutes since midnight: 9:30 to 11:30 and 13:00 to 15:00, 120 + 120 = 240 trading
        // minutes. Counting both ends, a day has 241 positions, 0 to 240.
        kind.m_sessions[0][0] = 570;
        kind.m_sessions[0][1] = 690;
        kind.m_sessions[1][0] = 780;
        kind.m_sessions[1][1] = 900;
        kind.m_nTradingMinutes = 240;
        kind.m_nCloseIndex = 240;
        kind.m_nPriceUnit = 1000;
        kind.m_nDecimals = 2;
        ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(kIndexType, 20240105, {kind}, codes),
                                           static_cast<int>(codes.size())));
        const StockCode first = marketfixtures::Code(kIndexType, "1A0001");
        // The first of the passed-over entries serves as the region's starting point; a region
        // given null instead finds no indices.
        leading = FindStock(&first, false);
        ASSERT_NE(leading, nullptr);
    }
    // Seven names follow the three skipped entries, one more than the region has places for.
    void SixIndices() {
        AddIndexMarket({{"1B0001", "工业"}, {"1B0002", "商业"}, {"1B0003", "地产"}, {"1B0004", "公用"},
                        {"1B0005", "综合"}, {"1B0006", "能源"}, {"1B0007", "金融"}});
    }
    // Built with an empty rectangle and sized afterwards, so the grid comes from Resize(). The
    // host is a member of the fixture and outlives the region.
    std::unique_ptr<CCutMulIndex> Region(CRect rect = CRect(0, 0, 900, 600)) {
        auto region = std::make_unique<CCutMulIndex>(CRect(), leading, &host);
        region->Resize(rect, &host, 0);
        return region;
    }
    void Give(CCutMulIndex& region, const std::vector<BYTE>& answer) {
        const CommNotify n = Notify(answer);
        region.OnData(&n, &host);
    }
    // Sends an answer with the key of figure k and the code of index k; the region takes one only
    // if both belong together. A negative declared means the true number of values.
    void Points(CCutMulIndex& region, int k, const std::vector<int32_t>& values, int declared = -1) {
        Give(region, TrendPoints(region.m_trends[k]->GetKeyHandle(), region.m_indices[k].m_code,
                                 declared < 0 ? static_cast<int>(values.size()) : declared, values));
    }
    void Push(CCutMulIndex& region, int k, int minute, int32_t value) {
        std::vector<BYTE> b = RealTimePush(region.m_indices[k].m_code, minute, value, 0);
        // Byte 2, where a request carries the number given to BuildRequests(), is overwritten with
        // the value from NextRequestSerial(0), cut to a byte.
        b[2] = static_cast<BYTE>(NextRequestSerial(0));
        Give(region, b);
    }
    // Reads as far as count, not capacity: the series has room for the whole day from the start.
    static std::vector<int32_t> Values(const CCutMulIndex& region, int k) {
        std::vector<int32_t> out;
        const auto& s = region.m_series[k];
        for (int i = 0; i < s.count; ++i) {
            const int32_t price = s.points[static_cast<size_t>(i)].price;  // packed: by value
            out.push_back(price);
        }
        return out;
    }
    StockInfo* leading = nullptr;
};

TEST_F(MultiIndex, ItSkips2D01AndNamelessEntriesAndLeavesMissingSlotsZeroed) {
    AddIndexMarket({{"2d01", "深证"}, {"1B0001", "工业"}, {"1B0002", ""}, {"1B0003", "地产"}, {"1B0004", "公用"},
                    {"1B0005", "综合"}});
    auto region = Region();
    EXPECT_EQ(region->m_bIndicesReady, 1);
    const char* expected[] = {"1B0001", "1B0003", "1B0004", "1B0005"};
    // The skipped entries leave no hole: later ones move up, so the four usable indices take
    // places 0 to 3.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(region->m_indices[k].GetCode(), CString(expected[k])) << k;
    for (int k = 4; k < 6; ++k) {
        EXPECT_EQ(region->m_indices[k].m_code.m_szCode[0], 0) << k;
        EXPECT_EQ(region->m_indices[k].m_szName[0], 0) << k;
    }
}

TEST_F(MultiIndex, ItAsksForEachTrendKeyedByItsFigure) {
    SixIndices();
    auto region = Region();
    RequestStockList codes;
    RequestPacketList packets;
    region->BuildRequests(9, codes, packets);
    ASSERT_EQ(packets.size(), 6u);
    ASSERT_EQ(codes.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        // Type at 0, request number at 2, key at 4 and the 8-byte code at 20, which ends the
        // packet at 28. The key is the figure's handle, which is how the answer finds its way
        // back.
        ASSERT_EQ(packets[k].size(), 28u);
        WORD type = 0;
        DWORD key = 0;
        std::memcpy(&type, packets[k].data(), 2);
        std::memcpy(&key, packets[k].data() + 4, 4);
        EXPECT_EQ(type, 0x0703);
        EXPECT_EQ(packets[k][2], 9);
        EXPECT_EQ(key, region->m_trends[k]->GetKeyHandle());
        EXPECT_EQ(std::memcmp(packets[k].data() + 20, &region->m_indices[k].m_code, 8), 0);
    }
}

TEST_F(MultiIndex, PushesFillGapsAndCorrectTheCurrentMinute) {
    SixIndices();
    auto region = Region();
    // 240 trading minutes and one position for the opening.
    ASSERT_EQ(region->m_series[0].capacity, 241);
    Points(*region, 0, {3001000, 3002000});
    // The answer covered minutes 0 and 1. Minute 5 makes six points, and minutes 2 to 4 repeat the
    // last known 3002000.
    Push(*region, 0, 5, 3005000);
    EXPECT_EQ(Values(*region, 0), (std::vector<int32_t>{3001000, 3002000, 3002000, 3002000, 3002000, 3005000}));
    // A push for a minute already present replaces that one value; the minutes filled from the old
    // value keep it.
    Push(*region, 0, 1, 3009000);
    EXPECT_EQ(Values(*region, 0), (std::vector<int32_t>{3001000, 3009000, 3002000, 3002000, 3002000, 3005000}));
    // A first push for minute 3 starts the series at the reference value.
    Push(*region, 1, 3, 3003000);
    EXPECT_EQ(Values(*region, 1), (std::vector<int32_t>{kClose, kClose, kClose, 3003000}));
    // The day has 241 positions: minute 241 is dropped.
    Push(*region, 1, 241, 3100000);
    EXPECT_EQ(region->m_series[1].count, 4);
}

TEST_F(MultiIndex, TheTrendAnswerStartsAtTheReferenceAndRepeatsAfterZeros) {
    SixIndices();
    auto region = Region();
    // A zero means no trade value: the first has no minute before it and takes the reference, the
    // later ones repeat 3001000.
    Points(*region, 2, {0, 3001000, 0, 0, 3004000});
    EXPECT_EQ(Values(*region, 2), (std::vector<int32_t>{kClose, 3001000, 3001000, 3001000, 3004000}));
    // More points than the day holds are cut to the day.
    Points(*region, 3, std::vector<int32_t>(300, 3001000));
    EXPECT_EQ(region->m_series[3].count, 241);
    // A count larger than the packet reads only the points it carries.
    Points(*region, 4, {3001000, 3002000}, 200);
    EXPECT_EQ(region->m_series[4].count, 2);
    // Another figure's key with this index's code changes nothing.
    Give(*region, TrendPoints(region->m_trends[1]->GetKeyHandle(), region->m_indices[5].m_code, 1, {3300000}));
    EXPECT_EQ(region->m_series[1].count, 0);
    EXPECT_EQ(region->m_series[5].count, 0);
}

// An index moves far less than 40 % in a day: a value beyond that band
// around the previous close, answered or pushed, is dropped (the minute
// before carried) and told in the run log.
TEST_F(MultiIndex, ValuesOutsideTheDailyBandAreDroppedAndLogged) {
    SixIndices();
    auto region = Region();
    auto runLog = [&] { return testsupport::ReadFileBytes(home + "Setting/runlog.dat"); };
    // The log's size is noted first, so that the search at the end sees only what this test added.
    const size_t logged = runLog().size();
    // Around 3000000 the band runs from 1800000 to 4200000. 9000000 and 100 fall outside, and
    // minutes 1 and 3 repeat the value before them.
    Points(*region, 0, {3001000, 9000000, 3002000, 100, 3003000});
    EXPECT_EQ(Values(*region, 0), (std::vector<int32_t>{3001000, 3001000, 3002000, 3002000, 3003000}));
    // A dropped push for the next minute does not lengthen the series, and the one for minute 4
    // does not overwrite it.
    Push(*region, 0, 5, 30000000);
    Push(*region, 0, 4, -3000000);
    EXPECT_EQ(Values(*region, 0), (std::vector<int32_t>{3001000, 3001000, 3002000, 3002000, 3003000}));
    Push(*region, 0, 5, 3004000);  // inside the band: taken
    EXPECT_EQ(Values(*region, 0).back(), 3004000);
    EXPECT_NE(runLog().substr(logged).find("丢弃价格不合理的记录2条"), std::string::npos);
}

TEST_F(MultiIndex, UpAndDownZoomAllSixWithinEightLevels) {
    SixIndices();
    auto region = Region();
    // Starts below level 0, a level that Up leaves and Down does not return to.
    region->m_nZoomLevel = -1;
    EXPECT_EQ(region->OnPageKey(0x26, 0, 0), 0);
    EXPECT_EQ(region->m_nZoomLevel, 0);
    EXPECT_EQ(region->OnPageKey(0x28, 0, 0), 0);
    EXPECT_EQ(region->m_nZoomLevel, 0) << "Down at 0 does nothing";
    // Eight steps from 0 would give 8; the level stops at 7.
    for (int i = 0; i < 8; ++i) region->OnPageKey(0x26, 0, 0);
    EXPECT_EQ(region->m_nZoomLevel, 7);
    for (CDrawTMajorIndexTrend* figure : region->m_trends) EXPECT_EQ(figure->GetZoomLevel(), 7);
}

TEST_F(MultiIndex, CursorKeysMoveOneCursorForAllSix) {
    SixIndices();
    auto region = Region();
    // Only index 0 has points, yet End puts the cursor on its last bar, 9, in the five empty
    // figures too.
    Points(*region, 0, std::vector<int32_t>(10, 3001000));
    EXPECT_EQ(region->OnKey(0x23, 0, 0, &host), 1);  // End
    EXPECT_EQ(region->GetCursorBar(), 9);
    for (CDrawTMajorIndexTrend* figure : region->m_trends) EXPECT_EQ(figure->m_nCursorBar, 9);
    EXPECT_EQ(region->OnKey(0x25, 0, 0, &host), 1);  // Left
    EXPECT_EQ(region->GetCursorBar(), 8);
    // Ctrl+Left past the start with the first bar shown: not taken, not moved.
    SimulateKeyDown(&host.window, VK_CONTROL);
    // The key code is the same as for a plain Left; the region tells them apart by the simulated
    // state of the Ctrl key.
    EXPECT_EQ(region->OnKey(0x25, 0, 0, &host), 0);
    SimulateKeyUp(&host.window, VK_CONTROL);
    // The simulated keyboard is shared, so a key left down would reach later tests.
    ReleaseSimulatedKeys();
    EXPECT_EQ(region->GetCursorBar(), 8);
    // Escape removes the cursor, -1 meaning none, but still returns 0 as an untaken key does.
    EXPECT_EQ(region->OnKey(0x1B, 0, 0, &host), 0);  // Escape
    EXPECT_EQ(region->GetCursorBar(), -1);
}

TEST_F(MultiIndex, TheTitleShowsNameLastValueAndChangeInTheDirectionColour) {
    SixIndices();
    auto region = Region();
    std::vector<LabelValueItem> items = region->TitleItems(0);
    ASSERT_EQ(items.size(), 1u) << "only the name before the first answer";
    EXPECT_EQ(items[0].m_strLabel, CString("工业"));
    // The change carries no sign: 2998.5 against 3000 gives 1.5, and the fall shows only in the
    // colour.
    struct Case {
        int32_t last;
        SHORT colour;
        double change;
    } cases[] = {{kClose - 1500, chartenv::kFall, 1.5}, {kClose, chartenv::kFlat, 0.0}, {kClose + 2500, chartenv::kRise, 2.5}};
    for (const Case& c : cases) {
        // A new answer replaces the whole series, so its single value is the last one.
        Points(*region, 0, {c.last});
        items = region->TitleItems(0);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_DOUBLE_EQ(items[1].m_dValue, c.last / 1000.0);
        EXPECT_EQ(items[1].m_crColor, chartenv::ColorValue(c.colour)) << c.last;
        // The change is the distance; the painter leaves a zero value out.
        EXPECT_DOUBLE_EQ(items[2].m_dValue, c.change) << c.last;
        // The arrow is set in the flat case as well, where the change is zero.
        EXPECT_TRUE(items[2].HasArrow());
    }
}

TEST_F(MultiIndex, TheGridIsThreeColumnsAndTwoRowsWithItsBars) {
    SixIndices();
    auto region = Region();
    // 900 / 3 = 300 for a column. The bars are 5 pixels wide at 300 and 600, so the next figures
    // start at 306 and 606.
    EXPECT_EQ(region->m_trends[0]->m_rect, CRect(0, 0, 299, 300));
    EXPECT_EQ(region->m_trends[4]->m_rect, CRect(306, 301, 599, 600));
    EXPECT_EQ(region->m_trends[5]->m_rect, CRect(606, 301, 898, 600));
    EXPECT_EQ(region->m_pRowBar->m_rect, CRect(0, 300, 900, 305));
    EXPECT_EQ(region->m_pColumnBars[0]->m_rect, CRect(300, 0, 305, 600));
    EXPECT_EQ(region->m_pColumnBars[1]->m_rect, CRect(600, 0, 605, 600));
    // Moved bars change the proportions; a new rectangle restores the thirds.
    region->m_pColumnBars[0]->m_rect.OffsetRect(-100, 0);
    region->m_pColumnBars[0]->Apply();
    EXPECT_EQ(region->m_trends[1]->m_rect.left, 206);
    // The region already has 900 x 600, so it goes to 601 first to make the second call a real
    // change of rectangle.
    region->SetRectOnHost(CRect(0, 0, 900, 601), &host);
    region->SetRectOnHost(CRect(0, 0, 900, 600), &host);
    EXPECT_EQ(region->m_trends[0]->m_rect, CRect(0, 0, 299, 300));
    EXPECT_EQ(region->m_trends[4]->m_rect, CRect(306, 301, 599, 600));
}

TEST_F(MultiIndex, APageFileKeepsTheSixIndicesAndAsksAgain) {
    SixIndices();
    auto region = Region();
    const std::string bytes = testsupport::StoreBytes(*region);
    CCutMulIndex loaded;
    // Set before loading, as the default constructor gives the region no host.
    loaded.SetHost(&host);
    testsupport::LoadBytes(loaded, bytes);
    EXPECT_EQ(loaded.m_bIndicesReady, 1);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(loaded.m_indices[k].GetCode(), region->m_indices[k].GetCode()) << k;
        EXPECT_EQ(loaded.TitleItems(k)[0].m_strLabel, region->m_indices[k].GetName()) << k;
        // The space for a day's points is there again after loading, ready for the first answer.
        EXPECT_EQ(loaded.m_series[k].capacity, 241) << k;
    }
    // Clears what building the regions may have queued, so the timer seen below comes from
    // Refresh().
    DiscardPendingRequests();
    loaded.Refresh();
    EXPECT_NE(PendingRequestTimerId(), 0u);
    // The queue is shared and would otherwise carry its timer into the next test.
    DiscardPendingRequests();
}

TEST_F(MultiIndex, ARegionWithoutIndicesStoresLoadsAndSendsNothing) {
    auto region = std::make_unique<CCutMulIndex>(CRect(), nullptr, &host);
    EXPECT_EQ(region->m_bIndicesReady, 0);
    const std::string bytes = testsupport::StoreBytes(*region);
    CCutMulIndex loaded;
    loaded.SetHost(&host);
    // A page file stored without indices has to load without an exception and stay unready, so
    // that Refresh() queues no request.
    ASSERT_NO_THROW(testsupport::LoadBytes(loaded, bytes));
    EXPECT_EQ(loaded.m_bIndicesReady, 0);
    DiscardPendingRequests();
    loaded.Refresh();
    EXPECT_EQ(PendingRequestTimerId(), 0u);
}

}  // namespace
