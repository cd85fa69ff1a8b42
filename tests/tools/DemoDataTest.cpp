#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/KindNavigation.h"
#include "data/QuoteSortValues.h"

#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/data/LocalChannelFixtures.h"
#include "tools/demodata/DemoDataMaker.h"
#include "tools/demodata/DemoTitlePictures.h"
#include "platform/AtomicFile.h"
#include "platform/BmpFormat.h"
#include "tests/support/TestSupport.h"

using localfixtures::Answers;
using localfixtures::Append;
using localfixtures::At;
using localfixtures::Events;
using localfixtures::Packet;
using marketfixtures::Code;

namespace {
demodata::DemoOptions SmallOptions() {
    demodata::DemoOptions o;
    o.stocksPerMarket = 3;
    o.dayCount = 60;
    o.minuteDays = 2;
    return o;
}

std::vector<BarRecord> ReadBars(const StockCode& code, uint16_t kind) {
    std::string bytes;
    const int16_t period = 1;
    EXPECT_TRUE(files::ReadAll(BuildDataFilePath(&code, kind, 0, "", &period).view(), bytes));
    std::vector<BarRecord> bars(bytes.size() / sizeof(BarRecord));
    std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(BarRecord));
    return bars;
}

class DemoDataTest : public localfixtures::ChannelTest {
protected:
    void TearDown() override {
        ClearFinanceMap(false);
        ClearExRightsMap(false);
        ChannelTest::TearDown();
    }
};
const StockCode kStock = Code(0x1101, "600000");

// A 0x0402 request for the last count day-based bars of the period.
std::string DayBarRequest(int16_t period, uint16_t count) {
    BarRequest r{};
    r.m_nPeriod = period;
    r.m_wCount = count;
    r.m_nKind = kDataDayBars;
    r.m_code = kStock;
    return Packet(0x0402, kStock, std::string(reinterpret_cast<const char*>(&r), sizeof r));
}
}  // namespace

TEST_F(DemoDataTest, TwoRunsGiveTheSameBytesAndASecondRunLeavesThemAlone) {
    std::string other = home + "other/";
    ASSERT_EQ(demodata::MakeDemoFolder(other, SmallOptions(), nullptr), demodata::DemoResult::Made);
    CloseAllFenFiles();
    ClearMarkets();
    ASSERT_EQ(demodata::MakeDemoFolder(home, SmallOptions(), nullptr), demodata::DemoResult::Made);
    for (const char* file : {"InitDat/4352.int", "FenshiDat/4608.fen", "data/DEMO-DATA.txt", "Setting/curfinance.fin",
                             "Setting/default.PWR", "Setting/CompileFile.exp", "Setting/InfoTree.ini",
                             "InfoData/Favorites/最近收藏.fav", "InfoData/演示资讯/交易所公告/notices.idx"}) {
        std::string a, b;
        ASSERT_TRUE(files::ReadAll(home + file, a)) << file;
        ASSERT_TRUE(files::ReadAll(other + file, b)) << file;
        EXPECT_TRUE(a == b) << file;
        EXPECT_FALSE(a.empty()) << file;
    }
    std::string favourites;
    ASSERT_TRUE(files::ReadAll(home + "InfoData/Favorites/最近收藏.fav", favourites));
    EXPECT_EQ(favourites.size() % 520, 0u) << "whole information records";
    // The indicator groups of 指标图选择; groups the user made stay as they are.
    const std::string profile = home + "Setting/CorvelStar.ini";
    char text[64] = {};
    GetPrivateProfileString("我的收藏夹", "超买超卖", "", text, sizeof text, profile.c_str());
    EXPECT_STREQ(text, "KDJ;RSI;WR");
    ASSERT_TRUE(atomicfile::WriteFile(profile, "[我的收藏夹]\r\n我的=MACD\r\n"));
    EXPECT_EQ(demodata::MakeDemoFolder(home, SmallOptions(), nullptr), demodata::DemoResult::LeftAlone);
    std::string kept;
    ASSERT_TRUE(files::ReadAll(profile, kept));
    EXPECT_EQ(kept, "[我的收藏夹]\r\n我的=MACD\r\n");

    // Demo data of an older maker version go aside, never deleted.
    ASSERT_TRUE(atomicfile::WriteFile(other + "data/DEMO-DATA.txt", "version 0\n"));
    CloseAllFenFiles();
    ClearMarkets();
    EXPECT_EQ(demodata::MakeDemoFolder(other, SmallOptions(), nullptr), demodata::DemoResult::Made);
    EXPECT_TRUE(files::Exists(other + "data.demo-v0/DEMO-DATA.txt"));
    // A folder with market data of its own is left alone.
    const std::string user = home + "user/";
    ASSERT_TRUE(files::CreateFolderTree(user + "InitDat"));
    ASSERT_TRUE(atomicfile::WriteFile(user + "InitDat/4352.int", "x"));
    EXPECT_EQ(demodata::MakeDemoFolder(user, SmallOptions(), nullptr), demodata::DemoResult::LeftAlone);
}

// A market holds 1 to kMaxStocksPerMarket stocks: a count outside is
// refused before anything is written.
TEST_F(DemoDataTest, AStockCountOutsideWhatAMarketHoldsIsRefused) {
    for (int stocks : {0, -1, demodata::kMaxStocksPerMarket + 1}) {
        demodata::DemoOptions options = SmallOptions();
        options.stocksPerMarket = stocks;
        const std::string folder = home + "refused" + std::to_string(stocks + 1) + "/";
        std::string report;
        EXPECT_EQ(demodata::MakeDemoFolder(folder, options, &report), demodata::DemoResult::Failed) << stocks;
        EXPECT_NE(report.find("a market holds 1 to"), std::string::npos) << report;
        EXPECT_FALSE(files::Exists(folder)) << stocks;
    }
}

// The Hong Kong, futures and foreign-exchange markets join a demo folder
// without changing a byte of the stock markets; each code's trend answer
// carries its class's own quote body and volumes.
TEST_F(DemoDataTest, OtherMarketsJoinAndLeaveTheStockMarketsAsTheyWere) {
    ASSERT_EQ(demodata::MakeDemoFolder(home, SmallOptions(), nullptr), demodata::DemoResult::Made);
    CloseAllFenFiles();
    const char* const kept[] = {"InitDat/4352.int", "InitDat/4608.int", "FenshiDat/4352.fen", "FenshiDat/4608.fen"};
    std::vector<std::string> before;
    for (const char* file : kept) {
        ASSERT_TRUE(files::ReadAll(home + file, before.emplace_back())) << file;
    }
    const auto stockDays = ReadBars(kStock, kDataDayBars);
    ClearMarkets();
    EXPECT_FALSE(demodata::AddDemoOtherMarkets(home + "none/", SmallOptions(), nullptr)) << "no demo folder";
    std::string report;
    ASSERT_TRUE(demodata::AddDemoOtherMarkets(home, SmallOptions(), &report)) << report;
    for (size_t i = 0; i < std::size(kept); ++i) {
        std::string after;
        ASSERT_TRUE(files::ReadAll(home + kept[i], after)) << kept[i];
        EXPECT_TRUE(after == before[i]) << kept[i];
    }
    const auto stockDaysAfter = ReadBars(kStock, kDataDayBars);
    ASSERT_EQ(stockDaysAfter.size(), stockDays.size());
    EXPECT_EQ(std::memcmp(stockDaysAfter.data(), stockDays.data(), stockDays.size() * sizeof(BarRecord)), 0);
    for (const char* page : {"港股实时", "港股技术", "期货分时", "期货技术", "外汇分时", "外汇技术"})
        EXPECT_TRUE(files::Exists(home + "SelfDir/" + page + ".qte")) << page;

    ASSERT_EQ(OpenAllFenFiles(), 5);
    struct Case {
        StockCode code;
        int body;
        uint32_t volumeUnit;
        bool minuteVolumes;
    } cases[] = {{Code(0x2101, "00700"), 108, 100, true},
                 {Code(0x4901, "CU01"), 96, 1, false},
                 {Code(0x8101, "EURUSD"), 24, 100, true}};
    for (const Case& c : cases) {
        const auto days = ReadBars(c.code, kDataDayBars);
        const auto minutes = ReadBars(c.code, kDataMinuteBars);
        ASSERT_EQ(days.size(), 60u) << c.code.GetCode().GetString();
        ASSERT_EQ(minutes.size(), 480u);
        Events().clear();
        std::string body;
        Append(body, c.code);
        Append(body, int64_t{0});
        Send(Packet(0x0301, c.code, body));
        const auto answers = Answers();
        ASSERT_EQ(answers.size(), 1u) << c.code.GetCode().GetString();
        const std::string& trend = answers[0];
        EXPECT_EQ(At<int32_t>(trend, 44 + 12), days.back().m_nClose) << c.code.GetCode().GetString();
        EXPECT_EQ(RealtimeBodySize(c.code), c.body);
        // The last minute's volume, running for contracts and own for the others.
        const uint32_t last = At<uint32_t>(trend, static_cast<int>(trend.size()) - 4);
        const uint32_t expected =
            c.minuteVolumes ? minutes.back().m_dwVolume * c.volumeUnit : days.back().m_dwVolume * c.volumeUnit;
        EXPECT_EQ(last, expected) << c.code.GetCode().GetString();
    }
}

// The block menus and pages list the server's blocks offline: the list
// file names sector blocks whose member files hold demo stocks.
TEST_F(DemoDataTest, SystemBlocksListDemoStocks) {
    demodata::DemoOptions options = SmallOptions();
    options.stocksPerMarket = 12;
    ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
    std::vector<CString> names;
    ASSERT_GE(GetEnvironment()->GetBlockNames(2, &names), 4);
    EXPECT_NE(std::find(names.begin(), names.end(), CString("金融演示")), names.end());
    for (const CString& name : names) {
        std::vector<StockInfo*> members;
        EXPECT_GT(GetEnvironment()->LoadBlockFile(&members, name, FALSE, nullptr), 0) << name.GetString();
    }
    // Kinds are found by their slot: kind 14 lists the block indexes
    // (it listed the Shanghai indexes, slot 0, when the kind sat in slot 2).
    std::vector<StockInfo*> blockIndexes;
    ASSERT_GT(CollectKindStocks(0x110E, blockIndexes), 0);
    EXPECT_EQ(GetKindStockCount(0x110E), static_cast<int>(blockIndexes.size()));
    EXPECT_EQ(blockIndexes.front()->m_code.GetCode(), CString("1C0001"));
    for (const StockInfo* index : blockIndexes) EXPECT_EQ(index->m_code.m_wMarket, 0x110E);
    std::string list;
    ASSERT_TRUE(files::ReadAll(home + "Block/" + kSystemBlockList, list));
    EXPECT_NE(list.find("[行业板块]"), std::string::npos);
    // A user's own list file is never replaced: a second folder run keeps it.
    ASSERT_TRUE(atomicfile::WriteFile(home + "Block/" + kSystemBlockList, "[我的]\r\n甲=\r\n"));
    ASSERT_TRUE(atomicfile::WriteFile(home + "data/DEMO-DATA.txt", "version 0\n"));
    CloseAllFenFiles();
    ClearMarkets();
    ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
    ASSERT_TRUE(files::ReadAll(home + "Block/" + kSystemBlockList, list));
    EXPECT_EQ(list, "[我的]\r\n甲=\r\n");
}

TEST_F(DemoDataTest, TodayAgreesAcrossBarsSlotAndMinutes) {
    ASSERT_EQ(demodata::MakeDemoFolder(home, SmallOptions(), nullptr), demodata::DemoResult::Made);
    ASSERT_EQ(OpenAllFenFiles(), 2);
    const auto days = ReadBars(kStock, kDataDayBars);
    const auto minutes = ReadBars(kStock, kDataMinuteBars);
    const auto fives = ReadBars(kStock, kDataFiveMinuteBars);
    ASSERT_EQ(days.size(), 60u);
    ASSERT_EQ(minutes.size(), 480u);
    ASSERT_EQ(fives.size(), 96u);
    const BarRecord& today = days.back();
    EXPECT_EQ(today.m_dwDate, 20241231u);
    int32_t high = 0, low = INT32_MAX;
    uint32_t volume = 0;
    for (size_t i = 240; i < 480; ++i) {
        high = std::max(high, minutes[i].m_nHigh);
        low = std::min(low, minutes[i].m_nLow);
        volume += minutes[i].m_dwVolume;
    }
    EXPECT_EQ(minutes[240].m_nOpen, today.m_nOpen);
    EXPECT_EQ(minutes.back().m_nClose, today.m_nClose);
    // Every minute trades on the 0.01 tick: the price-volume table lists a
    // price between ticks as a row of its own that shows like its neighbour.
    for (size_t i = 0; i < minutes.size(); ++i)
        ASSERT_EQ(minutes[i].m_nClose % 10, 0) << "minute " << i << " closes at " << minutes[i].m_nClose;
    EXPECT_EQ(high, today.m_nHigh);
    EXPECT_EQ(low, today.m_nLow);
    EXPECT_EQ(volume, today.m_dwVolume);
    EXPECT_EQ(fives.back().m_nClose, today.m_nClose);
    for (const BarRecord& b : days) {
        EXPECT_LE(b.m_nLow, std::min(b.m_nOpen, b.m_nClose));
        EXPECT_GE(b.m_nHigh, std::max(b.m_nOpen, b.m_nClose));
    }

    // Through the channel: the last bars, the slot and the minute trend.
    Send(DayBarRequest(1, 5));
    std::string body;
    Append(body, kStock);
    Append(body, int64_t{0});
    Send(Packet(0x0301, kStock, body));
    const auto answers = Answers();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(At<int32_t>(answers[0], 16), 5);
    EXPECT_EQ(At<uint32_t>(answers[0], 20 + 4 * 32), today.m_dwDate);
    EXPECT_EQ(At<int32_t>(answers[0], 20 + 4 * 32 + 16), today.m_nClose);
    ASSERT_EQ(answers[1].size(), 2084u);
    EXPECT_EQ(At<int32_t>(answers[1], 44 + 12), today.m_nClose);        // slot latest
    EXPECT_EQ(At<uint32_t>(answers[1], 44 + 16), today.m_dwVolume * 100);  // shares
    // The common record's volumes are shares too, as the board divides
    // them by the lot: the last trade (the last minute), outer plus inner;
    // and so are the levels' volumes.
    EXPECT_EQ(At<int32_t>(answers[1], 24), static_cast<int32_t>(minutes.back().m_dwVolume * 100));
    EXPECT_EQ(int64_t{At<int32_t>(answers[1], 28)} + At<int32_t>(answers[1], 32), int64_t{today.m_dwVolume} * 100);
    // 外盘 is the volume of the minutes that closed at or above the trade
    // before (their ticks met the ask), as the price table counts it.
    int64_t outer = 0;
    for (size_t i = 240, previous = 0; i < 480; previous = i++)
        if (minutes[i].m_nClose >= (i == 240 ? today.m_nOpen : minutes[previous].m_nClose)) outer += minutes[i].m_dwVolume;
    EXPECT_EQ(At<int32_t>(answers[1], 28), outer * 100);
    EXPECT_EQ(At<int32_t>(answers[1], 44 + 28), 3000) << "the best bid's 30 lots";
    EXPECT_EQ(At<int32_t>(answers[1], 44 + 68), 2000) << "the best ask's 20 lots";
    EXPECT_EQ(At<int32_t>(answers[1], 156 + 240 * 8), today.m_nClose);  // last minute
    // The trend's running volume is in shares, so that pushed totals go on
    // from it: at the last minute it is the quote's volume.
    EXPECT_EQ(At<uint32_t>(answers[1], 156 + 240 * 8 + 4), today.m_dwVolume * 100);
    const StockInfo* stock = FindStock(&kStock, false);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->m_lPrevClose, days[days.size() - 2].m_nClose);

    // The book sums of every minute, for the buy and sell force figure.
    Events().clear();
    Send(Packet(0x0303, kStock, body));
    ASSERT_EQ(Answers().size(), 1u);
    const std::string sums = Answers()[0];
    ASSERT_EQ(At<int16_t>(sums, 16), 241);
    ASSERT_EQ(sums.size(), 20u + 241 * 8);
    for (int m = 0; m < 241; ++m) {
        EXPECT_GT(At<int32_t>(sums, 20 + 8 * m), 0) << m;
        EXPECT_GT(At<int32_t>(sums, 24 + 8 * m), 0) << m;
    }
    EXPECT_NE(At<int32_t>(sums, 20 + 8 * 100), At<int32_t>(sums, 24 + 8 * 100));

    // 量比 of every share, from its slot and its five-day average volume as
    // a ranking row holds them: sort values between 2,000 and 50,000
    // (ratios 0.2 to 5).
    for (const char* code : {"600000", "600001", "600002"}) {
        const StockCode c = Code(0x1101, code);
        const StockInfo* share = FindStock(&c, false);
        ASSERT_NE(share, nullptr);
        uint8_t slot[310];
        ASSERT_EQ(CVqDisk::ReadFenRecord(&c, slot), 1);
        uint8_t row[kRankingRowSize] = {};
        std::memcpy(row + 16, &c, sizeof c);
        std::memcpy(row + 24, &share->m_lAvgVolume5, 4);
        std::memcpy(row + 32, slot + 40, 112);
        int32_t ratio = 0;
        ASSERT_EQ(GetQuoteSortValues(10060, 0, 1, row, &ratio, 0), 1);
        EXPECT_GE(ratio, 2000) << code;
        EXPECT_LE(ratio, 50000) << code;
    }
}

// The index pages' minute answers (leading, ADL, long/short, buy/sell
// force) carry the members' breadth point by point and leave the index's
// quote as the trend answer gives it.
TEST_F(DemoDataTest, TheIndexMinuteAnswersCarryItsMembersBreadth) {
    ASSERT_EQ(demodata::MakeDemoFolder(home, SmallOptions(), nullptr), demodata::DemoResult::Made);
    ASSERT_EQ(OpenAllFenFiles(), 2);
    const StockCode index = Code(0x1100, "1A0001");
    std::string body;
    Append(body, index);
    Append(body, int64_t{0});
    auto ask = [&](uint16_t type) {
        Events().clear();
        Send(Packet(type, index, body));
        const auto answers = Answers();
        EXPECT_EQ(answers.size(), 1u) << type;
        return answers.empty() ? std::string() : answers[0];
    };
    const std::string trend = ask(0x0301);
    ASSERT_GE(trend.size(), 156u + 241 * 8);
    struct Case {
        uint16_t type;
        size_t entry;
    } cases[] = {{0x0702, 16}, {0x0703, 8}, {0x0704, 12}, {0x0705, 16}, {0x0706, 16}};
    for (const Case& c : cases) {
        const std::string answer = ask(c.type);
        ASSERT_EQ(At<int16_t>(answer, 96), 241) << c.type;
        ASSERT_EQ(answer.size(), 100 + 241 * c.entry) << c.type;
        EXPECT_EQ(answer.substr(16, 80), trend.substr(44, 80)) << "the quote body stays, " << c.type;
        for (int p : {0, 120, 240}) {
            EXPECT_EQ(At<int32_t>(answer, 100 + c.entry * p), At<int32_t>(trend, 156 + 8 * p)) << c.type << " " << p;
            EXPECT_EQ(At<uint32_t>(answer, 104 + c.entry * p), At<uint32_t>(trend, 160 + 8 * p)) << c.type << " " << p;
        }
    }
    // Three members (every stock of the market): at every point the rising
    // and falling ones are at most three, the ADL runs on by their
    // difference, and a minute's volume splits into buy and sell volume.
    const std::string lead = ask(0x0702), adl = ask(0x0704), force = ask(0x0706);
    int32_t line = 0;
    int changed = 0;
    for (size_t p = 0; p < 241; ++p) {
        const int rising = At<int16_t>(lead, 100 + 16 * p + 10), falling = At<int16_t>(lead, 100 + 16 * p + 12);
        EXPECT_GE(rising, 0);
        EXPECT_GE(falling, 0);
        EXPECT_LE(rising + falling, 3) << p;
        line += rising - falling;
        EXPECT_EQ(At<int32_t>(adl, 100 + 12 * p + 8), line) << p;
        const int64_t forces = int64_t{At<int32_t>(force, 100 + 16 * p + 8)} + At<int32_t>(force, 100 + 16 * p + 12);
        if (p > 0) {
            EXPECT_GT(forces, 0) << p;
        }
        changed += At<int16_t>(lead, 100 + 16 * p + 8) != 0 ? 1 : 0;
    }
    EXPECT_GT(changed, 0) << "the members' average change";
    // The quote body ends the day where the points end: the leading change
    // at 42, the rising and falling members at 44 and 46 (the index pages
    // read a push's body so); the day trend carries the leading change of
    // every point as its lead value.
    for (const size_t at : {size_t{8}, size_t{10}, size_t{12}})
        EXPECT_EQ(At<int16_t>(trend, 44 + 42 + at - 8), At<int16_t>(lead, 100 + 16 * 240 + at)) << at;
    const std::string dayTrend = ask(0x0304);
    ASSERT_EQ(At<int16_t>(dayTrend, 136), 241);
    ASSERT_EQ(dayTrend.size(), 140u + 241 * 20);
    for (size_t p = 0; p < 241; ++p)
        EXPECT_EQ(At<float>(dayTrend, 140 + 20 * p + 8), static_cast<float>(At<int16_t>(lead, 100 + 16 * p + 8))) << p;

    // The index detail's day minute by minute: each trading minute's close
    // and running volume as the trend has them, a growing amount and the
    // members' breadth.
    const std::string minutes = ask(0x0605);
    ASSERT_EQ(At<int16_t>(minutes, 16), 240);
    ASSERT_EQ(minutes.size(), 20u + 240 * 16);
    float amount = 0;
    for (size_t m = 0; m < 240; ++m) {
        EXPECT_EQ(At<int32_t>(minutes, 20 + 16 * m), At<int32_t>(trend, 156 + 8 * (m + 1))) << m;
        EXPECT_EQ(At<uint32_t>(minutes, 24 + 16 * m), At<uint32_t>(trend, 160 + 8 * (m + 1))) << m;
        EXPECT_GT(At<float>(minutes, 28 + 16 * m), amount) << m;
        amount = At<float>(minutes, 28 + 16 * m);
        EXPECT_LE(At<int16_t>(minutes, 32 + 16 * m) + At<int16_t>(minutes, 34 + 16 * m), 3) << m;
    }
}

// Every index's minute line of every stored day opens at the day's open,
// closes at its close, touches its high and low, and moves gently from one
// minute to the next: an index line has no cliff. Each index has a name of
// its own.
// Every stored minute line (indexes and shares, every stored day) walks
// from the day's open to its close a few ticks a minute, each minute
// opening where the last one closed, and meets the day bar's high, low and
// volume: no cliff a trader would read as a crash.
TEST_F(DemoDataTest, MinuteLinesFollowTheirDayBarsWithoutCliffs) {
    demodata::DemoOptions options = SmallOptions();
    options.stocksPerMarket = 12;
    options.minuteDays = 5;
    ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
    std::vector<StockInfo*> indexes, shares;
    for (uint16_t kind : {uint16_t{0x1100}, uint16_t{0x1200}, uint16_t{0x110E}}) CollectKindStocks(kind, indexes);
    for (uint16_t kind : {uint16_t{0x1101}, uint16_t{0x1201}}) CollectKindStocks(kind, shares);
    ASSERT_GE(indexes.size(), 6u);
    ASSERT_EQ(shares.size(), 24u);
    std::set<std::string> names;
    for (const StockInfo* index : indexes) names.insert(index->GetName().GetString());
    std::vector<StockInfo*> all = indexes;
    all.insert(all.end(), shares.begin(), shares.end());
    for (const StockInfo* stock : all) {
        const std::string code = stock->m_code.GetCode().GetString();
        const auto days = ReadBars(stock->m_code, kDataDayBars);
        const auto minutes = ReadBars(stock->m_code, kDataMinuteBars);
        ASSERT_EQ(minutes.size(), 240u * 5) << code;
        for (size_t d = 0; d < 5; ++d) {
            const BarRecord& day = days[days.size() - 5 + d];
            const BarRecord* line = &minutes[240 * d];
            EXPECT_EQ(line[239].m_nClose, day.m_nClose) << code << " day " << d;
            int32_t high = line[0].m_nHigh, low = line[0].m_nLow, before = day.m_nOpen, steepest = 0;
            int steepestAt = 0;
            uint32_t volume = 0;
            for (int m = 0; m < 240; ++m) {
                EXPECT_EQ(line[m].m_nOpen, before) << code << " day " << d << " minute " << m;
                high = std::max(high, line[m].m_nHigh);
                low = std::min(low, line[m].m_nLow);
                volume += line[m].m_dwVolume;
                if (std::abs(line[m].m_nClose - before) > steepest) {
                    steepest = std::abs(line[m].m_nClose - before);
                    steepestAt = m;
                }
                before = line[m].m_nClose;
            }
            EXPECT_EQ(high, day.m_nHigh) << code << " day " << d;
            EXPECT_EQ(low, day.m_nLow) << code << " day " << d;
            EXPECT_EQ(volume, day.m_dwVolume) << code << " day " << d;
            // At most 0.25 % of the open in a minute (a 2 % day moves about
            // 0.01 % a minute on average), or three ticks of a cheap share.
            const int64_t bound = std::max<int64_t>(day.m_nOpen / 400, (stock->m_code.m_wMarket & 0xF) == 1 ? 30 : 0);
            EXPECT_LE(steepest, bound) << code << " day " << d << " minute " << steepestAt << " moves " << steepest;
        }
    }
    EXPECT_EQ(names.size(), indexes.size()) << "every index named apart";
    for (const char* name : {"上证指数", "深证成指"}) EXPECT_EQ(names.count(name), 1u) << name;
}

TEST_F(DemoDataTest, PeriodFilesTicksAndReferenceData) {
    ASSERT_EQ(demodata::MakeDemoFolder(home, SmallOptions(), nullptr), demodata::DemoResult::Made);
    ASSERT_EQ(OpenAllFenFiles(), 2);
    const auto days = ReadBars(kStock, kDataDayBars);
    const auto fives = ReadBars(kStock, kDataFiveMinuteBars);
    auto periodBars = [&](uint16_t kind, int16_t period) {
        std::string bytes;
        EXPECT_TRUE(files::ReadAll(BuildDataFilePath(&kStock, kind, 0, "", &period).view(), bytes)) << period;
        std::vector<BarRecord> bars(bytes.size() / sizeof(BarRecord));
        std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(BarRecord));
        return bars;
    };
    // Every grouping covers the same bars: volumes add up, the last bar
    // ends with today's close, highs and lows stay inside the source range.
    const struct {
        uint16_t kind;
        int16_t period;
        size_t count;
    } periods[] = {{kDataDayBars, 7, 13}, {kDataDayBars, 30, 3}, {kDataDayBars, 90, 1}, {kDataDayBars, 360, 1},
                   {kDataFiveMinuteBars, 3, 32}, {kDataFiveMinuteBars, 6, 16}, {kDataFiveMinuteBars, 12, 8},
                   {kDataFiveMinuteBars, 24, 4}};
    for (const auto& p : periods) {
        const auto& source = p.kind == kDataDayBars ? days : fives;
        const auto bars = periodBars(p.kind, p.period);
        ASSERT_EQ(bars.size(), p.count) << p.period;
        uint64_t volume = 0, sourceVolume = 0;
        for (const BarRecord& b : bars) volume += b.m_dwVolume;
        for (const BarRecord& b : source) sourceVolume += b.m_dwVolume;
        EXPECT_EQ(volume, sourceVolume) << p.period;
        EXPECT_EQ(bars.back().m_nClose, days.back().m_nClose) << p.period;
        EXPECT_EQ(bars.back().m_dwDate, source.back().m_dwDate) << p.period;
    }
    // The demo date is a Tuesday: this week is Monday and today.
    const auto weeks = periodBars(kDataDayBars, 7);
    EXPECT_EQ(weeks.back().m_nHigh, std::max(days[58].m_nHigh, days[59].m_nHigh));
    EXPECT_EQ(weeks.back().m_nOpen, days[58].m_nOpen);

    // Through the channel: the week file and today's ticks.
    Send(DayBarRequest(7, 3));
    std::string tickBody;
    Append(tickBody, kStock);
    Send(Packet(0x0601, kStock, tickBody + std::string(8, '\0')));
    std::string groupBody = tickBody;
    Append(groupBody, uint16_t{40});
    Send(Packet(0x0603, kStock, groupBody + std::string(6, '\0')));
    const auto answers = Answers();
    ASSERT_EQ(answers.size(), 3u);
    // The snapshot's tick area: the day's last 18 ticks.
    ASSERT_EQ(At<int32_t>(answers[2], 16), 18);
    EXPECT_EQ(answers[2].substr(20), answers[1].substr(20 + 223 * 24));
    EXPECT_EQ(At<int32_t>(answers[0], 16), 3);
    EXPECT_EQ(At<int32_t>(answers[0], 20 + 2 * 32 + 8), weeks.back().m_nHigh);
    ASSERT_EQ(At<int32_t>(answers[1], 16), 241);
    const size_t last = 20 + 240 * 24;
    EXPECT_EQ(At<int16_t>(answers[1], last), 240);
    EXPECT_EQ(At<int32_t>(answers[1], last + 4), days.back().m_nClose);
    EXPECT_EQ(At<uint32_t>(answers[1], last + 8), days.back().m_dwVolume * 100);

    // Finance: a record for every share with more than 100 万股 tradable.
    const FinanceRecord* finance = GetFinanceRecord(&kStock);
    ASSERT_NE(finance, nullptr);
    EXPECT_GT(finance->m_fValues[8], 100.0f);
    EXPECT_GE(finance->m_fValues[2], finance->m_fValues[8]);
    // Ex-rights: the event day's bar lies within 10 % of the reference.
    const StockCode second = Code(0x1101, "600001");
    ExRightsList events;
    ASSERT_EQ(GetExRightsRecords(&second, events), 1);
    const ExRightsRecord& e = *events[0];
    const auto bars = ReadBars(second, kDataDayBars);
    const auto at = std::find_if(bars.begin(), bars.end(),
                                 [&](const BarRecord& b) { return b.m_dwDate == static_cast<uint32_t>(e.m_nDate); });
    ASSERT_TRUE(at != bars.end() && at != bars.begin());
    const double reference =
        ((at - 1)->m_nClose / 1000.0 + e.m_fRights * e.m_fRightsPrice - e.m_fDividend) / (1 + e.m_fBonus + e.m_fRights);
    for (const int32_t price : {at->m_nOpen, at->m_nHigh, at->m_nLow, at->m_nClose})
        EXPECT_NEAR(price / 1000.0, reference, reference * 0.1 + 0.01);
}

TEST(DemoTitlePictures, StripsOfEighteenImagesOnTheMaskGreyLeaveWhatIsThere) {
    const std::string home = testsupport::MakeScratchDir("titlepictures");
    files::CreateFolderTree(home + "Setting");
    ASSERT_TRUE(atomicfile::WriteFile(home + "Setting/ToolBar_Hot.bmp", "own"));
    EXPECT_EQ(1, demodata::WriteDemoTitlePictures(home));
    for (const char* name : {"toolbar_normal.bmp"}) {
        std::string bytes;
        ASSERT_TRUE(files::ReadAll(home + "Setting/" + name, bytes));
        bmp::Image image;
        ASSERT_TRUE(bmp::Parse(bytes, image)) << name;
        EXPECT_EQ(18 * 25, image.info.biWidth);
        EXPECT_EQ(18, std::abs(image.info.biHeight));
    }
    std::string own;
    ASSERT_TRUE(files::ReadAll(home + "Setting/ToolBar_Hot.bmp", own));
    EXPECT_EQ("own", own);
    EXPECT_EQ(0, demodata::WriteDemoTitlePictures(home));
}
