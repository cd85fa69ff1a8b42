/*
 * Checks the small building blocks under the local store: a reusable byte buffer, the test that a
 * request's count fits its minimum body size, and the opening of data files. The file test relies
 * on the order of write, close and read, because a written file takes its place at Close.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/CVqDisk.h"
#include "data/DataBuffer.h"
#include "data/StoreHelpers.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

TEST(DataBufferTest, AllocationsZeroFillAndReplace) {
    DataBuffer buffer;
    EXPECT_EQ(buffer.Alloc(0), nullptr);
    EXPECT_EQ(buffer.GetLength(), 0);
    uint8_t* data = buffer.Alloc(16);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(buffer.GetLength(), 16);
    EXPECT_EQ(std::memcmp(data, std::string(16, '\0').data(), 16), 0);
    char* text = buffer.AllocText(5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(buffer.GetLength(), 5);
    // Six bytes are compared though the length is 5: the text has a terminating zero that
    // GetLength leaves out.
    EXPECT_EQ(std::memcmp(text, std::string(6, '\0').data(), 6), 0);
    // A negative size fails and also drops the previous block, so GetData is null afterwards.
    EXPECT_EQ(buffer.Alloc(-1), nullptr);
    EXPECT_EQ(buffer.GetData(), nullptr);
    // The offsets imply 36 bytes a record after the first 432: 432 + 10 * 36 = 792.
    static_assert(MinuteRecordOffset(0) == 432 && MinuteRecordOffset(10) == 792);
}

TEST(RequestCheckTest, BodyLengthFromTheCount) {
    struct Case {
        uint16_t type;
        int16_t count;
        int minimum;
        uint16_t expected;
        bool good;
    } cases[] = {
        {0x0402, 3, 20, 0, true},        {0x0402, 2, 20, 0, false},     {0x0402, -20, 20, 0, true},
        {0x0402, -19, 20, 0, false},     {0x0402, 0, 20, 0, true},      {0x0402, 3, 20, 0x0402, true},
        {0x0402, 3, 20, 0x0401, false},
    };
    // A negative count acts as a byte length: -20 meets the minimum of 20 and -19 misses it. A
    // count of 0 passes whatever the minimum, and an expected type of 0 accepts the header's type.
    for (const Case& c : cases) {
        RequestHeader header{};
        header.m_wType = c.type;
        header.m_nCount = c.count;
        EXPECT_EQ(CVqDisk::CheckRequest(&header, c.minimum, c.expected), c.good) << c.count << " " << c.expected;
    }
    EXPECT_FALSE(CVqDisk::CheckRequest(nullptr, 0, 0));
}

TEST(DataFileTest, NewFilesReplaceTheOldOnlyWhenClosed) {
    const std::string dir = testsupport::MakeScratchDir("datafile");
    const CString path(path::FromNative(dir + "day/600000.day"));
    testsupport::WriteFileBytes(dir + "day/600000.day", "old bars");
    {
        // Mode 0 opens for writing; the mode 1 used further down opens the finished file for
        // reading.
        std::unique_ptr<CFile> file = OpenDataFile(path, 0);
        ASSERT_NE(file, nullptr);
        file->Write("new", 3);
        // Dropped without Close (an error on the way): the old file stays.
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "day/600000.day"), "old bars");
    {
        std::unique_ptr<CFile> file = OpenDataFile(path, 0);
        file->Write("new", 3);
        file->Close();
    }
    EXPECT_EQ(testsupport::ReadFileBytes(dir + "day/600000.day"), "new");
    std::unique_ptr<CFile> shared = OpenDataFile(path, 1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetLength(), 3u);
    EXPECT_EQ(OpenDataFile("", 1), nullptr);
    EXPECT_EQ(GetDataFileSize(path), 3u);
}
