// Stored records take only plausible answers: bars, ticks, finance records
// and market statistics that fail the rule leave the stored files as they
// were (byte for byte), with a counted run-log line; plausible ones still
// replace or extend what is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <limits>
#include <string>
#include <vector>

#include "app/RunLog.h"
#include "data/CMssFile.h"
#include "data/CVqDisk.h"
#include "data/ExRightsMap.h"
#include "data/PlausibleRecords.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/data/LocalChannelFixtures.h"

using localfixtures::Append;
using marketfixtures::Code;
using storefixtures::Bar;
using storefixtures::BarBytes;

namespace {

const StockCode kStock = Code(0x1101, "600000");  // previous close 10000
// An ex-rights event long before the bars of the cases.
const ExRightsRecord kOldEvent{1, 20200102, 1.0f, 0, 0, 0, 0, 0.1f};

// A bar of the stored file's stock: amount in thousands of volume x price.
BarRecord DayBar(uint32_t date, int32_t open, int32_t high, int32_t low, int32_t close) {
    return Bar(date, open, high, low, close, 200000, static_cast<int32_t>(int64_t{200000} * close / 1000));
}

// Five weekdays around 10,000 in a 10 % limit market.
std::vector<BarRecord> StoredWeek() {
    return {DayBar(20240102, 10000, 10200, 9900, 10100), DayBar(20240103, 10100, 10300, 10000, 10200),
            DayBar(20240104, 10200, 10250, 9950, 10000), DayBar(20240105, 10000, 10100, 9800, 9900),
            DayBar(20240108, 9900, 10050, 9850, 10000)};
}

class PlausibleRecordsTest : public localfixtures::ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        CloseRunLog();
        Market(0x1100, 3);
    }
    void TearDown() override {
        ClearExRightsMap(false);
        CloseRunLog();
        ChannelTest::TearDown();
    }
    std::string RunLogText() const { return testsupport::ReadFileBytes(home + "Setting/runlog.dat"); }
    static std::string Read(const CString& path) { return testsupport::ReadFileBytes(path::ToNative(path.str())); }
    int SaveDays(const std::vector<BarRecord>& bars) {
        BarRequestHead request{};
        request.m_nKind = kDataDayBars;
        request.m_nPeriod = 1;
        request.m_code = kStock;
        return CVqDisk::SaveBarsAfterHours(&request, bars.data(), static_cast<int>(bars.size()));
    }
    void Store(const std::string& answer) {
        LocalChannelRecord record;
        record.m_wCode = kLocalStoreAnswer;
        record.m_dwLength = record.m_dwExtra = static_cast<DWORD>(answer.size());
        record.m_pData = answer.data();
        EXPECT_EQ(GetLocalDataChannel().SendData(handle, &record), 0);
    }
    static std::string Head(uint16_t type, const StockCode& code) {
        std::string a(16, '\0');
        std::memcpy(a.data(), &type, 2);
        std::memcpy(a.data() + 8, &code, 8);
        return a;
    }
};

BarRecord With(BarRecord bar, void (*change)(BarRecord&)) {
    change(bar);
    return bar;
}

}  // namespace

TEST(PlausibleDatesTest, TradingDaysAndMinuteDates) {
    for (uint32_t day : {20240102u, 20240105u, 20240108u, 20240229u, 19900102u})
        EXPECT_TRUE(IsTradingDay(day)) << day;
    for (uint32_t day : {20240106u, 20240107u, 20230229u, 20240230u, 20241301u, 0u, 33281876u, 32767u})
        EXPECT_FALSE(IsTradingDay(day)) << day;
    // Years since 1990, then mmddHHMM.
    EXPECT_EQ(MinuteBarDay(3410210930u), 20241021u);
    EXPECT_EQ(MinuteBarDay(3410200930u), 0u) << "2024-10-20 is a Sunday";
    EXPECT_EQ(MinuteBarDay(3410210960u), 0u) << "minute 60";
    EXPECT_EQ(MinuteBarDay(3413210930u), 0u) << "month 13";
}

TEST_F(PlausibleRecordsTest, ADayAnswerRewritesNoStoredBarWithAnImplausibleOne) {
    const std::vector<BarRecord> week = StoredWeek();
    struct Case {
        const char* name;
        BarRecord bar;
    } cases[] = {
        {"a high 4.2 times its close", With(week[3], [](BarRecord& b) { b.m_nHigh = 41580; })},
        {"a low far below the band", With(week[3], [](BarRecord& b) { b.m_nLow = 6500; })},
        {"a low above the open", With(week[3], [](BarRecord& b) { b.m_nLow = 10050; })},
        {"a close above the high", With(week[3], [](BarRecord& b) { b.m_nClose = 10150; })},
        {"a zero price", With(week[3], [](BarRecord& b) { b.m_nOpen = 0; })},
        {"a negative volume", With(week[3], [](BarRecord& b) { b.m_dwVolume = static_cast<uint32_t>(-83827028); })},
        {"a negative amount", With(week[3], [](BarRecord& b) { b.m_nAmount = -1174301535; })},
        {"an amount ten times volume x price", With(week[3], [](BarRecord& b) { b.m_nAmount *= 10; })},
        {"a Saturday", With(week[4], [](BarRecord& b) { b.m_dwDate = 20240106; })},
        {"no day at all", With(week[4], [](BarRecord& b) { b.m_dwDate = 33281876; })},
        {"a lone spike after the stored bars", With(week[4], [](BarRecord& b) {
             b.m_dwDate = 20240109;
             b.m_nOpen = b.m_nLow = 12000, b.m_nHigh = b.m_nClose = 13000;
         })},
        {"a new day's low below the band without ex-rights", With(week[4], [](BarRecord& b) {
             b.m_dwDate = 20240109;
             b.m_nOpen = b.m_nHigh = 10000, b.m_nLow = b.m_nClose = 8400;
         })},
        {"a new day wholly a fifth lower without ex-rights", DayBar(20240109, 7960, 8040, 7880, 8000)},
        {"an extra field of 1,900,671,690", With(week[3], [](BarRecord& b) { b.m_nExtra = 1900671690; })},
        {"a negative extra field", With(week[3], [](BarRecord& b) { b.m_nExtra = -5; })},
        // Within the band of the close before, but the next stored bar's
        // low (9850) lies beyond the band of its close.
        {"a stored day the next stored bar could not follow", With(week[3], [](BarRecord& b) {
             b.m_nOpen = b.m_nLow = 9800;
             b.m_nHigh = b.m_nClose = 11040;
         })},
    };
    // The folder's ex-rights map is loaded and knows no event on these days.
    ReplaceExRightsMap({{kStock, {kOldEvent}}});
    const CString path = BuildDataFilePath(&kStock, kDataDayBars, 0, "", nullptr);
    CreateDirectoryForFile(path, TRUE);
    for (const Case& c : cases) {
        ASSERT_TRUE(atomicfile::WriteFile(path.view(), BarBytes(week)));
        CloseRunLog();
        std::filesystem::remove(home + "Setting/runlog.dat");
        EXPECT_EQ(SaveDays({c.bar}), 1) << c.name;
        EXPECT_EQ(Read(path), BarBytes(week)) << c.name;
        EXPECT_NE(RunLogText().find("丢弃不合理的记录1条"), std::string::npos) << c.name;
    }
}

TEST_F(PlausibleRecordsTest, PlausibleBarsStillCorrectAndExtendTheFile) {
    std::vector<BarRecord> week = StoredWeek();
    const CString path = BuildDataFilePath(&kStock, kDataDayBars, 0, "", nullptr);
    CreateDirectoryForFile(path, TRUE);
    ASSERT_TRUE(atomicfile::WriteFile(path.view(), BarBytes(week)));
    // A corrected close of a stored day, the next day, a day after a long
    // suspension far from the last close, an ex-rights day of ten bonus
    // shares for a hundred whose low lies below the band, and one of ten
    // for ten, wholly at half the price (both events known), with a fund's
    // net value in its extra field.
    const BarRecord corrected = With(week[3], [](BarRecord& b) { b.m_nClose = 9950; });
    const BarRecord next = DayBar(20240109, 10000, 10500, 9950, 10400);
    const BarRecord resumed = DayBar(20240401, 14000, 15000, 13800, 14900);
    const BarRecord smallBonus = DayBar(20240402, 13500, 14000, 12200, 12300);
    const BarRecord halved = With(DayBar(20240403, 6100, 6300, 6000, 6200), [](BarRecord& b) { b.m_nExtra = 6150; });
    ReplaceExRightsMap({{kStock,
                         {ExRightsRecord{1, 20240402, 1.1f, 0, 0.1f, 0, 0, 0},
                          ExRightsRecord{1, 20240403, 2.0f, 0, 1.0f, 0, 0, 0}}}});
    ASSERT_EQ(SaveDays({corrected, next, resumed, smallBonus, halved}), 1);
    week[3] = corrected;
    week.insert(week.end(), {next, resumed, smallBonus, halved});
    EXPECT_EQ(Read(path), BarBytes(week));
    // Without an event in the loaded map a low alone below the band is
    // refused; while no map is loaded (a folder being made) it is taken.
    ReplaceExRightsMap({{kStock, {kOldEvent}}});
    const std::string before = Read(path);
    const BarRecord lowFall = DayBar(20240404, 6200, 6300, 5400, 5500);
    EXPECT_EQ(SaveDays({lowFall}), 1);
    EXPECT_EQ(Read(path), before);
    ClearExRightsMap(false);
    EXPECT_EQ(SaveDays({lowFall}), 1);
    EXPECT_EQ(Read(path), before + BarBytes({lowFall}));
}

TEST_F(PlausibleRecordsTest, AStretchOfHistoryAtAnotherLevelIsRefusedWhole) {
    const std::vector<BarRecord> week = StoredWeek();
    const CString path = BuildDataFilePath(&kStock, kDataDayBars, 0, "", nullptr);
    CreateDirectoryForFile(path, TRUE);
    ASSERT_TRUE(atomicfile::WriteFile(path.view(), BarBytes(week)));
    ReplaceExRightsMap({{kStock, {kOldEvent}}});
    auto scaled = [](BarRecord b, double factor) {
        for (int32_t* price : {&b.m_nOpen, &b.m_nHigh, &b.m_nLow, &b.m_nClose})
            *price = static_cast<int32_t>(*price * factor);
        b.m_nAmount = static_cast<int32_t>(b.m_nAmount * factor);
        return b;
    };
    // Every stored day and the day after at 0.8: none of them is taken, not
    // even the ones that would follow each other.
    std::vector<BarRecord> answer;
    for (const BarRecord& b : week) answer.push_back(scaled(b, 0.8));
    answer.push_back(scaled(DayBar(20240109, 10000, 10100, 9900, 10050), 0.8));
    EXPECT_EQ(SaveDays(answer), 1);
    EXPECT_EQ(Read(path), BarBytes(week));
    EXPECT_NE(RunLogText().find("丢弃不合理的记录6条"), std::string::npos);
    // The last two stored days alone at 0.9 (each within the band of the
    // moved day before it) are a stretch too.
    EXPECT_EQ(SaveDays({scaled(week[3], 0.9), scaled(week[4], 0.9)}), 1);
    EXPECT_EQ(Read(path), BarBytes(week));
    // Corrections of their own amounts are no stretch: each is taken.
    const BarRecord fixedA = With(week[3], [](BarRecord& b) { b.m_nClose = 9950; });
    const BarRecord fixedB = With(week[4], [](BarRecord& b) { b.m_nHigh = 10080; });
    EXPECT_EQ(SaveDays({fixedA, fixedB}), 1);
    EXPECT_EQ(Read(path), BarBytes({week[0], week[1], week[2], fixedA, fixedB}));
}

TEST_F(PlausibleRecordsTest, ImplausibleBarsOfAnAnswerAreLeftOutOneByOne) {
    const std::vector<BarRecord> week = StoredWeek();
    std::vector<BarRecord> answer = week;
    answer[1].m_dwVolume = 0xFFFFFFFFu;
    answer[2].m_nHigh = 57666;
    answer.push_back(DayBar(20240109, 10000, 10100, 9900, 10050));
    const CString path = BuildDataFilePath(&kStock, kDataDayBars, 0, "", nullptr);
    ASSERT_EQ(SaveDays(answer), 1);
    std::vector<BarRecord> expected = {week[0], week[3], week[4], answer.back()};
    EXPECT_EQ(Read(path), BarBytes(expected));
    EXPECT_NE(RunLogText().find("丢弃不合理的记录2条"), std::string::npos);
}

TEST_F(PlausibleRecordsTest, TickAnswersKeepTheLongerStoredDayAndDropWildTicks) {
    auto tick = [](int16_t minute, int32_t price, uint32_t volume) {
        std::string t(24, '\0');
        std::memcpy(t.data(), &minute, 2);
        std::memcpy(t.data() + 4, &price, 4);
        std::memcpy(t.data() + 8, &volume, 4);
        return t;
    };
    auto answer = [&](const std::vector<std::string>& ticks) {
        std::string a = Head(0x0601, kStock);
        Append(a, static_cast<int32_t>(ticks.size()));
        for (const std::string& t : ticks) a += t;
        return a;
    };
    const CString path = BuildDataFilePath(&kStock, kDataTicks, 0, "", nullptr);
    Store(answer({tick(1, 10000, 100), tick(2, 10010, 200), tick(3, 10020, 300)}));
    const std::string stored = Read(path);
    ASSERT_FALSE(stored.empty());
    struct Case {
        const char* name;
        std::string answer;
    } cases[] = {
        {"a shorter answer", answer({tick(1, 10000, 100)})},
        {"an empty answer", answer({})},
        {"a wild price", answer({tick(1, 10000, 100), tick(2, 2000000000, 200), tick(3, 10020, 300)})},
        {"a negative volume", answer({tick(1, 10000, 100), tick(2, 10010, 0x80000000u), tick(3, 10020, 300)})},
    };
    for (const Case& c : cases) {
        Store(c.answer);
        EXPECT_EQ(Read(path), stored) << c.name;
    }
    EXPECT_NE(RunLogText().find("丢弃不合理的成交明细1条"), std::string::npos);
    Store(answer({tick(1, 10000, 100), tick(2, 10010, 200), tick(3, 10020, 300), tick(4, 10030, 400)}));
    EXPECT_NE(Read(path), stored) << "a longer day replaces the stored one";
}

TEST_F(PlausibleRecordsTest, FinanceAnswersNeverShortenTheStoredHistory) {
    auto record = [](int32_t date, float value) {
        std::string r(160, '\0');
        std::memcpy(r.data(), &date, 4);
        for (int i = 0; i < 39; ++i) std::memcpy(r.data() + 4 + 4 * i, &value, 4);
        return r;
    };
    auto answer = [&](const std::vector<std::string>& records, int16_t count) {
        std::string a = Head(0x0802, kStock);
        Append(a, count);
        Append(a, int16_t{0});
        for (const std::string& r : records) a += r;
        return a;
    };
    const CString path = BuildDataFilePath(&kStock, kDataFinance, 0, "", nullptr);
    CreateDirectoryForFile(path, TRUE);
    std::string history;
    for (int32_t date : {20220331, 20220630, 20220930, 20221231}) history += record(date, 1.5f);
    ASSERT_TRUE(atomicfile::WriteFile(path.view(), history));
    const std::vector<std::string> all = {record(20220331, 1.5f), record(20220630, 1.5f), record(20220930, 1.5f),
                                          record(20221231, 1.5f)};
    struct Case {
        const char* name;
        std::string answer;
    } cases[] = {
        {"count 0", answer({}, 0)},
        {"a lying count", answer(all, 1)},
        {"a count past the answer", answer(all, 30000)},
        {"a record on no day", answer({record(20221232, 2.0f)}, 1)},
        {"a value that is no number", answer({record(20230331, std::numeric_limits<float>::quiet_NaN())}, 1)},
        {"1e30 in every value", answer({record(20221231, 1e30f)}, 1)},
        {"-3.0e9 in every value", answer({record(20220331, -3.0e9f)}, 1)},
    };
    for (const Case& c : cases) {
        Store(c.answer);
        EXPECT_EQ(Read(path), history) << c.name;
    }
    // A corrected report replaces its record, a new one is added.
    Store(answer({record(20221231, 2.5f), record(20230331, 3.0f)}, 2));
    EXPECT_EQ(Read(path), all[0] + all[1] + all[2] + record(20221231, 2.5f) + record(20230331, 3.0f));
}

TEST(PlausibleFinanceTest, EachValueStaysWithinWhatItsKindCounts) {
    struct Case {
        int index;
        float value;
        bool taken;
    } cases[] = {
        {2, 1.2e6f, true},    {2, -1.0f, false},   {8, 3.6e11f, true},  {8, 2e12f, false},   // share counts
        {5, -3.6e-12f, true},  // a total less its tradable part, rounded
        {11, 4.5e10f, true},  {11, -1.0f, false},  {17, 0.0f, true},                         // holdings
        {20, -3.0e9f, true},  {30, -8.0e8f, true}, {31, 2e15f, false},                       // equity, profits
        {34, -2.5f, true},    {35, 10500.0f, true}, {34, 2e5f, false}, {19, -2e5f, false},  // per share
        {37, 55.0f, true},    {38, -350.0f, true}, {38, 3e4f, false},                        // percentages
        {0, 1e14f, true},     {1, 1e30f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPlausibleFinanceValue(c.index, c.value), c.taken) << c.index << " " << c.value;
    EXPECT_FALSE(IsPlausibleFinanceValue(5, std::numeric_limits<float>::infinity()));
}

TEST_F(PlausibleRecordsTest, StatisticsOfAMarketTheFolderDoesNotKnowMakeNoFolder) {
    auto gen = [&](uint16_t market, int16_t number) {
        std::string a = Head(0x0205, Code(market, "000001"));
        Append(a, int16_t{1});  // mask
        Append(a, int16_t{1});  // count
        Append(a, int16_t{0});
        Append(a, number);
        return a + std::string(16, 'g');
    };
    auto folders = [&] {
        std::set<std::string> all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
            if (entry.is_directory()) all.insert(entry.path().string());
        return all;
    };
    const auto before = folders();
    for (const std::string& a : {gen(0x0000, 5), gen(0x003F, 26670), gen(0x7700, 1), gen(0x1101, -17174)}) Store(a);
    EXPECT_EQ(folders(), before);
    // A number no ranking carries names no file.
    Store(gen(0x1101, 14860));
    EXPECT_FALSE(files::Exists((BuildOtherFilePath(0x1101, 0x0205) + "14860").view()));
    EXPECT_TRUE(BuildOtherFilePath(0x003F, 0x0205).IsEmpty());
    // A known market's answer is filed.
    Store(gen(0x1101, 3));
    EXPECT_TRUE(files::Exists((BuildOtherFilePath(0x1101, 0x0205) + "3").view()));
    // Records of the .MSS answer for unknown markets are left out, counted.
    std::string records(48, 'm');
    const uint16_t known = 0x1101, unknown = 0x3F00;
    std::memcpy(records.data() + 4, &unknown, 2);
    std::memcpy(records.data() + 24 + 4, &known, 2);
    EXPECT_TRUE(CMssFile().Write(records.data(), 2));
    ByteBuffer out;
    EXPECT_TRUE(CMssFile().Read(out, 0x1101));
    EXPECT_EQ(out.GetSize(), 24);
    EXPECT_NE(RunLogText().find("市场统计:丢弃市场不明的记录1条"), std::string::npos);
}
