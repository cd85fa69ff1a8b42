// The span of the latest bars a formula's last values read: a formula
// calculated over that tail of the bars gives its last values bit for bit
// as over all bars; a formula that may read further back gets no span.
#include <cstring>
#include <random>

#include "formula/LastBarSpan.h"
#include "tests/formula/EngineFixture.h"

namespace {

class LastBarSpanTest : public EngineTest {
protected:
    // A seeded walk with gaps (about 2 %), opens on either side of the close.
    void SetUp() override {
        EngineTest::SetUp();
        std::mt19937 random(20240105);
        std::vector<double> closes;
        double price = 20;
        for (int i = 0; i < 600; ++i) {
            price = std::max(1.0, price + std::uniform_real_distribution<double>(-0.6, 0.62)(random));
            closes.push_back(random() % 50 == 0 ? kNone : std::round(price * 100) / 100);
        }
        bars = MakeBars(closes);
        for (BarRecord& bar : bars)
            if (bar.m_nClose != kNoBarValue) bar.m_nOpen = bar.m_nClose + static_cast<int32_t>(random() % 801) - 400;
    }

    // Every statement's values over the last `count` bars only.
    std::map<std::string, std::vector<double>> TailLines(const char* text, int count) {
        const int n = static_cast<int>(bars.size());
        source.SetData(bars.data() + n - count, count, 1, 1, 2, 1000, 2, 0, FALSE);
        return Lines(text);
    }
    std::map<std::string, std::vector<double>> AllLines(const char* text) {
        source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
        return Lines(text);
    }

    // Whether every statement's last `last` values agree bit for bit.
    static bool SameLastValues(const std::map<std::string, std::vector<double>>& a,
                               const std::map<std::string, std::vector<double>>& b, int last) {
        if (a.size() != b.size()) return false;
        for (const auto& [name, values] : a) {
            const auto it = b.find(name);
            if (it == b.end()) return false;
            const std::vector<double>& other = it->second;
            // A statement of one number has no values on either side.
            if (values.empty() || other.empty()) {
                if (values.size() != other.size()) return false;
                continue;
            }
            const size_t n = static_cast<size_t>(last);
            if (values.size() < n || other.size() < n ||
                std::memcmp(values.data() + values.size() - n, other.data() + other.size() - n, sizeof(double) * n) != 0)
                return false;
        }
        return true;
    }

    int Span(const char* text, int last) {
        auto formula = Compile(text);
        EXPECT_EQ(0, GetCompileMessageCount()) << text;
        return LastBarsSpan(*formula, last);
    }
};

TEST_F(LastBarSpanTest, TheTailOfTheSpanGivesTheLastValuesOfAllBars) {
    const struct Case {
        const char* text;
        int span;  // for the last bar
    } cases[] = {
        {"XG:CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20);", 21},
        {"X:C;", 1},
        {"X:(C+O)/2-L*1.5;", 1},
        {"X:MA(C,1);", 1},
        {"X:MA(C,5);", 5},
        {"X:MA(MA(C,5),10);", 14},
        {"X:REF(C,3);", 4},
        {"X:REF(C,0)+REF(O,2);", 3},
        {"X:HHV(H,20)-LLV(L,9);", 20},
        {"X:SUM(V,7)/COUNT(C>O,2);", 7},
        {"X:CROSS(C,MA(C,30));", 31},
        {"X:IF(C>REF(C,1),MAX(C,O),MIN(L,REF(H,4)));", 5},
        {"X:ABS(C-REF(C,1))+NOT(C>O);", 2},
        {"A:=MA(C,5);B:=REF(A,3);XG:CROSS(A,B);", 9},
        {"A:=HHV(H,12);B:A-REF(A,2);C1:B>0 AND COUNT(B>0,4)>=2;", 17},
        {"X:5;", 1},
        {"X:MA(C,5),COLORRED;", 5},
        {"X:MA(C,5)>10;", 5},
    };
    for (const Case& c : cases) {
        const int one = Span(c.text, 1), two = Span(c.text, 2);
        EXPECT_EQ(c.span, one) << c.text;
        EXPECT_EQ(c.span + 1, two) << c.text;
        const auto all = AllLines(c.text);
        EXPECT_TRUE(SameLastValues(all, TailLines(c.text, one), 1)) << c.text;
        EXPECT_TRUE(SameLastValues(all, TailLines(c.text, two), 2)) << c.text;
    }
}

TEST_F(LastBarSpanTest, AShorterTailChangesTheLastValues) {
    // The span is no longer than the last value needs: one bar less reads a
    // shorter window.
    for (const char* text : {"X:MA(C,5);", "X:MA(MA(C,5),10);", "X:REF(C,3);", "X:SUM(REF(C,2),6);"}) {
        const int span = Span(text, 1);
        ASSERT_GT(span, 1) << text;
        EXPECT_FALSE(SameLastValues(AllLines(text), TailLines(text, span - 1), 1)) << text;
    }
}

TEST_F(LastBarSpanTest, FormulasThatMayReadEveryBarGetNoSpan) {
    for (const char* text : {
             "X:EMA(C,12);",                  // recursive averages
             "X:SMA(C,9,1);",
             "X:DMA(C,0.2);",
             "X:BARSLAST(C>O);",              // bar counters
             "X:BARSCOUNT(C);",
             "X:SUM(C,0);",                   // cumulative windows
             "X:COUNT(C>O,1);",
             "X:HHV(H,0);",
             "X:MA(C,BARSLAST(C<O)+2);",      // a period per bar
             "X:REF(C,2.5);",                 // a period that is no whole number
             "X:MA(5,C);",                    // the roles turned around
             "A:=MA(C,5);B:EMA(A,3);",        // a statement of several reads all
         })
        EXPECT_EQ(kWholeSeries, Span(text, 1)) << text;
    // Why: EMA's last value over a short tail is not its value over all bars.
    EXPECT_FALSE(SameLastValues(AllLines("X:EMA(C,12);"), TailLines("X:EMA(C,12);", 60), 1));
}

TEST_F(LastBarSpanTest, ParametersGiveTheirValuesAsPeriods) {
    auto compiled = [](double n) {
        auto formula = std::make_unique<CExpression>();
        for (auto [name, value] : {std::pair{"N", n}, std::pair{"M", 3.0}}) {
            auto* parameter = new CNumericValue;
            parameter->SetValue(value);
            formula->AddParameter(name, parameter);
        }
        formula->CompileSource("X:MA(C,N)>REF(C,M);");
        EXPECT_EQ(0, GetCompileMessageCount());
        return formula;
    };
    EXPECT_EQ(8, LastBarsSpan(*compiled(8), 1));
    EXPECT_EQ(kWholeSeries, LastBarsSpan(*compiled(2.5), 1));  // no whole number of bars
}

}  // namespace
