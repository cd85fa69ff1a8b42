/*
 * Drives CEnvironment's block operations against real files in a test home and compares the
 * resulting bytes, lists and return values. The shared fixture registers two small markets first,
 * then resolves stock pointers from them and creates the block folder, so the tests can plant a
 * block file, call the environment and read the file back. A second fixture adds the local
 * markets, whose tables are built from the same block lists and from a file of former names. The
 * column tests at the end need no folder: they pass quote arrays straight in and check masks and
 * computed values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/BlockFileNames.h"
#include "app/BlockListView.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "data/BlockFileReaders.h"
#include "data/FinanceRecord.h"
#include "data/LocalCodeTables.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketType.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

using marketfixtures::Code;
using marketfixtures::MakeCode;
namespace fs = std::filesystem;

namespace {
// Stands in for the on-screen list. Rows are appended whatever index is passed, so texts and
// images show the order of the calls; DeleteAllItems clears the texts but keeps the images.
class RecordingList : public BlockListView {
public:
    void DeleteAllItems() override { texts.clear(); }
    int GetItemCount() const override { return static_cast<int>(texts.size()); }
    int InsertItem(int index, const CString& text, int image, const void*) override {
        texts.push_back(text);
        images.push_back(image);
        return index;
    }
    std::vector<CString> texts;
    std::vector<int> images;
};

class BlockFilesTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The markets have to be registered before the lookups below, which search them for the
        // three stocks.
        marketfixtures::AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行"), MakeCode(0x1101, "600001", "邯郸钢铁")});
        marketfixtures::AddMarket(0x1200, {MakeCode(0x1201, "000001", "平安银行")});
        // The assignment yields the member itself, so one expression both keeps the code for later
        // comparisons and gives FindStock an address that outlives the call.
        pufa = FindStock(&(code600000 = Code(0x1101, "600000")), false);
        handan = FindStock(&(code600001 = Code(0x1101, "600001")), false);
        pingan = FindStock(&(code000001 = Code(0x1201, "000001")), false);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // three pointers without checking them again.
        ASSERT_TRUE(pufa && handan && pingan);
        files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
    }
    void WriteBlock(const char* name, const std::string& bytes) {
        // ASSERT_TRUE returns from this helper alone; the calling test is marked as failed but
        // carries on with its next line.
        ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath(name).view(), bytes));
    }
    std::string Stored(const char* name) {
        // The result of ReadAll is not checked, so an empty string does not by itself prove that
        // the file is there. Tests that care about this ask Exists.
        std::string bytes;
        files::ReadAll(BlockMemberFilePath(name).view(), bytes);
        return bytes;
    }
    bool Exists(const char* name) { return files::Exists(BlockMemberFilePath(name).view()); }
    // Builds the expected bytes of a block file in the current layout: a 4-byte marker, then 8
    // bytes per code in the order given. One code makes 12 bytes, and no code leaves the bare
    // marker.
    static std::string Current(std::initializer_list<StockCode> codes) {
        ByteWriter w;
        w.Write(kBlockFileMarker);
        for (const StockCode& c : codes) w.Write(c);
        return w.bytes();
    }
    // Returns stock names rather than codes, so a member that no registered market knows does not
    // show up here although its code stays in the file.
    std::vector<CString> Members(const char* name) {
        std::vector<CString> names;
        env.LoadBlockFile(nullptr, name, FALSE, nullptr, nullptr, &names);
        return names;
    }
    // Mode 0 takes one stock in the third argument; mode 1, used by AddList, takes a list in the
    // fourth and passes null for the single stock.
    int Add(const char* name, const StockInfo* stock) { return env.UpdateBlockFile(name, 0, stock, nullptr, nullptr, FALSE); }
    int AddList(const char* name, const std::vector<StockInfo*>& list) {
        return env.UpdateBlockFile(name, 1, nullptr, &list, nullptr, FALSE);
    }

    CEnvironment env;
    StockCode code600000{}, code600001{}, code000001{};
    StockInfo* pufa = nullptr;
    StockInfo* handan = nullptr;
    StockInfo* pingan = nullptr;
};
}  // namespace

TEST_F(BlockFilesTest, AddingWritesEachCodeOnce) {
    // The empty file has to be there first, because adding a single stock does not create a block.
    WriteBlock("mine", "");
    EXPECT_EQ(Add("mine", pufa), 1);
    // The second add also returns 1 although the code is already present, so the result reports
    // success and not a change to the file.
    EXPECT_EQ(Add("mine", pufa), 1);
    EXPECT_EQ(Stored("mine"), Current({code600000}));
    EXPECT_EQ(Stored("mine").size(), 12u);

    // The result 4 is the length of the list, with the null entry and the repeated stock counted.
    // The file gets two codes, in the order in which they first appear.
    EXPECT_EQ(AddList("list", {handan, nullptr, handan, pufa}), 4);
    EXPECT_EQ(Stored("list"), Current({code600001, code600000}));
}

TEST_F(BlockFilesTest, OnlyAddingAListCreatesAMissingBlock) {
    EXPECT_EQ(Add("absent", pufa), 0);
    EXPECT_FALSE(Exists("absent"));
    EXPECT_EQ(AddList("absent", {pufa}), 1);
    EXPECT_EQ(Stored("absent"), Current({code600000}));
}

TEST_F(BlockFilesTest, CreatingEmptiesTheBlockAndTheNextAddWritesTheMarker) {
    WriteBlock("full", Current({code600000, code600001}));
    EXPECT_EQ(env.UpdateBlockFile("full", 2, nullptr, nullptr, "我的", FALSE), 1);
    // Mode 2 leaves a file of zero bytes, without even the marker. Such a file reads as a block
    // with no members and still accepts codes, unlike the 1-byte and 2-byte files of the next
    // test.
    EXPECT_EQ(Stored("full"), "");
    EXPECT_TRUE(Members("full").empty());
    EXPECT_EQ(Add("full", pingan), 1);
    EXPECT_EQ(Stored("full"), Current({code000001}));
    // Creating also enters the name in the user list, under the section passed as the fifth
    // argument.
    EXPECT_EQ(GetProfileKeyNames("我的", BlockListPath(kUserBlockList)), std::vector<CString>{"full"});
}

TEST_F(BlockFilesTest, FilesThatCannotTakeCodesAreLeftAlone) {
    // A file of 1-2 bytes or of another layout is never appended to; a
    // partial trailing record is dropped rather than shifting the new codes.
    for (const std::string& bytes : {std::string("\x01", 1), std::string("\x78\x03", 2), std::string("SELF\r\n")}) {
        WriteBlock("odd", bytes);
        EXPECT_EQ(Add("odd", pufa), 0);
        EXPECT_EQ(AddList("odd", {pufa}), 0);
        EXPECT_EQ(Stored("odd"), bytes);
    }
    // The file is 15 bytes long: marker, one code and 3 stray bytes. The new code must start at
    // offset 12, over the stray bytes; appended at offset 15 it would be misread by a reader that
    // steps in 8-byte records.
    WriteBlock("ragged", Current({code600001}) + "abc");
    EXPECT_EQ(Add("ragged", pufa), 1);
    EXPECT_EQ(Stored("ragged"), Current({code600001, code600000}));
}

TEST_F(BlockFilesTest, LayoutsTheReaderKnows) {
    WriteBlock("current", Current({code600000, Code(0x1101, "999999"), code000001}) + "xyz");
    std::vector<StockInfo*> stocks;
    RecordingList list;
    // Counts the members that resolve to a stock: 999999 is unknown, so two of three remain, and
    // the three trailing bytes are ignored.
    EXPECT_EQ(env.LoadBlockFile(&stocks, "current", FALSE, nullptr, &list, nullptr), 2);
    EXPECT_EQ(list.texts, (std::vector<CString>{"浦发银行", "平安银行"}));
    std::vector<StockCode> codes;
    // This reader returns the raw codes without looking up stocks, hence three, including the
    // unknown one.
    EXPECT_TRUE(ReadBlockMembers("current", codes));
    EXPECT_EQ(codes.size(), 3u);

    // 1974: 44-byte records, which become the stocks' name overrides.
    ByteWriter extra;
    extra.Write(int32_t{1974});
    char record[44] = {};
    // The record begins with the 8-byte code. Byte 20 is set so that the check below can show that
    // m_data keeps the record's own offsets.
    std::memcpy(record, &code600001, 8);
    record[20] = 7;
    extra.Bytes(record, 44);
    WriteBlock("extra", extra.bytes());
    EXPECT_EQ(Members("extra"), std::vector<CString>{"邯郸钢铁"});
    const StockNameOverride* note = GetStockNameOverride("600001", 0x1101);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_data[20], 7);
    EXPECT_TRUE(note->m_text.IsEmpty());
    // Two malformed files: one byte beyond a whole record, and the marker alone (0x07B6 is 1974 in
    // little-endian order). The explicit length keeps the zero bytes in the string. Here a stray
    // byte rejects the whole file, whereas the current layout just ignores a ragged end. Reading
    // must not alter the file either way.
    for (const std::string& bytes : {extra.bytes() + "x", std::string("\xB6\x07\0\0", 4)}) {
        WriteBlock("extra", bytes);
        EXPECT_TRUE(Members("extra").empty());
        EXPECT_EQ(Stored("extra"), bytes);
    }

    // "SELF": hexadecimal market, code and note; unknown stocks and broken
    // lines are skipped.
    const std::string text = "self header\r\n1101.600000=长线\r\n\r\n1101.777777=x\r\nab=c\r\n1201000001=y\r\n1201.000001=短线";
    WriteBlock("text", text);
    EXPECT_EQ(Members("text"), (std::vector<CString>{"浦发银行", "平安银行"}));
    ASSERT_NE(GetStockNameOverride("600000", 0x1101), nullptr);
    EXPECT_EQ(GetStockNameOverride("600000", 0x1101)->m_text, CString("长线"));
    EXPECT_EQ(Stored("text"), text);
}

// With TRUE as the third argument LoadBlockFile answers whether the given code is a member. Market
// 0 matches on the code text alone, ignoring case; any other market must agree too, so 0x3201
// fails against 0x3101. A null code is a member of nothing.
TEST_F(BlockFilesTest, MembershipOfAnyMarketMatchesTheCodeText) {
    WriteBlock("letters", Current({Code(0x3101, "AB1234")}));
    const StockCode anyMarket = Code(0, "ab1234");
    const StockCode otherMarket = Code(0x3201, "AB1234");
    EXPECT_TRUE(env.LoadBlockFile(nullptr, "letters", TRUE, &anyMarket));
    EXPECT_FALSE(env.LoadBlockFile(nullptr, "letters", TRUE, &otherMarket));
    EXPECT_FALSE(env.LoadBlockFile(nullptr, "letters", TRUE, nullptr));
}

TEST_F(BlockFilesTest, TogglingInTheCurrentBlock) {
    env.m_currentBlockName = "";
    env.AddStockToSelfBlock(pufa);  // no file yet: adding one stock creates nothing
    EXPECT_FALSE(Exists(kSelfBlockName));
    WriteBlock(kSelfBlockName, "");
    env.AddStockToSelfBlock(pufa);
    EXPECT_EQ(Stored(kSelfBlockName), Current({code600000}));
    // The same call removes a stock that is already in the block. Taking out the last one leaves
    // the 4-byte marker, not an empty file.
    env.AddStockToSelfBlock(pufa);
    EXPECT_EQ(Stored(kSelfBlockName), Current({}));

    WriteBlock("pool", Current({code600001, Code(0x1101, "999999"), code600000}));
    // Removing pingan, which is not in the block, is no error. The result is not the number of
    // members left: 3 comes back while two codes remain, and the add below returns 4 while three
    // do.
    EXPECT_EQ(env.UpdateStocksInBlock("pool", {handan, pingan}, FALSE), 3);
    EXPECT_EQ(Stored("pool"), Current({Code(0x1101, "999999"), code600000}));
    // pufa is present already and is not repeated; pingan goes to the end. The unknown code 999999
    // survives both updates, so rewriting a block must not drop members that have no stock.
    EXPECT_EQ(env.UpdateStocksInBlock("pool", {pingan, pufa}, TRUE), 4);
    EXPECT_EQ(Stored("pool"), Current({Code(0x1101, "999999"), code600000, code000001}));
    EXPECT_EQ(env.UpdateStocksInBlock("pool", {}, TRUE), 0);
}

TEST_F(BlockFilesTest, AFailedReplaceLeavesTheOldFile) {
    // Twenty members: the new file would pass the limit, a run-log line not.
    std::string old = Current({});
    for (int i = 0; i < 20; ++i) old += std::string(reinterpret_cast<const char*>(&code600000), 8);
    WriteBlock("safe", old);
    {
        // The old file has 4 + 20 * 8 = 164 bytes and the limit is 168, so a file with one more
        // code (172 bytes) cannot be written. The limit object goes out of scope before the checks
        // below.
        testsupport::FileSizeLimit limit(old.size() + 4);
        EXPECT_EQ(Add("safe", handan), 0);
        EXPECT_EQ(AddList("safe", {pingan}), 0);
    }
    EXPECT_EQ(Stored("safe"), old);
    // The folder must hold nothing but the old file, so a failed write may not leave a partial or
    // temporary file behind.
    for (const files::Entry& e : files::List(GetDirectory(DIR_BLOCK, 0).view())) EXPECT_EQ(e.name, "safe.blk");
    EXPECT_NE(testsupport::ReadFileBytes(home + "Setting/runlog.dat").find("safe"), std::string::npos);
}

TEST_F(BlockFilesTest, NamesThatLeaveTheBlockFolderAreRefused) {
    for (const char* name : {"a\\b", "a/b", "..", ".", "c:d"}) {
        EXPECT_EQ(env.UpdateBlockFile(name, 2, nullptr, nullptr, nullptr, FALSE), 0) << name;
        EXPECT_EQ(AddList(name, {pufa}), 0) << name;
        std::vector<StockCode> codes;
        EXPECT_FALSE(ReadBlockMembers(name, codes));
    }
    // A default-constructed directory_iterator is the end iterator, so equality means that the
    // Block folder is empty.
    EXPECT_EQ(fs::directory_iterator(home + "Block") == fs::directory_iterator(), true);
    EXPECT_FALSE(fs::exists(home + "a"));
    EXPECT_FALSE(fs::exists(home + ".blk"));
    // 0x5C as the trail byte of a double-byte character is no separator.
    EXPECT_EQ(env.UpdateBlockFile("\xB1\x5C", 2, nullptr, nullptr, nullptr, FALSE), 1);
}

TEST_F(BlockFilesTest, ListingBlockNames) {
    const CString user = BlockListPath(kUserBlockList), system = BlockListPath(kSystemBlockList);
    WritePrivateProfileString("自定义板块", "自选板块", "-", user);
    WritePrivateProfileString("自定义板块", "甲", "", user);
    WritePrivateProfileString("行业", "银行", "", system);
    WritePrivateProfileString("自定义板块", "乙", "", system);
    WritePrivateProfileString("地区", "上海", "", system);
    for (const char* name : {"b", "条件选股", "自选板块", "A"}) WriteBlock(name, "");
    WriteBlock("c.txt", "");

    std::vector<CString> names;
    RecordingList list;
    // 241 lists the section 自定义板块 of the user list, in file order and with image 9 for these rows.
    EXPECT_EQ(env.GetBlockNames(241, &names, &list), 2);
    EXPECT_EQ(names, (std::vector<CString>{"自选板块", "甲"}));
    EXPECT_EQ(list.images, (std::vector<int>{9, 9}));
    names.clear();
    // 242 walks the sections of the system list but passes over 自定义板块, which is why 乙 is missing.
    EXPECT_EQ(env.GetBlockNames(242, &names), 2);
    EXPECT_EQ(names, (std::vector<CString>{"银行", "上海"}));
    names.clear();
    // 243 lists block files instead of list entries: 自选板块 comes first, then the others sorted by
    // name. 条件选股 is left out here, yet the call with that name as fourth argument returns 1.
    EXPECT_EQ(env.GetBlockNames(243, &names), 3);
    EXPECT_EQ(names, (std::vector<CString>{"自选板块", "A", "b"}));
    EXPECT_EQ(env.GetBlockNames(243, nullptr, nullptr, "条件选股"), 1);
    // 甲 counts as a block name through its user list entry alone, since it has no block file. 银行
    // stands in the system list and does not count.
    EXPECT_TRUE(env.IsBlockName("甲"));
    EXPECT_FALSE(env.IsBlockName("银行"));
    EXPECT_EQ(env.LoadSystemBlockNames(), 2);
    EXPECT_EQ(env.GetSystemBlockName(1), CString("上海"));
    // Indexes start at 0, so with two names loaded index 2 is one past the end and gives an empty
    // string.
    EXPECT_EQ(env.GetSystemBlockName(2), CString());

    WriteBlock("b", Current({code600000}));
    WriteBlock("A", Current({code600001}));
    std::vector<CString> holding;
    // The two files hold one different stock each, so a result of 1 naming b shows that membership
    // is read from the files' contents.
    EXPECT_EQ(env.GetBlocksOfStock(pufa, holding), 1);
    EXPECT_EQ(holding, std::vector<CString>{"b"});
}

TEST_F(BlockFilesTest, EditingTheListFiles) {
    const CString user = BlockListPath(kUserBlockList);
    WritePrivateProfileString("一", "x", "", user);
    WritePrivateProfileString("一", "y", "", user);
    WritePrivateProfileString("二", "X", "", user);
    // Edit 6 renames. With a null section it works across the sections and ignores case, so both x
    // and X become z. The new key lands at the end of its section, after y, although x stood
    // before it.
    EXPECT_EQ(env.EditBlockDefFile("x", nullptr, user, 6, "z"), 1);
    EXPECT_EQ(GetProfileKeyNames("一", user), (std::vector<CString>{"y", "z"}));
    EXPECT_EQ(GetProfileKeyNames("二", user), std::vector<CString>{"z"});
    EXPECT_EQ(env.UpdateBlockFile("z", 3, nullptr, nullptr, nullptr, TRUE), 1);
    EXPECT_TRUE(GetProfileKeyNames("二", user).empty());
    // Modes 4 and 5 take a name out of a section and put one in. They return 0 although the list
    // changes, so callers must not read 0 as a failure here.
    EXPECT_EQ(env.UpdateBlockFile("y", 4, nullptr, nullptr, "一", FALSE), 0);
    EXPECT_TRUE(GetProfileKeyNames("一", user).empty());
    EXPECT_EQ(env.UpdateBlockFile("y", 5, nullptr, nullptr, "三", FALSE), 0);
    EXPECT_EQ(GetProfileKeyNames("三", user), std::vector<CString>{"y"});
}

TEST_F(BlockFilesTest, ANewSystemListMergesOnce) {
    const CString user = BlockListPath(kUserBlockList), system = BlockListPath(kSystemBlockList);
    WritePrivateProfileString("自定义板块", "甲", "", user);
    WritePrivateProfileString("行业", "券商", "", user);
    WritePrivateProfileString("行业", "银行", "", system);
    // Planted so that the merge has something to clear: after a real merge the information file
    // must be there and empty.
    atomicfile::WriteFile(BlockListPath(kBlockInfoFile).view(), "old");
    env.MergeBlockDefFiles();
    // User entries are added behind the system's own in a section both have, and a section that
    // the system list lacks is created.
    EXPECT_EQ(GetProfileKeyNames("行业", system), (std::vector<CString>{"银行", "券商"}));
    EXPECT_EQ(GetProfileKeyNames("自定义板块", system), std::vector<CString>{"甲"});
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Block/UsrblockInfo.dat"), "");
    std::string saved;
    files::ReadAll((system + ".def").view(), saved);
    // The copy shows the list before the merge, with neither 券商 nor 甲 in it, so it must be written
    // before block.def is replaced.
    EXPECT_EQ(saved, "[行业]\r\n银行=\r\n");

    // Nothing new: the next start leaves every file as it is.
    atomicfile::WriteFile(BlockListPath(kBlockInfoFile).view(), "kept");
    const std::string merged = testsupport::ReadFileBytes(home + "Block/block.def");
    // A new environment plays the part of the next program start and carries nothing over from the
    // first merge.
    CEnvironment next;
    next.MergeBlockDefFiles();
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Block/block.def"), merged);
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Block/UsrblockInfo.dat"), "kept");
}

TEST_F(BlockFilesTest, WithoutASystemListNothingIsMergedOrCopied) {
    WritePrivateProfileString("自定义板块", "甲", "", BlockListPath(kUserBlockList));
    const CString system = BlockListPath(kSystemBlockList);
    // The cast gives the three elements one type; a bare nullptr next to string literals would not
    // compile in this loop. The cases are no list, a list of zero bytes and a list with a blank
    // line, while the user list does hold an entry that could be merged.
    for (const char* stored : {static_cast<const char*>(nullptr), "", "\r\n"}) {
        if (stored) atomicfile::WriteFile(system.view(), stored);
        CEnvironment fresh;
        fresh.MergeBlockDefFiles();
        EXPECT_FALSE(files::Exists((system + ".def").view())) << (stored ? "empty list" : "no list");
        EXPECT_FALSE(files::Exists(BlockListPath(kBlockInfoFile).view()));
        // The merge may neither create the system list nor delete it.
        EXPECT_EQ(files::Exists(system.view()), stored != nullptr);
    }
}

// A disk too full for the saved copy: block.def stays whole (an empty list
// would be written into the space left) and the run log says why.
TEST_F(BlockFilesTest, AMergeWhoseCopyCannotBeWrittenLeavesTheSystemList) {
    const CString system = BlockListPath(kSystemBlockList);
    std::string list;  // a server's list: bare line ends, so a merge would rewrite it
    for (const char* category : {"行业板块", "地区板块", "概念板块"}) {
        list += std::string("[") + category + "]\n";
        for (int i = 0; i < 12; ++i) list += std::string(category) + std::to_string(i) + "=\n";
    }
    ASSERT_TRUE(atomicfile::WriteFile(system.view(), list));
    {
        testsupport::FileSizeLimit full(200);  // room for a run-log line, not for the copy
        // Guards the premise: a list of 200 bytes or less would fit under the limit, and the
        // failure under test would not occur.
        ASSERT_LT(200u, list.size());
        env.MergeBlockDefFiles();
    }
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Block/block.def"), list);
    EXPECT_FALSE(files::Exists(BlockListPath(kBlockInfoFile).view()));
    EXPECT_NE(testsupport::ReadFileBytes(home + "Setting/runlog.dat").find("block.def"), std::string::npos);

    // Space again: the next start merges.
    CEnvironment next;
    next.MergeBlockDefFiles();
    // The copy keeps the bytes as they came, bare line ends included, and the twelve entries of
    // the section checked below come through the merge.
    EXPECT_EQ(testsupport::ReadFileBytes(home + "Block/block.def.def"), list);
    EXPECT_EQ(GetProfileKeyNames("地区板块", system).size(), 12u);
}

// A list that the merge would leave as it is: no copy, no information file,
// no user list, block.def untouched.
TEST_F(BlockFilesTest, AMergeThatChangesNothingWritesNothing) {
    const CString system = BlockListPath(kSystemBlockList);
    // The profile functions write CR LF line ends, so unlike the list in the test above this one
    // gives the merge no reason to rewrite it.
    WritePrivateProfileString("行业板块", "银行", "", system);
    WritePrivateProfileString("地区板块", "上海", "", system);
    const auto stamp = files::GetStamp(system.view());
    env.MergeBlockDefFiles();
    // Comparing stamps as well as names also catches a rewrite with identical contents, which a
    // byte comparison would miss.
    EXPECT_EQ(files::GetStamp(system.view()), stamp);
    for (const files::Entry& e : files::List(GetDirectory(DIR_BLOCK, 0).view())) EXPECT_EQ(e.name, "block.def");
}

TEST_F(BlockFilesTest, BlockInformationRecords) {
    WritePrivateProfileString("行业", "银行", "", BlockListPath(kSystemBlockList));
    WritePrivateProfileString("自定义板块", "浦发银行浦发银行浦", "", BlockListPath(kUserBlockList));
    ASSERT_TRUE(env.WriteBlockInfoFile());
    const std::string bytes = testsupport::ReadFileBytes(home + "Block/UsrblockInfo.dat");
    ASSERT_EQ(bytes.size(), 104u);
    ByteReader r(bytes);
    // Offset 56 holds the code of the second record: 2 bytes of market and 6 of text, so its name
    // starts at 64. The name given has nine double-byte characters, and the first eight fill the
    // 16 bytes compared.
    r.Seek(56);
    EXPECT_EQ(r.U16(), 0x1401);
    EXPECT_EQ(r.ReadString(6), "BK0002");
    EXPECT_EQ(bytes.substr(64, 16), std::string("浦发银行浦发银行"));
}

namespace {
// Adds the local markets, whose tables the tests fetch and rebuild, and the settings folder in
// which the file of former names is written.
class LocalTablesTest : public BlockFilesTest {
protected:
    void SetUp() override {
        BlockFilesTest::SetUp();
        CreateLocalMarkets();
        files::CreateFolderTree(GetDirectory(DIR_SETTING, 0).view());
    }
    static CString NameAt(MarketInfo* table, int i) { return table->GetStock(i)->GetName(); }
};
}  // namespace

TEST_F(LocalTablesTest, BlockIndexEntries) {
    // Fetched once and used after several rebuilds, so a rebuild has to refill this MarketInfo and
    // may not replace it.
    MarketInfo* table = GetMarketInfo(kMarketBlockIndex);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(BuildBlockIndexTable(true), 1);
    ASSERT_EQ(table->GetStockCount(), 1);
    EXPECT_EQ(table->GetStock(0)->m_code.m_wMarket, 0x1401);
    EXPECT_EQ(table->GetStock(0)->GetCode(), CString("BK0001"));
    EXPECT_EQ(NameAt(table, 0), CString("自选板块"));
    EXPECT_EQ(table->FindStockIndex("自选板块", kMarketBlockIndex, SEARCH_NAME), 0);
    EXPECT_FALSE(files::Exists(BlockListPath(kUserBlockList).view())) << "a start makes no user list";
    WritePrivateProfileString(kUserBlockSection, "甲", "", BlockListPath(kUserBlockList));
    ASSERT_EQ(BuildBlockIndexTable(true), 1);
    // Once a user list exists, a build enters the self block there with the value "-". Without the
    // file, as checked just above, it writes none.
    EXPECT_EQ(GetPrivateProfileCString(kUserBlockSection, kSelfBlockName, "", BlockListPath(kUserBlockList)), CString("-"));
    // A null value deletes the key, so 甲 does not count in the steps that follow.
    WritePrivateProfileString(kUserBlockSection, "甲", nullptr, BlockListPath(kUserBlockList));

    // A 20-character name keeps 16 whole characters.
    const std::string longName = "浦发银行浦发银行浦发银行浦发银行浦发银行";
    WriteBlock(longName.c_str(), "");
    WritePrivateProfileString("行业", "银行", "", BlockListPath(kSystemBlockList));
    ASSERT_EQ(BuildBlockIndexTable(true), 1);
    ASSERT_EQ(table->GetStockCount(), 2);
    // The length is given explicitly because these 32 bytes are filled by the name and need not
    // contain a terminator.
    EXPECT_EQ(std::string(table->GetStockEx(1)->m_szLongName, 32), longName.substr(0, 32));

    // Unchanged block.def: a new user block continues the numbers, a name
    // already held is not added again.
    WritePrivateProfileString(kUserBlockSection, "新", "", BlockListPath(kUserBlockList));
    WritePrivateProfileString(kUserBlockSection, longName.c_str(), "", BlockListPath(kUserBlockList));
    // The table holds this name cut to 16 characters while the list gives all 20, so the test for
    // a held name has to work on the shortened form. Only 新 is added, and the result is 1 because
    // the table grew.
    EXPECT_EQ(BuildBlockIndexTable(false), 1);
    ASSERT_EQ(table->GetStockCount(), 3);
    EXPECT_EQ(table->GetStock(2)->GetCode(), CString("BK0003"));
    EXPECT_EQ(NameAt(table, 2), CString("新"));
    // The kind's count in the header must grow with the table.
    EXPECT_EQ(table->Head().m_kinds[0].m_nStockCount, 3);
    // With nothing to add the result is 0, which here means no change.
    EXPECT_EQ(BuildBlockIndexTable(false), 0);
    EXPECT_EQ(table->GetStockCount(), 3);
}

TEST_F(LocalTablesTest, FormerNames) {
    const CString file = GetDirectory(DIR_SETTING, 0) + "oldname.ini";
    MarketInfo* table = GetMarketInfo(kMarketFormerNames);
    EXPECT_EQ(BuildFormerNameTable(true), 0);  // no file
    atomicfile::WriteFile(file.view(), "[股票曾用名]\r\n[期货曾用名]\r\n[外汇曾用名]\r\n[外盘曾用名]\r\n[港股曾用名]\r\n");
    EXPECT_EQ(BuildFormerNameTable(true), 0);
    EXPECT_EQ(table->GetStockCount(), 0);

    WritePrivateProfileString("股票曾用名", "600000", "浦东发展,浦发", file);
    WritePrivateProfileString("股票曾用名", "999999", "无此股", file);
    WritePrivateProfileString("股票曾用名", " 000001", "一,二,三,四,五,六,七,八,九", file);
    // The table is cleared, sized and filled in one hold of the write lock:
    // a search of the former names never meets it half filled.
    ResetMarketWriteLockStats();
    ASSERT_EQ(BuildFormerNameTable(true), 1);
    EXPECT_EQ(GetMarketWriteLockStats().count, 1);
    // 600000 brings two names and 000001 nine; the unknown 999999 brings none. The names of a
    // stock are stored last to first, so 浦发 precedes 浦东发展 and 九 comes before 一. The space in front
    // of the key 000001 does not matter.
    ASSERT_EQ(table->GetStockCount(), 11);
    EXPECT_EQ(NameAt(table, 0), CString("浦发"));
    EXPECT_EQ(NameAt(table, 1), CString("浦东发展"));
    EXPECT_EQ(table->GetStock(1)->m_code.m_wMarket, 0x1101);
    EXPECT_EQ(table->GetStock(1)->GetCode(), CString("600000"));
    EXPECT_EQ(NameAt(table, 2), CString("九"));
    EXPECT_EQ(NameAt(table, 10), CString("一"));
    EXPECT_EQ(table->GetStock(10)->GetCode(), CString("000001"));
    EXPECT_EQ(table->Head().m_kinds[0].m_nStockCount, 11);
    // An unchanged source gives 1 here, unlike the block index table, where the same situation
    // gives 0.
    EXPECT_EQ(BuildFormerNameTable(false), 1);  // unchanged
}

TEST(ColumnValuesTest, MasksOfColumns) {
    CEnvironment env;
    // Both masks start as 1 to show that the call overwrites them: second must come back as 0. The
    // column lists end with a 0.
    DWORD first = 1, second = 1;
    const int volumeAndBid[] = {10051, 10102, 0};
    EXPECT_TRUE(env.GetColumnFieldMasks(first, second, volumeAndBid));
    EXPECT_EQ(first, 0x4000050u);
    EXPECT_EQ(second, 0u);
    const int previousClose[] = {10059, 0};
    EXPECT_FALSE(env.GetColumnFieldMasks(first, second, previousClose));
    const int askVolumeAndInner[] = {10121, 10065, 0};
    // Bits 4 and 6 of the first result are gone again, so a call does not add to the masks of an
    // earlier one.
    EXPECT_TRUE(env.GetColumnFieldMasks(first, second, askVolumeAndInner));
    EXPECT_EQ(first, 0x6000000u);
    EXPECT_EQ(second, 0x8u);
}

TEST(ColumnValuesTest, ValuesWithoutTradesOrSides) {
    CEnvironment env;
    StockInfo stock;
    stock.m_code = Code(0x3101, "X00001");
    stock.m_lPrevClose = 0;
    int32_t q[27] = {};
    int32_t extra[6] = {};
    q[1] = 1200;
    q[2] = 1000;
    q[7] = q[17] = 300;
    EXPECT_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10050), 0.0);  // no trade yet
    EXPECT_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10057), 0.0);
    EXPECT_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10070), 0.0);  // previous close 0
    EXPECT_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10071), 0.0);  // equal sides
    EXPECT_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 11160), 0.0);  // no finance record
    EXPECT_EQ(env.GetColumnValue(nullptr, extra, &stock, 100, 0, 10049), 0.0);
    EXPECT_EQ(env.GetColumnValue(q, extra, nullptr, 100, 0, 10049), 0.0);
    // From here the numbers are q[3] 1100 against a previous close of 1000 and 300 against 100 for
    // the sides. Column 10050 is 100 / 100 = 1 in price units, and 10057 is the same difference as
    // 10 percent.
    stock.m_lPrevClose = 1000;
    q[3] = 1100;
    q[17] = 100;
    EXPECT_DOUBLE_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10050), 1.0);
    EXPECT_DOUBLE_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10057), 10.0);
    // (1200 - 1000) / 1000 = 0.2, a fraction and not a percentage, unlike the next column: (300 -
    // 100) / (300 + 100) gives 50.
    EXPECT_DOUBLE_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10070), 0.2);
    EXPECT_DOUBLE_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10071), 50.0);
    EXPECT_DOUBLE_EQ(env.GetColumnValue(q, extra, &stock, 100, 0, 10072), 2.0);  // in lots of 100
}

TEST(ColumnValuesTest, TurnoverJumpsAtTenThousandTradableShares) {
    // Field 11157 (value 8) times 100 is the tradable share count of a stock.
    static FinanceRecord record{};
    record.m_nFlag = 1;
    SetFinanceRecordLookup([](const StockCode&) -> const FinanceRecord* { return &record; });
    CEnvironment env;
    StockInfo stock;
    stock.m_code = Code(0x1101, "600000");
    int32_t q[27] = {};
    int32_t extra[6] = {};
    q[4] = 500;  // volume
    const struct {
        float value;
        double turnover;
    } cases[] = {
        {500, 0.01},      // 50,000 shares: volume / (shares / 10,000) / 10,000
        {50, 0.00001},    // 5,000 shares: volume / shares / 10,000
        {0, 0},           // no shares
    };
    // Worked through: 500 / 5 / 10,000 = 0.01, but 500 / 5,000 / 10,000 = 0.00001. A tenth of the
    // shares gives a thousandth of the value, and callers see this jump.
    for (const auto& c : cases) {
        record.m_fValues[8] = c.value;
        EXPECT_DOUBLE_EQ(c.turnover, env.GetColumnValue(q, extra, &stock, 100, 0, 10122)) << c.value;
    }
    // The lookup outlives this test, so it is taken out again to keep the record from reaching
    // others that expect no finance data.
    SetFinanceRecordLookup(nullptr);
}
