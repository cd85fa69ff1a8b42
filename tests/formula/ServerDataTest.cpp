// Server values on the newest bars and the colour box of DISPSRVDATA.
#include <cstring>
#include <vector>

#include "app/DrawingRecord.h"
#include "formula/CFunExpresion.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/ServerData.h"
#include "tests/formula/EngineFixture.h"

namespace {

class ServerDataTest : public EngineTest {
protected:
    // Keeps the series that Eval would reduce to plain numbers, so that a test can look at the
    // records attached to its items.
    double Into(const char* text, FormulaSeries& out) {
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        out.m_pDataSource = &source;
        return formula->EvaluateRoot(&out);
    }
    // One record per bar date, fields at the given offsets.
    void StoreRecords(WORD type, int size, const std::vector<std::pair<int, int32_t>>& fields) {
        std::vector<uint8_t> block;
        for (const BarRecord& bar : bars) {
            // Each record starts with the bar's packed date as its key; bytes not set stay 0, so
            // fields not listed read as 0.
            std::vector<uint8_t> r(static_cast<size_t>(size), 0);
            const int32_t key = static_cast<int32_t>(bar.m_dwDate);
            std::memcpy(r.data(), &key, 4);
            for (const auto& [offset, v] : fields) std::memcpy(r.data() + offset, &v, 4);
            block.insert(block.end(), r.begin(), r.end());
        }
        source.SetDataBlock(type, block.data(), static_cast<int>(block.size()));
    }
};

TEST_F(ServerDataTest, FieldsOnTheNewestBars) {
    UseCloses(std::vector<double>(200, 10));
    StoreRecords(1, 40, {{12, 1234}});
    const std::vector<double> v = Eval("DISPSRVDATA(1,3,0,5,100,0)");
    ASSERT_EQ(v.size(), 200u);
    // 1234 / 100 = 12.34, on the newest 5 of 200 bars: 195 to 199.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(v[i], i >= 195 ? 12.34 : kNone) << i;
    EXPECT_EQ(Eval("DISPSRVDATA(1,3,0,1,0,0)")[199], 1234);  // a scale of 0 divides by 1
    EXPECT_EQ(Eval("DISPSRVDATA(1,2,0,5,1,0)")[199], kNone);  // a zero field writes nothing
    EXPECT_EQ(Eval("DISPSRVDATA(4,3,0,5,1,0)"), std::vector<double>{kNone});

    // One byte more than a 40-byte record: the size is not a whole number of records, so the block
    // is refused as a whole and one item comes back.
    std::vector<uint8_t> odd(41, 0);
    source.SetDataBlock(1, odd.data(), 41);
    EXPECT_EQ(Eval("DISPSRVDATA(1,3,0,5,1,0)"), std::vector<double>{kNone});
}

TEST_F(ServerDataTest, RecordsOfTheSecondKind) {
    UseCloses({10, 11});
    StoreRecords(2, 46, {{4, -3}, {8, -1500}});
    FormulaSeries amount;
    EXPECT_EQ(Into("DISPSRVDATA(2,2,1,5,100,0)", amount), SeriesResultMarker);
    EXPECT_TRUE(amount.TestFlags(FormulaSeries::kDrawingItems));
    const FormulaNumber& last = amount.GetValues()[1];
    // -1500 / 100 is stored as 15, without its sign.
    EXPECT_EQ(last.m_dValue, 15);
    ASSERT_NE(last.GetAttached(), nullptr);
    EXPECT_EQ(last.GetAttached()->m_byKind, kDrawServerData);
    // The first option byte follows the second argument: 2 here, 1 in the last call of this test.
    EXPECT_EQ(last.GetAttached()->m_byOption[0], 2);
    EXPECT_EQ(last.GetAttached()->m_byOption[2], 2);
    ASSERT_EQ(last.GetAttached()->m_nCount, 1);
    EXPECT_EQ(last.GetAttached()->m_pItems[0].m_dValue, 65535);

    FormulaSeries coloured;
    Into("DISPSRVDATA(2,2,1,5,100,'16711680;255')", coloured);
    // The text holds two colours; with these negative fields the second one, 255, is taken.
    EXPECT_EQ(coloured.GetValues()[1].GetAttached()->m_pItems[0].m_dValue, 255);

    FormulaSeries sign;
    Into("DISPSRVDATA(2,1,1,5,1,0)", sign);
    EXPECT_EQ(sign.GetValues()[1].m_dValue, 10);  // below 0: the low (close - 1)
    EXPECT_EQ(sign.GetValues()[1].GetAttached()->m_byOption[0], 1);
    EXPECT_EQ(sign.GetValues()[1].GetAttached()->m_byOption[1], 255);
}

TEST_F(ServerDataTest, ColourBox) {
    UseCloses({10, 11, 12});
    FormulaSeries box;
    EXPECT_EQ(Into("DISPSRVDATA(3,1,2,3,4,0)", box), SeriesResultMarker);
    ASSERT_EQ(box.GetCount(), 3);
    EXPECT_EQ(box.GetValues()[0].m_dValue, 0);
    // The record hangs on the newest bar. Its six items carry their value directly and their
    // colour in a record of their own.
    const FormulaValueArray* record = box.GetValues()[2].GetAttached();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_byKind, kDrawServerBoxes);
    ASSERT_EQ(record->m_nCount, 6);
    const double values[6] = {1, 2, 3, 4, 4, 6};
    const double colours[6] = {39423, 10092441, 255, 16776960, 3355647, 65280};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(record->m_pItems[k].m_dValue, values[k]);
        EXPECT_EQ(record->m_pItems[k].GetAttached()->m_dNumber, colours[k]);
    }
    FormulaSeries keyed;
    Into("DISPSRVDATA(3,1,2,3,4,'7')", keyed);
    // A colour given as text replaces the first default, 39423.
    EXPECT_EQ(keyed.GetValues()[2].GetAttached()->m_pItems[0].GetAttached()->m_dNumber, 7);

    CArgumentList four;
    // Four arguments are too few, as the formulas above pass six. The 5 put into the result
    // beforehand shows that the refusal writes 0, not the kNone that other functions store.
    for (int i = 0; i < 4; ++i) four.GetArray().push_back(nullptr);
    FormulaNumber result(5.0);
    int status = CallStatusNone;
    EvalDispSrvData(&result, nullptr, &four, &box, &status);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_EQ(result.m_dValue, 0);
}

}  // namespace
