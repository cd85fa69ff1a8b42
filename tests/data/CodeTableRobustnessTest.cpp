// Damaged code tables: the cache files in InitDat and the market sections of
// the initialisation package load or are refused, and whatever loads can be
// searched and stepped through without reading outside the tables.
#include <string>
#include <vector>

#include "data/CodeTableCache.h"
#include "data/KindNavigation.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/DamagedInputs.h"

using namespace marketfixtures;

namespace {

class CodeTableRobustnessTest : public MarketTest {
protected:
    // Uses what a market of the type holds the way the program does.
    static void Exercise(MarketType type) {
        MarketInfo* market = GetMarketInfo(type);
        if (!market) return;
        for (int k = 0; k < 16; ++k) {
            // Clearing the low four bits and putting k there tries sixteen kind types of one
            // market: type 0x1100 gives 0x1100 to 0x110F, whether or not the table describes such
            // a kind.
            const auto kind = static_cast<MarketType>((type & 0xFFF0) | k);
            (void)GetKindStartIndex(kind);
            (void)GetKindStockCount(kind);
            (void)GetNextStockInKind("600001", kind, SEARCH_CODE);
            (void)GetPrevStockInKind("600000", kind, SEARCH_CODE);
        }
        StockCode code = Code(static_cast<uint16_t>(type | 1), "600001");
        (void)FindStock(&code, false);
        (void)FindStockEx("N1", type, SEARCH_NAME, false);
        MarketReadLock lock;
        const int count = market->GetStockCount();
        // A failing ASSERT only leaves this helper, not the test that called it, so the callers
        // look at HasFatalFailure() afterwards.
        ASSERT_GE(count, 0);
        for (int i = 0; i < count; ++i) ASSERT_NE(nullptr, market->GetStock(i));
    }
};

}  // namespace

TEST_F(CodeTableRobustnessTest, DamagedCacheFilesLoadOrAreRefused) {
    AddMarket(0x1100, NumberedCodes(0x1101, 5, 600000));
    ASSERT_EQ(1, SaveCodeTableOfType(0x1100));
    const std::string path = home + "InitDat/4352.int";
    // Five records of 52 bytes after 6280 bytes make 6540. The record count is the last four of
    // those 6280 bytes, so the cut at 6276 puts it at the start of the tail.
    const std::string valid = testsupport::ReadFileBytes(path);
    // The records and the count before them are where damage matters most.
    const std::string head = valid.substr(0, 6276);
    std::vector<std::string> inputs = testsupport::DamagedVariants(valid, 51, 60);
    for (std::string& tail : testsupport::DamagedVariants(valid.substr(6276), 52, 100)) inputs.push_back(head + tail);

    int index = 0;
    for (const std::string& input : inputs) {
        SCOPED_TRACE(index++);
        // Without this, the market looked up below could be one that an earlier input left behind.
        ClearMarkets();
        testsupport::WriteFileBytes(path, input);
        EXPECT_EQ(0, LoadCodeTableCaches(""));
        MarketInfo* market = GetMarketInfo(0x1100);
        ASSERT_NE(nullptr, market);
        // At 52 bytes a record, 6540 bytes can hold no more than 125. The bound is loose because
        // it ignores the head, but it catches a stock count taken from damaged bytes.
        EXPECT_LE(market->GetStockCount(), static_cast<int>(input.size() / 52));
        Exercise(0x1100);
        if (HasFatalFailure()) return;
    }
}

TEST_F(CodeTableRobustnessTest, DamagedSectionsApplyOrLeaveTheMarketUntouched) {
    const std::string valid =
        BuildSection(0x1200, 20240105, {MakeKind("A", 0x1201, 0, 3), MakeKind("B", 0x1202, 3, 2)},
                     NumberedCodes(0x1201, 5, 600000));
    int index = 0;
    for (const std::string& input : testsupport::DamagedVariants(valid, 53, 100)) {
        SCOPED_TRACE(index++);
        ClearMarkets();
        MarketInfo* before = AddMarket(0x1200, NumberedCodes(0x1201, 2));
        ASSERT_NE(nullptr, before);
        // 5 matches the section; the others are zero, negative or far beyond its codes. The market
        // is not reset between them, so the stock count to compare with is read anew for each.
        for (int codeCount : {5, 0, -1, 0x7FFF, 1 << 20}) {
            int previous = 0;
            {
                MarketReadLock lock;
                previous = before->GetStockCount();
            }
            const int r = ApplyMarketCodeTable(input.data(), input.size(), codeCount, nullptr, nullptr, true);
            ASSERT_TRUE(r == 0 || r == 1) << r;
            // Damage to the type can direct the section to another market, so the old pointer is
            // used only while the registry still answers it for 0x1200.
            if (r == 0 && GetMarketInfo(0x1200) == before) {
                MarketReadLock lock;
                EXPECT_EQ(previous, before->GetStockCount());
            }
            // The markets the section names, whatever type that became.
            std::vector<MarketType> types;
            {
                MarketReadLock lock;
                ForEachMarket([&types](MarketType type, MarketInfo&) { types.push_back(type); });
            }
            // Exercise takes the read lock itself, so the types are collected under one lock and
            // used after its release.
            for (MarketType type : types) Exercise(type);
            if (HasFatalFailure()) return;
        }
    }
}
