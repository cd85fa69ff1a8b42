// Block statistics over the real-time records of a member list.
#include <cstring>
#include <map>
#include <string>

#include "app/PacketRecords.h"
#include "data/FinanceRecord.h"
#include "data/StockInfo.h"
#include "formula/CExpToken.h"
#include "formula/FormulaDataHost.h"
#include "formula/functions/BlockStatistics.h"
#include "formula/functions/FunctionFrame.h"
#include "tests/formula/EngineFixture.h"

namespace {

// The code table's previous closes and the finance records, by code.
class BlockHost : public IFormulaDataHost {
public:
    // A found record is answered as its address cast to an integer, and 0 means there is none. The
    // stock info request passes the code as plain text while the finance request passes a
    // StockCode, so the two casts of the same untyped pointer must not be swapped.
    intptr_t RequestData(int code, const void* record) override {
        switch (code) {
        case kRequestStockInfo: {
            auto it = infos.find(static_cast<const char*>(record));
            return it == infos.end() ? 0 : reinterpret_cast<intptr_t>(&it->second);
        }
        case kRequestFinance: {
            auto it = finances.find(static_cast<const StockCode*>(record)->GetCode().str());
            return it == finances.end() ? 0 : reinterpret_cast<intptr_t>(&it->second);
        }
        case kRequestPriceUnit: return 1000;
        default: return 0;
        }
    }
    std::map<std::string, StockInfo> infos;
    std::map<std::string, FinanceRecord> finances;
};

class BlockStatisticsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseCloses({10, 11});
        DataRequest request{};
        request.m_code.m_wMarket = 0x1101;
        std::memcpy(request.m_code.m_szCode, "600000", 6);
        source.SetStock(&request, 6, -1, -1);
        source.SetRequestHost(&host);
        AddFinance("600000", 7, 1);
    }
    // A member: code, previous close (0: not in the code table), open, last,
    // volume, amount, lot.
    void AddMember(const char* code, int prevClose, int32_t open, int32_t last, uint32_t volume = 0,
                   float amount = 0, int32_t lot = 100) {
        std::vector<uint8_t> record(kRealtimeRecordHead + 112, 0);
        StockCode stock{};
        stock.m_wMarket = 0x1101;
        std::memcpy(stock.m_szCode, code, 6);
        std::memcpy(record.data(), &stock, sizeof stock);
        // Numbered fields are four bytes each and start at byte 32, after the stock code at the
        // front, so field 26 fills bytes 136 to 139. Copying bytes lets one helper store int32_t,
        // uint32_t and float alike.
        auto put = [&](int field, const void* v) { std::memcpy(record.data() + 32 + 4 * field, v, 4); };
        put(0, &open);
        put(3, &last);
        put(4, &volume);
        put(5, &amount);
        put(26, &lot);
        records.push_back(record);
        // A previous close of 0 leaves the code out of the host's table, so its lookup answers 0
        // and the evaluator has to fall back on the open.
        if (prevClose) {
            StockInfo info;
            info.m_code = stock;
            info.m_lPrevClose = prevClose;
            host.infos[code] = info;
        }
    }
    // Tradable A shares (ten thousands) and earnings per share.
    void AddFinance(const char* code, float capital, float earnings) {
        FinanceRecord record{};
        record.m_nFlag = 1;
        record.m_fValues[8] = capital;
        record.m_fValues[34] = earnings;
        host.finances[code] = record;
    }
    double Call(BuiltinEvaluator evaluator, int* status = nullptr) {
        pointers.clear();
        // The pointers are rebuilt for each call because adding a member may move the records. An
        // empty record stands for a null entry in the list.
        for (auto& r : records) pointers.push_back(r.empty() ? nullptr : r.data());
        BlockMemberList list;
        list.m_nCount = static_cast<int32_t>(pointers.size());
        list.m_ppMembers = pointers.data();
        CExpToken node;
        node.m_byCode = CExpToken::kMemberList;
        node.m_pObject = &list;
        CArgumentList args;
        args.GetArray().push_back(&node);
        CVqDataSource* own = &source;
        CExpression formula;
        formula.SetCallSlot(&own);
        FormulaNumber result(0.0);
        int ignored = CallStatusNone;
        evaluator(&result, &formula, &args, nullptr, status ? status : &ignored);
        // The list and the token live on this stack frame, so both links are cut before the
        // destructors of the argument list and the token run.
        args.GetArray().clear();
        node.m_pObject = nullptr;
        return result.m_dValue;
    }
    BlockHost host;
    std::vector<std::vector<uint8_t>> records;
    std::vector<const uint8_t*> pointers;
};

TEST_F(BlockStatisticsTest, ChangesAndLeaders) {
    AddMember("600001", 10000, 9000, 10200);
    AddMember("600002", 10000, 9000, 9900);
    AddMember("600003", 0, 10000, 10500);  // not in the code table: the open is the base
    int status = CallStatusNone;
    // The changes are 2%, -1% and 5%, the last measured from the open of 10000, and their average
    // is 2. The leaders are answered as zero-based positions: 2 for the 5% gain, 1 for the loss.
    EXPECT_DOUBLE_EQ(Call(EvalBlockChange, &status), 2);
    EXPECT_EQ(status, CallStatusBlockValue);
    EXPECT_EQ(Call(EvalBlockLeadingGainer, &status), 2);
    EXPECT_EQ(status, CallStatusInvalid);
    EXPECT_EQ(Call(EvalBlockLeadingLoser), 1);

    records.emplace_back();                      // a null entry
    AddMember("600004", 10000, 10000, 0);        // suspended
    AddMember("600005", 0, 0, 10100);            // a base of 0 divides by 1
    EXPECT_EQ(Call(EvalBlockCount, &status), 6);
    EXPECT_EQ(status, CallStatusBlockCount);
    // The null entry and the suspended member count as members but not in the average, which
    // leaves four changes. The last is (10100 - 0) / 1 * 100 = 1010000, and its position 5 shows
    // that skipped entries still hold their places.
    EXPECT_DOUBLE_EQ(Call(EvalBlockChange), (2 - 1 + 5 + 1010000) / 4.0);
    EXPECT_EQ(Call(EvalBlockLeadingGainer), 5);

    records.clear();
    AddMember("600002", 10000, 9000, 9900);
    EXPECT_EQ(Call(EvalBlockLeadingGainer), -1);  // none rose
    records.clear();
    EXPECT_EQ(Call(EvalBlockCount), kNone);       // an empty list
}

TEST_F(BlockStatisticsTest, VolumesAndCapital) {
    AddMember("600001", 10000, 9000, 10200, 12345, 1.5e6f, 0);
    AddMember("600002", 10000, 9000, 9900, 20000, 2.5e6f, 100);
    // With a lot of 0 the volume 12345 counts as 123, the integer quotient by 100; with a lot of
    // 100 the volume 20000 counts as it stands.
    EXPECT_EQ(Call(EvalBlockVolume), 123 + 20000);
    EXPECT_EQ(Call(EvalBlockAmount), 4e6);
    AddFinance("600001", 10, 0.5);  // capital 1000 shares
    AddFinance("600002", 30, 0);    // no earnings: left out of the ratio
    // Deal divides the summed raw volumes by the summed capital, 32345 / 4000, while turnover
    // averages each member's own ratio.
    EXPECT_DOUBLE_EQ(Call(EvalBlockDeal), (12345.0 + 20000) / 4000);
    EXPECT_DOUBLE_EQ(Call(EvalBlockTurnover), (12345.0 / 1000 + 20000.0 / 3000) / 2);
    // Capital is the weight: (2000 - 3000) / 4000 = -0.25.
    EXPECT_DOUBLE_EQ(Call(EvalBlockWeightedChange), (2 * 1000.0 - 1 * 3000) / 4000);
    EXPECT_DOUBLE_EQ(Call(EvalBlockEarningsRatio), 10200 / (0.5 * 1000));

    // The own data source is back on its stock with its own finance record.
    EXPECT_EQ(source.GetCodeText(), "600000");
    EXPECT_EQ(source.GetPeriodType(), 6);
    EXPECT_EQ(source.GetCapital().m_dValue, 700);

    host.finances.erase("600002");  // one member without a finance record
    // One absent finance record voids deal and turnover altogether, whereas the weighted change
    // goes on with a weight of 1 for that member: 1999 / 1001.
    EXPECT_EQ(Call(EvalBlockDeal), kNone);
    EXPECT_EQ(Call(EvalBlockTurnover), kNone);
    EXPECT_DOUBLE_EQ(Call(EvalBlockWeightedChange), (2 * 1000.0 - 1 * 1) / 1001);
}

TEST_F(BlockStatisticsTest, NoListIsNoValue) {
    FormulaNumber result(0.0);
    CArgumentList args;
    CExpToken number;
    number.m_byCode = CExpToken::kNumber;
    args.GetArray().push_back(&number);
    int status = CallStatusNone;
    // The status still names a block value although the result is kNone, so a caller has to look
    // at the result to learn that there was no list.
    EvalBlockVolume(&result, nullptr, &args, nullptr, &status);
    EXPECT_EQ(result.m_dValue, kNone);
    EXPECT_EQ(status, CallStatusBlockValue);
    args.GetArray().clear();
    EvalBlockChange(&result, nullptr, nullptr, nullptr, &status);
    EXPECT_EQ(result.m_dValue, kNone);
}

}  // namespace
