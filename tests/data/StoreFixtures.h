// Builders for the local store tests: a fixture with a scratch program
// folder (data roots read afresh) and the Shanghai market registered, and
// makers of bars and bar files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ServerCapability.h"
#include "data/BarRecord.h"
#include "data/DataPaths.h"
#include "platform/AtomicFile.h"
#include "tests/data/MarketFixtures.h"

namespace storefixtures {

using marketfixtures::Code;

inline BarRecord Bar(uint32_t date, int32_t open, int32_t high, int32_t low, int32_t close, uint32_t volume = 100,
                     int32_t amount = 10) {
    BarRecord b{};
    b.m_dwDate = date;
    b.m_nOpen = open;
    b.m_nHigh = high;
    b.m_nLow = low;
    b.m_nClose = close;
    b.m_dwVolume = volume;
    b.m_nAmount = amount;
    return b;
}

// Bars dated by the given dates, prices rising with the position.
inline std::vector<BarRecord> BarsOn(const std::vector<uint32_t>& dates) {
    std::vector<BarRecord> bars;
    int i = 0;
    for (uint32_t d : dates) {
        ++i;
        bars.push_back(Bar(d, 100 * i, 100 * i + 50, 100 * i - 50, 100 * i + 10, static_cast<uint32_t>(i), i));
    }
    return bars;
}

inline std::string BarBytes(const std::vector<BarRecord>& bars) {
    return std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(BarRecord));
}

class StoreTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        ResetDataRootsForTesting();
        SetServerCapabilityWord(0);
    }
    void TearDown() override {
        ResetDataRootsForTesting();
        SetServerCapabilityWord(0);
        MarketTest::TearDown();
    }
    // Writes bars as the file the store reads for the code, kind and period.
    CString WriteBars(const StockCode& code, uint16_t kind, int16_t period, const std::string& bytes) {
        const CString path = BuildDataFilePath(&code, kind, 0, "", &period);
        EXPECT_FALSE(path.IsEmpty());
        EXPECT_TRUE(atomicfile::WriteFile(path.view(), bytes));
        return path;
    }
};

}  // namespace storefixtures
