#include <cstring>
#include <atomic>
#include <thread>
#include <vector>

#include "data/CFenFile.h"
#include "data/MarketLock.h"
#include "data/StandaloneDataSink.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

class MarketSearchTest : public MarketTest {};

// A market of group 0x1100 registered after the first (so searched first),
// with count empty records and no index keys yet.
MarketInfo* RegisterLaterMarket(int count) {
    auto made = std::make_unique<MarketInfo>(0x1102);
    MarketInfo* market = made.get();
    if (RegisterMarket(made) != 1) return nullptr;
    MarketWriteLock lock;
    if (!market->ResizeStocks(count)) return nullptr;
    market->SetStockCount(count);
    return market;
}

TEST_F(MarketSearchTest, RegistryLookupsByTypeGroupAndClass) {
    EXPECT_EQ(nullptr, GetMarketInfo(0));
    MarketInfo* sh = AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行")});
    ASSERT_NE(nullptr, sh);
    EXPECT_EQ(nullptr, GetMarketInfo(0x1101));  // no market under 0x1101 or 0x1000
    EXPECT_EQ(sh, GetMarketInfoOfType(0x1101));

    std::unique_ptr<MarketInfo> again = std::make_unique<MarketInfo>(0x1100);
    EXPECT_EQ(1, RegisterMarket(again));
    EXPECT_NE(nullptr, again);  // refused: the caller keeps its object
    EXPECT_EQ(sh, GetMarketInfoOfType(0x1100));
    std::unique_ptr<MarketInfo> none = std::make_unique<MarketInfo>(0);
    EXPECT_EQ(0, RegisterMarket(none));

    // A kind slot beyond the kind count answers slot 0.
    ASSERT_NE(nullptr, GetKindInfo(0x1105));
    EXPECT_EQ(0x1101, GetKindInfo(0x1105)->m_wKindType);
    EXPECT_EQ(1, UnregisterMarket(0x1101));
    EXPECT_EQ(nullptr, GetMarketInfoOfType(0x1100));
}

TEST_F(MarketSearchTest, CodeSearchRules) {
    AddMarket(0x1100, {MakeCode(0x1101, "AB1234", "Alpha"), MakeCode(0x1101, "600000", "浦发银行")});
    struct Case {
        const char* text;
        uint32_t flags;
        int expected;
    } cases[] = {
        {"ab1234", SEARCH_CODE, 0},         // case-insensitive
        {"Ab1234", SEARCH_CODE, 0},
        {"600000  ", SEARCH_CODE, 1},       // cut to 6 characters
        {" 600000", SEARCH_CODE, -1},       // leading blanks count
        {"alpha ", SEARCH_NAME, 0},         // trailing blanks ignored
        {"浦发银行", SEARCH_NAME, 1},
        {"", SEARCH_CODE, -1},
        {"600001", SEARCH_CODE, -1},
    };
    MarketInfo* market = GetMarketInfoOfType(0x1100);
    for (const Case& c : cases) {
        MarketReadLock lock;
        EXPECT_EQ(c.expected, market->FindStockIndex(c.text, 0, c.flags)) << c.text;
    }
    // A duplicate index key keeps its first stock.
    MarketWriteLock lock;
    market->AddToIndexes("ab1234", "other", "", 1);
    EXPECT_EQ(0, market->FindStockIndex("AB1234", 0, SEARCH_CODE));
    EXPECT_EQ(-1, market->FindStockIndex("other", 0, SEARCH_NAME));
}

TEST_F(MarketSearchTest, FormerNamesMarketIsNeverSearched) {
    CreateLocalMarkets();
    MarketInfo* former = GetMarketInfo(kMarketFormerNames);
    ASSERT_NE(nullptr, former);
    MarketWriteLock lock;
    EXPECT_EQ(-1, former->FindStockIndex("600000", 0, SEARCH_CODE));  // no table yet
    former->ResizeStocks(1);
    former->GetStock(0)->m_code = Code(0xF000, "600000");
    former->AddToIndexes("600000", "", "", 0);
    EXPECT_EQ(-1, former->FindStockIndex("600000", 0, SEARCH_CODE));
}

TEST_F(MarketSearchTest, TypeZeroFindsFirstMarketInRegistryOrder) {
    // 0x1200 lies in a later bucket than 0x1100 whatever the insertion order.
    MarketInfo* sz = AddMarket(0x1200, {MakeCode(0x1201, "000001", "SZ")});
    MarketInfo* sh = AddMarket(0x1100, {MakeCode(0x1101, "000001", "SH")});
    StockCode any = Code(0, "000001");
    EXPECT_EQ(sh->GetStock(0), FindStock(&any, false));
    StockCode shenzhen = Code(0x1201, "000001");
    EXPECT_EQ(sz->GetStock(0), FindStock(&shenzhen, false));
}

TEST_F(MarketSearchTest, ClassOnlyTypeNeedsWholeClassFlag) {
    MarketInfo* sz = AddMarket(0x1200, {MakeCode(0x1201, "000002", "SZ")});
    EXPECT_EQ(nullptr, FindStockEx("000002", 0x1000, SEARCH_CODE, false));
    EXPECT_EQ(sz->GetStock(0), FindStockEx("000002", 0x1000, SEARCH_CODE | SEARCH_WHOLE_CLASS, false));
    EXPECT_EQ(nullptr, FindStockEx("000002", 0x4000, SEARCH_CODE | SEARCH_WHOLE_CLASS, false));
}

TEST_F(MarketSearchTest, StockFilterBlocksTypedSearches) {
    MarketInfo* sh = AddMarket(0x1100, {MakeCode(0x1101, "600000", "A"), MakeCode(0x1101, "600001", "B")});
    StockCode typed = Code(0x1101, "600000");
    StockCode other = Code(0x1101, "600001");
    StockCode untyped = Code(0, "600000");

    SetErrorFilter("|1101-600000|");
    EXPECT_EQ(nullptr, FindStock(&typed, false));
    EXPECT_EQ(sh->GetStock(1), FindStock(&other, false));
    SetErrorFilter("x|1101|");
    EXPECT_EQ(nullptr, FindStock(&other, false));
    SetErrorFilter("ERRORFILTER");
    EXPECT_EQ(nullptr, FindStock(&typed, false));
    EXPECT_EQ(nullptr, FindStockInOrdinaryMarkets("600000", 0x1101, SEARCH_CODE));
    EXPECT_EQ(sh->GetStock(0), FindStock(&untyped, false));  // type 0 is never filtered
}

// The search by code reads a directory over all markets; it must answer as
// the walk over the group's markets does, and follow every change.
TEST_F(MarketSearchTest, CodeSearchAnswersAsTheWalkOverTheMarketsAndFollowsChanges) {
    MarketInfo* first = AddMarket(0x1100, {MakeCode(0x1101, "600000", "A"), MakeCode(0x1101, "Ab12", "B")});
    // A second market of the group, registered later (searched first), with
    // its own keys added as they stand.
    MarketInfo* second = RegisterLaterMarket(3);
    ASSERT_NE(nullptr, second);
    {
        MarketWriteLock lock;
        second->AddToIndexes("ab12", "", "", 0);   // lower case here, mixed case in the first
        second->AddToIndexes("XY9", "", "", 1);    // upper case only
        second->AddToIndexes("777777", "", "", -2);  // a negative position is a miss here
    }
    auto walk = [](const char* text, MarketType type) { return FindStockEx(text, type, SEARCH_CODE, false); };
    struct Case {
        const char* text;
        MarketType type;
    } cases[] = {{"600000", 0x1101}, {"600000", 0x1105}, {"600001", 0x1101}, {"ab12", 0x1101},
                 {"AB12", 0x1101},   {"Ab12", 0x1100},   {"xy9", 0x1101},    {"xy9 ", 0x1101},
                 {"777777", 0x1101}, {"600000", 0x1201}, {"600000", 0},      {" ", 0x1101},
                 {"60000", 0x1101},  {"6000000", 0x1101}};
    for (const Case& c : cases) {
        StockCode code = Code(c.type, c.text);
        char text[7] = {};
        std::memcpy(text, code.m_szCode, 6);
        EXPECT_EQ(walk(text, c.type), FindStock(&code, false)) << c.text << " in " << std::hex << c.type;
    }
    StockCode mixed = Code(0x1101, "AB12");
    EXPECT_EQ(second->GetStock(0), FindStock(&mixed, false));  // the later market comes first
    StockCode upper = Code(0x1101, "xy9");
    EXPECT_EQ(second->GetStock(1), FindStock(&upper, false));

    // Changes under the write lock and without it are both seen at once.
    StockCode added = Code(0x1101, "600009");
    EXPECT_EQ(nullptr, FindStock(&added, false));
    {
        MarketWriteLock lock;
        second->AddToIndexes("600009", "", "", 2);
    }
    EXPECT_EQ(second->GetStock(2), FindStock(&added, false));
    second->ClearIndexes();  // a set-up on one thread may skip the lock
    EXPECT_EQ(nullptr, FindStock(&added, false));
    EXPECT_EQ(first->GetStock(1), FindStock(&mixed, false));
    EXPECT_EQ(1, UnregisterMarket(0x1100));
    StockCode gone = Code(0x1101, "600000");
    EXPECT_EQ(nullptr, FindStock(&gone, false));
}

// Searches by initials in a group and by name in every market read
// directories too; they must answer as the walk over the markets does
// (lower-case form before upper-case in each market, earlier markets
// first), for long names too, and follow every change.
TEST_F(MarketSearchTest, InitialsAndNameSearchesAnswerAsTheWalkAndFollowChanges) {
    MarketInfo* first = AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行"), MakeCode(0x1101, "600001", "Alpha")});
    AddMarket(0x1200, {MakeCode(0x1201, "000001", "平安银行"), MakeCode(0x1201, "000002", "浦发银行")});
    MarketInfo* second = RegisterLaterMarket(4);
    ASSERT_NE(nullptr, second);
    {
        MarketWriteLock lock;
        second->AddToIndexes("900001", "BETA", "BT", 0);
        second->AddToIndexes("900002", "一个很长的名字超过八字节", "YGHC", 1);
        second->AddToIndexes("900003", "Alpha", "pfyh", 2);  // initials shared with the first market
        second->AddToIndexes("900004", "Gamma", "ZZ", -2);   // a negative position is a miss here
    }
    auto walk = [](const char* text, MarketType type, uint32_t flags) {
        MarketReadLock lock;
        MarketInfo* market = nullptr;
        const int index = SearchMarkets(&market, text, type, flags);
        return index >= 0 && market ? market->GetStock(index) : nullptr;
    };
    struct Case {
        const char* text;
        MarketType type;
        uint32_t flags;
    } cases[] = {
        {"PFYH", 0x1101, SEARCH_INITIALS}, {"pfyh", 0x1100, SEARCH_INITIALS}, {"PfYh", 0x1201, SEARCH_INITIALS},
        {"bt", 0x1101, SEARCH_INITIALS},   {"zz", 0x1101, SEARCH_INITIALS},   {"pfyhx", 0x1101, SEARCH_INITIALS},
        {"pf", 0x1101, SEARCH_INITIALS},   {"pfyh", 0, SEARCH_INITIALS},      {" ", 0x1101, SEARCH_INITIALS},
        {"浦发银行", 0, SEARCH_NAME},      {"平安银行", 0, SEARCH_NAME},      {"alpha", 0, SEARCH_NAME},
        {"ALPHA ", 0, SEARCH_NAME},        {"beta", 0, SEARCH_NAME},          {"gamma", 0, SEARCH_NAME},
        {"浦发", 0, SEARCH_NAME},          {"浦发银行", 0x1201, SEARCH_NAME}, {"一个很长的名字超过八字节", 0, SEARCH_NAME},
        {"Alpha", 0, SEARCH_NAME | SEARCH_INITIALS}, {"PFYH", 0, SEARCH_INITIALS | SEARCH_NO_PLACEHOLDER},
        {"bt", 0, SEARCH_INITIALS},         {"ygh", 0, SEARCH_INITIALS},       {"平安", 0, SEARCH_INITIALS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.text, c.type, c.flags), FindStockEx(c.text, c.type, c.flags, false))
            << c.text << " in " << std::hex << c.type << " flags " << c.flags;
    EXPECT_EQ(first->GetStock(0), FindStockEx("浦发银行", 0, SEARCH_NAME, false));
    EXPECT_EQ(second->GetStock(2), FindStockEx("PFYH", 0x1101, SEARCH_INITIALS, false));  // the later market first
    EXPECT_EQ(second->GetStock(1), FindStockEx("一个很长的名字超过八字节", 0, SEARCH_NAME, false));

    // Prebuilt indexes may hold keys in upper case: the upper-case form is
    // then tried too, also for long names.
    {
        StockTextIndex code, name, initials;
        code.Add("900001", 0);
        name.Add("GAMMA", 0);
        name.Add("LONGNAME12", 1);
        name.Add("beta", 2);
        initials.Add("GM", 0);
        MarketWriteLock lock;
        second->SwapIndexes(code, name, initials);
    }
    const Case upperCases[] = {{"gamma", 0, SEARCH_NAME},      {"Gamma", 0, SEARCH_NAME},
                               {"longname12", 0, SEARCH_NAME}, {"beta", 0, SEARCH_NAME},
                               {"gm", 0x1101, SEARCH_INITIALS}, {"GM", 0x1100, SEARCH_INITIALS},
                               {"alpha", 0, SEARCH_NAME},      {"pfyh", 0x1101, SEARCH_INITIALS},
                               {"gm", 0, SEARCH_INITIALS}};
    for (const Case& c : upperCases)
        EXPECT_EQ(walk(c.text, c.type, c.flags), FindStockEx(c.text, c.type, c.flags, false)) << c.text;
    EXPECT_EQ(second->GetStock(0), FindStockEx("gamma", 0, SEARCH_NAME, false));
    EXPECT_EQ(second->GetStock(1), FindStockEx("LongName12", 0, SEARCH_NAME, false));
    EXPECT_EQ(second->GetStock(0), FindStockEx("gm", 0x1101, SEARCH_INITIALS, false));

    // Changes under the write lock and without it are both seen at once.
    EXPECT_EQ(nullptr, FindStockEx("delta", 0, SEARCH_NAME, false));
    {
        MarketWriteLock lock;
        second->AddToIndexes("900005", "Delta", "DT", 3);
    }
    EXPECT_EQ(second->GetStock(3), FindStockEx("delta", 0, SEARCH_NAME, false));
    EXPECT_EQ(second->GetStock(3), FindStockEx("dt", 0x1101, SEARCH_INITIALS, false));
    second->ClearIndexes();  // a set-up on one thread may skip the lock
    EXPECT_EQ(nullptr, FindStockEx("delta", 0, SEARCH_NAME, false));
    EXPECT_EQ(first->GetStock(1), FindStockEx("alpha", 0, SEARCH_NAME, false));
    EXPECT_EQ(1, UnregisterMarket(0x1100));
    EXPECT_EQ(nullptr, FindStockEx("alpha", 0, SEARCH_NAME, false));
}

// A name with a character of two readings stores two groups of initials
// ("zqyh" and "cqyh"); the search compares 4 letters with the whole field,
// so neither group finds it, in a group or over every market, and a stock
// of one reading with the same letters still does.
TEST_F(MarketSearchTest, InitialsOfTwoReadingsAnswerAsTheWalk) {
    InitialsTable& table = GetInitialsTable();
    for (auto [character, letter] : {std::pair{"重", 'Z'}, std::pair{"重", 'C'}, std::pair{"庆", 'Q'},
                                     std::pair{"银", 'Y'}, std::pair{"行", 'H'}, std::pair{"长", 'C'}})
        table.AddReading(character, letter);
    AddMarket(0x1100, {MakeCode(0x1101, "601963", "重庆银行"), MakeCode(0x1101, "600001", "长庆银行")});
    AddMarket(0x1200, {MakeCode(0x1201, "000963", "重庆银行")});
    const StockInfo* twoReadings = FindStockEx("重庆银行", 0, SEARCH_NAME, false);
    ASSERT_NE(nullptr, twoReadings);
    EXPECT_EQ("ZQYHCQYH", FieldText(twoReadings->m_szShortCode, sizeof(twoReadings->m_szShortCode)));
    auto walk = [](const char* text, MarketType type) {
        MarketReadLock lock;
        MarketInfo* market = nullptr;
        const int index = SearchMarkets(&market, text, type, SEARCH_INITIALS);
        return index >= 0 && market ? market->GetStock(index) : nullptr;
    };
    for (const char* text : {"zqyh", "ZQYH", "cqyh", "zqyhcqyh", "ZQYHCQYH", "cq"})
        for (MarketType type : {MarketType{0}, MarketType{0x1101}, MarketType{0x1201}})
            EXPECT_EQ(walk(text, type), FindStockEx(text, type, SEARCH_INITIALS, false)) << text << " in " << type;
    EXPECT_EQ(nullptr, FindStockEx("zqyh", 0, SEARCH_INITIALS, false));
    EXPECT_EQ(nullptr, FindStockEx("zqyh", 0x1201, SEARCH_INITIALS, false));
    const StockInfo* oneReading = FindStockEx("cqyh", 0x1101, SEARCH_INITIALS, false);
    ASSERT_NE(nullptr, oneReading);
    EXPECT_EQ("600001", CodeText(oneReading->m_code));
}

TEST_F(MarketSearchTest, PlaceholderStock) {
    // A fresh thread has a fresh placeholder: no provider has filled it.
    StockInfo* p = nullptr;
    std::thread([&] {
        StockCode unknown = Code(0x1101, "999999");
        p = FindStock(&unknown, true);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0x1101, p->m_code.m_wMarket);
        EXPECT_EQ("600000", CodeText(p->m_code));
        EXPECT_EQ(p, FindStock(nullptr, true));
        EXPECT_EQ(nullptr, FindStock(&unknown, false));
        EXPECT_EQ(nullptr, FindStockEx("999999", 0x1101, SEARCH_CODE | SEARCH_NO_PLACEHOLDER, true));
        EXPECT_EQ(p, FindStockEx("999999", 0x1101, SEARCH_CODE, true));

        InstallCurrentStockProvider([](StockInfo& s) { s.m_code = Code(0x1201, "000001"); });
        EXPECT_FALSE(InstallCurrentStockProvider([](StockInfo&) {}));  // the first provider stays
        EXPECT_EQ("000001", CodeText(FindStock(&unknown, true)->m_code));
    }).join();
    // Each thread has its own placeholder.
    EXPECT_NE(p, GetPlaceholderStock());
}

// The standalone sink's provider fills the placeholder with the current
// stock and leaves it as it is when there is none.
TEST_F(MarketSearchTest, StandaloneSinkProvidesTheCurrentStock) {
    CStandaloneDataSink sink;
    StockCode unknown = Code(0x1101, "999999");
    StockInfo current;
    current.m_code = Code(0x1201, "000001");
    SetField(current.m_szName, "Current");
    CStandaloneDataSink::SetCurrentStock(&current);
    EXPECT_EQ("Current", FindStock(&unknown, true)->GetName());
    CStandaloneDataSink::SetCurrentStock(nullptr);
    EXPECT_EQ("000001", CodeText(GetPlaceholderStock()->m_code));  // unchanged
    EXPECT_EQ(nullptr, FindStockEx("999999", 0x1101, SEARCH_CODE | SEARCH_NO_PLACEHOLDER, true));
}

// Clearing a market frees its snapshot index but keeps its snapshot-file
// object, which goes only when the market releases it.
TEST_F(MarketSearchTest, ClearEmptiesTheSnapshotIndex) {
    MarketInfo* sh = AddMarket(0x1100, {MakeCode(0x1101, "600000", "A")});
    MarketWriteLock lock;
    const std::shared_ptr<CFenFile> fen = sh->GetOrMakeFenFile();
    sh->GetSnapshotIndex()["600000"] = std::make_unique<FenSlotHead>();
    sh->Clear();
    EXPECT_TRUE(sh->GetSnapshotIndex().empty());
    EXPECT_EQ(fen, sh->GetFenFile());
    EXPECT_EQ(nullptr, sh->GetStocks());
    sh->ReleaseFenFile();
    EXPECT_EQ(nullptr, sh->GetFenFile());
    EXPECT_EQ(nullptr, fen->GetIndexMap());  // the held object no longer reaches the market
}

TEST_F(MarketSearchTest, BlockIndexAndOrdinaryMarketSearches) {
    CreateLocalMarkets();
    MarketInfo* blocks = GetMarketInfo(kMarketBlockIndex);
    {
        MarketWriteLock lock;
        blocks->ResizeStocks(1);
        StockInfoEx* b = blocks->GetStockEx(0);
        ASSERT_NE(nullptr, b);
        b->m_code = Code(0x1400, "BK0001");
        std::strcpy(b->m_szLongName, "long name");
        blocks->AddToIndexes("BK0001", "Blocks", "", 0);
    }
    MarketInfo* sh = AddMarket(0x1100, {MakeCode(0x1101, "BK0001", "Same code")});
    EXPECT_EQ(blocks->GetStock(0), FindBlockIndexStock("bk0001", SEARCH_CODE));
    EXPECT_EQ(sh->GetStock(0), FindStockInOrdinaryMarkets("bk0001", 0x1400, SEARCH_CODE));
    EXPECT_EQ(84, blocks->GetRecordSize());
    EXPECT_EQ(52, sh->GetRecordSize());
}

TEST_F(MarketSearchTest, NameOverrides) {
    AddMarket(0x1100, {MakeCode(0x1101, "600000", "A")});
    StockNameOverride o;
    o.m_text = "New";
    o.m_data[0] = 7;
    EXPECT_EQ(1, SetStockNameOverride("600000", 0x1101, o));
    o.m_text = "Newer";
    EXPECT_EQ(0, SetStockNameOverride("600000", 0x1101, o));
    ASSERT_NE(nullptr, GetStockNameOverride("600000", 0x1101));
    EXPECT_EQ("Newer", GetStockNameOverride("600000", 0x1101)->m_text);
    EXPECT_EQ(0, SetStockNameOverride("600000", 0x4101, o));
}

// Readers search while a writer replaces the table: records found are
// always whole, and a kept code's record never moves.
TEST_F(MarketSearchTest, SearchesDuringUpdatesSeeConsistentTables) {
    MarketInfo* sh = AddMarket(0x1100, NumberedCodes(0x1101, 500));
    StockCode code = Code(0x1101, "000250");
    StockInfo* kept = FindStock(&code, false);
    ASSERT_NE(nullptr, kept);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop) {
            // Record fields are read under the lock: updates rewrite them.
            MarketReadLock lock;
            StockInfo* s = FindStock(&code, false);
            if (s != kept || s->GetName() != "N250") ++bad;
        }
    });
    for (int round = 0; round < 50; ++round) {
        auto codes = NumberedCodes(0x1101, 500, round % 2 ? 100 : 0);  // 100..599 or 0..499
        std::string s = BuildSection(0x1100, 20240105, {MakeKind("A", 0x1101, 0, 500)}, codes);
        ASSERT_EQ(1, Apply(s, 500));
    }
    stop = true;
    reader.join();
    EXPECT_EQ(0, bad.load());
    EXPECT_EQ(500, sh->GetStockCount());
}

// Several readers and writers at once: a reader never sees a writer's half
// done change, and writers never overlap (plain integers, changed in two
// steps with a pause between them, stand for the tables).
TEST(MarketLockTest, ReadersNeverSeeAHalfDoneWriteAndWritersTakeTurns) {
    int first = 0, second = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < 3; ++r)
        threads.emplace_back([&] {
            while (!stop) {
                MarketReadLock lock;
                MarketReadLock nested;  // an inner read lock does nothing
                if (first != second) ++torn;
                ++reads;
            }
        });
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&] {
            for (int round = 0; round < 300; ++round) {
                MarketWriteLock lock;
                const int next = first + 1;
                first = next;
                std::this_thread::yield();
                second = next;
            }
        });
    for (size_t t = 3; t < threads.size(); ++t) threads[t].join();
    while (reads < 1000) std::this_thread::yield();
    stop = true;
    for (size_t t = 0; t < 3; ++t) threads[t].join();
    EXPECT_EQ(0, torn.load());
    EXPECT_EQ(600, first) << "no writer's change was lost";
    EXPECT_EQ(first, second);
}

}  // namespace
