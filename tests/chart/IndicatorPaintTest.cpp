// A K-line page skeleton end to end: a KLINE figure with an MA overlay in one
// group and a MACD figure below, fed by one whole-data notification and
// painted on a recording DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "app/Environment.h"
#include "chart/figures/DragObjManager.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/indicators/SignalLineRecord.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/FormulaLibraryAccess.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/Time.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "tests/formula/EngineFixture.h"
#include "TestPageView.h"
#include "tests/support/FormulaMapSlot.h"

namespace {

constexpr int kBars = 120;
constexpr int16_t kAllPeriods = 0x3FE;  // one minute .. multi-day
constexpr DWORD kMacdId = 0x20002;

// Closes that rise and fall with a few flat bars (open = close).
std::vector<double> Closes() {
    // Tests call this again to work out expected values, so it must give the same result each
    // time.
    std::vector<double> closes;
    for (int i = 0; i < kBars; ++i) closes.push_back(10 + 0.6 * std::sin(i / 9.0) + (i % 7) * 0.05);
    return closes;
}

// A page view that records the signal lines it is handed.
class SignalHost : public charttest::TestPageView {
public:
    // Copies the record, so it can be read after the call; the line and object pointers inside it
    // still refer to the live indicator.
    int OnSignalLines(int code, const SignalLineRecord* record) override {
        codes.push_back(code);
        records.push_back(*record);
        return 1;
    }
    std::vector<int> codes;
    std::vector<SignalLineRecord> records;
};

// Builds a page with three figures over one buffer: price and average share the upper group, the
// oscillator has the lower one. Most tests call Deliver first, since the figures have no computed
// lines until then, and then draw into a recording DC or query the indicators directly.
class IndicatorPaintTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallFormulaLibraryHooks();
        testsupport::UseFormulaMap1(library);
        AddFormula("MA", "MA5:MA(CLOSE,5); MA10:MA(CLOSE,10);", CExpression::kOverMainFigure);
        AddFormula("MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2,COLORSTICK;", 0);
        // Fills the base fixture's bars; the next line then changes some of them, so the order
        // matters. Every tenth bar gets open equal to close, which is why tests that need a candle
        // body avoid those bars.
        UseCloses(Closes());
        for (int i = 0; i < kBars; i += 10) bars[static_cast<size_t>(i)].m_nOpen = bars[static_cast<size_t>(i)].m_nClose;
        buffer.m_pOwner = &page;
        page.SetHost(&host);
        const CRect top(0, 0, 800, 300), bottom(0, 300, 800, 450);
        kline = AddFigure("KLINE", top, kMainKLineKey);
        ma = AddFigure("MA", top, 0);
        ma->m_bFlag1 = 1;  // drawn over the candles
        macd = AddFigure("MACD", bottom, kMacdId);
        // Groups take figures by id; the page owns the figures themselves. The main group is added
        // to the page first and so is stacked on top.
        mainGroup = std::make_unique<CDragObjManager>(CRect(), &host, &page);
        mainGroup->AddFigure(kline->GetId(), TRUE);
        mainGroup->AddFigure(ma->GetId(), TRUE);
        macdGroup = std::make_unique<CDragObjManager>(CRect(), &host, &page);
        macdGroup->AddFigure(macd->GetId(), TRUE);
        page.AddFigureGroup(mainGroup.get());
        page.AddFigureGroup(macdGroup.get());
    }
    // Releases the formula map before the base fixture, which provides the library, tears down.
    void TearDown() override {
        testsupport::ReleaseFormulaMap1();
        EngineTest::TearDown();
    }

    void AddFormula(const char* name, const char* text, DWORD flags) {
        auto* formula = new CExpression;
        formula->SetName(name);
        formula->m_byType = CExpression::kIndicator;
        formula->CompileSource(text);
        // A text with compile messages stops here, before it reaches the library.
        ASSERT_EQ(MessageCodes(), std::vector<int>{}) << text;
        formula->AddFlags(flags);
        formula->m_wPeriodMask = kAllPeriods;
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        CString key;
        // The library key is the type digit plus the name, for example "1MA".
        key.Format("1%s", name);
        library->AddFormulaValue(key, value);
    }

    CDrawTechKLine* AddFigure(const char* name, const CRect& rect, DWORD id) {
        auto figure = std::make_unique<CDrawTechKLine>(rect, CRect(0, 0, 0, 0), name, 5, nullptr);
        // With an id of 0 the figure keeps the one it already has.
        if (id) figure->m_dwId = id;
        figure->SetHost(&host);
        figure->m_pBarBuffer = &buffer;
        // The page takes ownership and the list keeps a plain pointer. Deliver walks this list, so
        // a figure that a test adds must come before the Deliver call to receive the bars.
        figures.push_back(page.AddFigure(std::move(figure)));
        return figures.back();
    }

    // The page's whole-data notification to every figure.
    void Deliver() {
        buffer.SetBars(bars.data(), kBars);
        buffer.m_nBarCount = kBars;
        IndicatorDataNotification n;
        n.m_nKind = kWholeDataKind;
        n.m_nCount = kBars;
        // Points at the buffer's bars, so the buffer has to be filled before this line.
        n.m_pBars = buffer.GetBars();
        n.m_pSource = &source;
        for (CDrawTechKLine* figure : figures) figure->OnIndicatorData(n, &host, FALSE, -1);
    }

    // Picks out one line's strokes by pen colour, in drawing order, so that a test can match them
    // to bars by index.
    static std::vector<DcRecord> Segments(const CRecordingDC& dc, COLORREF color) {
        std::vector<DcRecord> out;
        for (const DcRecord& r : dc.CallsOf("LineTo"))
            if (r.pen.lopnColor == color) out.push_back(r);
        return out;
    }

    timeutil::ScopedTestClock clock{1700000000000};
    SignalHost host;
    // The page is declared after the host and the buffer, so it is destroyed before them, together
    // with the figures that point to both.
    CBarBuffer buffer;
    CCutTechAnalysis page;
    std::vector<CDrawTechKLine*> figures;  // owned by the page
    std::unique_ptr<CDragObjManager> mainGroup, macdGroup;
    CDrawTechKLine* kline = nullptr;
    CDrawTechKLine* ma = nullptr;
    CDrawTechKLine* macd = nullptr;
};

TEST_F(IndicatorPaintTest, OneNotificationComputesEveryFigure) {
    Deliver();
    CTechAnalysisObj* average = ma->GetTechIndicator();
    CTechAnalysisObj* oscillator = macd->GetTechIndicator();
    ASSERT_EQ(average->GetLineCount(), 2);
    ASSERT_EQ(oscillator->GetLineCount(), 3);
    ASSERT_EQ(average->GetDataLength(), kBars);
    // MA5 of the last bar over the last five closes.
    const std::vector<double> closes = Closes();
    double sum = 0;
    // Bars hold prices as whole thousandths, so each close is rounded the same way before
    // averaging: bar 1 is 10.1165 and counts as 10.117. The unrounded sum would miss the 1e-9
    // tolerance.
    for (int i = kBars - 5; i < kBars; ++i) sum += std::lround(closes[i] * 1000) / 1000.0;
    EXPECT_NEAR(average->GetLine(0)->GetValues()[kBars - 1].m_dValue, sum / 5, 1e-9);
    EXPECT_NE(oscillator->GetLine(2)->GetValues()[kBars - 1].m_dValue, kNone);
    // MACD lives below one unit: its scale keeps the real range.
    EXPECT_LT(macd->m_max.m_dValue - macd->m_min.m_dValue, 1.0);
    // Rules out an empty scale, which would also pass the check above.
    EXPECT_GT(macd->m_max.m_dValue, macd->m_min.m_dValue);
}

TEST_F(IndicatorPaintTest, MergedBarsReachEveryFigureOfTheBuffer) {
    // MergeBars is not handed a source as the notification in Deliver is, so the page must have
    // one before the merge.
    page.m_pDataSource = &source;
    // The newer half arrives first, then the older half overlapping it by ten bars.
    const int half = kBars / 2;
    page.MergeBars(buffer, bars.data() + half, kBars - half, &host, FALSE, 1);
    // The first call brought bars 60 to 119 and this one brings 0 to 69. The ten shared bars must
    // be merged and not doubled: 60 + 70 - 10 = 120.
    page.MergeBars(buffer, bars.data(), half + 10, nullptr, FALSE, 1);
    ASSERT_EQ(buffer.m_nSecondCount, kBars);
    ASSERT_EQ(buffer.m_nBarCount, kBars);
    for (int i = 0; i < kBars; ++i) EXPECT_EQ(buffer.GetBars()[i].m_dwDate, bars[i].m_dwDate) << i;
    EXPECT_EQ(page.m_bFullUpdate, 1);
    EXPECT_EQ(page.m_nCursorBar, -1);

    CTechAnalysisObj* average = ma->GetTechIndicator();
    ASSERT_EQ(average->GetDataLength(), kBars);
    const std::vector<double> closes = Closes();
    double sum = 0;
    for (int i = kBars - 5; i < kBars; ++i) sum += std::lround(closes[i] * 1000) / 1000.0;
    EXPECT_NEAR(average->GetLine(0)->GetValues()[kBars - 1].m_dValue, sum / 5, 1e-9);
    EXPECT_EQ(macd->GetTechIndicator()->GetDataLength(), kBars);
    // Every figure shows the newest bar.
    for (CDrawTechKLine* figure : figures) EXPECT_EQ(figure->LastVisibleBar(), kBars);
}

TEST_F(IndicatorPaintTest, ThePageStacksItsGroupsAndTheLowestDrawsTheDates) {
    page.LoadHeightRatios(0);  // no saved value, no current heights: the defaults
    // The default shares are equal, so the 800 rows split at 400. Resize passes this on from the
    // groups to their figures.
    ASSERT_EQ(page.Resize(CRect(0, 0, 800, 800), &host, 0), 1);
    EXPECT_EQ(mainGroup->GetBoundsRect(), CRect(0, 0, 800, 400));
    EXPECT_EQ(macdGroup->GetBoundsRect(), CRect(0, 400, 800, 800));
    EXPECT_EQ(kline->m_rect, CRect(0, 0, 800, 400));
    EXPECT_EQ(macd->m_rect, CRect(0, 400, 800, 800));
    EXPECT_EQ(kline->GetPainter()->m_dwFlags & painterflag::kBottomMargin, 0u);
    EXPECT_EQ(ma->GetPainter()->m_dwFlags & painterflag::kBottomMargin, 0u);
    // Only the lowest group keeps room for the dates, so the flag must be set here and clear on
    // both figures of the upper group.
    EXPECT_NE(macd->GetPainter()->m_dwFlags & painterflag::kBottomMargin, 0u);

    // From the current heights the shares keep the 1:1 split.
    page.m_rect = CRect(0, 0, 800, 800);
    // Wipes the shares left by the first part, so that the 0.5 values can only come from the
    // current heights, 400 of 800.
    std::fill(std::begin(page.m_fFigureRatio), std::end(page.m_fFigureRatio), 0.0f);
    page.LoadHeightRatios(1);
    EXPECT_FLOAT_EQ(page.m_fFigureRatio[0], 0.5f);
    EXPECT_FLOAT_EQ(page.m_fFigureRatio[1], 0.5f);
}

TEST_F(IndicatorPaintTest, CandlesSitOnTheirBarPositions) {
    Deliver();
    // Bars are checked by index below, which works only if all are in view. 120 bars at a pitch of
    // 5 take 600 pixels, so they fit.
    ASSERT_EQ(kline->m_nFirstBar, 0);
    ASSERT_EQ(kline->LastVisibleBar(), kBars);
    CRecordingDC dc(800, 450);
    kline->DrawContent(&dc, 0);
    // Each candle: a wick from high to low through its centre and a body
    // (a round shaded bar, its strips two pixels to the right) around it.
    std::set<LONG> wicks, bodies;
    const auto calls = dc.Calls();
    // A wick is recognised as a MoveTo followed directly by a LineTo in the same column but
    // another row. The loop starts at 1 because it looks back one call.
    for (size_t i = 1; i < calls.size(); ++i)
        if (calls[i].op == "LineTo" && calls[i - 1].op == "MoveTo" && calls[i].args[0] == calls[i - 1].args[0] &&
            calls[i].args[1] != calls[i - 1].args[1])
            wicks.insert(calls[i].args[0]);
    for (const DcRecord& r : dc.CallsOf("FillRect"))
        if (r.args.size() == 4)
            for (LONG x = r.args[0]; x < r.args[2]; ++x) bodies.insert(x - 2);
    for (int bar = 0; bar < kBars; ++bar) {
        const LONG x = static_cast<LONG>(kline->GetBarPos(bar));
        EXPECT_TRUE(wicks.count(x)) << "wick of bar " << bar;
        EXPECT_TRUE(bodies.count(x)) << "body of bar " << bar;
    }
    // The highest high and lowest low in view are the labelled extremes.
    CTechAnalysisObj* price = kline->GetTechIndicator();
    ExtremeRecord highest, lowest;
    BarRangeSums sums;
    // Works out the extremes separately from the drawing, to compare with the records the price
    // object holds after it.
    kline->GetHighLowIndex(0, kBars, highest, lowest, sums);
    ASSERT_NE(price->GetHighestRecord(), nullptr);
    ASSERT_NE(price->GetLowestRecord(), nullptr);
    EXPECT_EQ(price->GetHighestRecord()->m_nBar, highest.m_nBar);
    EXPECT_EQ(price->GetLowestRecord()->m_dValue, lowest.m_dValue);
    // The title names the price figure.
    bool named = false;
    // The name may be written by either text call, so both are searched.
    for (const DcRecord& r : dc.CallsOf("TextOut")) named = named || r.text == "KLINE";
    for (const DcRecord& r : dc.CallsOf("DrawText")) named = named || r.text == "KLINE";
    EXPECT_TRUE(named);
}

TEST_F(IndicatorPaintTest, TheAverageIsDrawnOnThePriceScale) {
    Deliver();
    CRecordingDC dc(800, 450);
    kline->DrawContent(&dc, 0);
    CChartPainterEx* pricePainter = kline->GetPainterEx();
    // Forgets the candles, so that everything recorded from here on belongs to the overlay.
    dc.ClearRecords();
    ma->DrawContent(&dc, 0);
    // The overlay's scale is the price scale in currency units.
    EXPECT_DOUBLE_EQ(ma->GetPainterEx()->GetMin() * 1000, pricePainter->GetMin());
    // The average is in currency and the bars in thousandths, hence the factor: 10.117 on one
    // scale is 10117 on the other.
    EXPECT_DOUBLE_EQ(ma->GetPainterEx()->GetMax() * 1000, pricePainter->GetMax());
    const COutputLine* ma5 = ma->GetTechIndicator()->GetLine(0);
    // 119 segments for 120 bars mean that even the first four bars, with fewer than five closes
    // behind them, have a value.
    const std::vector<DcRecord> segments = Segments(dc, ma5->m_LineAttr.color);
    // One segment per bar after the first, ending at that bar's value.
    ASSERT_EQ(segments.size(), static_cast<size_t>(kBars - 1));
    for (int bar = 1; bar < kBars; ++bar) {
        const DcRecord& s = segments[static_cast<size_t>(bar - 1)];
        EXPECT_NEAR(s.args[0], kline->GetBarPos(bar), 1.0) << bar;
        const double price = ma5->GetValues()[bar].m_dValue * 1000;
        // ValueToY counts upwards from the bottom of the plot, while recorded rows count
        // downwards, so it is subtracted from the bottom edge.
        const int y = pricePainter->m_nBottom - pricePainter->ValueToY(price);
        EXPECT_NEAR(s.args[1], y, 1.0) << bar;
    }
    // An overlay draws no axes of its own: only its two lines.
    EXPECT_EQ(dc.CallsOf("LineTo").size(), 2u * (kBars - 1));
}

TEST_F(IndicatorPaintTest, MacdSticksAndTitleValuesOfTheCursorBar) {
    Deliver();
    const int cursor = 100;
    // Set before drawing, because the title takes its values from this bar at that moment.
    macd->m_nCursorBar = cursor;
    CRecordingDC dc(800, 450);
    macd->DrawContent(&dc, 0);
    CTechAnalysisObj* indicator = macd->GetTechIndicator();
    // A stick per bar from the zero line, coloured by its sign.
    const COLORREF rise = chartenv::Color(chartenv::kRiseLine)->color;
    const COLORREF fall = chartenv::Color(chartenv::kFallLine)->color;
    int drawn = 0;
    for (const DcRecord& r : dc.CallsOf("LineTo")) drawn += (r.pen.lopnColor == rise || r.pen.lopnColor == fall);
    // This is a lower bound: one bar may go without a stick, and other strokes in these two
    // colours are counted too.
    EXPECT_GE(drawn, kBars - 1);
    // The title carries each line's value at the cursor bar.
    for (int n = 0; n < 3; ++n) {
        CString expected;
        // Uses the painter's own formatter, so the test follows its rounding and does not fix a
        // layout of its own.
        CChartPainter::FormatValue(2, expected, indicator->GetLine(n)->GetValues()[cursor].m_dValue);
        bool found = false;
        for (const DcRecord& r : dc.CallsOf("TextOut")) found = found || r.text == expected;
        for (const DcRecord& r : dc.CallsOf("DrawText")) found = found || r.text == expected;
        EXPECT_TRUE(found) << indicator->GetLine(n)->m_strName.GetString() << " " << expected.GetString();
    }
}

TEST_F(IndicatorPaintTest, HitTestsFindTheCandleAndTheLine) {
    Deliver();
    CRecordingDC dc(800, 450);
    kline->DrawContent(&dc, 0);
    ma->DrawContent(&dc, 0);
    CChartPainterEx* painter = kline->GetPainterEx();
    const int bar = 61;  // a bar with a body (every tenth is flat)
    const BarRecord& b = bars[bar];
    const int x = static_cast<int>(kline->GetBarPos(bar));
    // Halfway between open and close lies in the body whether the bar rises or falls.
    const int bodyY = painter->m_nBottom - painter->ValueToY((b.m_nOpen + b.m_nClose) / 2.0);
    const int count = kline->LastVisibleBar() - kline->m_nFirstBar;
    EXPECT_EQ(kline->GetTechIndicator()->HitTest(kline, POINT{x, bodyY}, 0, count, 0, nullptr), bar);
    const int emptyY = painter->m_nBottom - 2;  // far below every bar and average
    EXPECT_EQ(kline->GetTechIndicator()->HitTest(kline, POINT{x, emptyY}, 0, count, 0, nullptr), -1);

    CTechAnalysisObj* average = ma->GetTechIndicator();
    const COutputLine* ma5 = average->GetLine(0);
    // The overlay shares the price scale, so the price painter can place its value once that is
    // multiplied by 1000.
    const int lineY = painter->m_nBottom - painter->ValueToY(ma5->GetValues()[bar].m_dValue * 1000);
    COutputLine* hit = nullptr;
    // The result is the bar, and the last argument receives the line that was hit.
    EXPECT_EQ(average->HitTest(ma, POINT{x, lineY}, 0, count, 0x4000, &hit), bar);
    EXPECT_EQ(hit, ma5);
    EXPECT_EQ(average->HitTest(ma, POINT{x, emptyY}, 0, count, 0x4000, &hit), -1);
    // The point would hit, but a count of 121 reaches beyond the 120 computed values, so the
    // request is refused before anything is read there.
    EXPECT_EQ(average->HitTest(ma, POINT{x, lineY}, 0, kBars + 1, 0, nullptr), -1);  // beyond the data
}

TEST_F(IndicatorPaintTest, AnOverlayFormulaCanHideThePriceBars) {
    Deliver();
    CTechAnalysisObj* average = ma->GetTechIndicator();
    EXPECT_TRUE(average->ApplyMainChartOverlay());
    EXPECT_TRUE(kline->GetTechIndicator()->IsLinesEnabled());
    // The result stays true with this flag; what changes is that applying the overlay now switches
    // off the price object's lines.
    average->GetFormula()->AddFlags(128);
    EXPECT_TRUE(average->ApplyMainChartOverlay());
    EXPECT_FALSE(kline->GetTechIndicator()->IsLinesEnabled());
    CRecordingDC dc(800, 450);
    kline->DrawContent(&dc, 0);
    for (const DcRecord& r : dc.CallsOf("FillSolidRect")) EXPECT_GT(r.args[0], 790) << "a candle body";
    // Not an overlay formula, or not in the price figure's group: nothing.
    EXPECT_FALSE(macd->GetTechIndicator()->ApplyMainChartOverlay());
    // Leaving the group does not end the figure's life, since the page owns it, so its indicator
    // can still be asked. The formula is still an overlay; only the price figure's group is
    // missing.
    mainGroup->RemoveFigure(ma->GetId(), FALSE);
    EXPECT_FALSE(average->ApplyMainChartOverlay());
}

TEST_F(IndicatorPaintTest, FormulaChangesRecomputeTheFiguresThatUseThem) {
    Deliver();
    CTechAnalysisObj* oscillator = macd->GetTechIndicator();
    const double real = oscillator->GetLine(0)->GetValues()[50].m_dValue;
    // Plants a value that no calculation here would give. If it survives an update nothing was
    // computed; if the real value is back, the line was recalculated.
    auto poke = [&] { oscillator->GetLine(0)->GetValues()[50].m_dValue = 12345; };
    auto value = [&] { return oscillator->GetLine(0)->GetValues()[50].m_dValue; };
    poke();
    // Forgets redraws requested during Deliver, so that the list shows only what the update asks
    // for.
    host.redrawn.clear();
    macd->OnFormulaUpdate(&host, 7, ma->GetTechIndicator()->GetFormula());
    EXPECT_EQ(value(), 12345);  // not its formula: nothing computed or drawn
    EXPECT_TRUE(host.redrawn.empty());
    macd->OnFormulaUpdate(&host, 7, oscillator->GetFormula());
    EXPECT_DOUBLE_EQ(value(), real);
    EXPECT_FALSE(host.redrawn.empty());
    poke();
    // RegisterWindowMessage returns the same number for the same text, so this matches the id of
    // the broadcast. It recalculates even though the formula passed belongs to another figure,
    // unlike code 7 above.
    macd->OnFormulaUpdate(&host, RegisterWindowMessage("Compile Update Data"), ma->GetTechIndicator()->GetFormula());
    EXPECT_DOUBLE_EQ(value(), real);  // every formula changed
}

// A parameter changed in the library (调整指标参数, the formula editor) is
// taken by the figures drawing the formula: its parameter text and values.
TEST_F(IndicatorPaintTest, AChangedParameterIsTakenByTheFiguresThatUseIt) {
    // The first number of each input becomes the parameter text, here "(12,26)".
    AddFormula("OSC", "Input: SHORT(12,2,200),LONG(26,2,200); DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);", 0);
    CDrawTechKLine* osc = AddFigure("OSC", CRect(0, 450, 800, 600), 0);
    Deliver();
    CExpression* formula = osc->GetTechIndicator()->GetFormula();
    ASSERT_NE(formula, nullptr);
    ASSERT_EQ(osc->GetTechIndicator()->m_descriptor.m_strParams, "(12,26)");
    const double before = osc->GetTechIndicator()->GetLine(0)->GetValues()[kBars - 1].m_dValue;
    // Parameters keep their declaration order, so index 0 is SHORT.
    auto* shortPeriod = dynamic_cast<CNumericValue*>(formula->GetParamMap()->GetOrderedAt(0));
    ASSERT_NE(shortPeriod, nullptr);
    shortPeriod->SetValue(10);
    // Setting the value changes only the formula. The figure's parameter text and computed line
    // follow when it handles this update.
    osc->OnFormulaUpdate(&host, RegisterWindowMessage("Compile Update Data"), formula);
    EXPECT_EQ(osc->GetTechIndicator()->m_descriptor.m_strParams, "(10,26)");
    EXPECT_NE(osc->GetTechIndicator()->GetLine(0)->GetValues()[kBars - 1].m_dValue, before);
}

TEST_F(IndicatorPaintTest, ExportTextsOfTheLines) {
    Deliver();
    CTechAnalysisObj* oscillator = macd->GetTechIndicator();
    // The separator follows each entry, the last one included, and the value text below is built
    // the same way.
    EXPECT_EQ(oscillator->GetLineNamesText("\t"), "MACD.DIF\tMACD.DEA\tMACD.MACD\t");
    CString expected;
    for (int n = 0; n < 3; ++n) {
        CString cell;
        cell.Format("%-.3f,", oscillator->GetLine(n)->GetValues()[kBars - 1].m_dValue);
        expected += cell;
    }
    EXPECT_EQ(oscillator->GetValuesText(kBars - 1, ","), expected);
    // kBars is one past the last index; outside the data on either side the text is empty.
    EXPECT_EQ(oscillator->GetValuesText(kBars, ","), "");
    EXPECT_EQ(oscillator->GetValuesText(-1, ","), "");
}

// A clipboard of the test's own.
class RecordingClipboard : public ClipboardService {
public:
    // Installs itself for its own lifetime and the destructor puts back null, so a test needs only
    // a local object.
    RecordingClipboard() { SetClipboardServiceForTesting(this); }
    ~RecordingClipboard() override { SetClipboardServiceForTesting(nullptr); }
    BOOL SetBytes(UINT, const std::string& bytes) override {
        held = bytes;
        ++sets;
        return TRUE;
    }
    // The format is ignored, as there is one slot. Reading fails until something has been stored.
    BOOL GetBytes(UINT, std::string& bytes) override {
        bytes = held;
        return sets > 0;
    }
    std::string held;
    int sets = 0;
};

TEST_F(IndicatorPaintTest, CopyDataPutsEveryBarOnTheClipboard) {
    Deliver();
    RecordingClipboard clipboard;
    MessageBoxRecorder boxes;
    CTechAnalysisObj* oscillator = macd->GetTechIndicator();
    // Row 3 must then show an empty cell between two tabs, so the later columns stay aligned.
    oscillator->GetLine(1)->GetValues()[3].m_dValue = kNone;  // a missing value
    EXPECT_EQ(oscillator->OnCommand(28719, 0), 1);
    CString text;
    ASSERT_TRUE(GetClipboardTextGbk(text));
    const std::string all = text.GetString();
    EXPECT_EQ(all.substr(0, all.find("\r\n")), " 时  间  \tDIF\tDEA\tMACD\t");
    CString row;
    row.Format("\r\n%d\t%f\t\t%f\t\r\n", static_cast<int>(bars[3].m_dwDate),
               oscillator->GetLine(0)->GetValues()[3].m_dValue, oscillator->GetLine(2)->GetValues()[3].m_dValue);
    EXPECT_NE(all.find(row.GetString()), std::string::npos);
    // One line break ends the header and one ends each bar's row: 120 + 1 = 121.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), kBars + 1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "数据已复制到剪贴板上！");

    // The price object copies its bars.
    EXPECT_EQ(kline->GetTechIndicator()->CopyDataToClipboard(28719, 0), 1);
    ASSERT_TRUE(GetClipboardTextGbk(text));
    CString first;
    // The price object writes the raw whole units of the bars, not currency amounts.
    first.Format("\r\n%d\t%d\t%d\t%d\t%d\t%d\t%d\t\r\n", static_cast<int>(bars[0].m_dwDate), bars[0].m_nOpen,
                 bars[0].m_nHigh, bars[0].m_nLow, bars[0].m_nClose, static_cast<int>(bars[0].m_dwVolume),
                 bars[0].m_nAmount);
    EXPECT_NE(std::string(text.GetString()).find(first.GetString()), std::string::npos);

    // Without a bar buffer nothing is copied.
    macd->m_pBarBuffer = nullptr;
    // Taken before the refused command, so that an unchanged count proves the clipboard was left
    // alone.
    const int sets = clipboard.sets;
    EXPECT_EQ(oscillator->OnCommand(28719, 0), 0);
    EXPECT_EQ(clipboard.sets, sets);
    EXPECT_EQ(oscillator->OnCommand(28721, 0), 0);  // the frame's command
}

TEST_F(IndicatorPaintTest, ConditionAndSystemFormulasDrawOnThePriceScale) {
    Deliver();
    CTechAnalysisObj* oscillator = macd->GetTechIndicator();
    const double ownMax = macd->GetMaxValue().m_dValue;
    // The two scales have to differ first, or the equalities in the loop would prove nothing.
    ASSERT_NE(ownMax, kline->GetMaxValue().m_dValue);
    for (int kind : {2, 4, 8}) {
        // The kind changes after the data was delivered, so the choice between the figure's own
        // scale and the price scale is made when the values are asked for. Kind 1 brings back the
        // figure's own.
        oscillator->m_nFormulaKind = kind;
        EXPECT_EQ(macd->GetMinValue().m_dValue, kline->GetMinValue().m_dValue) << kind;
        EXPECT_EQ(macd->GetMaxValue().m_dValue, kline->GetMaxValue().m_dValue) << kind;
    }
    oscillator->m_nFormulaKind = 1;
    EXPECT_EQ(macd->GetMaxValue().m_dValue, ownMax);
}

// A frame's data sink that records the page commands it is sent.
class RecordingSink : public CFrameDataSinkBase {
public:
    // Clearing hasFrame makes the sink report no frame, as the last part of the test needs.
    CWnd* GetSinkFrame() override { return hasFrame ? &frame : nullptr; }
    int PageCommand(UINT command, LPARAM parameter) override {
        commands.push_back(command);
        // Keeps the address only, to compare it with the indicator's own descriptor.
        descriptors.push_back(reinterpret_cast<const CParamTexts*>(parameter));
        return answer;
    }
    bool hasFrame = true;
    int answer = 0;
    CWnd frame;
    std::vector<UINT> commands;
    std::vector<const CParamTexts*> descriptors;
};

TEST_F(IndicatorPaintTest, IndicatorCommandsAndParameterEditingGoToTheFrame) {
    Deliver();
    CTechAnalysisObj* oscillator = macd->GetTechIndicator();
    RecordingSink sink;
    // Constructing the sink is enough to make it the current one.
    ASSERT_EQ(GetFrameDataSink(), &sink);
    EXPECT_EQ(oscillator->OnCommand(28723, 0), 0);
    sink.answer = 1;
    // The sink's answer comes back as the command's result: 0 before and 1 now.
    EXPECT_EQ(oscillator->OnCommand(28720, 0), 1);
    EXPECT_EQ(sink.commands, (std::vector<UINT>{28723, 28720}));
    EXPECT_EQ(sink.descriptors.back(), &oscillator->m_descriptor);

    // The figure recomputes when the frame says the parameters changed.
    host.redrawn.clear();
    sink.answer = 0;
    // With an answer of 0 the parameters count as unchanged, so nothing is redrawn. With 1 the
    // figure is redrawn once.
    macd->EditProperties(0, &host);
    EXPECT_EQ(sink.commands.back(), 28721u);
    EXPECT_TRUE(host.redrawn.empty());
    sink.answer = 1;
    macd->EditProperties(0, &host);
    EXPECT_EQ(host.redrawn, (std::vector<CVqBase*>{macd}));

    // A sink without a frame runs nothing.
    sink.hasFrame = false;
    // The number sent so far must stay the same, which shows that the missing frame is noticed
    // before any command goes out.
    const size_t sent = sink.commands.size();
    EXPECT_EQ(oscillator->OnCommand(28723, 0), FALSE);
    EXPECT_FALSE(oscillator->EditParameters());
    EXPECT_EQ(sink.commands.size(), sent);
    // The price object has no parameters to edit and always recomputes.
    EXPECT_TRUE(kline->GetTechIndicator()->EditParameters());
}

TEST_F(IndicatorPaintTest, StockParametersFillAtMostTheParameterCount) {
    CTechAnalysisObj obj;
    obj.m_parameters = {5, 10};
    obj.LoadStockParameters("600000");  // nothing is stored under any key
    EXPECT_EQ(obj.m_parameters, (std::vector<int32_t>{5, 10}));
    EXPECT_TRUE(obj.m_strParamCode.IsEmpty());
    // The object has two parameters, so the third value is dropped. The code is remembered only
    // once values have really been applied.
    obj.ApplyStockParameters("600000", {7, 14, 21});
    EXPECT_EQ(obj.m_parameters, (std::vector<int32_t>{7, 14}));
    EXPECT_EQ(obj.m_strParamCode, "600000");
    obj.ApplyStockParameters("000001", {3});
    // A shorter list replaces only the leading values: 14 stays from the previous stock and does
    // not return to the original 10.
    EXPECT_EQ(obj.m_parameters, (std::vector<int32_t>{3, 14}));
}

TEST_F(IndicatorPaintTest, SignalLinesGoToTheHostAndMainChartSignalsToTheSource) {
    Deliver();
    CTechAnalysisObj* oscillator = macd->GetTechIndicator();
    COutputLine* signal = oscillator->GetLine(2);
    signal->m_wDrawKind = 8;
    // The line's own kind is not enough: the object's combined mask must carry the same bit.
    oscillator->m_wDrawTypes |= 8;
    signal->GetValues()[5].m_dValue = 12345;
    // The mode is both input and output: 1 asks for signal lines only, and the call writes back 0
    // after handing them to the host or -1 for a signal on the main chart.
    int mode = 1;
    oscillator->CalcRange(bars.data(), 0, kBars, &mode, macd, 0);
    ASSERT_EQ(host.codes, std::vector<int>{8});
    const SignalLineRecord& record = host.records[0];
    EXPECT_EQ(record.line, signal);
    EXPECT_EQ(record.lineIndex, 2);
    EXPECT_EQ(record.object, oscillator);
    EXPECT_EQ(record.ownerBarCount, kBars);
    EXPECT_EQ(record.periodCode, 6);
    EXPECT_EQ(signal->GetValues()[5].m_dValue, 12345);  // handed on, not calculated
    EXPECT_EQ(mode, 0);

    // A signal on the main chart: the source learns the visible bars.
    oscillator->GetLine(0)->m_wDrawKind = 1;
    oscillator->m_wDrawTypes |= 1;
    // The first call left 0 here, so the request must be set again.
    mode = 1;
    oscillator->CalcRange(bars.data(), 0, kBars, &mode, macd, 0);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(source.GetFigureFirstBar(), macd->m_nFirstBar);
    EXPECT_EQ(source.GetFigureEndBar(), macd->LastVisibleBar());
    // Without the signal-only mode the signal line is calculated again.
    oscillator->CalcRange(bars.data(), 0, kBars, nullptr, macd, 0);
    // The planted 12345 is gone, which shows that a null mode calculates the line and does not
    // hand it on.
    EXPECT_NE(signal->GetValues()[5].m_dValue, 12345);
}

}  // namespace
