#include <gtest/gtest.h>

#include <cstring>

#include "data/CKeyedRecordFile.h"
#include "data/CMssFile.h"
#include "tests/data/LocalChannelFixtures.h"

using localfixtures::Answers;
using localfixtures::Append;
using localfixtures::At;
using localfixtures::Events;
using localfixtures::Packet;
using marketfixtures::Code;

namespace {
const StockCode kStock = Code(0x1101, "600000");

class LocalFileAnswersTest : public localfixtures::ChannelTest {
protected:
    std::string CodeBody(const StockCode& code, size_t pad = 8) {
        std::string body;
        Append(body, code);
        return body + std::string(pad, '\0');
    }
    void WriteFile(const CString& path, const std::string& bytes) {
        ASSERT_FALSE(path.IsEmpty());
        CreateDirectoryForFile(path, TRUE);
        ASSERT_TRUE(atomicfile::WriteFile(path.view(), bytes));
    }
};
}  // namespace

TEST_F(LocalFileAnswersTest, StoredAnswerFilesNeedTheirShape) {
    Market(0x1100, 2);
    // Trend file: whole, with the answer head; one under 16 bytes is none.
    const CString trend = BuildDataFilePath(&kStock, kDataTrend, 0, "", nullptr);
    WriteFile(trend, std::string(40, 'T'));
    Send(Packet(0x0304, kStock, CodeBody(kStock)));
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(Answers()[0].size(), 40u);
    EXPECT_EQ(At<int32_t>(Answers()[0], 4), 77);
    EXPECT_EQ(Answers()[0][16], 'T');
    WriteFile(trend, std::string(12, 'T'));
    Events().clear();
    Send(Packet(0x0304, kStock, CodeBody(kStock)));
    EXPECT_TRUE(Answers().empty());

    // .GEN files: 40 bytes are sent, 41 and 8 are not.
    std::string body;
    for (int16_t v : {int16_t{0x1100}, int16_t{1}, int16_t{1}, int16_t{3}}) Append(body, v);
    const CString gen = BuildOtherFilePath(0x1100, 0x0205) + "3";
    for (size_t size : {40u, 41u, 8u}) {
        WriteFile(gen, std::string(size, 'G'));
        Events().clear();
        Send(Packet(0x0205, kStock, body));
        EXPECT_EQ(Answers().size(), size == 40u ? 1u : 0u) << size;
    }
}

TEST_F(LocalFileAnswersTest, TickAnswers) {
    Market(0x1100, 2);
    // The snapshot's tick area gives at most 18 ticks.
    std::string block(432 + 36, '\0');
    for (int i = 0; i < 18; ++i) block[static_cast<size_t>(24 * i)] = static_cast<char>(i + 1);
    ASSERT_TRUE(GetFenFileOfStock(&kStock)->WriteBlock(&kStock, block.data(), 468, 468));
    std::string group;
    Append(group, kStock);
    Append(group, uint16_t{40});
    Append(group, uint16_t{0});
    Send(Packet(0x0603, kStock, group));
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(At<int32_t>(Answers()[0], 16), 18);
    EXPECT_EQ(Answers()[0].size(), 20u + 18 * 24);

    // 0x0606 is always the bare head; 0x0305 without a tick file is none.
    Events().clear();
    Quote(kStock, 10500, 100);
    Send(Packet(0x0606, kStock, CodeBody(kStock)));
    Send(Packet(0x0305, kStock, CodeBody(kStock)));
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(Answers()[0].size(), 68u);

    // Ticks and their summaries live in two files and keep each other.
    const int32_t date = 20240105;
    {
        CKeyedRecordFile ticks(BuildDataFilePath(&kStock, kDataTicks, 0, "", nullptr), 20031003);
        ASSERT_TRUE(ticks.Load());
        const std::string records(3 * 24, 'k');
        ASSERT_TRUE(ticks.Write(records.data(), 3, nullptr, date));
        CKeyedRecordFile summary(BuildDataFilePath(&kStock, kDataTickSummary, 0, "", nullptr), 20031004);
        ASSERT_TRUE(summary.Load());
        const std::string sums(2 * 16, 's');
        ASSERT_TRUE(summary.Write(sums.data(), 2, nullptr, date));
    }
    Events().clear();
    Send(Packet(0x0305, kStock, CodeBody(kStock)));
    Send(Packet(0x0605, kStock, CodeBody(kStock)));
    ASSERT_EQ(Answers().size(), 2u);
    EXPECT_EQ(At<int32_t>(Answers()[0], 152), 3);
    EXPECT_EQ(At<int32_t>(Answers()[0], 40 + 12), 10500);
    EXPECT_EQ(At<int16_t>(Answers()[1], 16), 2);
}
