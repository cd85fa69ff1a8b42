/*
 * Checks the error log, bar time decoding, mark characters, the validity of named entries and
 * object serialisation around CEnvironment. Cases that depend on time pin the clock with a
 * ScopedTestClock before they act, so the expected stamps are exact. The log and serialisation
 * cases run on the fixture because they touch files in its folders; the others need only a plain
 * CEnvironment.
 */
#include "app/EnvironmentServices.h"

#include <gtest/gtest.h>

#include "app/Environment.h"
#include "platform/Archive.h"
#include "platform/Object.h"
#include "platform/Time.h"
#include "tests/app/EnvironmentFixture.h"

namespace {

// FromLocal counts seconds while the test clock is set in milliseconds, hence the factor 1000.
int64_t LocalMs(int y, int mo, int d, int h, int mi, int s) { return timeutil::FromLocal(y, mo, d, h, mi, s) * 1000; }

class ErrorLogTest : public EnvironmentFixture {
protected:
    std::string Log() const { return testsupport::ReadFileBytes(m_home + "error.dat"); }
};

// Stores or loads one number; throws on storing when asked to.
class Counter : public CObject {
public:
    int value = 0;
    bool failStore = false;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.Write(&value, sizeof value);
            // Thrown after the write, so the store fails when the archive has already taken bytes.
            if (failStore) throw CArchiveException(CArchiveException::generic, "refused");
        } else {
            ar.ReadExact(&value, sizeof value);
        }
    }
};

}  // namespace

TEST_F(ErrorLogTest, EntriesOfOneSecondShareTheirHeadAndOneLine) {
    timeutil::ScopedTestClock clock(LocalMs(2026, 12, 10, 18, 5, 9));
    // A length of zero writes nothing and does not even create the file.
    WriteErrorLog("never", 0);
    EXPECT_FALSE(std::filesystem::exists(m_home + "error.dat"));
    // The second argument counts bytes: 甲乙 needs 4 as two double-byte characters, and 2 cuts "abc"
    // down to "ab".
    WriteErrorLog("甲乙", 4);
    WriteErrorLog("abc", 2);
    // The head is day, hour, minute and second: 10, 18, 05, 09. The doubled backslashes stand for
    // literal backslash characters, so no real line break separates the entries.
    EXPECT_EQ(Log(), "***10180509***甲乙\\r\\n***10180509***ab\\r\\n");
}

TEST(BarTimeTest, DatesAndMinuteDates) {
    timeutil::ScopedTestClock clock(LocalMs(2026, 12, 10, 18, 5, 9));
    CEnvironment env;
    // 20240229 and 12101805 both have eight digits, so the digit count alone cannot tell a day
    // date from mmddhhmm. Impossible parts give -1 and do not roll over into the next month or
    // day.
    const struct {
        int64_t bar;
        int64_t expected;
    } cases[] = {
        {20240229, timeutil::FromLocal(2024, 2, 29, 0, 0, 0)},      // day date
        {1402291530, timeutil::FromLocal(2004, 2, 29, 15, 30, 0)},  // minute date: years after 1990
        {12101805, timeutil::FromLocal(2026, 12, 10, 18, 5, 0)},    // mmddhhmm of this year
        {20241301, -1},                                             // month 13
        {20240200, -1},                                             // day 0
        {1402292430, -1},                                           // hour 24
    };
    for (const auto& c : cases) EXPECT_EQ(env.BarTimeToTime(c.bar), c.expected) << c.bar;
}

TEST(EnvironmentServicesTest, MarkCharactersCycleThroughThree) {
    CEnvironment env;
    // Negative numbers continue the same cycle: -1 gives the mark of 2, where a plain C++
    // remainder would be -1.
    const struct {
        int n;
        const char* mark;
    } cases[] = {{0, "~"}, {1, "`"}, {2, "^"}, {3, "~"}, {-1, "^"}, {-3, "~"}};
    for (const auto& c : cases) EXPECT_STREQ(env.GetMarkChar(c.n), c.mark) << c.n;
}

TEST(EnvironmentServicesTest, NamedEntriesAreCurrentWithinTheirValidity) {
    const int64_t now = timeutil::FromLocal(2026, 12, 10, 18, 0, 0);
    timeutil::ScopedTestClock clock(now * 1000);
    CEnvironment env;
    const struct {
        const char* name;
        int64_t stamp;
        bool current;
    } cases[] = {
        {"fresh", now - 47 * 3600, true},     // two days of validity, 47 hours old
        {"stale", now - 48 * 3600, false},    // exactly two days
        {"future", now + 3600, false},        // stamped an hour ahead
    };
    for (const auto& c : cases) {
        env.m_nameMap.AddRecord(c.name, "1;2");
        env.m_nameMap.AddTime(c.name, std::to_string(c.stamp).c_str());
        EXPECT_EQ(env.IsNamedEntryCurrent(c.name), c.current ? TRUE : FALSE) << c.name;
    }
    // A record without a stamp counts as not current, just like a name that was never added.
    env.m_nameMap.AddRecord("untimed", "1;2");
    EXPECT_FALSE(env.IsNamedEntryCurrent("untimed"));
    EXPECT_FALSE(env.IsNamedEntryCurrent("unknown"));
}

TEST_F(ErrorLogTest, SerialisedObjectsRoundTripAndAFailedStoreKeepsTheFile) {
    CEnvironment env;
    const std::string file = SettingPath("counter.dat");
    Counter out;
    out.value = 42;
    ASSERT_TRUE(env.SerializeToFile(CArchive::store, &out, file.c_str()));
    Counter in;
    ASSERT_TRUE(env.SerializeToFile(CArchive::load, &in, file.c_str()));
    EXPECT_EQ(in.value, 42);

    // The failing store writes 7 and then throws; loading 42 afterwards shows that the earlier
    // file was not replaced.
    Counter failing;
    failing.value = 7;
    failing.failStore = true;
    EXPECT_FALSE(env.SerializeToFile(CArchive::store, &failing, file.c_str()));
    ASSERT_TRUE(env.SerializeToFile(CArchive::load, &in, file.c_str()));
    EXPECT_EQ(in.value, 42);

    // A missing file, a null object and an empty path are reported through the return value.
    EXPECT_FALSE(env.SerializeToFile(CArchive::load, &in, SettingPath("missing.dat").c_str()));
    EXPECT_FALSE(env.SerializeToFile(CArchive::store, nullptr, file.c_str()));
    EXPECT_FALSE(env.SerializeToFile(CArchive::store, &out, ""));
}
