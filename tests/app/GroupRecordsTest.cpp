/*
 * Checks the stored form, the defaults, the copying and the cycle lookup of a list that owns
 * groups, which in turn own items. BuildList fills one known list and Golden holds the bytes it
 * must store to, so the two have to change together. The archive tests compare against Golden,
 * load it back and load patched or shortened copies of it, with patch positions that follow from
 * its layout. The copy and cycle tests start from BuildList as well.
 */
#include "app/GroupRecords.h"

#include <gtest/gtest.h>

#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/ArchiveBytes.h"

namespace {

// A list "批量" with one group "G1" holding one item "MACD" on period 5.
void BuildList(CGroupList& list) {
    list.m_strName = "批量";
    auto group = std::make_unique<CNamedGroup>();
    group->m_strName = "G1";
    group->m_nValues[0] = 1;
    group->m_nValues[1] = -2;
    group->m_nValues[2] = 3;
    // Four different bytes make the stored order visible: the value goes out low byte first, as 04
    // 03 02 01, just as -2 above becomes FE FF.
    group->m_lValue = 0x01020304;
    group->m_bFlag = 9;
    auto item = std::make_unique<CGroupItem>();
    item->m_strName = "MACD";
    const SHORT cycles[2] = {12, 26};
    // Sets the marker and both cycles: '@' becomes 5, stored as 05 00, and 12 and 26 are stored as
    // 0C 00 and 1A 00. The item's m_lValue keeps its default, hence 00 00 00 80 in Golden.
    item->SetPeriod(5, cycles);
    item->m_strName2 = "B";
    item->m_extra.m_strFirst = "x";
    group->m_items.push_back(std::move(item));
    list.m_groups.push_back(std::move(group));
}

const std::string& Golden() {
    // The explicit lengths keep the zero bytes, at which a plain C string would end. A string is
    // stored as a length byte and its bytes, so the name takes 1 + 4 and the group count starts at
    // 5. After 4 + 3 + 6 + 5 more bytes the item count starts at 23.
    static const std::string bytes = std::string("\x04" "批量", 5) +  // list name
                                     std::string("\x01\x00\x00\x00", 4) +  // group count
                                     std::string("\x02" "G1", 3) +
                                     std::string("\x01\x00" "\xFE\xFF" "\x03\x00", 6) +  // three i16
                                     std::string("\x04\x03\x02\x01" "\x09", 5) +        // i32, byte
                                     std::string("\x01\x00\x00\x00", 4) +                // item count
                                     std::string("\x04" "MACD", 5) +
                                     std::string("\x00\x00\x00\x80" "\x05\x00", 6) +     // value, marker
                                     std::string("\x01" "B", 2) +
                                     std::string("\x0C\x00" "\x1A\x00", 4) +             // cycles
                                     std::string("\xFF" "\x01" "x" "\x00", 4);           // extra
    return bytes;
}

}  // namespace

TEST(GroupRecords, ItemDefaults) {
    CGroupItem item;
    EXPECT_EQ(item.m_lValue, static_cast<LONG>(0x80000000));
    EXPECT_EQ(item.m_wMarker, '@');
    EXPECT_EQ(item.m_extra.m_bFlag, 255);
    const SHORT cycles[2] = {3, 4};
    // Periods of -1 and 0 change nothing: the marker stays '@' and the cycles stay 0 although 3
    // and 4 are passed.
    item.SetPeriod(-1, cycles);
    item.SetPeriod(0, cycles);
    EXPECT_EQ(item.m_wMarker, '@');
    EXPECT_EQ(item.m_nCycle[0], 0);
}

TEST(GroupRecords, ListArchiveIsByteExactAndRoundTrips) {
    CGroupList list;
    BuildList(list);
    EXPECT_EQ(testsupport::StoreBytes(list), Golden());

    CGroupList back;
    back.m_groups.push_back(std::make_unique<CNamedGroup>());  // replaced by the load
    back.m_groups.push_back(std::make_unique<CNamedGroup>());
    CMemFile f(Golden());
    CArchive ar(&f, CArchive::load);
    back.Serialize(ar);
    ASSERT_EQ(back.m_groups.size(), 1u);
    const CNamedGroup& g = *back.m_groups[0];
    EXPECT_EQ(g.m_nValues[1], -2);
    EXPECT_EQ(g.m_lValue, 0x01020304);
    ASSERT_EQ(g.m_items.size(), 1u);
    EXPECT_EQ(g.m_items[0]->m_wMarker, 5);
    EXPECT_EQ(g.m_items[0]->m_extra.m_strFirst, CString("x"));
    // Storing the loaded list again covers the fields not compared one by one above.
    EXPECT_EQ(testsupport::StoreBytes(back), Golden());
}

TEST(GroupRecords, LyingCountsAreRejected) {
    struct Case {
        const char* what;
        size_t offset;  // of the count to patch
        std::string count;
    } cases[] = {
        {"group count beyond the data", 5, std::string("\x00\x00\x01\x00", 4)},
        {"negative group count", 5, std::string("\xFF\xFF\xFF\xFF", 4)},
        {"item count beyond the data", 23, std::string("\x10\x27\x00\x00", 4)},
    };
    for (const Case& c : cases) {
        std::string bytes = Golden();
        // Only the four count bytes change, so the data behind them still holds one group with one
        // item; 10 27 00 00, for example, claims 10000 items.
        bytes.replace(c.offset, 4, c.count);
        CGroupList list;
        CMemFile f(bytes);
        CArchive ar(&f, CArchive::load);
        EXPECT_THROW(list.Serialize(ar), CArchiveException) << c.what;
    }
    // A list cut short inside its last item is refused as a whole.
    std::string truncated = Golden().substr(0, Golden().size() - 2);
    // The cut leaves the length byte 1 of the last item's "x" without its character. Name and
    // group fields before it are readable, yet the old name and both old groups must survive.
    CGroupList list;
    list.m_strName = "old";
    list.m_groups.push_back(std::make_unique<CNamedGroup>());
    list.m_groups.push_back(std::make_unique<CNamedGroup>());
    CMemFile f(truncated);
    CArchive ar(&f, CArchive::load);
    EXPECT_THROW(list.Serialize(ar), CArchiveException);
    EXPECT_EQ(list.m_strName, CString("old"));
    EXPECT_EQ(list.m_groups.size(), 2u);
}

TEST(GroupRecords, CopiesAreDeepAndSkipTheUncopiedFields) {
    CGroupList list;
    BuildList(list);
    CGroupList copy;
    copy.CopyFrom(list);
    ASSERT_EQ(copy.m_groups.size(), 1u);
    const CNamedGroup& g = *copy.m_groups[0];
    EXPECT_EQ(g.m_strName, CString("G1"));
    EXPECT_EQ(g.m_nValues[0], 1);
    EXPECT_EQ(g.m_nValues[1], -2);
    EXPECT_EQ(g.m_nValues[2], 0);  // not copied
    EXPECT_EQ(g.m_lValue, 0);      // not copied
    EXPECT_EQ(g.m_bFlag, 9);
    ASSERT_EQ(g.m_items.size(), 1u);
    // Different addresses show that the copy owns its own item instead of sharing one.
    EXPECT_NE(g.m_items[0].get(), list.m_groups[0]->m_items[0].get());
    EXPECT_EQ(g.m_items[0]->m_strName, CString("MACD"));
}

TEST(GroupRecords, LastCycleComesFromTheLastGroupWithItems) {
    CGroupList list;
    SHORT cycles[2] = {0, 0};
    EXPECT_FALSE(list.GetLastCycle(cycles));
    BuildList(list);
    list.m_groups.push_back(std::make_unique<CNamedGroup>());  // empty last group
    EXPECT_TRUE(list.GetLastCycle(cycles));
    EXPECT_EQ(cycles[0], 12);
    EXPECT_EQ(cycles[1], 26);
}
