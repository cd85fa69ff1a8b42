// Real-world indicator texts (input sections, comments, full-width symbols)
// compiled and calculated like a chart does, compared bit for bit with
// plain loops written here from the functions' definitions.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/formula/EngineFixture.h"

namespace {

using V = std::vector<double>;
// kNone marks a gap and is compared exactly.
bool Has(double v) { return v != kNone; }

// Operators: 0 where an operand has no value (and for a zero divisor).
V Op(const V& a, const V& b, const std::function<double(double, double)>& f, bool divide = false) {
    // Starting from 0 and not kNone means the result has a value on each bar, so a function
    // applied to it starts at bar 0. The divide flag must be set for Over, or a zero divisor would
    // reach f.
    V out(a.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
        if (Has(a[i]) && Has(b[i]) && !(divide && b[i] == 0)) out[i] = f(a[i], b[i]);
    return out;
}
V Const(size_t n, double v) { return V(n, v); }
double Plus(double a, double b) { return a + b; }
double Minus(double a, double b) { return a - b; }
double Times(double a, double b) { return a * b; }
double Over(double a, double b) { return a / b; }

// Returns the size of x if there is no value, which makes the loops that start here do nothing.
size_t FirstValue(const V& x) {
    size_t i = 0;
    while (i < x.size() && !Has(x[i])) ++i;
    return i;
}

// Each value is (2 * x + (n - 1) * previous) / (n + 1), in exactly this order of operations
// because the results are compared bit for bit. With n = 3, the values 10 and 20 give 10 and then
// (40 + 20) / 4 = 15. Gaps keep the previous state.
V Ema(const V& x, int n) {
    V out(x.size(), kNone);
    bool first = true;
    double y = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (!Has(x[i])) continue;
        const double prev = first ? x[i] : y;
        first = false;
        const double t = prev * (n - 1);
        y = ((x[i] + x[i]) + t) / (n + 1);
        out[i] = y;
    }
    return out;
}

// The first value only seeds y and gets no output of its own. With n = 3 and m = 1, the values 30
// and 60 give no value and then (30 * 2 + 60) / 3 = 40.
V Sma(const V& x, int n, int m) {
    V out(x.size(), kNone);
    bool seeded = false;
    double y = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        if (!Has(x[i])) continue;
        if (!seeded) {
            // Written as the full weighted mean and not as y = x[i], since the rounding may differ
            // in the last bits.
            y = (x[i] * (n - m) + x[i] * m) / n;
            seeded = true;
            continue;
        }
        y = (y * (n - m) + x[i] * m) / n;
        out[i] = y;
    }
    return out;
}

V Ma(const V& x, int n) {
    V out(x.size(), kNone);
    for (size_t i = FirstValue(x); i < x.size(); ++i) {
        double s = 0;
        int k = 0;
        // The index is unsigned, so i + 1 is compared with n before subtracting. With n = 20, bar
        // 4 starts at 0 and bar 25 at 6.
        for (size_t j = i + 1 >= static_cast<size_t>(n) ? i + 1 - n : 0; j <= i; ++j)
            if (Has(x[j])) s += x[j], ++k;
        // Early windows and windows with gaps divide by the values they hold, not by n.
        if (k) out[i] = s / k;
    }
    return out;
}

// Windows as in Ma, but a shortened window keeps its partial sum without scaling.
V Sum(const V& x, int n) {
    V out(x.size(), kNone);
    for (size_t i = FirstValue(x); i < x.size(); ++i) {
        double s = 0;
        int k = 0;
        for (size_t j = i + 1 >= static_cast<size_t>(n) ? i + 1 - n : 0; j <= i; ++j)
            if (Has(x[j])) s += x[j], ++k;
        if (k) out[i] = s;
    }
    return out;
}

V Extreme(const V& x, int n, bool high) {
    V out(x.size(), kNone);
    for (size_t i = FirstValue(x); i < x.size(); ++i) {
        // The starting marker lies below the prices for a maximum and above them for a minimum; if
        // it survives the scan, the bar stays without a value.
        double e = high ? -2147483648.0 : kNone;
        for (size_t j = i + 1 >= static_cast<size_t>(n) ? i + 1 - n : 0; j <= i; ++j)
            if (Has(x[j]) && (high ? x[j] > e : x[j] < e)) e = x[j];
        if (e != (high ? -2147483648.0 : kNone)) out[i] = e;
    }
    return out;
}

V Ref1(const V& x) {
    V out(x.size(), kNone);
    // Bar 0 refers to itself, so a difference such as C - REF(C,1) is 0 there, not missing.
    for (size_t i = 0; i < x.size(); ++i) out[i] = i == 0 ? x[0] : x[i - 1];
    return out;
}

V Abs(const V& x) {
    V out(x.size(), kNone);
    for (size_t i = 0; i < x.size(); ++i)
        if (Has(x[i])) out[i] = std::fabs(x[i]);
    return out;
}

// Unlike Op, a missing operand leaves the bar without a value.
V Max(const V& a, const V& b) {
    V out(a.size(), kNone);
    for (size_t i = 0; i < a.size(); ++i)
        if (Has(a[i]) && Has(b[i])) out[i] = a[i] > b[i] ? a[i] : b[i];
    return out;
}

// Takes the chosen side as it is, so a gap in that side passes through. A condition without a
// value gives none.
V If(const V& c, const V& a, const V& b) {
    V out(c.size(), kNone);
    for (size_t i = 0; i < c.size(); ++i)
        if (Has(c[i])) out[i] = c[i] == 0 ? b[i] : a[i];
    return out;
}

// A negative or missing operand gives 0. Boll needs this, because rounding can take the mean of
// squares minus the squared mean slightly below zero.
V SqrtOp(const V& x) {
    V out(x.size(), 0);
    for (size_t i = 0; i < x.size(); ++i)
        if (Has(x[i]) && x[i] >= 0) out[i] = std::sqrt(x[i]);
    return out;
}

// The first number in each input's brackets is the value in force: the expected series use 12, 26
// and 9.
const char kMacd[] =
    "{ 平滑异同移动平均 }\r\n"
    "input: SHORT(12,2,200), LONG(26,10,200), M(9,2,200);\r\n"
    "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG); // fast minus slow\r\n"
    "DEA：EMA（DIF，M）；\r\n"  // typed with a Chinese input method
    "MACD:(DIF-DEA)*2,COLORSTICK;";
const char kKdj[] =
    "input: N(9,1,100), M1(3,2,40), M2(3,2,40);\r\n"
    "/* stochastics */ RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\n"
    "K:SMA(RSV,M1,1);\r\nD:SMA(K,M2,1);\r\nJ:3*K-2*D;";
const char kBoll[] =
    "input: N(20,5,300), P(2,1,10);\r\n"
    "MID:MA(CLOSE,N);\r\n"
    "UPPER:MID+P*SQRT(MA(C*C,N)-MID*MID),COLORRED;\r\n"
    "LOWER:MID-P*SQRT(MA(C*C,N)-MID*MID),COLORGREEN;";

// Gives each test the same 400 closes from a fixed seed, together with highs and lows that match
// them.
class IndicatorCorpusTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        uint32_t seed = 20240607;
        double price = 20;
        std::vector<double> closes;
        for (int i = 0; i < 400; ++i) {
            seed = seed * 1103515245u + 12345u;
            price += ((seed >> 16) % 201 - 100) / 100.0 * 0.3;
            price = std::max(price, 1.0);
            closes.push_back(std::round(price * 100) / 100);
        }
        UseCloses(closes);
        const size_t n = closes.size();
        for (size_t i = 0; i < n; ++i) {
            // Read back from the source after UseCloses, so the loops start from the very numbers
            // the engine sees.
            c.push_back(source.GetKindArray(CVqDataSource::kClose)[i].m_dValue);
            h.push_back(source.GetKindArray(CVqDataSource::kHigh)[i].m_dValue);
            l.push_back(source.GetKindArray(CVqDataSource::kLow)[i].m_dValue);
        }
    }
    V c, h, l;
};

TEST_F(IndicatorCorpusTest, Macd) {
    auto lines = Lines(kMacd);
    // The operations are nested in the order of the formula text; regrouping them could change the
    // last bits.
    const V dif = Op(Ema(c, 12), Ema(c, 26), Minus);
    const V dea = Ema(dif, 9);
    ExpectSeries(lines["DIF"], dif, "DIF");
    ExpectSeries(lines["DEA"], dea, "DEA");
    ExpectSeries(lines["MACD"], Op(Op(dif, dea, Minus), Const(c.size(), 2), Times), "MACD");
}

TEST_F(IndicatorCorpusTest, Kdj) {
    auto lines = Lines(kKdj);
    const V llv = Extreme(l, 9, false), hhv = Extreme(h, 9, true);
    // A range of zero between HHV and LLV gives 0 through the divide flag, so RSV has a value from
    // bar 0.
    const V rsv = Op(Op(Op(c, llv, Minus), Op(hhv, llv, Minus), Over, true), Const(c.size(), 100), Times);
    // Each smoothing loses its seed bar: K starts at bar 1 and D at bar 2. J is built with Op and
    // has values earlier: 0 at bar 0, and 3 * K - 0 at bar 1, where D is still missing.
    const V k = Sma(rsv, 3, 1), d = Sma(k, 3, 1);
    ExpectSeries(lines["K"], k, "K");
    ExpectSeries(lines["D"], d, "D");
    ExpectSeries(lines["J"], Op(Op(Const(c.size(), 3), k, Times), Op(Const(c.size(), 2), d, Times), Minus), "J");
}

TEST_F(IndicatorCorpusTest, Rsi) {
    auto lines = Lines(
        "input: N1(６), N2(１２);\r\n"
        "LC:=REF(CLOSE,1);\r\n"
        "RSI1:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100；\r\n"
        "RSI2:SMA(MAX(CLOSE-LC,0),N2,1)/SMA(ABS(CLOSE-LC),N2,1)*100;");
    const V diff = Op(c, Ref1(c), Minus);
    for (int n : {6, 12}) {
        // diff is 0 at bar 0 and seeds both averages, which therefore have no value there; the
        // quotient turns that into 0.
        const V up = Sma(Max(diff, Const(c.size(), 0)), n, 1);
        const V all = Sma(Abs(diff), n, 1);
        ExpectSeries(lines[n == 6 ? "RSI1" : "RSI2"], Op(Op(up, all, Over, true), Const(c.size(), 100), Times),
                     n == 6 ? "RSI1" : "RSI2");
    }
}

TEST_F(IndicatorCorpusTest, Boll) {
    auto lines = Lines(kBoll);
    const V mid = Ma(c, 20);
    // One width serves both bands, since the formula repeats the same term. P stays the left
    // factor, as in the text.
    const V width = Op(Const(c.size(), 2), SqrtOp(Op(Ma(Op(c, c, Times), 20), Op(mid, mid, Times), Minus)), Times);
    ExpectSeries(lines["MID"], mid, "MID");
    ExpectSeries(lines["UPPER"], Op(mid, width, Plus), "UPPER");
    ExpectSeries(lines["LOWER"], Op(mid, width, Minus), "LOWER");
}

TEST_F(IndicatorCorpusTest, Dmi) {
    auto lines = Lines(
        "input: N(14,2,90), MM(6,2,60);\r\n"
        "MTR:=SUM(MAX(MAX(HIGH-LOW,ABS(HIGH-REF(CLOSE,1))),ABS(LOW-REF(CLOSE,1))),N);\r\n"
        "HD:=HIGH-REF(HIGH,1);\r\nLD:=REF(LOW,1)-LOW;\r\n"
        "DMP:=SUM(IF(HD>0 AND HD>LD,HD,0),N);\r\nDMM:=SUM(IF(LD>0 并且 LD>HD,LD,0),N);\r\n"
        "PDI:DMP*100/MTR;\r\nMDI:DMM*100/MTR;\r\n"
        "ADX:MA(ABS(MDI-PDI)/(MDI+PDI)*100,MM);");
    const size_t n = c.size();
    const V tr = Max(Max(Op(h, l, Minus), Abs(Op(h, Ref1(c), Minus))), Abs(Op(l, Ref1(c), Minus)));
    const V mtr = Sum(tr, 14);
    const V hd = Op(h, Ref1(h), Minus), ld = Op(Ref1(l), l, Minus);
    // The formula writes the conjunction once as AND and once in Chinese; both are checked against
    // this same function.
    auto both = [](double a, double b) { return (a != 0 && b != 0) ? 1.0 : 0.0; };
    auto greater = [](double a, double b) { return a > b ? 1.0 : 0.0; };
    const V dmp = Sum(If(Op(Op(hd, Const(n, 0), greater), Op(hd, ld, greater), both), hd, Const(n, 0)), 14);
    const V dmm = Sum(If(Op(Op(ld, Const(n, 0), greater), Op(ld, hd, greater), both), ld, Const(n, 0)), 14);
    // Multiplies by 100 before dividing, as the formula does. ADX below divides first, and the
    // order matters for the last bits.
    const V pdi = Op(Op(dmp, Const(n, 100), Times), mtr, Over, true);
    const V mdi = Op(Op(dmm, Const(n, 100), Times), mtr, Over, true);
    ExpectSeries(lines["PDI"], pdi, "PDI");
    ExpectSeries(lines["MDI"], mdi, "MDI");
    // Where PDI and MDI are both 0, as on bar 0 with no move yet, the quotient is 0 and still
    // counts in the average.
    const V adx = Ma(Op(Op(Abs(Op(mdi, pdi, Minus)), Op(mdi, pdi, Plus), Over, true), Const(n, 100), Times), 6);
    ExpectSeries(lines["ADX"], adx, "ADX");
}

// A chart keeps its output lines and calculates every statement again into
// them, from the first bar to the last, on each new bar: the values must be
// those of a first calculation, bit for bit.
TEST_F(IndicatorCorpusTest, RecalculationIntoTheSameLinesGivesTheFirstValues) {
    const std::vector<double> closes = c;
    for (const char* text : {kMacd, kKdj, kBoll}) {
        // Needs the full closes in the source: SetUp leaves them there for the first text, and the
        // second UseCloses below restores them for the next.
        const auto expected = Lines(text);
        // One bar fewer at first, then the new bar arrives.
        UseCloses(std::vector<double>(closes.begin(), closes.end() - 1));
        auto formula = Compile(text);
        ASSERT_EQ(GetCompileMessageCount(), 0);
        std::vector<std::pair<CExpValue*, std::unique_ptr<COutputLine>>> lines;
        for (int i = 0; i < formula->m_pVarMap->GetOrderedCount(); ++i) {
            auto* value = dynamic_cast<CExpValue*>(formula->m_pVarMap->GetOrderedAt(i));
            // Entries of the map that are not calculated expressions have no output line.
            if (!value) continue;
            // Each line is allocated separately, so its address holds while the vector grows.
            lines.emplace_back(value, std::make_unique<COutputLine>());
            lines.back().second->m_pDataSource = &source;
        }
        auto calcAll = [&] {
            std::map<std::string, V> result;
            for (auto& [value, line] : lines) {
                // Calc takes the address of the pointer, so it gets a local copy and the
                // unique_ptr keeps its own.
                COutputLine* out = line.get();
                value->Calc(&out, 0, 0, nullptr, nullptr);
                V& v = result[formula->m_pVarMap->FindFormulaKeyByValue(value).str()];
                for (int k = 0; k < out->m_nCount; ++k) v.push_back(out->m_pValues[k].m_dValue);
            }
            return result;
        };
        // These results are dropped; the call only fills the lines with 399 bars.
        calcAll();
        UseCloses(closes);
        // The second run adds the new bar to lines already in use, and the third repeats it over
        // unchanged data. State left over from an earlier run, such as a carried average, would
        // show up in either.
        const auto second = calcAll();
        const auto third = calcAll();
        ASSERT_EQ(second.size(), expected.size());
        for (const auto& [name, values] : expected) {
            ExpectSeries(second.at(name), values, name.c_str());
            ExpectSeries(third.at(name), values, name.c_str());
        }
    }
}

}  // namespace
