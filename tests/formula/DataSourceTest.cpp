#include <cstring>
#include <map>

#include "data/StockInfo.h"
#include "formula/FormulaDataHost.h"
#include "formula/RealtimeQuote.h"
#include "tests/formula/EngineFixture.h"

namespace {

// A host that answers from tables the test fills.
class FakeHost : public IFormulaDataHost {
public:
    intptr_t RequestData(int code, const void* record) override {
        ++calls[code];
        switch (code) {
        case kRequestFindStock: {
            const auto* wanted = static_cast<const StockCode*>(record);
            stock.m_code = *wanted;
            stock.m_code.m_wMarket = 0x1101;
            return knows ? reinterpret_cast<intptr_t>(&stock) : 0;
        }
        case kRequestBars: return reinterpret_cast<intptr_t>(&barArray);
        case kRequestPriceUnit: return 1000;
        case kRequestPriceDecimals: return 2;
        case kRequestQuote: return hasQuote ? reinterpret_cast<intptr_t>(&quote) : 0;
        case kRequestInBlock: {
            const auto* query = static_cast<const BlockQuery*>(record);
            return std::strcmp(query->m_pszBlock, "BANKS") == 0 ? 1 : 0;
        }
        default: return 0;
        }
    }

    std::map<int, int> calls;
    StockInfo stock;
    bool knows = true;
    std::vector<BarRecord> bars;
    BarArray barArray;
    RealtimeQuote quote;
    bool hasQuote = false;
};

BarRecord Bar(uint32_t date, int32_t close, uint32_t volume = 100) {
    BarRecord b{};
    b.m_dwDate = date;
    b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = close;
    b.m_dwVolume = volume;
    b.m_nAmount = 10;
    b.m_nExtra = 500;
    return b;
}

DataRequest StockRequest(const char* code, WORD market) {
    DataRequest r;
    std::memset(&r, 0, sizeof r);
    r.m_code.m_wMarket = market;
    r.m_code.SetCodeText(code);
    return r;
}

TEST(DataSourceTest, ConvertsBarsByKind) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    std::vector<BarRecord> bars = {Bar(20050301, 12345, 1234), Bar(20050302, kNoBarValue, 99)};
    bars[1].m_nExtra = 0;
    CVqDataSource source(nullptr, 0);
    source.SetData(bars.data(), 2, 100, 1000, 2, 1000, 2, 0, FALSE);
    EXPECT_EQ(source.GetBarCount(), 2);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[0].m_dValue, 12.345);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[1].m_dValue, kNone);  // no value stays
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kVolume)[0].m_dValue, 12);    // integer quotient
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kVolume)[1].m_dValue, 0);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kDate)[0].m_dValue, 20050301);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kExtra)[0].m_dValue, 0.5);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kExtra)[1].m_dValue, kNone);  // 0 or below: no value
    EXPECT_EQ(source.GetKindArray(9), nullptr);
    // A volume unit that truncates to 0 divides by 1 instead of trapping.
    source.SetData(bars.data(), 2, 0.5, 0, -1, 0, -1, 0, FALSE);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kVolume)[0].m_dValue, 1234);
}

TEST(DataSourceTest, IncrementalSetDataConvertsOnlyNewBars) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    std::vector<BarRecord> bars = {Bar(20050301, 1000), Bar(20050302, 2000)};
    CVqDataSource source(nullptr, 0);
    source.SetData(bars.data(), 2, 1, 1, 0, 1000, 2, 0, FALSE);
    bars[0].m_nClose = 9000;  // changed behind its back: not converted again
    bars.push_back(Bar(20050303, 3000));
    source.SetData(bars.data(), 3, 0, 0, -1, 0, -1, 0, TRUE);
    const FormulaNumber* close = source.GetKindArray(CVqDataSource::kClose);
    EXPECT_EQ(close[0].m_dValue, 1);
    EXPECT_EQ(close[2].m_dValue, 3);
    // The same count again converts everything.
    source.SetData(bars.data(), 3, 0, 0, -1, 0, -1, 0, TRUE);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[0].m_dValue, 9);
}

TEST(DataSourceTest, ContextSwitchesCompositeIndexNames) {
    DataRequest shanghai = StockRequest("600000", 0x1101);
    DataRequest shenzhenIndex = StockRequest("2A01", 0x1200);
    CVqDataSource context(&shanghai, 0);
    CVqDataSource index(&shenzhenIndex, 0);
    index.AttachContext(&context);
    EXPECT_EQ(index.GetCodeText(), "1A0001");
    EXPECT_EQ(index.GetStockRequest()->m_code.m_wMarket, 0);
    EXPECT_EQ(index.GetBarRequest().m_code.GetCodeText(), "1A0001");
    DataRequest shenzhen = StockRequest("000001", 0x1201);
    CVqDataSource other(&shenzhen, 0);
    index.AttachContext(&other);
    EXPECT_EQ(index.GetCodeText(), "2A01");
}

TEST(DataSourceTest, LinksAndFlags) {
    CVqDataSource host(nullptr, 0x20000);
    CVqDataSource page(nullptr, 0);
    {
        CDataSourceLink link(&host, &page, 1);
        EXPECT_EQ(host.GetLinkedSource(1), &page);
        EXPECT_EQ(page.HasFlag(0x20000), 0x20000u);  // answered by the host
    }
    EXPECT_EQ(host.GetLinkedSource(1), nullptr);
    page.AddFlags(0x100);
    EXPECT_TRUE(host.HasFlag(0x100));
    int first = 0, second = 0, type = 0;
    page.SetStock(nullptr, 9, 3, 1);
    EXPECT_EQ(page.GetPeriodCode(&first, &second, &type), 11);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(host.GetPeriodType(), 9);  // forwarded to the host
    const int32_t arrayObject[3] = {7, 0, 8};
    EXPECT_EQ(page.LookupNamedArray(arrayObject), 1);
    EXPECT_EQ(page.LookupNamedArray(arrayObject), 0);
    EXPECT_EQ(page.BuildArrayKey(7, 8), "1-3-9-7-8");
}

TEST(DataSourceTest, HostRequests) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    FakeHost host;
    DataRequest stock = StockRequest("600000", 0x1101);
    CVqDataSource source(&stock, 0);
    EXPECT_EQ(source.GetFinanceValue(20, 0, nullptr), NoValue);  // no host at all
    source.SetRequestHost(&host);
    EXPECT_EQ(source.GetFinanceValue(20, 0, nullptr), NoValue);  // no quote
    host.hasQuote = true;
    host.quote.m_nBuyPrice[0] = 12340;
    EXPECT_EQ(source.GetFinanceValue(20, 0, nullptr), 12.34);
    EXPECT_EQ(source.IsInBlock("600000", "BANKS"), 1);
    EXPECT_EQ(source.IsInBlock("600000", "OTHER"), 0);
}

TEST(DataSourceTest, LoadBarsAlignsToTheContext) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    FakeHost host;
    DataRequest mine = StockRequest("600000", 0x1101);
    DataRequest theirs = StockRequest("000001", 0x1201);
    std::vector<BarRecord> contextBars;
    for (uint32_t d = 1; d <= 6; ++d) contextBars.push_back(Bar(20050300 + d, 1000 * static_cast<int>(d)));
    CVqDataSource context(&mine, 0);
    context.SetStock(&mine, 6, -1, -1);
    context.SetData(contextBars.data(), 6, 1, 1, 0, 1000, 2, 0, FALSE);
    // The other stock starts trading on the fourth day and misses the fifth.
    host.bars = {Bar(20050304, 40000), Bar(20050306, 60000)};
    host.barArray = {host.bars.data(), 2};
    CVqDataSource other(&theirs, 0);
    other.SetStock(&theirs, 6, -1, -1);
    other.SetRequestHost(&host);
    EXPECT_EQ(other.LoadBarsForContext("", 0, nullptr), -1);  // no context yet
    other.AttachContext(&context);
    std::vector<BarRecord> copy;
    EXPECT_EQ(other.LoadBarsForContext("", 0, &copy), 1);
    EXPECT_EQ(copy.size(), 6u);
    ASSERT_EQ(other.GetBarCount(), 6);
    const FormulaNumber* close = other.GetKindArray(CVqDataSource::kClose);
    const std::vector<double> expected = {40, 40, 40, 40, 60, 60};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(close[i].m_dValue, expected[static_cast<size_t>(i)]) << i;
    host.knows = false;
    EXPECT_EQ(other.LoadBarsForContext("", 0, nullptr), 0);
}

}  // namespace
