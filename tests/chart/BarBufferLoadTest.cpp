// Filling a bar buffer from the local bar files and from another buffer.
#include <gtest/gtest.h>

#include <vector>

#include "chart/indicators/BarBuffer.h"
#include "chart/regions/CutTechAnalysis.h"
#include "frames/FrameDataAccess.h"
#include "frames/FrameDataSinkBase.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;
using storefixtures::BarBytes;
using storefixtures::BarsOn;
using storefixtures::StoreTest;

namespace {

std::vector<uint32_t> Dates(const BarRecord* bars, int count) {
    std::vector<uint32_t> dates;
    for (int i = 0; bars && i < count; ++i) dates.push_back(bars[i].m_dwDate);
    return dates;
}

BarRequestHead WeekRequest(const StockCode& code) {
    BarRequestHead r{};
    r.m_nKind = static_cast<int16_t>(kDataDayBars);
    r.m_nPeriod = 7;
    r.m_wCount = 100;
    r.m_code = code;
    return r;
}

using BarBufferLoadTest = StoreTest;

TEST_F(BarBufferLoadTest, LoadFromLocalKeepsTheRawBarsAndWorksOnTheConvertedOnes) {
    const StockCode pufa = Code(0x1101, "600000");
    std::vector<uint32_t> days;
    for (uint32_t d = 20240101; d <= 20240110; ++d) days.push_back(d);  // Monday to the next Wednesday
    WriteBars(pufa, kDataDayBars, 1, BarBytes(BarsOn(days)));

    CCutTechAnalysis page;
    CBarBuffer main, buffer;
    main.Init(&page, 0, &pufa);
    buffer.Init(&page, 1, &pufa);
    // The request names another stock: the buffer's own code is loaded.
    const BarRequestHead request = WeekRequest(Code(0x1101, "600001"));

    EXPECT_FALSE(buffer.LoadFromLocal(nullptr, &main));
    EXPECT_FALSE(buffer.LoadFromLocal(&request, nullptr));
    ASSERT_EQ(GetFrameDataSink(), nullptr);
    EXPECT_FALSE(buffer.LoadFromLocal(&request, &main)) << "no frame data sink";

    CFrameDataSinkBase sink;
    ASSERT_TRUE(buffer.LoadFromLocal(&request, &main));
    EXPECT_EQ(request.m_nPeriod, 7);
    EXPECT_EQ(Dates(buffer.GetSecondBars(), buffer.m_nSecondCount), days);
    ASSERT_EQ(Dates(buffer.GetBars(), buffer.m_nBarCount), (std::vector<uint32_t>{20240107, 20240110}));
    const BarRecord& firstWeek = buffer.GetBars()[0];
    EXPECT_EQ(firstWeek.m_nOpen, 100);   // first day's open
    EXPECT_EQ(firstWeek.m_nClose, 710);  // seventh day's close
    EXPECT_EQ(firstWeek.m_nHigh, 750);
    EXPECT_EQ(firstWeek.m_nLow, 50);

    // A day request works on the bars as read.
    BarRequestHead dayRequest = request;
    dayRequest.m_nPeriod = 1;
    ASSERT_TRUE(buffer.LoadFromLocal(&dayRequest, &main));
    EXPECT_EQ(Dates(buffer.GetBars(), buffer.m_nBarCount), days);

    // A stock without a file loads nothing and keeps what was there.
    CBarBuffer other;
    const StockCode missing = Code(0x1101, "600002");
    other.Init(&page, 2, &missing);
    EXPECT_FALSE(other.LoadFromLocal(&request, &main));
    EXPECT_EQ(other.m_nBarCount, 0);
    EXPECT_EQ(other.m_nSecondCount, 0);
}

TEST(BarBufferReplace, ReplaceFromMergesTheOtherBarsThroughTheOwner) {
    CCutTechAnalysis page;
    CBarBuffer buffer, other, orphan;
    buffer.Init(&page, 0, nullptr);
    other.Init(&page, 1, nullptr);
    const std::vector<BarRecord> old = BarsOn({20240102, 20240103, 20240104});
    ASSERT_NE(buffer.SetSecondBars(old.data(), 3), nullptr);
    buffer.m_nSecondCount = 3;
    ASSERT_NE(buffer.SetBars(old.data(), 3), nullptr);
    buffer.m_nBarCount = 3;
    // The held bars go; of the other's bars the one without a date is dropped.
    std::vector<BarRecord> bars = BarsOn({20240208, 0, 20240209, 20240210});
    ASSERT_NE(other.SetBars(bars.data(), 4), nullptr);
    other.m_nBarCount = 4;

    EXPECT_FALSE(buffer.ReplaceFrom(nullptr));
    EXPECT_FALSE(buffer.ReplaceFrom(&buffer));
    EXPECT_FALSE(orphan.ReplaceFrom(&other));
    EXPECT_EQ(buffer.m_nSecondCount, 3);

    ASSERT_TRUE(buffer.ReplaceFrom(&other));
    EXPECT_EQ(Dates(buffer.GetSecondBars(), buffer.m_nSecondCount),
              (std::vector<uint32_t>{20240208, 20240209, 20240210}));
    EXPECT_EQ(other.m_nBarCount, 4);
}

}  // namespace
