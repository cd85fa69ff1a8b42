// Formula engine: compile throughput, evaluation of the usual chart
// indicators against hand-written loops over the same arrays, a whole-market
// selection pass on one thread and on all cores, and the recalculation after
// one new bar. Data are synthetic and deterministic (a fixed seed per stock,
// about 1.5 % of the bars without a close).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "app/FormulaSeries.h"
#include "app/OutputLine.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CVqDataSource.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaLibrary.h"
#include "formula/functions/FunctionTable.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr double kNone = InvalidFormulaValue;

// --- synthetic data ----------------------------------------------------------------

void MakeBars(uint32_t stock, int count, bool minutes, std::vector<BarRecord>& bars) {
    bars.resize(static_cast<size_t>(count));
    uint32_t seed = 0x9E3779B9u ^ (stock * 2654435761u);
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;  // 0..32767
    };
    double price = 5 + (stock % 97);
    for (int i = 0; i < count; ++i) {
        BarRecord& b = bars[static_cast<size_t>(i)];
        b = BarRecord{};
        b.m_dwDate = minutes ? 1503150930u + static_cast<uint32_t>(i % 240) : 20000101u + static_cast<uint32_t>(i);
        price = std::max(1.0, price * (1 + (static_cast<int>(next()) - 16384) / 16384.0 * 0.03));
        const int32_t close = static_cast<int32_t>(price * 1000);
        const int32_t spread = static_cast<int32_t>(price * 1000 * 0.02 * next() / 32768.0);
        b.m_nClose = close;
        b.m_nOpen = close - spread / 2 + static_cast<int32_t>(next() % 7) - 3;
        b.m_nHigh = std::max(b.m_nOpen, close) + spread;
        b.m_nLow = std::min(b.m_nOpen, close) - spread;
        b.m_dwVolume = 10000 + next() * 3;
        b.m_nAmount = static_cast<int32_t>(b.m_dwVolume) * 7;
        b.m_nExtra = 1000;
        if (next() % 200 < 3) b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = kNoBarValue;  // 1.5 % gaps
    }
}

// --- the engine set-up ---------------------------------------------------------------

struct Engine {
    Engine() {
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        RegisterBuiltinFunctions(&functions);
        library = new CExpressionMap;
        CExpressionMap* shared[3] = {library, nullptr, functions};
        SetSharedObjects(shared, 3);
    }
    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
};
Engine& TheEngine() {
    static Engine engine;
    return engine;
}

const char* const kChartSet[] = {
    "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);MA60:MA(CLOSE,60);",
    "input: SHORT(12), LONG(26), M(9);\r\nDIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,M);\r\n"
    "MACD:(DIF-DEA)*2,COLORSTICK;",
    "input: N(9), M1(3), M2(3);\r\nRSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\n"
    "K:SMA(RSV,M1,1);\r\nD:SMA(K,M2,1);\r\nJ:3*K-2*D;",
    "input: N1(6);\r\nLC:=REF(CLOSE,1);\r\nRSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;",
    "input: N(20), P(2);\r\nMID:MA(CLOSE,N);\r\nUPPER:MID+P*SQRT(MA(C*C,N)-MID*MID);\r\n"
    "LOWER:MID-P*SQRT(MA(C*C,N)-MID*MID);",
    "MAVOL5:MA(VOL,5);MAVOL10:MA(VOL,10);",
};

const char* const kCorpus[] = {
    "MA(C,5)",
    "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);MA60:MA(CLOSE,60);",
    "input: SHORT(12,2,200), LONG(26,10,200), M(9,2,200);\r\nDIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\n"
    "DEA:EMA(DIF,M);\r\nMACD:(DIF-DEA)*2,COLORSTICK;",
    "input: N(9), M1(3), M2(3);\r\nRSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\n"
    "K:SMA(RSV,M1,1);\r\nD:SMA(K,M2,1);\r\nJ:3*K-2*D;",
    "input: N1(6), N2(12), N3(24);\r\nLC:=REF(CLOSE,1);\r\n"
    "RSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;\r\n"
    "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100;\r\n"
    "RSI3:SMA(MAX(CLOSE-LC,0),N3,1)/SMA(ABS(CLOSE-LC),N3,1)*100;",
    "input: N(20), P(2);\r\nMID:MA(CLOSE,N);\r\nUPPER:MID+P*SQRT(MA(C*C,N)-MID*MID);\r\n"
    "LOWER:MID-P*SQRT(MA(C*C,N)-MID*MID);",
    "input: N(14), MM(6);\r\nMTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(LOW-REF(CLOSE,1))),N);\r\n"
    "HD:=HIGH-REF(HIGH,1);\r\nLD:=REF(LOW,1)-LOW;\r\nDMP:=SUM(IF(HD>0 AND HD>LD,HD,0),N);\r\n"
    "DMM:=SUM(IF(LD>0 AND LD>HD,LD,0),N);\r\nPDI:DMP*100/MTR;\r\nMDI:DMM*100/MTR;\r\n"
    "ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,MM);",
    "MAVOL5:MA(VOL,5);MAVOL10:MA(VOL,10);",
    "CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20)",
    "input: N(12);\r\nBIAS:(CLOSE-MA(CLOSE,N))/MA(CLOSE,N)*100;",
    "input: N(14);\r\nWR:100*(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N));",
    "input: N(12), M(6);\r\nROC:100*(CLOSE-REF(CLOSE,N))/REF(CLOSE,N);\r\nMAROC:MA(ROC,M);",
    "input: N(26);\r\nAR:SUM(HIGH-OPEN,N)/SUM(OPEN-LOW,N)*100;\r\n"
    "BR:SUM(MAX(0,HIGH-REF(CLOSE,1)),N)/SUM(MAX(0,REF(CLOSE,1)-LOW),N)*100;",
    "input: N(10), M(6);\r\nMTM:CLOSE-REF(CLOSE,N);\r\nMTMMA:MA(MTM,M);",
    "OBV:SUM(IF(CLOSE>REF(CLOSE,1),VOL,IF(CLOSE<REF(CLOSE,1),-VOL,0)),0);",
    "input: N(14);\r\nTYP:=(HIGH+LOW+CLOSE)/3;\r\nCCI:(TYP-MA(TYP,N))/(0.015*MA(ABS(TYP-MA(TYP,N)),N));",
    "input: N(12);\r\nPSY:COUNT(CLOSE>REF(CLOSE,1),N)/N*100;\r\nPSYMA:MA(PSY,6);",
    "input: N(5);\r\nVR:SUM(IF(CLOSE>REF(CLOSE,1),VOL,0),N)/SUM(IF(CLOSE<=REF(CLOSE,1),VOL,0),N)*100;",
    "{ turnover }\r\nX:=VOL/MA(VOL,5);\r\nVRATIO:X,COLORRED,LINETHICK2;",
    "IF C>O THEN BEGIN UP:=1; END ELSE UP:=0;\r\nS:UP;",
    "input: N(10);\r\nDMA1:MA(CLOSE,N)-MA(CLOSE,50);\r\nAMA:MA(DMA1,N);",
    "EXPMA1:EMA(CLOSE,12);EXPMA2:EMA(CLOSE,50);",
    "input: N(6);\r\nWMA1:WMA(CLOSE,N);\r\nDMA2:DMA(CLOSE,0.3);",
    "BARSLAST(CROSS(C,MA(C,20)));",
    "BARSCOUNT(C)>=120 AND C>REF(C,1)*1.095;",
    "input: N(20);\r\nHH:HHV(H,N),DOTLINE;\r\nLL:LLV(L,N),DOTLINE;",
    "A:=MOD(DATE,100);\r\nB:A=1 OR WEEKDAY=1;",
    "X:=ABS(C-O)/(H-L+0.001);\r\nDOJI:X<0.1;",
    "/* gap */ GAPUP:L>REF(H,1);GAPDN:H<REF(L,1);",
    "SUMBARS(VOL,CAPITAL*0+1000000);",
};

// Compiles and calculates every statement of a formula like a chart does.
class Chart {
public:
    Chart(const char* text, CVqDataSource* source) {
        m_formula = std::make_unique<CExpression>();
        m_formula->CompileSource(text);
        for (int i = 0; m_formula->m_pVarMap && i < m_formula->m_pVarMap->GetOrderedCount(); ++i) {
            auto* value = dynamic_cast<CExpValue*>(m_formula->m_pVarMap->GetOrderedAt(i));
            if (!value) continue;
            m_values.push_back(value);
            m_lines.push_back(std::make_unique<COutputLine>());
            m_lines.back()->m_pDataSource = source;
        }
    }
    void Calc(int first, int end) {
        for (size_t i = 0; i < m_values.size(); ++i) {
            COutputLine* line = m_lines[i].get();
            m_values[i]->Calc(&line, first, end, nullptr, nullptr);
        }
    }
    void Reset() {
        for (auto& line : m_lines) line->FreeValues();
    }
    size_t LineCount() const { return m_lines.size(); }

private:
    std::unique_ptr<CExpression> m_formula;
    std::vector<CExpValue*> m_values;
    std::vector<std::unique_ptr<COutputLine>> m_lines;
};

// --- hand-written loops over the same arrays -------------------------------------------

using V = std::vector<double>;
bool Has(double v) { return v != kNone; }

void Ma(const double* x, int n, int period, double* out) {
    int first = 0;
    while (first < n && !Has(x[first])) ++first;
    for (int i = 0; i < n; ++i) out[i] = kNone;
    for (int i = first; i < n; ++i) {
        double s = 0;
        int k = 0;
        for (int j = std::max(0, i - period + 1); j <= i; ++j)
            if (Has(x[j])) s += x[j], ++k;
        if (k) out[i] = s / k;
    }
}
void Ema(const double* x, int n, int period, double* out) {
    bool first = true;
    double y = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = kNone;
        if (!Has(x[i])) continue;
        const double prev = first ? x[i] : y;
        first = false;
        y = ((x[i] + x[i]) + prev * (period - 1)) / (period + 1);
        out[i] = y;
    }
}
void Sma(const double* x, int n, int period, int m, double* out) {
    bool seeded = false;
    double y = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = kNone;
        if (!Has(x[i])) continue;
        if (!seeded) {
            y = (x[i] * (period - m) + x[i] * m) / period;
            seeded = true;
            continue;
        }
        y = (y * (period - m) + x[i] * m) / period;
        out[i] = y;
    }
}
void Extreme(const double* x, int n, int period, bool high, double* out) {
    for (int i = 0; i < n; ++i) {
        double e = high ? -2147483648.0 : kNone;
        for (int j = std::max(0, i - period + 1); j <= i; ++j)
            if (Has(x[j]) && (high ? x[j] > e : x[j] < e)) e = x[j];
        out[i] = e != (high ? -2147483648.0 : kNone) ? e : kNone;
    }
}
double Sub(double a, double b) { return Has(a) && Has(b) ? a - b : 0; }

// The chart set by hand; returns a checksum so nothing is optimised away.
double HandChartSet(const double* c, const double* h, const double* l, const double* v, int n) {
    static thread_local V a, b, d, e, f, g;
    for (V* x : {&a, &b, &d, &e, &f, &g}) x->resize(static_cast<size_t>(n));
    double sum = 0;
    for (int p : {5, 10, 20, 60}) {
        Ma(c, n, p, a.data());
        sum += a[static_cast<size_t>(n - 1)];
    }
    Ema(c, n, 12, a.data());
    Ema(c, n, 26, b.data());
    for (int i = 0; i < n; ++i) d[i] = Sub(a[i], b[i]);
    Ema(d.data(), n, 9, e.data());
    for (int i = 0; i < n; ++i) f[i] = Sub(d[i], e[i]) * 2;
    sum += f[static_cast<size_t>(n - 1)];
    Extreme(l, n, 9, false, a.data());
    Extreme(h, n, 9, true, b.data());
    for (int i = 0; i < n; ++i) {
        const double num = Sub(c[i], a[i]), den = Sub(b[i], a[i]);
        d[i] = den != 0 ? num / den * 100 : 0;
    }
    Sma(d.data(), n, 3, 1, e.data());
    Sma(e.data(), n, 3, 1, f.data());
    for (int i = 0; i < n; ++i)
        g[i] = (Has(e[i]) ? 3 * e[i] : 0) - (Has(f[i]) ? 2 * f[i] : 0);
    sum += g[static_cast<size_t>(n - 1)];
    for (int i = 0; i < n; ++i) {
        const double diff = Sub(c[i], c[i > 0 ? i - 1 : 0]);
        a[i] = diff > 0 ? diff : 0;
        b[i] = std::fabs(diff);
    }
    Sma(a.data(), n, 6, 1, d.data());
    Sma(b.data(), n, 6, 1, e.data());
    for (int i = 0; i < n; ++i) f[i] = Has(d[i]) && Has(e[i]) && e[i] != 0 ? d[i] / e[i] * 100 : 0;
    sum += f[static_cast<size_t>(n - 1)];
    Ma(c, n, 20, a.data());
    for (int i = 0; i < n; ++i) d[i] = Has(c[i]) ? c[i] * c[i] : 0;
    Ma(d.data(), n, 20, b.data());
    for (int i = 0; i < n; ++i) {
        const double var = Sub(b[i], Has(a[i]) ? a[i] * a[i] : 0);
        const double w = 2 * (var >= 0 ? std::sqrt(var) : 0);
        e[i] = Has(a[i]) ? a[i] + w : 0;
        f[i] = Has(a[i]) ? a[i] - w : 0;
    }
    sum += e[static_cast<size_t>(n - 1)] + f[static_cast<size_t>(n - 1)];
    Ma(v, n, 5, a.data());
    Ma(v, n, 10, b.data());
    sum += a[static_cast<size_t>(n - 1)] + b[static_cast<size_t>(n - 1)];
    return sum;
}

struct Dataset {
    const char* name;
    int bars;
    bool minutes;
};
const Dataset kDatasets[] = {{"day2500", 2500, false}, {"day8000", 8000, false}, {"minute4800", 4800, true}};

void LoadSource(CVqDataSource& source, const std::vector<BarRecord>& bars, bool minutes) {
    source.SetStock(nullptr, minutes ? 1 : 6, -1, -1);
    source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
}

// --- benchmarks ---------------------------------------------------------------------------

void BM_Compile(benchmark::State& state) {
    TheEngine();
    const int count = static_cast<int>(sizeof kCorpus / sizeof kCorpus[0]);
    int failures = 0;
    for (auto _ : state) {
        for (const char* text : kCorpus) {
            CExpression formula;
            if (formula.CompileSource(text) != 0) ++failures;
            benchmark::DoNotOptimize(formula.GetRoot());
        }
    }
    state.counters["us_per_formula"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["formulas"] = count;
    state.counters["failed"] = failures / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMicrosecond);

void BM_ChartSet(benchmark::State& state) {
    TheEngine();
    const Dataset& data = kDatasets[state.range(0)];
    std::vector<BarRecord> bars;
    MakeBars(7, data.bars, data.minutes, bars);
    CVqDataSource source(nullptr, 0);
    LoadSource(source, bars, data.minutes);
    std::vector<std::unique_ptr<Chart>> charts;
    for (const char* text : kChartSet) charts.push_back(std::make_unique<Chart>(text, &source));
    const int n = source.GetBarCount();
    std::vector<double> c(static_cast<size_t>(n)), h(c), l(c), v(c);
    for (int i = 0; i < n; ++i) {
        c[static_cast<size_t>(i)] = source.GetKindArray(CVqDataSource::kClose)[i].m_dValue;
        h[static_cast<size_t>(i)] = source.GetKindArray(CVqDataSource::kHigh)[i].m_dValue;
        l[static_cast<size_t>(i)] = source.GetKindArray(CVqDataSource::kLow)[i].m_dValue;
        v[static_cast<size_t>(i)] = source.GetKindArray(CVqDataSource::kVolume)[i].m_dValue;
    }
    double engineSeconds = 0, handSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (auto& chart : charts) {
            chart->Reset();
            chart->Calc(0, 0);
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(HandChartSet(c.data(), h.data(), l.data(), v.data(), n));
        const auto t2 = Clock::now();
        engineSeconds += Seconds(t0, t1);
        handSeconds += Seconds(t1, t2);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetLabel(data.name);
    state.counters["engine_ns_per_bar"] = engineSeconds / iterations / n * 1e9;
    state.counters["hand_ns_per_bar"] = handSeconds / iterations / n * 1e9;
    state.counters["ratio"] = engineSeconds / handSeconds;
}
BENCHMARK(BM_ChartSet)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One selection pass over the whole market: per stock, load its bars into the
// thread's data source and evaluate the condition on the last bar.
void BM_MarketSelection(benchmark::State& state) {
    TheEngine();
    const int stocks = 5000, barsPerStock = 2500;
    const int threads = state.range(0) == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
    const char* condition = "CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20)";
    std::atomic<int> hits{0};
    double generateSeconds = 0;
    for (auto _ : state) {
        hits = 0;
        std::atomic<int> nextStock{0};
        std::vector<double> generation(static_cast<size_t>(threads), 0);
        auto work = [&](int t) {
            CExpression formula;
            formula.CompileSource(condition);
            CVqDataSource source(nullptr, 0);
            std::vector<BarRecord> bars;
            for (int s; (s = nextStock.fetch_add(1)) < stocks;) {
                const auto g0 = Clock::now();
                MakeBars(static_cast<uint32_t>(s), barsPerStock, false, bars);
                generation[static_cast<size_t>(t)] += Seconds(g0, Clock::now());
                LoadSource(source, bars, false);
                FormulaSeries context;
                context.m_pDataSource = &source;
                formula.EvaluateRoot(&context);
                if (context.GetValues() && context.GetValues()[barsPerStock - 1].m_dValue == 1) ++hits;
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
        work(0);
        for (auto& thread : pool) thread.join();
        generateSeconds += *std::max_element(generation.begin(), generation.end());
    }
    state.SetLabel(threads == 1 ? "one thread" : "all cores");
    state.counters["threads"] = threads;
    state.counters["hits"] = hits.load();
    state.counters["ns_per_bar"] = benchmark::Counter(
        static_cast<double>(stocks) * barsPerStock * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bar_generation_s"] = generateSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MarketSelection)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A new bar arrives: convert it alone and recalculate the chart set over the
// last 300 bars, against a full recalculation.
void BM_NewBar(benchmark::State& state) {
    TheEngine();
    const bool incremental = state.range(0) == 1;
    std::vector<BarRecord> bars;
    MakeBars(11, 2600, false, bars);
    CVqDataSource source(nullptr, 0);
    source.SetStock(nullptr, 6, -1, -1);
    std::vector<std::unique_ptr<Chart>> charts;
    for (const char* text : kChartSet) charts.push_back(std::make_unique<Chart>(text, &source));
    int count = 2500;
    for (auto _ : state) {
        state.PauseTiming();
        if (count >= 2600) count = 2500;
        source.SetData(bars.data(), count, 1, 1, 2, 1000, 2, 0, FALSE);
        for (auto& chart : charts) {
            chart->Reset();
            chart->Calc(0, 0);
        }
        state.ResumeTiming();
        ++count;
        source.SetData(bars.data(), count, 1, 1, 2, 1000, 2, 0, incremental ? TRUE : FALSE);
        for (auto& chart : charts) {
            if (incremental) {
                chart->Calc(count - 1, count);
            } else {
                chart->Reset();
                chart->Calc(0, 0);
            }
        }
    }
    state.SetLabel(incremental ? "last 300 bars" : "full recalculation");
}
BENCHMARK(BM_NewBar)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
