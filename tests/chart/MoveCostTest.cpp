/*
 * Checks the settings, colours and row arithmetic of the cost distribution, which spreads the
 * volume of past bars over the pixel rows of their prices. The settings live in one global record
 * that is saved to and loaded from the application's profile, while bits of the environment's
 * option mask choose between flame, activity and plain display. A calculation reads both, fills a
 * global table of layers by rows and marks the state valid; drawing then depends on that mark. As
 * these objects outlive a test, the fixtures reset them before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "chart/painter/CostDistribution.h"
#include "chart/painter/MoveCostData.h"
#include "PainterFixture.h"
#include "platform/ui/WinApp.h"

namespace {

using charttest::Bar;

// A scratch profile for the settings' binary value.
class MoveCostSettingsTest : public ::testing::Test {
protected:
    // An application object is created only if none exists yet, since the profile calls go through
    // AfxGetApp().
    void SetUp() override {
        if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
        profile = GetDirectory(DIR_SETTING) + "movecost-test.ini";
        // The application holds a pointer into this string, so profile has to stay unchanged until
        // TearDown() takes the pointer away.
        AfxGetApp()->m_pszProfileName = profile.GetString();
        // A null value deletes the entry, so a block left by an interrupted run cannot be loaded
        // here.
        AfxGetApp()->WriteProfileString("UserData", "MoveCostData", nullptr);
        *GetMoveCostData() = MoveCostData{};
        GetEnvironment()->ReplaceOptionMask(0);
    }
    void TearDown() override {
        // Done while the profile name still points at the scratch file; after the next line the
        // call would go elsewhere.
        AfxGetApp()->WriteProfileString("UserData", "MoveCostData", nullptr);
        AfxGetApp()->m_pszProfileName = nullptr;
        *GetMoveCostData() = MoveCostData{};
        GetEnvironment()->ReplaceOptionMask(0);
    }
    // Writes the bytes directly instead of through SaveMoveCostData(), so a test can store a block
    // of a wrong length or with unsound contents.
    void Store(const void* bytes, UINT size) {
        ASSERT_TRUE(AfxGetApp()->WriteProfileBinary("UserData", "MoveCostData", static_cast<const BYTE*>(bytes), size));
    }

    std::unique_ptr<CWinApp> ownApp;
    CString profile;
};

TEST_F(MoveCostSettingsTest, AFreshProfileKeepsTheDefaults) {
    EXPECT_EQ(LoadMoveCostData(), 0);
    const MoveCostData& d = *GetMoveCostData();
    EXPECT_EQ(d.mode, 1);
    for (int i = 0; i < kMoveCostDays; ++i) {
        EXPECT_EQ(d.flameDays[i], 10 * (i + 1));
        EXPECT_EQ(d.activityDays[i], 10 * (i + 1));
    }
    EXPECT_EQ(d.flameCount, 10);
    EXPECT_EQ(d.activityCount, 10);

    // Saved as they stand: 148 bytes, the spare table 5 ... 50 and the
    // reserved bytes zero.
    ASSERT_NE(SaveMoveCostData(), 0);
    BYTE* bytes = nullptr;
    UINT size = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary("UserData", "MoveCostData", &bytes, &size));
    // GetProfileBinary allocates the buffer and hands it to the caller, who has to free it.
    std::unique_ptr<BYTE[]> owned(bytes);
    ASSERT_EQ(size, 148u);
    // Reads a 32-bit value at a byte offset. The block is the mode at 0, 16 reserved bytes, the
    // spare table at 20, 80 bytes for the two day lists, and the counts at 140 and 144: 4 + 16 +
    // 40 + 80 + 8 = 148.
    auto word = [&](int offset) {
        int32_t v = 0;
        std::memcpy(&v, owned.get() + offset, 4);
        return v;
    };
    EXPECT_EQ(word(0), 1);
    for (int offset = 4; offset < 20; offset += 4) EXPECT_EQ(word(offset), 0) << offset;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(word(20 + 4 * i), 5 * (i + 1)) << i;
    EXPECT_EQ(word(140), 10);
    EXPECT_EQ(word(144), 10);
}

TEST_F(MoveCostSettingsTest, SavedBlocksRoundTripAndShortOnesAreIgnored) {
    GetMoveCostData()->mode = 2;
    // The reserved words mean nothing to these tests, but a load has to bring them back as they
    // were stored.
    GetMoveCostData()->reserved[2] = 77;
    ASSERT_NE(SaveMoveCostData(), 0);
    BYTE* bytes = nullptr;
    UINT size = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary("UserData", "MoveCostData", &bytes, &size));
    std::unique_ptr<BYTE[]> owned(bytes);
    EXPECT_EQ(size, 148u);
    *GetMoveCostData() = MoveCostData{};
    EXPECT_EQ(LoadMoveCostData(), 1);
    EXPECT_EQ(GetMoveCostData()->mode, 2);
    EXPECT_EQ(GetMoveCostData()->reserved[2], 77);

    *GetMoveCostData() = MoveCostData{};
    // One byte short, the block is refused as a whole: the mode stays at the default 1 although
    // the stored bytes say 2.
    Store(owned.get(), 147);
    EXPECT_EQ(LoadMoveCostData(), 0);
    EXPECT_EQ(GetMoveCostData()->mode, 1);
}

TEST_F(MoveCostSettingsTest, AStoredBlockIsMadeSound) {
    MoveCostData bad;
    bad.mode = 7;
    bad.reserved[0] = -5;
    bad.flameCount = 400;  // would read far past the list
    // Loading drops zero, negative and repeated days, sorts the rest and fills up with -1. That
    // leaves 10, 20, 30, and the count becomes 3 whatever was stored.
    const int32_t flame[kMoveCostDays] = {30, -4, 10, 30, 0, 20, -1, -1, -1, -1};
    std::memcpy(bad.flameDays, flame, sizeof flame);
    // The activity list still holds its defaults 10 to 100, so the empty list expected below comes
    // from the negative count alone.
    bad.activityCount = -3;
    Store(&bad, sizeof bad);
    ASSERT_EQ(LoadMoveCostData(), 1);
    const MoveCostData& d = *GetMoveCostData();
    EXPECT_EQ(d.mode, 1);
    EXPECT_EQ(d.reserved[0], -5);
    EXPECT_EQ(d.flameCount, 3);
    const int32_t expected[kMoveCostDays] = {10, 20, 30, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(0, std::memcmp(d.flameDays, expected, sizeof expected));
    EXPECT_EQ(d.activityCount, 0);
    EXPECT_EQ(d.activityDays[0], -1);
}

TEST_F(MoveCostSettingsTest, LayerColoursFollowTheDisplayMode) {
    struct Case {
        const char* name;
        DWORD bit;
        COLORREF base;
        int layer;
        COLORREF expected;
    };
    // Flame and activity keep the red of the base colour and set green and blue by layer. Plain
    // display works within a byte: 20 above 240 is 260, which leaves 4.
    const Case cases[] = {
        {"flame, newest", kMoveCostFlame, RGB(255, 0, 0), 0, RGB(255, 255, 0)},
        {"flame, layer 3", kMoveCostFlame, RGB(255, 0, 0), 3, RGB(255, 56, 0)},
        {"activity, total", kMoveCostActivity, RGB(9, 0, 0), 10, RGB(9, 255, 0)},
        {"activity, layer 9", kMoveCostActivity, RGB(9, 0, 0), 9, RGB(9, 252, 3)},
        {"plain wraps", kMoveCostPlain, RGB(240, 240, 240), 1, RGB(4, 4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetEnvironment()->ReplaceOptionMask(c.bit);
        CostLayerColour record{static_cast<BYTE>(c.layer), 0x123456};
        ComputeLayerColour(record, GetRValue(c.base), GetGValue(c.base), GetBValue(c.base));
        const COLORREF colour = record.colour;  // packed: by value
        EXPECT_EQ(colour, c.expected);
    }
    GetEnvironment()->ReplaceOptionMask(0);
    // With no display bit set there is no rule to apply, so the colour put in beforehand has to
    // survive.
    CostLayerColour untouched{2, 0x123456};
    ComputeLayerColour(untouched, 1, 2, 3);
    const COLORREF kept = untouched.colour;  // packed: by value
    EXPECT_EQ(kept, 0x123456u);

    GetEnvironment()->ReplaceOptionMask(kMoveCostFlame);
    // Builds the list for layers 0 to 10, hence 11 entries, from the environment's colour 81.
    RefreshCostColours();
    const MoveCostColours& colours = *GetMoveCostColours();
    ASSERT_EQ(colours.layers.size(), 11u);
    EXPECT_EQ(colours.attr.color, chartenv::ColorValue(81));
    const COLORREF first = colours.layers[0].colour;  // packed: by value
    EXPECT_EQ(first, RGB(GetRValue(colours.attr.color), 255, 0));
}

// The painter over a plot of `height` rows whose value range is 0 .. height,
// so that price p lies on row height - p.
class CostDistributionTest : public charttest::PainterTest {
protected:
    // The base fixture comes first here and last in TearDown(). InitCostDistribution() is run both
    // times because tests change global state such as fallbackWindow.
    void SetUp() override {
        PainterTest::SetUp();
        *GetMoveCostData() = MoveCostData{};
        InitCostDistribution();
    }
    void TearDown() override {
        *GetMoveCostData() = MoveCostData{};
        InitCostDistribution();
        PainterTest::TearDown();
    }
    // Has to run before Calc(), which turns prices into rows by this scale. On a plot of 100 rows
    // a high of 60 lies on row 40.
    void Plot(int height) {
        Layout(RECT{0, 0, 300, height});
        owner.painter.SetValueRange(0, height, 1, 0, 1, 0, 1);
    }
    // Without a share count the default INT_MIN stands for an unknown capital, and the window
    // length then comes from fallbackWindow.
    int Calc(const std::vector<BarRecord>& bars, int bar, double shares = INT_MIN) {
        return owner.painter.CalcCostDistribution(bars.data(), static_cast<int>(bars.size()), GetMoveCostState(), bar,
                                                  shares);
    }
    // The dates merely count upwards as integers and are not calendar days beyond the first month.
    std::vector<BarRecord> Flat(int count, int high, int low, uint32_t volume) {
        std::vector<BarRecord> bars;
        for (int i = 0; i < count; ++i) bars.push_back(Bar(low, high, low, low, volume, 20200101u + i));
        return bars;
    }
    // Asked for again at each use, because a calculation rewrites the table and a tall plot needs
    // more rows in it.
    const double* Layer(int k) { return GetCostLayerTable().Layer(k); }
};

TEST_F(CostDistributionTest, WithoutCapitalTheFallbackWindowIsTaken) {
    GetEnvironment()->ReplaceOptionMask(kMoveCostPlain);
    Plot(100);
    // 600 bars with volume only on bar 50 (outside a 500-bar window of
    // bar 599) and bar 599.
    auto bars = Flat(600, 60, 40, 0);
    bars[50].m_dwVolume = 1000;
    bars[599].m_dwVolume = 1000;
    // All four stand for an unknown capital.
    for (double missing : {double(INT_MIN), double(INT_MAX), 0.0, -3.0}) {
        SCOPED_TRACE(missing);
        ASSERT_EQ(Calc(bars, 599, missing), 1);
        EXPECT_EQ(GetMoveCostState()->valid, 1);
        double total = 0;
        for (int r = 0; r < 100; ++r) total += Layer(0)[r];
        EXPECT_GT(total, 0);
        // Either bar carries 1000, so a total near 2000 would mean that both were counted.
        EXPECT_LT(total, 1500);  // bar 50 lies outside the window
    }
    // A window reaching the first bar starts there.
    ASSERT_EQ(Calc(bars, 100), 1);
    // Up to bar 100 only bar 50 has volume, so a positive total proves that the shortened window
    // includes it.
    double total = 0;
    for (int r = 0; r < 100; ++r) total += Layer(0)[r];
    EXPECT_GT(total, 0);
    // A known capital takes as many bars as its volume needs: bar 599 alone.
    ASSERT_EQ(Calc(bars, 599, 0.05), 1);
    // An unknown capital and no fallback leave no bars to count: the calculation fails and clears
    // the valid mark, which stops the drawing as well.
    GetMoveCostState()->fallbackWindow = 0;
    EXPECT_EQ(Calc(bars, 599), 0);
    EXPECT_EQ(GetMoveCostState()->valid, 0);
}

TEST_F(CostDistributionTest, EvenModeSpreadsTheVolumeOverTheRows) {
    GetEnvironment()->ReplaceOptionMask(kMoveCostFlame);
    GetMoveCostData()->mode = 2;
    Plot(100);
    // High 60, low 50: rows 40 to 50, bottom - top = 10.
    std::vector<BarRecord> bars = {Bar(50, 60, 50, 55, 1100)};
    ASSERT_EQ(Calc(bars, 0), 1);
    // 1100 / 11 = 100 for each row from 40 to 49; row 50 gets nothing.
    for (int r = 0; r < 100; ++r) EXPECT_EQ(Layer(0)[r], r >= 40 && r < 50 ? 100.0 : 0.0) << "row " << r;
    // One row or wholly outside the plot adds nothing.
    bars = {Bar(50, 50, 50, 50, 1000), Bar(300, 300, 200, 250, 1000), Bar(50, 60, 50, 55, 0)};
    // The three bars have no height, no row inside the plot and no volume, in that order.
    ASSERT_EQ(Calc(bars, 2), 1);
    for (int r = 0; r < 100; ++r) EXPECT_EQ(Layer(0)[r], 0.0);
}

TEST_F(CostDistributionTest, ABarPastThePlotsEdgeLeavesItsHiddenShareOutside) {
    GetEnvironment()->ReplaceOptionMask(kMoveCostFlame);
    Plot(100);
    // Rows -20 .. 20 with the peak on row 0: half the triangle lies above the
    // plot, and the rows it shows hold what they would in a taller plot.
    std::vector<BarRecord> above = {Bar(80, 120, 80, 100, 160000)};
    // The weights climb from 0 to 20 and fall back to 0, together 20 x 20 = 400, so 160,000 gives
    // 400 a unit. Row 0 holds the peak's 20 units and row 19 a single one.
    ASSERT_EQ(Calc(above, 0), 1);
    double shown = 0;
    for (int r = 0; r < 100; ++r) shown += Layer(0)[r];
    EXPECT_EQ(shown, 400.0 * 210);  // 400 x (20 + 19 + ... + 1) of 160,000
    EXPECT_EQ(Layer(0)[0], 400.0 * 20);
    EXPECT_EQ(Layer(0)[19], 400.0);
    // The same below the plot, and a bar wholly inside keeps all its volume.
    std::vector<BarRecord> below = {Bar(-20, 20, -20, 0, 160000)};
    // Here the peak falls on row 100, just past the last row 99, so its 20 units are missing: 190
    // instead of 210.
    ASSERT_EQ(Calc(below, 0), 1);
    shown = 0;
    for (int r = 0; r < 100; ++r) shown += Layer(0)[r];
    EXPECT_EQ(shown, 400.0 * 190);  // rows 80 .. 99: 400 x (0 + 1 + ... + 19)
    std::vector<BarRecord> inside = {Bar(30, 70, 30, 50, 160000)};
    ASSERT_EQ(Calc(inside, 0), 1);
    shown = 0;
    for (int r = 0; r < 100; ++r) shown += Layer(0)[r];
    EXPECT_EQ(shown, 160000.0);
}

TEST_F(CostDistributionTest, FlameLayersByAge) {
    GetEnvironment()->ReplaceOptionMask(kMoveCostFlame);
    GetMoveCostData()->mode = 2;
    Plot(100);
    // Bars 0 .. 200 with volume only at ages 150, 15, 10 and 5, each on its
    // own rows.
    auto bars = Flat(201, 0, 0, 0);
    // With the default days 10, 20 ... 100, age 5 is below the first limit and stays in layer 0.
    // Age 10 already counts as layer 1, and 150 lies beyond the last limit, in layer 10.
    const struct {
        int age, high, layer;
    } cases[] = {{150, 90, 10}, {15, 70, 1}, {10, 50, 1}, {5, 30, 0}};
    for (const auto& c : cases) bars[200 - c.age] = Bar(c.high - 10, c.high, c.high - 10, c.high, 1100);
    // The capital is far larger than the 4,400 traded, so the window reaches back over the whole
    // list.
    ASSERT_EQ(Calc(bars, 200, 1e9), 1);
    // After cumulating, layer h holds the volume at least D[h-1] bars old:
    // a bar's rows are in its own layer and every younger one.
    for (const auto& c : cases) {
        // The second row of the bar, clear of its edge; the four price spans do not touch, so no
        // other bar adds to it.
        const int row = 100 - c.high + 1;
        SCOPED_TRACE(c.age);
        EXPECT_EQ(Layer(c.layer)[row], 100.0);
        // Layer 10 is the oldest, so there is no further one to look at.
        if (c.layer < 10) {
            EXPECT_EQ(Layer(c.layer + 1)[row], 0.0);
        }
    }
}

TEST_F(CostDistributionTest, PlainLayersSplitTheWindowInFive) {
    GetEnvironment()->ReplaceOptionMask(kMoveCostPlain);
    GetMoveCostData()->mode = 2;
    GetMoveCostState()->fallbackWindow = 100;
    Plot(300);
    // One bar per age with volume, each on its own row.
    std::vector<BarRecord> bars;
    for (int i = 0; i <= 100; ++i) {
        // Age a gets the price whose row is 2a + 1, two rows apart from its neighbours. Age 100
        // needs row 201, hence the plot of 300.
        const int high = 300 - 2 * (100 - i) - 1;
        bars.push_back(Bar(high - 1, high, high - 1, high, 200, 20200101u + i));
    }
    ASSERT_EQ(Calc(bars, 100), 1);
    // Gives the highest layer with volume on the row of that age, or -1 if there is none.
    auto layerOfAge = [&](int age) {
        const int row = 2 * age + 1;
        int layer = -1;
        for (int k = 0; k <= 4; ++k)
            if (Layer(k)[row] > 0) layer = k;
        return layer;
    };
    // The numbering is the reverse of the flame display: the youngest fifth of the window is layer
    // 4 and the oldest is layer 0.
    for (int age : {0, 20}) EXPECT_EQ(layerOfAge(age), 4) << age;
    for (int age : {84, 100}) EXPECT_EQ(layerOfAge(age), 0) << age;
}

TEST_F(CostDistributionTest, TallPlotsGetRowsOfTheirOwn) {
    GetEnvironment()->ReplaceOptionMask(kMoveCostFlame);
    GetMoveCostData()->mode = 2;
    Plot(1500);
    std::vector<BarRecord> bars = {Bar(10, 20, 10, 15, 1100)};
    ASSERT_EQ(Calc(bars, 0), 1);
    // The table has to grow with the plot, as the bar's rows 1480 to 1490 are far down in it.
    EXPECT_GE(GetCostLayerTable().rows, 1500);
    EXPECT_EQ(Layer(0)[1485], 100.0);
}

TEST_F(CostDistributionTest, TheLegendStopsAtTheFirstEmptyLayerAndTheCapitalPicksItsUnit) {
    GetEnvironment()->ReplaceOptionMask(kMoveCostFlame);
    GetMoveCostData()->mode = 2;
    RefreshCostColours();
    Plot(100);
    // Volume at ages 0 and 15 only: layer 1 holds the old volume, layer 2
    // is empty.
    auto bars = Flat(30, 0, 0, 0);
    bars[29] = Bar(40, 50, 40, 45, 1100, 20240105);
    bars[14] = Bar(60, 70, 60, 65, 1100);
    ASSERT_EQ(Calc(bars, 29, 1e9), 1);
    // Entry 0 belongs to layer 1: both bars lay down the same volume and one is at least 10 days
    // old, so half.
    EXPECT_NEAR(GetCostDistributionResult()->flameRatio[0], 50.0f, 0.01);
    EXPECT_EQ(GetCostDistributionResult()->flameRatio[1], 0.0f);

    // Up to 10000 the number is divided by 100 and shown in 万; above that it is divided by
    // 1,000,000 and shown in 亿, so 10001 gives 0.01. An unknown capital shows a dash.
    for (const auto& [capital, text] : {std::pair<double, const char*>{10000, "流通盘：100.00万"},
                                        {10001, "流通盘：0.01亿"},
                                        {double(INT_MIN), "流通盘：-"}}) {
        Begin(300, 100);
        EXPECT_EQ(owner.painter.DrawCostDistribution(GetMoveCostState(), GetMoveCostColours(), RECT{0, 0, 300, 100},
                                                     capital),
                  1);
        owner.painter.EndDraw();
        std::vector<CString> texts;
        for (const DcRecord& call : dc->CallsOf("DrawText")) texts.push_back(call.text);
        ASSERT_EQ(texts.size(), 5u) << "one legend row and four lines";
        EXPECT_EQ(texts[0], CString("10天前50.00%"));
        EXPECT_EQ(texts[1], CString("成本分布日期：20240105"));
        EXPECT_EQ(texts[4], CString(text));
    }
    // The mark a failed calculation leaves: drawing returns 0 before anything reaches the device.
    GetMoveCostState()->valid = 0;
    Begin(300, 100);
    EXPECT_EQ(owner.painter.DrawCostDistribution(GetMoveCostState(), GetMoveCostColours(), RECT{0, 0, 300, 100}, 1),
              0);
    owner.painter.EndDraw();
    EXPECT_TRUE(dc->Calls().empty());
}

}  // namespace
