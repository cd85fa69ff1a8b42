/*
 * Exercises a file that keeps one block of 24-byte records per integer key, behind a header and an
 * index of the blocks. Blocks are written through one CKeyedRecordFile, and ReadKey looks at them
 * through a new one on the same path, so what it compares has been through the file. Load has to
 * succeed before Write is accepted. The records carry running numbers, so a wrong block, offset or
 * count shows up as a wrong number.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/CKeyedRecordFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {
// Tick records (24 bytes) numbered from first.
std::string Ticks(int n, int first) {
    std::string bytes(static_cast<size_t>(n) * 24, '\0');
    for (int i = 0; i < n; ++i) {
        const int32_t v = first + i;
        std::memcpy(bytes.data() + i * 24, &v, 4);
    }
    return bytes;
}

// Takes the number back out of each whole record; a tail shorter than 24 bytes is ignored.
std::vector<int32_t> Numbers(const ByteBuffer& out) {
    std::vector<int32_t> v;
    for (int i = 0; i + 24 <= out.GetSize(); i += 24) {
        int32_t n;
        std::memcpy(&n, out.GetData() + i, 4);
        v.push_back(n);
    }
    return v;
}

class KeyedFileTest : public ::testing::Test {
protected:
    void SetUp() override { path = CString(path::FromNative(testsupport::MakeScratchDir("keyed") + "600000.tik")); }
    // Writes blocks of the given sizes under keys 1, 2, ...
    void WriteBlocks(std::initializer_list<int> sizes) {
        // A failed ASSERT returns from this helper alone, so the calling test still goes on.
        CKeyedRecordFile file(path, kKeyedTicks);
        ASSERT_TRUE(file.Load());
        int key = 1;
        for (int n : sizes) {
            // Numbers start at key * 100 and so name their block: key 2 with 20 records holds 200
            // to 219.
            ASSERT_TRUE(file.Write(Ticks(n, key * 100).data(), n, nullptr, key));
            ++key;
        }
    }
    std::vector<int32_t> ReadKey(int32_t key, int16_t skip = -1, int16_t count = 0, int32_t ref = 0) {
        CKeyedRecordFile file(path, kKeyedTicks);
        EXPECT_TRUE(file.Load());
        ByteBuffer out;
        // A refused read gives the same empty vector as a read without records.
        if (!file.Read(&out, nullptr, key, skip, count, ref)) return {};
        return Numbers(out);
    }
    uint64_t Length() const { return files::FileSize(path.view()).value_or(0); }
    CString path;
};
}  // namespace

TEST_F(KeyedFileTest, ReadsChooseBlocksAndRecords) {
    WriteBlocks({3, 20, 2});
    // The skip counts from the newest end: of 200 to 219 it drops 218 and 219, and the 5 records
    // before them are 213 to 217.
    EXPECT_EQ(ReadKey(2, 2, 5), (std::vector<int32_t>{213, 214, 215, 216, 217}));
    EXPECT_EQ(ReadKey(2, -1).size(), 20u);
    // A count above the 3 stored records is cut to what is there.
    EXPECT_EQ(ReadKey(1, 0, 50), (std::vector<int32_t>{100, 101, 102}));
    // Counted back from the newest key; a reference day not stored yet
    // counts as the newest.
    EXPECT_EQ(ReadKey(-1, -1, 0, 9), (std::vector<int32_t>{300, 301}));
    // From reference 3, one step back is key 2; a key of 0, as in the next check, means the
    // reference itself.
    EXPECT_EQ(ReadKey(-1, -1, 0, 3), ReadKey(2));
    EXPECT_EQ(ReadKey(0, -1, 0, 1), ReadKey(1));
    EXPECT_TRUE(ReadKey(7).empty());
    // Five steps back from the third key run past the oldest one, which yields nothing instead of
    // stopping at key 1.
    EXPECT_TRUE(ReadKey(-5, -1, 0, 3).empty());
}

TEST_F(KeyedFileTest, AnotherTypeStartsTheFileOver) {
    WriteBlocks({3});
    CKeyedRecordFile other(path, kKeyedIndexTicks);
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(other.GetHead().m_lCount, 0);
    // Load alone has dropped the old records, leaving 24 bytes, the offset at which index entry 0
    // would start.
    EXPECT_EQ(Length(), 24u);
}

TEST_F(KeyedFileTest, GrownBlockMovesToTheEnd) {
    WriteBlocks({8, 4, 5});
    const uint64_t before = Length();
    {
        CKeyedRecordFile file(path, kKeyedTicks);
        ASSERT_TRUE(file.Load());
        ASSERT_TRUE(file.Write(Ticks(10, 900).data(), 10, nullptr, 1));
    }
    // Key 1 needs 240 bytes instead of 192, yet the file gains just 48: its old space is closed
    // up, so the offsets of keys 2 and 3 have to follow their moved blocks.
    EXPECT_EQ(Length(), before - 8 * 24 + 10 * 24);
    EXPECT_EQ(ReadKey(1), Numbers([] {
                  ByteBuffer b;
                  b.Append(Ticks(10, 900).data(), 240);
                  return b;
              }()));
    EXPECT_EQ(ReadKey(2), (std::vector<int32_t>{200, 201, 202, 203}));
    EXPECT_EQ(ReadKey(3).front(), 300);
    // A shorter write stays in place.
    {
        CKeyedRecordFile file(path, kKeyedTicks);
        ASSERT_TRUE(file.Load());
        ASSERT_TRUE(file.Write(Ticks(2, 50).data(), 2, nullptr, 2));
    }
    // Still 48 bytes over the first length: key 2 keeps its space for 4 records although it now
    // reads as 2.
    EXPECT_EQ(Length(), before + 2 * 24);
    EXPECT_EQ(ReadKey(2), (std::vector<int32_t>{50, 51}));
}

TEST_F(KeyedFileTest, FullIndexReusesTheSmallestKeysBlock) {
    {
        CKeyedRecordFile file(path, kKeyedTicks);
        ASSERT_TRUE(file.Load());
        for (int key = 1; key <= 250; ++key) ASSERT_TRUE(file.Write(Ticks(4, key).data(), 4, nullptr, key));
    }
    const uint64_t full = Length();
    {
        CKeyedRecordFile file(path, kKeyedTicks);
        ASSERT_TRUE(file.Load());
        // With 250 entries in use, key 1 gives up its entry, and 3 records fit into its 4-record
        // block, so the length stays as it was.
        ASSERT_TRUE(file.Write(Ticks(3, 7000).data(), 3, nullptr, 7000));
        EXPECT_EQ(file.GetHead().m_lCount, 250);
    }
    EXPECT_EQ(Length(), full);
    EXPECT_TRUE(ReadKey(1).empty());
    EXPECT_EQ(ReadKey(7000), (std::vector<int32_t>{7000, 7001, 7002}));
    EXPECT_EQ(ReadKey(2), (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(ReadKey(-1, -1, 0, 7000).front(), 250);  // the new key sorts last
}

TEST_F(KeyedFileTest, KeysSortAsUnsignedNumbers) {
    CKeyedRecordFile file(path, kKeyedTicks);
    ASSERT_TRUE(file.Load());
    ASSERT_TRUE(file.Write(Ticks(1, 1).data(), 1, nullptr, static_cast<int32_t>(0x80000000u)));
    // As a signed number 0x80000000 would sort before 5. Sorted unsigned it is the newest key, so
    // the read below finds record 1 and not 2.
    ASSERT_TRUE(file.Write(Ticks(1, 2).data(), 1, nullptr, 5));
    ByteBuffer out;
    ASSERT_TRUE(file.Read(&out, nullptr, -1, -1, 0, 0));
    EXPECT_EQ(Numbers(out), (std::vector<int32_t>{1}));
}

TEST_F(KeyedFileTest, DamagedIndexIsRenamedAside) {
    WriteBlocks({3, 3});
    std::string image = testsupport::ReadFileBytes(path::ToNative(path.view()));
    // The patched field lies at byte 48: 24 of header, 16 of entry 0, then 8 into entry 1. The
    // value 1 << 30 points far past the end of this small file.
    const int32_t outside = 1 << 30;
    std::memcpy(image.data() + 24 + 16 + 8, &outside, 4);  // entry 1's block offset
    testsupport::WriteFileBytes(path::ToNative(path.view()), image);
    CKeyedRecordFile file(path, kKeyedTicks);
    ASSERT_TRUE(file.Load());
    EXPECT_EQ(file.GetHead().m_lCount, 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative((path + ".bad").view())), image);
    EXPECT_TRUE(file.Write(Ticks(2, 1).data(), 2, nullptr, 1));
}

TEST_F(KeyedFileTest, RefusedWrites) {
    CKeyedRecordFile unloaded(path, kKeyedTicks);
    EXPECT_FALSE(unloaded.Write(Ticks(1, 1).data(), 1, nullptr, 1));
    CKeyedRecordFile file(path, kKeyedTicks);
    ASSERT_TRUE(file.Load());
    EXPECT_FALSE(file.Write(nullptr, 1, nullptr, 1));
    EXPECT_FALSE(file.Write(Ticks(1, 1).data(), 0, nullptr, 1));
    // A type the class does not know fails Load, unlike a known but different one, which starts
    // the file over.
    CKeyedRecordFile unknown(path, 20031005);
    EXPECT_FALSE(unknown.Load());
    ByteBuffer out;
    EXPECT_FALSE(file.Read(&out, nullptr, 1, -1, 0, 0));  // nothing stored
}
