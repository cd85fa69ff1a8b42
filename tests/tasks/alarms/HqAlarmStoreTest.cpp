/*
 * Checks how CHqAlarmStore keeps alarm conditions, settings and hits, and how it writes and reads
 * them back. A store loads Setting/HqAlarm.Dat when constructed and saves it when destroyed, so
 * inner scopes force a write before a test reads or damages the file. Tests that need a file of
 * their own pass a path to Save and Load. The popup flag and the running state live outside the
 * store, which is why tests set them through free functions.
 */
#include "AlarmFixture.h"

#include <filesystem>

using namespace alarmtest;

namespace {

class HqAlarmStoreTest : public AlarmFixture {};

// The band of 0.05 puts the levels 5 % either side of the price: 10.0 gives 10.5 and 9.5.
std::unique_ptr<HqAlarmCondition> Condition(const char* code, double price) {
    return HqAlarmCondition::FromPrice(Code(code), price, 0.05, -1);
}

// Hits from here differ only in time and reason, the two fields the duplicate test varies. The
// time is hour and minute digits, 935 for 09:35, not a count of minutes.
std::unique_ptr<HqAlarmHit> Hit(LONG time, const char* reason = "创新高预警") {
    auto hit = std::make_unique<HqAlarmHit>();
    hit->m_code = Code("600000");
    hit->m_lTime = time;
    hit->m_dPrice = 10.6;
    hit->m_lHands = 1000;
    hit->m_strReason = reason;
    return hit;
}

}  // namespace

TEST_F(HqAlarmStoreTest, FirstStartHasTheDefaultsAndAnEmptyStoreWritesEightyBytes) {
    {
        CHqAlarmStore store;
        // 2043 is 2047 - 4: of the eleven low bits only bit 2 is off.
        EXPECT_EQ(store.GetKindMask(), 2043);
        const HqAlarmThresholds& t = store.Thresholds();
        EXPECT_EQ(std::vector<double>({t.m_dRisePercent, t.m_dFallPercent, t.m_dVolumeRatio, t.m_dBigTradeMove,
                                       t.m_dBigTradeAmount, t.m_dBigTradeShare, t.m_dOrderRatio, t.m_dOrderDifference}),
                  std::vector<double>({5, 5, 5, 0.1, 50, 0.1, 50, 500}));
        EXPECT_EQ(store.GetConditionCount(), 0);
        EXPECT_EQ(GetAlarmPopupFlag(), 0);
    }
    // The store writes its file when it goes.
    EXPECT_EQ(testsupport::ReadFileBytes(SettingFile()).size(), 80u);
}

TEST_F(HqAlarmStoreTest, ConditionsRoundTripByteForByte) {
    // Separate files, since the first store also writes HqAlarm.Dat as its scope ends.
    const std::string first = home + "Setting/a.dat";
    const std::string second = home + "Setting/b.dat";
    {
        CHqAlarmStore store;
        store.AddCondition(Condition("600000", 10.0));
        EXPECT_EQ(store.Save(first.c_str()), 1);
        EXPECT_EQ(testsupport::ReadFileBytes(first).size(), 80u + 37u) << "one six-character code adds 37 bytes";
        store.AddCondition(Condition("1A", 8.0));
        store.Thresholds().m_dOrderRatio = 66.5;
        store.SetKindMask(AlarmHalt | AlarmRise);
        SetAlarmPopupFlag(1);
        ASSERT_EQ(store.Save(first.c_str()), 1);
    }
    // Cleared so that the 1 expected below can only come from Load.
    SetAlarmPopupFlag(0);
    CHqAlarmStore loaded;
    // The constructor has just read the two conditions the first store left in HqAlarm.Dat;
    // without them the count below speaks for a.dat alone.
    loaded.DeleteAllConditions();
    ASSERT_EQ(loaded.Load(first.c_str()), 1);
    ASSERT_EQ(loaded.GetConditionCount(), 2);
    EXPECT_EQ(loaded.GetCondition(0)->m_lHighMark, 10000);
    EXPECT_DOUBLE_EQ(loaded.GetCondition(0)->m_dUpper, 10.5);
    const StockCode shortCode = loaded.GetCondition(1)->m_code;
    EXPECT_EQ(std::string(shortCode.m_szCode, 6), std::string("1A\0\0\0\0", 6)) << "a short code leaves zeros";
    EXPECT_EQ(loaded.Thresholds().m_dOrderRatio, 66.5);
    EXPECT_EQ(loaded.GetKindMask(), AlarmHalt | AlarmRise);
    EXPECT_EQ(GetAlarmPopupFlag(), 1);
    ASSERT_EQ(loaded.Save(second.c_str()), 1);
    // Comparing the files also covers the fields not checked one by one above.
    EXPECT_EQ(testsupport::ReadFileBytes(first), testsupport::ReadFileBytes(second));
}

TEST_F(HqAlarmStoreTest, DamagedFileIsMovedAsideAndWhatWasReadStays) {
    {
        CHqAlarmStore store;
        for (const char* code : {"600000", "600001", "600002"}) store.AddCondition(Condition(code, 10.0));
        store.Thresholds().m_dRisePercent = 7.5;
        store.SetKindMask(AlarmNewHigh);
    }
    std::string bytes = testsupport::ReadFileBytes(SettingFile());
    const std::string whole = bytes;
    // Conditions start at byte 76 and take 37 each, so the cut at 160 leaves two whole ones and 10
    // bytes of the third.
    bytes.resize(76 + 37 * 2 + 10);  // inside the third condition
    testsupport::WriteFileBytes(SettingFile(), bytes);

    CHqAlarmStore store;
    // The constructor has already read the cut file and renamed it to .bad. This second Load finds
    // no file, returns 0 and must leave the conditions and settings in place.
    EXPECT_EQ(store.Load(), 0) << "the file is gone after the constructor's load";
    EXPECT_EQ(store.GetConditionCount(), 2);
    EXPECT_EQ(store.Thresholds().m_dRisePercent, 7.5);
    EXPECT_EQ(store.GetKindMask(), AlarmNewHigh);
    EXPECT_EQ(testsupport::ReadFileBytes(SettingFile() + ".bad"), bytes) << "the damaged file is kept";
    EXPECT_NE(testsupport::ReadFileBytes(home + "Setting/runlog.dat").find("HqAlarm.Dat.bad"), std::string::npos);

    // A count far beyond the bytes left reads the whole records there and
    // marks the file damaged.
    std::string huge = whole;
    // At 37 bytes each this count asks for 3.7 billion bytes, more than a signed 32-bit size can
    // hold, while only three records are there.
    const int32_t count = 100'000'000;
    std::memcpy(huge.data() + 64, &count, 4);
    testsupport::WriteFileBytes(SettingFile(), huge);
    // Made while the earlier store is still alive, as that one's destructor would write over the
    // huge file.
    CHqAlarmStore other;
    EXPECT_EQ(other.GetConditionCount(), 3);
    EXPECT_EQ(testsupport::ReadFileBytes(SettingFile() + ".bad"), huge) << "the latest damaged file is kept";
}

TEST_F(HqAlarmStoreTest, FailedSaveKeepsTheOldFile) {
    // A plain file stands where the path needs a folder, so nothing can be created below it.
    const std::string blocked = home + "blocked";
    testsupport::WriteFileBytes(blocked, "not a folder");
    CHqAlarmStore store;
    EXPECT_EQ(store.Save((blocked + "/HqAlarm.Dat").c_str()), 0);
    // Written after the store is constructed, or its load would have met these bytes. The check at
    // the end likewise has to come before the destructor saves.
    testsupport::WriteFileBytes(SettingFile(), "old");
    store.AddCondition(Condition("600000", 10.0));
    // A target that is a folder cannot be replaced.
    std::filesystem::create_directories(home + "Setting/x.dat");
    EXPECT_EQ(store.Save((home + "Setting/x.dat").c_str()), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(SettingFile()), "old");
}

TEST_F(HqAlarmStoreTest, HitsAreDroppedOnlyWhenEqualInEveryField) {
    CHqAlarmStore store;
    EXPECT_EQ(store.AddHit(Hit(935)), 1);
    EXPECT_EQ(store.AddHit(Hit(935)), 0);
    EXPECT_EQ(store.AddHit(Hit(936)), 1) << "the same alarm a minute later";
    EXPECT_EQ(store.AddHit(Hit(935, "创新低预警")), 1);
    EXPECT_EQ(store.AddHit(nullptr), 0);
    EXPECT_EQ(store.GetHits().size(), 3u);
    EXPECT_EQ(store.GetHits()[0]->TimeText(), "09:35");
    store.ClearHits();
    // Duplicates are looked for among the hits now held, not among all ever added.
    EXPECT_EQ(store.AddHit(Hit(935)), 1) << "cleared hits no longer count";
}

TEST_F(HqAlarmStoreTest, ConditionsAreFoundByCodeAndCopiedOnlyWhileRunning) {
    CHqAlarmStore store;
    store.AddCondition(Condition("600000", 10.0));
    // A second condition for the same code is kept, not merged; IndexOfCode just stops at the
    // first.
    store.AddCondition(Condition("600000", 20.0));
    const StockCode code = Code("600000");
    EXPECT_EQ(store.IndexOfCode(&code), 0) << "the first per code";
    EXPECT_EQ(store.IndexOfCode(nullptr), -1);
    EXPECT_EQ(store.GetCondition(2), nullptr);
    std::vector<HqAlarmCondition*> copied;
    EXPECT_EQ(store.CopyConditionsTo(&copied), 0);
    EXPECT_TRUE(copied.empty());
    StoreAlarmRunningState(1);
    EXPECT_EQ(store.CopyConditionsTo(&copied), 2);
    // The copies are the store's own pointers, so they are valid only while the store keeps those
    // conditions.
    EXPECT_EQ(copied[1], store.GetCondition(1));
    EXPECT_EQ(store.CopyConditionsTo(nullptr), 0);
}
