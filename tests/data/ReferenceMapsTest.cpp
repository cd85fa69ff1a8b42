/*
 * Checks finance and ex-rights data held in global maps and backed by files in the settings
 * folder. The builders write raw file bytes, a load fills a map from them, and look-ups by stock
 * code read it. The path given to a load function picks the action: an empty one reads the default
 * file, the default path itself saves the map and returns 0, and another path imports that file.
 * The maps outlive a test, so the fixture clears both first. Direct edits of a map are made under
 * its exclusive lock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "app/DirectoryTable.h"
#include "data/ExRightsAdjust.h"
#include "data/ExRightsMap.h"
#include "data/FinanceFieldTable.h"
#include "data/FinanceHistory.h"
#include "data/FinanceMap.h"
#include "data/FinanceMerge.h"
#include "data/FinanceRecords216.h"
#include "platform/Time.h"
#include "tests/support/TestSupport.h"

namespace {

StockCode Code(uint16_t market, const char* text) {
    StockCode code{};
    code.m_wMarket = market;
    code.SetCodeText(text);
    return code;
}

template <typename T>
void Put(std::string& out, T value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A 166-byte finance record whose value i is first + i.
std::string FinanceRecordBytes(const char* code, float first) {
    // Four lead bytes, six code bytes and 39 floats make 10 + 156 = 166. A shorter code is filled
    // up with zero bytes, but a blank inside it is kept, so "60000 " reaches the loader untrimmed.
    std::string out(4, '\0');
    char field[6] = {};
    std::memcpy(field, code, std::min<size_t>(6, std::strlen(code)));
    out.append(field, 6);
    for (int i = 0; i < kFinanceRecordValueCount; ++i) Put(out, first + static_cast<float>(i));
    return out;
}

uint32_t MidnightOf(int date) {
    // 20050601 splits into 2005, 200506 % 100 = 6 and 1. The file stores seconds where the loaded
    // records hold dates, hence the conversion from local midnight.
    return static_cast<uint32_t>(timeutil::FromLocal(date / 10000, date / 100 % 100, date % 100, 0, 0, 0));
}

struct PwrEvent {
    uint32_t seconds;
    float bonus, rights, price, dividend;
};

// A block is 16 bytes with the code from offset 2, then 20 bytes per event. The closing 0xFFFFFFFF
// stands where the next event's seconds would be, so it is recognised only at an event boundary.
// Passing closed as false builds a block that is cut short.
std::string PwrBlock(const char* code, std::initializer_list<PwrEvent> events, bool closed = true) {
    std::string out(16, '\0');
    std::memcpy(&out[2], code, std::min<size_t>(6, std::strlen(code)));
    for (const PwrEvent& e : events) {
        Put(out, e.seconds);
        Put(out, e.bonus);
        Put(out, e.rights);
        Put(out, e.price);
        Put(out, e.dividend);
    }
    if (closed) Put(out, uint32_t{0xFFFFFFFFu});
    return out;
}

class ReferenceMapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeScratchDir("refmaps");
        SetProgramFolder(dir.c_str());
        ClearFinanceMap(true);
        ClearExRightsMap(true);
    }
    std::string Setting(const char* name) const { return dir + "Setting/" + name; }
    std::string dir;
};

TEST_F(ReferenceMapsTest, FinanceLoadKeepsTheFirstRecordOfACodeAndSavesInLoadOrder) {
    // Three records but two codes: the later 600001, with values from 3, must lose to the one with
    // values from 1.
    testsupport::WriteFileBytes(Setting("curfinance.fin"),
                                std::string(8, 'h') + FinanceRecordBytes("600001", 1) + FinanceRecordBytes("60000 ", 2) +
                                    FinanceRecordBytes("600001", 3));
    EXPECT_EQ(LoadFinanceFile(""), 2);
    const StockCode first = Code(0x1101, "600001");
    ASSERT_NE(GetFinanceRecord(&first), nullptr);
    EXPECT_EQ(GetFinanceRecord(&first)->m_nFlag, 1);
    EXPECT_EQ(GetFinanceRecord(&first)->m_fValues[0], 1.0f);
    // Padded codes find the trimmed key; other classes find nothing.
    for (const char* padded : {"60000", "60000 "}) {
        // The file names no market, so a record is found by its code text under 0x1101 and 0x1201
        // alike, while 0x4101 finds nothing.
        const StockCode code = Code(0x1201, padded);
        ASSERT_NE(GetFinanceRecord(&code), nullptr) << padded;
        EXPECT_EQ(GetFinanceRecord(&code)->m_fValues[0], 2.0f);
    }
    const StockCode futures = Code(0x4101, "600001");
    EXPECT_EQ(GetFinanceRecord(&futures), nullptr);
    EXPECT_EQ(GetFinanceRecord(nullptr), nullptr);

    // The default path in other letters saves: zero head, zero lead bytes.
    std::string path = GetDirectory(DIR_SETTING).str() + "CURFINANCE.FIN";
    // A save returns 0, so 0 alone does not mean that something failed. The path is matched
    // without regard to case.
    EXPECT_EQ(LoadFinanceFile(path.c_str()), 0);
    const std::string saved = testsupport::ReadFileBytes(Setting("curfinance.fin"));
    ASSERT_EQ(saved.size(), 8u + 2 * 166);
    EXPECT_EQ(saved.substr(0, 12), std::string(12, '\0'));
    EXPECT_EQ(saved.substr(12, 6), std::string("600001", 6));
    // The second record's code begins at 8 + 166 + 4 = 178 and is written trimmed, with a zero
    // byte where the blank was.
    EXPECT_EQ(saved.substr(8 + 166 + 4, 6), std::string("60000\0", 6));
    EXPECT_EQ(saved.substr(8 + 10, 156), FinanceRecordBytes("600001", 1).substr(10));
}

// Readers that go through the shared lookup (quote columns, formulas) see
// the loaded map, not an empty one.
TEST_F(ReferenceMapsTest, FinanceLookupAnswersFromTheLoadedMap) {
    testsupport::WriteFileBytes(Setting("curfinance.fin"), std::string(8, '\0') + FinanceRecordBytes("600001", 4));
    ASSERT_EQ(LoadFinanceFile(""), 1);
    const StockCode code = Code(0x1101, "600001");
    EXPECT_EQ(LookupFinanceRecord(code), GetFinanceRecord(&code));
    ASSERT_NE(LookupFinanceRecord(code), nullptr);
    EXPECT_EQ(LookupFinanceRecord(code)->m_fValues[0], 4.0f);
    EXPECT_EQ(LookupFinanceRecord(Code(0x1101, "600002")), nullptr);
}

TEST_F(ReferenceMapsTest, FinanceImportOfABadFileKeepsFileAndMap) {
    const std::string good = std::string(8, '\0') + FinanceRecordBytes("600001", 1);
    testsupport::WriteFileBytes(Setting("curfinance.fin"), good);
    ASSERT_EQ(LoadFinanceFile(""), 1);
    const StockCode code = Code(0x1101, "600001");
    // This pointer is held across the imports. A failed import must leave the very same record in
    // the map, and a good one must leave the old record's memory valid for readers that still hold
    // it.
    const FinanceRecord* held = GetFinanceRecord(&code);
    for (const std::string& bad : {std::string(8, '\0'), std::string(8 + 100, '\0'), std::string()}) {
        testsupport::WriteFileBytes(dir + "import.fin", bad);
        EXPECT_EQ(LoadFinanceFile((dir + "import.fin").c_str()), 0);
        EXPECT_EQ(testsupport::ReadFileBytes(Setting("curfinance.fin")), good);
        EXPECT_EQ(GetFinanceRecord(&code), held);
    }
    // A good import replaces both; the old record stays readable.
    testsupport::WriteFileBytes(dir + "import.fin", std::string(8, '\0') + FinanceRecordBytes("600001", 9));
    EXPECT_EQ(LoadFinanceFile((dir + "import.fin").c_str()), 1);
    EXPECT_EQ(GetFinanceRecord(&code)->m_fValues[0], 9.0f);
    EXPECT_EQ(held->m_fValues[0], 1.0f);
    EXPECT_EQ(testsupport::ReadFileBytes(Setting("curfinance.fin")).size(), 8u + 166);
    ClearFinanceMap(false);
    EXPECT_EQ(GetFinanceRecord(&code), nullptr);
}

// A record with a value no finance field takes (an endless share count).
std::string RefusedFinanceRecordBytes(const char* code, float first) {
    // Value 5 sits at byte 10 + 5 * 4 = 30. The other values stay as in the plain record, so this
    // one alone gets the record refused.
    std::string out = FinanceRecordBytes(code, first);
    const float endless = std::numeric_limits<float>::infinity();
    std::memcpy(&out[10 + 5 * 4], &endless, 4);
    return out;
}

FinanceRecord RecordOf(const std::string& bytes) {
    FinanceRecord record{};
    record.m_nFlag = 1;
    std::memcpy(record.m_fValues, bytes.data() + 10, sizeof record.m_fValues);
    return record;
}

// The check keeps refused records out of the look-up; the file keeps every
// stored record: a refused stored one as it was, and the stored one of a
// code whose delivered record is refused.
TEST_F(ReferenceMapsTest, RefusedFinanceRecordsNeverCostAStoredRecord) {
    const std::string head(8, '\0');
    const std::string good1 = FinanceRecordBytes("600001", 1), bad2 = RefusedFinanceRecordBytes("600002", 2),
                      good3 = FinanceRecordBytes("600003", 3);
    testsupport::WriteFileBytes(Setting("curfinance.fin"), head + good1 + bad2 + good3);
    ASSERT_EQ(LoadFinanceFile(""), 2);
    const StockCode c1 = Code(0x1101, "600001"), c2 = Code(0x1101, "600002"), c3 = Code(0x1101, "600003"),
                    c4 = Code(0x1101, "600004");
    EXPECT_EQ(GetFinanceRecord(&c2), nullptr);
    // A save writes the refused stored record back.
    const std::string defaultPath = GetDirectory(DIR_SETTING).str() + "curfinance.fin";
    LoadFinanceFile(defaultPath.c_str());
    EXPECT_EQ(testsupport::ReadFileBytes(Setting("curfinance.fin")), head + good1 + bad2 + good3);

    // A full delivery: refused records of 600001 and 600002 keep the stored
    // ones, a refused new stock is left out, a good one replaces.
    const std::string good3b = FinanceRecordBytes("600003", 30);
    // Two records can be looked up afterwards: 600001 with its stored values from 1 and 600003
    // with those from 30. 600002 is refused in both versions, so its stored bytes only go back to
    // the file, and 600004 has nothing stored to fall back on. The file is rewritten by this call,
    // with no separate save.
    EXPECT_EQ(ReplaceFinanceMap({{"600001", RecordOf(RefusedFinanceRecordBytes("600001", 10))},
                                 {"600002", RecordOf(RefusedFinanceRecordBytes("600002", 20))},
                                 {"600003", RecordOf(good3b)},
                                 {"600004", RecordOf(RefusedFinanceRecordBytes("600004", 40))}}),
              2);
    ASSERT_NE(GetFinanceRecord(&c1), nullptr);
    EXPECT_EQ(GetFinanceRecord(&c1)->m_fValues[0], 1.0f);
    EXPECT_EQ(GetFinanceRecord(&c2), nullptr);
    EXPECT_EQ(GetFinanceRecord(&c3)->m_fValues[0], 30.0f);
    EXPECT_EQ(GetFinanceRecord(&c4), nullptr);
    EXPECT_EQ(testsupport::ReadFileBytes(Setting("curfinance.fin")), head + good1 + bad2 + good3b);

    // An imported file is read the same way.
    testsupport::WriteFileBytes(dir + "import.fin", head + RefusedFinanceRecordBytes("600003", 50) + good1);
    // The import decides which codes stay and in what order. 600003 comes first, with its stored
    // record in place of the refused one, then 600001; 600002 is not in the imported file, so its
    // stored record goes.
    EXPECT_EQ(LoadFinanceFile((dir + "import.fin").c_str()), 2);
    EXPECT_EQ(GetFinanceRecord(&c3)->m_fValues[0], 30.0f);
    EXPECT_EQ(testsupport::ReadFileBytes(Setting("curfinance.fin")), head + good3b + good1);

    // An import of nothing but refused records changes nothing.
    testsupport::WriteFileBytes(dir + "import.fin", head + RefusedFinanceRecordBytes("600004", 60));
    EXPECT_EQ(LoadFinanceFile((dir + "import.fin").c_str()), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(Setting("curfinance.fin")), head + good3b + good1);
}

// A merged record replaces a refused stored one in the look-up and the file.
TEST_F(ReferenceMapsTest, AGoodMergedRecordTakesTheRefusedOnesPlace) {
    const std::string head(8, '\0');
    testsupport::WriteFileBytes(Setting("curfinance.fin"),
                                head + FinanceRecordBytes("600001", 1) + RefusedFinanceRecordBytes("600002", 2));
    ASSERT_EQ(LoadFinanceFile(""), 1);
    const std::string fresh = FinanceRecordBytes("600002", 7);
    {
        // The caller takes the map's exclusive lock for the merge, and the braces release it
        // before the look-up and the save.
        std::unique_lock lock(GetFinanceMapLock());
        EXPECT_TRUE(MergeFinanceRecord("600002", 1, RecordOf(fresh).m_fValues));
    }
    const StockCode c2 = Code(0x1101, "600002");
    ASSERT_NE(GetFinanceRecord(&c2), nullptr);
    EXPECT_EQ(GetFinanceRecord(&c2)->m_fValues[0], 7.0f);
    LoadFinanceFile((GetDirectory(DIR_SETTING).str() + "curfinance.fin").c_str());
    EXPECT_EQ(testsupport::ReadFileBytes(Setting("curfinance.fin")), head + FinanceRecordBytes("600001", 1) + fresh);
}

TEST_F(ReferenceMapsTest, FinanceRecordsOfThe216Layout) {
    std::string record(216, '\0');
    std::memcpy(&record[2], "000002", 6);
    for (int off = 24; off < 216; off += 4) {
        // Each float holds its own offset, so a converted value tells where in the 216 bytes it
        // was read from.
        const float v = static_cast<float>(off);
        std::memcpy(&record[static_cast<size_t>(off)], &v, 4);
    }
    // Two records of one code and a tail: one record kept.
    const std::string body = record + record + std::string(0, '\0');
    testsupport::WriteFileBytes(Setting("curfinance.fin"), std::string(8, '\0') + body);
    ASSERT_EQ(LoadFinanceFile(""), 1);
    const StockCode code = Code(0x1201, "000002");
    const FinanceRecord* r = GetFinanceRecord(&code);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_nFlag, 1);
    // Record offset 12 (value 2) from 152, 156 (value 38) from 32; value 0 stays 0.
    EXPECT_EQ(r->m_fValues[2], 152.0f);
    EXPECT_EQ(r->m_fValues[38], 32.0f);
    EXPECT_EQ(r->m_fValues[0], 0.0f);
    EXPECT_EQ(r->m_fValues[7], 0.0f);  // offset 32 stays 0

    struct Counter : FinanceRecordSink {
        bool Add(const std::string&, const FinanceRecord&) override { return ++n, true; }
        int n = 0;
    } counter;
    // 431 bytes are one short of two records, and the incomplete second one must not reach the
    // sink.
    EXPECT_EQ(ConvertFinanceRecords216(body.data(), 431, counter), 1);
}

TEST_F(ReferenceMapsTest, FieldCodesResolveThroughTheTableOnceBuilt) {
    // The table stays once it is built, so one left by earlier code would spoil the -1 expected
    // next.
    ResetFinanceFieldTableForTesting();
    EXPECT_EQ(ResolveFinanceFieldCode("LJZJ"), -1);
    EXPECT_EQ(ResolveFinanceFieldCode(" 12 "), 50012);
    const FinanceFieldTable* table = BuildFinanceFieldTable();
    EXPECT_EQ(BuildFinanceFieldTable(), table);
    EXPECT_EQ(*GetFinanceFieldTableAddress(), table);
    ASSERT_EQ(table->GetCount(), 119);
    EXPECT_EQ(table->GetCodes()[113], "ZGDS");
    EXPECT_EQ(table->GetCodes()[116], "YLZD3");
    EXPECT_EQ(table->GetCodes()[117], "LJZJ");
    EXPECT_EQ(table->GetCodes()[118], "RQ");
    FinanceFieldEntry entry;
    // Names match without regard to case or surrounding blanks. The id cannot be had by adding
    // 50000 to the position: LJZJ is entry 117 yet gives 50114.
    EXPECT_EQ(ResolveFinanceFieldCode(" ljzj ", &entry), 50114);
    EXPECT_STREQ(entry.m_pszCode, "LJZJ");
    // A failed resolve also resets the entry, which still held LJZJ from the call before, so no
    // stale field is read from it.
    EXPECT_EQ(ResolveFinanceFieldCode("1000", &entry), -1);
    EXPECT_EQ(entry.m_nId, -1);
    EXPECT_EQ(entry.m_pszCode, nullptr);
}

TEST_F(ReferenceMapsTest, ExRightsFileLoadsDatesAndDerivedFactors) {
    // Four blocks give three lists: the second 600001 block is dropped whole, not joined to the
    // first, and a block without events still counts.
    const std::string file = std::string(12, '\0') +
                             PwrBlock("600001", {{MidnightOf(20050601), 1.0f, 0, 0, 0},
                                                 {MidnightOf(20060601), 0, 0.3f, 5.0f, 0.2f},
                                                 {MidnightOf(20070601), -0.5f, -0.5f, 0, 0}}) +
                             PwrBlock("600002", {}) + PwrBlock("600001", {{MidnightOf(20080101), 9, 0, 0, 0}}) +
                             PwrBlock("60000 ", {{0, 1, 0, 0, 0}});
    testsupport::WriteFileBytes(Setting("default.PWR"), file);
    ASSERT_EQ(LoadExRightsFile(""), 3);
    ExRightsList records;
    const StockCode code = Code(0x1101, "600001");
    ASSERT_EQ(GetExRightsRecords(&code, records), 3);  // the first block of the code wins
    EXPECT_EQ(int{records[0]->m_byKind}, 1);
    EXPECT_EQ(int32_t{records[0]->m_nDate}, 20050601);
    // The multiplier is 1 + bonus + rights, here 1 + 1 + 0 = 2. Where that sum is 0, as in the
    // third event, 1 is used instead.
    EXPECT_EQ(float{records[0]->m_fMultiplier}, 2.0f);
    // The addend is rights * price - dividend, 0.3 * 5 - 0.2 = 1.3. It is worked out in double and
    // then narrowed, and the expected value takes the same steps so that the exact comparison
    // holds.
    EXPECT_EQ(float{records[1]->m_fAddend}, static_cast<float>(double{0.3f} * 5.0 - double{0.2f}));
    EXPECT_EQ(float{records[2]->m_fMultiplier}, 1.0f);  // 1 + bonus + rights is 0
    const StockCode empty = Code(0x1201, "600002");
    EXPECT_EQ(GetExRightsRecords(&empty, records), 0);
    const StockCode untrimmed = Code(0x1101, "60000 ");
    ASSERT_EQ(GetExRightsRecords(&untrimmed, records), 1);
    EXPECT_EQ(int32_t{records[0]->m_nDate}, 19700101);  // seconds 0 at UTC+8
    const StockCode futures = Code(0x4101, "600001");
    // The output list still holds the record found before, so a look-up without a result must
    // empty it as well as return 0.
    EXPECT_EQ(GetExRightsRecords(&futures, records), 0);
    EXPECT_TRUE(records.empty());
    {
        std::unique_lock lock(GetExRightsMapLock());
        EXPECT_NE(GetOrCreateExRightsList(&futures), nullptr);
    }

    // Save: load order, the 1970 record dropped, the empty list kept.
    EXPECT_EQ(LoadExRightsFile((GetDirectory(DIR_SETTING).str() + "DEFAULT.pwr").c_str()), 0);
    // The blank in "60000 " is written back as it was, whereas the finance save trims it.
    const std::string expected = std::string(12, '\0') +
                                 PwrBlock("600001", {{MidnightOf(20050601), 1.0f, 0, 0, 0},
                                                     {MidnightOf(20060601), 0, 0.3f, 5.0f, 0.2f},
                                                     {MidnightOf(20070601), -0.5f, -0.5f, 0, 0}}) +
                                 PwrBlock("600002", {}) + PwrBlock("60000 ", {});
    EXPECT_EQ(testsupport::ReadFileBytes(Setting("default.PWR")), expected);
}

TEST_F(ReferenceMapsTest, ExRightsSaveSkipsDatesOutsideTheFileRange) {
    testsupport::WriteFileBytes(Setting("default.PWR"),
                                std::string(12, '\0') + PwrBlock("600001", {{MidnightOf(20050601), 1, 0, 0, 0}}) +
                                    PwrBlock("600002", {{MidnightOf(20060601), 1, 0, 0, 0}}));
    ASSERT_EQ(LoadExRightsFile(""), 2);
    {
        std::unique_lock lock(GetExRightsMapLock());
        const StockCode code = Code(0x1101, "600001");
        // The list is handed out for editing, so the lock is held while the date changes. Unsigned
        // 32-bit seconds end in February 2106, so a day in 2110 has no value the file could hold.
        ExRightsList* list = GetOrCreateExRightsList(&code);
        ASSERT_EQ(list->size(), 1u);
        (*list)[0]->m_nDate = 21100101;  // past the unsigned seconds
    }
    // This call saves and the next one reads the file back. 600001 still counts among the 2 lists,
    // though its only event was left out.
    LoadExRightsFile((GetDirectory(DIR_SETTING).str() + "default.PWR").c_str());
    ASSERT_EQ(LoadExRightsFile(""), 2);
    ExRightsList records;
    const StockCode second = Code(0x1101, "600002");
    ASSERT_EQ(GetExRightsRecords(&second, records), 1);  // the later stock is intact
    EXPECT_EQ(int32_t{records[0]->m_nDate}, 20060601);
}

TEST_F(ReferenceMapsTest, ExRightsImportNeedsAClosedBlock) {
    const std::string good = std::string(12, '\0') + PwrBlock("600001", {{MidnightOf(20050601), 1, 0, 0, 0}});
    testsupport::WriteFileBytes(Setting("default.PWR"), good);
    ASSERT_EQ(LoadExRightsFile(""), 1);
    // A head alone, a block that never closes, and four stray 0xFF bytes that push a block out of
    // step: each import returns 0 and leaves the stored file alone.
    for (const std::string& bad :
         {std::string(12, '\0'), std::string(12, '\0') + PwrBlock("600009", {{1, 1, 0, 0, 0}}, false),
          std::string(12, '\0') + std::string(4, '\xFF') + PwrBlock("600009", {})}) {
        testsupport::WriteFileBytes(dir + "import.PWR", bad);
        EXPECT_EQ(LoadExRightsFile((dir + "import.PWR").c_str()), 0);
        EXPECT_EQ(testsupport::ReadFileBytes(Setting("default.PWR")), good);
    }
    // A block cut short after a closed one: what was read stays.
    testsupport::WriteFileBytes(dir + "import.PWR", good + PwrBlock("600002", {{MidnightOf(20050601), 1, 0, 0, 0}}, false) +
                                                        "xyz");
    // With one block closed the import goes through, and 600002 counts too, though it lacks a
    // closing marker and three loose bytes follow its event.
    EXPECT_EQ(LoadExRightsFile((dir + "import.PWR").c_str()), 2);

    // The whole-array adjustment reads the map; a code without events gets
    // an empty list and keeps its bars.
    const StockCode code = Code(0x1101, "600001");
    BarRecord bars[2] = {{20050101, 1000, 1000, 1000, 1000, 0, 10, 0, 0, 0},
                         {20050601, 1000, 1000, 1000, 1000, 0, 10, 0, 0, 0}};
    // The event of 20050601 has bonus 1 and so multiplier 2, which takes the earlier bar to 1000 /
    // 2 = 500. The bar of the event's own day is not adjusted and keeps 1000.
    EXPECT_EQ(AdjustBarsForExRights(bars, 2, &code, 1), 2);
    EXPECT_EQ(bars[0].m_nClose, 500);
    EXPECT_EQ(bars[1].m_nClose, 1000);
    EXPECT_EQ(bars[1].m_dwFlags, 0u);
    const StockCode other = Code(0x1101, "600777");
    EXPECT_EQ(AdjustBarsForExRights(bars, 2, &other, 1), 2);
    EXPECT_EQ(bars[0].m_nClose, 500);
    // Adjusting for 600777 added its empty list to the map; the shared lock for this plain look-up
    // is taken only after that.
    std::shared_lock lock(GetExRightsMapLock());
    EXPECT_NE(FindExRightsList(&other), nullptr);
}

}  // namespace
