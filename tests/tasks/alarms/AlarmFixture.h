// A program folder and a small Shanghai market for the price-alarm tests:
// "600000" (previous close 10.000, volume-ratio base 1,000,000) and
// "600001" (previous close 8.000), price unit 1000, 240 trading minutes
// from 09:30; builders of real-time records and 0x0A03 answers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ErrorFilter.h"
#include "app/PacketRecords.h"
#include "data/InitialsTable.h"
#include "data/MarketRegistry.h"
#include "platform/ui/WinApp.h"
#include "tasks/alarms/DlgHQAlarmList.h"
#include "tasks/alarms/HqAlarmStore.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

namespace alarmtest {

constexpr WORD kShanghai = 0x1101;

inline StockCode Code(const char* text, WORD type = kShanghai) { return marketfixtures::Code(type, text); }

// A real-time record of the 112-byte stock body (or bodySize bytes).
class Record {
public:
    // The body follows a 32-byte head, so the default record has 144 bytes with the code at offset
    // 0. Whatever no setter touches stays zero.
    explicit Record(const StockCode& code, int bodySize = 112) : m_bytes(static_cast<size_t>(32 + bodySize), 0) {
        std::memcpy(m_bytes.data(), &code, sizeof code);
    }
    Record& Minute(uint16_t minute) { return Put(8, minute); }
    Record& Trade(uint32_t shares) { return Put(12, shares); }
    Record& Open(int32_t v) { return Body(0, v); }
    Record& High(int32_t v) { return Body(4, v); }
    Record& Low(int32_t v) { return Body(8, v); }
    Record& Last(int32_t v) { return Body(12, v); }
    // Total and Amount add the 32 head bytes themselves, as Body takes an int32_t: a float passed
    // through it would be stored as a converted integer, not as its own four bytes.
    Record& Total(uint32_t v) { return Put(32 + 16, v); }
    Record& Amount(float v) { return Put(32 + 20, v); }
    // Sets a level's volume only; levels lie 8 bytes apart, so Bid(1, v) lands at body offset 36.
    // Levels 0 to 4 fit: level 5 would be 68, where Ask(0) writes.
    Record& Bid(int level, int32_t volume) { return Body(28 + 8 * level, volume); }
    Record& Ask(int level, int32_t volume) { return Body(68 + 8 * level, volume); }
    Record& Hand(int32_t v) { return Body(104, v); }
    // A trading record: open and low 9.900, a day's volume and amount.
    Record& Trading(int32_t last) { return Open(9900).Low(9900).Last(last).Total(5'000'000).Amount(5.0e7f); }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    // Evaluate takes this size without the head, though the pointer from Bytes() starts at the
    // head.
    int BodySize() const { return static_cast<int>(m_bytes.size()) - 32; }

private:
    Record& Body(int offset, int32_t value) { return Put(32 + offset, value); }
    // The argument's type sets the width written: two bytes for Minute, four for the other
    // setters.
    template <typename T>
    Record& Put(int offset, T value) {
        // A value past the end is dropped, so a short record takes the same setters: with an
        // 80-byte body (112 bytes in all) Hand at 136 writes nothing.
        if (offset + sizeof value <= m_bytes.size()) std::memcpy(m_bytes.data() + offset, &value, sizeof value);
        return *this;
    }
    std::vector<BYTE> m_bytes;
};

// A 20-byte answer head (type, count at 16 as i32) and the records.
inline std::vector<BYTE> Answer(const std::vector<Record>& records, int count = -1, WORD type = 0x0A03) {
    size_t size = 20;
    for (const Record& r : records) size += r.Bytes().size();
    std::vector<BYTE> bytes(size, 0);
    std::memcpy(bytes.data(), &type, 2);
    // A negative count means the true number of records. Any other is written as given while the
    // buffer keeps its real size, so a test can claim 1,000 records over two.
    const int32_t n = count < 0 ? static_cast<int32_t>(records.size()) : count;
    std::memcpy(bytes.data() + 16, &n, 4);
    size_t at = 20;
    for (const Record& r : records) {
        std::memcpy(bytes.data() + at, r.Bytes().data(), r.Bytes().size());
        at += r.Bytes().size();
    }
    return bytes;
}

// Holds only the address of the answer's bytes: the vector must outlive the notify and not be
// resized meanwhile.
inline CommNotify Notify(const std::vector<BYTE>& answer) {
    CommNotify n;
    n.m_state = kCommDataComplete;
    n.m_pData = answer.data();
    n.m_dwTotal = n.m_dwReceived = static_cast<DWORD>(answer.size());
    return n;
}

class AlarmFixture : public ::testing::Test {
protected:
    // Resets state that outlives a single test. A derived SetUp calls this before it makes a
    // store, because the store reads its file from the program folder as it is constructed.
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        home = testsupport::MakeScratchDir("alarms");
        testsupport::WriteFileBytes(home + "Setting/.keep", "");
        SetProgramFolder(home.c_str());
        ClearMarkets();
        SetErrorFilter("");
        SetRightsMarkets({});
        ClearInitialsTable();
        AddMarket();
        SetAlarmPopupFlag(0);
        // Not running: CopyConditionsTo copies nothing until a test stores 1.
        StoreAlarmRunningState(-1);
        // The wait is replaced by one that returns at once, so a state change costs a test no
        // time.
        AlarmStateChangeWait() = [](DWORD) {};
    }
    void TearDown() override { ClearMarkets(); }

    static void AddMarket() {
        using namespace marketfixtures;
        MarketKindInfo kind = MakeKind("A股", kShanghai, 0, 2);
        kind.m_nPriceUnit = 1000;
        kind.m_nTradingMinutes = 240;
        // Sessions are in minutes of the day: 570 is 09:30, 690 is 11:30, 780 is 13:00 and 900 is
        // 15:00, two halves of 120 that make the 240 above.
        kind.m_sessions[0][0] = 570;
        kind.m_sessions[0][1] = 690;
        kind.m_sessions[1][0] = 780;
        kind.m_sessions[1][1] = 900;
        const std::vector<MarketCodeRecord> codes = {MakeCode(kShanghai, "600000", "浦发银行", 10000, 1'000'000),
                                                     MakeCode(kShanghai, "600001", "邯郸钢铁", 8000, 0)};
        // The mask drops the kind digit, 0x1101 to 0x1100, as the section is for the whole market.
        // A failed ASSERT_EQ leaves only this function, but the test body is then not run.
        ASSERT_EQ(1, Apply(BuildSection(kShanghai & 0xFFF0, 20240105, {kind}, codes), 2));
    }

    std::string SettingFile() const { return home + "Setting/HqAlarm.Dat"; }

    std::string home;
};

}  // namespace alarmtest
