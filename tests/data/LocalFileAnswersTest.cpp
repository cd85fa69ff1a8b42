/*
 * Checks the answers that are taken from stored files: trend and .GEN files, ticks and their
 * summaries, and information texts found through a configured folder. Each test writes the file at
 * the path the program itself builds, sends a request through the channel and compares the
 * answer's size and marked bytes. Requests that must stay unanswered are checked through an empty
 * answer list, so the list is cleared before each such step. The second fixture adds the folder
 * set-up and a helper that reduces a whole exchange to one string.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/InfoPathFields.h"
#include "app/StockInfoFolder.h"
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
    // Writes the file whole, making its folder first. A failed assertion ends only this helper and
    // marks the test as failed; the calling test runs on.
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
    // The file's first 16 bytes are replaced by the answer head, and its own bytes follow from 16
    // on. This is why the size stays 40 and a file of 12 bytes cannot be used.
    EXPECT_EQ(Answers()[0][16], 'T');
    WriteFile(trend, std::string(12, 'T'));
    Events().clear();
    Send(Packet(0x0304, kStock, CodeBody(kStock)));
    EXPECT_TRUE(Answers().empty());

    // .GEN files: 40 bytes are sent, 41 and 8 are not.
    std::string body;
    // The last value, 3, matches the "3" appended to the file's path below.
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
    // Marks each 24-byte tick with its number, 1 to 18, in the first byte, so an answer shows
    // which ticks it took.
    for (int i = 0; i < 18; ++i) block[static_cast<size_t>(24 * i)] = static_cast<char>(i + 1);
    ASSERT_TRUE(GetFenFileOfStock(&kStock)->WriteBlock(&kStock, block.data(), 468, 468));
    std::string group;
    Append(group, kStock);
    Append(group, uint16_t{40});
    Append(group, uint16_t{0});
    Send(Packet(0x0603, kStock, group));
    ASSERT_EQ(Answers().size(), 1u);
    // 40 ticks were wanted, but the area of 432 bytes holds 432 / 24 = 18.
    EXPECT_EQ(At<int32_t>(Answers()[0], 16), 18);
    EXPECT_EQ(Answers()[0].size(), 20u + 18 * 24);

    // Fewer wanted, or fewer held: the newest ticks of the area, oldest first.
    struct Case {
        int held;
        uint16_t wanted;
        int count;
        char first;
    } cases[] = {{18, 5, 5, 14}, {7, 18, 7, 1}, {7, 3, 3, 5}, {0, 18, 0, 0}};
    for (const Case& c : cases) {
        // The area starts as zeros and is written in full, so ticks of the case before do not
        // remain behind the new ones.
        std::string area(432, '\0');  // a write of the tick area alone keeps the minutes
        for (int i = 0; i < c.held; ++i) area[static_cast<size_t>(24 * i)] = static_cast<char>(i + 1);
        ASSERT_TRUE(GetFenFileOfStock(&kStock)->WriteBlock(&kStock, area.data(), 432, 468));
        std::string wanted;
        Append(wanted, kStock);
        Append(wanted, c.wanted);
        Append(wanted, uint16_t{0});
        Events().clear();
        Send(Packet(0x0603, kStock, wanted));
        if (c.count == 0) {
            EXPECT_TRUE(Answers().empty()) << c.held;
            continue;
        }
        ASSERT_EQ(Answers().size(), 1u) << c.held << " " << c.wanted;
        EXPECT_EQ(At<int32_t>(Answers()[0], 16), c.count) << c.held << " " << c.wanted;
        EXPECT_EQ(Answers()[0][20], c.first) << c.held << " " << c.wanted;
        // The last tick's number follows from the first: 14 + 5 - 1 = 18, the newest one held.
        EXPECT_EQ(Answers()[0][20 + 24 * (c.count - 1)], c.first + c.count - 1);
    }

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
        // The braces end the life of both file objects before the requests below read the same
        // files.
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
    // The two files hold different numbers of records, 3 ticks and 2 summaries, so an answer taken
    // from the wrong file would show the wrong count.
    EXPECT_EQ(At<int32_t>(Answers()[0], 152), 3);
    EXPECT_EQ(At<int32_t>(Answers()[0], 40 + 12), 10500);
    EXPECT_EQ(At<int16_t>(Answers()[1], 16), 2);
}

namespace {
// Information files: infopath.ini configures key "k" of provider "P",
// whose folder is InfoData\P\k\.
class InfoFileAnswersTest : public LocalFileAnswersTest {
protected:
    void SetUp() override {
        LocalFileAnswersTest::SetUp();
        Market(0x1100, 1);
        // Only key k under P is configured, so requests that name Q or j find no folder.
        WriteFile(GetDirectory(DIR_SETTING) + "infopath.ini", "[P]\r\nk=$code.txt;%s;html\r\n");
        reports = GetDirectory(DIR_INFO_DATA) + "P\\k\\";
    }
    // Lays out the 400-byte request: start at 4, end at 8, then the fields, title and path in
    // areas of 128, 64 and 192 bytes. The texts are copied without a check and have to fit; the
    // zeros around them end each text.
    static std::string Body(const std::string& fields, const std::string& title, const std::string& path,
                            int32_t start = 0, int32_t end = 0) {
        std::string body(400, '\0');
        std::memcpy(body.data() + 4, &start, 4);
        std::memcpy(body.data() + 8, &end, 4);
        std::memcpy(body.data() + 16, fields.data(), fields.size());
        std::memcpy(body.data() + 144, title.data(), title.size());
        std::memcpy(body.data() + 208, path.data(), path.size());
        return body;
    }
    // The answer's data, or "-" when there is no answer.
    std::string Ask(uint16_t type, const std::string& body) {
        Events().clear();
        Send(Packet(type, kStock, body), 0);  // served without the force flag
        // Anything but exactly one answer gives "-", so a request answered twice fails as well.
        if (Answers().size() != 1) return "-";
        const std::string a = Answers()[0];
        // The answer is a 16-byte head, the request's 400 bytes, the data length at 416 and the
        // data from 420, closed by one zero byte that the length does not count.
        const auto length = At<int32_t>(a, 416);
        EXPECT_EQ(a.size(), 420u + length + 1);
        EXPECT_EQ(a.back(), '\0');
        return a.substr(420, static_cast<size_t>(length));
    }
    CString reports;
};
}  // namespace

TEST_F(InfoFileAnswersTest, WindowOfTheTitledFile) {
    std::string bytes(1000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    WriteFile(reports + "研报-f.txt", bytes);
    const std::string body = Body("x;P;k", "研报", "remote\\dir\\f.txt", 100, 50);
    Events().clear();
    Send(Packet(0x0503, kStock, body));
    ASSERT_EQ(Answers().size(), 1u);
    const std::string a = Answers()[0];
    // The end, 50, lies before the start, 100, so the data runs to the end of the file: 1000 - 100
    // = 900 bytes, and 420 + 900 + 1 = 1321.
    EXPECT_EQ(a.size(), 1321u);
    EXPECT_EQ(a.substr(420, 900), bytes.substr(100));
    EXPECT_EQ(a.substr(32, 5), "x;P;k");
    EXPECT_EQ(a.substr(160, 4), "研报");

    // The length is end minus start, taken before the start is corrected: -5 to 20 gives 25 bytes
    // from 0. A start at the file's end also goes back to 0, and an end past the file is cut to
    // what is there.
    const struct {
        int32_t start, end;
        size_t from, length;
    } windows[] = {{10, 20, 10, 10}, {-5, 20, 0, 25}, {1000, 1010, 0, 10}, {990, 2000, 990, 10}};
    for (const auto& w : windows)
        EXPECT_EQ(Ask(0x0503, Body("x;P;k", "研报", "f.txt", w.start, w.end)), bytes.substr(w.from, w.length))
            << w.start << ".." << w.end;
}

TEST_F(InfoFileAnswersTest, FolderAndNameRules) {
    WriteFile(reports + "f.txt", "plain");
    // The title a\b is looked up as a_b, which keeps the name inside the report folder.
    WriteFile(reports + "a_b-f.txt", "titled");
    WriteFile(GetUserInfoFolder() + "u.txt", "user");
    const std::string report = "%s报表资讯路径;P;k";
    const struct {
        uint16_t type;
        std::string fields, title, path, expected;
    } cases[] = {
        {0x0501, report, "", "c:\\x\\f.txt", "plain"},
        {0x0502, report, "", "f.txt", "plain"},
        {0x0501, "F10;P;k", "", "f.txt", "-"},           // not a report path
        {0x0501, "%sF10资讯路径;P;k", "", "f.txt", "plain"},  // the span test looks at the first byte
        {0x0501, "%s报表资讯路径;Q;k", "", "f.txt", "-"},  // no folder configured
        {0x0501, "%s报表资讯路径;P;j", "", "f.txt", "-"},
        {0x0503, "x;..;k", "", "f.txt", "-"},            // names that would leave their folder
        {0x0503, "x;P;..\\k", "", "f.txt", "-"},
        {0x0503, "x;P;k;..\\infopath.ini", "", "f.txt", "-"},
        {0x0503, "x;P;k", "none", "f.txt", "plain"},     // no titled file: the plain name
        {0x0503, "x;P;k", "a\\b", "f.txt", "titled"},    // a title cannot leave the folder
        {0x0503, "x;P;k", "", "..", "-"},
        {0x0504, "", "", "d\\u.txt", "user"},
        {0x0504, "", "", "f.txt", "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ask(c.type, Body(c.fields, c.title, c.path)), c.expected) << c.type << " " << c.path;

    // A body under 400 bytes and an empty file get no answer.
    Events().clear();
    // The same request with all 400 bytes is answered above, so the one missing byte alone is what
    // stops it.
    Send(Packet(0x0504, kStock, Body("", "", "u.txt").substr(0, 399)));
    EXPECT_TRUE(Answers().empty());
    WriteFile(GetUserInfoFolder() + "e.txt", "");
    EXPECT_EQ(Ask(0x0504, Body("", "", "e.txt")), "-");
}
