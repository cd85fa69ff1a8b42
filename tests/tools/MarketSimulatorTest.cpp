// The moving market over a demo folder: bounded, deterministic, still outside
// the sessions, and what it files is what the store then answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/MarketRegistry.h"
#include "tests/tools/DemoFolderFixture.h"
#include "tools/quoteserver/FolderStore.h"
#include "tools/quoteserver/MarketSimulator.h"

using localfixtures::At;
using localfixtures::Packet;
using marketfixtures::Code;
using quoteserver::MarketSimulator;
using quoteserver::ParseClock;

namespace {

const StockCode kShares = Code(0x1101, "600000");
const StockCode kIndex = Code(0x1100, "1A0001");
constexpr int k0930 = 9 * 3600 + 30 * 60;

std::string CodeBytes(const StockCode& code) { return std::string(reinterpret_cast<const char*>(&code), sizeof code); }

// Every stock of the loaded markets that takes a quote.
std::vector<StockCode> AllStocks() {
    std::vector<StockCode> codes;
    for (const uint16_t type : quoteserver::FolderMarketTypes()) {
        const MarketInfo* market = GetMarketInfo(type);
        for (int i = 0; market && i < market->GetStockCount(); ++i) codes.push_back(market->GetStock(i)->m_code);
    }
    return codes;
}

class MarketSimulatorTest : public demofolder::DemoFolderTest {
protected:
    std::unique_ptr<MarketSimulator> Simulator(uint64_t seed, int startSecond) {
        quoteserver::SimulatorOptions options;
        options.seed = seed;
        options.startSecond = startSecond;
        auto simulator = std::make_unique<MarketSimulator>(options);
        EXPECT_GT(simulator->Load(), 0);
        return simulator;
    }
    // The store's quote answer of the stock: its 112-byte body, and the
    // 24-byte common record before it (minute, second, the last trade's
    // volume, outer and inner volume).
    std::string QuoteBody(const StockCode& code) {
        const std::vector<std::string> answers = Local(Packet(0x0201, code, CodeBytes(code), 1));
        if (answers.empty() || answers[0].size() < 52) return {};
        return answers[0].substr(52);
    }
    std::string QuoteCommon(const StockCode& code) {
        const std::vector<std::string> answers = Local(Packet(0x0201, code, CodeBytes(code), 1));
        if (answers.empty() || answers[0].size() < 52) return {};
        return answers[0].substr(28, 24);
    }
};

}  // namespace

TEST_F(MarketSimulatorTest, AMorningStaysOnTheTickWithinTheDailyLimits) {
    auto simulator = Simulator(7, k0930);
    std::vector<int32_t> opens;
    simulator->AdvanceTo(k0930 + 1);
    for (const StockCode& code : AllStocks()) opens.push_back(At<int32_t>(QuoteBody(code), 0));
    int moved = 0;
    for (int second = k0930 + 60; second <= 11 * 3600 + 30 * 60; second += 600) {
        simulator->AdvanceTo(second);
        const std::vector<StockCode> stocks = AllStocks();
        for (size_t i = 0; i < stocks.size(); ++i) {
            SCOPED_TRACE(stocks[i].GetCode().GetString());
            const std::string body = QuoteBody(stocks[i]);
            const int32_t open = At<int32_t>(body, 0), high = At<int32_t>(body, 4), low = At<int32_t>(body, 8),
                          last = At<int32_t>(body, 12);
            EXPECT_EQ(open, opens[i]);
            EXPECT_LE(low, last);
            EXPECT_LE(last, high);
            EXPECT_EQ(last, simulator->LastPrice(stocks[i]));
            moved += last != open;
            // Indexes and block indexes (kind 14) walk in points.
            if ((stocks[i].m_wMarket & 0x000F) == 0 || (stocks[i].m_wMarket & 0x000F) == 14) continue;
            const int32_t prevClose = FindStock(&stocks[i], false)->m_lPrevClose;
            EXPECT_EQ(last % 10, 0);
            EXPECT_LE(last, prevClose + prevClose / 10);
            EXPECT_GE(last, prevClose - prevClose / 10);
            EXPECT_GT(At<int32_t>(body, 16), 0) << "volume";
            EXPECT_EQ(At<int32_t>(body, 64), last) << "the best ask";
            EXPECT_EQ(At<int32_t>(body, 24), std::max(last - 10, prevClose - prevClose / 10)) << "the best bid";
            // Volumes travel in shares, as the board divides them by the lot
            // (body 104): the last trade, outer plus inner, every level.
            const int32_t lot = At<int32_t>(body, 104);
            ASSERT_EQ(lot, 100);
            const std::string common = QuoteCommon(stocks[i]);
            EXPECT_GE(At<int32_t>(common, 4), lot) << "the last trade's volume";
            EXPECT_EQ(At<int32_t>(common, 4) % lot, 0);
            EXPECT_EQ(int64_t{At<int32_t>(common, 8)} + At<int32_t>(common, 12), At<int32_t>(body, 16))
                << "outer and inner add up to the volume";
            for (int level = 0; level < 10; ++level) {
                const int32_t volume = At<int32_t>(body, 28 + 8 * level);
                EXPECT_GE(volume, lot) << "level " << level;
                EXPECT_EQ(volume % lot, 0) << "level " << level;
            }
        }
    }
    EXPECT_GT(moved, 0);
}

TEST_F(MarketSimulatorTest, TheSameSeedGivesTheSameMarketAndAnotherSeedAnother) {
    auto run = [&](uint64_t seed) {
        auto simulator = Simulator(seed, k0930);
        simulator->AdvanceTo(k0930 + 1800);
        std::vector<int32_t> prices;
        for (const StockCode& code : AllStocks()) prices.push_back(simulator->LastPrice(code));
        return prices;
    };
    const std::vector<int32_t> first = run(42);
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

TEST_F(MarketSimulatorTest, OutsideTheSessionsTheMarketStandsStill) {
    const std::string before = QuoteBody(kShares);
    struct Case {
        const char* what;
        int from, to;
        bool moves;
    } cases[] = {
        {"before the open", 8 * 3600, k0930 - 1, false},
        {"the lunch break", 11 * 3600 + 30 * 60, 13 * 3600 - 1, false},
        {"after the close", 15 * 3600, 23 * 3600, false},
        {"the afternoon", 13 * 3600 - 1, 13 * 3600 + 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto simulator = Simulator(5, c.from);
        EXPECT_EQ(!simulator->AdvanceTo(c.to).empty(), c.moves);
        if (!c.moves) {
            EXPECT_TRUE(QuoteBody(kShares) == before);
        }
    }
}

TEST_F(MarketSimulatorTest, FlushedMinutesTicksAndDayBarFollowThePrice) {
    auto simulator = Simulator(3, k0930);
    simulator->AdvanceTo(k0930 + 10 * 60 + 30);  // 09:40:30, the eleventh minute
    for (const StockCode& code : {kShares, kIndex}) {
        SCOPED_TRACE(code.GetCode().GetString());
        simulator->Flush(code);
        const int32_t last = simulator->LastPrice(code);

        const std::vector<std::string> trend = Local(Packet(0x0301, code, CodeBytes(code)));
        ASSERT_EQ(trend.size(), 1u);
        const int16_t points = At<int16_t>(trend[0], 16);
        EXPECT_EQ(points, 12) << "the open and eleven minutes";
        EXPECT_EQ(At<int32_t>(trend[0], 156 + 8 * (points - 1)), last);
        // The running volume in shares, as the quote's (pushes go on from it).
        EXPECT_EQ(At<uint32_t>(trend[0], 156 + 8 * (points - 1) + 4), At<uint32_t>(QuoteBody(code), 16));

        if (code.m_wMarket == kIndex.m_wMarket) {
            // The leading line runs with the index from the open (the pushed
            // body carries the same change), so it has no step where pushes
            // take over from the answer.
            const std::vector<std::string> lead = Local(Packet(0x0702, code, CodeBytes(code)));
            ASSERT_EQ(lead.size(), 1u);
            ASSERT_EQ(At<int16_t>(lead[0], 96), 12);
            const int32_t prevClose = FindStock(&code, false)->m_lPrevClose;
            for (int p = 0; p < 12; ++p) {
                const int32_t price = At<int32_t>(lead[0], 100 + 16 * p);
                EXPECT_EQ(At<int16_t>(lead[0], 108 + 16 * p), int64_t{price - prevClose} * 10000 / prevClose) << p;
            }
            EXPECT_EQ(At<int16_t>(QuoteBody(code), 42), At<int16_t>(lead[0], 108 + 16 * 11));
        }

        const std::vector<std::string> ticks = Local(Packet(0x0603, code, CodeBytes(code) + std::string("\x12\x00", 2)));
        ASSERT_EQ(ticks.size(), 1u);
        const int32_t tickCount = At<int32_t>(ticks[0], 16);
        ASSERT_GT(tickCount, 0);
        EXPECT_EQ(At<int32_t>(ticks[0], 20 + 24 * (tickCount - 1) + 4), last);

        BarRequest r{};
        r.m_nPeriod = 1;
        r.m_wCount = 5;
        r.m_nKind = kDataDayBars;
        r.m_code = code;
        const std::vector<std::string> bars =
            Local(Packet(0x0402, code, std::string(reinterpret_cast<const char*>(&r), sizeof r)));
        ASSERT_EQ(bars.size(), 1u);
        const std::string& answer = bars[0];
        ASSERT_GE(answer.size(), 20u + 32u);
        const size_t lastBar = answer.size() - 32;  // bars travel as their first 32 bytes
        EXPECT_EQ(At<uint32_t>(answer, lastBar), static_cast<uint32_t>(GetMarketInfo(0x1100)->Head().m_lDate));
        EXPECT_EQ(At<int32_t>(answer, lastBar + 16), last) << "the day bar's close";
    }
}

// The day's order ticks are the simulated trades, from the open on: the
// demo day's ticks filed before are replaced, even though they were more.
TEST_F(MarketSimulatorTest, TheDaysOrderTicksAreTheSimulatedTrades) {
    std::string body = CodeBytes(kShares);
    body += std::string("\xFF\xFF\x00\x00", 4);  // from the last, all
    body += std::string(4, '\0');                  // today
    const auto orderTicks = [&] {
        const std::vector<std::string> answers = Local(Packet(0x0602, kShares, body, 2));
        return answers.empty() || answers[0].size() < 28 ? std::string() : answers[0];
    };
    const std::string stored = orderTicks();
    ASSERT_FALSE(stored.empty());
    ASSERT_EQ(At<int32_t>(stored, 24), 240) << "the demo day's, a tick a minute";

    auto simulator = Simulator(3, k0930);
    simulator->AdvanceTo(k0930 + 5 * 60);
    simulator->Flush(kShares);
    const std::string answer = orderTicks();
    const int32_t count = At<int32_t>(answer, 24);
    ASSERT_GT(count, 0);
    ASSERT_LT(count, 240);
    ASSERT_EQ(answer.size(), 28u + 96u * static_cast<size_t>(count));
    const size_t last = 28 + 96 * static_cast<size_t>(count - 1);
    EXPECT_LE(At<int16_t>(answer, last), 6) << "a trade of the first minutes";
    EXPECT_EQ(At<int32_t>(answer, last + 8), simulator->LastPrice(kShares));
    EXPECT_EQ(At<uint32_t>(answer, last + 4), At<uint32_t>(QuoteBody(kShares), 16)) << "the running volume";
    EXPECT_EQ(At<int32_t>(answer, last + 56), simulator->LastPrice(kShares)) << "the best ask, as the quote's";
    EXPECT_EQ(At<int32_t>(answer, last + 16), At<int32_t>(QuoteBody(kShares), 24)) << "the best bid, as the quote's";
}

TEST(ParseClockTest, TakesHoursMinutesAndSecondsOnly) {
    const std::pair<const char*, int> cases[] = {
        {"09:30", 34200}, {"9:30", 34200}, {"13:00:15", 46815}, {"00:00", 0}, {"23:59:59", 86399},
        {"24:00", -1},    {"09:60", -1},   {"09:3", -1},        {"0930", -1}, {"09:30x", -1},
        {"", -1},         {"::", -1},      {"09:30:00:00", -1}, {"-1:30", -1},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(ParseClock(text), seconds) << text;
}

// A Hong Kong stock, a futures contract and a currency move in their own
// record layouts: the price and the best bid and ask where each class
// keeps them, the fields the walk does not move (lot, spreads, ratio,
// open interest, closed positions) as the folder filed them.
TEST_F(MarketSimulatorTest, OtherMarketsMoveInTheirOwnRecordLayouts) {
    std::string report;
    CloseAllFenFiles();
    ClearMarkets();
    ASSERT_TRUE(demodata::AddDemoOtherMarkets(home, demofolder::SmallOptions(), &report)) << report;
    CloseAllFenFiles();
    ClearMarkets();
    std::string error;
    ASSERT_TRUE(quoteserver::LoadFolderStore(home, error)) << error;
    const StockCode hk = Code(0x2101, "00700"), futures = Code(0x4901, "CU01"), fx = Code(0x8101, "EURUSD");
    const std::string hkCommon = QuoteCommon(hk), hkBody = QuoteBody(hk), futuresCommon = QuoteCommon(futures),
                      futuresBody = QuoteBody(futures);
    ASSERT_FALSE(hkBody.empty());
    ASSERT_FALSE(futuresBody.empty());

    auto simulator = Simulator(3, k0930);
    simulator->AdvanceTo(10 * 3600);
    {
        SCOPED_TRACE("Hong Kong");
        const std::string body = QuoteBody(hk), common = QuoteCommon(hk);
        const int32_t last = At<int32_t>(body, 12);
        EXPECT_EQ(last, simulator->LastPrice(hk));
        EXPECT_EQ(At<int32_t>(body, 28), last) << "the best ask";
        EXPECT_LT(At<int32_t>(body, 24), last) << "the best bid";
        EXPECT_GT(At<int32_t>(body, 36), 0) << "bid volume of level 1";
        EXPECT_EQ(At<int32_t>(body, 104), At<int32_t>(hkBody, 104)) << "the lot";
        EXPECT_EQ(common.substr(8), hkCommon.substr(8)) << "spreads and price/earnings ratio";
    }
    {
        SCOPED_TRACE("futures");
        const std::string body = QuoteBody(futures), common = QuoteCommon(futures);
        const int32_t last = At<int32_t>(body, 12);
        EXPECT_EQ(At<int32_t>(body, 32), last) << "the ask";
        EXPECT_LT(At<int32_t>(body, 24), last) << "the bid";
        EXPECT_EQ(At<int32_t>(body, 20), At<int32_t>(futuresBody, 20)) << "open interest";
        EXPECT_EQ(At<int32_t>(common, 20), At<int32_t>(futuresCommon, 20)) << "positions closed";
        EXPECT_GT(At<int32_t>(body, 16), 0);
        EXPECT_LE(At<int32_t>(body, 16), 30 * 1800) << "contracts, not hundreds of them";
        EXPECT_LE(At<int32_t>(common, 4), 30) << "the last trade in contracts";
    }
    {
        SCOPED_TRACE("foreign exchange");
        const std::vector<std::string> answers = Local(Packet(0x0201, fx, CodeBytes(fx), 1));
        ASSERT_FALSE(answers.empty());
        ASSERT_GE(answers[0].size(), 52u + 24u);
        const std::string body = answers[0].substr(52, 24);
        const int32_t last = At<int32_t>(body, 12);
        EXPECT_LT(At<int32_t>(body, 16), last) << "bid";
        EXPECT_GT(At<int32_t>(body, 20), last) << "ask";
    }
}

TEST_F(MarketSimulatorTest, LargeTradesComeOnTheirOwnDrawsAndAreHandedOverOnce) {
    auto take = [&](uint64_t seed) {
        auto simulator = Simulator(seed, k0930);
        simulator->AdvanceTo(k0930 + 3600);
        std::vector<quoteserver::LargeTrade> first = simulator->TakeLargeTrades();
        const size_t again = simulator->TakeLargeTrades().size();
        return std::make_pair(std::move(first), again);
    };
    const auto [trades, again] = take(3);
    ASSERT_FALSE(trades.empty());
    EXPECT_EQ(again, 0u) << "each is handed over once";
    int previousMinute = 0;
    for (const quoteserver::LargeTrade& trade : trades) {
        EXPECT_EQ(trade.code.m_wMarket & 0xF000, 0x1000);
        EXPECT_NE(trade.code.m_wMarket & 0x000F, 0);
        EXPECT_GE(trade.shares, 40000u);
        EXPECT_LE(trade.shares, 150000u);
        EXPECT_GE(trade.minute, previousMinute) << "oldest first";
        previousMinute = trade.minute;
        EXPECT_LT(trade.minute, 60);
    }
    const auto [same, none] = take(3);
    ASSERT_EQ(same.size(), trades.size());
    EXPECT_EQ(same.front().price, trades.front().price);
}

TEST(NextTradingDayTest, SkipsWeekendsAndTheExchangesHolidays) {
    const struct {
        int32_t date, next;
    } cases[] = {
        {20241231, 20250102}, {20250103, 20250106}, {20250104, 20250106}, {20240228, 20240229},
        {20240229, 20240301}, {20250127, 20250205}, {20240930, 20241008}, {20250530, 20250603},
        {0, 0},               {20241332, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteserver::NextTradingDay(c.date), c.next) << c.date;
}

// The live day is the next trading day: its bar is appended after the
// stored days, which stay as they were filed, and it opens at the stored
// close.
TEST_F(MarketSimulatorTest, TheNextTradingDayIsAppendedAndTheStoredDaysStay) {
    const int32_t stored = GetMarketInfo(0x1100)->Head().m_lDate;
    BarRequest r{};
    r.m_nPeriod = 1;
    r.m_wCount = 800;
    r.m_nKind = kDataDayBars;
    r.m_code = kShares;
    const std::string request(reinterpret_cast<const char*>(&r), sizeof r);
    const std::string before = Local(Packet(0x0402, kShares, request)).at(0);
    const int32_t storedClose = At<int32_t>(QuoteBody(kShares), 12);

    quoteserver::SimulatorOptions options;
    options.seed = 5;
    options.startSecond = k0930;
    options.nextTradingDay = true;
    MarketSimulator simulator(options);
    ASSERT_GT(simulator.Load(), 0);
    ASSERT_GT(simulator.Load(), 0);  // a second load moves the day no further
    EXPECT_EQ(GetMarketInfo(0x1100)->Head().m_lDate, quoteserver::NextTradingDay(stored));
    simulator.AdvanceTo(k0930 + 5 * 60);
    EXPECT_EQ(At<int32_t>(QuoteBody(kShares), 0), storedClose) << "the open";
    simulator.Flush(kShares);

    const std::string after = Local(Packet(0x0402, kShares, request)).at(0);
    ASSERT_EQ(after.size(), before.size() + 32);
    EXPECT_EQ(after.substr(20, before.size() - 20), before.substr(20)) << "every stored day as it was";
    EXPECT_EQ(At<uint32_t>(after, after.size() - 32), static_cast<uint32_t>(quoteserver::NextTradingDay(stored)));
}

// A morning follows each stock's stored habits: by 11:30 its volume is near
// its five days' average pace (量比, the volume against that pace, mostly
// between 0.5 and 3, none far beyond), so its turnover stays of the order of
// its stored days; a small stock and a large one differ as their averages
// do. (Every stock gained about the same lots whatever its usual volume.)
TEST_F(MarketSimulatorTest, AMorningsVolumesFollowEachStocksAverage) {
    auto simulator = Simulator(1, k0930);
    simulator->AdvanceTo(11 * 3600 + 30 * 60);
    int stocks = 0, usual = 0;
    double smallest = 0, largest = 0, smallestVolume = 0, largestVolume = 0;
    for (const StockCode& code : AllStocks()) {
        const StockInfo* info = FindStock(&code, false);
        if (!info || info->m_lAvgVolume5 <= 0 || (code.m_wMarket & 0xF000) != 0x1000) continue;
        const std::string body = QuoteBody(code);
        if (body.size() < 20) continue;
        SCOPED_TRACE(code.GetCode().GetString());
        const double lots = At<uint32_t>(body, 16) / 100.0;
        // Two hours of the day's four: 120 of 241 minute points.
        const double ratio = lots * 241.0 / (static_cast<double>(info->m_lAvgVolume5) * 121.0);
        EXPECT_LT(ratio, 6.0) << lots << " lots against " << info->m_lAvgVolume5 << " a day";
        EXPECT_GT(ratio, 0.2) << lots << " lots against " << info->m_lAvgVolume5 << " a day";
        ++stocks;
        if (ratio >= 0.5 && ratio <= 3.0) ++usual;
        if (smallest == 0 || info->m_lAvgVolume5 < smallest) smallest = info->m_lAvgVolume5, smallestVolume = lots;
        if (info->m_lAvgVolume5 > largest) largest = info->m_lAvgVolume5, largestVolume = lots;
    }
    ASSERT_GT(stocks, 10);
    EXPECT_GE(usual * 10, stocks * 9) << usual << " of " << stocks << " within 0.5 to 3";
    EXPECT_GT(largestVolume, smallestVolume * 3) << "the stocks keep their sizes: " << smallest << " and " << largest
                                                 << " lots a day";
}

// A day the server opened (its table stamped so, as a terminal keeps it) and
// stopped at 10:30: a restarted server trades that day, not the next, and
// replayed from its start stands where the first one stood, every minute
// alike; a plain start on it opens the day again at 09:30.
TEST_F(MarketSimulatorTest, ARestartedServerResumesTheDayWhereItStopped) {
    constexpr int k1030 = 10 * 3600 + 30 * 60;
    quoteserver::SimulatorOptions options;
    options.seed = 5;
    options.startSecond = k0930;
    options.nextTradingDay = true;
    MarketSimulator first(options);
    ASSERT_GT(first.Load(), 0);
    EXPECT_FALSE(first.ResumesADay());
    const MarketInfo* market = GetMarketInfo(0x1100);
    const int32_t day = market->Head().m_lDate;
    first.AdvanceTo(k1030);
    quoteserver::LiveDay before;
    ASSERT_TRUE(first.Today(kShares, before));
    ASSERT_GE(before.prices.size(), 61u);
    const int32_t indexBefore = first.LastPrice(kIndex);

    MarketSimulator again(options);
    ASSERT_GT(again.Load(), 0);
    EXPECT_EQ(market->Head().m_lDate, day) << "the same day, not the one after";
    ASSERT_TRUE(again.ResumesADay());
    again.ResumeAt(k0930, k1030);
    quoteserver::LiveDay after;
    ASSERT_TRUE(again.Today(kShares, after));
    EXPECT_EQ(after.date, before.date);
    EXPECT_EQ(after.prevClose, before.prevClose);
    EXPECT_EQ(after.prices, before.prices);
    EXPECT_EQ(after.volumes, before.volumes);
    EXPECT_EQ(after.body, before.body);
    EXPECT_EQ(again.LastPrice(kIndex), indexBefore);
    EXPECT_TRUE(again.TakeLargeTrades().empty()) << "the replay's large trades were pushed before the stop";

    MarketSimulator plain(options);
    ASSERT_GT(plain.Load(), 0);
    plain.AdvanceTo(k0930 + 5 * 60);
    EXPECT_LE(plain.MinutesTraded(kShares), 6) << "a plain start opens the day again";
}

// The server stopped before a terminal kept the day's tables: the folder's
// tables still name the stored day, while its quote slots hold the live
// day's quotes the terminal took. A restart trades the same next day on the
// stored day's closes, so that replayed it stands where the first one stood.
TEST_F(MarketSimulatorTest, ARestartOnTablesNotYetKeptTradesTheSameDayOnTheSameBase) {
    constexpr int k1030 = 10 * 3600 + 30 * 60;
    quoteserver::SimulatorOptions options;
    options.seed = 5;
    options.startSecond = k0930;
    options.nextTradingDay = true;
    quoteserver::LiveDay before;
    int32_t day = 0;
    {
        MarketSimulator first(options);
        ASSERT_GT(first.Load(), 0);
        day = GetMarketInfo(0x1100)->Head().m_lDate;
        first.AdvanceTo(k1030);
        ASSERT_TRUE(first.Today(kShares, before));
        ASSERT_NE(before.body, quoteserver::LiveDay{}.body);
    }
    // The folder as it lies on disk: the stored day's tables, the live slots.
    CloseAllFenFiles();
    ClearMarkets();
    std::string error;
    ASSERT_TRUE(quoteserver::LoadFolderStore(home, error)) << error;
    ASSERT_LT(GetMarketInfo(0x1100)->Head().m_lDate, day);
    ASSERT_EQ(At<int32_t>(QuoteBody(kShares), 12), At<int32_t>(std::string(before.body.begin(), before.body.end()), 12))
        << "the slots hold the live day's quotes";

    MarketSimulator again(options);
    ASSERT_GT(again.Load(), 0);
    EXPECT_EQ(GetMarketInfo(0x1100)->Head().m_lDate, day);
    again.ResumeAt(k0930, k1030);
    quoteserver::LiveDay after;
    ASSERT_TRUE(again.Today(kShares, after));
    EXPECT_EQ(after.prevClose, before.prevClose) << "the stored day's close, not the live day's last price";
    EXPECT_EQ(after.prices, before.prices);
    EXPECT_EQ(after.volumes, before.volumes);
}
