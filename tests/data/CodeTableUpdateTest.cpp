/*
 * Feeds market sections and cache files to the code table functions and checks the markets that
 * result. BuildSection produces the bytes, Apply or ApplyMarketCodeTable puts them into a market
 * of the registry, and GetMarketInfo and FindStock read the outcome back. For the cache, a save
 * writes InitDat/<type in decimal>.int, ClearMarkets empties the registry, and LoadCodeTableCaches
 * rebuilds the markets from the files. The registry and the home folder are shared by the steps of
 * a test, so a second run within one test clears the markets first when it must not see the
 * earlier stocks.
 */
#include <filesystem>
#include <tuple>

#include "data/CodeTableCache.h"
#include "data/MarketCategories.h"
#include "data/MarketLock.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

class CodeTableUpdateTest : public MarketTest {
protected:
    // 3 kinds; the last starts at 100 with 20 stocks: 120 codes described.
    std::vector<MarketKindInfo> ThreeKinds() {
        return {MakeKind("Index", 0x1100, 0, 50), MakeKind("A", 0x1101, 50, 50), MakeKind("B", 0x1102, 100, 20)};
    }
    std::string cacheDir() { return home + "InitDat/"; }
};

TEST_F(CodeTableUpdateTest, CodeCountIsCutToTheKinds) {
    struct Case {
        int codeCount;
        int filled;
    } cases[] = {{150, 120}, {80, 80}, {120, 120}};
    for (const Case& c : cases) {
        ClearMarkets();
        std::string s = BuildSection(0x1100, 20240105, ThreeKinds(), NumberedCodes(0x1101, c.codeCount));
        MarketInfo* market = nullptr;
        ASSERT_EQ(1, Apply(s, c.codeCount, &market)) << c.codeCount;
        ASSERT_NE(nullptr, market);
        // The smaller of the two counts wins: 150 codes are cut to the 120 described, while 80
        // codes stay 80 even though the last kind starts at 100.
        EXPECT_EQ(c.filled, market->GetStockCount()) << c.codeCount;
    }
}

TEST_F(CodeTableUpdateTest, RefusedSectionsLeaveTheMarketUntouched) {
    MarketInfo* market = AddMarket(0x1100, NumberedCodes(0x1101, 3));
    const auto codes = NumberedCodes(0x1101, 5, 100);
    // Sixty kinds are already too many for a section here, although ApplyHead, called directly,
    // still stores sixty names.
    std::vector<MarketKindInfo> sixty(60, MakeKind("K", 0x1101, 0, 5));
    std::string good = BuildSection(0x1100, 20240106, {MakeKind("A", 0x1101, 0, 5)}, codes);
    struct Case {
        const char* what;
        std::string section;
        // 0 stands for the whole section. 32 + 40 ends halfway through the first 80-byte kind
        // record behind the 32-byte head, and size() - 1 takes one byte off the last code.
        size_t length;
    } cases[] = {
        {"date 0", BuildSection(0x1100, 0, {MakeKind("A", 0x1101, 0, 5)}, codes), 0},
        {"no kinds", BuildSection(0x1100, 20240106, {}, codes), 0},
        {"60 kinds", BuildSection(0x1100, 20240106, sixty, codes), 0},
        {"no stocks", BuildSection(0x1100, 20240106, {MakeKind("A", 0x1101, 0, 0)}, codes), 0},
        {"type 0", BuildSection(0, 20240106, {MakeKind("A", 0x1101, 0, 5)}, codes), 0},
        {"kinds cut short", good, 32 + 40},
        {"codes cut short", good, good.size() - 1},
    };
    for (const Case& c : cases) {
        size_t length = c.length ? c.length : c.section.size();
        EXPECT_EQ(0, ApplyMarketCodeTable(c.section.data(), length, 5, nullptr, nullptr, true)) << c.what;
        // The market starts with date 20240105 and 3 stocks, while most sections carry 20240106
        // and 5 codes, so a head or a table applied in part would show in one of the two checks.
        EXPECT_EQ(20240105, market->Head().m_lDate) << c.what;
        EXPECT_EQ(3, market->GetStockCount()) << c.what;
    }
    EXPECT_EQ(0, ApplyMarketCodeTable(nullptr, 0, 0, nullptr, nullptr, true));
    // The same bytes at full length are accepted, so the two shortened cases above were refused
    // for their length alone.
    EXPECT_EQ(1, ApplyMarketCodeTable(good.data(), good.size(), 5, nullptr, nullptr, true));
    EXPECT_EQ(5, market->GetStockCount());

    // The first section of a market creates it, empty, even when refused.
    std::string refused = BuildSection(0x1200, 0, {MakeKind("A", 0x1201, 0, 1)}, NumberedCodes(0x1201, 1));
    EXPECT_EQ(0, Apply(refused, 1));
    ASSERT_NE(nullptr, GetMarketInfo(0x1200));
    EXPECT_EQ(nullptr, GetMarketInfo(0x1200)->GetStocks());
    EXPECT_EQ(0, GetMarketInfo(0x1200)->Head().m_lDate);
}

// Reports each record; the first report carries the first flag; a sink
// answering 0 stops the update after that record.
TEST_F(CodeTableUpdateTest, ProgressSinkFollowsAndStopsTheUpdate) {
    struct Sink : CodeTableProgressSink {
        // Positions count from 0, so -1 never matches and lets the update run to its end.
        int stopAt;
        std::vector<std::tuple<int, int, bool>> calls;
        explicit Sink(int stop) : stopAt(stop) {}
        int OnProgress(int position, int total, bool first, const char* text) override {
            EXPECT_STREQ("", text);
            calls.emplace_back(position, total, first);
            return position == stopAt ? 0 : 1;
        }
    };
    std::string s = BuildSection(0x1100, 20240106, {MakeKind("A", 0x1101, 0, 5)}, NumberedCodes(0x1101, 5));
    Sink all(-1);
    MarketInfo* market = nullptr;
    ASSERT_EQ(1, ApplyMarketCodeTable(s.data(), s.size(), 5, &market, &all, true));
    ASSERT_EQ(5u, all.calls.size());
    EXPECT_EQ(std::make_tuple(0, 5, true), all.calls[0]);
    EXPECT_EQ(std::make_tuple(4, 5, false), all.calls[4]);
    EXPECT_EQ(5, market->GetStockCount());

    // The first run left all five stocks in the registry; clearing them makes the 3 below the work
    // of the stopped run alone.
    ClearMarkets();
    Sink stop(2);
    ASSERT_EQ(1, ApplyMarketCodeTable(s.data(), s.size(), 5, &market, &stop, true));
    // Positions 0, 1 and 2 are reported, and the record at which the sink answers 0 is still kept.
    // That leaves 000000 to 000002 in the market, and the call answers 1 although it was stopped.
    EXPECT_EQ(3u, stop.calls.size());
    EXPECT_EQ(3, market->GetStockCount());
    StockCode third = Code(0x1101, "000002"), fourth = Code(0x1101, "000003");
    EXPECT_NE(nullptr, FindStock(&third, false));
    EXPECT_EQ(nullptr, FindStock(&fourth, false));
}

TEST_F(CodeTableUpdateTest, UpdateKeepsRecordsOfStayingAndVanishedCodes) {
    MarketInfo* market = AddMarket(0x1100, {MakeCode(0x1101, "600000", "Old A", 1000, 7),
                                            MakeCode(0x1101, "600001", "Gone", 2000, 8)});
    StockCode a = Code(0x1101, "600000");
    StockCode gone = Code(0x1101, "600001");
    // Both pointers are taken before the update, so that the checks below can tell a record
    // updated in place from a new one with the same code.
    StockInfo* recordA = FindStock(&a, false);
    StockInfo* recordGone = FindStock(&gone, false);
    ASSERT_NE(nullptr, recordGone);

    // The staying code moves from first to second place behind a new one, so its record cannot be
    // matched by position; 600001 is not in the section at all.
    std::string s = BuildSection(0x1100, 20240106, {MakeKind("A", 0x1101, 0, 2)},
                                 {MakeCode(0x1101, "600002", "New"), MakeCode(0x1101, "600000", "New A", 1100, 9)});
    ASSERT_EQ(1, ApplyMarketCodeTable(s.data(), s.size(), 2, nullptr, nullptr, false));
    EXPECT_EQ(recordA, FindStock(&a, false));
    EXPECT_EQ("New A", recordA->GetName());
    EXPECT_EQ(1100, recordA->m_lPrevClose);
    EXPECT_EQ(0, recordA->m_lAvgVolume5);  // keep flag clear
    EXPECT_EQ(nullptr, FindStock(&gone, false));
    EXPECT_EQ(2, market->GetStockCount());
    MarketReadLock lock;
    bool stillThere = false;
    // GetStock also answers for positions past the stock count, until it returns null. Records of
    // vanished codes wait there: no search finds them, but a pointer taken earlier still reads the
    // old name.
    for (int i = market->GetStockCount(); market->GetStock(i); ++i) stillThere |= market->GetStock(i) == recordGone;
    EXPECT_TRUE(stillThere);
    EXPECT_EQ("Gone", recordGone->GetName());
}

TEST_F(CodeTableUpdateTest, RestrictedMarketStocksKeepTheirPlaceButLoseCodeAndName) {
    // Both stocks of the section have type 0x1101, so both are affected.
    SetRightsMarkets({0x1101});
    MarketInfo* market = nullptr;
    std::string s = BuildSection(0x1100, 20240106, {MakeKind("A", 0x1101, 0, 2)},
                                 {MakeCode(0x1101, "600000", "A"), MakeCode(0x1101, "600001", "B")});
    ASSERT_EQ(1, Apply(s, 2, &market));
    EXPECT_EQ(2, market->GetStockCount());
    MarketReadLock lock;
    EXPECT_EQ("", CodeText(market->GetStock(1)->m_code));
    // Only the first stock enters the index under the empty code.
    EXPECT_EQ(1u, market->CodeIndex().Size());
    ASSERT_NE(nullptr, market->CodeIndex().Lookup(std::string_view("")));
    // The index maps a code to a position in the table, here 0 for the first of the two stocks.
    EXPECT_EQ(0, *market->CodeIndex().Lookup(std::string_view("")));
}

TEST_F(CodeTableUpdateTest, CategoryNamesAreTrimmedAndCut) {
    MarketInfo* market = nullptr;
    std::string s = BuildSection(
        0x1100, 20240106,
        {MakeKind("  A股  ", 0x1101, 0, 1), MakeKind("12345678901234567890", 0x1102, 1, 1),
         MakeKind("12345678901234567中文", 0x1103, 2, 1), MakeKind("   ", 0x1104, 3, 1)},
        NumberedCodes(0x1101, 4));
    ASSERT_EQ(1, Apply(s, 4, &market));
    const auto& names = market->Head().m_szCategoryNames;
    EXPECT_STREQ("A股", names[0]);
    // Twenty digits are cut to 18 bytes, the longest name the field keeps.
    EXPECT_EQ("123456789012345678", std::string(names[1]));
    // The 17 digits leave one byte of the 18, too few for the multi-byte character that follows,
    // so it is dropped whole.
    EXPECT_EQ("12345678901234567", std::string(names[2]));  // a character is not split
    // A name of blanks alone is not trimmed to nothing. Building the string with a length of 3
    // compares just those bytes, whatever comes after them.
    EXPECT_EQ("   ", std::string(names[3], 3));
}

TEST_F(CodeTableUpdateTest, CacheRoundTripIncludesLeftOverRecords) {
    MarketInfo* market = AddMarket(0x1100, {MakeCode(0x1101, "600000", "A", 10, 11),
                                            MakeCode(0x1101, "600001", "B", 20, 21)});
    // The section names only 600001, so 600000 turns into a left-over record behind the live one.
    std::string s = BuildSection(0x1100, 20240106, {MakeKind("A", 0x1101, 0, 1)}, {MakeCode(0x1101, "600001", "B")});
    ASSERT_EQ(1, Apply(s, 1));
    EXPECT_EQ(1, market->GetStockCount());
    ASSERT_EQ(1, SaveCodeTableOfType(0x1100));
    std::string bytes = testsupport::ReadFileBytes(cacheDir() + "4352.int");
    // The live count is 1, yet both records are written: 6280 + 104 = 6384 bytes. The file name is
    // the type in decimal, 0x1100 = 4352.
    EXPECT_EQ(6280u + 2 * 52, bytes.size());

    ClearMarkets();
    LoadCodeTableCaches("");
    MarketInfo* loaded = GetMarketInfo(0x1100);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2, loaded->GetStockCount());  // the left-over record is live again
    EXPECT_EQ(20240106, loaded->Head().m_lDate);
    StockCode a = Code(0x1101, "600000");
    ASSERT_NE(nullptr, FindStock(&a, false));
    // 10 was given to AddMarket before the update, so the value came through the time as a
    // left-over record, the save and the load.
    EXPECT_EQ(10, FindStock(&a, false)->m_lPrevClose);
    EXPECT_EQ(26637, loaded->Head().m_categoryIds[0]);
}

// Block-index records are 84 bytes in the file and keep their long names.
TEST_F(CodeTableUpdateTest, BlockIndexCacheKeepsLongNames) {
    CreateLocalMarkets();
    MarketInfo* blocks = GetMarketInfo(kMarketBlockIndex);
    {
        // Resizing and filling change the table, so they run under the write lock, whose block
        // ends before the save.
        MarketWriteLock lock;
        blocks->ResizeStocks(2);
        for (int i = 0; i < 2; ++i) {
            StockInfoEx* b = blocks->GetStockEx(i);
            b->m_code = Code(0x1400, i ? "BK0002" : "BK0001");
            SetField(b->m_szName, i ? "Two" : "One");
            SetField(b->m_szLongName, i ? "Second long block name" : "First long block name");
        }
    }
    ASSERT_EQ(1, MarketInfo::SaveCodeTable(blocks));
    EXPECT_EQ(6280u + 2 * 84, testsupport::ReadFileBytes(cacheDir() + "5120.int").size());

    ClearMarkets();
    CreateLocalMarkets();
    LoadCodeTableCaches("");
    // The code was stored as BK0002; the search by code finds it in lower case too.
    StockInfo* second = FindBlockIndexStock("bk0002", SEARCH_CODE);
    ASSERT_NE(nullptr, second);
    MarketReadLock lock;
    EXPECT_EQ("Two", second->GetName());
    EXPECT_STREQ("Second long block name", GetMarketInfo(kMarketBlockIndex)->GetStockEx(1)->m_szLongName);
}

TEST_F(CodeTableUpdateTest, CacheFilesThatAreSkippedOrRefused) {
    std::string dir = cacheDir();
    ByteWriter old;
    // The first four bytes are a version number. 1000, used further down, is accepted; 999 is not.
    old.I32(999);
    old.Bytes(std::string(100, 'x').data(), 100);
    testsupport::WriteFileBytes(dir + "4352.int", old.bytes());
    testsupport::WriteFileBytes(dir + "0.int", old.bytes());
    testsupport::WriteFileBytes(dir + "abc.int", old.bytes());

    ByteWriter former;
    former.I32(1000);
    MarketHead head{};
    head.m_nKindCount = 75;  // out of range: read as 0
    head.Encode(former);
    former.I32(3);  // announces 3 records, holds 1 and a half
    StockInfo rec;
    rec.m_code = Code(0xF000, "600000");
    rec.Encode(former);
    former.Bytes("partial", 7);
    // The name uses the type as a signed 16-bit number: 0xF000 is 61440, and 61440 - 65536 =
    // -4096.
    testsupport::WriteFileBytes(dir + "-4096.int", former.bytes());

    CreateLocalMarkets();
    LoadCodeTableCaches("");
    EXPECT_EQ(0u, testsupport::ReadFileBytes(dir + "4352.int").size());  // other version: emptied
    ASSERT_NE(nullptr, GetMarketInfo(0x1100));
    EXPECT_EQ(nullptr, GetMarketInfo(0x1100)->GetStocks());  // empty until the server answers
    // 4 + 100 bytes, as written: a file named for type 0 is passed over without being emptied,
    // unlike 4352.int with the same content.
    EXPECT_EQ(104u, testsupport::ReadFileBytes(dir + "0.int").size());
    MarketInfo* formerNames = GetMarketInfo(kMarketFormerNames);
    ASSERT_NE(nullptr, formerNames);
    EXPECT_EQ(1, formerNames->GetStockCount());  // stops at the last complete record
    EXPECT_EQ(0, formerNames->Head().m_nKindCount);

    // This market is not in the registry; the loader works on the object it is handed and derives
    // the file name from its type, 0x1200 = 4608.
    MarketInfo empty(0x1200);
    EXPECT_EQ(0, MarketInfo::LoadCodeTableCache(&empty));  // no file
    testsupport::WriteFileBytes(dir + "4608.int", std::string(8, '\0'));
    EXPECT_EQ(0, MarketInfo::LoadCodeTableCache(&empty));
    // A file of 8 bytes is refused but keeps its content.
    EXPECT_EQ(8u, testsupport::ReadFileBytes(dir + "4608.int").size());
}

TEST_F(CodeTableUpdateTest, DerivedCategoriesAndCategoryIds) {
    AddMarket(0x1200, NumberedCodes(0x1201, 2));
    // Added second but numbered first, which shows that the ids do not follow the order of adding.
    MarketInfo* sh = AddMarket(0x1100, NumberedCodes(0x1101, 2));
    EXPECT_EQ(1, AssignKindCategoryIds(0x1100));
    // Registry order: 0x1100 (bucket 0) is numbered before 0x1200 (bucket 16).
    EXPECT_EQ(26637, sh->Head().m_categoryIds[0]);
    EXPECT_EQ(26638, GetMarketInfo(0x1200)->Head().m_categoryIds[0]);
    EXPECT_EQ(1, BuildDerivedCategories(0x1140));
    EXPECT_EQ(26708, FindCategoryIdInMarket(sh, 0x1141));
    // Ids of derived kinds do not advance with the kind's number: 0x114A lies 9 above 0x1141, its
    // id only 4 above.
    EXPECT_EQ(26712, FindCategoryIdInMarket(sh, 0x114A));
    EXPECT_EQ(0x1141, KindTypeOfCategoryIdInMarket(26708, sh));
    EXPECT_EQ(26637, FindCategoryId(0x1100, 1));
    // The derived kinds were built into 0x1100 only, so the other market answers -1 for not found.
    EXPECT_EQ(-1, FindCategoryIdInMarket(GetMarketInfo(0x1200), 0x1141));
    EXPECT_EQ(-1, CategoryIdBase(0x3000));
}

}  // namespace

namespace {

TEST_F(CodeTableUpdateTest, ApplyHeadCapsKindsButAnswersThePackageLength) {
    MarketInfo market(0x1100);
    MarketSectionHead head{};
    head.m_wMarketType = 0x1100;
    head.m_nKindCount = 75;
    head.m_lDate = 20240105;
    std::vector<MarketKindInfo> kinds(75, MakeKind("K", 0x1101, 0, 1));
    // The answer counts all 75 kind records, 32 + 6000 = 6032 bytes, which is where the package
    // continues, even though only 60 kinds are stored.
    EXPECT_EQ(32 + 80 * 75, market.ApplyHead(head, kinds.data(), 75));
    EXPECT_EQ(60, market.Head().m_nKindCount);
    EXPECT_STREQ("K", market.Head().m_szCategoryNames[59]);
}

TEST_F(CodeTableUpdateTest, StaleSnapshotFileIsDiscarded) {
    MarketInfo* market = AddMarket(0x1100, NumberedCodes(0x1101, 1));
    std::string path = home + "FenshiDat/4352.fen";
    // Sixteen bytes form the head of a snapshot file, with the date at offset 4. It equals the
    // date AddMarket gives the market, so this file is kept.
    ByteWriter current;
    current.I32(0);
    current.I32(20240105);
    current.Bytes(std::string(8, '\0').data(), 8);
    struct Case {
        const char* what;
        std::string bytes;
        bool kept;
    } cases[] = {{"same date", current.bytes(), true},
                 {"shorter than its head", std::string(15, '\0'), false},
                 {"other date", std::string(4, '\0') + std::string("\x01\x02\x03\x04", 4) + std::string(8, '\0'), false}};
    for (const Case& c : cases) {
        // Written anew for each case, because the call may have deleted the file of the case
        // before.
        testsupport::WriteFileBytes(path, c.bytes);
        // The answer is 1 whether the file is kept or deleted; only its existence afterwards tells
        // the cases apart.
        EXPECT_EQ(1, market->DiscardStaleFenFile());
        EXPECT_EQ(c.kept, std::filesystem::exists(path)) << c.what;
    }
}

}  // namespace
