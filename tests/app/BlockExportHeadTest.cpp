/*
 * Checks that a header's archive form is byte for byte its 307-byte memory layout, so that
 * storing, comparing with memcmp and loading back all agree. A short archive must throw before the
 * checked fields of the loading object change.
 */
#include "app/BlockExportHead.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/ArchiveBytes.h"

TEST(BlockExportHead, InitialisedWithSecondValueOne) {
    CBlockExportHead head;
    EXPECT_EQ(head.m_lValues[1], 1);
    const std::string bytes = testsupport::StoreBytes(head);
    std::string golden(307, '\0');
    // m_lValues starts at offset 32 with 4 bytes an element, so element 1 begins at 36, low byte
    // first.
    golden[32 + 4] = 1;
    EXPECT_EQ(bytes, golden);
}

TEST(BlockExportHead, ArchiveIsTheRawLayoutAndRoundTrips) {
    CBlockExportHead head;
    std::memcpy(head.m_szName, "自选股", 6);
    std::memset(head.m_szText, 'x', sizeof(head.m_szText));  // full, unterminated
    head.m_lValues[0] = -2;
    head.m_lValues[4] = 0x01020304;
    const std::string bytes = testsupport::StoreBytes(head);
    ASSERT_EQ(bytes.size(), 307u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), &head, 307));  // fields in layout order

    CMemFile f(bytes);
    CArchive ar(&f, CArchive::load);
    CBlockExportHead loaded;
    loaded.Serialize(ar);
    EXPECT_EQ(0, std::memcmp(&loaded, &head, 307));
}

TEST(BlockExportHead, ShortArchiveThrowsAndLeavesTheHeader) {
    CBlockExportHead head;
    std::memcpy(head.m_szName, "ABC", 3);
    std::string bytes = testsupport::StoreBytes(head);
    // One byte short of 307: the name bytes "ABC" are all there, yet target keeps its empty name
    // and its 77.
    bytes.resize(306);
    CBlockExportHead target;
    target.m_lValues[0] = 77;
    CMemFile f(bytes);
    CArchive ar(&f, CArchive::load);
    EXPECT_THROW(target.Serialize(ar), CArchiveException);
    EXPECT_EQ(target.m_lValues[0], 77);
    EXPECT_EQ(target.m_szName[0], 0);
}
