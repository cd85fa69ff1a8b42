/*
 * Checks how stored price bars are merged into longer periods and how bar files are loaded. The
 * converter tests pass bars in memory to ConvertBars; the store tests write a file with WriteBars
 * and read it back through CVqDisk, which also merges where a file holds finer bars than asked
 * for. Results come back as a pointer the tests do not free, and are mostly compared by the dates
 * of their bars. The capability word and the market tables are state outside the tests that
 * changes what a conversion does, so they are set before the call that depends on them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/ServerCapability.h"
#include "data/BarWorker.h"
#include "data/CVqDisk.h"
#include "data/MarketHead.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;
using storefixtures::Bar;
using storefixtures::BarBytes;
using storefixtures::BarsOn;
using storefixtures::StoreTest;

namespace {
BarRequestHead Request(uint16_t kind, int16_t period, const StockCode& code = Code(0x1101, "600000")) {
    BarRequestHead r{};
    r.m_nKind = static_cast<int16_t>(kind);
    r.m_nPeriod = period;
    r.m_code = code;
    return r;
}

// A null result gives an empty list, so comparisons through this helper do not tell "no result"
// from "no bars".
std::vector<uint32_t> Dates(const BarArray* bars) {
    std::vector<uint32_t> dates;
    for (int i = 0; bars && i < bars->m_nCount; ++i) dates.push_back(bars->m_pBars[i].m_dwDate);
    return dates;
}

// Converts with copy 1 in mode 1; the dates of the result.
std::vector<uint32_t> ConvertedDates(std::vector<BarRecord> bars, const BarRequestHead& request) {
    return Dates(ConvertBars(bars.data(), static_cast<int>(bars.size()), &request, 1, 0, 1));
}

// The digits are year, month, day and hhmm, with 15 standing for 2005: Minute(935) is 1504180935,
// 09:35 on that day.
uint32_t Minute(int hhmm) { return 1504180000u + static_cast<uint32_t>(hhmm); }  // 2005-04-18
}  // namespace

TEST(BarConverterTest, StoredPeriodsAreCopiedOrLeftToTheCaller) {
    // The word is global and outlives a test, so it is set to a known value here and put back to 0
    // after the rights bit was tried.
    SetServerCapabilityWord(0);
    std::vector<BarRecord> bars = BarsOn({20240102, 20240103});
    const BarRequestHead day = Request(kDataDayBars, 1);
    const BarArray* copy = ConvertBars(bars.data(), 2, &day, 0, 0, 1);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_nCount, 2);
    // 80 bytes are two records of 40. The three calls below return null: copying not asked for,
    // mode 3, and no input bars.
    EXPECT_EQ(std::memcmp(copy->m_pBars, bars.data(), 80), 0);
    EXPECT_EQ(ConvertBars(bars.data(), 2, &day, 0, 0, 0), nullptr);
    EXPECT_EQ(ConvertBars(bars.data(), 2, &day, 3, 0, 1), nullptr);
    EXPECT_EQ(ConvertBars(nullptr, 2, &day, 0, 0, 1), nullptr);
    // With the rights bit the server stores every period: nothing merges.
    SetServerCapabilityWord(kServerDeliversStandardPeriods);
    // Period 3 would merge these two days into one bar; with the bit set both come back.
    EXPECT_EQ(ConvertedDates(bars, Request(kDataDayBars, 3)).size(), 2u);
    SetServerCapabilityWord(0);
    const BarRequestHead seconds = Request(kDataSecondBars, 5);
    EXPECT_EQ(ConvertBars(bars.data(), 2, &seconds, 1, 0, 1), nullptr);
}

TEST(BarConverterTest, MergedBarTakesEndsExtremesAndSums) {
    std::vector<BarRecord> bars;
    // The values differ by day so that a wrong pick shows. The first group is days 1 to 3: its
    // open is 1 from the first day, its high the largest of 49, 48 and 47, its volume 3 * 10 and
    // its amount 3 * 3. The low of -4 is put into the middle bar, where neither the first nor the
    // last bar would supply it. Ten bars in groups of three leave day 10 alone as the fourth.
    for (uint32_t d = 20240101; d <= 20240110; ++d) bars.push_back(Bar(d, static_cast<int>(d % 100), 50 - static_cast<int>(d % 100), 1, 7, 10, 3));
    bars[1].m_nLow = -4;
    const BarRequestHead request = Request(kDataDayBars, 3);
    const BarArray* out = ConvertBars(bars.data(), 10, &request, 1, 0, 1);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->m_nCount, 4);
    const BarRecord& first = out->m_pBars[0];
    EXPECT_EQ(first.m_dwDate, 20240103u);
    EXPECT_EQ(first.m_nOpen, 1);
    EXPECT_EQ(first.m_nHigh, 49);
    EXPECT_EQ(first.m_nLow, -4);
    EXPECT_EQ(first.m_dwVolume, 30u);
    EXPECT_EQ(first.m_nAmount, 9);
    EXPECT_EQ(std::memcmp(&out->m_pBars[3], &bars[9], sizeof(BarRecord)), 0);  // a group of one is copied
}

TEST(BarConverterTest, WeeksAndMonthsFollowTheCalendar) {
    // A merged bar carries the date of the last bar in its group. In the first case 3 to 5 January
    // 2024 are Wednesday to Friday and give 20240105, while the 8th and 9th are the next Monday
    // and Tuesday and give 20240109. Period 30 must compare the year as well as the month, or
    // January 2005 and January 2006 would become one bar.
    struct Case {
        const char* name;
        int16_t period;
        std::vector<uint32_t> dates;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"Wednesday to Tuesday", 7, {20240103, 20240104, 20240105, 20240108, 20240109}, {20240105, 20240109}},
        {"Sunday ends the week", 7, {20240106, 20240107, 20240108}, {20240107, 20240108}},
        // Daylight saving began between them: 47 hours, yet two calendar days.
        {"Saturday and Monday across the clock change", 7, {19900414, 19900416}, {19900414, 19900416}},
        {"a year's suspension", 30, {20050110, 20050111, 20060112}, {20050111, 20060112}},
        {"year end", 30, {20041230, 20041231, 20050103}, {20041231, 20050103}},
        {"a month outside 1-12 stands alone", 30, {20051301, 20051302}, {20051301, 20051302}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertedDates(BarsOn(c.dates), Request(kDataDayBars, c.period)), c.expected) << c.name;
    }
}

TEST_F(StoreTest, MinuteBarsGroupBySessionSlots) {
    // Without a known market kind the default sessions 09:30-11:30, 13:00-15:00.
    const BarRequestHead fifteen = Request(kDataFiveMinuteBars, 3, Code(0x1101, "600000"));
    // A bar timed at the end of a slot still belongs to it: 09:35, 09:40 and 09:45 become one bar
    // dated 09:45, and 09:50 opens the next. Here 13:05 and 13:15 stay two bars, unlike with the
    // market kind loaded below. 16:00 lies outside both sessions and is kept as a bar of its own.
    EXPECT_EQ(ConvertedDates(BarsOn({Minute(935), Minute(940), Minute(945), Minute(950), Minute(1130), Minute(1305),
                                      Minute(1315), Minute(1600)}),
                             fifteen),
              (std::vector<uint32_t>{Minute(945), Minute(950), Minute(1130), Minute(1305), Minute(1315), Minute(1600)}));
    // With the kind's sessions 570-690 and 780-900, 13:05 to 13:15 is one slot.
    auto kind = marketfixtures::MakeKind("A股", 0x1101, 0, 1);
    // Sessions are in minutes since midnight: 570 is 09:30 and 690 is 11:30.
    kind.m_sessions[0][0] = 570;
    kind.m_sessions[0][1] = 690;
    kind.m_sessions[1][0] = 780;
    kind.m_sessions[1][1] = 900;
    std::string section = marketfixtures::BuildSection(0x1100, 20050418, {kind}, {marketfixtures::MakeCode(0x1101, "600000", "PF")});
    ASSERT_EQ(marketfixtures::Apply(section, 1), 1);
    // The slot from 780 to 795 ends at 13:15 and takes the first three bars; 13:20 falls into the
    // next one.
    EXPECT_EQ(ConvertedDates(BarsOn({Minute(1305), Minute(1310), Minute(1315), Minute(1320)}), fifteen),
              (std::vector<uint32_t>{Minute(1315), Minute(1320)}));
    // Another trading day starts its own group.
    const BarRequestHead tenOfOne = Request(kDataMinuteBars, 10, Code(0x1101, "600000"));
    // 09:33 on the 19th would share the slot from 09:30 to 09:40 with the other two bars if the
    // time of day alone were compared.
    EXPECT_EQ(ConvertedDates(BarsOn({Minute(931), Minute(932), 1504190933u}), tenOfOne),
              (std::vector<uint32_t>{Minute(932), 1504190933u}));
}

TEST(BarConverterTest, FlagsComeFromTheFirstFlaggedBarWithASlot) {
    auto mergedFlags = [](std::vector<std::pair<uint32_t, uint32_t>> flagsAndSlots) {
        std::vector<BarRecord> bars = BarsOn({20240101, 20240102, 20240103});
        for (size_t i = 0; i < bars.size(); ++i) {
            bars[i].m_dwFlags = flagsAndSlots[i].first;
            bars[i].m_dwExtraHandle = flagsAndSlots[i].second;
        }
        const BarRequestHead request = Request(kDataDayBars, 3);
        const BarArray* out = ConvertBars(bars.data(), 3, &request, 1, 0, 1);
        return std::make_pair(out->m_pBars[0].m_dwFlags, out->m_pBars[0].m_dwExtraHandle);
    };
    // Bit 0x80 marks a bar as flagged. In the first case 0x81 with slot 7 is the first bar with
    // both the bit and a slot, so the later slot 9 is not taken. In the second, slot 5 sits on a
    // bar without the bit; no flagged bar has a slot, and the result is the last one's 0x180 and
    // 0. In the third no bar has the bit, so flags and slot are both 0.
    EXPECT_EQ(mergedFlags({{0x80, 0}, {0x81, 7}, {0x80, 9}}), std::make_pair(0x81u, 7u));
    EXPECT_EQ(mergedFlags({{0x80, 0}, {0x1, 5}, {0x180, 0}}), std::make_pair(0x180u, 0u));
    EXPECT_EQ(mergedFlags({{0x1, 3}, {0, 0}, {0x100, 4}}), std::make_pair(0u, 0u));
}

TEST_F(StoreTest, WindowLoadsReadTheTail) {
    std::vector<uint32_t> dates;
    for (uint32_t d = 20240101; d <= 20240110; ++d) dates.push_back(d);
    std::vector<BarRecord> bars = BarsOn(dates);
    bars[0].m_dwExtraHandle = 0xDEADBEEF;  // another process's pointer
    const StockCode pufa = Code(0x1101, "600000");
    WriteBars(pufa, kDataDayBars, 1, BarBytes(bars));
    RequestHeader header{};
    header.m_nCount = 3;
    // Mode 0 counts from the end of the file: of 10 bars, skip 2 passes over the last two and
    // count 5 takes the 4th to the 8th. A count of 20 is cut to the 8 bars left, and a skip of 10
    // leaves none. With skip and count 0, modes 1 and 2 load the whole file, but in mode 2 a skip
    // of 1 yields nothing.
    struct Case {
        int mode;
        uint16_t skip, count;
        std::vector<uint32_t> expected;
    } cases[] = {
        {0, 2, 5, {20240104, 20240105, 20240106, 20240107, 20240108}},
        {0, 2, 20, {20240101, 20240102, 20240103, 20240104, 20240105, 20240106, 20240107, 20240108}},
        {0, 10, 5, {}},
        {2, 1, 0, {}},
        {2, 0, 0, dates},
        {1, 0, 0, dates},
    };
    for (const Case& c : cases) {
        BarRequestHead body = Request(kDataDayBars, 1, pufa);
        body.m_wSkip = c.skip;
        body.m_wCount = c.count;
        EXPECT_EQ(Dates(CVqDisk::LoadBarFile(&header, &body, c.mode, 0)), c.expected) << c.mode << " " << c.skip;
    }
    const BarArray* whole = CVqDisk::LoadDayBars(pufa);
    ASSERT_NE(whole, nullptr);
    // A handle means something only in the process that made it, so the stored value must come
    // back as 0.
    EXPECT_EQ(whole->m_pBars[0].m_dwExtraHandle, 0u);
    header.m_nCount = 2;  // a body shorter than 20 bytes
    BarRequestHead body = Request(kDataDayBars, 1, pufa);
    EXPECT_EQ(CVqDisk::LoadBarFile(&header, &body, 1, 0), nullptr);
}

TEST_F(StoreTest, RaggedOrMissingFilesLoadNothing) {
    const StockCode pufa = Code(0x1101, "600000");
    // One record and one byte, 41 bytes in all: the whole file is refused in every mode, and the
    // intact first bar is not returned either.
    WriteBars(pufa, kDataDayBars, 1, BarBytes(BarsOn({20240102})) + "x");
    RequestHeader header{};
    header.m_nCount = 3;
    for (int mode : {0, 1, 2}) {
        BarRequestHead body = Request(kDataDayBars, 1, pufa);
        body.m_wCount = 5;
        EXPECT_EQ(CVqDisk::LoadBarFile(&header, &body, mode, 0), nullptr) << mode;
    }
    BarRequestHead missing = Request(kDataDayBars, 1, Code(0x1101, "600001"));
    EXPECT_EQ(CVqDisk::LoadBarFile(&header, &missing, 1, 0), nullptr);
    EXPECT_EQ(GetDataFileSize(BuildDataFilePath(&missing.m_code, kDataDayBars, 0, "", nullptr)), 0u);
}

TEST_F(StoreTest, WeekFileIsMergedOnlyWhereItHoldsDayBars) {
    const StockCode weekly = Code(0x1101, "600000"), daily = Code(0x1101, "600001");
    WriteBars(weekly, kDataDayBars, 7, BarBytes(BarsOn({20240105, 20240112, 20240119})));
    // The 8th and 9th are Monday and Tuesday of one week, so the loader must merge them into a bar
    // dated the 9th. The other file has one bar for each week, and its dates come back as stored.
    WriteBars(daily, kDataDayBars, 7, BarBytes(BarsOn({20240108, 20240109, 20240115})));
    RequestHeader header{};
    header.m_nCount = 3;
    BarRequestHead body = Request(kDataDayBars, 7, weekly);
    EXPECT_EQ(Dates(CVqDisk::LoadBarFile(&header, &body, 1, 0)), (std::vector<uint32_t>{20240105, 20240112, 20240119}));
    body.m_code = daily;
    EXPECT_EQ(Dates(CVqDisk::LoadBarFile(&header, &body, 1, 0)), (std::vector<uint32_t>{20240109, 20240115}));
}

TEST_F(StoreTest, ThreadsKeepTheirOwnResults) {
    const StockCode a = Code(0x1101, "600000"), b = Code(0x1101, "600001");
    WriteBars(a, kDataDayBars, 1, BarBytes(BarsOn({20240102, 20240103})));
    WriteBars(b, kDataDayBars, 1, BarBytes(BarsOn({20240104})));
    const BarArray* mine = CVqDisk::LoadDayBars(a);
    std::vector<uint32_t> theirs;
    // The dates are copied inside the thread, so nothing of its result is used after it has ended.
    // Joining before mine is read makes sure that the other load has already happened.
    std::thread other([&] { theirs = Dates(CVqDisk::LoadDayBars(b)); });
    other.join();
    EXPECT_EQ(Dates(mine), (std::vector<uint32_t>{20240102, 20240103}));
    EXPECT_EQ(theirs, (std::vector<uint32_t>{20240104}));
}
