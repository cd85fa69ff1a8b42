// K-line bars, series, signal marks and bitmap files.
#include <filesystem>
#include <fstream>

#include "app/DirectoryTable.h"
#include "chart/painter/BitmapFile.h"
#include "chart/painter/ChartImageList.h"
#include "platform/HandleRegistry.h"
#include "platform/Path.h"
#include "tests/chart/PainterFixture.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/TestSupport.h"

using namespace charttest;

namespace {

// A K-line figure laid out over a 320 x 200 plot, values 0..200 on the rows.
class KLineTest : public PainterTest {
protected:
    // The base set-up runs first. Then the plot is 200 rows high for values 0 to 200, so one unit
    // of value is about one pixel row and bar prices can be read as heights.
    void SetUp() override {
        PainterTest::SetUp();
        Layout(RECT{0, 0, 320, 200});
        owner.painter.SetValueRange(0, 200, -1.0, -1.0, -1, -1, -1);
    }
    // Positions 20 px apart from x = 20.
    void Place(int count) {
        // Assigning afresh clears positions left by an earlier call. With x = 20 + 20 * i, bar 0
        // stands at 20 and bar 3 at 80, the numbers the drawing tests expect.
        positions.assign(static_cast<size_t>(count), BarPosition{});
        for (int i = 0; i < count; ++i) positions[static_cast<size_t>(i)].x = 20.0f + 20.0f * i;
    }
    // The block holds raw pointers into positions and owner.bars plus their sizes at this moment.
    // Fill the bars and call Place() first, and take a new block after either vector is resized.
    KLineBlock Block() {
        KLineBlock b;
        b.state = &state;
        b.positions = positions.data();
        b.positionCount = static_cast<int>(positions.size());
        b.bars = owner.bars.data();
        b.barCount = static_cast<int>(owner.bars.size());
        // By default the block spans the whole series. Tests that want a part of it change first
        // and count afterwards, and hit tests also set end, which is not set here.
        b.first = 0;
        b.count = b.barCount;
        b.barWidth = 10;
        UseBarColours(b);
        return b;
    }
    // The pixel row of a value.
    int Row(double v) { return owner.painter.DataToPixel(0, owner.painter.ValueToY(v)).y; }

    // Blocks point at this object, so what a draw leaves in it is still there for the next draw of
    // the same test.
    KLineDrawState state;
    std::vector<BarPosition> positions;
};

}  // namespace

// The last argument is the bar's index. Bar 2 is flat at 11 after a close of 12 and counts as
// falling; bar 3 is flat at 11 after 11 and counts as rising. Index 4 equals the count, and like a
// null series it answers false instead of reading past the end.
TEST(IsBarUp, FlatBarsFollowThePreviousClose) {
    const BarRecord bars[] = {Bar(10, 12, 8, 10), Bar(12, 13, 11, 12), Bar(11, 12, 10, 11), Bar(11, 12, 10, 11)};
    EXPECT_TRUE(IsBarUp(bars, 4, 0));   // a flat first bar rises
    EXPECT_FALSE(IsBarUp(bars, 4, 2));  // flat after a higher close falls
    EXPECT_TRUE(IsBarUp(bars, 4, 3));   // flat at the same close rises
    EXPECT_FALSE(IsBarUp(bars, 4, 4));
    EXPECT_FALSE(IsBarUp(nullptr, 0, 0));
}

TEST_F(KLineTest, CandleBodiesInTheirColoursWithBackgroundBetween) {
    // The first body spans 50 to 120 and rises, the second spans 120 to 70 and falls, so rows 85
    // and 95 are their middles. Value 145 lies above the first body but under its high of 150,
    // where there is only wick.
    owner.bars = {Bar(50, 150, 40, 120), Bar(120, 130, 60, 70)};
    Place(2);
    Begin();
    owner.painter.DrawKLineBars(Block());
    const ImageData img = Image();
    // Bodies are shifted 2 px right by the shaded-bar drawing; probe their middles.
    EXPECT_EQ(EnvColor(chartenv::kRiseLine), img.ColorAt(22, Row(85)));
    EXPECT_EQ(EnvColor(chartenv::kFallLine), img.ColorAt(42, Row(95)));
    EXPECT_EQ(RGB(0, 0, 0), img.ColorAt(31, Row(95)));  // between the bars
    EXPECT_EQ(EnvColor(chartenv::kRiseLine), img.ColorAt(20, Row(145)));  // the wick
}

TEST_F(KLineTest, ClickOnTheBodyHitsAndOnTheWickMisses) {
    // The body covers 80 to 120 and the wick reaches 180, so value 170 is on the wick and 100 is
    // inside the body. A hit returns the bar's index and sets the painter's hit code; a miss gives
    // -1 for both.
    owner.bars = {Bar(80, 180, 20, 120)};
    Place(1);
    KLineBlock b = Block();
    b.end = 1;
    b.point = POINT{20, Row(170)};  // on the wick above the body
    EXPECT_EQ(-1, owner.painter.HitTestKLineBars(b));
    EXPECT_EQ(-1, owner.painter.GetHitCode());
    b.point = POINT{20, Row(100)};
    EXPECT_EQ(0, owner.painter.HitTestKLineBars(b));
    EXPECT_EQ(kKLineHitCode, owner.painter.GetHitCode());
}

// The figure asks for body hits (flag 0x80): the body's edge rows are hits,
// so the close of a falling bar and a bar opening at its close can be clicked.
TEST_F(KLineTest, ClicksOnABodysCloseRowAndOnAFlatBodyHit) {
    // Bar 0 falls from 120 to 80 and bar 1 is flat at 100, a body with no height of its own. The
    // two misses are probed a little below a body, where the wick still runs, so they also show
    // that flag 0x80 does not make the wick clickable.
    owner.bars = {Bar(120, 180, 20, 80), Bar(100, 150, 50, 100)};
    Place(2);
    KLineBlock b = Block();
    b.end = 2;
    b.flags = 0x80;
    struct Case {
        POINT point;
        int bar;
    } cases[] = {
        {{20, Row(80)}, 0},   // the falling bar's close
        {{20, Row(120)}, 0},  // its open
        {{20, Row(79) + 2}, -1},
        {{40, Row(100)}, 1},  // the flat bar
        {{40, Row(100) + 2}, -1},
    };
    for (const Case& c : cases) {
        b.point = c.point;
        EXPECT_EQ(c.bar, owner.painter.HitTestKLineBars(b)) << c.point.x << "," << c.point.y;
    }
}

TEST_F(KLineTest, CircleAndCrossWithOnePixelCellsIsAPlainLine) {
    owner.bars = {Bar(80, 180, 20, 120)};
    Place(1);
    state.style = kStyleCircleCross;
    KLineBlock b = Block();
    // A cell one pixel wide has no room for a circle or a cross. What remains is a single vertical
    // line, hence no Arc and a LineTo with the same x as its MoveTo.
    b.barWidth = 1;
    Begin();
    owner.painter.DrawKLineBars(b);
    EXPECT_TRUE(dc->CallsOf("Arc").empty());
    ASSERT_EQ(1u, dc->CallsOf("LineTo").size());
    EXPECT_EQ(dc->CallsOf("LineTo")[0].args[0], dc->CallsOf("MoveTo")[0].args[0]);
}

TEST_F(KLineTest, TowerLineDrawsNothingForTheFirstBar) {
    owner.bars = {Bar(50, 120, 40, 100), Bar(100, 160, 90, 150), Bar(150, 155, 60, 70)};
    Place(3);
    state.style = kStyleTower;
    KLineBlock b = Block();
    // The tower compares a bar with what came before it, and with a count of 1 there is nothing to
    // compare, so no line is expected.
    b.count = 1;
    Begin();
    owner.painter.DrawKLineBars(b);
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
    // The drawing state outlives the call, so it is reset before the series is drawn again from
    // its first bar. The records are cleared as well, so that the counts below cover the second
    // draw only.
    state.Reset();
    dc->ClearRecords();
    b.count = 3;
    owner.painter.DrawKLineBars(b);
    // The rising second bar is outlined, the falling third crosses the block:
    // one box in each colour.
    int rise = 0, fall = 0;
    for (const DcRecord& r : dc->CallsOf("LineTo")) {
        rise += r.pen.lopnColor == EnvColor(chartenv::kRiseLine);
        fall += r.pen.lopnColor == EnvColor(chartenv::kFallLine);
    }
    // A box takes four lines. The second bar gives one rising box from 100 to 150; the third falls
    // from 150 to 70 and gives a rising box down to 100 and a falling one below it. That makes 4 +
    // 4 = 8 rising lines and 4 falling ones.
    EXPECT_EQ(8, rise);
    EXPECT_EQ(4, fall);
}

TEST_F(KLineTest, CompressedBarsWithoutVolumeTotalDrawOnlyTheirWicks) {
    owner.bars = {Bar(80, 180, 20, 120, 0)};
    Place(1);
    state.style = kStyleCompressed;
    // With a volume total of 0 no body is drawn. The two lines left are the wick above the body,
    // up to 180, and the one below it, down to 20.
    state.volumeTotal = 0.0;
    Begin();
    owner.painter.DrawKLineBars(Block());
    EXPECT_EQ(2u, dc->CallsOf("LineTo").size());
}

TEST_F(KLineTest, ExtremeLabelsStayInsideThePlot) {
    owner.bars = {Bar(80, 199, 20, 120)};
    Place(1);
    // The bar stands 5 px from the plot's right edge and its high of 199 is next to the top row,
    // so a label simply placed at the point would leave the plot on both sides.
    positions[0].x = 315.0f;
    FakeIndicator indicator;
    indicator.highest = ExtremeRecord{0, 199};
    owner.indicator = &indicator;
    Begin();
    owner.painter.DrawKLineBars(Block());
    const auto texts = dc->CallsOf("TextOut");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(CString("199"), texts[0].text);
    // The text is measured on the DC it was drawn on, so the check is on the label's real right
    // end: its start plus its width may reach 320 but not pass it.
    const CSize size = dc->GetTextExtent("199", 3);
    EXPECT_LE(texts[0].args[0] + size.cx, 320);
    EXPECT_GE(texts[0].args[1], 0);
}

TEST_F(KLineTest, VolumeSticksAtTheMinimumDrawNothing) {
    const int32_t volumes[] = {5, 5, 5};
    Place(3);
    VolumeSticksBlock b;
    b.positions = positions.data();
    b.volumes = volumes;
    b.count = 3;
    b.minimum = 5;
    b.maximum = 10;
    Begin();
    owner.painter.DrawVolumeSticks(b);
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
    // The first volume equals the minimum and again draws nothing, which leaves two sticks. The
    // colour follows the price against the one before: 9 after 10 falls, 11 after 9 rises. Count,
    // minimum and maximum carry over from the first draw.
    const int32_t some[] = {5, 10, 7};
    const int32_t prices[] = {10, 9, 11};
    b.volumes = some;
    b.prices = prices;
    b.risePen = chartenv::Color(chartenv::kRise);
    b.fallPen = chartenv::Color(chartenv::kFall);
    owner.painter.DrawVolumeSticks(b);
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(EnvColor(chartenv::kFall), lines[0].pen.lopnColor);  // price fell
    EXPECT_EQ(EnvColor(chartenv::kRise), lines[1].pen.lopnColor);
}

TEST_F(KLineTest, ValueLineNeverBridgesAnInvalidValue) {
    // Both ends of the int32 range stand for an invalid value. Only 20 and 30 are valid
    // neighbours; 10 and 40 each stand alone and get no line.
    const int32_t values[] = {10, 0x7FFFFFFF, 20, 30, INT32_MIN, 40};
    Place(6);
    ValueLineBlock b;
    b.positions = positions.data();
    b.values = values;
    b.count = 6;
    b.minimum = 0;
    b.maximum = 200;
    Begin();
    owner.painter.DrawValueLine(b);
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_EQ(1u, lines.size());  // only 20 -> 30
    // 80 is the x of index 3, the value 30: 20 + 20 * 3.
    EXPECT_EQ(80, lines[0].args[0]);
}

TEST_F(KLineTest, TickLineFinalSegmentStopsAtThePlotsRightEdge) {
    PriceSlot slots[2];
    slots[0].price = 50;
    slots[1].price = 60;
    // The plot starts at x = 30, so its right edge (330) differs from its width (300) and mixing
    // up the two would show. The positions end at 40, so the last segment has to be drawn on to
    // the edge, and the 340 px wide surface leaves room to see an overshoot.
    Layout(RECT{30, 0, 330, 200});
    Place(2);
    ValueLineBlock b;
    b.positions = positions.data();
    b.priceSlots = slots;
    b.count = 2;
    b.minimum = 0;
    b.maximum = 200;
    b.seriesFlags = 0x20000000;
    Begin(340, 200);
    owner.painter.DrawTickLine(b);
    EXPECT_EQ(330, dc->CallsOf("LineTo").back().args[0]);
}

TEST_F(KLineTest, CentredSticksGoUpAndDownFromTheMiddle) {
    const int32_t values[] = {50, -50, 0};
    Place(3);
    CentredSticksBlock b;
    b.positions = positions.data();
    b.values = values;
    b.count = 3;
    // A scale of 200 over 200 rows makes one unit one pixel, and the middle is row 100. The zero
    // value draws no stick, so three values give two lines.
    b.scale = 200;
    Begin();
    owner.painter.DrawCentredSticks(b);
    EXPECT_EQ(100, b.centre);
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(100 - 50 - 1, lines[0].args[1]);
    EXPECT_EQ(100 + 49 + 1, lines[1].args[1]);  // d = trunc(-50 + 0.5) = -49
}

// ---- signal marks and bitmap files ----------------------------------------------

namespace {

std::string Bmp(int w, int h, COLORREF c) {
    return testsupport::Bmp24Bytes(w, h, [c](int, int) { return c; });
}

// Signal marks may come from bitmap files below the program folder and link through handles to
// extra records. This fixture gives each test a scratch program folder and keeps the records alive
// for as long as their handles are registered.
class SignalTest : public KLineTest {
protected:
    void SetUp() override {
        KLineTest::SetUp();
        m_home = testsupport::MakeScratchDir("signals");
        SetProgramFolder(m_home.c_str());
    }
    void TearDown() override {
        // The directory caches outlive the test, so they are reset here, or a later test could be
        // given this scratch folder.
        ResetDirectoryCachesForTesting();
        // The registry holds raw pointers to the records in m_extras, so the handles go before
        // those members are destroyed. A test may already have released one itself.
        for (uint32_t h : m_handles) handles::Release(h);
        KLineTest::TearDown();
    }
    void WriteSignalBitmaps() {
        const char* names[] = {"开多.bmp", "开空.bmp", "平多.bmp", "平空.bmp"};
        for (const char* n : names) {
            // The path is built from GetDirectory(39), so the program folder must already be set,
            // as SetUp() does.
            const std::string file = std::string(GetDirectory(39).GetString()) + "程序化\\" + n;
            testsupport::WriteFileBytes(path::ToNative(file), Bmp(8, 6, RGB(0, 0, 255)));
        }
    }
    uint32_t Extra(int sequence) {
        // Each record is allocated on its own, so its address stays valid for the registry when
        // the vector grows.
        m_extras.push_back(std::make_unique<BarExtraRecord>(BarExtraRecord{0, sequence}));
        m_handles.push_back(handles::Register(m_extras.back().get(), kBarExtraHandleKind));
        return m_handles.back();
    }
    std::string m_home;
    std::vector<std::unique_ptr<BarExtraRecord>> m_extras;
    std::vector<uint32_t> m_handles;
};

}  // namespace

TEST_F(SignalTest, OpenLongBelowAndCloseShortAboveTheSameBar) {
    WriteSignalBitmaps();
    Begin();
    BarRecord bar = Bar(80, 150, 50, 120);
    bar.m_dwFlags = 0x4000 | 0x20000;
    owner.painter.DrawSignalMarks(100, 199, RECT{95, 40, 105, 160}, bar);
    const auto blits = dc->CallsOf("BitBlt");
    ASSERT_EQ(2u, blits.size());
    // The 8 px wide bitmap is centred on x = 100, so it starts at 96. Each mark keeps a gap of 4:
    // the lower one starts at 160 + 4 + 1 = 165, the upper one at 40 - 4 - 6 = 30, where 6 is the
    // bitmap's height.
    EXPECT_EQ(100 - 4, blits[0].args[0]);
    EXPECT_EQ(160 + 4 + 1, blits[0].args[1]);  // below the moved bottom
    EXPECT_EQ(40 - 4 - 6, blits[1].args[1]);   // above the moved top
    EXPECT_EQ(RGB(0, 0, 255), Image().ColorAt(100, 166));
}

TEST_F(SignalTest, SignalsLinkOnlyToASmallerSequenceNumber) {
    Begin();
    BarRecord first = Bar(80, 150, 50, 120), second = first;
    first.m_dwFlags = second.m_dwFlags = 0x8000;
    // The painter remembers the last linked signal from one call to the next. 5 after 3 draws the
    // link; 3 after 5 does not. ClearRecords() empties the recorded calls only, not that memory.
    first.m_dwExtraHandle = Extra(3);
    second.m_dwExtraHandle = Extra(5);
    owner.painter.DrawSignalMarks(100, 199, RECT{95, 40, 105, 160}, first);
    owner.painter.DrawSignalMarks(140, 199, RECT{135, 40, 145, 160}, second);
    EXPECT_EQ(1u, dc->CallsOf("LineTo").size());
    dc->ClearRecords();
    owner.painter.DrawSignalMarks(100, 199, RECT{95, 40, 105, 160}, first);  // 5 then 3: no link
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
}

TEST_F(SignalTest, ADeadHandleLinksNothingAndAFreshPaintForgetsTheAnchor) {
    owner.bars = {Bar(80, 150, 50, 120), Bar(80, 150, 50, 120)};
    owner.bars[0].m_dwFlags = owner.bars[1].m_dwFlags = 0x4000;
    owner.bars[0].m_dwExtraHandle = Extra(1);
    owner.bars[1].m_dwExtraHandle = Extra(2);
    Place(2);
    Begin();
    KLineBlock b = Block();
    b.first = 1;
    b.count = 1;
    // The positions run from the first visible bar, not from bar 0, so the pointer moves along
    // with first and the wick of bar 1 is at x = 40.
    b.positions = positions.data() + 1;
    owner.painter.DrawSignalMarks(20, 199, RECT{15, 40, 25, 160}, owner.bars[0]);
    dc->ClearRecords();
    owner.painter.DrawKLineBars(b);  // a new paint: the anchor of the earlier one is gone
    for (const DcRecord& r : dc->CallsOf("LineTo")) EXPECT_EQ(r.args[0], 40) << "only the bar's own wick";
    // The bar keeps its handle number, but the number no longer leads to a record. If it did,
    // sequence 1 followed by 2 would be a rising pair and would be linked.
    handles::Release(owner.bars[0].m_dwExtraHandle);
    BarRecord dead = owner.bars[0];
    dc->ClearRecords();
    owner.painter.DrawSignalMarks(60, 199, RECT{55, 40, 65, 160}, dead);
    owner.painter.DrawSignalMarks(80, 199, RECT{75, 40, 85, 160}, owner.bars[1]);
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
}

TEST_F(SignalTest, ImageMarksShowWithoutTheBitmapFiles) {
    Begin();
    BarRecord bar = Bar(80, 150, 50, 120);
    // Two kinds of mark are asked for at once. Flag 0x4000 needs its bitmap file, which this test
    // does not write, so there is no BitBlt; flag 0x1000 draws chart image 33, which needs no
    // file.
    bar.m_dwFlags = 0x4000 | 0x1000;
    owner.painter.DrawSignalMarks(100, 190, RECT{95, 40, 105, 160}, bar);
    EXPECT_TRUE(dc->CallsOf("BitBlt").empty());
    EXPECT_EQ(ChartImageMarkColor(33), Image().ColorAt(96 + kChartImageProbeX, 189 + kChartImageProbeY));
}

TEST_F(SignalTest, MalformedBitmapFilesDrawNothing) {
    const std::string good = Bmp(8, 6, RGB(0, 0, 255));
    std::string wrongMagic = good, oversized = good;
    wrongMagic[0] = 'X';
    oversized[14] = static_cast<char>(0xF0), oversized[15] = static_cast<char>(0xFF);  // header size 65520
    // The first case is cut off at 30 bytes, inside the BMP headers, which take 54 bytes together.
    // The others break the magic letter and claim a header far longer than the file.
    const std::string cases[] = {good.substr(0, 30), wrongMagic, oversized};
    Begin();
    for (const std::string& bytes : cases) {
        const std::string file = m_home + "bad.bmp";
        testsupport::WriteFileBytes(file, bytes);
        const CString path = path::FromNativeToSystem(file).c_str();
        const POINT end = DrawBitmapFile(dc.get(), 50, 60, path.GetString(), 0, 3);
        // A file that cannot be drawn returns the starting point unchanged, so a caller that goes
        // on from the returned point leaves no gap.
        EXPECT_EQ(50, end.x);
        EXPECT_EQ(60, end.y);
    }
    EXPECT_TRUE(dc->CallsOf("BitBlt").empty());
}
