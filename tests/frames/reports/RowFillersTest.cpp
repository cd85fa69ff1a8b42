/*
 * Checks the texts that filling one quote-table row produces for stocks, Hong Kong shares,
 * indexes, forex pairs and futures. A test builds a table of column ids, a stock entry and a
 * record of raw values placed at body offsets, passes them to the row filler and reads the cells
 * of row 1 back by id. Raw prices are integers that the unit argument divides, so 1100 with unit
 * 100 reads 11.00. Finance records and ini settings also feed some columns; these are shared by
 * the whole process, so the tests that install a finance lookup or external texts remove them
 * again at their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "data/FinanceRecord.h"
#include "data/NegativeIndexTexts.h"
#include "tests/frames/reports/ReportFixture.h"

namespace reporttest {
namespace {

// Taken from the code under test and not written as a literal, so the expectations follow the
// placeholder if its text changes.
const CString kEmpty = GetEmptyValueText();

// Body offsets by class.
namespace stock {
// Byte positions of four-byte values, passed to Record::Body. The positions differ between
// classes: the lot size stands at 104 here and at 76 for an index, so a constant of one class must
// not be used with a record of another.
constexpr int kHigh = 4, kLow = 8, kPrice = 12, kVolume = 16, kBid1Volume = 28, kLotSize = 104;
}
namespace hk {
constexpr int kBid = 24, kAsk = 28;
}
namespace fx {
constexpr int kPrice = 12;
}
namespace index {
constexpr int kOpen = 0, kVolume = 16, kAmount = 20, kLotSize = 76;
}
namespace futures {
constexpr int kPrice = 12, kPrevSettle = 40, kSettle = 44, kQuoteTime = 76;
}

// Prices are raw integers in the unit later given to Fill. The 5-day average defaults to 0, which
// the stock filler takes as no average and then leaves the volume ratio cell alone.
StockInfo Entry(WORD type, const char* code, LONG prevClose, LONG average5 = 0) {
    StockInfo entry;
    entry.m_code = Code(type, code);
    std::strcpy(entry.m_szName, "T");
    entry.m_lPrevClose = prevClose;
    entry.m_lAvgVolume5 = average5;
    return entry;
}

// Adds to the report fixture a market with known trading minutes and two helpers, so that a test
// states just its columns, its raw values and the expected texts.
class RowFillersTest : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // A Shanghai market whose kind trades 240 minutes a day.
        MarketKindInfo kind = marketfixtures::MakeKind("A股", 0x1101, 0, 1);
        // The volume ratio compares with trading time. With 240 minutes and a record at minute 240
        // the day is complete, so the ratio in StockRows is plainly today's lots over the 5-day
        // average.
        kind.m_nTradingMinutes = 240;
        marketfixtures::Apply(marketfixtures::BuildSection(0x1100, 20240105, {kind},
                                                           {marketfixtures::MakeCode(0x1101, "600000", "S0")}),
                              1);
    }
    // Two rows are needed because Fill writes row 1 and the tests read row 1 back.
    RecordingTable& Grid(const std::vector<int>& ids) {
        RecordingTable& grid = MakeTable(ids);
        grid.SetRowCount(2);
        return grid;
    }
    // Head and body come from the same record, and the previous close is passed a second time
    // beside the entry that holds it. A temporary Record may be given here, since it lives until
    // the full call expression ends.
    void Fill(CVqGridTable& grid, const StockInfo& entry, const Record& record, LONG unit, WORD decimals) {
        grid.FillRowFromRealtime(1, &entry, unit, decimals, entry.m_lPrevClose, record.BodyBytes(), record.HeadBytes(),
                                 nullptr, kAnswerCellFlags);
    }
};

TEST_F(RowFillersTest, StockRows) {
    // Static because the lookup hands out a pointer to it and the lambda has no captures; a lambda
    // without captures can still name a static local.
    static FinanceRecord finance{};
    finance.m_nFlag = 1;
    finance.m_fValues[34] = -0.5f;  // 每股收益
    SetFinanceRecordLookup([](const StockCode&) -> const FinanceRecord* { return &finance; });
    const std::vector<int> ids = {10076, 10049, 10050, 10051, 10057, 10060, 10071, 10124};
    struct Case {
        const char* name;
        LONG average5;
        std::function<void(Record&)> set;
        std::vector<std::pair<int, CString>> expected;
    };
    // A case lists just the cells it is about. Lots are rounded: 260 shares at the default lot of
    // 100 are 2.6 and show 3, but 50 shares at a lot of 100 are less than one lot and show the
    // placeholder. For the ratio, 1200000 shares are 12000 lots, and 12000 over an average of
    // 12000 gives 1.00.
    const Case cases[] = {
        {"not traded yet", 0, [](Record&) {},
         {{10076, "-"}, {10049, kEmpty}, {10050, " 0.00"}, {10057, " 0.00"}}},
        {"unchanged price", 0, [](Record& r) { r.Body(stock::kPrice, 1000); },
         {{10049, " 10.00"}, {10050, " 0.00"}, {10076, " "}}},
        {"fifty shares are no lot", 0, [](Record& r) { r.Body(stock::kVolume, 50).Body(stock::kLotSize, 100); },
         {{10051, kEmpty}}},
        {"lot 0 counts 100", 0, [](Record& r) { r.Body(stock::kVolume, 260); }, {{10051, "+3"}}},
        {"bids only", 0, [](Record& r) { r.Body(stock::kBid1Volume, 500); }, {{10071, "+100.00"}}},
        {"no 5-day average keeps the cell", 0, [](Record& r) { r.Body(stock::kVolume, 1200000).Minute(240); },
         {{10060, "kept"}}},
        {"volume ratio", 12000, [](Record& r) { r.Body(stock::kVolume, 1200000).Minute(240); },
         {{10060, "+1.00"}}},
        {"negative earnings", 0, [](Record& r) { r.Body(stock::kPrice, 1100); }, {{10124, kEmpty}}},
    };
    for (const Case& c : cases) {
        RecordingTable& grid = Grid(ids);
        // A marker text tells a filler that skips the column from one that writes a placeholder
        // into it. Without it the case with no 5-day average could not see the difference.
        grid.SetItemText(1, grid.FindColumnIndex(10060), "kept");
        const StockInfo entry = Entry(0x1101, "600000", 1000, c.average5);
        Record record(entry.m_code);
        c.set(record);
        Fill(grid, entry, record, 100, 2);
        for (const auto& [id, text] : c.expected) EXPECT_EQ(grid.Text(1, id), text) << c.name << " " << id;
    }
    // The lookup is global and would otherwise keep serving this test's loss-making record to the
    // tests that run after it.
    SetFinanceRecordLookup(nullptr);
}

// 换手率 and 市盈率 read the stock's finance record: the tradable shares
// (field 11157, value 8) and the earnings per share (field 11195, value 34).
TEST_F(RowFillersTest, TurnoverAndEarningsRatioFromFinanceData) {
    struct Case {
        const char* name;
        bool hasRecord;
        float tradable, earnings;
        LONG volume, price;
        CString turnover, ratio;
    };
    // Tracing the first two rows: 1000000 / (50000 / 10000) is 200000 and 1000000 / 50 is 20000, a
    // factor of ten that the texts 0.20 and 0.02 keep. The earnings ratio is the price over the
    // earnings: 1100 at unit 100 is 11.00, and 11.00 / 0.5 is 22.00. Zero capital, a loss, no
    // price or no record gives the placeholder.
    const Case cases[] = {
        {"large capital: volume / (capital / 10000)", true, 50000, 0.5f, 1000000, 1100, "+0.20", "+22.00"},
        {"small capital: volume / capital", true, 50, 0.5f, 1000000, 1100, "+0.02", "+22.00"},
        {"no capital, losses", true, 0, -0.2f, 1000000, 1100, kEmpty, kEmpty},
        {"not traded", true, 50000, 0.5f, 0, 0, kEmpty, kEmpty},
        {"no finance record", false, 0, 0, 1000000, 1100, kEmpty, kEmpty},
    };
    static FinanceRecord finance{};
    // Also static so that the lambda needs no capture; it switches between a record and a null
    // result, which stands for a stock without finance data.
    static bool present = false;
    SetFinanceRecordLookup([](const StockCode&) -> const FinanceRecord* { return present ? &finance : nullptr; });
    for (const Case& c : cases) {
        // Starts from a zeroed record in each round, so no value of the previous case is left in
        // the fields this case does not set.
        finance = FinanceRecord{};
        finance.m_nFlag = 1;
        finance.m_fValues[8] = c.tradable;
        finance.m_fValues[34] = c.earnings;
        present = c.hasRecord;
        RecordingTable& grid = Grid({10122, 10124});
        const StockInfo entry = Entry(0x1101, "600000", 1000);
        Fill(grid, entry, Record(entry.m_code).Body(stock::kVolume, c.volume).Body(stock::kPrice, c.price), 100, 2);
        EXPECT_EQ(grid.Text(1, 10122), c.turnover) << c.name;
        EXPECT_EQ(grid.Text(1, 10124), c.ratio) << c.name;
    }
    SetFinanceRecordLookup(nullptr);
}

TEST_F(RowFillersTest, AnExternalTextReplacesTheComputedValue) {
    WriteSetting("NegativeIndex.ini", "[SHOWVALUE]\r\n1100=\r\n");
    // The byte 2 separates the entries for two columns. The literal is split after it because a
    // hex escape takes in the hex digits that follow, so 10050 written directly behind would
    // become part of the escape. The file is named after the market, 1100, although the stock's
    // type is 0x1101.
    WriteSetting("1100.ini", "[INFO]\r\n600000=10049=停牌\x02" "10050\r\n");
    LoadNegativeIndexSettings();
    RecordingTable& grid = Grid({10049, 10050});
    const StockInfo entry = Entry(0x1101, "600000", 1000);
    Fill(grid, entry, Record(entry.m_code).Body(stock::kPrice, 1100), 100, 2);
    EXPECT_EQ(grid.Text(1, 10049), CString("停牌"));
    // This column is listed without a text, so the computed change stays: (1100 - 1000) / 1000 is
    // 1 tenth, or 100 raw units, shown as 1.00.
    EXPECT_EQ(grid.Text(1, 10050), CString("+1.00"));
    // The loaded texts stay in memory, so emptying the file is not enough: the second load is what
    // drops them for the following tests.
    WriteSetting("NegativeIndex.ini", "");
    LoadNegativeIndexSettings();
}

TEST_F(RowFillersTest, HongKongLevelsFollowThePriceStep) {
    std::vector<int> ids;
    // Gives ten even ids: 10102 to 10110 hold the five bids and 10112 to 10120 the five asks, the
    // best price first.
    for (int id = 10102; id <= 10121; id += 2) ids.push_back(id);
    struct Case {
        WORD type;
        LONG bid, ask;
        std::vector<CString> bids, asks;
    };
    // The record carries just the best bid and ask; the other levels are stepped from them, bids
    // downwards and asks upwards. At unit 1000 a bid of 10.000 steps by 0.050, 1.500 by 0.010 and
    // an ask of 0.260 by 0.005. The same 0.260 in type 0x2103 steps by 0.050, so the step depends
    // on the kind as well as on the price.
    const Case cases[] = {
        {0x2101, 10000, 260, {"+10.000", "+9.950", "+9.900", "+9.850", "+9.800"},
         {"+0.260", "+0.265", "+0.270", "+0.275", "+0.280"}},
        {0x2101, 1500, 0, {"+1.500", "+1.490", "+1.480", "+1.470", "+1.460"}, {}},
        {0x2103, 260, 0, {"+0.260", "+0.210", "+0.160", "+0.110", "+0.060"}, {}},  // kind 3: always 0.05
    };
    for (const Case& c : cases) {
        RecordingTable& grid = Grid(ids);
        const StockInfo entry = Entry(c.type, "00005", 0);
        Fill(grid, entry, Record(entry.m_code).Body(hk::kBid, c.bid).Body(hk::kAsk, c.ask), 1000, 3);
        for (size_t k = 0; k < c.bids.size(); ++k) EXPECT_EQ(grid.Text(1, 10102 + 2 * static_cast<int>(k)), c.bids[k]);
        for (size_t k = 0; k < c.asks.size(); ++k) EXPECT_EQ(grid.Text(1, 10112 + 2 * static_cast<int>(k)), c.asks[k]);
    }
}

// An amount the server sends as a float is brought to 32 bits with defined
// results: one that is not a number or out of range shows the placeholder
// in 金额 and in 均价, on every kind of row that shows them.
TEST_F(RowFillersTest, AnAmountOutOfRangeShowsThePlaceholder) {
    // One pair of offsets serves the three classes of this test; they agree with the volume and
    // amount offsets of the index constants above.
    constexpr int kAmount = 20, kVolume = 16;
    struct Row {
        const char* name;
        WORD type;
        const char* code;
        std::vector<int> ids;
    } rows[] = {{"Hong Kong", 0x2101, "00005", {10067, 10069}},
                {"Shanghai", 0x1101, "600000", {10069}},
                {"index", 0x1100, "000001", {10067}}};
    // Converting such a float straight to an integer is undefined in C++. The two finite values
    // test both ends of the range, and a value that is not a number needs its own case because
    // ordered comparisons with it are false, so a plain check against two limits can miss it.
    const float amounts[] = {std::nanf(""), 1e30f, -1e30f, std::numeric_limits<float>::infinity()};
    for (const Row& r : rows) {
        for (float amount : amounts) {
            RecordingTable& grid = Grid(r.ids);
            const StockInfo entry = Entry(r.type, r.code, 1000);
            // The volume is set so that a placeholder must come from the amount and not from a row
            // without trades.
            Fill(grid, entry, Record(entry.m_code).Body(kVolume, 100).BodyFloat(kAmount, amount), 1000, 3);
            for (int id : r.ids) EXPECT_EQ(grid.Text(1, id), kEmpty) << r.name << " " << amount << " " << id;
        }
        // An amount in range still shows.
        RecordingTable& grid = Grid(r.ids);
        // Guards against a filler that would pass the checks above by writing the placeholder for
        // any amount.
        const StockInfo entry = Entry(r.type, r.code, 1000);
        Fill(grid, entry, Record(entry.m_code).Body(kVolume, 100).BodyFloat(kAmount, 150000.0f), 1000, 3);
        for (int id : r.ids) EXPECT_NE(grid.Text(1, id), kEmpty) << r.name << " " << id;
    }
}

// At unit 10000 the raw price 10000 is a rate of 1.0000, whose reciprocal is shown with four
// decimals. The raw price 50 is 0.0050, and 1 / 0.0050 is 200, shown with two.
TEST_F(RowFillersTest, ForexReciprocalDecimalsFollowTheRate) {
    RecordingTable& grid = Grid({10077, 10051, 10057});
    const StockInfo entry = Entry(0x8101, "USDJPY", 0);
    Fill(grid, entry, Record(entry.m_code).Body(fx::kPrice, 10000), 10000, 4);
    EXPECT_EQ(grid.Text(1, 10077), CString("+1.0000"));
    EXPECT_EQ(grid.Text(1, 10051), kEmpty);
    EXPECT_EQ(grid.Text(1, 10057), kEmpty);  // no previous close
    Fill(grid, entry, Record(entry.m_code).Body(fx::kPrice, 50), 10000, 4);
    EXPECT_EQ(grid.Text(1, 10077), CString("+200.00"));
}

TEST_F(RowFillersTest, IndexRowsWriteASecondIdOnlyWhenTheFirstIsHidden) {
    const StockInfo entry = Entry(0x1100, "000001", 3000);
    // The lot size is set to 0 on purpose: the volume column then counts lots of 100, and 12345
    // shows as 123.
    const Record record = Record(entry.m_code).Body(index::kOpen, 3100).Body(index::kVolume, 12345).Body(index::kLotSize, 0);
    RecordingTable& both = Grid({10048, 10154, 10051});
    // The old text proves that the second id is left untouched while 10048, which shows the same
    // opening price, is in the table.
    both.SetItemText(1, both.FindColumnIndex(10154), "old");
    Fill(both, entry, record, 1, 0);
    EXPECT_EQ(both.Text(1, 10048), CString("+3100"));
    EXPECT_EQ(both.Text(1, 10154), CString("old"));
    EXPECT_EQ(both.Text(1, 10051), CString("+123"));
    // Neither 10048 nor 10051 is a column here, so the opening price goes to 10154 and the volume
    // to 10171, there as the plain 12345 and not in lots.
    RecordingTable& second = Grid({10154, 10171});
    Fill(second, entry, record, 1, 0);
    EXPECT_EQ(second.Text(1, 10154), CString("+3100"));
    EXPECT_EQ(second.Text(1, 10171), CString("+12345"));
}

// An index turns over far more than 2^31 hundred yuan a day: the amount
// keeps its size instead of stopping at 21474836.47.
TEST_F(RowFillersTest, IndexAmountsBeyondThirtyTwoBitsKeepTheirSize) {
    const StockInfo entry = Entry(0x1100, "1A0001", 3000);
    RecordingTable& grid = Grid({10067});
    // The first text reflects what a float can hold: near 17 billion neighbouring floats are 1024
    // apart, so 17000990000 is stored as 17000989696, which over 100 is 170009896.96. The last two
    // amounts give the same text because the fraction .75 is dropped before the division.
    const struct {
        float amount;
        const char* text;
    } cases[] = {{17000990000.0f, "+170009896.96"}, {123456.0f, "+1234.56"}, {123456.75f, "+1234.56"}};
    for (const auto& c : cases) {
        Fill(grid, entry, Record(entry.m_code).BodyFloat(index::kAmount, c.amount), 1, 0);
        EXPECT_EQ(grid.Text(1, 10067), CString(c.text)) << c.amount;
    }
    // Nothing a float can hold that is no number shows as one.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // The table is still the one from the loop above, so the cell holds an amount and the
        // placeholder has to overwrite it.
        Fill(grid, entry, Record(entry.m_code).BodyFloat(index::kAmount, bad), 1, 0);
        EXPECT_EQ(grid.Text(1, 10067), kEmpty);
    }
}

TEST_F(RowFillersTest, FuturesRowsMeasureAgainstThePreviousSettlement) {
    RecordingTable& grid = Grid({10059, 10155, 10049, 10190, 10191});
    const StockInfo entry = Entry(0x4101, "IF01", 2950);
    Record record(entry.m_code);
    // The entry's previous close of 2950 differs from the previous settlement of 3000 so that the
    // reference in use shows. The leading character is the comparison with that reference, not the
    // sign of a number: 2990 gets a minus against 3000 and would get a plus against 2950. The
    // settlement columns are 3030 - 3000 = 30 and 30 / 3000 = 1.00 percent.
    record.Body(futures::kPrevSettle, 3000).Body(futures::kPrice, 2990).Body(futures::kSettle, 3030);
    Fill(grid, entry, record, 1, 0);
    EXPECT_EQ(grid.Text(1, 10059), CString(" 3000"));
    EXPECT_EQ(grid.Text(1, 10155), CString("-2950"));
    EXPECT_EQ(grid.Text(1, 10049), CString("-2990"));
    EXPECT_EQ(grid.Text(1, 10190), CString("+30"));
    EXPECT_EQ(grid.Text(1, 10191), CString("+1.00"));
}

TEST_F(RowFillersTest, TheShowTimeOptionTurnsTheSettlementPercentageIntoTheQuoteTime) {
    const StockInfo entry = Entry(0x4101, "IF01", 2950);
    Record record(entry.m_code);
    record.Body(futures::kPrevSettle, 3000).Body(futures::kSettle, 3030).Body(futures::kQuoteTime, 9999);
    struct Case {
        const char* value;
        CString expected;
    };
    // Just the value 1 turns the column into a time; the other number, text and empty values tried
    // here keep the percentage.
    const Case cases[] = {{"1", "10:30:0"}, {"0", "+1.00"}, {"-1", "+1.00"}, {"abc", "+1.00"}, {"", "+1.00"}};
    for (const Case& c : cases) {
        // The section bears the full type 4101. No reload is called: the next fill already follows
        // the rewritten file, unlike the external texts, which need LoadNegativeIndexSettings.
        WriteSetting("NegativeIndex.ini", std::string("[4101]\r\nSHOWTIME=") + c.value + "\r\n");
        RecordingTable& grid = Grid({10191});
        Fill(grid, entry, record, 1000, 0);
        EXPECT_EQ(grid.Text(1, 10191), c.expected) << c.value;
    }
    EXPECT_FALSE(IsMarketOptionOn(0x4102, "SHOWTIME"));  // another market's section
}

TEST_F(RowFillersTest, ExtendedStatisticsWriteOnlyMeaningfulValues) {
    RecordingTable& grid = Grid({10204, 10205, 10128, 10130, 10129, 10131});
    const StockInfo entry = Entry(0x1101, "600000", 1000);
    // An answer is a 36-byte head and a body. The 16-bit number at offset 16 of the head selects
    // how the body is read, and the values start 8 bytes into the body.
    std::vector<BYTE> answer(36 + 56, 0);
    const int16_t floats = 106;
    std::memcpy(answer.data() + 16, &floats, 2);
    // Both values are too close to zero to count as meaningful, so their cells are not written:
    // 10204 keeps its old text and 10205 stays empty.
    const float values[2] = {0.0004f, -0.0004f};
    std::memcpy(answer.data() + 36 + 8, values, sizeof values);
    grid.SetItemText(1, grid.FindColumnIndex(10204), "old");
    grid.FillRowExtendedStats(1, &entry, 1, 2, 1000, answer.data(), answer.data() + 36, nullptr, kAnswerCellFlags);
    EXPECT_EQ(grid.Text(1, 10204), CString("old"));
    EXPECT_EQ(grid.Text(1, 10205), CString(""));

    std::vector<BYTE> arrows(36 + 18, 0);
    const int16_t kind = 101;
    std::memcpy(arrows.data() + 16, &kind, 2);
    // With kind 101 the values are 16-bit integers whose sign matters for the column: 7 appears in
    // 10128 and -3 in 10131, while 10130 and 10129 stay empty.
    const int16_t pairs[2] = {7, -3};
    std::memcpy(arrows.data() + 36 + 8, pairs, sizeof pairs);
    grid.FillRowExtendedStats(1, &entry, 1, 2, 1000, arrows.data(), arrows.data() + 36, nullptr, kAnswerCellFlags);
    EXPECT_EQ(grid.Text(1, 10128), CString("7"));
    EXPECT_EQ(grid.Text(1, 10130), CString(""));
    EXPECT_EQ(grid.Text(1, 10129), CString(""));
    EXPECT_EQ(grid.Text(1, 10131), CString("-3"));
}

}  // namespace
}  // namespace reporttest
