// Formula engine: compile throughput, evaluation of the usual chart
// indicators against hand-written loops that give the same values (checked
// value by value before timing), a whole-market selection pass against a
// hand loop answering the same question on one thread and on all cores, and
// the recalculation after one new bar. Data are synthetic and deterministic
// (a fixed seed per stock, about 1.5 % of the bars without a close).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <time.h>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/FormulaSeries.h"
#include "app/OutputLine.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CVqDataSource.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaDataHost.h"
#include "app/RealtimeQuote.h"
#include "data/StockInfo.h"
#include "formula/FormulaLibrary.h"
#include "formula/LastBarSpan.h"
#include "formula/functions/FunctionTable.h"
#include "formula/functions/ScriptFunction.h"
#include "app/DirectoryTable.h"
#include "app/TrustedCodeLists.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/TrustedCode.h"
#include "platform/Path.h"
#include "platform/ScriptEngine.h"
#include "bench/PlainIndicators.h"
#include "tests/formula/IndicatorReference.h"

namespace {

using Clock = std::chrono::steady_clock;
// Wall time from a to b, so the earlier point goes first. RunSelection needs this clock because
// its work is spread over several threads, and the processor clock below sees the calling thread
// only.
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
// Processor time of the calling thread: a loaded machine stretches wall
// time, not the work done.
double ThreadCpuSeconds() {
    timespec t{};
    // Only the difference between two readings taken on the same thread has a meaning. Work done
    // by a helper thread would not show up in it, so code timed this way must stay on the calling
    // thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The median of some figures (the mean of the middle two for an even count).
double Median(std::vector<double> v) {
    // Guards the index m - 1 below, which would wrap around for an empty vector. The vector is
    // taken by value because sorting reorders it, and the callers keep their rounds in order.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    // Seven rounds give m = 3, the fourth smallest figure. Four figures give m = 2 and the mean of
    // v[1] and v[2].
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// --- synthetic data ----------------------------------------------------------------

void MakeBars(uint32_t stock, int count, bool minutes, std::vector<BarRecord>& bars) {
    bars.resize(static_cast<size_t>(count));
    // The seed depends on the stock number alone and the unsigned products wrap around, so a stock
    // number gives the same bars on each call and in each run. BM_MarketSelection relies on this
    // to find the same selected stocks again.
    uint32_t seed = 0x9E3779B9u ^ (stock * 2654435761u);
    auto next = [&seed] {
        // A linear congruential step modulo 2^32. Its low bits repeat with short periods, so the
        // lowest 16 are dropped and the next 15 are returned.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;  // 0..32767
    };
    // Start prices lie between 5 and 101, so stocks differ in price level and not only in their
    // random path.
    double price = 5 + (stock % 97);
    for (int i = 0; i < count; ++i) {
        BarRecord& b = bars[static_cast<size_t>(i)];
        b = BarRecord{};
        // Dates just count up as integers: bar 31 of a day series gets 20000132, which is no
        // calendar date. In a minute series the stamp repeats after 240 bars. Code that matches
        // bars by time has to write real dates over these, as BM_IndexQuoteText does.
        b.m_dwDate = minutes ? 1503150930u + static_cast<uint32_t>(i % 240) : 20000101u + static_cast<uint32_t>(i);
        // One step moves the price by at most 3 %. A draw of 24576 gives (24576 - 16384) / 16384 *
        // 0.03 = +1.5 %. The floor of 1.0 keeps a long fall from reaching zero, which would turn
        // later divisions by the close into special cases.
        price = std::max(1.0, price * (1 + (static_cast<int>(next()) - 16384) / 16384.0 * 0.03));
        // Prices are stored as whole thousandths, cut off and not rounded: 5.1239 becomes 5123.
        // The 1000 handed to SetData and to reference::Convert is the unit that belongs to this.
        const int32_t close = static_cast<int32_t>(price * 1000);
        // Up to just under 2 % of the price. Each bar takes five draws in a fixed order (price,
        // spread, open, volume, gap); adding, dropping or moving one changes all bars after it and
        // with them which seeds the selection finds.
        const int32_t spread = static_cast<int32_t>(price * 1000 * 0.02 * next() / 32768.0);
        b.m_nClose = close;
        b.m_nOpen = close - spread / 2 + static_cast<int32_t>(next() % 7) - 3;
        // High and low are built outward from the open and the close, so low <= open, close <=
        // high holds for each bar that has prices, even when the spread is 0.
        b.m_nHigh = std::max(b.m_nOpen, close) + spread;
        b.m_nLow = std::min(b.m_nOpen, close) - spread;
        b.m_dwVolume = 10000 + next() * 3;
        b.m_nAmount = static_cast<int32_t>(b.m_dwVolume) * 7;
        b.m_nExtra = 1000;
        // Three of 200 remainders are gaps. The draw is made whether or not the bar becomes one,
        // so the sequence stays in step. Only the four prices are blanked: date, volume and amount
        // stay, and the running price goes on from where it was.
        if (next() % 200 < 3) b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = kNoBarValue;  // 1.5 % gaps
    }
}

// --- the engine set-up ---------------------------------------------------------------

struct Engine {
    // The two members start as null before this body runs, and RegisterBuiltinFunctions fills
    // functions through its address. That has to happen before the shared array is built, because
    // the array takes copies of the pointers. The slots are positional: library first, an empty
    // slot, then the function table.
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
// Called for its effect: the first call does the set-up and later ones do nothing. Each benchmark
// calls it before it compiles a formula. The initialisation of a local static is thread-safe, and
// RunSelection's workers start only after the benchmark thread has been through here.
Engine& TheEngine() {
    static Engine engine;
    return engine;
}

// Other tables refer to these texts by position: kParts takes 0 to 4, kIndicators takes 3 and 4.
// The statement names are the keys by which the lines are matched with the plain loops, so
// renaming a statement here needs the same change in the loops. Statements assigned with := count
// as lines too, which is why the loops also produce RSV and LC.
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

// Used by BM_Compile alone, so these texts are compiled but never calculated. They mix inputs with
// and without bounds, drawing attributes, both comment styles, a BEGIN block and bare expressions,
// so that the mean cost covers more of the grammar than the chart set would.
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
        // The result is not looked at. A text that yields no lines leaves LineCount() at 0, and
        // callers notice it there or through FirstDifference, which reports a loop's line without
        // an engine line.
        m_formula->CompileSource(text);
        for (int i = 0; m_formula->m_pVarMap && i < m_formula->m_pVarMap->GetOrderedCount(); ++i) {
            // The map may hold entries of other types; only those that are a CExpValue become
            // lines. Going through the ordered access keeps the statements in the map's order,
            // which matters because later ones read earlier ones: MACD uses DIF and DEA.
            auto* value = dynamic_cast<CExpValue*>(m_formula->m_pVarMap->GetOrderedAt(i));
            if (!value) continue;
            m_values.push_back(value);
            m_names.push_back(m_formula->m_pVarMap->FindFormulaKeyByValue(value).str());
            m_lines.push_back(std::make_unique<COutputLine>());
            // Only the pointer is stored, so the source has to outlive the chart. The benchmarks
            // therefore declare the source before their charts, and destruction in reverse order
            // does the rest.
            m_lines.back()->m_pDataSource = source;
        }
    }
    // The callers pass 0, 0 for the whole series and count - 1, count for the newest bar alone.
    // Statements run in list order, so one that refers to an earlier one finds its values. Without
    // a Reset before it, the calculation runs over lines that are still filled.
    void Calc(int first, int end) {
        for (size_t i = 0; i < m_values.size(); ++i) {
            COutputLine* line = m_lines[i].get();
            m_values[i]->Calc(&line, first, end, nullptr, nullptr);
        }
    }
    // Empties the lines but keeps the line objects, so pointers from EngineLines stay usable.
    // Pointers to the values themselves are dead after this. The timed loops call it so that each
    // pass fills its lines again, the cost of their memory included.
    void Reset() {
        for (auto& line : m_lines) line->FreeValues();
    }
    size_t LineCount() const { return m_lines.size(); }
    const std::string& LineName(size_t i) const { return m_names[i]; }
    const COutputLine& Line(size_t i) const { return *m_lines[i]; }

private:
    // m_values holds plain pointers found in this formula's map, so the formula must live as long
    // as they are used. Being declared first, it is destroyed last. The other three vectors run in
    // parallel: index i means the same statement in each.
    std::unique_ptr<CExpression> m_formula;
    std::vector<CExpValue*> m_values;
    std::vector<std::unique_ptr<COutputLine>> m_lines;
    std::vector<std::string> m_names;
};

// --- benchmarks ---------------------------------------------------------------------------

void BM_Compile(benchmark::State& state) {
    TheEngine();
    const int count = static_cast<int>(sizeof kCorpus / sizeof kCorpus[0]);
    int failures = 0;
    // Each iteration compiles the whole corpus once into fresh CExpression objects, so their
    // construction and destruction are part of the time. The root goes to DoNotOptimize to keep
    // the compiler from dropping the result.
    for (auto _ : state) {
        for (const char* text : kCorpus) {
            CExpression formula;
            if (formula.CompileSource(text) != 0) ++failures;
            benchmark::DoNotOptimize(formula.GetRoot());
        }
    }
    // kIsRate divides the number of formulas by the elapsed time and kInvert turns that into time
    // per formula. The value is in seconds; the console prints it with a scale suffix, so 12u
    // means 12 microseconds.
    state.counters["us_per_formula"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["formulas"] = count;
    // Failures per pass over the corpus, not in total: 2 bad texts in 100 iterations give 200 /
    // 100 = 2. The lower bound of 1 avoids a division by zero if no iteration ran.
    state.counters["failed"] = failures / std::max<int64_t>(1, state.iterations());
}
BENCHMARK(BM_Compile)->Unit(benchmark::kMicrosecond);

// --- the chart set against the reference loops ----------------------------------------------

struct Dataset {
    const char* name;
    int bars;
    bool minutes;
};
// Benchmarks choose a row by its index, so the order is part of their arguments. BM_FirstCalc,
// BM_Function and BM_UserCall run rows 0 and 1 only, both day bars, and do not use the minutes
// flag.
const Dataset kDatasets[] = {{"day2500", 2500, false}, {"day8000", 8000, false}, {"minute4800", 4800, true}};

// Sets the period first, then hands over the bars. The 1000 is the price unit and has to equal the
// one given to the plain loops' conversion, or the comparisons would fail on the first bar. The
// last argument of SetData is the switch BM_NewBar sets to TRUE for an appended bar.
void LoadSource(CVqDataSource& source, const std::vector<BarRecord>& bars, bool minutes) {
    source.SetStock(nullptr, minutes ? 1 : 6, -1, -1);
    source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
}

// The plain loops written into the named output lines the engine's lines
// are compared with.
using HandLoop = void (*)(const reference::Fields&, int, reference::Lines&);
// The first call for a name creates the line; later calls with the same n leave its memory alone,
// so repeated timed passes write into buffers that already exist. Callers take data() of several
// lines in a row and use them together, so adding a name must not move the values of another.
std::vector<double>& Line(reference::Lines& lines, const char* name, int n) {
    std::vector<double>& line = lines[name];
    line.resize(static_cast<size_t>(n));
    return line;
}
void PlainMaLines(const reference::Fields& f, int n, reference::Lines& lines) {
    plain::Ma(f.close.data(), n, 5, Line(lines, "MA5", n).data());
    plain::Ma(f.close.data(), n, 10, Line(lines, "MA10", n).data());
    plain::Ma(f.close.data(), n, 20, Line(lines, "MA20", n).data());
    plain::Ma(f.close.data(), n, 60, Line(lines, "MA60", n).data());
}
void PlainMacdLines(const reference::Fields& f, int n, reference::Lines& lines) {
    plain::Macd(f.close.data(), n, Line(lines, "DIF", n).data(), Line(lines, "DEA", n).data(),
                Line(lines, "MACD", n).data());
}
// RSV is written although the formula only assigns it with :=, because the engine lists it as a
// line as well. Comparing it helps to locate an error: a wrong RSV is reported by itself and not
// just through K, D and J.
void PlainKdjLines(const reference::Fields& f, int n, reference::Lines& lines) {
    plain::Kdj(f.high.data(), f.low.data(), f.close.data(), n, Line(lines, "RSV", n).data(), Line(lines, "K", n).data(),
               Line(lines, "D", n).data(), Line(lines, "J", n).data());
}
void PlainRsiLines(const reference::Fields& f, int n, reference::Lines& lines) {
    plain::Rsi(f.close.data(), n, Line(lines, "LC", n).data(), Line(lines, "RSI1", n).data());
}
void PlainBollLines(const reference::Fields& f, int n, reference::Lines& lines) {
    plain::Boll(f.close.data(), n, Line(lines, "MID", n).data(), Line(lines, "UPPER", n).data(),
                Line(lines, "LOWER", n).data());
}
// Has to give the lines of the whole kChartSet, 18 in all: 4 averages, 3 for MACD, 4 for KDJ, 2
// for RSI, 3 for the band and 2 volume averages. No name occurs in two parts, so the calls can
// share one set of lines. The volume averages are done here because they have no entry in kParts.
void PlainChartSet(const reference::Fields& f, int n, reference::Lines& lines) {
    PlainMaLines(f, n, lines);
    PlainMacdLines(f, n, lines);
    PlainKdjLines(f, n, lines);
    PlainRsiLines(f, n, lines);
    PlainBollLines(f, n, lines);
    plain::Ma(f.volume.data(), n, 5, Line(lines, "MAVOL5", n).data());
    plain::Ma(f.volume.data(), n, 10, Line(lines, "MAVOL10", n).data());
}

// The parts of the chart set: each the formulas it calculates, the plain
// loop that gives the same lines and the tests' reference loop (timed too,
// as the reference the figures were once measured against).
struct ChartPart {
    const char* name;
    std::vector<const char*> formulas;
    HandLoop plain;
    HandLoop tests;
};
// Each row ties a formula to two loops that must write the same line names as its statements. The
// row numbers are listed again in the arguments of BM_ChartPart, so a new row runs only once it is
// added there.
const ChartPart kParts[] = {
    {"MA", {kChartSet[0]}, PlainMaLines, reference::MaLines},
    {"MACD", {kChartSet[1]}, PlainMacdLines, reference::MacdLines},
    {"KDJ", {kChartSet[2]}, PlainKdjLines, reference::KdjLines},
    {"RSI", {kChartSet[3]}, PlainRsiLines, reference::RsiLines},
    {"BOLL", {kChartSet[4]}, PlainBollLines, reference::BollLines},
};
void TestsChartSet(const reference::Fields& f, int n, reference::Lines& lines) {
    reference::MaLines(f, n, lines);
    reference::MacdLines(f, n, lines);
    reference::KdjLines(f, n, lines);
    reference::RsiLines(f, n, lines);
    reference::BollLines(f, n, lines);
    reference::VolumeLines(f, n, lines);
}

// The engine's lines of some charts by name.
using NamedLine = std::pair<std::string, const COutputLine*>;
// The result points at the charts' own line objects and copies no values. It stays valid while the
// charts live and shows whatever they calculated last, so it has to be read before the next Reset.
std::vector<NamedLine> EngineLines(const std::vector<std::unique_ptr<Chart>>& charts) {
    std::vector<NamedLine> lines;
    for (auto& chart : charts)
        for (size_t k = 0; k < chart->LineCount(); ++k) lines.emplace_back(chart->LineName(k), &chart->Line(k));
    return lines;
}

// The first engine line whose value differs in any bit from the loop's line
// of the same name ("" when all agree); `compared` counts the lines.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
std::string FirstDifference(const std::vector<NamedLine>& lines, const reference::Lines& expected, int n,
                            size_t* compared) {
    *compared = 0;
    // Engine lines the loop does not know are passed over, so a formula may have more of them than
    // the loop. The opposite case is caught at the end by comparing the counts.
    for (const auto& [name, line] : lines) {
        auto it = expected.find(name);
        if (it == expected.end()) continue;
        for (int i = 0; i < n; ++i) {
            // An engine line that is too short reads as -1 from its end on, so a missing tail is
            // reported as a difference at its first bar and nothing is read past the values.
            const double engine = i < line->m_nCount ? line->m_pValues[i].m_dValue : -1;
            if (SameBits(engine, it->second[static_cast<size_t>(i)])) continue;
            char message[200];
            // 17 significant digits are enough to tell two different doubles apart, so a
            // difference in the last bit is visible in the message. A longer text is cut off at
            // the buffer's size.
            std::snprintf(message, sizeof message, "%s bar %d: engine %.17g, loop %.17g", name.c_str(), i, engine,
                          it->second[static_cast<size_t>(i)]);
            return message;
        }
        ++*compared;
    }
    // Each loop line must have been met: if the loop wrote 4 lines and only 3 were found by name,
    // the check fails even though those 3 agree. This also catches a formula that did not compile.
    return *compared == expected.size() ? "" : "a loop's line has no engine line";
}

// Runs one chart set (or part) against its loops: the values of every line
// are compared with both loops' first, then all three are timed.
void RunChartComparison(benchmark::State& state, const Dataset& data, const std::vector<const char*>& formulas,
                        HandLoop hand, HandLoop tests, const char* label) {
    TheEngine();
    std::vector<BarRecord> bars;
    MakeBars(7, data.bars, data.minutes, bars);
    CVqDataSource source(nullptr, 0);
    LoadSource(source, bars, data.minutes);
    std::vector<std::unique_ptr<Chart>> charts;
    for (const char* text : formulas) charts.push_back(std::make_unique<Chart>(text, &source));
    const int n = source.GetBarCount();
    reference::Fields fields;
    // The loops get the numbers the source has already converted, so both sides start from the
    // same doubles and any difference comes from the calculation. It also keeps the conversion out
    // of the loops' time, just as SetData is outside the engine's.
    auto field = [&](int kind, std::vector<double>& out) {
        out.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = source.GetKindArray(kind)[i].m_dValue;
    };
    field(CVqDataSource::kOpen, fields.open);
    field(CVqDataSource::kHigh, fields.high);
    field(CVqDataSource::kLow, fields.low);
    field(CVqDataSource::kClose, fields.close);
    field(CVqDataSource::kVolume, fields.volume);

    // The lines have to be filled once before the check, since creating a chart only compiles it.
    // EngineLines may be called a single time because its pointers remain good through later
    // passes.
    for (auto& chart : charts) chart->Calc(0, 0);
    const std::vector<NamedLine> lines = EngineLines(charts);
    size_t compared = 0;
    for (HandLoop loop : {hand, tests}) {
        // A fresh set for each loop, so lines left by the first cannot stand in for lines the
        // second fails to write. The count is reset as well, so lines_compared is 18 for the chart
        // set and not 36.
        reference::Lines expected;
        loop(fields, n, expected);
        const std::string difference = FirstDifference(lines, expected, n, &compared);
        if (!difference.empty()) {
            state.SkipWithError(difference.c_str());
            return;
        }
    }

    double engineSeconds = 0, handSeconds = 0, testsSeconds = 0;
    reference::Lines scratch, testsScratch;
    // The three candidates take turns inside one iteration, so a change in the machine's speed
    // meets them about equally and the ratios stay usable. The framework's own time for the
    // iteration is the sum of the three; the separate figures come from the counters.
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        for (auto& chart : charts) {
            chart->Reset();
            chart->Calc(0, 0);
        }
        const double t1 = ThreadCpuSeconds();
        // The scratch lines live across iterations, so only the first pass pays for their memory.
        // The engine frees and refills its lines each time, and that cost is part of its figure.
        hand(fields, n, scratch);
        benchmark::DoNotOptimize(scratch.begin()->second.data());
        const double t2 = ThreadCpuSeconds();
        tests(fields, n, testsScratch);
        benchmark::DoNotOptimize(testsScratch.begin()->second.data());
        const double t3 = ThreadCpuSeconds();
        engineSeconds += t1 - t0;
        handSeconds += t2 - t1;
        testsSeconds += t3 - t2;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetLabel(std::string(label) + " " + data.name);
    // Seconds in total, then per iteration, then per bar. For example 0.05 s over 1,000 iterations
    // of 2,500 bars is 20 ns a bar. The ratios need no such scaling because both sides ran equally
    // often.
    state.counters["engine_ns_per_bar"] = engineSeconds / iterations / n * 1e9;
    state.counters["plain_ns_per_bar"] = handSeconds / iterations / n * 1e9;
    state.counters["ratio"] = engineSeconds / handSeconds;
    state.counters["tests_loop_ns_per_bar"] = testsSeconds / iterations / n * 1e9;
    state.counters["ratio_tests_loop"] = engineSeconds / testsSeconds;
    state.counters["lines_compared"] = static_cast<double>(compared);
}

void BM_ChartSet(benchmark::State& state) {
    const std::vector<const char*> formulas(std::begin(kChartSet), std::end(kChartSet));
    RunChartComparison(state, kDatasets[state.range(0)], formulas, PlainChartSet, TestsChartSet, "chart set");
}
BENCHMARK(BM_ChartSet)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ChartPart(benchmark::State& state) {
    const ChartPart& part = kParts[state.range(0)];
    RunChartComparison(state, kDatasets[state.range(1)], part.formulas, part.plain, part.tests, part.name);
}
// Five parts times three datasets, so 15 runs. Both lists hold plain indexes into kParts and
// kDatasets and do not follow changes in the size of those tables.
BENCHMARK(BM_ChartPart)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// --- the first calculation of one indicator ---------------------------------------------------
//
// What a chart does when it opens: the stock's bars handed to a fresh data
// source, then the indicator calculated into empty lines; beside it the
// plain loop reading the bar records, converting each field it reads as it
// reaches the bar, in its one pass. "Again" is the same chart calculated
// once more (its lines filled) beside the plain loop over the converted
// fields. Both are timed on the thread's processor clock.

// The fields a loop keeps as it converts them (the windows read back).
struct Kept {
    // Buffers the record readers convert into. The loops look back through them, so an element may
    // be read only after its bar has been taken.
    std::vector<double> close, high, low, volume;
    // Must run before one of the readers below is used: they hold bare pointers to these buffers
    // and check no length. Resizing afterwards could leave such a reader pointing at old memory.
    void Size(int n) {
        for (auto* v : {&close, &high, &low, &volume}) v->resize(static_cast<size_t>(n));
    }
    // Bundles the records, the field to read, its unit and the place for the converted values.
    // Nothing is converted here; that happens bar by bar while the loop runs, so the time falls
    // inside the loop's single pass.
    plain::Records Close(const BarRecord* b) { return {b, &BarRecord::m_nClose, 1000, close.data()}; }
    plain::Records High(const BarRecord* b) { return {b, &BarRecord::m_nHigh, 1000, high.data()}; }
    plain::Records Low(const BarRecord* b) { return {b, &BarRecord::m_nLow, 1000, low.data()}; }
    plain::Volumes Volume(const BarRecord* b) { return {b, volume.data()}; }
};

// One indicator's plain loop, either over the bar records (converting in
// its pass, into `kept`) or over fields converted before.
struct Inputs {
    // Chooses the mode. If it is set, kept must be set too and sized for at least n bars; if it is
    // null, fields must be set. BM_FirstCalc builds one object of each kind and runs the same loop
    // with both.
    const BarRecord* bars;  // null: read `fields`
    Kept* kept;
    const reference::Fields* fields;
};
using IndicatorLoop = void (*)(const Inputs&, int, reference::Lines&);

// Calls run with one of two different types, which is why callers pass lambdas with an auto
// parameter. Each loop is thus compiled once per kind of input, and no test of the mode is left
// inside the loop over the bars.
template <class Run>
void OnClose(const Inputs& in, Run run) {
    if (in.bars) run(in.kept->Close(in.bars));
    else run(plain::Ready{in.fields->close.data()});
}

// The period sits in the template argument because the table stores plain function pointers, which
// cannot carry a value. It also gives the line its name: 5 becomes MA5, which has to be the
// statement's name in the table.
template <int kPeriod>
void PlainMaLine(const Inputs& in, int n, reference::Lines& lines) {
    double* out = Line(lines, ("MA" + std::to_string(kPeriod)).c_str(), n).data();
    OnClose(in, [&](const auto& c) { plain::Ma(c, n, kPeriod, out); });
}
void PlainEmaLine(const Inputs& in, int n, reference::Lines& lines) {
    double* out = Line(lines, "EMA12", n).data();
    OnClose(in, [&](const auto& c) { plain::Ema(c, n, 12, out); });
}
void PlainMacd(const Inputs& in, int n, reference::Lines& lines) {
    double *dif = Line(lines, "DIF", n).data(), *dea = Line(lines, "DEA", n).data(),
           *macd = Line(lines, "MACD", n).data();
    OnClose(in, [&](const auto& c) { plain::Macd(c, n, dif, dea, macd); });
}
void PlainKdj(const Inputs& in, int n, reference::Lines& lines) {
    double *rsv = Line(lines, "RSV", n).data(), *k = Line(lines, "K", n).data(), *d = Line(lines, "D", n).data(),
           *j = Line(lines, "J", n).data();
    if (in.bars)
        plain::Kdj(in.kept->High(in.bars), in.kept->Low(in.bars), in.kept->Close(in.bars), n, rsv, k, d, j);
    else
        plain::Kdj(in.fields->high.data(), in.fields->low.data(), in.fields->close.data(), n, rsv, k, d, j);
}
void PlainRsi(const Inputs& in, int n, reference::Lines& lines) {
    double *lc = Line(lines, "LC", n).data(), *rsi = Line(lines, "RSI1", n).data();
    OnClose(in, [&](const auto& c) { plain::Rsi(c, n, lc, rsi); });
}
void PlainBoll(const Inputs& in, int n, reference::Lines& lines) {
    double *mid = Line(lines, "MID", n).data(), *upper = Line(lines, "UPPER", n).data(),
           *lower = Line(lines, "LOWER", n).data();
    OnClose(in, [&](const auto& c) { plain::Boll(c, n, mid, upper, lower); });
}
void PlainHhv(const Inputs& in, int n, reference::Lines& lines) {
    double* out = Line(lines, "HHV20", n).data();
    if (in.bars) plain::Hhv(in.kept->High(in.bars), n, 20, out);
    else plain::Hhv(in.fields->high.data(), n, 20, out);
}
void PlainLlv(const Inputs& in, int n, reference::Lines& lines) {
    double* out = Line(lines, "LLV20", n).data();
    if (in.bars) plain::Llv(in.kept->Low(in.bars), n, 20, out);
    else plain::Llv(in.fields->low.data(), n, 20, out);
}
// VOLUME, MAVOL1 and MAVOL2 in one pass: the volume and its two windows.
template <class In>
void VolumeAverages(const In& in, int n, double* volume, double* a5, double* a10) {
    // For record input this array is filled as the loop goes, so v[i] is valid only after
    // in.Take(i). The windows reach backwards only and therefore never touch an element that has
    // not been converted.
    const double* v = in.Values();
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        volume[i] = v[i];
        double s5 = 0, s10 = 0;
        int k5 = 0, k10 = 0;
        // The last ten bars, or fewer at the start: bar 12 sums bars 3 to 12, bar 4 sums bars 0 to
        // 4. Each window is added up afresh from its oldest bar, because a running sum would round
        // differently and fail the comparison bit for bit.
        for (int j = i >= 10 ? i - 9 : 0; j <= i; ++j)
            if (v[j] != reference::kNone) s10 += v[j], ++k10;
        for (int j = i >= 5 ? i - 4 : 0; j <= i; ++j)
            if (v[j] != reference::kNone) s5 += v[j], ++k5;
        // The divisor is the number of bars that had a value, not the period: four values in a
        // window of five are divided by 4. A window without a value gives kNone and avoids 0 / 0.
        a5[i] = k5 ? s5 / k5 : reference::kNone;
        a10[i] = k10 ? s10 / k10 : reference::kNone;
    }
}
void PlainVolume(const Inputs& in, int n, reference::Lines& lines) {
    double *volume = Line(lines, "VOLUME", n).data(), *a5 = Line(lines, "MAVOL1", n).data(),
           *a10 = Line(lines, "MAVOL2", n).data();
    if (in.bars) VolumeAverages(in.kept->Volume(in.bars), n, volume, a5, a10);
    else VolumeAverages(plain::Ready{in.fields->volume.data()}, n, volume, a5, a10);
}

// The windows' inputs of a loop that are no line of the formula.
double* Working(int slot, int n) { return reference::Scratch(slot, n).data(); }

void PlainObv(const Inputs& in, int n, reference::Lines& lines) {
    double *obv = Line(lines, "OBV", n).data(), *maobv = Line(lines, "MAOBV", n).data();
    if (in.bars) plain::Obv(in.kept->Close(in.bars), in.kept->Volume(in.bars), n, obv, maobv);
    else plain::Obv(plain::Ready{in.fields->close.data()}, plain::Ready{in.fields->volume.data()}, n, obv, maobv);
}
void PlainDmi(const Inputs& in, int n, reference::Lines& lines) {
    // Filled by position: first the nine lines the formula names, then four work arrays. The slots
    // must be four different ones, since two equal slots would make the loop overwrite its own
    // input. The five := statements are included because the engine lists them as lines.
    const plain::DmiLines o{Line(lines, "MTR", n).data(), Line(lines, "HD", n).data(),   Line(lines, "LD", n).data(),
                            Line(lines, "DMP", n).data(), Line(lines, "DMM", n).data(),  Line(lines, "PDI", n).data(),
                            Line(lines, "MDI", n).data(), Line(lines, "ADX", n).data(),  Line(lines, "ADXR", n).data(),
                            Working(0, n),                Working(1, n),                 Working(2, n),
                            Working(3, n)};
    if (in.bars)
        plain::Dmi(in.kept->High(in.bars), in.kept->Low(in.bars), in.kept->Close(in.bars), n, o);
    else
        plain::Dmi(plain::Ready{in.fields->high.data()}, plain::Ready{in.fields->low.data()},
                   plain::Ready{in.fields->close.data()}, n, o);
}
void PlainBollStd(const Inputs& in, int n, reference::Lines& lines) {
    double *mid = Line(lines, "MID", n).data(), *upper = Line(lines, "UPPER", n).data(),
           *lower = Line(lines, "LOWER", n).data();
    OnClose(in, [&](const auto& c) { plain::BollStd(c, n, mid, upper, lower); });
}
void PlainExpma(const Inputs& in, int n, reference::Lines& lines) {
    double *a = Line(lines, "EXP1", n).data(), *b = Line(lines, "EXP2", n).data();
    OnClose(in, [&](const auto& c) { plain::Expma(c, n, a, b); });
}
void PlainCci(const Inputs& in, int n, reference::Lines& lines) {
    double *typ = Line(lines, "TYP", n).data(), *cci = Line(lines, "CCI", n).data();
    if (in.bars)
        plain::Cci(in.kept->High(in.bars), in.kept->Low(in.bars), in.kept->Close(in.bars), n, typ, cci);
    else
        plain::Cci(plain::Ready{in.fields->high.data()}, plain::Ready{in.fields->low.data()},
                   plain::Ready{in.fields->close.data()}, n, typ, cci);
}
void PlainWr(const Inputs& in, int n, reference::Lines& lines) {
    double *wr1 = Line(lines, "WR1", n).data(), *wr2 = Line(lines, "WR2", n).data();
    if (in.bars)
        plain::Wr(in.kept->High(in.bars), in.kept->Low(in.bars), in.kept->Close(in.bars), n, wr1, wr2);
    else
        plain::Wr(plain::Ready{in.fields->high.data()}, plain::Ready{in.fields->low.data()},
                  plain::Ready{in.fields->close.data()}, n, wr1, wr2);
}
void PlainBias(const Inputs& in, int n, reference::Lines& lines) {
    double *b1 = Line(lines, "BIAS1", n).data(), *b2 = Line(lines, "BIAS2", n).data(),
           *b3 = Line(lines, "BIAS3", n).data();
    OnClose(in, [&](const auto& c) { plain::Bias(c, n, b1, b2, b3); });
}

// The demo library's texts (tools/demodata), their parameters as inputs.
const char* const kDemoMacd =
    "input: SHORT(12), LONG(26), MID(9);\r\n"
    "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;";
const char* const kDemoKdj =
    "input: N(9), M1(3), M2(3);\r\n"
    "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(RSV,M1,1);D:SMA(K,M2,1);J:3*K-2*D;";
// The band through STD, where kChartSet[4] works it out with SQRT from two averages. Both are in
// the table under names of their own, since they are different work for the engine and need
// different loops.
const char* const kDemoBoll =
    "input: N(20), P(2);\r\nMID:MA(CLOSE,N);UPPER:MID+P*STD(CLOSE,N);LOWER:MID-P*STD(CLOSE,N);";
const char* const kDemoDmi =
    "input: N(14), M(6);\r\n"
    "MTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(REF(CLOSE,1)-LOW)),N);"
    "HD:=HIGH-REF(HIGH,1);LD:=REF(LOW,1)-LOW;"
    "DMP:=SUM(IF(HD>0 AND HD>LD,HD,0),N);DMM:=SUM(IF(LD>0 AND LD>HD,LD,0),N);"
    "PDI:DMP*100/MTR;MDI:DMM*100/MTR;ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,M);ADXR:(ADX+REF(ADX,M))/2;";
// A period of 0 sums from the first bar on, so OBV is a running total while MAOBV has an ordinary
// window of 30 over it.
const char* const kDemoObv =
    "input: M(30);\r\nOBV:SUM(IF(CLOSE>REF(CLOSE,1),VOL,IF(CLOSE<REF(CLOSE,1),-VOL,0)),0);MAOBV:MA(OBV,M);";
const char* const kDemoWr =
    "input: N(10), N1(6);\r\n"
    "WR1:100*(HHV(HIGH,N)-CLOSE)/(HHV(HIGH,N)-LLV(LOW,N));"
    "WR2:100*(HHV(HIGH,N1)-CLOSE)/(HHV(HIGH,N1)-LLV(LOW,N1));";
const char* const kDemoCci = "input: N(14);\r\nTYP:=(HIGH+LOW+CLOSE)/3;CCI:(TYP-MA(TYP,N))/(0.015*AVEDEV(TYP,N));";
const char* const kDemoBias =
    "input: N1(6), N2(12), N3(24);\r\n"
    "BIAS1:(CLOSE-MA(CLOSE,N1))/MA(CLOSE,N1)*100;"
    "BIAS2:(CLOSE-MA(CLOSE,N2))/MA(CLOSE,N2)*100;"
    "BIAS3:(CLOSE-MA(CLOSE,N3))/MA(CLOSE,N3)*100;";
const char* const kDemoExpma = "input: M1(12), M2(50);\r\nEXP1:EMA(CLOSE,M1);EXP2:EMA(CLOSE,M2);";

struct Indicator {
    const char* name;
    const char* formula;
    IndicatorLoop plain;
};
// The loop in a row must write its lines under the names used in the formula of the same row;
// FirstDifference pairs them by name only. A loop line without a statement stops the benchmark,
// while a statement without a loop line is passed over.
const Indicator kIndicators[] = {
    {"MA5", "MA5:MA(CLOSE,5);", PlainMaLine<5>},
    {"MA10", "MA10:MA(CLOSE,10);", PlainMaLine<10>},
    {"MA20", "MA20:MA(CLOSE,20);", PlainMaLine<20>},
    {"MA60", "MA60:MA(CLOSE,60);", PlainMaLine<60>},
    {"EMA12", "EMA12:EMA(CLOSE,12);", PlainEmaLine},
    {"MACD", kDemoMacd, PlainMacd},
    {"KDJ", kDemoKdj, PlainKdj},
    {"HHV20", "HHV20:HHV(HIGH,20);", PlainHhv},
    {"LLV20", "LLV20:LLV(LOW,20);", PlainLlv},
    {"RSI6", kChartSet[3], PlainRsi},
    {"BOLL_SQRT", kChartSet[4], PlainBoll},
    {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,5);MAVOL2:MA(VOLUME,10);", PlainVolume},
    {"OBV30", kDemoObv, PlainObv},
    {"DMI", kDemoDmi, PlainDmi},
    {"BOLL_STD", kDemoBoll, PlainBollStd},
    {"EXPMA", kDemoExpma, PlainExpma},
    {"CCI14", kDemoCci, PlainCci},
    {"WR", kDemoWr, PlainWr},
    {"BIAS", kDemoBias, PlainBias},
};
// Derived from the table, so the registration of BM_FirstCalc picks up new rows by itself. With 19
// indicators and two datasets it makes 38 runs.
constexpr int kIndicatorCount = static_cast<int>(sizeof kIndicators / sizeof kIndicators[0]);

void BM_FirstCalc(benchmark::State& state) {
    TheEngine();
    const Dataset& data = kDatasets[state.range(0)];
    const Indicator& indicator = kIndicators[state.range(1)];
    std::vector<BarRecord> bars;
    MakeBars(7, data.bars, false, bars);
    const int n = data.bars;
    reference::Fields fields;
    reference::Convert(bars.data(), n, 1000, fields);
    Kept kept;
    kept.Size(n);
    // Two views of the same bars: the first converts while it runs and writes into kept, the
    // second reads the finished fields. Both hold bare pointers to the locals above, which must
    // stay in place until the benchmark ends.
    const Inputs records{bars.data(), &kept, nullptr}, converted{nullptr, nullptr, &fields};
    // The loop over records and over converted fields agree before either
    // is compared with the engine.
    reference::Lines expected, overFields;
    // Run before the clock matters, and needed for the result: the engine is compared with
    // expected only, so the loop over fields has to be shown equal to it here before its time can
    // count.
    indicator.plain(records, n, expected);
    indicator.plain(converted, n, overFields);
    for (const auto& [name, line] : expected) {
        if (std::memcmp(line.data(), overFields[name].data(), line.size() * sizeof(double)) == 0) continue;
        state.SkipWithError(("the plain loops over records and over fields disagree on " + name).c_str());
        return;
    }

    // Seven rounds, each some first calculations (about 20,000 bars) of the
    // engine and of the plain loop in turn; the figures are the medians of
    // the rounds. Every calculation is checked, outside the clock.
    constexpr int kRounds = 7;
    // Keeps a round near the same amount of work for each history: 8 calculations for 2,500 bars,
    // 2 for 8,000.
    const int repeats = std::max(1, 20000 / n);
    std::vector<double> first, again, plainFirst, plainAgain, firstRatio, againRatio;
    size_t compared = 0;
    reference::Lines out;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            double f = 0, a = 0, pf = 0, pa = 0;
            for (int r = 0; r < repeats; ++r) {
                // A new source and chart for each repeat, since a source used before might already
                // hold converted data. Both are made before the clock is read, so creating them
                // and compiling the formula do not count as part of the first calculation.
                auto source = std::make_unique<CVqDataSource>(nullptr, 0);
                source->SetStock(nullptr, 6, -1, -1);
                std::vector<std::unique_ptr<Chart>> charts;
                charts.push_back(std::make_unique<Chart>(indicator.formula, source.get()));
                const double t0 = ThreadCpuSeconds();
                // Belongs to the timed part on purpose: the plain loop it is set against also
                // starts from the raw records and pays for their conversion.
                source->SetData(bars.data(), n, 1, 1, 2, 1000, 2, 0, FALSE);
                charts[0]->Calc(0, 0);
                const double t1 = ThreadCpuSeconds();
                std::string difference = FirstDifference(EngineLines(charts), expected, n, &compared);
                const double t2 = ThreadCpuSeconds();
                // No Reset here: this measures a calculation over lines that are already filled,
                // on a source that already has its data. The comparison between the two runs lies
                // between t1 and t2 and is not counted.
                charts[0]->Calc(0, 0);
                const double t3 = ThreadCpuSeconds();
                if (difference.empty()) difference = FirstDifference(EngineLines(charts), expected, n, &compared);
                if (!difference.empty()) {
                    state.SkipWithError(difference.c_str());
                    return;
                }
                const double t4 = ThreadCpuSeconds();
                indicator.plain(records, n, out);
                benchmark::DoNotOptimize(out.begin()->second.data());
                const double t5 = ThreadCpuSeconds();
                // Writes into the same out lines as the pass before, so neither pass has to
                // allocate once the first repeat is over.
                indicator.plain(converted, n, out);
                benchmark::DoNotOptimize(out.begin()->second.data());
                const double t6 = ThreadCpuSeconds();
                f += t1 - t0;
                a += t3 - t2;
                pf += t5 - t4;
                pa += t6 - t5;
            }
            // Turns a round's seconds into ns per bar: with 8 repeats of 2,500 bars, 0.0002 s
            // becomes 10 ns.
            const double perBar = 1e9 / repeats / n;
            first.push_back(f * perBar);
            again.push_back(a * perBar);
            plainFirst.push_back(pf * perBar);
            plainAgain.push_back(pa * perBar);
            // The ratio is taken within a round and the median over the rounds afterwards. Both
            // sides of a round ran close together, so a slow spell of the machine largely cancels
            // out, which it would not in a quotient of two separate medians.
            firstRatio.push_back(f / pf);
            againRatio.push_back(a / pa);
        }
    }
    state.SetLabel(std::string(indicator.name) + " " + data.name);
    state.counters["first_ns_per_bar"] = Median(first);
    state.counters["plain_first_ns_per_bar"] = Median(plainFirst);
    state.counters["first_ratio"] = Median(firstRatio);
    state.counters["again_ratio"] = Median(againRatio);
    state.counters["lines_compared"] = static_cast<double>(compared);
}
// One iteration is enough because the function repeats the measurement in rounds of its own.
// Leaving the count to the framework would multiply the seven rounds.
BENCHMARK(BM_FirstCalc)->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, kIndicatorCount - 1, 1)})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// --- windows that reach back to the first bar ----------------------------------------------
//
// Functions whose window reaches back to the first bar (a period of 0, one
// longer than the history, a per-bar period growing with the bar): the cost
// a bar on 2,500 and on 8,000 bars in the same run, the medians of seven
// rounds on the thread's processor clock. A cost that grows with the
// history shows as a growth above 1 (about 3.2 for a whole-history scan).
// BARPOS+1 is a period that reaches bar 0 from every bar.

const char* const kWholeHistory[] = {
    "SUM(IF(CLOSE>REF(CLOSE,1),VOL,IF(CLOSE<REF(CLOSE,1),-VOL,0)),0)",
    "SUM(C,1)",
    "SUM(C,BARPOS+1)",
    "COUNT(C>O,0)",
    "COUNT(C>O,BARPOS+1)",
    "HHV(H,BARPOS+1)",
    "LLV(L,0)",
    "HHVBARS(H,0)",
    "LLVBARS(L,0)",
    "MA(C,100000)",
    "MA(C,BARPOS+1)",
    "REF(C,100000)",
    "SUMBARS(VOL,100000000)",
    "BACKSET(C>O,BARPOS+1)",
    "FILTERX(C>O,BARPOS+1)",
    "HOD(C,0)",
    "LOD(C,0)",
    "MD(C,0)",
    "SLOPE(C,100000)",
    "FORCAST(C,BARPOS+1)",
    "SYSSET(IF(C>O,C,0),0)",
    // A window whose first bar moves on over bars with values at every gap
    // (BARSCOUNT counts the bars with a close): summed afresh there; HHV
    // and COUNT take any window in constant time.
    "MA(C,BARSCOUNT(C))",
    "HHV(H,BARSCOUNT(H))",
    "COUNT(C>O,BARSCOUNT(C))",
};
constexpr int kWholeHistoryCount = static_cast<int>(sizeof kWholeHistory / sizeof kWholeHistory[0]);

// The median ns a bar of one formula over `bars` bars.
double WholeHistoryNsPerBar(const char* text, int bars) {
    std::vector<BarRecord> records;
    MakeBars(7, bars, false, records);
    CVqDataSource source(nullptr, 0);
    LoadSource(source, records, false);
    CExpression formula;
    formula.CompileSource(text);
    // 8 evaluations for 2,500 bars and 2 for 8,000, so both histories work through about the same
    // number of bars per round and their figures are equally steady.
    const int repeats = std::max(1, 20000 / bars);
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        const double t0 = ThreadCpuSeconds();
        for (int r = 0; r < repeats; ++r) {
            // A fresh result for each evaluation, so nothing calculated before can be taken over.
            // The source is loaded once outside the clock, and the figure is therefore the
            // function's cost without the conversion of the bars.
            FormulaSeries out;
            out.m_pDataSource = &source;
            benchmark::DoNotOptimize(formula.EvaluateRoot(&out));
        }
        rounds.push_back((ThreadCpuSeconds() - t0) / repeats / bars * 1e9);
    }
    return Median(rounds);
}

void BM_WholeHistory(benchmark::State& state) {
    TheEngine();
    const char* text = kWholeHistory[state.range(0)];
    {
        CExpression formula;
        // Checked here, in a scope of its own, because WholeHistoryNsPerBar does not look at the
        // result of its own compilation. Without this a misspelt function would be timed as if it
        // were very fast.
        if (formula.CompileSource(text) != 0) return state.SkipWithError("the formula does not compile");
    }
    double shortHistory = 0, longHistory = 0;
    for (auto _ : state) {
        shortHistory = WholeHistoryNsPerBar(text, 2500);
        longHistory = WholeHistoryNsPerBar(text, 8000);
    }
    state.SetLabel(text);
    state.counters["ns_per_bar_2500"] = shortHistory;
    state.counters["ns_per_bar_8000"] = longHistory;
    // Compares costs per bar, so constant work gives about 1 whatever the history. A scan back to
    // bar 0 costs in proportion to the history and gives 8000 / 2500 = 3.2.
    state.counters["growth"] = longHistory / shortHistory;
}
BENCHMARK(BM_WholeHistory)->DenseRange(0, kWholeHistoryCount - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- whole-market selection -----------------------------------------------------------------

constexpr int kStocks = 5000;
constexpr int kSelectionBars = 2500;
// 5,000 stocks are served from 250 different ones, each used 20 times, which keeps memory down to
// 250 histories. RunSelection maps a stock to its data by the remainder.
constexpr int kDistinctStocks = 250;
// The last bar's answer depends on 21 bars. The average of 10 for the bar before needs 11 and the
// count needs 10, but the highest high of the 20 bars before the last reaches back to last - 20.
// HandSelector, ReadySelector and LastBarSelector answer the same question without this text, so a
// change here must be carried over to them.
const char* const kCondition = "CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20)";

// The distinct stocks: the first seeds whose last bar the condition selects
// (so that the comparison of the selected sets means something) and
// unselected ones up to kDistinctStocks.
const std::vector<std::vector<BarRecord>>& SelectionBars() {
    // Built once on first use and never changed, so worker threads may read it without a lock.
    // BM_MarketSelection calls it early to keep the building out of the measurement.
    static const std::vector<std::vector<BarRecord>> bars = [] {
        constexpr int kWanted = 12;
        std::vector<std::vector<BarRecord>> hits, misses;
        reference::Fields fields;
        reference::SelectionScratch scratch;
        std::vector<BarRecord> stock;
        for (uint32_t seed = 0; seed < 20000 && (hits.size() < kWanted || hits.size() + misses.size() < kDistinctStocks);
             ++seed) {
            MakeBars(seed, kSelectionBars, false, stock);
            reference::Convert(stock.data(), kSelectionBars, 1000, fields, false);
            const bool hit = reference::Selected(fields, kSelectionBars, scratch);
            // Hits stop at 12 and misses at 250 - 12 = 238, so a full list has exactly 250 stocks;
            // surplus ones of either kind are dropped. The limit of 20,000 seeds ends the search
            // if hits are too rare, and the list is then shorter.
            if (hit && hits.size() < kWanted) hits.push_back(stock);
            else if (!hit && misses.size() + kWanted < kDistinctStocks) misses.push_back(stock);
        }
        // Hits spread among the misses.
        std::vector<std::vector<BarRecord>> all;
        // Takes one of each in turn until one kind runs out. With 12 hits these land at the even
        // positions 0 to 22 and only misses follow. As the list is gone through 20 times, 12 * 20
        // = 240 stocks of the market are selected.
        for (size_t i = 0; i < misses.size() || i < hits.size(); ++i) {
            if (i < hits.size()) all.push_back(hits[i]);
            if (i < misses.size()) all.push_back(misses[i]);
        }
        return all;
    }();
    return bars;
}

// One pass over the market on `threads` threads, stocks handed out one by
// one; selected[s] is 1 for a selected stock.
template <typename PerThread>
double RunSelection(int threads, std::vector<char>& selected) {
    selected.assign(kStocks, 0);
    // Fetched before the clock starts, so a first call that has to build the data does not count
    // as selection time.
    const std::vector<std::vector<BarRecord>>& stocks = SelectionBars();
    std::atomic<int> nextStock{0};
    const auto t0 = Clock::now();
    auto work = [&] {
        // Each thread makes its own worker, so workers need no locking and may keep buffers from
        // stock to stock. The constructor runs inside the measured time: compiling the condition
        // is part of the engine's figure, once per thread.
        PerThread worker;
        // fetch_add gives each number to exactly one thread, so each element of selected has a
        // single writer. The element type is char because a vector of bool packs neighbours into
        // one byte, and two threads would then write the same memory. Handing out single stocks
        // also evens out threads of different speed.
        for (int s; (s = nextStock.fetch_add(1)) < kStocks;)
            selected[static_cast<size_t>(s)] = worker.Select(stocks[static_cast<size_t>(s) % stocks.size()]);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: 8 threads mean 7 started here. If the core
    // count is reported as 0, none is started and the caller does the whole market alone.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // After the joins the workers' writes are visible to the caller, so selected may be read
    // without further synchronisation. The clock stops only after this, so the slowest thread sets
    // the time.
    for (auto& thread : pool) thread.join();
    return Seconds(t0, Clock::now());
}

// The engine: the thread's own compiled condition and data source; per
// stock SetData, then the condition calculated for the last bar.
struct EngineSelector {
    EngineSelector() { formula.CompileSource(kCondition); }
    char Select(const std::vector<BarRecord>& bars) {
        const int n = static_cast<int>(bars.size());
        // Hands over all bars of the stock, although only the last one is calculated below. This
        // is what separates this selector from SpanSelector, which hands over fewer bars.
        LoadSource(source, bars, false);
        FormulaSeries context;
        context.m_pDataSource = &source;
        // Asks for the half-open range n - 1 to n, which is the last bar alone. The result still
        // has n places, so the answer is read at n - 1 and not at 0.
        context.m_nFirst = n - 1;
        context.m_nEnd = n;
        formula.EvaluateRoot(&context);
        // A stock counts as selected only if there are values, one for each bar, and the last is
        // exactly 1. A failed evaluation or a missing value therefore reads as not selected.
        return context.GetValues() && context.GetCount() == n && context.GetValues()[n - 1].m_dValue == 1;
    }
    CExpression formula;
    CVqDataSource source{nullptr, 0};
};

// The hand loop: the same bar records, the fields it uses converted with
// the same units, the same question.
struct HandSelector {
    char Select(const std::vector<BarRecord>& bars) {
        const int n = static_cast<int>(bars.size());
        reference::Convert(bars.data(), n, 1000, fields, false);
        return reference::Selected(fields, n, scratch);
    }
    // Kept as members so that the buffers of one stock serve the next and the loop does not
    // measure allocation. Each thread has its own worker, so they are not shared.
    reference::Fields fields;
    reference::SelectionScratch scratch;
};

// The plain loop over ready arrays: every stock's fields converted before
// timing, MA(C,5) and MA(C,10) over all bars, the last bar's windows.
const std::vector<reference::Fields>& SelectionFields() {
    // Entry s belongs to entry s of SelectionBars; ReadySelector and LastBarSelector depend on the
    // two lists having the same order. Like the bars, the fields are built once and only read
    // afterwards.
    static const std::vector<reference::Fields> fields = [] {
        std::vector<reference::Fields> all(SelectionBars().size());
        for (size_t s = 0; s < all.size(); ++s)
            reference::Convert(SelectionBars()[s].data(), kSelectionBars, 1000, all[s], false);
        return all;
    }();
    return fields;
}
struct ReadySelector {
    char Select(const std::vector<BarRecord>& bars) {
        // The stock's number is recovered from the address of its bars, so the argument must be an
        // element of SelectionBars itself, as RunSelection passes it. A copy of the vector would
        // give a meaningless index.
        const reference::Fields& f = SelectionFields()[static_cast<size_t>(&bars - SelectionBars().data())];
        const int n = static_cast<int>(bars.size()), last = n - 1;
        if (n < 2) return 0;
        ma5.resize(bars.size());
        ma10.resize(bars.size());
        plain::Ma(f.close.data(), n, 5, ma5.data());
        plain::Ma(f.close.data(), n, 10, ma10.data());
        const double a0 = ma5[last - 1], b0 = ma10[last - 1], a1 = ma5[last], b1 = ma10[last];
        // The short average was at or below the long one and is now above it: 9.9 against 10.0,
        // then 10.2 against 10.1 is a cross. A missing average on either bar rules it out, since
        // kNone would otherwise be compared like a price.
        const bool cross = a0 != kNone && b0 != kNone && a1 != kNone && b1 != kNone && a0 <= b0 && a1 > b1;
        int up = 0;
        for (int i = last >= 9 ? last - 9 : 0; i <= last; ++i)
            up += f.close[i] != kNone && f.open[i] != kNone && f.close[i] > f.open[i];
        // Serves as the mark for no high found. It is tested again in the result, because a close
        // above it would otherwise count as a new high when the window held no value.
        double top = -2147483648.0;
        for (int i = last >= 19 ? last - 19 : 0; i <= last; ++i) {
            // The high of the bar before, as in REF(H,1), so the window covers last - 20 to last -
            // 1 and leaves out the high of the last bar. Bar 0 has no bar before it and uses its
            // own.
            const double h = f.high[i > 0 ? i - 1 : 0];
            if (h != kNone && h > top) top = h;
        }
        return cross && up >= 7 && top != -2147483648.0 && f.close[last] != kNone && f.close[last] > top;
    }
    // Declared here because the using declaration for the same name in this namespace comes only
    // further down.
    static constexpr double kNone = reference::kNone;
    std::vector<double> ma5, ma10;
};

// The engine over every bar of the stock, as the selection task ran before
// it asked for the span.
struct WholeSeriesSelector {
    WholeSeriesSelector() { formula.CompileSource(kCondition); }
    char Select(const std::vector<BarRecord>& bars) {
        const int n = static_cast<int>(bars.size());
        LoadSource(source, bars, false);
        FormulaSeries context;
        // The range is left at its defaults, unlike in EngineSelector, where it is narrowed to one
        // bar. The difference between these two is the gain from asking for the last bar only.
        context.m_pDataSource = &source;
        formula.EvaluateRoot(&context);
        return context.GetValues() && context.GetCount() == n && context.GetValues()[n - 1].m_dValue == 1;
    }
    CExpression formula;
    CVqDataSource source{nullptr, 0};
};

// The engine as a last-bar selection runs it: the span of latest bars the
// condition's last value reads, found once; per stock only those bars
// handed to the data source and the condition calculated over them.
struct SpanSelector {
    SpanSelector() {
        formula.CompileSource(kCondition);
        // Worked out once per worker from the compiled formula, not per stock, since it depends on
        // the condition and not on the data. The member's default of kWholeSeries is in place
        // before this body runs.
        span = LastBarsSpan(formula, 1);
    }
    char Select(const std::vector<BarRecord>& bars) {
        const int n = static_cast<int>(bars.size());
        // If the span has no bound, the whole stock is handed over. Otherwise it is limited to the
        // bars there are, so the start offset n - count cannot go below 0.
        const int count = span == kWholeSeries ? n : std::min(span, n);
        source.SetStock(nullptr, 6, -1, -1);
        // With 2,500 bars and a span of 21 this passes bars 2479 to 2499. The source numbers them
        // from 0, so the answer below is found at count - 1 = 20 and not at n - 1.
        source.SetData(bars.data() + (n - count), count, 1, 1, 2, 1000, 2, 0, FALSE);
        FormulaSeries context;
        context.m_pDataSource = &source;
        formula.EvaluateRoot(&context);
        return context.GetValues() && context.GetCount() == count && context.GetValues()[count - 1].m_dValue == 1;
    }
    CExpression formula;
    CVqDataSource source{nullptr, 0};
    int span = kWholeSeries;
};

// The plainest loop for the last bar over ready arrays: the averages of
// the last two bars' windows only, then the same windows as above.
struct LastBarSelector {
    char Select(const std::vector<BarRecord>& bars) {
        const reference::Fields& f = SelectionFields()[static_cast<size_t>(&bars - SelectionBars().data())];
        const int n = static_cast<int>(bars.size()), last = n - 1;
        // The windows below are not clamped at bar 0, and the deepest one starts at last - 20.
        // With 21 bars that is exactly bar 0; with fewer it would be negative.
        if (n < 21) return 0;
        // Adds from the oldest bar on and divides by the bars that had a close, as the full loops
        // do, so the comparison of the two averages comes out the same. It returns kNone for a
        // window without a close.
        auto mean = [&](int end, int period) {
            double sum = 0;
            int k = 0;
            for (int j = end - period + 1; j <= end; ++j)
                if (f.close[j] != kNone) sum += f.close[j], ++k;
            return k ? sum / k : kNone;
        };
        const double a0 = mean(last - 1, 5), b0 = mean(last - 1, 10), a1 = mean(last, 5), b1 = mean(last, 10);
        const bool cross = a0 != kNone && b0 != kNone && a1 != kNone && b1 != kNone && a0 <= b0 && a1 > b1;
        int up = 0;
        for (int i = last - 9; i <= last; ++i) up += f.close[i] != kNone && f.open[i] != kNone && f.close[i] > f.open[i];
        double top = -2147483648.0;
        // The same 20 highs as in ReadySelector, written as last - 20 to last - 1 directly and not
        // as a shift by one bar inside the loop.
        for (int i = last - 20; i < last; ++i)
            if (f.high[i] != kNone && f.high[i] > top) top = f.high[i];
        return cross && up >= 7 && top != -2147483648.0 && f.close[last] != kNone && f.close[last] > top;
    }
    static constexpr double kNone = reference::kNone;
};

void BM_MarketSelection(benchmark::State& state) {
    TheEngine();
    SelectionBars();  // generated before timing
    const int threads = state.range(0) == 0 ? 1 : static_cast<int>(std::thread::hardware_concurrency());
    SelectionFields();  // converted before timing
    // LastBarSelector has the windows written out for 21 bars, so a comparison with the span makes
    // sense only while the engine finds the same number. A changed condition or span calculation
    // stops the benchmark here with a clear message.
    if (SpanSelector().span != 21) return state.SkipWithError("the condition's span is not 21 bars");
    std::vector<char> whole, engine, spanned, hand, ready, lastBar, reference;
    double wholeSeconds = 0, engineSeconds = 0, spanSeconds = 0, handSeconds = 0, readySeconds = 0, lastBarSeconds = 0;
    // The yardstick comes from the hand loop on one thread and stays fixed for the run.
    // HandSelector is then checked against it as well, which for several threads also tests that
    // no stock was lost or done twice.
    RunSelection<HandSelector>(1, reference);
    for (auto _ : state) {
        wholeSeconds += RunSelection<WholeSeriesSelector>(threads, whole);
        engineSeconds += RunSelection<EngineSelector>(threads, engine);
        spanSeconds += RunSelection<SpanSelector>(threads, spanned);
        handSeconds += RunSelection<HandSelector>(threads, hand);
        readySeconds += RunSelection<ReadySelector>(threads, ready);
        lastBarSeconds += RunSelection<LastBarSelector>(threads, lastBar);
        // Compares the answers for all 5,000 stocks, not just the number selected, after each
        // iteration. It lies outside RunSelection's own clock, so the counters do not include it,
        // though the framework's iteration time does.
        if (whole != reference || engine != reference || spanned != reference || hand != reference || ready != reference ||
            lastBar != reference) {
            state.SkipWithError("the selected sets differ");
            return;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetLabel(threads == 1 ? "one thread" : "all cores");
    state.counters["threads"] = threads;
    state.counters["selected"] = static_cast<double>(std::count(engine.begin(), engine.end(), 1));
    state.counters["engine_s"] = engineSeconds / iterations;
    state.counters["hand_s"] = handSeconds / iterations;
    state.counters["ratio"] = engineSeconds / handSeconds;
    state.counters["ready_s"] = readySeconds / iterations;
    state.counters["ratio_ready_arrays"] = engineSeconds / readySeconds;
    state.counters["whole_s"] = wholeSeconds / iterations;
    state.counters["whole_ratio_ready_arrays"] = wholeSeconds / readySeconds;
    state.counters["span_s"] = spanSeconds / iterations;
    state.counters["span_ratio_ready_arrays"] = spanSeconds / readySeconds;
    state.counters["last_bar_s"] = lastBarSeconds / iterations;
    state.counters["span_ratio_last_bar_loop"] = spanSeconds / lastBarSeconds;
}
// Real time is needed because most of the work may run on other threads, whose processor time the
// benchmark thread does not see. Argument 0 means one thread, 1 means the number of cores.
BENCHMARK(BM_MarketSelection)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

// A new bar arrives: convert it alone and recalculate the chart set over the
// last 300 bars, against a full recalculation.
void BM_NewBar(benchmark::State& state) {
    TheEngine();
    const bool incremental = state.range(0) == 1;
    std::vector<BarRecord> bars;
    // 100 bars more than the starting count, so the bar that arrives in an iteration is already
    // there and only the count handed over grows.
    MakeBars(11, 2600, false, bars);
    CVqDataSource source(nullptr, 0);
    source.SetStock(nullptr, 6, -1, -1);
    std::vector<std::unique_ptr<Chart>> charts;
    for (const char* text : kChartSet) charts.push_back(std::make_unique<Chart>(text, &source));
    int count = 2500;
    for (auto _ : state) {
        state.PauseTiming();
        // The count is raised once per iteration, so it runs from 2,500 to 2,600 and then starts
        // over. At 2,599 the new bar makes it 2,600, the last count the vector can serve; going on
        // would read past its end.
        if (count >= 2600) count = 2500;
        // Loads the old state in full and recalculates it before the clock goes on. Each iteration
        // thus starts from a source and lines that hold exactly count bars, whichever of the two
        // ways was measured before.
        source.SetData(bars.data(), count, 1, 1, 2, 1000, 2, 0, FALSE);
        for (auto& chart : charts) {
            chart->Reset();
            chart->Calc(0, 0);
        }
        state.ResumeTiming();
        ++count;
        // The whole pointer and the new count are passed in both cases; the last argument alone
        // tells the source that its earlier bars are unchanged.
        source.SetData(bars.data(), count, 1, 1, 2, 1000, 2, 0, incremental ? TRUE : FALSE);
        for (auto& chart : charts) {
            if (incremental) {
                // No Reset before this: the lines keep their values for the earlier bars and only
                // the range of the new one is asked for. The other branch empties the lines and
                // starts from bar 0.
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

// --- built-in functions against hand loops -------------------------------------------------

using reference::Has;
using reference::kNone;

// Plain loops written from the functions' definitions over double arrays;
// each computes every bar's window afresh, oldest bar first, as the
// functions do, so that both give the same bits.
void HandStd(const double* x, int n, int p, double* out) {
    // The first bar with a value. Windows are counted from there, so leading gaps delay the first
    // result: the earliest one stands at bar f + p - 1.
    int f = 0;
    while (f < n && !Has(x[f])) ++f;
    for (int i = 0; i < n; ++i) out[i] = kNone;
    const double N = p;
    for (int i = f + p - 1; i < n; ++i) {
        double s = 0, q = 0;
        // Gaps are left out of both sums, but N stays the full period. This follows the function's
        // definition and must not be changed to the number of values found.
        for (int j = i - p + 1; j <= i; ++j)
            if (Has(x[j])) s += x[j], q += x[j] * x[j];
        // Leaves kNone in place. The last test covers a period of 1, where the divisor N * (N - 1)
        // is 0.
        if (s == 0 || q == 0 || N * (N - 1) == 0) continue;
        // The sample deviation from two sums: for 1, 2, 3 it is s = 6, q = 14, and (3 * 14 - 36) /
        // (3 * 2) = 1. Rounding can make the difference slightly negative for a nearly flat
        // window, hence the max before the root.
        out[i] = std::sqrt(std::max(N * q - s * s, 0.0) / (N * (N - 1)));
    }
}
void HandAveDev(const double* x, int n, int p, double* out) {
    for (int i = 0; i < n; ++i) out[i] = kNone;
    for (int i = p - 1; i < n; ++i) {
        if (!Has(x[i])) continue;
        const int lo = std::max(i - p + 1, 0);
        double s = 0;
        for (int j = lo; j <= i; ++j)
            if (Has(x[j])) s += x[j];
        if (s == 0) continue;
        // The divisor is the width of the window in bars, gaps included. For 1, 2, 3 the mean is
        // 2, the distances add up to 2 and the result is 2 / 3. A flat window has d = 0 and keeps
        // kNone.
        const double k = i - lo + 1, m = s / k;
        double d = 0;
        for (int j = lo; j <= i; ++j)
            if (Has(x[j])) d += std::fabs(x[j] - m);
        if (d != 0) out[i] = d / k;
    }
}
void HandForcast(const double* x, int n, int p, double* out) {
    int f = 0;
    while (f < n && !Has(x[f])) ++f;
    for (int i = 0; i < n; ++i) out[i] = kNone;
    // Held as a double so that the window's start and width are formed in floating point below,
    // the arithmetic on which the agreement in the last bit rests.
    const double m = p - 1;
    double b = 0;
    bool haveSlope = false;
    for (int i = f; i < n && p > 1; ++i) {
        const int lo = i - m > 0 ? static_cast<int>(i - m) : 0;
        double sy = 0, sx = 0, sxy = 0, sxx = 0;
        bool any = false;
        for (int j = lo; j <= i; ++j) {
            if (!Has(x[j])) continue;
            const double xj = j;
            // Sums for a straight line through the window's values, with the bar number itself as
            // x. For 1, 2, 3 on bars 0 to 2 they are sy = 6, sx = 3, sxy = 8, sxx = 5, which gives
            // d = 6, a slope of 1 and the value 3 at bar 2.
            sy += x[j], sx += xj, sxy += xj * x[j], sxx += xj * xj, any = true;
        }
        if (!any) continue;
        const double k = i - m >= 0 ? m + 1 : i + 1.0;
        const double d = k * sxx - sx * sx;
        // With a single bar in the window d is 0 and no slope can be found; the slope of an
        // earlier bar is then used again, which is why b lives outside the loop. Before there is
        // one, bars are skipped, except bar 0, where i and sx are 0 and the result is the value
        // itself.
        if (d != 0) b = (k * sxy - sy * sx) / d, haveSlope = true;
        else if (!haveSlope && i > 0) continue;
        const double slope = haveSlope ? b : kNone;
        out[i] = i * slope + (sy / k - slope * (sx / k));
    }
}
void HandHod(const double* x, int n, int p, double* out) {
    for (int i = 0; i < n; ++i) {
        out[i] = kNone;
        if (!Has(x[i])) continue;
        // True for a period of 0 and while the window would start before bar 0. The rank is then
        // taken among the i + 1 bars there are, and otherwise among p.
        const bool whole = p - 1 > i || p == 0;
        int beaten = 0;
        for (int j = whole ? 0 : std::max(i - p + 1, 0); j <= i; ++j) beaten += x[j] < x[i];
        // The place of the value counted from the highest. With 5, 9, 7 and p = 3 the last bar
        // beats one value, so 3 - 1 = 2: second highest. Equal values do not count as beaten and
        // push the place down.
        out[i] = whole ? (i == 0 ? 1 : i - beaten + 1) : p - beaten;
    }
}
void HandExist(const double* x, int n, int p, double* out) {
    for (int i = 0; i < n; ++i) {
        out[i] = 0;
        if (!Has(x[i])) continue;
        // Looks from the oldest bar on and stops at the first value that is not 0. On closes that
        // is normally the first bar examined, so the time hardly grows with the period. A bar
        // without a value gives 0 here and not kNone.
        for (int j = std::max(i - std::max(p, 1) + 1, 0); j <= i; ++j)
            if (x[j] != 0) {
                out[i] = 1;
                break;
            }
    }
}

// The capital the chip model counts for the benchmark's contract, set from
// the data source at run time so that the loop divides by it as the
// function does instead of folding a constant 1.
float g_contractCapital = 0;

// The chip model with that capital.
void HandChips(bool cost, const double* h, const double* l, const double* v, const double* c, int n, double* out) {
    float maxP = 0, minP = 90000000;
    for (int i = 0; i < n; ++i) {
        if (h[i] > maxP) maxP = static_cast<float>(h[i]);
        if (l[i] < minP) minP = static_cast<float>(l[i]);
    }
    // The limits keep the price range, and with it the table below, within bounds. The range is
    // taken over the whole series before the first bar is worked, so each result depends on later
    // bars too.
    maxP = std::min(maxP, 200000.0f);
    minP = std::max(minP, 0.001f);
    const float d = static_cast<float>(static_cast<double>(maxP) - minP);
    // Buckets per unit of price, coarser as the range grows. A range of 15 gives 50 per unit, 0.02
    // wide each, and 15 * 50 + 10 = 760 buckets. Over all steps the table stays at about 2,000
    // buckets or fewer; the extra 10 leave room for rounding at the top.
    const float scale = d < 10 ? 100 : d < 20 ? 50 : d < 40 ? 20 : d < 100 ? 10 : d < 1000 ? 1 : 0.01f;
    const int buckets = static_cast<int>(static_cast<double>(d) * scale + 10);
    const int minIdx = static_cast<int>(static_cast<double>(minP) * scale);
    std::vector<float> b(static_cast<size_t>(buckets), 0.0f);
    const float capital = g_contractCapital;
    for (int i = 0; i < n; ++i) {
        const int width = static_cast<int>((h[i] - l[i]) * scale + 0.5);
        // A bar without volume, with a high above the limit or too narrow to fill one bucket
        // changes nothing. Its result is then read from the distribution as the bars before left
        // it.
        if (v[i] > 0 && maxP >= h[i] && width > 0) {
            const int low = std::max(static_cast<int>(scale * l[i] + 0.5), minIdx) - minIdx;
            // The first bar spreads the whole capital over its price range; later bars spread
            // their own volume. A bar from 10.00 to 10.30 at 50 buckets per unit covers 15 of them
            // and puts a fifteenth into each.
            const float add = static_cast<float>(i == 0 ? static_cast<double>(capital) / width : v[i] / width);
            // The share of holders who did not trade on this bar. A volume of a quarter of the
            // capital leaves 0.75 of each bucket; a volume at or above the capital leaves nothing
            // of the old distribution.
            float keep = static_cast<float>(1 - v[i] / capital);
            if (keep < 0) keep = 0;
            if (keep < 1) {
                // The casts between float and double are part of the result. Sums are formed in
                // double and stored in float step by step, and merging two steps or dropping a
                // cast changes the last bits that BM_Function compares.
                for (float& x : b) x = static_cast<float>(static_cast<double>(x) * keep);
                for (int j = low; j < std::min(low + width, buckets); ++j)
                    b[j] = static_cast<float>(static_cast<double>(b[j]) + add);
                float total = 0;
                for (float x : b) total = static_cast<float>(static_cast<double>(total) + x);
                // Scales the table so that it adds up to the capital again, which the results
                // below take for granted when they divide by it. An empty table is left alone to
                // avoid a division by zero.
                if (total > 0)
                    for (float& x : b) x = static_cast<float>(x * (static_cast<double>(capital) / total));
            }
        }
        float sum = 0;
        if (cost) {
            float result = 0;
            for (int j = 0; j < buckets; ++j) {
                sum = static_cast<float>(static_cast<double>(sum) + b[j]);
                // The lowest price at which half of the capital has been passed, going up from the
                // bottom. If that point is never reached the result stays 0.
                if (static_cast<double>(sum) / capital >= 0.5f) {
                    result = static_cast<float>(minP + static_cast<double>(j) / scale);
                    break;
                }
            }
            out[i] = result;
            continue;
        }
        const float p = static_cast<float>(c[i]);
        // Prices outside the table need no sum: above it everybody has gained, below it nobody
        // has. This also keeps the bucket number below from becoming negative.
        if (p > maxP || p < minP) {
            out[i] = p > maxP ? 1 : 0;
            continue;
        }
        const int k = static_cast<int>(static_cast<double>(p) * scale) - minIdx;
        for (int j = 0; j <= k && j < buckets; ++j) sum = static_cast<float>(static_cast<double>(sum) + b[j]);
        // The share that lies above the price, cut off at 0 in case rounding makes the sum larger
        // than the capital. The result is its complement.
        const float w = std::max(static_cast<float>(1 - static_cast<double>(sum) / capital), 0.0f);
        out[i] = 1 - static_cast<double>(w);
    }
}

// ZIG(3,5) on the closes: the percent search and the single-precision line.
void HandZig(const double* x, int n, double* out) {
    struct Point {
        int bar;
        float value;
    };
    std::vector<Point> points{{0, static_cast<float>(x[0])}};
    const float t = static_cast<float>(5 / 100.0);
    float hi = static_cast<float>(x[0]), lo = hi;
    int hiBar = 0, loBar = 0, state = 0;
    const bool search = hi != 0;  // a series starting at 0 has no turns
    for (int i = 1; i < n && search; ++i) {
        const double p = x[i];
        // A top is confirmed when the price has dropped by more than t, measured against the
        // current price and not the top: from 10.6 to 10 is 0.6 / 10 = 6 %. State 1 means the last
        // turn was a top, 2 a bottom, so tops and bottoms alternate. The search then starts afresh
        // from this bar.
        if (p != 0 && (hi - p) / p > t && hi > p && state != 1) {
            points.push_back({hiBar, hi});
            hi = lo = static_cast<float>(p), hiBar = loBar = i, state = 1;
        }
        if (p != 0 && (p - lo) / p > t && lo < p && state != 2) {
            points.push_back({loBar, lo});
            hi = lo = static_cast<float>(p), hiBar = loBar = i, state = 2;
        }
        // Runs after the tests, so a price is compared with the extremes of the bars before it.
        // Both extremes are followed in either state, since the first turn may go either way.
        if (hi < p) hi = static_cast<float>(p), hiBar = i;
        if (lo > p) lo = static_cast<float>(p), loBar = i;
    }
    // The line has to reach the last bar, so that bar closes the final stretch even though it is
    // no confirmed turn.
    if (points.back().bar < n - 1) points.push_back({n - 1, static_cast<float>(x[n - 1])});
    for (int i = 0; i < n; ++i) out[i] = kNone;
    for (size_t k = 1; k < points.size(); ++k) {
        const Point a = points[k - 1], b = points[k];
        // Happens when the first turn is bar 0 itself, which is already in the list. Without this
        // case the interpolation below would divide by zero.
        if (a.bar == b.bar) out[a.bar] = b.value;
        // Straight line between two points, both ends included: from 20 at bar 10 to 22 at bar 14,
        // bar 12 gets 20 + 2 * 2 / 4 = 21. A shared point is written twice with the same value.
        for (int j = a.bar; a.bar != b.bar && j <= b.bar; ++j)
            out[j] = a.value + static_cast<double>(static_cast<float>(
                                   (static_cast<double>(b.value) - a.value) * (j - a.bar) / (b.bar - a.bar)));
    }
}

// SAR(10,2,20).
void HandSar(const double* h, const double* l, const double* c, int n, double* out) {
    const int w = 10;
    const float step = static_cast<float>(2 / 100.0), limit = static_cast<float>(20 / 100.0);
    for (int i = 0; i < n; ++i) out[i] = kNone;
    // States 2 and 3 begin a rising and a falling phase, 0 and 1 continue them. Reading the close
    // at w - 1 needs a series of at least 10 bars, which both datasets have.
    int state = c[w - 1] > c[0] ? 2 : 3;
    float af = 0;
    for (int i = w - 1; i < n; ++i) {
        if (state >= 2) {
            // A new phase starts from the lowest low of the last 10 bars when rising and from the
            // highest high when falling. Taking 2 off the state then turns the beginning into the
            // continuing phase of the same direction.
            double e = state == 2 ? l[i - w + 1] : h[i - w + 1];
            for (int j = i - w + 2; j <= i; ++j) e = state == 2 ? std::min(e, l[j]) : std::max(e, h[j]);
            out[i] = static_cast<float>(e);
            af = 0;
            state -= 2;
            continue;
        }
        // The step grows by 0.02 with each bar of a phase up to 0.20, whether or not the bar makes
        // a new high. Setting it to 0 at the start makes the first continuing bar use 0.02.
        af = std::min(static_cast<float>(static_cast<double>(af) + step), limit);
        // Holds a real value in each case: the first pass through the loop has a state of 2 or 3
        // and writes its bar, and each later pass writes one too.
        const double prev = out[i - 1];
        if (state == 0) {
            out[i] = h[i] > h[i - 1] ? prev + af * (h[i - 1] - prev) : prev;
            // The test uses the value before this bar's move. The turn takes effect on the next
            // bar, which starts the opposite phase; this bar still shows the old line.
            if (c[i] <= prev) state = 3;
        } else {
            out[i] = l[i] < l[i - 1] ? prev + af * (l[i - 1] - prev) : prev;
            if (c[i] >= prev) state = 2;
        }
    }
}

struct FunctionCase {
    const char* text;
    // One signature for all cases, closes first. The chip loop takes its arrays in another order,
    // so the lambdas in the table rearrange them; a swapped pair would still compile, as they are
    // all pointers to double.
    void (*hand)(const double* c, const double* h, const double* l, const double* v, int n, double* out);
};

// Adapts a loop over one series and a period to the table's signature, with both fixed at compile
// time so that the result is a plain function pointer. It shares its name with the helper for the
// indicators, but the template arguments keep the two apart.
template <void (*F)(const double*, int, int, double*), int kPeriod>
void OnClose(const double* c, const double*, const double*, const double*, int n, double* out) {
    F(c, n, kPeriod, out);
}
// The name is turned into text and joined with the arguments, so STD gives STD(C,5) and its three
// longer periods. The formula and the loop's period come from the same line and have to be changed
// together.
#define CORVEL_WINDOW_CASES(name, hand)                                                                     \
    {#name "(C,5)", OnClose<hand, 5>}, {#name "(C,20)", OnClose<hand, 20>}, {#name "(C,60)", OnClose<hand, 60>}, \
        {#name "(C,250)", OnClose<hand, 250>}

const FunctionCase kFunctionCases[] = {
    CORVEL_WINDOW_CASES(STD, HandStd),
    CORVEL_WINDOW_CASES(AVEDEV, HandAveDev),
    CORVEL_WINDOW_CASES(FORCAST, HandForcast),
    CORVEL_WINDOW_CASES(HOD, HandHod),
    CORVEL_WINDOW_CASES(EXIST, HandExist),
    {"COST(50)", [](const double* c, const double* h, const double* l, const double* v, int n,
                    double* out) { HandChips(true, h, l, v, c, n, out); }},
    {"WINNER(C)", [](const double* c, const double* h, const double* l, const double* v, int n,
                     double* out) { HandChips(false, h, l, v, c, n, out); }},
    {"ZIG(3,5)", [](const double* c, const double*, const double*, const double*, int n,
                    double* out) { HandZig(c, n, out); }},
    {"SAR(10,2,20)", [](const double* c, const double* h, const double* l, const double*, int n,
                        double* out) { HandSar(h, l, c, n, out); }},
};
// 20 window cases and 4 single ones make 24, run on two datasets. The registration below uses this
// count, so added rows are run as well.
constexpr int kFunctionCaseCount = static_cast<int>(sizeof kFunctionCases / sizeof kFunctionCases[0]);

// ns per bar of one function through the function table and of its hand
// loop on the same arrays; the two must agree bit for bit first.
void BM_Function(benchmark::State& state) {
    TheEngine();
    const Dataset& data = kDatasets[state.range(0)];
    const FunctionCase& fc = kFunctionCases[state.range(1)];
    std::vector<BarRecord> bars;
    MakeBars(7, data.bars, false, bars);
    CVqDataSource source(nullptr, 0);
    // Zeroed first, so the six characters copied below are followed by zeros as far as the field
    // is longer.
    DataRequest contract{};
    contract.m_code.m_wMarket = 0x4101;  // a contract: the chip model counts its capital as 1
    std::memcpy(contract.m_code.m_szCode, "IF0701", 6);
    source.SetStock(&contract, 6, -1, -1);
    source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
    // Has to be set before either call of the hand loop, which divides by it. The value 1 is used
    // only if the source reports its capital as unset, the case in which the function itself
    // counts 1.
    g_contractCapital = source.GetCapital().m_dValue == UnsetFormulaValue ? 1.0f : 0.0f;
    const int n = source.GetBarCount();
    // The other arrays are copies of the first and so have the same length; their values are
    // written below.
    std::vector<double> c(static_cast<size_t>(n)), h(c), l(c), v(c), hand(c);
    for (int i = 0; i < n; ++i) {
        c[static_cast<size_t>(i)] = source.GetKindArray(CVqDataSource::kClose)[i].m_dValue;
        h[static_cast<size_t>(i)] = source.GetKindArray(CVqDataSource::kHigh)[i].m_dValue;
        l[static_cast<size_t>(i)] = source.GetKindArray(CVqDataSource::kLow)[i].m_dValue;
        v[static_cast<size_t>(i)] = source.GetKindArray(CVqDataSource::kVolume)[i].m_dValue;
    }
    CExpression formula;
    formula.CompileSource(fc.text);
    auto evaluate = [&](FormulaSeries& out) {
        out.m_pDataSource = &source;
        return formula.EvaluateRoot(&out);
    };
    {
        FormulaSeries out;
        evaluate(out);
        fc.hand(c.data(), h.data(), l.data(), v.data(), n, hand.data());
        // A result of the wrong length counts as n differences at once. The loop after it then
        // does not run and cannot read past the end of the shorter result.
        int differ = out.GetCount() == n ? 0 : n;
        for (int i = 0; differ == 0 && i < n; ++i) differ += !SameBits(out.GetValues()[i].m_dValue, hand[i]);
        if (differ) {
            state.SkipWithError("the function and its hand loop disagree");
            return;
        }
    }
    double engineSeconds = 0, handSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Created inside the measured part, so the memory for the result is counted. It is
        // destroyed at the end of the iteration, after t2, so freeing it is in neither figure.
        FormulaSeries out;
        benchmark::DoNotOptimize(evaluate(out));
        const auto t1 = Clock::now();
        fc.hand(c.data(), h.data(), l.data(), v.data(), n, hand.data());
        benchmark::DoNotOptimize(hand.data());
        const auto t2 = Clock::now();
        engineSeconds += Seconds(t0, t1);
        handSeconds += Seconds(t1, t2);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetLabel(std::string(fc.text) + " " + data.name);
    state.counters["engine_ns_per_bar"] = engineSeconds / iterations / n * 1e9;
    state.counters["hand_ns_per_bar"] = handSeconds / iterations / n * 1e9;
    state.counters["ratio"] = engineSeconds / handSeconds;
}
BENCHMARK(BM_Function)->ArgsProduct({{0, 1}, benchmark::CreateDenseRange(0, kFunctionCaseCount - 1, 1)})
    ->Unit(benchmark::kMicrosecond);

// --- data beyond the stock's bars --------------------------------------------------

// Answers the index lookup with synthetic index bars and a fixed quote.
class IndexHost : public IFormulaDataHost {
public:
    // The reply is an integer whose meaning depends on the request: an address for a stock, the
    // bars or the quote, a plain number for the price unit, and 0 for any other request. The
    // addresses point into this object, so it must live as long as it is installed.
    intptr_t RequestData(int code, const void* record) override {
        switch (code) {
        case kRequestFindStock:
            // Takes over the code that was asked for and changes only its market, so any stock is
            // answered with the same index bars. The reply reuses one member and is overwritten by
            // the next lookup.
            stock.m_code = *static_cast<const StockCode*>(record);
            stock.m_code.m_wMarket = 0x1100;
            return reinterpret_cast<intptr_t>(&stock);
        case kRequestBars: return reinterpret_cast<intptr_t>(&array);
        case kRequestPriceUnit: return 1000;
        case kRequestQuote: return reinterpret_cast<intptr_t>(&quote);
        default: return 0;
        }
    }
    StockInfo stock{};
    BarArray array;
    RealtimeQuote quote;
};

// Seconds per evaluation of a compiled formula on a source.
double TimeFormula(const char* text, CVqDataSource& source, int rounds) {
    CExpression formula;
    formula.CompileSource(text);
    // Starts after the compilation, so only evaluations count. Each result is created and
    // destroyed inside the loop, and both are part of the time, unlike in BM_Function.
    const auto t0 = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        FormulaSeries out;
        out.m_pDataSource = &source;
        benchmark::DoNotOptimize(formula.EvaluateRoot(&out));
    }
    return Seconds(t0, Clock::now()) / rounds;
}

std::vector<double> Values(const char* text, CVqDataSource& source) {
    CExpression formula;
    formula.CompileSource(text);
    FormulaSeries out;
    out.m_pDataSource = &source;
    formula.EvaluateRoot(&out);
    std::vector<double> v;
    // Copies the values out because the result they belong to ends with this function.
    for (int i = 0; i < out.GetCount(); ++i) v.push_back(out.GetValues()[i].m_dValue);
    return v;
}

// INDEXC (a temporary index source built, loaded and matched per call)
// beside CLOSE of the index's own source; DYNAINFO(7) beside a constant;
// ARRAYNUMTOSTR(C,2) beside MA(C,5). Arg 0: 2,500 day bars, 1: 8,000.
void BM_IndexQuoteText(benchmark::State& state) {
    TheEngine();
    const int count = state.range(0) == 0 ? 2500 : 8000;
    std::vector<BarRecord> bars, indexBars;
    MakeBars(7, count, false, bars);
    MakeBars(1, count, false, indexBars);
    // Calendar dates, so that the index bars match the stock's by time.
    int year = 1990, month = 1, day = 1;
    for (int i = 0; i < count; ++i) {
        const uint32_t date = static_cast<uint32_t>(year * 10000 + month * 100 + day);
        bars[static_cast<size_t>(i)].m_dwDate = indexBars[static_cast<size_t>(i)].m_dwDate = date;
        // Each month has 28 days here, so no date needs a calendar check and the dates rise
        // strictly: 19901228 is followed by 19910101. That makes 336 bars a year, and 8,000 of
        // them end in 2013.
        if (++day > 28) day = 1, month = month % 12 + 1, year += month == 1;
    }
    IndexHost host;
    host.array = BarArray(indexBars.data(), count);
    host.quote.m_nLast = 10200;
    // Installs a pointer to a local object for the whole process. It has to be taken back on each
    // way out, after the failed comparison and at the end, or later benchmarks would call into an
    // object that is gone.
    SetFormulaDataHost(&host);
    DataRequest stock{};
    stock.m_code.m_wMarket = 0x1101;
    std::memcpy(stock.m_code.m_szCode, "600000", 6);
    CVqDataSource source(nullptr, 0), index(nullptr, 0);
    source.SetStock(&stock, 6, -1, -1);
    source.SetData(bars.data(), count, 1, 1, 2, 1000, 2, 0, FALSE);
    index.SetData(indexBars.data(), count, 1, 1, 2, 1000, 2, 0, FALSE);
    // INDEXC has to find, load and match the index bars through the host, while the second source
    // gets the same bars directly. Equal values show that the lookup really took place before its
    // time is set against that of CLOSE.
    if (Values("INDEXC", source) != Values("CLOSE", index)) {
        SetFormulaDataHost(nullptr);
        state.SkipWithError("INDEXC and the index's CLOSE disagree");
        return;
    }
    double indexSeconds = 0, closeSeconds = 0, dynaSeconds = 0, constSeconds = 0, textSeconds = 0, maSeconds = 0;
    for (auto _ : state) {
        // The number of rounds follows the cost of the formula, 200 for the very short ones.
        // TimeFormula returns the time of one evaluation, and both partners of a ratio use the
        // same number, so it affects the noise and not the scale.
        indexSeconds += TimeFormula("INDEXC", source, 5);
        closeSeconds += TimeFormula("CLOSE", index, 5);
        dynaSeconds += TimeFormula("DYNAINFO(7)", source, 200);
        constSeconds += TimeFormula("7", source, 200);
        textSeconds += TimeFormula("ARRAYNUMTOSTR(C,2)", source, 2);
        maSeconds += TimeFormula("MA(C,5)", source, 2);
    }
    SetFormulaDataHost(nullptr);
    state.counters["indexc_over_close"] = indexSeconds / closeSeconds;
    state.counters["dynainfo_over_constant"] = dynaSeconds / constSeconds;
    state.counters["arraynumtostr_over_ma"] = textSeconds / maSeconds;
    state.counters["indexc_us"] = indexSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["dynainfo_ns"] = dynaSeconds / static_cast<double>(state.iterations()) * 1e9;
    state.counters["arraynumtostr_us"] = textSeconds / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_IndexQuoteText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- a user library and a script against the built-in MA ------------------------------------
//
// The same 5-bar average of the closes three ways, per call on one chart:
// MA(C,5) through the function table, DLLINPUT calling the test library's
// AVG5 (floats, the bars copied into the call record), SCRIPT doing it in
// JavaScript (a fresh engine per call). The lines are compared first (the
// library works in floats: within 1e-5 relative); bars without a close are
// filled from the bar before, so that all three see the same numbers.

const char* const kUserCallFormulas[] = {
    "X:MA(C,5);",
    "X:DLLINPUT('MYLIB@AVG5');",
    "<script>\nfunction Avg5(c, last) { var r = []; var s = 0;\n"
    "  for (var i = 0; i <= last; ++i) { s += c[i]; if (i >= 5) s -= c[i - 5]; r.push(i >= 4 ? s / 5 : 2147483647); }\n"
    "  return r; }\n</script>X:SCRIPT('avg5', 1, C);",
};

bool PrepareUserLibrary() {
    static const bool ready = [] {
        // A fresh program folder: a unique name beside a unique temporary file.
        const std::string marker = files::MakeTempFile(path::FromNative(std::filesystem::temp_directory_path().string()), "fb");
        if (marker.empty()) return false;
        // Must come before the GetDirectory calls, whose folders are meant to lie below it. The
        // setting holds for the whole process and remains after the benchmark.
        SetProgramFolder((marker + ".d").c_str());
        std::string library;
        // Placed by the trader: on the trader's list.
        const CString placed = GetDirectory(DIR_EXTERN_DLL) + "libmylib.so";
        // The steps depend on each other and stop at the first failure: both folders, then the
        // library read from its build location, then its copy in the folder DLLINPUT uses. The
        // outcome is kept in the static, so a failure is not tried again.
        if (!files::CreateFolderTree(GetDirectory(DIR_EXTERN_DLL).view()) ||
            !files::CreateFolderTree(GetDirectory(DIR_SETTING).view()) ||
            !files::ReadAllNative(FORMULA_BENCH_MYLIB, library) || !atomicfile::WriteFile(placed.view(), library))
            return false;
        // The lists are loaded once the setting folder exists and before the entry is added, and
        // the entry is made from the same bytes that were just written.
        LoadTrustedCodeLists();
        return trustedcode::Trust(placed.view(), library);
    }();
    // Stands outside the static on purpose: it runs on each call and even if placing the library
    // failed. BM_ScriptEngineKept needs only this part.
    InstallScriptEngine(&CreateScriptEngine);
    return ready;
}

void BM_UserCall(benchmark::State& state) {
    TheEngine();
    if (!PrepareUserLibrary()) {
        state.SkipWithError("the test library could not be placed in ExternDll");
        return;
    }
    const Dataset& data = kDatasets[state.range(0)];
    std::vector<BarRecord> bars;
    MakeBars(11, data.bars, false, bars);
    // Going forward, a run of gaps is filled from the last bar with a close, since each copy is
    // already complete when the next bar needs it. The whole record is copied, date and volume
    // included. Bar 0 has nothing before it and takes bar 1.
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].m_nClose == kNoBarValue) bars[i] = bars[i ? i - 1 : 1];
    CVqDataSource source(nullptr, 0);
    LoadSource(source, bars, false);
    const int n = source.GetBarCount();

    std::vector<std::unique_ptr<Chart>> charts;
    for (const char* text : kUserCallFormulas) {
        charts.push_back(std::make_unique<Chart>(text, &source));
        if (GetCompileMessageCount() || charts.back()->LineCount() != 1) {
            state.SkipWithError("a formula did not compile");
            return;
        }
        charts.back()->Calc(0, 0);
    }
    const COutputLine& ma = charts[0]->Line(0);
    for (size_t c = 1; c < charts.size(); ++c) {
        const COutputLine& line = charts[c]->Line(0);
        // Bar 4 is the first with five closes behind it. The bars before are left out, as the
        // three ways need not mark a missing average alike.
        for (int i = 4; i < n; ++i) {
            const double a = ma.m_pValues[i].m_dValue, b = i < line.m_nCount ? line.m_pValues[i].m_dValue : -1;
            // The allowance is relative: for an average of 20 it is 0.0002. A short line reads as
            // -1 above and fails this test.
            if (std::fabs(a - b) <= 1e-5 * std::fabs(a)) continue;
            char message[160];
            std::snprintf(message, sizeof message, "%s bar %d: MA %.9g, other %.9g", kUserCallFormulas[c], i, a, b);
            state.SkipWithError(message);
            return;
        }
    }

    double seconds[3] = {0, 0, 0};
    for (auto _ : state) {
        for (size_t c = 0; c < charts.size(); ++c) {
            // This clock counts the processor time of the whole process, so work a library or
            // script engine did on a thread of its own would be included, which the thread clock
            // would miss.
            const std::clock_t t0 = std::clock();
            charts[c]->Reset();
            charts[c]->Calc(0, 0);
            seconds[c] += static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.SetLabel(data.name);
    state.counters["ma_us"] = seconds[0] / iterations * 1e6;
    state.counters["dllinput_us"] = seconds[1] / iterations * 1e6;
    state.counters["script_us"] = seconds[2] / iterations * 1e6;
    state.counters["dllinput_ratio"] = seconds[1] / seconds[0];
    state.counters["script_ratio"] = seconds[2] / seconds[0];
}
BENCHMARK(BM_UserCall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- SCRIPT with its engine kept against a fresh engine per call ------------------------
//
// 1,000 calls of the script average on one chart, once with a new engine for
// every call (the kept engines forgotten before each) and once with the
// formula's engine kept; both must give the same line first.

std::vector<double> LineValues(const COutputLine& line) {
    std::vector<double> values;
    for (int i = 0; i < line.m_nCount; ++i) values.push_back(line.m_pValues[i].m_dValue);
    return values;
}

// The result of PrepareUserLibrary is not needed here: the formula is the script one, which does
// not use the library.
void BM_ScriptEngineKept(benchmark::State& state) {
    TheEngine();
    PrepareUserLibrary();
    std::vector<BarRecord> bars;
    // A short history, so that the cost of creating an engine is not buried under the script's own
    // loop over the bars.
    MakeBars(11, 300, false, bars);
    for (size_t i = 0; i < bars.size(); ++i)
        if (bars[i].m_nClose == kNoBarValue) bars[i] = bars[i ? i - 1 : 1];
    CVqDataSource source(nullptr, 0);
    LoadSource(source, bars, false);
    Chart chart(kUserCallFormulas[2], &source);
    if (GetCompileMessageCount() || chart.LineCount() != 1) {
        state.SkipWithError("the script formula did not compile");
        return;
    }
    constexpr int kCalls = 1000;
    const auto run = [&](bool fresh, std::vector<double>& last) {
        const std::clock_t t0 = std::clock();
        for (int k = 0; k < kCalls; ++k) {
            // Throws the engine away before each call, so each call has to make a new one. In the
            // other mode nothing is forgotten, and the first call can already use the engine left
            // by the run before.
            if (fresh) ForgetScriptHosts();
            chart.Reset();
            chart.Calc(0, 0);
        }
        // Copied once per 1,000 calls and inside the clock in both modes, so it weighs little and
        // equally. A copy is needed because the next run's Reset frees the values.
        last = LineValues(chart.Line(0));
        return static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
    };
    std::vector<double> freshLine, keptLine;
    double freshSeconds = 0, keptSeconds = 0;
    for (auto _ : state) {
        freshSeconds += run(true, freshLine);
        keptSeconds += run(false, keptLine);
        // Two empty lines would be equal, so an evaluation that gave nothing is caught by a test
        // of its own.
        if (freshLine != keptLine || freshLine.empty()) {
            state.SkipWithError("the kept engine gave another line than a fresh one");
            return;
        }
    }
    // The engine of the last run is still held at this point; dropping it keeps it from lasting
    // beyond this benchmark.
    ForgetScriptHosts();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["fresh_us_per_call"] = freshSeconds / iterations / kCalls * 1e6;
    state.counters["kept_us_per_call"] = keptSeconds / iterations / kCalls * 1e6;
    state.counters["fresh_over_kept"] = freshSeconds / keptSeconds;
}
BENCHMARK(BM_ScriptEngineKept)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
