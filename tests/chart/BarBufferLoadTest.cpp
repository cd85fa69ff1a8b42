// Filling a bar buffer from the local bar files and from another buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "data/ExRightsAdjust.h"
#include "data/ExRightsMap.h"
#include "formula/CVqDataSource.h"
#include "platform/Time.h"
#include "tests/support/TestSupport.h"

#include "chart/indicators/BarBuffer.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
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

    // The page's request holds the bars the page took of its own stock:
    // they say nothing about this buffer's file, which is read whole.
    BarRequestHead held = dayRequest;
    held.m_wSkip = 483;
    CBarBuffer overlay;
    overlay.Init(&page, 3, &pufa);
    ASSERT_TRUE(overlay.LoadFromLocal(&held, &main));
    EXPECT_EQ(Dates(overlay.GetBars(), overlay.m_nBarCount), days);
    EXPECT_EQ(held.m_wSkip, 483) << "the page's request is left as it was";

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

// A one-stock ex-rights file: one bonus share per share at the day's start.
std::string BonusShareFile(const char* code, int date) {
    std::string out(12 + 16, '\0');
    std::memcpy(&out[12 + 2], code, 6);
    auto put = [&out](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof(v)); };
    put(static_cast<uint32_t>(timeutil::FromLocal(date / 10000, date / 100 % 100, date % 100, 0, 0, 0)));
    put(1.0f);
    put(0.0f);
    put(0.0f);
    put(0.0f);
    put(uint32_t{0xFFFFFFFFu});
    return out;
}

TEST_F(BarBufferLoadTest, ExRightsFollowThePageOptionAndDataSource) {
    const StockCode pufa = Code(0x1101, "600000");
    std::vector<uint32_t> days;
    for (uint32_t d = 20240101; d <= 20240110; ++d) days.push_back(d);
    WriteBars(pufa, kDataDayBars, 1, BarBytes(BarsOn(days)));
    ClearExRightsMap(true);
    testsupport::WriteFileBytes(home + "Setting/default.PWR", BonusShareFile("600000", 20240108));
    ASSERT_EQ(LoadExRightsFile(""), 1);

    CEnvironment* env = GetEnvironment();
    const ULONGLONG savedMask = env->GetOptionMask();
    CFrameDataSinkBase sink;
    CCutTechAnalysis page;
    CVqDataSource source(0);
    page.m_pDataSource = &source;
    CBarBuffer buffer;
    buffer.Init(&page, 0, &pufa);
    BarRequestHead request = WeekRequest(pufa);
    request.m_nPeriod = 1;

    // Close of the day before the event (raw 710) and of the event day (raw 810).
    struct Case {
        ULONGLONG options;
        int periodCode;
        DWORD sourceFlags;
        int before, on;
    } cases[] = {
        {0, 6, kExRightsForward, 710, 810},                     // option off
        {0x40000, 5, kExRightsForward, 710, 810},               // minute page
        {0x40000, 6, 0, 710, 810},                              // the source asks for nothing
        {0x40000, 6, kExRightsForward, 355, 810},               // earlier bars brought down
        {0x80000, 9, kExRightsBackward, 710, 1620},             // later bars brought up
        {0xC0000, 7, kExRightsForward | kExRightsBackward, 355, 810},  // forward wins
    };
    for (const Case& c : cases) {
        env->ReplaceOptionMask(c.options);
        page.m_nPeriodCode = c.periodCode;
        source.RemoveFlags(kExRightsForward | kExRightsBackward);
        source.AddFlags(c.sourceFlags);
        ASSERT_TRUE(buffer.LoadFromLocal(&request, &buffer));
        ASSERT_EQ(buffer.m_nBarCount, 10);
        EXPECT_NEAR(buffer.GetBars()[6].m_nClose, c.before, 1) << c.options << " " << c.periodCode;
        EXPECT_NEAR(buffer.GetBars()[7].m_nClose, c.on, 1) << c.options << " " << c.periodCode;
        EXPECT_EQ(buffer.GetSecondBars()[6].m_nClose, 710);  // the raw copy stays as read
    }
    env->ReplaceOptionMask(savedMask);
    ClearExRightsMap(true);
}

}  // namespace
