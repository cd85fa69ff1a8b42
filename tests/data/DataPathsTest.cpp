/*
 * Checks how names, folders, file paths and times are derived from market types, codes and packed
 * numbers. BuildDataFilePath joins most of it: it starts from the after-hours root, or from a root
 * passed in, adds a folder named by MarketTypeName and one for the data kind and period, and ends
 * with a file name made from the code. For a futures code that name matches what
 * MapFuturesMonthCode answers. Asking for a root or a path also has effects, since folders are
 * created and default roots are written to CompMan.INI.
 */
#include <gtest/gtest.h>

#include "app/DirectoryTable.h"
#include "app/MarketTypeName.h"
#include "data/DataPaths.h"
#include "data/PackedDate.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/Time.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;
using storefixtures::StoreTest;

TEST(MarketTypeNameTest, NamesAreMaskedAndUnknownTypesPrintHex) {
    EXPECT_EQ(MarketTypeName(0x1101), CString("国内股票-上证证券"));
    EXPECT_EQ(MarketTypeName(0x1100), CString("国内股票-上证证券"));
    EXPECT_EQ(MarketTypeName(0x5E60), CString("外盘-纽约商品交易所电子盘"));
    EXPECT_EQ(MarketTypeName(0x8300), CString("外汇-期汇"));
    EXPECT_EQ(MarketTypeName(0x1400), CString("1400"));
    // A known type has its low digit masked off to find the name, but an unknown one prints in
    // full, so 0x1401 does not become 1400.
    EXPECT_EQ(MarketTypeName(0x1401), CString("1401"));
    // Four hex digits and the terminator fill the buffer exactly.
    char small[5];
    MarketTypeName(0x1400, small, sizeof small);
    EXPECT_STREQ(small, "1400");
}

TEST_F(StoreTest, RootsDefaultToTheProgramFolderAndAreWrittenBack) {
    const CString app = GetAppDirectory();
    EXPECT_EQ(GetAfterHoursRoot(), app + "data\\");
    EXPECT_EQ(GetIntradayRoot(), app + "LOND\\dat\\");
    const CString ini = GetDirectory(DIR_SETTING) + "CompMan.INI";
    // One key for each of the two roots asked for above; the calls must come first because they
    // write the defaults.
    EXPECT_EQ(GetProfileKeyNames("数据读取路径", ini).size(), 2u);
    for (const char* folder : {"data\\qsinfo", "data\\OTHER", "LOND\\dat"})
        EXPECT_TRUE(files::IsFolder((app + folder).view())) << folder;
    const CString info = GetInfoRoot();
    EXPECT_EQ(info, GetDirectory(DIR_INFO_DATA) + "wsat\\");
    for (const char* folder : {"SHASE\\INFO2", "SHASE\\F10", "SZNSE\\INFO1", "spec"})
        EXPECT_TRUE(files::IsFolder((info + folder).view())) << folder;
}

TEST_F(StoreTest, ConfiguredRootGetsATrailingBackslash) {
    const CString ini = GetDirectory(DIR_SETTING) + "CompMan.INI";
    const CString own = GetAppDirectory() + "mine";
    // Stored without a trailing backslash and before the root is first asked for, so the backslash
    // in the result can only come from GetAfterHoursRoot.
    WritePrivateProfileString("数据读取路径", "盘后数据", own, ini);
    EXPECT_EQ(GetAfterHoursRoot(), own + "\\");
}

TEST_F(StoreTest, PathsFollowKindPeriodAndMode) {
    const CString root = GetAfterHoursRoot();
    const CString sh = root + "国内股票-上证证券\\";
    const StockCode pufa = Code(0x1101, "600000");
    struct Case {
        const char* name;
        StockCode code;
        uint16_t kind;
        int mode;
        // For day bars the period is in days: 7 selects week, 360 year, and both 1 and 5 day. For
        // five-minute bars it counts units of five minutes, so 12 gives the 60-minute folder and
        // 2, ten minutes, the common min folder.
        int16_t period;
        CString expected;
    } cases[] = {
        {"week", pufa, kDataDayBars, 0, 7, sh + "week\\600000.week"},
        {"day of length 1", pufa, kDataDayBars, 0, 1, sh + "day\\600000.day"},
        {"day of length 5", pufa, kDataDayBars, 0, 5, sh + "day\\600000.day"},
        {"year", pufa, kDataDayBars, 0, 360, sh + "year\\600000.year"},
        {"sixty minutes", pufa, kDataFiveMinuteBars, 0, 12, sh + "min60\\600000.60"},
        {"ten minutes", pufa, kDataFiveMinuteBars, 0, 2, sh + "min\\600000.nmn"},
        {"one minute", pufa, kDataMinuteBars, 0, 1, sh + "min1\\600000.nmn"},
        {"ticks", pufa, kDataTicks, 0, 0, sh + "TICK\\600000.tik"},
        {"bso", pufa, kDataBso, 0, 0, sh + "tend\\600000.bso"},
        {"other folder", pufa, kDataOther, 0, 0, sh + "OTHER\\"},
        {"notice", pufa, kDataNotice, 0, 0, root + "notice.txt"},
        {"new codes", pufa, kDataShenzhenNew, 0, 0, root + "szNew.txt"},
        {"short Shenzhen code", Code(0x1201, "000001"), kDataDayBars, 1, 1,
         root + "国内股票-深证证券\\day\\0001.day"},
        {"unknown market", Code(0x1401, "000001"), kDataDayBars, 0, 1, root + "1401\\day\\000001.day"},
        {"futures month", Code(0x4201, "CU0509"), kDataDayBars, 0, 1, root + "期货-上海期货\\day\\CU09.day"},
        {"unknown kind", pufa, 0x0777, 0, 0, sh + "600000"},
    };
    for (const Case& c : cases) {
        // Mode 1 shortens the Shenzhen code 000001 to 0001. An unknown kind gets neither a folder
        // nor an extension, just the code under the market's folder.
        EXPECT_EQ(BuildDataFilePath(&c.code, c.kind, c.mode, "", &c.period), c.expected) << c.name;
    }
    EXPECT_TRUE(files::IsFolder((sh + "min60").view()));
}

TEST_F(StoreTest, OwnRootTakesTheFileDirectlyUnlessModeTwo) {
    const StockCode pufa = Code(0x1101, "600000");
    const CString own = GetAppDirectory() + "import\\";
    EXPECT_EQ(BuildDataFilePath(&pufa, kDataDayBars, 0, own, nullptr), own + "600000.day");
    // Must be checked before the call with mode 2, which creates this folder.
    EXPECT_FALSE(files::Exists((own + "day").view()));
    EXPECT_EQ(BuildDataFilePath(&pufa, kDataDayBars, 2, own, nullptr), own + "day\\600000.day");
    EXPECT_TRUE(files::IsFolder((own + "day").view()));
    EXPECT_EQ(BuildDataFilePath(nullptr, kDataDayBars, 0, "", nullptr), CString());
}

TEST_F(StoreTest, CodesThatWouldLeaveTheFolderGiveNoPath) {
    // The code becomes a file name, so separators, a drive colon, the names "." and ".." and a
    // control character give an empty path. A dot inside a code, as in a.b, is allowed.
    for (const char* bad : {"../x", "a\\b", "c:", "..", ".", "a/b", "\t1"}) {
        const StockCode code = Code(0x1101, bad);
        EXPECT_EQ(BuildDataFilePath(&code, kDataDayBars, 0, "", nullptr), CString()) << bad;
    }
    const StockCode dotted = Code(0x1101, "a.b");
    EXPECT_FALSE(BuildDataFilePath(&dotted, kDataDayBars, 0, "", nullptr).IsEmpty());
}

TEST(FuturesCodeTest, MonthCodesByExchange) {
    struct Case {
        uint16_t type;
        const char* code;
        // The usual form keeps the letters and the last two digits, CU0509 to CU09. In market
        // 0x4101 A0409 becomes A09A but A0509 becomes A09, so the same month of two years stays
        // apart.
        const char* expected;  // null: no month code
    } cases[] = {
        {0x4201, "CU0509", "CU09"}, {0x4101, "A0409", "A09A"}, {0x4101, "A0509", "A09"},
        {0x4301, "WS509", "WS09"},  {0x4301, "WS409", "WS09A"},
        {0x4301, "CF0509", "CF50"}, {0x4401, "AU0509", nullptr}, {0x4402, "AU0509", "AU09"},
        {0x4611, "AB1234", "AB34"}, {0x4201, "CUCUCU", nullptr}, {0x1101, "600000", nullptr},
        {0x4A01, "CU0509", nullptr},
    };
    for (const Case& c : cases) {
        const StockCode code = Code(c.type, c.code);
        StockCode out{};
        const int mapped = MapFuturesMonthCode(&code, &out);
        EXPECT_EQ(mapped, c.expected ? 1 : 0) << c.code << " " << std::hex << c.type;
        if (c.expected && mapped) {
            EXPECT_EQ(out.GetCode(), CString(c.expected)) << c.code;
            EXPECT_EQ(out.m_wMarket, c.type);
        }
    }
    StockCode out{};
    const StockCode one = Code(0x4611, "A");
    EXPECT_EQ(StripContractDigits(&one, &out, 0), 0);
    // Only the digits at the end are shortened: of 2345 the last two remain, and the leading 1
    // before the letter stays.
    const StockCode mixed = Code(0x4611, "1A2345");
    ASSERT_EQ(StripContractDigits(&mixed, &out, 1), 1);
    EXPECT_EQ(out.GetCode(), CString("1A45"));
}

TEST(PackedDateTest, FormsAndInvalidFields) {
    // The clock is fixed because a number without a year takes the current one, and because the
    // fallback to now is compared for equality. It is set in milliseconds, hence the factor 1000.
    timeutil::ScopedTestClock clock(CTime(2009, 6, 1, 12, 0, 0).GetTime() * 1000);
    struct Case {
        uint32_t packed;
        int64_t expected;
    } cases[] = {
        {20050418, CTime(2005, 4, 18, 0, 0, 0, 0).GetTime()},
        {1504181030, CTime(2005, 4, 18, 10, 30, 0, 0).GetTime()},
        {4181030, CTime(2009, 4, 18, 10, 30, 0, 0).GetTime()},
        {2204181030u, CTime(2012, 4, 18, 10, 30, 0, 0).GetTime()},  // beyond the signed range
        {20050431, CTime(2005, 5, 1, 0, 0, 0, 0).GetTime()},
        {20051301, -1},
        {0, -1},
        {1504182460, -1},
    };
    // Ten-digit forms start with the year less 1990: 15 gives 2005 and 22 gives 2012. 4181030 has
    // no year and takes 2009 from the clock. Day 31 of April rolls over to 1 May, but month 13 or
    // a time of 24:60 gives -1.
    for (const Case& c : cases) EXPECT_EQ(PackedDateToTime(c.packed), c.expected) << c.packed;
    EXPECT_EQ(PackedDateToTimeOrNow(20051301), CTime::GetCurrentTime().GetTime());
    // 19730101 is a real day, yet it is answered with the current time just like an invalid
    // number.
    EXPECT_EQ(PackedDateToTimeOrNow(19730101), CTime::GetCurrentTime().GetTime());
    EXPECT_EQ(PackedDateToTimeOrNow(20050418), CTime(2005, 4, 18, 0, 0, 0, 0).GetTime());
}
