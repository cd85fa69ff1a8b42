// The last finished day kept while a live day runs: a start after a live day
// that ended before the close shows the kept day again (table and snapshot
// together), one that ran to the close keeps it; and the running day's bar
// is no day bar until the close.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/BarDates.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/FinishedDayFiles.h"
#include "data/MarketRegistry.h"
#include "data/PartDayBars.h"
#include "data/SnapshotFiles.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;
using marketfixtures::NumberedCodes;

namespace {

constexpr int32_t kStoredDay = 20241231;
constexpr int32_t kLiveDay = 20250102;
const StockCode kStock = Code(0x1101, "000001");

class FinishedDayTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        market = marketfixtures::AddMarket(0x1100, NumberedCodes(0x1101, 3));
        ASSERT_NE(market, nullptr);
        market->Head().m_kinds[0].m_nTradingMinutes = 240;
    }
    void TearDown() override {
        CloseAllFenFiles();
        StoreTest::TearDown();
    }
    // The stock's quote as a login's table and quotes leave it on the day:
    // its minutes traded and last price.
    void Trade(int32_t day, int16_t minutes, int32_t last) {
        market->Head().m_lDate = day;
        ASSERT_EQ(MarketInfo::SaveCodeTable(market), 1);
        ASSERT_EQ(MarketInfo::OpenFenFile(market, false), 1);
        uint8_t common[24] = {}, body[16] = {};
        std::memcpy(common, &minutes, sizeof minutes);
        const int32_t time = QuoteTime(day, minutes);
        std::memcpy(common + 20, &time, sizeof time);
        std::memcpy(body + 12, &last, sizeof last);
        ASSERT_TRUE(CVqDisk::WriteFenSlotPart(&kStock, common, 0, sizeof common));
        ASSERT_TRUE(CVqDisk::WriteFenSlotPart(&kStock, body, 24, sizeof body));
    }
    // The quote's time: the day's 09:30 and the minutes traded.
    static int32_t QuoteTime(int32_t day, int minutes) {
        return static_cast<int32_t>(DateToTime(static_cast<uint32_t>(day)) + 9 * 3600 + 30 * 60 + minutes * 60);
    }
    std::string Table() const { return Read(market->GetCachePath("int").str()); }
    std::string Snapshot() const { return Read(market->GetFenPath("fen").str()); }
    static std::string Read(const std::string& path) {
        std::string bytes;
        files::ReadAll(path, bytes);
        return bytes;
    }
    static int32_t TableDay(const std::string& bytes) {
        int32_t day = 0;
        int minutes = 0;
        return finishedday::ReadTableDay(bytes, day, minutes) ? day : 0;
    }
    // The snapshot's date and the stock's last price (the second of three slots).
    static std::pair<int32_t, int32_t> SnapshotDayAndLast(const std::string& bytes) {
        if (bytes.size() < 16 + 3 * 318) return {0, 0};
        return {LoadUnaligned<int32_t>(bytes.data() + 4), LoadUnaligned<int32_t>(bytes.data() + 16 + 318 + 24 + 24 + 12)};
    }
    bool Kept() const {
        return files::Exists(market->GetCachePath("int").str() + ".last") ||
               files::Exists(market->GetFenPath("fen").str() + ".last");
    }

    MarketInfo* market = nullptr;
};

}  // namespace

// A live morning (56 minutes) after a stored day that ran to the close: the
// next start shows the stored day whole, its table (the base) and its
// snapshot (the quotes and minutes) together.
TEST_F(FinishedDayTest, AStartAfterAPartDayShowsTheLastFinishedDay) {
    Trade(kStoredDay, 240, 23480);
    CloseAllFenFiles();
    const std::string storedTable = Table();
    Trade(kLiveDay, 56, 24060);
    CloseAllFenFiles();
    ASSERT_EQ(TableDay(Table()), kLiveDay);
    ASSERT_TRUE(Kept());

    EXPECT_EQ(finishedday::RestoreAfterPartDays(), 1);
    EXPECT_EQ(Table(), storedTable);
    EXPECT_EQ(SnapshotDayAndLast(Snapshot()), std::make_pair(kStoredDay, 23480));
    EXPECT_FALSE(Kept());
    EXPECT_EQ(finishedday::RestoreAfterPartDays(), 0) << "once";
}

// The new day's quotes filed before its table came (the snapshot still
// dated the stored day): the day is kept before the first of them, and the
// snapshot's later move to the new date keeps nothing over it.
TEST_F(FinishedDayTest, TheKeptDayHoldsNoQuoteOfTheNewDay) {
    Trade(kStoredDay, 240, 23480);
    CloseAllFenFiles();
    ASSERT_EQ(MarketInfo::OpenFenFile(market, false), 1);
    const int32_t live = 24060;
    // A write of the stored day's own keeps nothing; the new day's quote
    // (its time names the day) keeps the stored day before it is filed.
    uint8_t stored[16] = {};
    std::memcpy(stored + 12, &live, sizeof live);
    ASSERT_TRUE(CVqDisk::WriteFenSlotPart(&kStock, stored, 24, sizeof stored));
    EXPECT_FALSE(Kept());
    const int32_t prior = 23480;
    std::memcpy(stored + 12, &prior, sizeof prior);
    ASSERT_TRUE(CVqDisk::WriteFenSlotPart(&kStock, stored, 24, sizeof stored));
    uint8_t common[24] = {}, body[112] = {};
    const int16_t minutes = 20;
    const int32_t time = QuoteTime(kLiveDay, minutes);
    std::memcpy(common, &minutes, sizeof minutes);
    std::memcpy(common + 20, &time, sizeof time);
    std::memcpy(body + 12, &live, sizeof live);
    ASSERT_TRUE(CVqDisk::WriteFenQuote(&kStock, common, body, sizeof body));
    Trade(kLiveDay, 20, live);
    CloseAllFenFiles();
    EXPECT_EQ(SnapshotDayAndLast(Read(market->GetFenPath("fen").str() + ".last")), std::make_pair(kStoredDay, 23480));
    EXPECT_EQ(finishedday::RestoreAfterPartDays(), 1);
    EXPECT_EQ(SnapshotDayAndLast(Snapshot()), std::make_pair(kStoredDay, 23480));
}

// Each day the snapshot moves past in one run is kept again, so the kept
// snapshot and the kept table are of one day; a start on the snapshot's own
// day keeps nothing, and a kept snapshot left without its table goes.
TEST_F(FinishedDayTest, EveryDayMoveOfARunKeepsTheDayItLeaves) {
    constexpr int32_t kThirdDay = 20250103;
    Trade(kStoredDay, 240, 23480);
    Trade(kLiveDay, 240, 24060);
    Trade(kThirdDay, 30, 24100);
    const std::string keptTable = Read(market->GetCachePath("int").str() + ".last");
    EXPECT_EQ(TableDay(keptTable), kLiveDay);
    EXPECT_EQ(SnapshotDayAndLast(Read(market->GetFenPath("fen").str() + ".last")), std::make_pair(kLiveDay, 24060));
    CloseAllFenFiles();
    EXPECT_EQ(finishedday::RestoreAfterPartDays(), 1);
    EXPECT_EQ(SnapshotDayAndLast(Snapshot()), std::make_pair(kLiveDay, 24060));

    // A start after the close on the snapshot's day, with writes.
    Trade(kLiveDay, 240, 24070);
    CloseAllFenFiles();
    EXPECT_FALSE(Kept());

    const std::string strayFen = market->GetFenPath("fen").str() + ".last";
    ASSERT_TRUE(atomicfile::WriteFile(strayFen, Snapshot()));
    EXPECT_EQ(finishedday::RestoreAfterPartDays(), 0);
    EXPECT_FALSE(files::Exists(strayFen));
}

// A live day that ran to the close is the last finished day itself.
TEST_F(FinishedDayTest, ADayThatRanToTheCloseStays) {
    Trade(kStoredDay, 240, 23480);
    CloseAllFenFiles();
    Trade(kLiveDay, 240, 24060);
    CloseAllFenFiles();
    EXPECT_EQ(finishedday::RestoreAfterPartDays(), 0);
    EXPECT_EQ(TableDay(Table()), kLiveDay);
    EXPECT_EQ(SnapshotDayAndLast(Snapshot()), std::make_pair(kLiveDay, 24060));
    EXPECT_FALSE(Kept()) << "the kept day is no longer the last finished one";
}

// A live morning that reached only a few stocks: the slots kept from the
// stored day (minutes 240 of their own day) do not make it a finished day.
TEST_F(FinishedDayTest, SlotsKeptFromTheStoredDayDoNotFinishThePartDay) {
    Trade(kStoredDay, 240, 23480);
    CloseAllFenFiles();
    market->Head().m_lDate = kLiveDay;
    ASSERT_EQ(MarketInfo::SaveCodeTable(market), 1);
    ASSERT_EQ(MarketInfo::OpenFenFile(market, false), 1);
    CloseAllFenFiles();
    EXPECT_EQ(finishedday::RestoreAfterPartDays(), 1);
    EXPECT_EQ(SnapshotDayAndLast(Snapshot()), std::make_pair(kStoredDay, 23480));
}

// A reconnect on the same day keeps no table; half a kept day (the
// snapshot's copy missing) is no day to go back to.
TEST_F(FinishedDayTest, OnlyAWholeKeptDayOfAnEarlierDateGoesBack) {
    Trade(kStoredDay, 240, 23480);
    Trade(kStoredDay, 240, 23500);
    CloseAllFenFiles();
    EXPECT_FALSE(files::Exists(market->GetCachePath("int").str() + ".last")) << "the same day's table";
    Trade(kLiveDay, 30, 24060);
    CloseAllFenFiles();
    ASSERT_TRUE(files::DeleteFile(market->GetFenPath("fen").str() + ".last"));
    EXPECT_EQ(finishedday::RestoreAfterPartDays(), 0);
    EXPECT_EQ(TableDay(Table()), kLiveDay);
    EXPECT_FALSE(Kept());
}

TEST_F(FinishedDayTest, TheRunningDaysBarWaitsForTheClose) {
    Trade(kLiveDay, 56, 24060);
    const auto bars = [] {
        std::vector<BarRecord> out(2, BarRecord{});
        out[0].m_dwDate = kStoredDay;
        out[1].m_dwDate = kLiveDay;
        return out;
    };
    struct Case {
        int16_t minutes;
        uint16_t kind;
        size_t kept;
    } const kCases[] = {
        {56, kDataDayBars, 1},          // the morning so far
        {239, kDataDayBars, 1},         // a minute before the close
        {240, kDataDayBars, 2},         // the day ran to the close
        {56, kDataFiveMinuteBars, 2},   // minute bars are not the day's
    };
    // A quote of the stored day (kept in the slot) tells nothing of the live day.
    {
        uint8_t common[24] = {};
        const int16_t minutes = 240;
        const int32_t time = QuoteTime(kStoredDay, minutes);
        std::memcpy(common, &minutes, sizeof minutes);
        std::memcpy(common + 20, &time, sizeof time);
        ASSERT_TRUE(CVqDisk::WriteFenSlotPart(&kStock, common, 0, sizeof common));
        std::vector<BarRecord> given = bars();
        EXPECT_EQ(DropPartDayBars(kStock, kDataDayBars, given), 1);
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.minutes);
        uint8_t common[24] = {};
        std::memcpy(common, &c.minutes, sizeof c.minutes);
        const int32_t time = QuoteTime(kLiveDay, c.minutes);
        std::memcpy(common + 20, &time, sizeof time);
        ASSERT_TRUE(CVqDisk::WriteFenSlotPart(&kStock, common, 0, sizeof common));
        std::vector<BarRecord> given = bars();
        EXPECT_EQ(DropPartDayBars(kStock, c.kind, given), static_cast<int>(2 - c.kept));
        ASSERT_EQ(given.size(), c.kept);
        EXPECT_EQ(given[0].m_dwDate, static_cast<uint32_t>(kStoredDay));
    }
}

// A login's new code table is applied a moment after the new day's first
// quotes came: until then the table still names the stored day, and the
// quote alone tells that the live day runs. A bar of a day no quote reached
// yet waits too.
TEST_F(FinishedDayTest, TheRunningDayIsTheQuotesDayWhenTheTableLags) {
    struct Case {
        const char* what;
        int32_t quoteDay;
        int16_t minutes;
        std::vector<uint32_t> kept;
    } const kCases[] = {
        {"the live morning, the table not yet moved", kLiveDay, 56, {kStoredDay}},
        {"the live day ran to the close", kLiveDay, 240, {kStoredDay, kLiveDay}},
        {"the stored day's closing quote, a bar of a later day", kStoredDay, 240, {kStoredDay}},
        {"the stored day before its close", kStoredDay, 100, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Trade(c.quoteDay, c.minutes, 24060);
        market->Head().m_lDate = kStoredDay;  // the table the login has not replaced yet
        std::vector<BarRecord> given(2, BarRecord{});
        given[0].m_dwDate = kStoredDay;
        given[1].m_dwDate = kLiveDay;
        EXPECT_EQ(DropPartDayBars(kStock, kDataDayBars, given), static_cast<int>(2 - c.kept.size()));
        std::vector<uint32_t> dates;
        for (const BarRecord& bar : given) dates.push_back(bar.m_dwDate);
        EXPECT_EQ(dates, c.kept);
    }
}
