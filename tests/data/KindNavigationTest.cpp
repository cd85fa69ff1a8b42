/*
 * Checks how stocks are found by kind, by major index number and by market class, and how the
 * hashed slot table places values. The navigation functions take type codes and not a market, so a
 * test first applies a section that registers the market they will look up. Kinds are ranges of
 * positions in a market's stock table, and stepping stays within such a range. The slot table
 * tests need no market and work on local objects.
 */
#include "data/CodeSlotTable.h"
#include "data/IFrameDataSink.h"
#include "data/KindNavigation.h"
#include "data/MarketLock.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

class KindNavigationTest : public MarketTest {
protected:
    // Shanghai: kind 0 (indexes) holds 0-1, kind 1 (A shares) 2-4, where
    // position 3 is an invalid entry (blank code).
    MarketInfo* AddShanghai() {
        std::string s = BuildSection(0x1100, 20240105, {MakeKind("I", 0x1100, 0, 2), MakeKind("A", 0x1101, 2, 3)},
                                     {MakeCode(0x1100, "1A0001", "SH Index"), MakeCode(0x1100, "1A0002", "I2"),
                                      MakeCode(0x1101, "600000", "A"), MakeCode(0x1101, " 60001", "Blank"),
                                      MakeCode(0x1101, "600002", "C")});
        MarketInfo* market = nullptr;
        // EXPECT is used because an ASSERT cannot return from a function with a result; the market
        // stays null if the section is refused.
        EXPECT_EQ(1, Apply(s, 5, &market));
        return market;
    }
};

TEST_F(KindNavigationTest, KindRanges) {
    AddShanghai();
    EXPECT_EQ(2, GetKindStartIndex(0x1101));
    EXPECT_EQ(3, GetKindStockCount(0x1101));
    EXPECT_EQ(0, GetKindStartIndex(0x1100));
    // No market of this type was added, which answers 0 like an empty kind.
    EXPECT_EQ(0, GetKindStockCount(0x4101));
    // A slot without a name answers the last kind.
    MarketInfo* market = GetMarketInfo(0x1100);
    {
        // The edit changes shared market data, so it is made under the write lock, which the scope
        // releases before the next lookup.
        MarketWriteLock lock;
        market->Head().m_kinds[0].m_szName[0] = 0;
    }
    // The answer is now 3, the count of the A share kind, and no longer the 2 of slot 0.
    EXPECT_EQ(3, GetKindStockCount(0x1100));
}

TEST_F(KindNavigationTest, StepsWrapAndSkipInvalidEntries) {
    MarketInfo* sh = AddShanghai();
    StockInfo* first = sh->GetStock(2);
    StockInfo* last = sh->GetStock(4);
    EXPECT_EQ(first, GetNextStockInKind("600002", 0x1101, SEARCH_CODE));  // wraps
    EXPECT_EQ(last, GetNextStockInKind("600000", 0x1101, SEARCH_CODE));   // skips the blank code
    EXPECT_EQ(last, GetPrevStockInKind("600000", 0x1101, SEARCH_CODE));   // wraps backwards
    // A code that is not in the kind gives no starting point, so there is no neighbour to return.
    EXPECT_EQ(nullptr, GetNextStockInKind("999999", 0x1101, SEARCH_CODE));
    EXPECT_FALSE(IsValidStockEntry(sh->GetStock(3)));
    EXPECT_FALSE(IsValidStockEntry(nullptr));

    // The only valid stock of its kind answers itself.
    std::string s = BuildSection(0x1200, 20240105, {MakeKind("A", 0x1201, 0, 2)},
                                 {MakeCode(0x1201, "000001", "One"), MakeCode(0x1201, "", "Empty")});
    MarketInfo* sz = nullptr;
    ASSERT_EQ(1, Apply(s, 2, &sz));
    // The step passes the empty code at position 1, wraps to 0 and has to end there, on the stock
    // it started from.
    EXPECT_EQ(sz->GetStock(0), GetNextStockInKind("000001", 0x1201, SEARCH_CODE));
}

TEST_F(KindNavigationTest, MajorIndexes) {
    MarketInfo* sh = AddShanghai();
    // The second has the code text of the first but a stock type, and the third an index type with
    // a code that is not listed; they get different numbers, 96 and 40.
    StockCode index = Code(0x1100, "1A0001"), stock = Code(0x1101, "1A0001"), other = Code(0x1100, "1A0009");
    EXPECT_EQ(18, GetMajorIndexNumber(&index));
    EXPECT_EQ(96, GetMajorIndexNumber(&stock));
    EXPECT_EQ(40, GetMajorIndexNumber(&other));
    EXPECT_EQ(96, GetMajorIndexNumber(nullptr));
    // Lower case and trailing blanks do not prevent the match.
    EXPECT_EQ(25, MajorIndexNumberOfCode("2c01  "));
    int16_t type = 0;
    EXPECT_EQ("2A01  ", GetMajorIndexCode(26, type));
    EXPECT_EQ(0x1200, type);
    EXPECT_EQ("", GetMajorIndexCode(35, type));
    // A number without a code is recognised by type -1.
    EXPECT_EQ(-1, type);
    EXPECT_EQ(sh->GetStock(0), GetMajorIndexStock(17));
    // Two numbers can share a stock: 17 and 18 both lead to 1A0001, while the lookup by code above
    // answers 18.
    EXPECT_EQ(GetMajorIndexStock(17), GetMajorIndexStock(18));
    EXPECT_EQ(nullptr, GetMajorIndexStock(15));
}

TEST_F(KindNavigationTest, CollectionsOfStocksAndMarkets) {
    AddShanghai();
    AddMarket(0x4100, NumberedCodes(0x4101, 2));
    // Leave one record behind the live part of the Shanghai table.
    std::string s = BuildSection(0x1100, 20240106, {MakeKind("A", 0x1101, 0, 4)},
                                 {MakeCode(0x1100, "1A0001", "I"), MakeCode(0x1100, "1A0002", "I2"),
                                  MakeCode(0x1101, "600000", "A"), MakeCode(0x1101, "600002", "C")});
    // The table had 5 records and this section brings 4, so the fifth stays in the table but is no
    // longer live.
    ASSERT_EQ(1, Apply(s, 4));
    CreateLocalMarkets();

    // A null list only counts. The total is 5 + 2, so the leftover Shanghai record is included and
    // the local markets add none.
    EXPECT_EQ(7, CountOrCollectStocks(nullptr, 0));
    EXPECT_EQ(5, CountOrCollectStocks(nullptr, 0x1000));
    std::vector<StockInfo*> stocks;
    EXPECT_EQ(5, CountOrCollectStocks(&stocks, 0x1100));
    stocks.clear();
    EXPECT_EQ(4, CollectMarketStocks(0x1101, stocks));  // live records only
    stocks.clear();
    EXPECT_EQ(2, CollectMarketStocks(0x4000, stocks));  // a class-only type takes the whole class
    // The list was not cleared, and the result is its whole size: 2 from before plus 4 live
    // Shanghai records.
    EXPECT_EQ(6, CollectMarketStocks(0x1000, stocks));

    AddMarket(0x1200, NumberedCodes(0x1201, 1));
    std::vector<int> types;
    EXPECT_EQ(3, GetMarketTypesOfClass(0x1000, types));  // 0x1100, 0x1200, 0x1400
    // The types come out ascending although 0x1200 was added last.
    EXPECT_EQ((std::vector<int>{0x1100, 0x1200, 0x1400}), types);
    std::vector<MarketInfo*> markets;
    EXPECT_EQ(1, GetMarketsOfClass(0x4000, markets));
}

TEST(CodeSlotTableTest, HashesAndSlots) {
    EXPECT_EQ(966u, HashText("abc", 1000));  // 108966
    EXPECT_EQ(0u, HashText("", 1000));
    // The large modulus leaves far more of the hash to compare than 1000 would.
    EXPECT_EQ(HashText("\xB0\xA1", 1u << 31), HashBytes("\xB0\xA1", 2, 1u << 31));
    // Bytes count as signed: 0xB0 adds -80.
    EXPECT_EQ(static_cast<uint32_t>(-80 * 33 - 95) % 1000u, HashText("\xB0\xA1", 1000));

    CodeSlotTable table;
    int32_t one = 1, two = 2;
    EXPECT_EQ(0, table.SetAt("abc", &one));  // no cells: nothing, no hash
    EXPECT_EQ(nullptr, table.Get("abc"));
    ASSERT_EQ(1, table.SetSize(1000));
    // "abc" and "dbc" differ by 3 x 33^2 = 3267; with 1089 cells they collide.
    ASSERT_EQ(1, table.SetSize(1089));
    // Since 1089 is 33^2, the first of three letters drops out of the remainder; both texts land
    // in cell 66.
    EXPECT_EQ(HashText("abc", 1089), HashText("dbc", 1089));
    EXPECT_EQ(1, table.SetAt("abc", &one));
    // An occupied cell is not overwritten. The table does not tell colliding texts apart, so "dbc"
    // then reads the value stored for "abc".
    EXPECT_EQ(0, table.SetAt("dbc", &two));
    ASSERT_NE(nullptr, table.Get("dbc"));
    EXPECT_EQ(1, *table.Get("dbc"));
    EXPECT_EQ(0, table.SetAt(5, nullptr));
    // Cells run from 0 to 1088, so the size itself is already out of range.
    EXPECT_EQ(0, table.SetAt(1089, &one));

    // Codes are placed modulo 999999 whatever the size.
    StockCode code = Code(0x1101, "600000");
    uint32_t slot = HashStockCode(code, 999999);
    table.SetSize(10);
    // A slot beyond the 10 cells is refused, not folded back into the table.
    EXPECT_EQ(slot < 10 ? 1 : 0, table.SetAt(&code, &one));
    ASSERT_EQ(1, table.SetSize(999999));
    EXPECT_EQ(1, table.SetAt(&code, &two));
    // The integer and the stock code overloads must reach the same cell.
    EXPECT_EQ(table.Get(static_cast<int32_t>(slot)), table.Get(&code));
    table.SetSize(999999);  // a new sizing discards the values
    EXPECT_EQ(nullptr, table.Get(&code));
}

TEST(CodeSlotTableTest, FrameDataSinkOffersTheSlotsAndItself) {
    IFrameDataSink sink;
    EXPECT_EQ(&sink, sink.GetSelf());
    CodeSlotTable& slots = sink;
    int32_t value = 7;
    ASSERT_EQ(1, slots.SetSize(100));
    EXPECT_EQ(1, slots.SetAt(CString("abc"), &value));
    // Stored through a CString and read through plain text: both forms have to hash to the same
    // cell.
    ASSERT_NE(nullptr, slots.Get("abc"));
    EXPECT_EQ(7, *slots.Get(CString("abc")));
}

}  // namespace
