// Texts, the forward reference, calendar arithmetic, data properties, the
// marker fill, the absolute reference and the unlisted evaluators.
#include <cstring>

#include "formula/CFunExpresion.h"
#include "formula/functions/ArrayReference.h"
#include "formula/functions/DateDataFunctions.h"
#include "formula/functions/FunctionFrame.h"
#include "platform/Time.h"
#include "tests/formula/EngineFixture.h"

namespace {

// The stock request is a member because source is handed its address, which has to stay valid
// while later formulas run.
class TextDateFunctionsTest : public EngineTest {
protected:
    void UseStock(WORD market, int period = 6) {
        request = DataRequest{};
        request.m_code.m_wMarket = market;
        // Only the six digits are copied, without a terminator; the reset above leaves the rest of
        // the request zero.
        std::memcpy(request.m_code.m_szCode, "600000", 6);
        source.SetStock(&request, period, -1, -1);
    }
    // Evaluates into a series kept by the caller (for attachments).
    double EvalInto(const char* text, FormulaSeries& out) {
        // The compiled formula is local to this call, so the texts a test reads afterwards must be
        // reachable from the caller's own series.
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        out.m_pDataSource = &source;
        return formula->EvaluateRoot(&out);
    }
    DataRequest request{};
};

TEST_F(TextDateFunctionsTest, TextsCarryAttachments) {
    UseCloses({1, 2});
    FormulaSeries out;
    // A constant text gives a series of one item although there are two bars. The item's value is
    // kNone and the text hangs on it as an attachment.
    EXPECT_EQ(EvalInto("STROUT('abc')", out), SeriesResultMarker);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.GetValues()[0].m_dValue, kNone);
    ASSERT_NE(out.GetValues()[0].GetAttached(), nullptr);
    EXPECT_EQ(out.GetValues()[0].GetAttached()->GetText(), "abc");
    EXPECT_EQ(out.GetValues()[0].GetAttached()->m_byKind, 0);

    bars = MakeBars({1, 2, 3});
    bars[1].m_dwDate = 20040315;
    source.SetData(bars.data(), 3, 1, 1, 2, 1000, 2, 0, FALSE);
    FormulaSeries dates;
    EXPECT_EQ(EvalInto("DATETOSTR(IF(BARPOS>0,DATE,NULL),'%Y-%m-%d')", dates), SeriesResultMarker);
    ASSERT_EQ(dates.GetCount(), 3);
    EXPECT_EQ(dates.GetValues()[0].GetAttached(), nullptr);  // before D's first value
    EXPECT_EQ(dates.GetValues()[1].m_dValue, 20040315);
    EXPECT_EQ(dates.GetValues()[1].GetAttached()->GetText(), "2004-03-15");
    // A text that does not fit strftime's 128-byte buffer is empty.
    const std::string longFormat = "'" + std::string(130, 'x') + "%Y'";
    FormulaSeries tooLong;
    // The 130 letters and a four-digit year need 134 characters. strftime reports such an overflow
    // by returning 0; the item still gets an attachment, with an empty text.
    EvalInto(("DATETOSTR(DATE," + longFormat + ")").c_str(), tooLong);
    EXPECT_EQ(tooLong.GetValues()[1].GetAttached()->GetText(), "");
    // A number in place of the format refuses the whole call: one single kNone comes back, not one
    // item per bar.
    EXPECT_EQ(Eval("DATETOSTR(DATE,5)"), std::vector<double>{kNone});
}

TEST_F(TextDateFunctionsTest, ForwardReference) {
    std::vector<double> closes;
    for (int i = 0; i < 12; ++i) closes.push_back(10 + i);
    UseCloses(closes);
    // The close of bar i is 10 + i, so bar 7 reads bar 9 and gets 19. Bar 9 reads the last bar,
    // 11; bars 10 and 11 would read past the end and stay empty.
    const std::vector<double> two = Eval("REFX(C,2)");
    EXPECT_EQ(two[7], 19);
    EXPECT_EQ(two[9], 21);
    EXPECT_EQ(two[10], kNone);
    EXPECT_EQ(two[11], kNone);
    // The shift is cut to a whole number: 1.5 acts as 1, so bar 10 reads bar 11. A shift of 2
    // would leave it empty.
    EXPECT_EQ(Eval("REFX(C,1.5)")[10], 21);
    // A negative shift looks back: bar 0 has nothing before it, and bar 1 gets bar 0's close.
    EXPECT_EQ(Eval("REFX(C,0-1)")[0], kNone);
    EXPECT_EQ(Eval("REFX(C,0-1)")[1], 10);
    EXPECT_EQ(Eval("REFX(5,1)"), std::vector<double>{kNone});
}

TEST_F(TextDateFunctionsTest, CalendarArithmetic) {
    // Bar 0 is large enough that C-90061 stays positive. 90061 seconds are one day, one hour, one
    // minute and one second (86400 + 3600 + 60 + 1), so each unit has a part of 1.
    UseCloses({100000, 1});
    struct Case {
        const char* text;
        double first;
    };
    // Differences are first argument minus second. Day 00 counts as the last day of the month
    // before, hence 0 for 20070100. The plain units return one part of the span and the Total
    // units the whole of it: 1 hour against 25. Unit names ignore case.
    const Case cases[] = {
        {"DATEDIFF(20070105,20061231)", 5},
        {"DATEDIFF(20061231,20070105)", -5},
        {"DATEDIFF(20070100,20061231)", 0},
        {"DATEDIFF(19600101,20061231)", kNone},  // before 1970: only this bar is empty
        {"DATEDIFF(0,20061231)", kNone},
        {"TIMEDIFF(C,C-90061,'GetDays')", 1},
        {"TIMEDIFF(C,C-90061,'gethours')", 1},
        {"TIMEDIFF(C,C-90061,'GetTotalHours')", 25},
        {"TIMEDIFF(C,C-90061,'GetMinutes')", 1},
        {"TIMEDIFF(C,C-90061,'GetSeconds')", 1},
        {"TIMEDIFF(C,C-90061,'GetTotalSeconds')", 90061},
        {"TIMEDIFF(C-90061,C,'GetHours')", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.text)[0], c.first) << c.text;
    // The formula goes on after an unconvertible date.
    const auto lines = Lines("A:DATEDIFF(IF(BARPOS=0,19600101,20070105),20061231);B:A+1;");
    // Bar 0 has no value because its date can't be converted, yet bar 1 is still computed, and B
    // can build on it.
    ExpectSeries(lines.at("A"), {kNone, 5}, "A");
    EXPECT_EQ(lines.at("B")[1], 6);

    EXPECT_EQ(Eval("TIMEDIFF(C,C-1,'Days')"), std::vector<double>{kNone});

    // The clock takes milliseconds while GetTime returns seconds, hence the factor. It is fixed
    // until the end of the test, and 09:30:15 is then packed as 93015.
    timeutil::ScopedTestClock clock(CTime(2007, 1, 5, 9, 30, 15).GetTime() * 1000);
    EXPECT_EQ(Eval("CURRENTDATE"), std::vector<double>{20070105});
    EXPECT_EQ(Eval("CURRENTTIME"), std::vector<double>{93015});
}

TEST_F(TextDateFunctionsTest, FindBarByTime) {
    std::vector<BarRecord> minute = MakeBars({1, 2, 3, 4});
    // The lookups below show the packing: '20070105 093000' has to find 1701050930, so the leading
    // 17 stands for 2007, followed by month, day, hour and minute.
    const uint32_t dates[] = {1701040930, 1701040931, 1701050930, 1701050931};
    for (int i = 0; i < 4; ++i) minute[i].m_dwDate = dates[i];
    source.SetStock(nullptr, 1, -1, -1);
    source.SetData(minute.data(), 4, 1, 1, 2, 1000, 2, 0, FALSE);
    struct Case {
        const char* text;
        double index;
    };
    // A time alone fits bars 0 and 2, and the later one is expected. A date alone gives that day's
    // last bar, 1 for 20070104. Extra blanks are accepted; a text of the wrong length gives no
    // value.
    const Case cases[] = {
        {"FINDINDEXBYTIME('093000')", 2},
        {"FINDINDEXBYTIME('20070105 093000')", 2},
        {"FINDINDEXBYTIME('20070104  093100 ')", 1},
        {"FINDINDEXBYTIME('20070104')", 1},
        {"FINDINDEXBYTIME('9300')", kNone},
        {"FINDINDEXBYTIME('x')", kNone},
    };
    // The index found is repeated on each of the four bars.
    for (const Case& c : cases) ExpectSeries(Eval(c.text), std::vector<double>(4, c.index), c.text);
    EXPECT_EQ(Eval("FINDINDEXBYTIME(93000)"), std::vector<double>{kNone});
}

TEST_F(TextDateFunctionsTest, DataProperties) {
    UseCloses({1, 2});
    struct Case {
        WORD market;
        double unit, step;
    };
    // The steps are 0.01 and 0.001 held in single precision and widened to double, so comparing
    // with the plain double literals would fail.
    const Case cases[] = {{0x1101, 100, 0.009999999776482582},
                          {0x2100, 1, 0.009999999776482582},
                          {0x1104, 100, 0.0010000000474974513}};
    for (const Case& c : cases) {
        UseStock(c.market);
        EXPECT_EQ(Eval("VOLUNIT")[1], c.unit) << c.market;
        EXPECT_EQ(Eval("MINDIFF")[1], c.step) << c.market;
    }
    EXPECT_EQ(Eval("ISSPLIT"), std::vector<double>{0});
    source.AddFlags(0x40000);
    EXPECT_EQ(Eval("ISSPLIT"), std::vector<double>{2});
    // Once 0x20000 is given after 0x40000, the answer changes from 2 to 1.
    source.AddFlags(0x20000);
    EXPECT_EQ(Eval("ISSPLIT"), std::vector<double>{1});
}

TEST_F(TextDateFunctionsTest, MarkerFillAndAbsoluteReference) {
    struct Case {
        const char* text;
        std::vector<double> closes;
        std::vector<double> expected;
    };
    // SYSSET replaces marker bars with the last real value before them, and leading ones with the
    // first real value after them; with nothing but markers the line stays as it is. ARRAY reads
    // the bar whose index is given: index -1, an index past the end or a NaN from POW gives no
    // value, and a bar without its own close stays empty.
    const Case cases[] = {
        {"SYSSET(C,0)", {0, 0, 5, 0, 7, 0}, {5, 5, 5, 5, 7, 7}},
        {"SYSSET(C,0)", {3, 0, 0}, {3, 3, 3}},
        {"SYSSET(C,0)", {0, 0}, {0, 0}},
        {"SYSSET(C,NULL)", {4, kNone, 6}, {4, 4, 6}},
        // A per-bar marker: bar 2 skips bar 1, which equals bar 2's marker.
        {"SYSSET(C,IF(BARPOS=2,3,9))", {1, 3, 3}, {1, 3, 1}},
        {"ARRAY(C,BARPOS-1)", {4, 5, 6}, {kNone, 4, 5}},
        {"ARRAY(C,0)", {4, kNone, 6}, {4, kNone, 4}},
        {"ARRAY(C,3)", {4, 5, 6}, {kNone, kNone, kNone}},
        {"ARRAY(C,POW(0-1,0.5))", {4, 5}, {kNone, kNone}},
    };
    for (const Case& c : cases) {
        UseCloses(c.closes);
        ExpectSeries(Eval(c.text), c.expected, c.text);
    }
}

TEST_F(TextDateFunctionsTest, UnlistedEvaluators) {
    // 322 is 0x142, that is 0x100, 0x40 and 0x02. The bit 0x100 is set in each of these cases; a
    // choice out of range, or a number too long to convert, adds nothing to it.
    EXPECT_EQ(OptionWordOf("1,3,0,1"), 322);
    EXPECT_EQ(OptionWordOf(""), 257);
    EXPECT_EQ(OptionWordOf("7"), 0x100);
    EXPECT_EQ(OptionWordOf(" 2,0,5"), 0x100 | 0x04 | 0x08 | 0x80);
    EXPECT_EQ(OptionWordOf("99999999999999999999,-1"), 0x100);

    struct Entry {
        const char* name;
        int params;
        BuiltinEvaluator evaluator;
    };
    // The names have to be registered before Eval compiles a formula that uses them.
    for (const Entry& e : {Entry{"WAVG", 2, WindowAverageEvaluator}, Entry{"OPTWORD", 2, OptionWordEvaluator},
                           Entry{"ZERO", 0, ZeroEvaluator}})
        functions->Add(e.name, new CFunExpresion(0, e.name, static_cast<uint16_t>(e.params), e.evaluator, -1));
    UseCloses({kNone, 1, 2, 3, 4, 5, 6});
    // Bar 0 has no close, so five values are first complete on bar 5: (1+2+3+4+5)/5 = 3. The order
    // of series and period doesn't matter.
    const std::vector<double> mean = {kNone, kNone, kNone, kNone, kNone, 3, 4};
    ExpectSeries(Eval("WAVG(C,5)"), mean, "WAVG(C,5)");
    ExpectSeries(Eval("WAVG(5,C)"), mean, "WAVG(5,C)");
    // A fractional period sums three closes but divides by 2.5: bar 3 gives (1+2+3)/2.5.
    ExpectSeries(Eval("WAVG(C,2.5)"), {kNone, kNone, 3 / 2.5, 6 / 2.5, 9 / 2.5, 12 / 2.5, 15 / 2.5}, "WAVG 2.5");
    // With a period per bar, bar 2 already has a value although bar 0 is empty: (1+2)/3 = 1.
    ExpectSeries(Eval("WAVG(C,C*0+3)"), {kNone, kNone, 1, 2, 3, 4, 5}, "per-bar period");
    // EXP(1000) overflows a double to infinity, so no window can ever be filled.
    ExpectSeries(Eval("WAVG(C,EXP(1000))"), std::vector<double>(7, kNone), "infinite period");
    EXPECT_EQ(Eval("WAVG(3,4)"), std::vector<double>{kNone});
    EXPECT_EQ(Eval("ZERO"), std::vector<double>{0});
    UseCloses({1, 2});
    ExpectSeries(Eval("OPTWORD('1,3,0,1',0)"), {322, 322}, "option word");
    EXPECT_EQ(Eval("OPTWORD(5,0)"), std::vector<double>{0});
}

}  // namespace
