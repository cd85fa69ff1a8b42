/*
 * Checks the readers of block files, which are lists of stock codes, together with the archive
 * form of StockInfo and the handles of bar info chains. The block tests write a file in one of
 * several layouts and read it back as raw codes, as known stocks or through QueryBlockFile. Which
 * codes count as known depends on the market tables filled in SetUp. Loading stocks can also
 * rewrite a file of the old layout, so those tests compare the stored bytes too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/BarInfoChain.h"
#include "app/DirectoryTable.h"
#include "data/BlockFileReaders.h"
#include "data/StockInfo.h"
#include "data/StoreHelpers.h"
#include "platform/Archive.h"
#include "platform/FileSystem.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;
using marketfixtures::MakeCode;

namespace {
// The market holds 600000 and 600001 alone; 999999 and 777777 in the tests stand for codes without
// a stock.
class BlockReaderTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        marketfixtures::AddMarket(0x1100, {MakeCode(0x1101, "600000", "浦发银行"), MakeCode(0x1101, "600001", "邯郸钢铁")});
    }
    void WriteBlock(const char* name, const std::string& bytes) {
        ASSERT_TRUE(atomicfile::WriteFile(BlockMemberFilePath(name).view(), bytes));
    }
    std::string Stored(const char* name) {
        std::string bytes;
        files::ReadAll(BlockMemberFilePath(name).view(), bytes);
        return bytes;
    }
    static std::string Current(std::initializer_list<StockCode> codes) {
        ByteWriter w;
        w.Write(kBlockFileMarker);
        for (const StockCode& c : codes) w.Write(c);
        return w.bytes();
    }
    // A record has 12 bytes with the six digits at offset 2 and the rest zero. It names no market,
    // so the reader has to find the full code in the market tables.
    static std::string OldLayout(std::initializer_list<const char*> codes) {
        ByteWriter w;
        w.Write(static_cast<int16_t>(165));
        w.Write(static_cast<int16_t>(0));
        for (const char* c : codes) {
            char record[12] = {};
            std::memcpy(record + 2, c, 6);
            w.Bytes(record, 12);
        }
        return w.bytes();
    }
};
}  // namespace

TEST_F(BlockReaderTest, CodesOfTheCurrentLayout) {
    WriteBlock("three", Current({Code(0x1101, "600000"), Code(0x1101, "600001"), Code(0x1101, "999999")}));
    GlobalMemoryBuffer buffer;
    ASSERT_EQ(ReadBlockFileCodes(buffer, " three "), 3);
    // Codes take 8 bytes, so offset 16 is the third one: 0x1101 with its low byte first, then the
    // digits. The raw reader keeps a code that has no stock.
    EXPECT_EQ(std::memcmp(LockBlockCodes(buffer) + 16, "\x01\x11" "999999", 8), 0);
    // Seven bytes after the marker are less than one code, so nothing is read.
    WriteBlock("short", Current({}) + "1234567");
    EXPECT_EQ(ReadBlockFileCodes(buffer, "short"), 0);
    EXPECT_EQ(ReadBlockFileCodes(buffer, ""), 0);
    EXPECT_EQ(ReadBlockFileCodes(buffer, "missing"), 0);

    std::vector<StockInfo*> list;
    EXPECT_EQ(LoadBlockStocks(&list, "three"), 2);
    std::vector<CString> names, texts;
    // The count takes in all three codes, but names has an entry just for the two known stocks;
    // the unknown code still turns up in texts. With the flag set, the calls below ask whether one
    // code is a member, and a null code gives 0.
    EXPECT_EQ(QueryBlockFile(nullptr, "three", false, nullptr, &names, &texts), 3);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(texts.back(), CString("999999"));
    const StockCode member = Code(0x1101, "600001"), other = Code(0x1101, "600002");
    EXPECT_EQ(QueryBlockFile(nullptr, "three", true, &member, nullptr, nullptr), 1);
    EXPECT_EQ(QueryBlockFile(nullptr, "three", true, &other, nullptr, nullptr), 0);
    EXPECT_EQ(QueryBlockFile(nullptr, "three", true, nullptr, nullptr, nullptr), 0);
}

TEST_F(BlockReaderTest, OldLayoutIsRewrittenOnlyWhenEveryCodeIsKnown) {
    WriteBlock("known", OldLayout({"600000", "600001"}));
    std::vector<StockInfo*> list;
    EXPECT_EQ(LoadBlockStocks(&list, "known"), 2);
    EXPECT_EQ(Stored("known"), Current({Code(0x1101, "600000"), Code(0x1101, "600001")}));

    const std::string partly = OldLayout({"600000", "777777"});
    // 777777 has no stock, so its full code cannot be given. The known stock is still loaded, but
    // the file stays in the old layout, as a rewrite would lose the unknown entry.
    WriteBlock("partly", partly);
    list.clear();
    EXPECT_EQ(LoadBlockStocks(&list, "partly"), 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Stored("partly"), partly);
}

TEST_F(BlockReaderTest, OtherLayoutsReadAsNothingAndStayUntouched) {
    for (const char* layout : {"\xB6\x07\0\0abcdefgh", "SELFabcdefgh"}) {
        // The length is given because the first layout contains zero bytes. The 8 bytes after the
        // first four would pass for one code if the start of the file were not checked.
        const std::string bytes(layout, 12);
        WriteBlock("foreign", bytes);
        EXPECT_EQ(LoadBlockStocks(nullptr, "foreign"), 0);
        GlobalMemoryBuffer buffer;
        EXPECT_EQ(ReadBlockFileCodes(buffer, "foreign"), 0);
        EXPECT_EQ(Stored("foreign"), bytes);
    }
}

TEST(StockInfoArchiveTest, RoundTripAndFieldLimits) {
    StockInfo stock;
    stock.m_code = Code(0x1101, "600000");
    std::memcpy(stock.m_szName, "浦发银行", 8);
    std::memcpy(stock.m_szShortCode, "PFYH", 4);
    stock.m_lPrevClose = 1234;
    stock.m_lAvgVolume5 = -5;
    CMemFile memory;
    {
        // The archive ends with this block, so that what it buffered has reached memory before the
        // file is rewound.
        CArchive ar(&memory, CArchive::store);
        stock.Serialize(ar);
    }
    memory.SeekToBegin();
    StockInfo loaded;
    {
        CArchive ar(&memory, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(std::memcmp(&loaded.m_code, &stock.m_code, 8), 0);
    EXPECT_EQ(loaded.GetName(), stock.GetName());
    EXPECT_EQ(loaded.GetShortCode(), CString("PFYH"));
    EXPECT_EQ(loaded.m_lPrevClose, 1234);
    EXPECT_EQ(loaded.m_lAvgVolume5, -5);

    // A 20-byte name with one ASCII byte first: 16 bytes would split a
    // double-byte character, so 15 are kept.
    CMemFile longName;
    {
        CArchive ar(&longName, CArchive::store);
        ar << static_cast<WORD>(0x1101) << CString("600000") << CString("A浦发银行浦发银行浦B") << CString("")
           << static_cast<LONG>(0) << static_cast<LONG>(0);
    }
    longName.SeekToBegin();
    CArchive ar(&longName, CArchive::load);
    loaded.Serialize(ar);
    EXPECT_EQ(std::string(loaded.m_szName, 16), std::string("A浦发银行浦发银") + std::string(1, '\0'));

    // A code with bytes after a zero byte (a damaged file) reads as the code
    // before it, the rest of the field zeros: it then equals that code
    // byte for byte, as the stock tables compare codes.
    CMemFile zeroInCode;
    {
        CArchive out(&zeroInCode, CArchive::store);
        // An octal escape takes at most three digits, so the code is '6', three zero bytes, '0'
        // and '1': 6 bytes. Both lengths are passed because the strings would otherwise end at
        // their first zero.
        out << static_cast<WORD>(0x1101) << CString("6\0\0\00001", 6) << CString("name\0junk", 9)
            << CString("") << static_cast<LONG>(0) << static_cast<LONG>(0);
    }
    zeroInCode.SeekToBegin();
    CArchive in(&zeroInCode, CArchive::load);
    loaded.Serialize(in);
    const StockCode six = Code(0x1101, "6");
    EXPECT_EQ(std::memcmp(&loaded.m_code, &six, sizeof(StockCode)), 0);
    EXPECT_EQ(std::string(loaded.m_szName, 16), std::string("name") + std::string(12, '\0'));
}

TEST(BarInfoChainTest, FourNodesAndHandles) {
    BarInfoChainList list;
    BarInfoChain* head = list.NewChain();
    // GetFollowing counts from the node after the head: 0 is the second node, 2 the fourth, and 3
    // is past the end.
    ASSERT_NE(head->GetFollowing(0), nullptr);
    EXPECT_EQ(head->GetFollowing(0), head->m_pNext);
    EXPECT_NE(head->GetFollowing(2), nullptr);
    EXPECT_EQ(head->GetFollowing(3), nullptr);
    const uint32_t handle = BarInfoChainList::HandleOf(head);
    EXPECT_GE(handle, 0x40000000u);
    EXPECT_EQ(BarInfoChainList::Resolve(handle), head);
    // A handle may be kept longer than its chain: once the list is cleared it resolves to null, so
    // head is not used again here.
    list.Clear();
    EXPECT_EQ(BarInfoChainList::Resolve(handle), nullptr);
}
