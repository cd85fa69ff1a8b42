// Chains of arithmetic operators evaluated in one pass against the same
// operators evaluated one by one (each in a statement of its own), bit for
// bit; the same-calculation test behind evaluating a repeated operand once;
// HHV and LLV over values that are not plain prices; MA's windows; an SMA
// of the statement before (or an EMA of the same series) calculated in that
// statement's pass.
#include <cstring>
#include <string>

#include "formula/CExpToken.h"
#include "formula/FollowingOperand.h"
#include "formula/SameCalculation.h"
#include "formula/functions/FollowingSma.h"
#include "tests/formula/EngineFixture.h"

namespace {

class ArithmeticChainTest : public EngineTest {
protected:
    // Closes with gaps, repeats and a zero-width window now and then.
    void UseMixedCloses(int count) {
        std::vector<double> closes;
        uint32_t seed = 777;
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int r = static_cast<int>((seed >> 16) % 50);
            closes.push_back(r < 2 ? kNone : 8 + r % 7 + (r % 3) * 0.125);
        }
        UseCloses(closes);
    }

    // Every statement calculated over [first, end) as a chart does; the
    // values of the named line.
    std::vector<double> Line(const char* text, const char* name, int first = 0, int end = 0) {
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        std::vector<double> result;
        std::vector<std::unique_ptr<COutputLine>> lines;
        for (int i = 0; formula->m_pVarMap && i < formula->m_pVarMap->GetOrderedCount(); ++i) {
            auto* value = dynamic_cast<CExpValue*>(formula->m_pVarMap->GetOrderedAt(i));
            if (!value) continue;
            lines.push_back(std::make_unique<COutputLine>());
            COutputLine* line = lines.back().get();
            line->m_pDataSource = &source;
            if (first || end) line->Reserve(source.GetBarCount(), 0);
            value->Calc(&line, first, end, nullptr, nullptr);
            if (formula->m_pVarMap->FindFormulaKeyByValue(value) != name) continue;
            for (int k = 0; k < line->m_nCount; ++k) result.push_back(line->m_pValues[k].m_dValue);
        }
        return result;
    }
};

void ExpectSameBits(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    ASSERT_FALSE(actual.empty()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ(std::memcmp(&actual[i], &expected[i], sizeof(double)), 0)
            << what << " bar " << i << ": " << actual[i] << " against " << expected[i];
}

// Each chain beside the same operators written one per statement (single
// operators are evaluated alone, two averages side by side excepted),
// arithmetic, comparisons, AND, OR and square roots: gaps,
// division by zero, scalar parts, a scalar without value (the number
// 2147483647) and one that reads as the series mark (1610612735, which an
// operator takes for a missing series), over the whole range and the last
// 300 bars.
TEST_F(ArithmeticChainTest, ChainsGiveTheValuesOfOneOperatorAtATime) {
    struct Case {
        const char* chain;
        // The same operators, the last statement named R (a scalar part is a
        // parameter: a statement of a scalar has values on some ranges only).
        const char* steps;
    };
    const Case cases[] = {
        {"R:(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;",
         "A:=CLOSE-LLV(LOW,9);B:=HHV(HIGH,9)-LLV(LOW,9);Q:=A/B;R:Q*100;"},
        {"R:3*C-2*O;", "A:=3*C;B:=2*O;R:A-B;"},
        {"R:(C-C)/(H-H)*5+1;", "A:=C-C;B:=H-H;Q:=A/B;P:=Q*5;R:P+1;"},
        {"R:C/(2-2)+(1+2)*C;", "input: Z(0), S(3);\r\nQ:=C/Z;T:=S*C;R:Q+T;"},
        {"R:(C+2147483647)*2-L;", "A:=C+2147483647;B:=A*2;R:B-L;"},
        {"R:(C*1610612735)+1-H;", "A:=C*1610612735;B:=A+1;R:B-H;"},
        {"R:(1610612734+1)*C+O;", "input: S(1610612735);\r\nA:=S*C;R:A+O;"},
        {"R:(C-REF(C,1))/REF(C,1)*100-(O-L);", "A:=REF(C,1);B:=C-A;Q:=B/A;P:=Q*100;D:=O-L;R:P-D;"},
        // Short windows read block by block (a leading bar without value, a
        // parameter as period), and windows that are not.
        {"input: N(5);\r\nX:=SMA(C,3,1);R:(C-LLV(X,N))/(HHV(X,N)-LLV(X,N))*100;",
         "input: N(5);\r\nX:=SMA(C,3,1);A:=LLV(X,N);B:=HHV(X,N);P:=C-A;Q:=B-A;S:=P/Q;R:S*100;"},
        {"R:(HHV(H,32)-LLV(L,33))*(C-HHV(H,7.5));", "A:=HHV(H,32);B:=LLV(L,33);D:=HHV(H,7.5);P:=A-B;Q:=C-D;R:P*Q;"},
        // Averages of one series side by side, and those that are not.
        {"R:EMA(C,12)-EMA(C,26);", "A:=EMA(C,12);B:=EMA(C,26);R:A-B;"},
        {"input: N(9);\r\nR:(EMA(C,N)-EMA(C,26))*2-EMA(O,N);", "input: N(9);\r\nA:=EMA(C,N);B:=EMA(C,26);D:=A-B;P:=D*2;E:=EMA(O,N);R:P-E;"},
        {"R:EMA(C,5)*2-EMA(C,5);", "A:=EMA(C,5);P:=A*2;R:P-A;"},
        {"R:EMA(C,3)+EMA(C,C);", "A:=EMA(C,3);B:=EMA(C,C);R:A+B;"},  // a per-bar period is refused
        // Two smoothed averages of plain calculations run side by side
        // (RSI), and those that are not.
        {"input: N1(6);\r\nLC:=REF(CLOSE,1);\r\nR:SMA(MAX(CLOSE-LC,0),N1,1)/SMA(ABS(CLOSE-LC),N1,1)*100;",
         "input: N1(6);\r\nLC:=REF(CLOSE,1);A:=SMA(MAX(CLOSE-LC,0),N1,1);B:=SMA(ABS(CLOSE-LC),N1,1);Q:=A/B;R:Q*100;"},
        {"R:SMA(MIN(C-O,0),4,1)*SMA(REF(H,3)-L,7,3);", "A:=SMA(MIN(C-O,0),4,1);B:=SMA(REF(H,3)-L,7,3);R:A*B;"},
        {"R:SMA(POW(C-10,0.5),3,1)-SMA(0-POW(C-12,0.5),5,2);",  // NaN of both signs
         "A:=SMA(POW(C-10,0.5),3,1);B:=SMA(0-POW(C-12,0.5),5,2);R:A-B;"},
        {"R:SMA(C,3,1)+SMA(C,C,1);", "A:=SMA(C,3,1);B:=SMA(C,C,1);R:A+B;"},  // a per-bar period is refused
        {"R:SMA(C,2,3)+SMA(O,3,1);", "A:=SMA(C,2,3);B:=SMA(O,3,1);R:A+B;"},  // N below M is refused
        // Square roots inside a chain: BOLL's band, operands below 0, NaN of
        // both signs and bars without value, a root of a number.
        {"input: N(20), P(2);\r\nMID:=MA(C,N);R:MID+P*SQRT(MA(C*C,N)-MID*MID);",
         "input: N(20), P(2);\r\nMID:=MA(C,N);A:=C*C;B:=MA(A,N);D:=MID*MID;E:=B-D;F:=SQRT(E);G:=P*F;R:MID+G;"},
        {"R:SQRT(C-11)*2-SQRT(POW(C-12,0.5)+0)/SQRT(0-POW(C-12,0.5));",
         "A:=C-11;B:=SQRT(A);D:=B*2;E:=POW(C-12,0.5);F:=E+0;G:=SQRT(F);H1:=0-E;I:=SQRT(H1);J:=G/I;R:D-J;"},
        {"R:SQRT(C+2147483647-C)+SQRT(REF(C,3)-9)*C;", "A:=C+2147483647;B:=A-C;D:=SQRT(B);E:=REF(C,3)-9;F:=SQRT(E);G:=F*C;R:D+G;"},
        {"R:C+SQRT(0-4)*2;", "input: Z(0);\r\nR:C+Z*2;"},
        // Comparisons, AND and OR: bars without value, NaN of both signs
        // (no comparison holds, != does), signed zeros, numbers.
        {"R:H-L>C-O AND C>=O;", "A:=H-L;B:=C-O;P:=A>B;Q:=C>=O;R:P AND Q;"},
        {"X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));R:(X<>X+0)*2+(X>0 OR X<=C);",
         "X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));D:=X+0;E:=X<>D;F:=E*2;A:=X>0;B:=X<=C;G:=A OR B;R:F+G;"},
        {"X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));R:(X=X)+(X<X)*2+(X>=0-X)*4;",
         "X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));A:=X=X;B:=X<X;D:=B*2;E:=A+D;F:=0-X;G:=X>=F;H1:=G*4;R:E+H1;"},
        {"R:(0-C*0)=C*0 OR C<0-1;", "A:=C*0;B:=0-A;P:=B=A;Q:=0-1;T:=C<Q;R:P OR T;"},
        {"R:(C>1610612735)+(2147483647<>C)-(0 AND C);", "A:=C>1610612735;B:=2147483647<>C;D:=0 AND C;E:=A+B;R:E-D;"},
    };
    UseMixedCloses(700);
    for (const Case& c : cases)
        for (const auto& [first, end] : {std::pair{0, 0}, std::pair{1, 700}}) {
            const std::string what = std::string(c.chain) + (first ? " last 300 bars" : "");
            ExpectSameBits(Line(c.chain, "R", first, end), Line(c.steps, "R", first, end), what);
        }
}

// Chains of 2 to 900 additions: up to 64 operators in one pass, longer ones
// operator by operator; each bar's sum is added left to right.
TEST_F(ArithmeticChainTest, LongChainsAddLeftToRight) {
    UseMixedCloses(50);
    const std::vector<double> closes = Eval("C");
    for (int operators : {2, 63, 64, 65, 900}) {
        std::string text = "C";
        for (int k = 0; k < operators; ++k) text += k % 2 ? "+C" : "+0.1";
        std::vector<double> expected;
        for (double c : closes) {
            double sum = c;
            for (int k = 0; k < operators; ++k) {
                const double operand = k % 2 ? c : 0.1;
                sum = sum != kNone && operand != kNone ? sum + operand : 0;
            }
            expected.push_back(sum);
        }
        ExpectSameBits(Eval(text.c_str()), expected, std::to_string(operators) + " operators");
    }
}

TEST_F(ArithmeticChainTest, SameCalculationAcceptsOnlyIdenticalPlainCalculations) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"LLV(LOW,N)", "LLV(LOW,N)", true},
        {"MA(C-O,5)", "MA(C-O,5)", true},
        {"SMA(X,3,1)", "SMA(X,3,1)", true},
        {"LLV(LOW,N)", "LLV(LOW,9)", false},   // a parameter is no number
        {"LLV(LOW,9)", "LLV(LOW,10)", false},
        {"LLV(LOW,9)", "LLV(L,9)", false},     // another name of the field: not proven the same
        {"LLV(LOW,9)", "HHV(LOW,9)", false},
        {"MA(C-O,5)", "MA(O-C,5)", false},
        {"WINNER(C)", "WINNER(C)", false},     // not among the plain functions
        {"MA(BARSCOUNT(C),5)", "MA(BARSCOUNT(C),5)", false},
        {"C>O", "C>O", false},                 // only arithmetic operators are compared
    };
    for (const Case& c : cases) {
        const std::string text = std::string("input: N(9);\r\nX:=C;\r\nY:(") + c.a + ")+(" + c.b + ");";
        auto formula = Compile(text.c_str());
        ASSERT_EQ(GetCompileMessageCount(), 0) << text;
        CExpValue* y = formula->FindVariable("Y");
        ASSERT_TRUE(y && y->GetFormula() && y->GetFormula()->GetRoot()) << text;
        CExpression* statement = y->GetFormula();
        const CExpToken* sum = statement->GetRoot();
        ASSERT_EQ(sum->m_byCode, CExpToken::kPlus) << text;
        int depth = 0;
        EXPECT_EQ(SameCalculation(sum->m_pLeft, sum->m_pRight, statement, &depth), c.same) << text;
        if (c.same) {
            EXPECT_GE(depth, 2) << text;
        }
    }
}

// The short windows are scanned afresh: a NaN never wins, of 0 and -0 the
// earlier bar's stays, the no-value mark is left out; as the queue of the
// long windows does.
TEST_F(ArithmeticChainTest, ShortAndLongWindowExtremesOverNaNAndSignedZeros) {
    UseMixedCloses(300);
    const char* values = "X:=IF(C>12,(10-C)*0,IF(C>10,C*0,POW(C-10,0.5)));";
    const std::vector<double> x = Line(values, "X");
    const int n = static_cast<int>(x.size());
    ASSERT_GT(n, 0);
    for (int period : {1, 3, 9, 32, 33, 60})
        for (bool high : {true, false}) {
            std::vector<double> expected(static_cast<size_t>(n), kNone);
            int leading = 0;
            while (leading < n && x[static_cast<size_t>(leading)] == kNone) ++leading;
            for (int i = leading; i < n; ++i) {
                double e = high ? -2147483648.0 : kNone;
                for (int j = i < period ? 0 : i - period + 1; j <= i; ++j) {
                    const double v = x[static_cast<size_t>(j)];
                    if (v == kNone) continue;
                    if (high ? (v != -2147483648.0 && v > e) : v < e) e = v;
                }
                if (e != (high ? -2147483648.0 : kNone)) expected[static_cast<size_t>(i)] = e;
            }
            const std::string text =
                std::string(values) + "R:" + (high ? "HHV" : "LLV") + "(X," + std::to_string(period) + ");";
            ExpectSameBits(Line(text.c_str(), "R"), expected, text);
        }
}

// MA sums its windows oldest bar first, eight bars side by side, a bar
// without value left out of sum and count: the values of a fresh scan of
// each window, over NaN of both signs, signed zeros, magnitudes far apart,
// leading bars without value, series shorter than the window and bar
// counts that are no multiple of eight.
TEST_F(ArithmeticChainTest, MovingAverageWindowsGiveTheValuesOfAFreshScan) {
    // The first three bars without value (the number 2147483647).
    const char* values = "X:=IF(BARSCOUNT(C)<4,2147483647,"
                         "IF(C>13,0-POW(C-13,0.5),IF(C>12,(10-C)*0,IF(C>10,C*POW(10,C-9),POW(C-10,0.5)))));";
    for (int bars : {1, 2, 3, 4, 5, 7, 8, 17, 301}) {
        UseMixedCloses(bars);
        const std::vector<double> x = Line(values, "X");
        const int n = static_cast<int>(x.size());
        ASSERT_EQ(n, bars);
        int leading = 0;
        while (leading < n && x[static_cast<size_t>(leading)] == kNone) ++leading;
        for (int period : {2, 3, 4, 5, 8, 20, 60, 250}) {
            std::vector<double> expected(static_cast<size_t>(n), kNone);
            for (int i = leading; i < n; ++i) {
                double sum = 0;
                int k = 0;
                for (int j = i < period ? 0 : i - period + 1; j <= i; ++j)
                    if (x[static_cast<size_t>(j)] != kNone) sum += x[static_cast<size_t>(j)], ++k;
                if (k) expected[static_cast<size_t>(i)] = sum / k;
            }
            const std::string text = std::string(values) + "R:MA(X," + std::to_string(period) + ");";
            ExpectSameBits(Line(text.c_str(), "R"), expected, text + " over " + std::to_string(bars) + " bars");
        }
    }
}

// D:=SMA(K,..) right after K:=SMA(..), and D:=EMA(K,..) right after
// K:=EMA(X,..)-EMA(X,..), are calculated in K's pass; with a statement
// between them they are not. Both give the same bits for K and D:
// different weights, leading bars without value, gaps, NaN with either
// sign, series of one to three bars, the whole range and its last bars;
// and the statements that must not be paired are not.
TEST_F(ArithmeticChainTest, SmaOfThePreviousStatementGivesTheValuesOfItsOwnPass) {
    struct Case {
        const char* head;  // inputs and statements before K
        const char* k;
        const char* d;
        bool paired;
    };
    const Case cases[] = {
        {"input: N(9), M1(3), M2(3);\r\nRSV:=(C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100;", "K:SMA(RSV,M1,1);",
         "D:SMA(K,M2,1);", true},
        {"", "K:=SMA(C,7,3);", "D:SMA(K,5,2);", true},
        {"", "K:=SMA(C,4,4);", "D:SMA(K,1,1);", true},
        {"X:=REF(C,20);", "K:=SMA(X,3,1);", "D:SMA(K,6,5);", true},
        {"X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));", "K:=SMA(X,3,1);", "D:SMA(K,3,1);", true},  // NaN of both signs
        {"", "K:=SMA(C,3,1)+1;", "D:SMA(K,3,1);", false},  // K is more than its SMA
        {"", "K:=SMA(C,3,1);", "D:SMA(C,3,1);", false},    // D smooths another series
        {"", "K:=SMA(C,3,1);", "D:SMA(K,C,1);", false},    // a per-bar N is refused
        {"", "K:=SMA(C,3,1);", "D:SMA(K,2,3);", false},    // N below M is refused
        {"", "K:=SMA(C,3,1);", "D:SMA(K,3,1)*2;", false},  // D is more than its SMA
        {"input: SHORT(12), LONG(26), M(9);\r\n", "K:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);", "D:EMA(K,M);", true},
        {"", "K:=EMA(C,5)-EMA(C,3);", "D:EMA(K,1);", true},
        {"X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));", "K:=EMA(X,4)-EMA(X,7);", "D:EMA(K,3);", true},
        {"X:=REF(C,20);", "K:=EMA(X,4)-EMA(X,7);", "D:EMA(K,3);", true},
        {"", "K:=EMA(C,5)+EMA(C,3);", "D:EMA(K,3);", false},   // not a difference
        {"", "K:=EMA(C,5)-EMA(O,3);", "D:EMA(K,3);", false},   // not one series
        {"", "K:=EMA(C,5)-EMA(C,3)-1;", "D:EMA(K,3);", false}, // more than the difference
        {"", "K:=EMA(C,5)-EMA(C,3);", "D:EMA(K,C);", false},   // a per-bar period is refused
        {"", "K:=EMA(C,5)-EMA(C,3);", "D:EMA(O,3);", false},   // D smooths another series
        // An EMA followed by an EMA of the same series (EXPMA).
        {"input: M1(12), M2(50);\r\n", "K:EMA(CLOSE,M1);", "D:EMA(CLOSE,M2);", true},
        {"X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));", "K:=EMA(X,4);", "D:EMA(X,7);", true},
        {"X:=REF(C,20);", "K:=EMA(X,1);", "D:EMA(X,3);", true},
        {"", "K:=EMA(C,5);", "D:EMA(O,3);", false},    // another series
        {"", "K:=EMA(C,5);", "D:EMA(CLOSE,3);", false}, // written otherwise
        {"", "K:=EMA(C,5);", "D:EMA(C,C);", false},    // a per-bar period is refused
        {"", "K:=EMA(C,5)*1;", "D:EMA(C,3);", false},  // K is more than its EMA
        {"", "K:=EMA(C,5);", "D:EMA(C,3)+1;", false},  // D is more than its EMA
    };
    auto taken = [] { return FollowingSma::OfThread().Taken() + FollowingEma::OfThread().Taken(); };
    for (int bars : {700, 1, 2, 3}) {
        UseMixedCloses(bars);
        for (const Case& c : cases)
            for (const auto& [first, end] : {std::pair{0, 0}, std::pair{bars > 1 ? bars / 2 : 0, bars}}) {
                const std::string paired = std::string(c.head) + c.k + c.d;
                const std::string apart = std::string(c.head) + c.k + "Z:=0;" + c.d;
                const std::string what = paired + " over " + std::to_string(bars) + " bars from " + std::to_string(first);
                const long before = taken();
                const std::vector<double> k = Line(paired.c_str(), "K", first, end);
                const std::vector<double> d = Line(paired.c_str(), "D", first, end);
                // (the last bars of a series of two or three are not
                // calculated through the two EMAs side by side)
                if (!c.paired || first == 0 || bars > 3 || std::string(c.d).find("SMA") != std::string::npos) {
                    EXPECT_EQ(taken() - before, c.paired ? 2 : 0) << what;
                }
                const long alone = taken();
                ExpectSameBits(k, Line(apart.c_str(), "K", first, end), what + ": K");
                const std::vector<double> expected = Line(apart.c_str(), "D", first, end);
                if (expected.empty()) EXPECT_TRUE(d.empty()) << what;  // a refused call draws nothing
                else ExpectSameBits(d, expected, what + ": D");
                EXPECT_EQ(taken(), alone) << what;
            }
    }
}

}  // namespace

namespace {

// Two SMAs side by side whose X are built of operators, MAX, MIN and ABS
// (computed block by block inside the recursions' loop) against the same
// X kept as statements of their own, bit for bit: gaps, NaN of both signs
// read and NaN made, numbers on either side, a number without value, division by zero, over
// the whole range and the last bars.
TEST_F(ArithmeticChainTest, SmaPairsOfBarExpressionsGiveTheValuesOfTheirStatements) {
    struct Case {
        const char* head;
        const char* x;
        const char* y;
    };
    const Case cases[] = {
        {"LC:=REF(C,1);", "MAX(C-LC,0)", "ABS(C-LC)"},
        {"", "MIN(C-O,0)*2", "MAX(0,H-L)/(C-O)"},
        {"", "MAX(C,O)-MIN(L,REF(L,1))", "ABS(C-REF(C,3))+1"},
        {"X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));", "MAX(X,0-X)", "ABS(X)*X"},
        {"X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));", "MIN(X,C)", "MAX(X,2147483647)"},
        {"", "C+2147483647", "MIN(2147483647,C)"},
        {"", "MAX(C,1+2)", "ABS(C)"},  // a part of numbers alone: evaluated as usual
        {"", "C", "O"},                // no operator: evaluated as usual
        // NaN made inside the expressions (infinity less infinity, over
        // infinity) from operands without one: computed in the loop.
        {"K:=C*0+POW(10,300);", "C*K*K-C*K*K", "ABS(C*K*K)/(O*K*K)"},
        {"K:=C*0+POW(10,300);", "MAX(C*K*K-O*K*K,0)", "MIN(0-C*K*K+C*K*K,C)"},
    };
    for (int bars : {700, 1, 2, 3}) {
        UseMixedCloses(bars);
        for (const Case& c : cases)
            for (const auto& [first, end] : {std::pair{0, 0}, std::pair{bars > 1 ? bars / 2 : 0, bars}}) {
                const std::string together =
                    std::string(c.head) + "R:SMA(" + c.x + ",6,1)/SMA(" + c.y + ",6,1)*100;";
                const std::string apart = std::string(c.head) + "P:=" + c.x + ";Q:=" + c.y + ";R:SMA(P,6,1)/SMA(Q,6,1)*100;";
                const std::string what = together + " over " + std::to_string(bars) + " bars from " + std::to_string(first);
                ExpectSameBits(Line(together.c_str(), "R", first, end), Line(apart.c_str(), "R", first, end), what);
            }
    }
}

}  // namespace

namespace {

// A call that the next statement calculates alike is calculated once and
// handed over; the second statement's values are those of its own
// calculation (the same statements kept apart by one between them), bit
// for bit, over the whole range and the last bars: earlier statements with
// NaN of both signs and gaps, windows, and calls that only look alike.
TEST_F(ArithmeticChainTest, ACallOfTheStatementBeforeIsTakenOnlyAsItsOwnValues) {
    struct Case {
        const char* head;
        const char* a;
        const char* b;
        bool shared;
    };
    const Case cases[] = {
        {"input: N(20), P(2);\r\nMID:MA(CLOSE,N);", "A:MID+P*SQRT(MA(C*C,N)-MID*MID);",
         "B:MID-P*SQRT(MA(C*C,N)-MID*MID);", true},
        {"X:=IF(C>12,0-POW(C-12,0.5),POW(C-10,0.5));", "A:=1+MA(X,5)*2;", "B:MA(X,5)-C*2;", true},
        {"", "A:=C-SUM(H,5)*2;", "B:SUM(H,5)/C+1;", true},
        {"", "A:=C-HHV(H,5)*2;", "B:HHV(H,5)/C+1;", false},  // a short window is read block by block
        {"", "A:=C-REF(C,3)*2;", "B:C/REF(C,3)+SUM(C,4);", true},
        {"", "A:=C-MA(C,5)*2;", "B:MA(C,6)/C+1;", false},   // another period
        {"", "A:=C-MA(C,5)*2;", "B:MA(O,5)/C+1;", false},   // another field
        {"", "A:=C-MA(C,5)*2;", "B:MA(CLOSE,5)/C+1;", false},  // written otherwise
        {"", "A:=C-H*2;", "B:C-H*2+1;", false},             // no call to keep
        {"", "A:=C-MA(C,5)*2;", "B:MA(C,5);", false},       // not in a chain
    };
    auto taken = [] { return FollowingOperand::OfThread().Taken(); };
    for (int bars : {700, 1, 2, 3}) {
        UseMixedCloses(bars);
        for (const Case& c : cases)
            for (const auto& [first, end] : {std::pair{0, 0}, std::pair{bars > 1 ? bars / 2 : 0, bars}}) {
                const std::string next = std::string(c.head) + c.a + c.b;
                const std::string apart = std::string(c.head) + c.a + "Z:=0;" + c.b;
                const std::string what = next + " over " + std::to_string(bars) + " bars from " + std::to_string(first);
                const long before = taken();
                const std::vector<double> b = Line(next.c_str(), "B", first, end);
                EXPECT_EQ(taken() - before, c.shared ? 1 : 0) << what;
                const long alone = taken();
                ExpectSameBits(b, Line(apart.c_str(), "B", first, end), what);
                EXPECT_EQ(taken(), alone) << what;
            }
    }
}

// A formula whose first statement kept a call goes before its next
// statement is calculated; a formula compiled after it (often at the same
// addresses) calculates its second statement alone from its own values.
TEST_F(ArithmeticChainTest, AKeptCallOfAFormulaGoneIsNotTaken) {
    const char* text = "A:=C-MA(C*C,5)*2;B:1+MA(C*C,6)/C;";
    const char* offered = "A:=C-MA(C*C,5)*2;B:1+MA(C*C,5)/C;";
    UseMixedCloses(300);
    const std::vector<double> expected = Line(text, "B");
    for (int round = 0; round < 4; ++round) {
        {
            auto gone = Compile(offered);
            auto* first = dynamic_cast<CExpValue*>(gone->m_pVarMap->GetOrderedAt(0));
            ASSERT_NE(first, nullptr);
            COutputLine line;
            line.m_pDataSource = &source;
            COutputLine* target = &line;
            first->Calc(&target, 0, 0, nullptr, nullptr);
        }
        auto formula = Compile(text);
        auto* second = dynamic_cast<CExpValue*>(formula->m_pVarMap->GetOrderedAt(1));
        ASSERT_NE(second, nullptr);
        COutputLine line;
        line.m_pDataSource = &source;
        COutputLine* target = &line;
        const long before = FollowingOperand::OfThread().Taken();
        second->Calc(&target, 0, 0, nullptr, nullptr);
        EXPECT_EQ(FollowingOperand::OfThread().Taken(), before);
        ExpectSameBits(std::vector<double>(line.m_pValues, line.m_pValues + line.m_nCount), expected, "B alone");
    }
}

// The kept values are refused when what the call reads changed between the
// statements: other bars, another parameter value.
TEST_F(ArithmeticChainTest, AKeptCallIsRefusedWhenItsInputsChanged) {
    const char* text = "input: N(5);\r\nA:=C-MA(C*C,N)*2;B:1+MA(C*C,N)/C;";
    auto formula = Compile(text);
    ASSERT_EQ(GetCompileMessageCount(), 0);
    std::vector<CExpValue*> statements;
    for (int i = 0; i < formula->m_pVarMap->GetOrderedCount(); ++i)
        if (auto* value = dynamic_cast<CExpValue*>(formula->m_pVarMap->GetOrderedAt(i))) statements.push_back(value);
    ASSERT_EQ(statements.size(), 2u);
    COutputLine a, b;
    a.m_pDataSource = b.m_pDataSource = &source;
    auto calc = [&](CExpValue* value, COutputLine* line) {
        COutputLine* target = line;
        value->Calc(&target, 0, 0, nullptr, nullptr);
        return std::vector<double>(line->m_pValues, line->m_pValues + line->m_nCount);
    };
    UseMixedCloses(300);
    const long before = FollowingOperand::OfThread().Taken();
    calc(statements[0], &a);
    // The bars change between the two statements: B reads the new ones.
    std::vector<double> closes;
    for (int i = 0; i < 300; ++i) closes.push_back(i % 17 == 3 ? kNone : 9 + (i * 7 % 13) * 0.25);
    UseCloses(closes);
    const std::vector<double> changed = calc(statements[1], &b);
    EXPECT_EQ(FollowingOperand::OfThread().Taken(), before);
    ExpectSameBits(changed, Line(text, "B"), "B over other bars");
    // Calculated together they share the call; another parameter value
    // between them is read.
    const long together = FollowingOperand::OfThread().Taken();
    calc(statements[0], &a);
    calc(statements[1], &b);
    EXPECT_EQ(FollowingOperand::OfThread().Taken(), together + 1);
    calc(statements[0], &a);
    auto* n = dynamic_cast<CNumericValue*>(formula->GetParamMap()->GetOrderedAt(0));
    ASSERT_NE(n, nullptr);
    n->SetValue(7);
    const std::vector<double> otherN = calc(statements[1], &b);
    EXPECT_EQ(FollowingOperand::OfThread().Taken(), together + 1);
    ExpectSameBits(otherN, Line("input: N(7);\r\nA:=C-MA(C*C,N)*2;B:1+MA(C*C,N)/C;", "B"), "B with N 7");
}

}  // namespace
