// Scrolling a K-line figure: each step moves the window by one bar and the
// price object rescans the visible bars for the scale. Measured against a
// plain min/max loop over the same windows; both must give the same extremes.
//
// One new bar: a KLINE figure with an MA overlay and a MACD figure take it
// through their data intake (indicator lines over the new bar, scale),
// against the formula engine calculating the same two formulas' lines over
// that bar directly. Both must give the same values on every bar.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <vector>

#include "app/Environment.h"
#include "app/OutputLine.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/BarBuffer.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaLibraryAccess.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"

namespace {

// Checks chart figures against independent calculations over the same generated bars, then reports
// how much longer the figures take. The scroll benchmark moves one figure through 1,000 positions
// and compares its scale with PlainExtremes(). The new-bar benchmark feeds each bar to a shared
// data source, then to the figures through FigureSet and to the engine through DirectLines.
// Library has to be set up before the figures, which look up their formulas by name, while
// DirectLines compiles the same texts itself. Both benchmarks take their counters from their own
// clock readings, so the work between those readings is left out of the ratios.
constexpr int kBars = 20000;
constexpr int kSteps = 1000;

std::vector<BarRecord> DayBars() {
    std::vector<BarRecord> bars(kBars);
    // A fixed seed gives the same bars in every run. The multiplication relies on unsigned
    // wrap-around.
    uint32_t seed = 12345;
    int32_t close = 10000;
    for (int i = 0; i < kBars; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Each close moves by -100 to +100 and is held at 1000 or above. The first step is +67, so
        // bar 0 closes at 10067, opens at 10047, and has a high of 10105 and a low of 9992.
        close += static_cast<int32_t>((seed >> 16) % 201) - 100;
        close = std::max(close, 1000);
        BarRecord& b = bars[i];
        // Simply one higher per bar, so the values ascend but are not calendar days.
        b.m_dwDate = 19900101u + static_cast<uint32_t>(i);
        b.m_nOpen = close - 20;
        // The open is 20 below the close, the high is at or above the close and the low at or
        // below the open, so every bar is consistent. The lowest possible low is 1000 - 20 - 79 =
        // 901.
        b.m_nClose = close;
        b.m_nHigh = close + static_cast<int32_t>((seed >> 8) % 80);
        b.m_nLow = close - 20 - static_cast<int32_t>((seed >> 4) % 80);
    }
    return bars;
}

struct Extremes {
    double max;
    double min;
};

// The same padded range as the price object, by hand.
Extremes PlainExtremes(const std::vector<BarRecord>& bars, int from, int to) {
    // The window is from up to but not including to. An empty one would leave these start values
    // crossed, with high below low.
    double high = INT_MIN, low = INT_MAX;
    for (int i = from; i < to; ++i) {
        high = std::max<double>(high, bars[i].m_nHigh);
        low = std::min<double>(low, bars[i].m_nLow);
    }
    // The order matters: low is widened by 5% of the range that already includes the raised high.
    // For 1100 and 1000, high becomes 1105 and low becomes 1000 - 105 * 0.05 = 994.75, not 995.
    // The check compares doubles exactly, so the steps must match the price object's.
    high += (high - low) * 0.05;
    low -= (high - low) * 0.05;
    return {high, low};
}

void BM_ScrollStep(benchmark::State& state) {
    std::vector<BarRecord> bars = DayBars();
    CVqView host;
    CBarBuffer buffer;
    buffer.SetBars(bars.data(), kBars);
    buffer.m_nBarCount = kBars;
    CDrawTechKLine figure(CRect(0, 0, 1002, 400), CRect(0, 0, 0, 0), "KLINE", 10, nullptr);
    figure.SetHost(&host);
    figure.m_pBarBuffer = &buffer;
    figure.m_pBars = bars.data();
    figure.SetBarCount(kBars);
    CTechAnalysisObj* price = figure.GetTechIndicator();
    // Read after the bar count is set, so that the plain loop covers the same number of bars as
    // the figure shows.
    const int visible = figure.m_nVisibleCount;
    // Samples 11 positions, 0, 97 and so on up to 970, before anything is timed.
    for (int step = 0; step < kSteps; step += 97) {
        figure.ScrollTo(nullptr, step, TRUE);
        Extremes plain = PlainExtremes(bars, step, std::min(step + visible, kBars));
        if (price->GetMax().m_dValue != plain.max || price->GetMin().m_dValue != plain.min) {
            state.SkipWithError("the figure and the plain loop disagree");
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    double figureSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int step = 0; step < kSteps; ++step) figure.ScrollTo(nullptr, step, FALSE);
        // Uses the scale after the last step, so the result of the scrolling counts as needed.
        benchmark::DoNotOptimize(price->GetMax().m_dValue);
        const auto t1 = Clock::now();
        for (int step = 0; step < kSteps; ++step) {
            Extremes e = PlainExtremes(bars, step, std::min(step + visible, kBars));
            benchmark::DoNotOptimize(e);
        }
        const auto t2 = Clock::now();
        figureSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Leaves the window at 1001, away from the position 0 where the next iteration starts. It
        // comes after t2, so neither sum includes it.
        figure.ScrollTo(nullptr, kSteps + 1, FALSE);
    }
    state.counters["visible"] = visible;
    state.counters["figure_us_per_step"] = figureSeconds * 1e6 / (state.iterations() * kSteps);
    state.counters["plain_us_per_step"] = plainSeconds * 1e6 / (state.iterations() * kSteps);
    state.counters["ratio"] = figureSeconds / plainSeconds;
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

// ---- one new bar -------------------------------------------------------------

constexpr const char* kMaText = "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);MA60:MA(CLOSE,60);";
constexpr const char* kMacdText =
    "input: SHORT(12), LONG(26), M(9);\r\nDIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,M);\r\n"
    "MACD:(DIF-DEA)*2,COLORSTICK;";
// Starting at 19,900 of the 20,000 bars leaves 100 to be added one by one before a restart is
// needed.
constexpr int kNewBarBase = kBars - 100;

// The formula library with MA and MACD, as the figures find them.
struct Library {
    Library() {
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        RegisterBuiltinFunctions(&functions);
        library = new CExpressionMap;
        CExpressionMap* shared[3] = {library, nullptr, functions};
        SetSharedObjects(shared, 3);
        InstallFormulaLibraryHooks();
        // The environment gets the same map that Add() fills, so entries added afterwards are
        // visible through it.
        GetEnvironment()->m_pFormulaMap1 = library;
        Add("MA", kMaText);
        Add("MACD", kMacdText);
    }
    void Add(const char* name, const char* text) {
        auto* formula = new CExpression;
        formula->SetName(name);
        formula->m_byType = CExpression::kIndicator;
        formula->CompileSource(text);
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        CString key;
        // The key is the digit 1 followed by the name, so MA is stored under "1MA" and MACD under
        // "1MACD".
        key.Format("1%s", name);
        library->AddFormulaValue(key, value);
    }
    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
};

// A formula's lines calculated by the engine directly, as a chart set does.
class DirectLines {
public:
    DirectLines(const char* text, CVqDataSource* source) {
        m_formula.CompileSource(text);
        // A text that yields no variable map gives no lines. Entries that are not CExpValue are
        // skipped, and each one kept gets its own line, so m_values[i] and m_lines[i] always
        // belong together.
        for (int i = 0; m_formula.m_pVarMap && i < m_formula.m_pVarMap->GetOrderedCount(); ++i) {
            auto* value = dynamic_cast<CExpValue*>(m_formula.m_pVarMap->GetOrderedAt(i));
            if (!value) continue;
            m_values.push_back(value);
            m_lines.push_back(std::make_unique<COutputLine>());
            m_lines.back()->m_pDataSource = source;
        }
    }
    // Covers the bars from first up to but not including end: (0, count) calculates everything,
    // (count - 1, count) just the newest bar. For the short form the earlier bars must already
    // have been calculated into the same lines.
    void Calc(int first, int end) {
        for (size_t i = 0; i < m_values.size(); ++i) {
            // A local copy of the pointer, because Calc takes its address; m_lines keeps the
            // ownership.
            COutputLine* line = m_lines[i].get();
            // The line is sized for the bars first, as an indicator's lines are.
            if (end > line->GetCount()) line->Reserve(end, line->GetCount());
            m_values[i]->Calc(&line, first, end, nullptr, nullptr);
        }
    }
    void Reset() {
        // Drops the values but keeps the compiled formula and the line objects, so a restart does
        // not compile again.
        for (auto& line : m_lines) line->FreeValues();
    }
    // Every value of every line equal to the indicator's over count bars.
    bool Matches(const CTechAnalysisObj& indicator, int count) const {
        if (indicator.GetLineCount() != static_cast<int>(m_lines.size())) return false;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            const COutputLine* mine = m_lines[i].get();
            const COutputLine* theirs = indicator.GetLine(static_cast<int>(i));
            // Either side may hold more bars than count, but not fewer, since the loop below reads
            // that many from both.
            if (mine->GetCount() < count || theirs->GetCount() < count) return false;
            for (int b = 0; b < count; ++b)
                if (mine->GetValues()[b].m_dValue != theirs->GetValues()[b].m_dValue) return false;
        }
        return true;
    }

private:
    // Owns the values that m_values points to, so it has to live as long as they are used.
    // Declared first, it is destroyed last.
    CExpression m_formula;
    std::vector<CExpValue*> m_values;
    std::vector<std::unique_ptr<COutputLine>> m_lines;
};

// The page's figures: KLINE with MA over it, and MACD.
struct FigureSet {
    explicit FigureSet(CVqDataSource* source) : source(source) {
        // The order is relied on elsewhere: index 1 is MA and index 2 is MACD, both here and in
        // the check against the engine.
        for (const char* name : {"KLINE", "MA", "MACD"}) {
            auto figure = std::make_unique<CDrawTechKLine>(CRect(0, 0, 1002, 300), CRect(0, 0, 0, 0), name, 10, nullptr);
            figure->SetHost(&host);
            // The figures keep pointers to this object's own host and buffer, so a FigureSet must
            // stay where it was built. Both members are declared before the figures and therefore
            // outlive them.
            figure->m_pBarBuffer = &buffer;
            figures.push_back(std::move(figure));
        }
        figures[1]->m_bFlag1 = 1;
    }
    void Deliver(const std::vector<BarRecord>& bars, int count, int start) {
        // A start of 0 loads the whole series. With any other start just the bar at count - 1 is
        // stored, so the caller has to deliver bars one at a time and pass start = count - 1, as
        // in (19901, 19900).
        if (start == 0) {
            buffer.SetBars(bars.data(), count);
            buffer.m_nBarCount = count;
        } else {
            buffer.StoreLastBar(bars[static_cast<size_t>(count - 1)]);  // as the live update does
        }
        IndicatorDataNotification n;
        n.m_nKind = kWholeDataKind;
        n.m_nCount = count;
        n.m_nStart = start;
        // Taken after the buffer has been updated, so the notification points to the bars
        // including the new one.
        n.m_pBars = buffer.GetBars();
        n.m_pSource = source;
        for (auto& figure : figures) figure->OnIndicatorData(n, &host, FALSE, -1);
    }
    CVqDataSource* source;
    CVqView host;
    CBarBuffer buffer;
    std::vector<std::unique_ptr<CDrawTechKLine>> figures;
};

void BM_NewBar(benchmark::State& state) {
    // Static, because the benchmark function can be entered several times while the library should
    // be installed once.
    static Library library;
    std::vector<BarRecord> bars = DayBars();
    CVqDataSource source(nullptr, 0);
    source.SetStock(nullptr, 6, -1, -1);
    FigureSet set(&source);
    DirectLines ma(kMaText, &source), macd(kMacdText, &source);
    int count = kNewBarBase;
    auto restart = [&] {
        count = kNewBarBase;
        // The source gets its data first, since the figures and the engine lines both calculate
        // from it. The engine lines are emptied before their full calculation, so nothing remains
        // from the bars added in the previous round.
        source.SetData(bars.data(), count, 1, 1, 2, 1000, 2, 0, FALSE);
        set.Deliver(bars, count, 0);
        // The page shows the newest bars.
        for (auto& figure : set.figures) figure->ScrollTo(nullptr, count - figure->m_nVisibleCount, TRUE);
        for (DirectLines* lines : {&ma, &macd}) {
            lines->Reset();
            lines->Calc(0, count);
        }
    };
    auto newBar = [&](double& figureSeconds, double& engineSeconds) {
        ++count;
        // The source must know the new bar before either side runs, as both calculate bar count -
        // 1 from it.
        source.SetData(bars.data(), count, 1, 1, 2, 1000, 2, 0, TRUE);
        // Whichever side runs first after new data pays for filling the
        // engine's array cache, so the two take turns at going first.
        auto engine = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            ma.Calc(count - 1, count);
            macd.Calc(count - 1, count);
            engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        auto figures = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            set.Deliver(bars, count, count - 1);
            figureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
        // The first added bar makes count 19,901, which is odd, so the engine goes first; at
        // 19,902 the figures do.
        if (count % 2) {
            engine();
            figures();
        } else {
            figures();
            engine();
        }
    };
    restart();
    double figureSeconds = 0, engineSeconds = 0;
    newBar(figureSeconds, engineSeconds);
    // Compares every bar up to count, so it covers the full calculation as well as the single bar
    // just added.
    if (!ma.Matches(*set.figures[1]->GetTechIndicator(), count) ||
        !macd.Matches(*set.figures[2]->GetTechIndicator(), count)) {
        state.SkipWithError("the figures and the engine disagree");
        return;
    }
    // The checked bar is left out of the averages, which start from zero here.
    figureSeconds = engineSeconds = 0;
    int64_t bars_added = 0;
    for (auto _ : state) {
        // The bars run out at 20,000, and one more step would read past the end of the vector. The
        // restart goes back to 19,900, and neither of the two sums includes it.
        if (count >= kBars) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        newBar(figureSeconds, engineSeconds);
        ++bars_added;
    }
    state.counters["figures_us_per_bar"] = figureSeconds * 1e6 / static_cast<double>(bars_added);
    state.counters["engine_us_per_bar"] = engineSeconds * 1e6 / static_cast<double>(bars_added);
    state.counters["ratio"] = figureSeconds / engineSeconds;
}
BENCHMARK(BM_NewBar)->Unit(benchmark::kMicrosecond);

}  // namespace
