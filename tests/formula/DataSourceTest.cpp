/*
 * Exercises CVqDataSource, which turns raw bar records into arrays of numbers, one array per kind,
 * and answers questions about a stock through a host. Most tests fill a FakeHost or a vector of
 * bars, pass it in with SetRequestHost or SetData, and then read the converted values back.
 * SetData only takes the bars over; a kind is converted when GetKindArray first asks for it, so
 * the order of SetData calls and reads matters. The finance tests write a small program folder to
 * disk first, and the formula tests run PROFFINON and BLOCKCALC over that same folder.
 */
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/StockParam.h"
#include "data/FinanceFieldTable.h"
#include "data/StockInfo.h"
#include "formula/FormulaDataHost.h"
#include "formula/MonitorRecordLookup.h"
#include "app/RealtimeQuote.h"
#include "formula/functions/BlockStatistics.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/IndexQuoteFinance.h"
#include "tests/formula/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// A host that answers from tables the test fills.
class FakeHost : public IFormulaDataHost {
public:
    // Records are answered as addresses of this object's own members, so the host has to outlive
    // their use, and a later change to a member shows through an address handed out earlier. An
    // answer of 0 means there is nothing.
    intptr_t RequestData(int code, const void* record) override {
        ++calls[code];
        switch (code) {
        case kRequestFindStock: {
            const auto* wanted = static_cast<const StockCode*>(record);
            // The wanted code is echoed with market 0x1101 whatever market was asked for, and the
            // shared record is overwritten even when knows is false and the answer is 0.
            stock.m_code = *wanted;
            stock.m_code.m_wMarket = 0x1101;
            return knows ? reinterpret_cast<intptr_t>(&stock) : 0;
        }
        case kRequestBars: return reinterpret_cast<intptr_t>(&barArray);
        // A code without a market gets the unit 1, so a price scaled for the wrong stock code
        // comes out a thousand times too large and the test notices.
        case kRequestPriceUnit: return static_cast<const StockCode*>(record)->m_wMarket ? 1000 : 1;
        case kRequestFinance: return hasFinance ? reinterpret_cast<intptr_t>(&finance) : 0;
        case kRequestExRights: return hasExRights ? reinterpret_cast<intptr_t>(&exRightsList) : 0;
        case kRequestPriceDecimals: return 2;
        case kRequestQuote: return hasQuote ? reinterpret_cast<intptr_t>(&quote) : 0;
        case kRequestInBlock: {
            const auto* query = static_cast<const BlockQuery*>(record);
            return std::strcmp(query->m_pszBlock, "BANKS") == 0 ? 1 : 0;
        }
        default: return 0;
        }
    }

    // Requests are counted before the switch, so codes the host does not answer are counted too.
    // Reading a code that was never requested gives 0.
    std::map<int, int> calls;
    StockInfo stock;
    bool knows = true;
    std::vector<BarRecord> bars;
    BarArray barArray;
    RealtimeQuote quote;
    bool hasQuote = false;
    FinanceRecord finance{};
    bool hasFinance = false;
    std::vector<ExRightsRecord> exRights;
    ExRightsList exRightsList;
    bool hasExRights = false;

    void SetEvents(std::vector<ExRightsRecord> events) {
        // The list holds pointers into exRights, and replacing that vector ends the life of the
        // old elements. The list is therefore emptied and filled again from the new ones.
        exRights = std::move(events);
        exRightsList.clear();
        for (ExRightsRecord& r : exRights) exRightsList.push_back(&r);
        hasExRights = true;
    }
};

ExRightsRecord Event(int32_t date, float multiplier, float addend, uint8_t kind = 1) {
    ExRightsRecord r{};
    r.m_byKind = kind;
    r.m_nDate = date;
    r.m_fMultiplier = multiplier;
    r.m_fAddend = addend;
    return r;
}

// All four prices equal the close, so a test can follow one number through any price kind.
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
    r.m_code.m_wMarket = market;
    r.m_code.SetCodeText(code);
    return r;
}

TEST(DataSourceTest, ConvertsBarsByKind) {
    // Each test that converts bars installs the value allocators itself, so it does not depend on
    // another test having run before it.
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    std::vector<BarRecord> bars = {Bar(20050301, 12345, 1234), Bar(20050302, kNoBarValue, 99)};
    bars[1].m_nExtra = 0;
    CVqDataSource source(nullptr, 0);
    source.SetData(bars.data(), 2, 100, 1000, 2, 1000, 2, 0, FALSE);
    EXPECT_EQ(source.GetBarCount(), 2);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[0].m_dValue, 12.345);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[1].m_dValue, kNone);  // no value stays
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kVolume)[0].m_dValue, 12);    // integer quotient
    // 99 / 100 truncates to 0, which is a real volume and not the no-value mark that the same
    // bar's close gives.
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
    // A kind is converted when first read (a chart reads it as it calculates).
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[0].m_dValue, 1);
    bars[0].m_nClose = 9000;  // changed behind its back: not converted again
    bars.push_back(Bar(20050303, 3000));
    // Zero units and decimals of -1 keep the settings of the earlier call: the new close 3000
    // still reads as 3, so the price unit is still 1000. The final TRUE asks for the incremental
    // way, which leaves bar 0 at its old value 1 although its record now says 9000.
    source.SetData(bars.data(), 3, 0, 0, -1, 0, -1, 0, TRUE);
    const FormulaNumber* close = source.GetKindArray(CVqDataSource::kClose);
    EXPECT_EQ(close[0].m_dValue, 1);
    EXPECT_EQ(close[2].m_dValue, 3);
    // The same count again converts everything.
    source.SetData(bars.data(), 3, 0, 0, -1, 0, -1, 0, TRUE);
    // Without growth there are no new bars to single out, so the incremental flag has no effect
    // and the changed record is read at last: 9000 / 1000 = 9.
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[0].m_dValue, 9);
}

TEST(DataSourceTest, ContextSwitchesCompositeIndexNames) {
    DataRequest shanghai = StockRequest("600000", 0x1101);
    DataRequest shenzhenIndex = StockRequest("2A01", 0x1200);
    CVqDataSource context(&shanghai, 0);
    CVqDataSource index(&shenzhenIndex, 0);
    // Attaching a context of market 0x1101 turns 2A01 into 1A0001 and sets its market to 0, in the
    // stock request and in the bar request's code alike.
    index.AttachContext(&context);
    EXPECT_EQ(index.GetCodeText(), "1A0001");
    EXPECT_EQ(index.GetStockRequest()->m_code.m_wMarket, 0);
    EXPECT_EQ(index.GetBarRequest().m_code.GetCode(), "1A0001");
    DataRequest shenzhen = StockRequest("000001", 0x1201);
    CVqDataSource other(&shenzhen, 0);
    // This attach starts from the name already switched to 1A0001, so the switch has to work back
    // again for a context of market 0x1201.
    index.AttachContext(&other);
    EXPECT_EQ(index.GetCodeText(), "2A01");
}

TEST(DataSourceTest, LinksAndFlags) {
    CVqDataSource host(nullptr, 0x20000);
    CVqDataSource page(nullptr, 0);
    {
        // The link object fills slot 1 of the host and also makes the host answer for the page.
        // Its destructor empties the slot at the end of the scope.
        CDataSourceLink link(&host, &page, 1);
        EXPECT_EQ(host.GetLinkedSource(1), &page);
        EXPECT_EQ(page.HasFlag(0x20000), 0x20000u);  // answered by the host
    }
    EXPECT_EQ(host.GetLinkedSource(1), nullptr);
    // The page still passes its flags up after the link object is gone, so leaving the scope
    // clears only the slot and not the page's way to its host.
    page.AddFlags(0x100);
    EXPECT_TRUE(host.HasFlag(0x100));
    int first = 0, second = 0, type = 0;
    page.SetStock(nullptr, 9, 3, 1);
    EXPECT_EQ(page.GetPeriodCode(&first, &second, &type), 11);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(host.GetPeriodType(), 9);  // forwarded to the host
    const int32_t arrayObject[3] = {7, 0, 8};
    // The first lookup of an array answers 1 and a repeated one 0, so the call itself records what
    // it has seen and is not a plain query.
    EXPECT_EQ(page.LookupNamedArray(arrayObject), 1);
    EXPECT_EQ(page.LookupNamedArray(arrayObject), 0);
    // The key joins the last two SetStock numbers in reverse order, the period 9, and then the two
    // arguments.
    EXPECT_EQ(page.BuildArrayKey(7, 8), "1-3-9-7-8");
}

TEST(DataSourceTest, HostRequests) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    FakeHost host;
    DataRequest stock = StockRequest("600000", 0x1101);
    CVqDataSource source(&stock, 0);
    // No host and a host without a quote give the same NoValue; only with a quote is the buy price
    // scaled, 12340 / 1000 = 12.34.
    EXPECT_EQ(source.GetFinanceValue(20, 0, nullptr), NoValue);  // no host at all
    source.SetRequestHost(&host);
    EXPECT_EQ(source.GetFinanceValue(20, 0, nullptr), NoValue);  // no quote
    host.hasQuote = true;
    host.quote.m_nBuyPrice[0] = 12340;
    EXPECT_EQ(source.GetFinanceValue(20, 0, nullptr), 12.34);
    // A code text: the price unit is that of the record's stock, not of a
    // code without market.
    host.quote.m_code = stock.m_code;
    // If the unit were asked for a code without a market, the host would say 1 and the result
    // would be 12340.
    EXPECT_EQ(source.GetFinanceValue(20, 0, "600000"), 12.34);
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
    // The bar array is set only after the vector is filled, because it points at the vector's
    // records.
    host.barArray = {host.bars.data(), 2};
    CVqDataSource other(&theirs, 0);
    other.SetStock(&theirs, 6, -1, -1);
    other.SetRequestHost(&host);
    // The three answers differ: -1 when there is no context to align to, 1 when bars were loaded,
    // and 0 when the host does not know the stock.
    EXPECT_EQ(other.LoadBarsForContext("", 0, nullptr), -1);  // no context yet
    other.AttachContext(&context);
    std::vector<BarRecord> copy;
    EXPECT_EQ(other.LoadBarsForContext("", 0, &copy), 1);
    // The copy receives the six aligned bars, not the two that the host supplied.
    EXPECT_EQ(copy.size(), 6u);
    ASSERT_EQ(other.GetBarCount(), 6);
    const FormulaNumber* close = other.GetKindArray(CVqDataSource::kClose);
    // A context date without a bar takes the next bar that exists. Days 1 to 3 take the 40 of day
    // 4, and day 5 takes the 60 of day 6 rather than repeating day 4.
    const std::vector<double> expected = {40, 40, 40, 40, 60, 60};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(close[i].m_dValue, expected[static_cast<size_t>(i)]) << i;
    host.knows = false;
    EXPECT_EQ(other.LoadBarsForContext("", 0, nullptr), 0);
}

// The adjustment flags say how the caller adjusted its bars (the chart page
// and the bar store do): the data source fetches the stock's events for the
// functions that read them, and converts the bars' values as given, so a
// chart's indicators run on the very bars the chart draws.
TEST(DataSourceTest, ExRightsFlagsFetchTheEventsAndKeepTheValues) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    FakeHost host;
    DataRequest stock = StockRequest("600000", 0x1101);
    std::vector<BarRecord> bars = {Bar(20050101, 10000, 1000), Bar(20050601, 5000, 1000), Bar(20050602, 5000, 1000),
                                   Bar(1505311030, 10000, 1000)};
    const struct {
        const char* name;
        DWORD flags;
    } cases[] = {{"forward", 0x20000}, {"backward", 0x40000}, {"both", 0x60000}, {"none", 0}};
    for (const auto& c : cases) {
        CVqDataSource source(&stock, c.flags);
        source.SetRequestHost(&host);
        host.SetEvents({Event(20050601, 2, 0), Event(20050701, 1, -0.5f)});
        // The counts are cleared after the host is set and checked straight after SetData, so the
        // one request seen for a flagged source is made by SetData itself and does not wait for a
        // read.
        host.calls.clear();
        source.SetData(bars.data(), 4, 1, 1, 2, 1000, 2, 0, FALSE);
        EXPECT_EQ(host.calls[kRequestExRights], c.flags ? 1 : 0) << c.name;
        EXPECT_EQ(source.GetExRights().size(), c.flags ? 2u : 0u) << c.name;
        const FormulaNumber* close = source.GetKindArray(CVqDataSource::kClose);
        // The event on 20050601 has a multiplier of 2, yet the earlier close of 10000 still reads
        // as 10 and its volume as 1000. An adjustment made here would be applied on top of the
        // caller's own.
        const double expected[] = {10, 5, 5, 10};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(close[i].m_dValue, expected[i]) << c.name << " " << i;
        EXPECT_EQ(source.GetKindArray(CVqDataSource::kVolume)[0].m_dValue, 1000) << c.name;
        EXPECT_EQ(source.GetKindArray(CVqDataSource::kAmount)[0].m_dValue, 10) << c.name;
    }
    // A later stock without a list from the host keeps none of the first's.
    CVqDataSource source(&stock, 0x20000);
    source.SetRequestHost(&host);
    source.SetData(bars.data(), 4, 1, 1, 2, 1000, 2, 0, FALSE);
    EXPECT_EQ(source.GetExRights().size(), 2u);
    host.hasExRights = false;
    // The host now answers 0 for the events, and SetData has to drop the two it kept from the call
    // before.
    source.SetData(bars.data(), 4, 1, 1, 2, 1000, 2, 0, FALSE);
    EXPECT_TRUE(source.GetExRights().empty());
}

TEST(DataSourceTest, SameCountDataLeavesNoStaleValues) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    std::vector<BarRecord> first = {Bar(20050301, 1000), Bar(20050302, 2000)};
    std::vector<BarRecord> second = {Bar(20050301, 3000), Bar(20050302, kNoBarValue)};
    // The volume field is unsigned, so the no-value mark is cast to fit; the conversion has to
    // recognise it in that form too.
    second[1].m_dwVolume = static_cast<uint32_t>(kNoBarValue);
    CVqDataSource source(nullptr, 0);
    source.SetData(first.data(), 2, 1, 1, 0, 1000, 2, 0, FALSE);
    // The count does not change between the two calls, so a check on size alone would miss the new
    // data. Every value, including the ones without a number, has to come from the second set.
    source.SetData(second.data(), 2, 1, 1, 0, 1000, 2, 0, FALSE);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[0].m_dValue, 3);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kClose)[1].m_dValue, kNone);
    EXPECT_EQ(source.GetKindArray(CVqDataSource::kVolume)[1].m_dValue, kNone);
}

// Kinds are converted when first read: whichever kinds a reader takes, in
// whatever order, after whichever incremental growth, and from however many
// threads at once, each holds what converting all bars at once gives.
TEST(DataSourceTest, KindsReadLateHoldWhatAWholeConversionGives) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    std::vector<BarRecord> bars;
    for (int i = 0; i < 40; ++i) {
        BarRecord bar = Bar(20050301 + static_cast<uint32_t>(i), 1000 + 37 * i);
        bar.m_nOpen = 990 + 11 * i;
        bar.m_nHigh = 1100 + 41 * i;
        // The low has no value on bars 3, 10, 17, 24, 31 and 38, and the extra field runs through
        // -1, 0, 1, 2, 3, so both forms of no value are mixed in among ordinary numbers.
        bar.m_nLow = i % 7 == 3 ? kNoBarValue : 900 + 29 * i;
        bar.m_dwVolume = 5000u + static_cast<uint32_t>(i) * 13u;
        bar.m_nAmount = 70000 + i;
        bar.m_nExtra = i % 5 - 1;
        bars.push_back(bar);
    }
    // The kinds are gathered in order from kOpen, so kind k is found at index k - 1 of the result.
    // A kind without an array gives an empty list instead of a read through null.
    auto kinds = [](CVqDataSource& source) {
        std::vector<std::vector<double>> values;
        for (int k = CVqDataSource::kOpen; k <= CVqDataSource::kExtra; ++k) {
            const FormulaNumber* array = source.GetKindArray(k);
            values.emplace_back();
            for (int i = 0; array && i < source.GetBarCount(); ++i) values.back().push_back(array[i].m_dValue);
        }
        return values;
    };
    CVqDataSource whole(nullptr, 0);
    whole.SetData(bars.data(), 40, 100, 1000, 2, 1000, 2, 0, FALSE);
    const auto expected = kinds(whole);
    ASSERT_EQ(expected[CVqDataSource::kClose - 1].size(), 40u);

    // Grown in steps, some kinds read between the steps and some not.
    CVqDataSource grown(nullptr, 0);
    // The reads between the steps leave the kinds at different stages. The high has 10 bars
    // converted and the low 25 when the last bars arrive, while the others have none; each must
    // catch up from its own position.
    grown.SetData(bars.data(), 10, 100, 1000, 2, 1000, 2, 0, FALSE);
    EXPECT_EQ(grown.GetKindArray(CVqDataSource::kHigh)[9].m_dValue, expected[CVqDataSource::kHigh - 1][9]);
    grown.SetData(bars.data(), 25, 0, 0, -1, 0, -1, 0, TRUE);
    // Bar 24 is one of those without a low (24 % 7 = 3), so this read also checks that the
    // no-value mark survives an incremental step.
    EXPECT_EQ(grown.GetKindArray(CVqDataSource::kLow)[24].m_dValue, expected[CVqDataSource::kLow - 1][24]);
    grown.SetData(bars.data(), 40, 0, 0, -1, 0, -1, 0, TRUE);
    EXPECT_EQ(kinds(grown), expected);

    // Four threads read the same kinds of a fresh source at once.
    CVqDataSource shared(nullptr, 0);
    shared.SetData(bars.data(), 40, 100, 1000, 2, 1000, 2, 0, FALSE);
    // All four result slots exist before the first thread starts, so the references the threads
    // hold stay valid. Each thread writes only its own slot, and the slots are compared after
    // every thread has been joined.
    std::vector<std::vector<std::vector<double>>> seen(4);
    std::vector<std::thread> readers;
    for (auto& out : seen) readers.emplace_back([&shared, &kinds, &out] { out = kinds(shared); });
    for (auto& reader : readers) reader.join();
    for (const auto& out : seen) EXPECT_EQ(out, expected);

    // Bars taken away before any kind was read leave no values.
    shared.SetData(bars.data(), 40, 100, 1000, 2, 1000, 2, 0, FALSE);
    shared.SetData(nullptr, 0, 0, 0, -1, 0, -1, 0, FALSE);
    EXPECT_EQ(shared.GetKindArray(CVqDataSource::kClose), nullptr);
}

TEST(DataSourceTest, FinanceRecordValues) {
    FakeHost host;
    host.finance.m_nFlag = 1;
    // Each value is its index plus one, so a result tells which entry it came from: a capital of
    // 900 is entry 8 times 100, and 700 is entry 6 times 100.
    for (int i = 0; i < kFinanceRecordValueCount; ++i) host.finance.m_fValues[i] = static_cast<float>(i + 1);
    const struct {
        const char* name;
        WORD market;
        const char* code;
        bool hasFinance;
        double capital;
    } cases[] = {
        {"A share: tradable A shares x 100", 0x1101, "600000", true, 900},
        {"B share: B shares x 100", 0x1102, "900901", true, 700},
        {"index", 0x1100, "1A0001", true, 0},
        {"no stock", 0x1101, "", true, 0},
        {"no finance record", 0x1101, "600000", false, NoValue},
    };
    for (const auto& c : cases) {
        host.hasFinance = c.hasFinance;
        DataRequest stock = StockRequest(c.code, c.market);
        CVqDataSource source(&stock, 0);
        source.SetRequestHost(&host);
        // An index and an empty code have a capital of 0, which is a valid answer, whereas a stock
        // whose finance record the host lacks gives NoValue. Callers have to keep the two apart.
        EXPECT_EQ(source.GetCapital().m_dValue, c.capital) << c.name;
    }
    host.hasFinance = true;
    // The loop above also asked for finance records, so the counts start again here; otherwise the
    // single fetch could not be checked.
    host.calls.clear();
    DataRequest stock = StockRequest("600000", 0x1101);
    CVqDataSource source(&stock, 0);
    source.SetRequestHost(&host);
    EXPECT_EQ(source.GetStockInfoValue(11151).m_dValue, 3);
    // The codes do not map to entries by a fixed offset: 11151 reads entry 2 and 11199 reads entry
    // 38, though the codes are 48 apart, and 11160 between them has no value.
    EXPECT_EQ(source.GetStockInfoValue(11199).m_dValue, 39);
    EXPECT_EQ(source.GetStockInfoValue(11160).m_dValue, kNone);
    EXPECT_EQ(source.GetFinanceField(1).m_dValue, 3);
    EXPECT_EQ(host.calls[kRequestFinance], 1);  // fetched once, while empty
}

std::string FinanceHistoryRecordBytes(const char* code, int32_t date, float first) {
    FinanceHistoryRecord r{};
    std::memcpy(r.m_szCode, code, 6);
    r.m_nReportDate = date;
    // Values rise by one from the first, so a field shows its position: with a first value of 110,
    // the item 1 reads 111 and ZGB reads 110.
    for (int i = 0; i < kFinanceHistoryValueCount; ++i) r.m_fValues[i] = first + static_cast<float>(i);
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// A program folder with the finance history of two stocks and a block
// "BANKS" of both and a third without history; returns the folder.
std::string WriteFinanceFolder(const char* name) {
    BuildFinanceFieldTable();  // as start-up does: field codes resolve through it
    const std::string dir = testsupport::MakeScratchDir(name);
    // The program folder has to be set before GetDirectory is asked for the block folder further
    // down, since the block file must land where the code under test will look for it.
    SetProgramFolder(dir.c_str());
    // The reports are written out of date order on purpose, so that a reader which skips sorting
    // gives 20, 0, 10 instead of 0, 10, 20.
    testsupport::WriteFileBytes(dir + "FinancialData/600000.dat",
                                FinanceHistoryRecordBytes("600000", 20040930, 20) +
                                    FinanceHistoryRecordBytes("600000", 20040331, 0) +
                                    FinanceHistoryRecordBytes("600000", 20040630, 10));
    testsupport::WriteFileBytes(dir + "FinancialData/600001.dat", FinanceHistoryRecordBytes("600001", 20040630, 110));
    // The length is given explicitly because the marker contains zero bytes, at which a plain C
    // string would end.
    std::string block("\x78\x03\0\0", 4);  // marker 888
    for (const char* code : {"600000", "600001", "600002"}) {
        StockCode c{};
        c.m_wMarket = 0x1101;
        c.SetCodeText(code);
        block.append(reinterpret_cast<const char*>(&c), sizeof c);
    }
    CString blockDir = GetDirectory(DIR_BLOCK);
    // The directory comes with backslashes, which are turned into slashes so that the file can be
    // written under a path the platform accepts.
    std::string native = blockDir.GetString();
    for (char& ch : native)
        if (ch == '\\') ch = '/';
    testsupport::WriteFileBytes(native + "BANKS.blk", block);
    return dir;
}

class DataSourceFinanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        m_dir = WriteFinanceFolder("dsfinance");
    }
    std::string m_dir;
};

TEST_F(DataSourceFinanceTest, FinanceSeries) {
    DataRequest stock = StockRequest("600000", 0x1101);
    CVqDataSource source(&stock, 0);
    FormulaNumber result;
    FormulaSeries series;
    CString item = "ZGB";
    // An empty code text means the source's own stock. The result number carries only the series
    // marker; the values themselves arrive in the series.
    source.GetFinanceSeries(&result, item, 0, 0, nullptr, 0, "", &series);
    EXPECT_EQ(result.m_dValue, SeriesMarker);
    ASSERT_EQ(series.GetCount(), 3);
    EXPECT_EQ(series.GetValues()[0].m_dValue, 0);  // sorted by report date
    EXPECT_EQ(series.GetValues()[2].m_dValue, 20);
    EXPECT_EQ(source.GetFinanceStore().GetCode(), "600000");

    // A date list: entry value + 10000 * base; a date without a report has no value.
    FormulaSeries dates;
    dates.Alloc(3, 0);
    // With a base of 2000, the entry 40630 becomes 40630 + 20000000 = 20040630. The output follows
    // the order of this list, not the order of the reports, and keeps a place for the date that
    // has no report.
    dates.GetValues()[0].m_dValue = 40630;
    dates.GetValues()[1].m_dValue = 40815;
    dates.GetValues()[2].m_dValue = 40331;
    item = "RQ";
    source.GetFinanceSeries(&result, item, 0, 0, &dates, 2000, nullptr, &series);
    ASSERT_EQ(series.GetCount(), 3);
    EXPECT_EQ(series.GetValues()[0].m_dValue, 20040630);
    EXPECT_EQ(series.GetValues()[1].m_dValue, kNone);
    EXPECT_EQ(series.GetValues()[2].m_dValue, 20040331);

    // Another stock's file through the code text.
    item = "1";
    source.GetFinanceSeries(&result, item, -1, -1, nullptr, 0, "600001", &series);
    ASSERT_EQ(series.GetCount(), 1);
    EXPECT_EQ(series.GetValues()[0].m_dValue, 111);

    // Unknown items and stocks without history: the marker and no values.
    item = "NOSUCH";
    source.GetFinanceSeries(&result, item, 0, 0, nullptr, 0, "600000", &series);
    // The item text is also an output: an unknown item is replaced by an error message, while an
    // unknown stock leaves it alone. Since the result is the series marker in both cases, the text
    // is what tells them apart, and it has to be set again before the next call.
    EXPECT_EQ(item, "NOSUCH:Cann't know ID!");
    EXPECT_EQ(series.GetCount(), 0);
    EXPECT_EQ(result.m_dValue, SeriesMarker);
    item = "ZGB";
    source.GetFinanceSeries(&result, item, 0, 0, nullptr, 0, "600999", &series);
    EXPECT_EQ(series.GetCount(), 0);
    EXPECT_EQ(item, "ZGB");
}

TEST_F(DataSourceFinanceTest, BlockFinanceSeriesAveragesPerReportDate) {
    CVqDataSource source(nullptr, 0);
    FormulaNumber result;
    FormulaSeries series;
    CString item = "ZGB";
    source.GetBlockFinanceSeries(&result, item, 0, 0, nullptr, 0, nullptr, &series, "BANKS");
    EXPECT_EQ(result.m_dValue, SeriesMarker);
    ASSERT_EQ(series.GetCount(), 3);
    EXPECT_EQ(series.GetValues()[0].m_dValue, 0);   // 20040331: one member
    // The sum is divided by the members that have a report on that date, not by the size of the
    // block: 600002 has no history and does not pull the average down to 40.
    EXPECT_EQ(series.GetValues()[1].m_dValue, 60);  // 20040630: (10 + 110) / 2
    EXPECT_EQ(series.GetValues()[2].m_dValue, 20);
    // The series still holds three values from the call before, so a count of 0 shows that an
    // unknown block clears it.
    source.GetBlockFinanceSeries(&result, item, 0, 0, nullptr, 0, nullptr, &series, "NOBLOCK");
    EXPECT_EQ(series.GetCount(), 0);
}

// PROFFINON and BLOCKCALC over the same folder: the period numbers, the
// stock and the block come from the caller's record only when the output
// series is marked as carrying one; any other host (a chart's window) is
// never read as a record.
class FinanceServiceFunctionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteFinanceFolder("finservice");
        UseCloses({10, 11, 12});
        DataRequest stock = StockRequest("600000", 0x1101);
        source.SetStock(&stock, 6, -1, -1);
        newest.m_lId = newest.m_lKind = -1;  // the newest report alone
        // The copy is taken after the two -1 values are set, so this record also asks for the
        // newest report and differs only in its stock.
        other = newest;
        other.m_code = StockRequest("600001", 0x1101).m_code;
        banks.SetName32("BANKS");
    }
    enum Host { kNoHost, kMarkedRecord, kWindow };
    std::vector<double> Run(const char* text, const CStockParam* record, Host host) {
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        FormulaSeries context;
        context.m_pDataSource = &source;
        if (host == kMarkedRecord) context.SetCallerRecord(record);
        // The same record is passed here as a bare host pointer without the mark. A function that
        // read it anyway would give the marked result, so the two kinds of host can be told apart
        // by their values.
        if (host == kWindow) context.m_pHost = const_cast<CStockParam*>(record);
        const double v = formula->EvaluateRoot(&context);
        // A call that yields no series leaves the context without values; its single number is
        // then returned as a list of one, which is how the expected {kNone} rows match.
        if (!context.GetValues()) return {v};
        std::vector<double> out;
        for (int i = 0; i < context.GetCount(); ++i) out.push_back(context.GetValues()[i].m_dValue);
        return out;
    }
    CStockParam newest, other, banks;
};

TEST_F(FinanceServiceFunctionTest, ContextFromTheMarkedRecordOnly) {
    const struct {
        const char* text;
        const CStockParam* record;
        Host host;
        std::vector<double> expected;
    } cases[] = {
        {"PROFFINON('ZGB')", nullptr, kNoHost, {0, 10, 20}},
        {"PROFFINON('ZGB', 0-1, 0-1)", nullptr, kNoHost, {20}},
        {"PROFFINON('1', 0-1, 0-1, 0, 0, '600001')", nullptr, kNoHost, {111}},
        {"PROFFINON('ZGB', 0, 0)", &newest, kMarkedRecord, {20}},
        {"PROFFINON('ZGB', 0, 0)", &newest, kWindow, {0, 10, 20}},
        {"PROFFINON('1', 0, 0, 0, 0, '600000')", &other, kMarkedRecord, {111}},
        {"PROFFINON('ZGB')", &banks, kMarkedRecord, {0, 60, 20}},  // a named block: its average
        {"PROFFINON('ZGB')", &banks, kWindow, {0, 10, 20}},
        {"PROFFINON('NOSUCH')", nullptr, kNoHost, {kNone}},
        {"PROFFINON('ZGB', 0, 0, 0, 0, '600999')", nullptr, kNoHost, {kNone}},
        {"BLOCKCALC('ZGB', 'BANKS')", nullptr, kNoHost, {0, 60, 20}},
        {"BLOCKCALC('ZGB', 'BANKS', 0-1, 0-1)", nullptr, kNoHost, {20}},
        {"BLOCKCALC('ZGB', '')", nullptr, kNoHost, {kNone}},
        {"BLOCKCALC('ZGB', '')", &banks, kWindow, {kNone}},
        {"BLOCKCALC('ZGB', '')", &banks, kMarkedRecord, {0, 60, 20}},
        {"BLOCKCALC('ZGB', 'NOBLOCK')", nullptr, kNoHost, {kNone}},
    };
    // A marked record overrides the arguments: the one for 600001 turns a request for 600000 into
    // 111, and the one asking for the newest report turns 0, 0 into {20}. The named block replaces
    // the stock in PROFFINON and fills in for an empty block name in BLOCKCALC.
    for (const auto& c : cases) ExpectSeries(Run(c.text, c.record, c.host), c.expected, c.text);
}

TEST_F(FinanceServiceFunctionTest, MarkTravelsWithTheHostAndRefusals) {
    // An argument's copy keeps the record and its mark; a plain host stays unmarked.
    FormulaSeries series, copy;
    series.SetCallerRecord(&banks);
    copy.Init(&series);
    EXPECT_EQ(copy.GetCallerRecord(), &banks);
    series.SetCallerRecord(nullptr);
    series.m_pHost = &banks;
    // This copy still carries the mark from the first Init, so the second one has to remove it as
    // well as take over the plain host pointer.
    copy.Init(&series);
    EXPECT_EQ(copy.GetCallerRecord(), nullptr);
    EXPECT_EQ(copy.m_pHost, &banks);

    // No arguments: the call cannot be made; no data source: no value.
    CArgumentList empty;
    FormulaNumber result(0.0);
    for (auto evaluator : {EvalProfFinOn, EvalBlockCalc}) {
        int status = CallStatusNone;
        FormulaSeries output;
        // The output has a data source, so the refusal can only come from the empty argument list.
        output.m_pDataSource = &source;
        evaluator(&result, nullptr, &empty, &output, &status);
        EXPECT_EQ(status, CallStatusInvalid);
        EXPECT_EQ(result.m_dValue, kNone);
    }
}

TEST(DataSourceTest, BarArrays) {
    BarArray bars;
    EXPECT_TRUE(IsEmptyBarArray(&bars));
    bars.Resize(2);
    ASSERT_FALSE(IsEmptyBarArray(&bars));
    EXPECT_EQ(bars.m_pBars[1].m_nClose, 0);  // zeroed records
    bars.GetOwned()[0].m_nClose = 5;
    BarArray copy = bars;  // a copy owns its own records
    // Emptying the original must leave the copy's two records and its close of 5 untouched.
    bars.Resize(0);
    EXPECT_TRUE(IsEmptyBarArray(&bars));
    ASSERT_EQ(copy.m_nCount, 2);
    EXPECT_EQ(copy.m_pBars[0].m_nClose, 5);
    const BarRecord outside[1] = {};
    BarArray view(outside, 1);  // a view of the host's records
    // Copying a view copies only the pointer, unlike copying an array that owns its records, so
    // the outside records have to outlive every copy of the view.
    EXPECT_EQ(BarArray(view).m_pBars, outside);
}

TEST(DataSourceTest, CreatableByClassName) {
    const CRuntimeClass* cls = CRuntimeClass::FromName("CVqDataSource");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<CObject> object(cls->CreateObject());
    auto* source = dynamic_cast<CVqDataSource*>(object.get());
    ASSERT_NE(source, nullptr);
    // HasFlag returns the matching bits rather than a yes or no, so a mask of all ones reads the
    // complete flags that a source created by name starts with.
    EXPECT_EQ(source->HasFlag(0xFFFFFFFF), 0x120000u);
    EXPECT_TRUE(source->GetCodeText().IsEmpty());
    EXPECT_EQ(source->GetMarketKindCode(), -1);
}

void* FindTestMonitorRecord(const StockCode& code) {
    // Only the address matters: the test checks whether a record was found and never reads it. It
    // is static so that the pointer stays valid after the return.
    static int record = 0;
    return code.GetCode() == "600000" ? &record : nullptr;
}

TEST(DataSourceTest, GrantedNamesDataBlocksAndMonitorRecords) {
    CVqDataSource host(nullptr, 0);
    CVqDataSource page(nullptr, 0);
    page.SetHost(&host);
    page.AddGrantedName("LEVEL2");
    page.AddGrantedName("OLD:19990101");
    // The part after the colon is an expiry date and not part of the name, so the name is asked
    // for without it.
    page.AddGrantedName("NEW:29991231");
    EXPECT_TRUE(host.HasGrantedName("LEVEL2"));  // added up the chain
    EXPECT_TRUE(page.HasGrantedName("NEW"));
    EXPECT_FALSE(page.HasGrantedName("OLD"));  // past its date
    EXPECT_FALSE(page.HasGrantedName("LEVEL"));
    // Clearing travels up the chain just as adding does, so the host loses the names that were
    // added through the page.
    page.ClearGrantedNames();
    EXPECT_FALSE(host.HasGrantedName("LEVEL2"));

    const char data[] = "abc";
    EXPECT_EQ(page.SetDataBlock(7, data, 3), 1);
    ASSERT_NE(page.GetDataBlock(7), nullptr);
    EXPECT_EQ(page.GetDataBlock(7)->size(), 3u);
    // A size of 0 with data present reports failure, yet it still removes the block that was
    // stored under that number.
    EXPECT_EQ(page.SetDataBlock(7, data, 0), 0);  // sizing to nothing fails
    EXPECT_EQ(page.GetDataBlock(7), nullptr);
    page.SetDataBlock(8, data, 3);
    EXPECT_EQ(page.SetDataBlock(0, nullptr, 0), 1);  // no data: every block goes
    EXPECT_EQ(page.GetDataBlock(8), nullptr);

    SetMonitorRecordFinder(FindTestMonitorRecord);
    DataRequest stock = StockRequest("600000", 0x1101);
    CVqDataSource source(&stock, 0);
    // Null stands for the source's own stock, which the finder knows. The code given next is
    // unknown to it, and the record found before must be dropped rather than kept.
    source.SetMonitorRecord(nullptr);
    EXPECT_NE(source.GetMonitorRecord(), nullptr);
    const StockCode other = StockRequest("600001", 0x1101).m_code;
    source.SetMonitorRecord(&other);
    EXPECT_EQ(source.GetMonitorRecord(), nullptr);
    // The finder is shared by the whole process, so it is taken out again to keep later tests from
    // finding this record.
    SetMonitorRecordFinder(nullptr);
}

}  // namespace
