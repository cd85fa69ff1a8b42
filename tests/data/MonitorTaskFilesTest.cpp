/*
 * Checks that monitor tasks survive the trip between memory and disk as a 307-byte head followed
 * by a serialized body. The tests share a fixture that points the program folder at a scratch
 * folder and writes or reads raw file bytes there, while the functions under test find the same
 * files by task name and extension. Some files come from a real store; others are assembled by
 * hand to give exact scope items, false counts or truncated lengths. Comparing raw bytes as well
 * as loaded fields catches data that is lost on both sides of a round trip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "app/DirectoryTable.h"
#include "data/MonitorTaskFiles.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/TestSupport.h"

namespace {

class MonitorTaskFilesTest : public ::testing::Test {
protected:
    // The program folder must be set before a task call, because those calls receive only a name
    // and an extension. keep.txt shares the task folder, so the listing tests also show that files
    // with another extension are left out.
    void SetUp() override {
        dir = testsupport::MakeScratchDir("monitortasks");
        SetProgramFolder(dir.c_str());
        testsupport::WriteFileBytes(Task("keep.txt"), "x");
    }
    // Adds no separator after dir, so dir has to end with one for the path to fall inside the
    // scratch folder.
    std::string Task(const char* file) const { return dir + "IndicateConditionDir/" + file; }

    // A body with a name, an item value and two stocks in its settings block.
    static std::unique_ptr<CLargeSettings> SampleBody() {
        auto body = std::make_unique<CLargeSettings>();
        auto name = std::make_unique<CTaskNameString>();
        name->m_strName = "macd cross";
        body->m_pObject = std::move(name);
        body->m_pItem = std::make_unique<CGroupItem>();
        body->m_pItem->m_lValue = 77;
        body->m_pGroups = std::make_unique<CGroupList>();
        body->m_wKind = CLargeSettings::kSingleItem;
        std::map<CString, int> index;
        for (const char* code : {"600000", "000001"}) {
            StockInfoRecord record{};
            record.m_code.m_wMarket = 0x1101;
            // Copies the six digits without a terminator; the bytes after them are zero only
            // because record{} cleared the whole record.
            std::memcpy(record.m_code.m_szCode, code, 6);
            body->m_stockSet.AddStock(&record, index);
        }
        return body;
    }

    std::string dir;
};

TEST_F(MonitorTaskFilesTest, StoreLoadStoreGivesTheSameBytesAndFillsTheHead) {
    MonitorTaskHeader head;
    head.m_lValues[0] = 3;
    // A stale value on purpose: the store has to replace this 9 with the 0 expected below.
    head.m_lValues[4] = 9;
    auto body = SampleBody();
    ASSERT_EQ(LoadOrSaveMonitorTask(kMonitorTaskStore, "alarm", &head, body.get(), nullptr, ".Indicate"), 1);
    const std::string first = testsupport::ReadFileBytes(Task("alarm.Indicate"));
    ASSERT_GT(first.size(), 307u);
    EXPECT_STREQ(head.m_szName, "alarm");
    EXPECT_EQ(head.m_lValues[2], 2);   // stocks
    EXPECT_EQ(head.m_lValues[3], 77);  // group item value
    EXPECT_EQ(head.m_lValues[4], 0);
    // Compares the struct's own memory with the file, so the in-memory layout of the head must
    // stay identical to its 307 stored bytes.
    EXPECT_EQ(std::memcmp(first.data(), &head, 307), 0);

    MonitorTaskHeader loadedHead;
    CLargeSettings loaded;
    ASSERT_EQ(LoadMonitorTask("alarm", ".Indicate", &loadedHead, &loaded), 1);
    EXPECT_EQ(loaded.m_stockSet.GetStockCount(), 2);
    EXPECT_EQ(static_cast<CTaskNameString*>(loaded.m_pObject.get())->m_strName, CString("macd cross"));
    ASSERT_EQ(LoadOrSaveMonitorTask(kMonitorTaskStore, "alarm", &loadedHead, &loaded, nullptr, ".Indicate"), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(Task("alarm.Indicate")), first);

    // An empty settings block writes 0 stocks into the head.
    body->m_stockSet.FreeStocks();
    ASSERT_EQ(LoadOrSaveMonitorTask(kMonitorTaskStore, "alarm", &head, body.get(), nullptr, ".Indicate"), 1);
    // The head still held 2 from the first store, so 0 proves the count is rewritten and not
    // merely skipped when no stocks remain.
    EXPECT_EQ(head.m_lValues[2], 0);
}

TEST_F(MonitorTaskFilesTest, BodiesLackingAPartAreRefusedWithoutTouchingTheFile) {
    MonitorTaskHeader head;
    auto body = SampleBody();
    ASSERT_EQ(LoadOrSaveMonitorTask(kMonitorTaskStore, "t", &head, body.get(), nullptr, ".SelectStock"), 1);
    const std::string before = testsupport::ReadFileBytes(Task("t.SelectStock"));
    body->m_pGroups.reset();
    // A valid file exists for both modes, so the 0 can only come from the missing group list.
    for (int mode : {kMonitorTaskLoad, kMonitorTaskStore})
        EXPECT_EQ(LoadOrSaveMonitorTask(mode, "t", &head, body.get(), nullptr, ".SelectStock"), 0) << mode;
    EXPECT_EQ(testsupport::ReadFileBytes(Task("t.SelectStock")), before);
}

// A task file whose body holds the given scope items (text, then the
// block or stock fields), followed by an empty group item, list and block.
std::string TaskWithScopeItems(const std::function<void(CArchive&)>& items, LONG count) {
    // The count is passed separately from the items so that a test can claim more items than it
    // writes. The parts must be written in the order the loader reads them, since nothing in the
    // stream labels them.
    CMemFile memory;
    {
        // The inner scope ends the archive before the length is taken; its destructor flushes
        // buffered bytes into the memory file.
        CArchive ar(&memory, CArchive::store);
        MonitorTaskHeader head;
        head.Serialize(ar);
        ar << WORD{1} << WORD{2} << CString("n") << count;
        items(ar);
        CGroupItem item;
        item.Serialize(ar);
        CGroupList list;
        list.Serialize(ar);
        CTaskStockSet set;
        set.Serialize(ar);
    }
    std::string bytes(static_cast<size_t>(memory.GetLength()), '\0');
    // Writing left the position at the end, where a read would return nothing.
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

TEST_F(MonitorTaskFilesTest, ScopeItemsAreReadByTheirKindAndCountsAreBounded) {
    // A block item at the start of the text; "板块：" later is a stock item.
    testsupport::WriteFileBytes(Task("good.Intelligent"), TaskWithScopeItems([](CArchive& ar) {
        // A block item has three fields and a stock item four, so taking one for the other would
        // misread everything after it.
        ar << CString("板块：银行") << LONG{5} << CString("银行");
        ar << CString("浦发板块：") << WORD{0x1101} << CString("600000") << CString("浦发银行");
    }, 2));
    MonitorTaskHeader head;
    CLargeSettings body;
    ASSERT_EQ(LoadMonitorTask("good", ".Intelligent", &head, &body), 1);
    const auto& items = static_cast<CTaskNameString&>(*body.m_pObject).m_scopeItems;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].IsBlock());
    EXPECT_EQ(items[0].m_lBlockValue, 5);
    EXPECT_EQ(items[0].m_strBlockName, CString("银行"));
    EXPECT_FALSE(items[1].IsBlock());
    EXPECT_EQ(items[1].m_wMarket, 0x1101);
    EXPECT_EQ(items[1].m_strCode, CString("600000"));
    EXPECT_EQ(items[1].m_strName, CString("浦发银行"));
    // A count far beyond the bytes left.
    testsupport::WriteFileBytes(Task("huge.Intelligent"), TaskWithScopeItems([](CArchive&) {}, 0x7FFFFFFF));
    testsupport::WriteFileBytes(Task("short.Intelligent"), std::string(100, '\0'));
    std::vector<CString> names;
    std::vector<std::unique_ptr<MonitorTaskHeader>> heads;
    std::vector<std::unique_ptr<CLargeSettings>> bodies;
    // Three files match the extension, but the one claiming 2147483647 items and the one shorter
    // than a head are dropped. Names and bodies stay in step, so index 0 is "good" in both.
    ASSERT_EQ(LoadMonitorTasks(names, heads, bodies, ".Intelligent"), 1);
    EXPECT_EQ(names[0], CString("good"));
    EXPECT_EQ(bodies[0]->m_wKind, 1);
}

TEST_F(MonitorTaskFilesTest, ScopeBlocksAreWrittenBackByteForByte) {
    // Two block items around a stock item whose name is longer than a record keeps.
    const std::string stored = TaskWithScopeItems([](CArchive& ar) {
        ar << CString("板块：银行") << LONG{5} << CString("银行");
        ar << CString("平安") << WORD{0x1201} << CString("000001") << CString("平安银行股份有限公司深圳");
        ar << CString("板块：券商") << LONG{-1} << CString("券商信托");
    }, 3);
    testsupport::WriteFileBytes(Task("scope.Indicate"), stored);
    MonitorTaskHeader head;
    CLargeSettings body;
    ASSERT_EQ(LoadMonitorTask("scope", ".Indicate", &head, &body), 1);
    ASSERT_EQ(LoadOrSaveMonitorTask(kMonitorTaskStore, "scope", &head, &body, nullptr, ".Indicate"), 1);
    const std::string written = testsupport::ReadFileBytes(Task("scope.Indicate"));
    // The head gets the task's name and counts on a store; the body is unchanged.
    ASSERT_EQ(written.size(), stored.size());
    // Skips the head, which was stored with an empty name and now carries "scope".
    EXPECT_EQ(written.substr(307), stored.substr(307));
    CLargeSettings again;
    ASSERT_EQ(LoadMonitorTask("scope", ".Indicate", &head, &again), 1);
    EXPECT_EQ(static_cast<CTaskNameString&>(*again.m_pObject).m_scopeItems,
              static_cast<CTaskNameString&>(*body.m_pObject).m_scopeItems);
}

TEST_F(MonitorTaskFilesTest, HeadsAndFlagsSkipShortFiles) {
    MonitorTaskHeader head;
    auto body = SampleBody();
    ASSERT_EQ(LoadOrSaveMonitorTask(kMonitorTaskStore, "a", &head, body.get(), nullptr, ".Indicate"), 1);
    testsupport::WriteFileBytes(Task("b.Indicate"), std::string(10, '\x7f'));

    std::vector<CString> names;
    // Listing names counts the 10-byte file too; reading the heads in bulk below leaves it out.
    EXPECT_EQ(ListMonitorTaskNames(names, ".Indicate"), 2);
    std::vector<std::unique_ptr<MonitorTaskHeader>> heads;
    names.clear();
    ASSERT_EQ(ReadMonitorTaskHeaders(names, heads, ".Indicate"), 1);
    EXPECT_EQ(names[0], CString("a"));

    MonitorTaskHeader shortHead;
    // Unlike the bulk read, a single read accepts a short file: its 10 bytes fill m_szName[0] to
    // [9] and the next byte is zero.
    EXPECT_EQ(ReadMonitorTaskHeader("b", &shortHead, ".Indicate"), 1);
    EXPECT_EQ(shortHead.m_szName[9], '\x7f');
    EXPECT_EQ(shortHead.m_szName[10], 0);
    EXPECT_EQ(ReadMonitorTaskHeader("none", &shortHead, ".Indicate"), 0);
    EXPECT_EQ(ReadMonitorTaskHeader("a", nullptr, ".Indicate"), 0);

    const LONG enable = 1, clearRan = ~LONG{2};
    struct Case { const LONG* mask; bool keep, set; LONG flags; } cases[] = {
        {&enable, false, true, 1}, {&enable, true, true, 1}, {&clearRan, false, false, 1}};
    const std::string body0 = testsupport::ReadFileBytes(Task("a.Indicate")).substr(307);
    // The cases build on each other through the file: the first sets bit 0, the second finds it
    // already set, and the third applies ~2, which leaves it alone (1 & ~2 = 1).
    for (const Case& c : cases) {
        ASSERT_EQ(UpdateMonitorTaskFlags("a", c.mask, c.keep, c.set, ".Indicate"), 1);
        ASSERT_EQ(ReadMonitorTaskHeader("a", &head, ".Indicate"), 1);
        EXPECT_EQ(head.m_lValues[0], c.flags);
    }
    EXPECT_EQ(testsupport::ReadFileBytes(Task("a.Indicate")).substr(307), body0);
    // A flag update needs a whole head, so the short file is refused and keeps its 10 bytes.
    EXPECT_EQ(UpdateMonitorTaskFlags("b", &enable, false, true, ".Indicate"), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(Task("b.Indicate")), std::string(10, '\x7f'));
}

}  // namespace
