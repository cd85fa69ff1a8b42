/*
 * Checks CTaskStockSet, which joins a fixed data block with a growing list of stocks. The archive
 * holds the block, the number of stocks and then market, code and name of each stock, while the
 * other stock fields stay in memory. The caller owns the index map that AddStock uses to recognise
 * known codes, so the same map has to be passed for the same set. Loading adds to the list, and
 * copying takes most of the block and no stocks.
 */
#include "app/TaskStockSet.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Archive.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "tests/support/ArchiveBytes.h"

namespace {

StockInfoRecord Stock(WORD market, const char* code, const char* name) {
    StockInfoRecord r{};
    r.m_dwClassSlot = 0x11223344;  // a live entry's slot: not archived
    r.m_code.m_wMarket = market;
    r.m_code.SetCodeText(code);
    // Copies at most 16 bytes. A shorter name ends in the zeros of the cleared record, and a full
    // one has no terminator.
    std::memcpy(r.m_szName, name, std::strlen(name) < 16 ? std::strlen(name) : 16);
    // Like the slot, this value is not archived. It is nonzero so that the 0 after a load shows it
    // was left out.
    r.m_lPrevClose = 1234;
    return r;
}

}  // namespace

TEST(TaskStockSet, StartsWithItsDefaults) {
    CTaskStockSet set;
    EXPECT_EQ(set.m_data.m_lHead, 0);
    EXPECT_EQ(set.m_data.m_lParams[0], 1);
    EXPECT_EQ(set.m_data.m_lParams[1], 1);
    EXPECT_EQ(set.m_data.m_lParams[2], 0);
    EXPECT_EQ(set.m_data.m_bytes[0], 65);
    EXPECT_EQ(set.GetStockCount(), 0);
    EXPECT_EQ(set.GetStocks(), nullptr);
}

TEST(TaskStockSet, ArchiveIsByteExact) {
    CTaskStockSet set;
    set.m_data.m_lHead = 3;
    std::strcpy(set.m_data.m_szText, "全部A股");
    set.m_data.m_lParams[5] = -1;
    set.m_data.m_bytes[4095] = 0x5A;
    std::map<CString, int> index;
    const StockInfoRecord a = Stock(0x1101, "600000", "浦发银行");
    const StockInfoRecord b = Stock(0x1201, "000001", "平安银行");
    set.AddStock(&a, index);
    set.AddStock(&b, index);

    // The expected bytes are built by hand: 4 + 256 + 24 + 4096 = 4380 for the block, 4 for the
    // count and 2 + 6 + 16 = 24 for each stock.
    ByteWriter w;
    w.I32(3);
    w.FixedText("全部A股", 256);
    for (LONG v : {1, 1, 0, 0, 0, -1}) w.I32(v);
    std::string block(4096, '\0');
    // The default first byte, which the test did not change in the set.
    block[0] = 65;
    block[4095] = 0x5A;
    w.Bytes(block.data(), block.size());
    w.I32(2);
    w.U16(0x1101);
    w.Bytes("600000", 6);
    w.FixedText("浦发银行", 16);
    w.U16(0x1201);
    w.Bytes("000001", 6);
    w.FixedText("平安银行", 16);
    EXPECT_EQ(testsupport::StoreBytes(set), w.bytes());

    CTaskStockSet back;
    CMemFile f(w.bytes());
    CArchive ar(&f, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(std::memcmp(&back.m_data, &set.m_data, sizeof(set.m_data)), 0);
    ASSERT_EQ(back.GetStockCount(), 2);
    const StockInfoRecord& s = (*back.GetStocks())[1];
    EXPECT_EQ(s.m_dwClassSlot, 0u);  // loaded records start zeroed
    EXPECT_EQ(s.m_lPrevClose, 0);
    EXPECT_EQ(s.m_code.GetCode(), CString("000001"));
    // Storing the loaded set again gives the same bytes, so nothing archived was lost on the way.
    EXPECT_EQ(testsupport::StoreBytes(back), w.bytes());
}

TEST(TaskStockSet, LoadAppendsAndRejectsLyingCounts) {
    CTaskStockSet source;
    std::map<CString, int> index;
    const StockInfoRecord a = Stock(0x1101, "600000", "A");
    source.AddStock(&a, index);
    const std::string bytes = testsupport::StoreBytes(source);

    CTaskStockSet target;
    std::map<CString, int> other;
    const StockInfoRecord b = Stock(0x1201, "000002", "B");
    target.AddStock(&b, other);
    {
        CMemFile f(bytes);
        CArchive ar(&f, CArchive::load);
        target.Serialize(ar);
    }
    // One stock was there and one was loaded. The load did not replace the first.
    EXPECT_EQ(target.GetStockCount(), 2);

    std::string lying = bytes;
    // Offset 4380 is the count. Low byte first, these bytes read 0x10000000, over 268 million
    // stocks, while the data of a single one follows.
    lying.replace(4 + 256 + 24 + 4096, 4, std::string("\x00\x00\x00\x10", 4));
    CTaskStockSet untouched;
    untouched.m_data.m_lHead = 42;
    CMemFile f(lying);
    CArchive ar(&f, CArchive::load);
    EXPECT_THROW(untouched.Serialize(ar), CArchiveException);
    // The block in the bytes was complete, but a rejected count must keep it from reaching the
    // object.
    EXPECT_EQ(untouched.m_data.m_lHead, 42);
    EXPECT_EQ(untouched.GetStockCount(), 0);
}

TEST(TaskStockSet, AddStockSkipsKnownCodes) {
    CTaskStockSet set;
    std::map<CString, int> index;
    EXPECT_EQ(set.AddStock(nullptr, index), 0);
    const StockInfoRecord a = Stock(0x1101, "600000", "A");
    const StockInfoRecord again = Stock(0x1101, "600000", "A2");
    const StockInfoRecord b = Stock(0x1101, "600001", "B");
    EXPECT_EQ(set.AddStock(&a, index), 1);
    // The return value is the number of stocks after the call, so a known code gives 1 again and
    // "A2" is dropped.
    EXPECT_EQ(set.AddStock(&again, index), 1);
    EXPECT_EQ(set.AddStock(&b, index), 2);
    // The index maps the code text to the position in the list. A missing key would be inserted
    // here as 0, so 1 proves the entry exists.
    EXPECT_EQ(index[CString("600001")], 1);
    EXPECT_EQ((*set.GetStocks())[0].m_dwClassSlot, 0x11223344u);  // the whole 52 bytes are kept
    set.FreeStocks();
    EXPECT_EQ(set.GetStockCount(), 0);
}

TEST(TaskStockSet, CopyTakesTheFirst4364Bytes) {
    CTaskStockSet source;
    source.m_data.m_lHead = 5;
    // m_bytes starts at offset 284, after 4 + 256 + 24 bytes. Index 4079 is therefore the last one
    // copied, and the final 16 bytes of the 4380-byte block are left out.
    source.m_data.m_bytes[4364 - 284 - 1] = 1;  // last copied byte
    source.m_data.m_bytes[4364 - 284] = 2;      // first byte not copied
    std::map<CString, int> index;
    const StockInfoRecord a = Stock(0x1101, "600000", "A");
    source.AddStock(&a, index);
    CTaskStockSet copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.m_data.m_lHead, 5);
    EXPECT_EQ(copy.m_data.m_bytes[4364 - 284 - 1], 1);
    EXPECT_EQ(copy.m_data.m_bytes[4364 - 284], 0);
    EXPECT_EQ(copy.GetStockCount(), 0);
}
