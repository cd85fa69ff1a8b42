// Saving bars into bar files: the file is only extended or updated bar by
// bar, never cut to the bars one page held, and never written when nothing
// changed; a file that cannot be merged into is left as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunLog.h"
#include "data/BarFileMerge.h"
#include "data/CVqDisk.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;
using storefixtures::BarBytes;
using storefixtures::BarsOn;
using storefixtures::StoreTest;

namespace {

std::vector<uint32_t> DatesOf(const std::vector<BarRecord>& bars) {
    std::vector<uint32_t> dates;
    for (const BarRecord& b : bars) dates.push_back(b.m_dwDate);
    return dates;
}

// Trading days from 2021-12-31 on, five a week.
std::vector<uint32_t> TradingDays(int count) {
    // weekday runs from 1 for Monday to 7 for Sunday, and days 6 and 7 are passed over: the list
    // starts 20211231, 20220103, 20220104. The loop ends on the number of days collected, not on a
    // date. Leap years matter, as 783 days reach through February 2024 to 20241231.
    std::vector<uint32_t> days;
    int y = 2021, m = 12, d = 31, weekday = 5;  // a Friday
    while (static_cast<int>(days.size()) < count) {
        if (weekday < 6) days.push_back(static_cast<uint32_t>(y * 10000 + m * 100 + d));
        weekday = weekday % 7 + 1;
        static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const int length = lengths[m - 1] + (m == 2 && y % 4 == 0 ? 1 : 0);
        if (++d > length) {
            d = 1;
            if (++m > 12) m = 1, ++y;
        }
    }
    return days;
}

// Works on its own copy, so the bar passed in keeps its close.
BarRecord WithClose(BarRecord bar, int32_t close) {
    bar.m_nClose = close;
    return bar;
}

}  // namespace

// Bars are matched by date. A given bar with a stored date updates that bar in place, one with a
// new date is inserted where the order needs it, and stored bars that were not given stay. The
// result tells the caller whether there is anything to write.
TEST(BarFileMergeTest, StoredBarsStayAndGivenBarsUpdateOrExtend) {
    const std::vector<BarRecord> stored = BarsOn({20240102, 20240103, 20240105});
    BarRecord flagged = stored[1];
    // Differs from the stored bar in flags and handle alone. If the merge compared these fields,
    // loading and saving the same bars would count as a change.
    flagged.m_dwFlags = 0x80;
    flagged.m_dwExtraHandle = 7;
    struct Case {
        const char* name;
        std::vector<BarRecord> given;
        BarMergeResult result;
        std::vector<uint32_t> dates;
    } cases[] = {
        {"the newest bars as stored", {stored[1], stored[2]}, BarMergeResult::kUnchanged,
         {20240102, 20240103, 20240105}},
        {"flags and handle do not travel", {flagged}, BarMergeResult::kUnchanged, {20240102, 20240103, 20240105}},
        {"a new day", {stored[2], BarsOn({20240108})[0]}, BarMergeResult::kChanged,
         {20240102, 20240103, 20240105, 20240108}},
        {"a gap and an older day", BarsOn({20240101, 20240104}), BarMergeResult::kChanged,
         {20240101, 20240102, 20240103, 20240104, 20240105}},
        {"a changed close", {WithClose(stored[2], 999)}, BarMergeResult::kChanged, {20240102, 20240103, 20240105}},
        {"date 0 is no bar", BarsOn({0}), BarMergeResult::kUnchanged, {20240102, 20240103, 20240105}},
    };
    for (const Case& c : cases) {
        // The merge works in place, so each case starts from a fresh copy.
        std::vector<BarRecord> bars = stored;
        EXPECT_EQ(MergeBarRecords(bars, c.given.data(), static_cast<int>(c.given.size())), c.result) << c.name;
        EXPECT_EQ(DatesOf(bars), c.dates) << c.name;
    }
}

TEST(BarFileMergeTest, UpdatedBarKeepsItsStoredFlagsAndTheLastOfTwoGivenWins) {
    std::vector<BarRecord> bars = BarsOn({20240102, 20240103});
    bars[1].m_dwFlags = 0x80;
    bars[1].m_dwExtraHandle = 0x40000001;
    BarRecord fresh = BarsOn({20240104})[0];
    fresh.m_dwExtraHandle = 0x40000002;
    // The given bars need not be in order: the 3rd comes twice, around the 4th, and its last
    // close, 6, is kept. The stored bar holds on to its handle 0x40000001, while the handle
    // 0x40000002 of the newly added bar is replaced by 0.
    const std::vector<BarRecord> given = {WithClose(bars[1], 5), fresh, WithClose(bars[1], 6)};
    ASSERT_EQ(MergeBarRecords(bars, given.data(), 3), BarMergeResult::kChanged);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[1].m_nClose, 6);
    EXPECT_EQ(bars[1].m_dwFlags, 0x80u);
    EXPECT_EQ(bars[1].m_dwExtraHandle, 0x40000001u);
    EXPECT_EQ(bars[2].m_dwExtraHandle, 0u) << "a handle of this process is never stored";
}

TEST(BarFileMergeTest, StoredDatesOutOfOrderAreNotMergedInto) {
    for (const std::vector<uint32_t>& dates :
         {std::vector<uint32_t>{20240103, 20240102}, std::vector<uint32_t>{20240102, 20240102}}) {
        // The dates must rise strictly, so two equal dates are refused just like falling ones. The
        // list has to stay byte for byte as it was, and the new bar is not added even though its
        // date is later than the others.
        std::vector<BarRecord> bars = BarsOn(dates);
        const std::vector<BarRecord> before = bars;
        const BarRecord fresh = BarsOn({20240110})[0];
        EXPECT_EQ(MergeBarRecords(bars, &fresh, 1), BarMergeResult::kUnordered);
        EXPECT_EQ(BarBytes(bars), BarBytes(before));
    }
}

namespace {

class BarSavingTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The log is read from under home, so it is closed once the base class has set up this
        // test, and again in TearDown before the base class clears up. A log left open would carry
        // over from one test to the next.
        CloseRunLog();
        request.m_nKind = kDataDayBars;
        request.m_nPeriod = 1;
        request.m_code = Code(0x1101, "600000");
    }
    void TearDown() override {
        CloseRunLog();
        StoreTest::TearDown();
    }
    // Returns 1 when the file holds the bars afterwards, even if nothing had to be written, and 0
    // when the save was refused.
    int Save(const std::vector<BarRecord>& bars) {
        return CVqDisk::SaveBarsAfterHours(&request, bars.data(), static_cast<int>(bars.size()));
    }
    std::string FileBytes() const { return testsupport::ReadFileBytes(path::ToNative(path.str())); }
    std::string RunLogText() const { return testsupport::ReadFileBytes(home + "Setting/runlog.dat"); }

    BarRequestHead request{};
    // The bar file that FileBytes reads; a test must set it first.
    CString path;
};

}  // namespace

TEST_F(BarSavingTest, AWindowOfTheFileLeavesItUntouched) {
    const std::vector<BarRecord> all = BarsOn(TradingDays(783));
    path = WriteBars(request.m_code, kDataDayBars, 1, BarBytes(all));
    const auto before = files::GetStamp(path.view());
    // The last 300 of 783 bars, as when a page had loaded just part of the history. Writing the
    // window as the whole file would lose the 483 older bars.
    const std::vector<BarRecord> window(all.end() - 300, all.end());
    EXPECT_EQ(Save(window), 1);
    EXPECT_EQ(FileBytes(), BarBytes(all));
    EXPECT_EQ(files::GetStamp(path.view()), before) << "nothing changed: nothing written";
}

TEST_F(BarSavingTest, LiveBarOfANewDayIsAppendedOnce) {
    const std::vector<BarRecord> all = BarsOn(TradingDays(783));
    path = WriteBars(request.m_code, kDataDayBars, 1, BarBytes(all));
    std::vector<BarRecord> window(all.end() - 300, all.end());
    // The stored bars end at 20241231, so this date is new and the file grows to 784 bars. The
    // second save finds the date already there and must replace the close instead of adding a
    // 785th bar.
    window.push_back(BarsOn({20250102})[0]);
    EXPECT_EQ(Save(window), 1);
    window.back().m_nClose += 3;  // the day went on before the next exit
    EXPECT_EQ(Save(window), 1);
    std::vector<BarRecord> want = all;
    want.push_back(window.back());
    EXPECT_EQ(FileBytes(), BarBytes(want));
}

TEST_F(BarSavingTest, AMissingFileGetsTheBars) {
    const std::vector<BarRecord> bars = BarsOn({20240102, 20240103});
    // Only the path is built here and no file is written, so the save has to create it.
    path = BuildDataFilePath(&request.m_code, kDataDayBars, 0, "", &request.m_nPeriod);
    EXPECT_EQ(Save(bars), 1);
    EXPECT_EQ(FileBytes(), BarBytes(bars));
}

TEST_F(BarSavingTest, AFileThatCannotBeMergedIntoIsLeftAndReported) {
    const std::string ordered = BarBytes(BarsOn({20240102, 20240103}));
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"ragged", ordered + "xyz", "文件已损坏"},
        {"out of date order", BarBytes(BarsOn({20240103, 20240102})), "文件日期顺序错乱"},
    };
    for (const Case& c : cases) {
        // The ragged file has 2 * 40 + 3 = 83 bytes. The log is not cleared between the cases, so
        // each one looks for a phrase of its own.
        path = WriteBars(request.m_code, kDataDayBars, 1, c.bytes);
        EXPECT_EQ(Save(BarsOn({20240104})), 0) << c.name;
        EXPECT_EQ(FileBytes(), c.bytes) << c.name;
        EXPECT_NE(RunLogText().find(c.logged), std::string::npos) << c.name;
        EXPECT_NE(RunLogText().find("600000.day"), std::string::npos) << c.name;
    }
}

// Bars dated on no day (a damaged answer: a count's 0x7FFF, random bytes in
// a date) never go into the file, which takes the others; the run log
// tells how many were dropped.
TEST_F(BarSavingTest, BarsDatedOnNoDayAreDroppedAndReported) {
    path = WriteBars(request.m_code, kDataDayBars, 1, BarBytes(BarsOn({20240102, 20240103})));
    // Five of the six are dropped: 32767 is no date at all, 20185318 has month 53, 20240132 has
    // day 32, 20241300 has month 13 and day 0, and 2023 had no 29 February. The save still returns
    // 1, because 20240104 was taken.
    EXPECT_EQ(Save(BarsOn({32767, 20185318, 20240104, 20240132, 20241300, 20230229})), 1);
    EXPECT_EQ(FileBytes(), BarBytes(BarsOn({20240102, 20240103, 20240104})));
    EXPECT_NE(RunLogText().find("丢弃不合理的记录5条"), std::string::npos) << RunLogText();
}

TEST_F(BarSavingTest, ARaggedFileIsNotReadAndReportedOnce) {
    const std::string ragged = BarBytes(BarsOn({20240102, 20240103})) + "xyz";
    path = WriteBars(request.m_code, kDataDayBars, 1, ragged);
    // Loading twice shows that the file is refused again the second time, but without a second
    // line in the log.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(CVqDisk::LoadDayBars(request.m_code), nullptr);
    const std::string log = RunLogText();
    const size_t first = log.find("文件已损坏");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("文件已损坏", first + 1), std::string::npos) << "one line for the file";
    EXPECT_EQ(FileBytes(), ragged);
}

// Bars of a period without a file of its own (ten days, two five-minute
// bars, three minutes) are built from a stored file of another period: they
// are never written back into it.
TEST_F(BarSavingTest, BarsOfADerivedPeriodLeaveTheStoredFileOfAnotherPeriod) {
    struct Case {
        const char* name;
        int16_t kind;
        int16_t period;
    } cases[] = {
        {"ten days", kDataDayBars, 10},
        {"two five-minute bars", kDataFiveMinuteBars, 2},
        {"three minutes", kDataMinuteBars, 3},
        {"120 days", kDataDayBars, 120},
    };
    for (const Case& c : cases) {
        const std::vector<BarRecord> stored = BarsOn(TradingDays(30));
        path = WriteBars(request.m_code, c.kind, 1, BarBytes(stored));
        request.m_nKind = c.kind;
        request.m_nPeriod = c.period;
        // The dates are those of the 10th, 20th and 30th stored bars, and the highs are tripled. A
        // merge by date would therefore find all three and overwrite them, which the byte
        // comparison would show.
        std::vector<BarRecord> derived = BarsOn({stored[9].m_dwDate, stored[19].m_dwDate, stored[29].m_dwDate});
        for (BarRecord& bar : derived) bar.m_nHigh *= 3;
        EXPECT_EQ(Save(derived), 0) << c.name;
        EXPECT_EQ(FileBytes(), BarBytes(stored)) << c.name;
    }
    // A period with its own file takes its own bars.
    request.m_nKind = kDataDayBars;
    // The loop left the period at 120. It must be set to 7 before the path is built, since the
    // path is made from the kind and the period.
    request.m_nPeriod = 7;
    const std::vector<BarRecord> weeks = BarsOn({20240105, 20240112});
    path = BuildDataFilePath(&request.m_code, kDataDayBars, 0, "", &request.m_nPeriod);
    EXPECT_EQ(Save(weeks), 1);
    EXPECT_EQ(FileBytes(), BarBytes(weeks));
}
