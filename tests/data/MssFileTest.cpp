/*
 * Writes batches of 24-byte records that mix markets, then checks that the store splits them into
 * one file per market and reads them back by market. Records builds the input bytes and Stored
 * returns what a fresh CMssFile reads, so the calls share no object. The market's date matters
 * too: a file written under one date yields no records once the date has moved on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/CMssFile.h"
#include "platform/FileSystem.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::NumberedCodes;

namespace {
class MssFileTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        marketfixtures::AddMarket(0x1100, NumberedCodes(0x1101, 2));
        marketfixtures::AddMarket(0x1200, NumberedCodes(0x1201, 2));
    }
    static std::string Records(std::initializer_list<uint16_t> types) {
        std::string bytes;
        char tag = 'a';
        for (uint16_t t : types) {
            // The letter differs from record to record, so a comparison also shows order and
            // origin.
            std::string r(24, tag++);
            std::memcpy(r.data() + 4, &t, 2);
            bytes += r;
        }
        return bytes;
    }
    std::string Stored(uint16_t type) {
        ByteBuffer out;
        // A failed read and an empty one both come back as "", so call Read itself where the
        // difference matters.
        if (!CMssFile().Read(out, type)) return {};
        return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetSize()));
    }
};
}  // namespace

TEST_F(MssFileTest, AnswerIsSplitByMarketKeepingEveryRun) {
    const std::string same = Records({0x1100, 0x1100, 0x1200});
    ASSERT_TRUE(CMssFile().Write(same.data(), 3));
    EXPECT_EQ(Stored(0x1100), same.substr(0, 48));
    EXPECT_EQ(Stored(0x1200), same.substr(48));
    const std::string split = Records({0x1101, 0x1201, 0x1101});
    ASSERT_TRUE(CMssFile().Write(split.data(), 3));
    // 0x1101 falls under market 0x1100, whose file gets records 0 and 2 in the order sent; nothing
    // of the first write remains.
    EXPECT_EQ(Stored(0x1100), split.substr(0, 24) + split.substr(48));
    EXPECT_EQ(Stored(0x1200), split.substr(24, 24));
    EXPECT_FALSE(CMssFile().Write(split.data(), 0));
}

TEST_F(MssFileTest, StaleOrRaggedFilesReadSafely) {
    const std::string one = Records({0x1100});
    ASSERT_TRUE(CMssFile().Write(one.data(), 1));
    const CString path = BuildOtherFilePath(0x1100, 0x0901);
    std::string image;
    ASSERT_TRUE(files::ReadAll(path.view(), image));
    ASSERT_TRUE(atomicfile::WriteFile(path.view(), image + "tail"));
    EXPECT_EQ(Stored(0x1100), one);  // whole records only
    GetMarketInfo(0x1100)->Head().m_lDate = 20240108;
    EXPECT_EQ(Stored(0x1100), "");
    ASSERT_TRUE(files::ReadAll(path.view(), image));
    // Reading under the new date has cut the file down to 16 bytes.
    EXPECT_EQ(image.size(), 16u);
}

TEST_F(MssFileTest, PathsAndUnknownMarkets) {
    const CString other = GetAfterHoursRoot() + "国内股票-上证证券\\OTHER\\";
    EXPECT_EQ(BuildOtherFilePath(0x1100, 0x0205), other + "1100.GEN");
    EXPECT_EQ(BuildOtherFilePath(0x1101, 0x0901), other + "901.MSS");
    EXPECT_EQ(BuildOtherFilePath(0x1100, 0x0304), other);
    marketfixtures::AddMarket(0x8100, NumberedCodes(0x8101, 1));
    // 0x8100 is negative as a signed 16-bit number, and widening it to 32 bits gives FFFF8100.
    EXPECT_EQ(BuildOtherFilePath(0x8100, 0x0205), GetAfterHoursRoot() + "外汇-基本汇率\\OTHER\\FFFF8100.GEN");
    // A market the tables do not know names no folder, and none is made.
    EXPECT_TRUE(BuildOtherFilePath(0x4200, 0x0205).IsEmpty());
    EXPECT_FALSE(files::Exists((GetAfterHoursRoot() + "期货-上海期货\\OTHER").view()));
    ByteBuffer out;
    EXPECT_FALSE(CMssFile().Read(out, 0x4200));
    EXPECT_FALSE(files::Exists(BuildOtherFilePath(0x4200, 0x0901).view()));
}
