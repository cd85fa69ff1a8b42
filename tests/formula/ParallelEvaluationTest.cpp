// The chart set and the market-selection condition on several threads at
// once, each thread with its own compiled formulas and data source: every
// value equals the plain reference loops, bit for bit, and a run on four
// threads equals a run on one.
#include <atomic>
#include <thread>

#include "EngineFixture.h"
#include "tests/formula/IndicatorReference.h"

namespace {

// Each name before a colon becomes the key under which an engine line is compared, so it must
// match the name the reference code uses; otherwise the run reports that line as missing.
const char* const kChartSet[] = {
    "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);MA60:MA(CLOSE,60);",
    "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;",
    "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);J:3*K-2*D;",
    "LC:=REF(CLOSE,1);RSI1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100;",
    "MID:MA(CLOSE,20);UPPER:MID+2*SQRT(MA(C*C,20)-MID*MID);LOWER:MID-2*SQRT(MA(C*C,20)-MID*MID);",
    "MAVOL5:MA(VOL,5);MAVOL10:MA(VOL,10);",
};
// The last part looks back over the twenty highs before the current bar, and CROSS needs the
// averages of the previous bar as well.
const char* const kCondition = "CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20)";

// Seeded random walks; about 2 % of the bars have no prices. Even stocks
// fit the series pool (700 bars), odd ones do not (2,100 bars).
std::vector<BarRecord> StockBars(int stock) {
    const int count = stock % 2 ? 2100 : 700;
    std::vector<BarRecord> bars(static_cast<size_t>(count));
    // The seed depends on the stock number alone, so every thread and every run builds identical
    // bars for a stock.
    uint32_t seed = 12345u + 7919u * static_cast<uint32_t>(stock);
    // Yields 0 to 32767. Unsigned arithmetic wraps by definition, so the sequence is the same on
    // every platform. The order of the calls below fixes the data: adding or moving one changes
    // every later bar.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) & 0x7FFF);
    };
    double price = 10 + stock % 13;
    for (int i = 0; i < count; ++i) {
        BarRecord& b = bars[static_cast<size_t>(i)];
        b = BarRecord{};
        b.m_dwDate = 20100101u + static_cast<uint32_t>(i);
        // A draw of 0 moves the price by -4 % and 32767 by just under +4 %. The floor of 1.0 keeps
        // the stored close at 1000 or more, so the open, at most 200 lower, stays positive.
        price = std::max(1.0, price * (1 + (next() - 16384) / 16384.0 * 0.04));
        const int32_t close = static_cast<int32_t>(price * 1000);
        // At most 2 % of the price, because price * 20 is in thousandths.
        const int32_t spread = static_cast<int32_t>(price * 20 * next() / 32768.0);
        b.m_nClose = close;
        b.m_nOpen = close + next() % 400 - 200;
        b.m_nHigh = std::max(b.m_nOpen, close) + spread;
        b.m_nLow = std::min(b.m_nOpen, close) - spread;
        b.m_dwVolume = 5000 + static_cast<uint32_t>(next());
        // The draw is made for every bar, so a bar without prices does not shift the sequence. Its
        // volume stays.
        if (next() % 100 < 2) b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = kNoBarValue;
    }
    if (stock % 4 == 0) {
        // A fall of thirty rising bars, then a leap on the last bar: the
        // condition holds there.
        const double base = price * 1000;
        // Fills the thirty bars before the last, replacing any without prices. Closes fall from
        // base to 0.71 of base, yet each stays above its own open, which satisfies the COUNT part.
        for (int k = 0; k < 30; ++k) {
            BarRecord& b = bars[static_cast<size_t>(count - 31 + k)];
            b.m_nClose = static_cast<int32_t>(base * (1 - 0.01 * k));
            b.m_nOpen = b.m_nClose - 50;
            b.m_nHigh = b.m_nClose + 20;
            b.m_nLow = b.m_nOpen - 20;
        }
        BarRecord& last = bars[static_cast<size_t>(count - 1)];
        // At 1.6 times base the 5-bar average jumps from about 0.73 to 0.90 of base and the 10-bar
        // average from about 0.755 to 0.835, so the first crosses the second here. The close also
        // clears the twenty highs before it.
        last.m_nClose = static_cast<int32_t>(base * 1.6);
        last.m_nOpen = last.m_nClose - 50;
        last.m_nHigh = last.m_nClose + 20;
        last.m_nLow = last.m_nOpen - 20;
    }
    return bars;
}

struct StockResult {
    reference::Lines lines;  // engine lines by name
    bool lastBar = false;    // the condition calculated for the last bar
    bool full = false;       // the condition over all bars, read at the last
    std::string mismatch;    // first difference from the reference, if any
};

// One thread's engine: its own formulas and data source.
class Worker {
public:
    // The formulas are compiled once and reused for every stock this worker draws, so state left
    // over from one stock would show as a mismatch in the next.
    Worker() {
        for (const char* text : kChartSet) {
            auto formula = std::make_unique<CExpression>();
            formula->CompileSource(text);
            m_charts.push_back(std::move(formula));
        }
        m_condition.CompileSource(kCondition);
    }

    void Run(int stock, StockResult& result) {
        const std::vector<BarRecord> bars = StockBars(stock);
        const int n = static_cast<int>(bars.size());
        m_source.SetData(bars.data(), n, 1, 1, 2, 1000, 2, 0, FALSE);
        for (auto& formula : m_charts) CalcLines(*formula, result.lines);
        // The same condition is calculated twice, for the last bar alone and for the whole series,
        // and both must agree with the reference.
        result.lastBar = Condition(n - 1, n, n);
        result.full = Condition(0, 0, n);

        reference::Fields fields;
        reference::Convert(bars.data(), n, 1000, fields);
        reference::Lines expected;
        reference::MaLines(fields, n, expected);
        reference::MacdLines(fields, n, expected);
        reference::KdjLines(fields, n, expected);
        reference::RsiLines(fields, n, expected);
        reference::BollLines(fields, n, expected);
        reference::VolumeLines(fields, n, expected);
        // The comparison starts from the reference names; engine lines with other names are not
        // looked at. It stops at the first difference, so "selection" is reported only when every
        // line matched.
        for (const auto& [name, values] : expected) {
            auto it = result.lines.find(name);
            if (it == result.lines.end()) {
                result.mismatch = name + " missing";
                return;
            }
            for (int i = 0; i < n; ++i)
                if (it->second[static_cast<size_t>(i)] != values[static_cast<size_t>(i)]) {
                    result.mismatch = name + " bar " + std::to_string(i);
                    return;
                }
        }
        reference::SelectionScratch scratch;
        const bool selected = reference::Selected(fields, n, scratch);
        if (result.lastBar != selected || result.full != selected) result.mismatch = "selection";
    }

private:
    // Calculates each named variable of the formula into a fresh output line and copies its values
    // out, because the line is gone after each pass. Map entries that are not values are skipped.
    void CalcLines(CExpression& formula, reference::Lines& lines) {
        for (int i = 0; formula.m_pVarMap && i < formula.m_pVarMap->GetOrderedCount(); ++i) {
            auto* value = dynamic_cast<CExpValue*>(formula.m_pVarMap->GetOrderedAt(i));
            if (!value) continue;
            COutputLine line;
            line.m_pDataSource = &m_source;
            COutputLine* target = &line;
            value->Calc(&target, 0, 0, nullptr, nullptr);
            auto& out = lines[formula.m_pVarMap->FindFormulaKeyByValue(value).str()];
            out.assign(line.m_nCount, 0);
            for (int k = 0; k < line.m_nCount; ++k) out[static_cast<size_t>(k)] = line.m_pValues[k].m_dValue;
        }
    }

    bool Condition(int first, int end, int n) {
        FormulaSeries context;
        context.m_pDataSource = &m_source;
        context.m_nFirst = first;
        context.m_nEnd = end;
        m_condition.EvaluateRoot(&context);
        // Even when only the last bar was asked for, the series must have all n entries, so the
        // answer sits at n - 1. Any value other than exactly 1 counts as not selected.
        return context.GetValues() && context.GetCount() == n && context.GetValues()[n - 1].m_dValue == 1;
    }

    std::vector<std::unique_ptr<CExpression>> m_charts;
    CExpression m_condition;
    CVqDataSource m_source{nullptr, 0};
};

std::vector<StockResult> RunStocks(int stocks, int threads) {
    // Sized before any thread starts and never resized, so each worker can write its own element
    // without a lock.
    std::vector<StockResult> results(static_cast<size_t>(stocks));
    std::atomic<int> next{0};
    auto work = [&] {
        Worker worker;
        // The atomic counter hands every stock number to exactly one worker. Each thread stops at
        // the first number past the end.
        for (int s; (s = next.fetch_add(1)) < stocks;) worker.Run(s, results[static_cast<size_t>(s)]);
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so only threads - 1 are started, and a run on one thread
    // starts none.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    // The threads use the counter and the results by reference, so they must finish before this
    // function returns.
    for (auto& thread : pool) thread.join();
    return results;
}

using ParallelEvaluationTest = EngineTest;

TEST_F(ParallelEvaluationTest, ChartSetAndSelectionMatchTheReferenceOnOneAndFourThreads) {
    // Twenty-four stocks give twelve of each length, and six of them (0, 4, up to 20) are built to
    // meet the condition.
    constexpr int kStocks = 24;
    const std::vector<StockResult> one = RunStocks(kStocks, 1);
    const std::vector<StockResult> four = RunStocks(kStocks, 4);
    for (int s = 0; s < kStocks; ++s) {
        const StockResult& a = one[static_cast<size_t>(s)];
        const StockResult& b = four[static_cast<size_t>(s)];
        EXPECT_EQ(a.mismatch, "") << "stock " << s << ", one thread";
        EXPECT_EQ(b.mismatch, "") << "stock " << s << ", four threads";
        EXPECT_EQ(a.lastBar, b.lastBar) << s;
        EXPECT_TRUE(a.lines == b.lines) << s;  // bit for bit: no line holds a NaN
        if (s % 4 == 0) {
            EXPECT_TRUE(a.lastBar) << "stock " << s << " is built to be selected";
        }
    }
    // Once all workers are gone, every pooled series must have been given back.
    EXPECT_EQ(FormulaSeries::PoolBusyCount(), 0);
}

}  // namespace
