// Level-2 order statistics read from the data source's host array.
#include <cstring>
#include <vector>

#include "formula/CFunExpresion.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/Level2Statistics.h"
#include "tests/formula/EngineFixture.h"

namespace {

// One raw record as the host array stores it, with the date in the first four bytes. It starts
// zeroed, so a field that a test does not set reads as 0. The setters return the record itself to
// allow chaining, and they do not check that an offset fits the record.
struct Record {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kLevel2RecordSize, 0);
    Record& Date(uint32_t date) {
        std::memcpy(bytes.data(), &date, 4);
        return *this;
    }
    Record& Float(int offset, float v) {
        std::memcpy(bytes.data() + offset, &v, 4);
        return *this;
    }
    // Fills four floats in a row, so offset 24 covers bytes 24 to 39.
    Record& Group(int offset, float a, float b, float c, float d) {
        return Float(offset, a).Float(offset + 4, b).Float(offset + 8, c).Float(offset + 12, d);
    }
};

class Level2StatisticsTest : public EngineTest {
protected:
    // Joins the records without gaps, in the order given, and passes the size in bytes, not in
    // records.
    void Store(const std::vector<Record>& records) {
        std::vector<uint8_t> block;
        for (const Record& r : records) block.insert(block.end(), r.bytes.begin(), r.bytes.end());
        source.SetDataBlock(kLevel2HostArray, block.data(), static_cast<int>(block.size()));
    }
    std::vector<double> None(int n) { return std::vector<double>(static_cast<size_t>(n), kNone); }
};

TEST_F(Level2StatisticsTest, RecordsGoToTheBarsOfTheirDates) {
    UseCloses({1, 2, 3, 4, 5});  // dates 20050301 ... 20050305
    // The group sums are 1 + 2 + 3 + 4 = 10 on bar 3 and 100 on bar 4; the three earlier bars have
    // no record and keep kNone.
    Store({Record().Date(20050304).Group(24, 1, 2, 3, 4), Record().Date(20050305).Group(24, 10, 20, 30, 40)});
    EXPECT_EQ(Eval("ALLASKVOL"), (std::vector<double>{kNone, kNone, kNone, 10, 100}));
    EXPECT_EQ(Eval("ORDER(1)"), Eval("ALLASKVOL"));
    EXPECT_EQ(Eval("BIGORDER(1,4)")[4], 10);  // the first float over the sum, in percent
    // The second float over the same sum: 20 of 100.
    EXPECT_EQ(Eval("BIGORDER(1,1)")[4], 20);
    EXPECT_EQ(Eval("ORDERVOL(1,3)")[3], 4);
    EXPECT_EQ(Eval("ORDERVOL(2,0)"), Eval("ALLBIDVOL"));
    for (const char* nothing : {"ORDER(5)", "ORDER(1.5)", "ORDER(C)", "BIGORDER(1,0)", "BIGORDER(2,1)"})
        EXPECT_EQ(Eval(nothing), None(5)) << nothing;  // a zero sum writes nothing either

    // Each record goes to the bar of its date; bars between keep no value.
    Store({Record().Date(20050302).Float(112, 7), Record().Date(20050304).Float(112, 8)});
    EXPECT_EQ(Eval("AVGASKVOL"), (std::vector<double>{kNone, 7, kNone, 8, kNone}));

    // The float at offset 116 alone needs a record of at least 120 bytes, so 100 bytes hold no
    // whole record. The result is then a single kNone, not one per bar.
    std::vector<uint8_t> odd(100, 0);
    source.SetDataBlock(kLevel2HostArray, odd.data(), 100);
    EXPECT_EQ(Eval("ALLASKVOL"), std::vector<double>{kNone});  // nothing sized
}

TEST_F(Level2StatisticsTest, ByPositionOnTheIntradayLink) {
    UseCloses({1, 2, 3, 4, 5});
    CVqDataSource host;
    CDataSourceLink link(&host, &source, 1);
    // These records carry no date; under the link the first goes to bar 0, the second to bar 1 and
    // so on. Bars past the third record keep kNone.
    Store({Record().Group(24, 1, 0, 0, 0).Float(116, 0), Record().Group(24, 2, 0, 0, 0).Float(116, 7),
           Record().Group(24, 3, 0, 0, 0).Float(116, 0)});
    EXPECT_EQ(Eval("ALLASKVOL"), (std::vector<double>{1, 2, 3, kNone, kNone}));
    // A price of 0 takes the nearest newer price, else the close x 1000.
    EXPECT_EQ(Eval("AVGASKPRICE"), (std::vector<double>{7, 7, 3000, kNone, kNone}));
    EXPECT_EQ(Eval("ORDERNUM(7,0)"), (std::vector<double>{0, 0, 0, kNone, kNone}));  // group D
    // Ends the link while host, a local, still exists; source belongs to the fixture and lives on.
    link.Unlink();
}

TEST_F(Level2StatisticsTest, Refusals) {
    UseCloses({1, 2});
    EXPECT_EQ(Eval("ALLBIDVOL"), std::vector<double>{kNone});  // no host array
    FormulaSeries series;
    series.m_pDataSource = &source;
    CArgumentList one;
    one.GetArray().push_back(nullptr);
    // Starts at 5 so that the 0 expected below proves the evaluator wrote the result.
    FormulaNumber result(5.0);
    for (auto evaluator : {EvalOrder, EvalOrderVol, EvalOrderNum, EvalBigOrder}) {
        int status = CallStatusNone;
        CArgumentList empty;
        evaluator(&result, nullptr, &empty, &series, &status);
        EXPECT_EQ(status, CallStatusInvalid);
        EXPECT_EQ(result.m_dValue, 0);
    }
    int status = CallStatusNone;
    // One null argument is enough to get past the check that refuses an empty list: the result is
    // 0 but the status stays untouched.
    EvalOrder(&result, nullptr, &one, &series, &status);
    EXPECT_EQ(result.m_dValue, 0);
    EXPECT_EQ(status, CallStatusNone);
}

}  // namespace
