// The day-file page: how many days it asks for, how an answer merges into
// the stock's file, the file's name, and what it does with damaged files
// and answers.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "pages/DayFile.h"
#include "pages/ViewRavSmall.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/WinApp.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the day-file functions on built dates and bytes, then feeds a CViewRavSmall whole answers
// and reads the file it leaves on disk. Small helpers build the inputs and reduce results to their
// dates, and Answer lays out the bytes that both ParseDayAnswer and the page have to read. In the
// page tests an answer counts only if it carries the page's current RequestKey and an accepted
// type. Merged records must come out newest first, whatever order the answer had.
std::time_t Midnight(int y, int m, int d) {
    std::tm day{};
    day.tm_year = y - 1900;
    day.tm_mon = m - 1;
    day.tm_mday = d;
    // A negative value lets mktime work out whether summer time applies; zero would shift midnight
    // by an hour on summer dates.
    day.tm_isdst = -1;
    return std::mktime(&day);
}

DayAnswerRecord Bar(int32_t date, int32_t close) {
    DayAnswerRecord r;
    r.date = date;
    r.open = r.high = r.low = r.close = close;
    // Fixed values that the conversion check further down depends on: 1230 becomes a volume of
    // 123, and 77 stays 77 as the amount.
    r.signedValue = 1230;
    r.unsignedValue = 77;
    return r;
}

std::vector<int32_t> Dates(const std::vector<DayFileRecord>& records) {
    std::vector<int32_t> out;
    for (const DayFileRecord& r : records) out.push_back(r.date);
    return out;
}

// A day answer of the type for the key: head, count, 32-byte records.
std::string Answer(WORD type, uint32_t key, const StockCode& code, const std::vector<DayAnswerRecord>& bars,
                   uint32_t count = UINT32_MAX) {
    // The zero fill supplies each byte not stored below, such as bytes 2 and 3 of the head and the
    // last four of each record.
    std::string bytes(20 + bars.size() * 32, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    StoreUnaligned<uint16_t>(p, type);
    StoreUnaligned<uint32_t>(p + 4, key);
    std::memcpy(p + 8, &code, sizeof code);
    // UINT32_MAX means "use the real number of bars", so that value itself cannot be sent as a
    // false count.
    StoreUnaligned<uint32_t>(p + 16, count == UINT32_MAX ? static_cast<uint32_t>(bars.size()) : count);
    for (size_t i = 0; i < bars.size(); ++i) {
        uint8_t* r = p + 20 + i * 32;
        const DayAnswerRecord& b = bars[i];
        // Six signed fields take bytes 0 to 23 of the record and leave r at 24, where the unsigned
        // one goes.
        for (int32_t v : {b.date, b.open, b.high, b.low, b.close, b.signedValue}) {
            StoreUnaligned<int32_t>(r, v);
            r += 4;
        }
        StoreUnaligned<uint32_t>(r, b.unsignedValue);
    }
    return bytes;
}

TEST(DayFile, TheRequestAsksForTheDaysSinceTheStartDateInThirtyTwoBits) {
    const std::time_t start = Midnight(2024, 1, 1);
    struct Case {
        int32_t startDate;
        int64_t days;  // from the start date's midnight to now
        int count;
    } cases[] = {
        {0, 5, 32000},          // the whole history
        {20240101, 5, 10},      // at least 10
        {20240101, 200, 200},
        {20240101, 40000, 32000},
        {20240101, 70000, 32000},  // cut to 16 bits first, this would ask for 4464
    };
    for (const Case& c : cases) {
        // The extra hour is a part day that must not raise the count: 200 days and an hour still
        // give 200. The days are 64-bit because 70000 * 86400 is 6,048,000,000, too large for 32
        // bits.
        const std::time_t now = static_cast<std::time_t>(start + c.days * 86400 + 3600);
        EXPECT_EQ(DayRequestCount(c.startDate, now), c.count) << c.days;
    }
}

TEST(DayFile, AnAnswerMergesIntoTheFileNewestFirstWithTheAnswerWinning) {
    auto file = [](std::vector<int32_t> dates) {
        std::vector<DayFileRecord> records;
        for (int32_t d : dates) {
            DayFileRecord r;
            r.date = d;
            // No bar in the answers converts to -1, so the close shows which side a merged record
            // came from.
            r.close = -1;  // the file's own values
            records.push_back(r);
        }
        return records;
    };
    // In the second case day 3 is on both sides: it must appear once, between no duplicates, and
    // carry the answer's close. Day 4 is new and goes between 5 and 3.
    struct Case {
        std::vector<int32_t> file, answer, merged;
    } cases[] = {
        {{}, {1, 2, 3}, {3, 2, 1}},
        {{5, 3}, {3, 4}, {5, 4, 3}},
        {{5, 3}, {1}, {5, 3, 1}},
        {{2}, {2}, {2}},
        {{9, 8}, {10}, {10, 9, 8}},
    };
    for (const Case& c : cases) {
        std::vector<DayAnswerRecord> answer;
        for (int32_t d : c.answer) answer.push_back(Bar(d, 12340));
        // The last argument divides the prices: 12340 / 1000 = 12.34.
        const std::vector<DayFileRecord> merged = MergeDayRecords(file(c.file), answer, 1000.0f);
        EXPECT_EQ(Dates(merged), c.merged);
        for (const DayFileRecord& r : merged) {
            const bool fromAnswer = std::find(c.answer.begin(), c.answer.end(), r.date) != c.answer.end();
            EXPECT_FLOAT_EQ(r.close, fromAnswer ? 12.34f : -1.0f) << r.date;
        }
    }
    // The divisor touches prices only: 12340 / 100 = 123.4, while the volume is 1230 / 10 = 123
    // and the amount stays 77. One encoded record takes 28 bytes, against 32 in an answer.
    const DayFileRecord converted = ConvertDayRecord(Bar(20240105, 12340), 100.0f);
    EXPECT_FLOAT_EQ(converted.close, 123.4f);
    EXPECT_FLOAT_EQ(converted.amount, 77.0f);
    EXPECT_FLOAT_EQ(converted.volume, 123.0f);
    EXPECT_EQ(EncodeDayFile({converted}).size(), 28u);
}

// Of these three markets only 0x1101 gets the prefix 1, which keeps its file apart from the same
// code elsewhere.
TEST(DayFile, NamesTellShanghaiSharesApart) {
    EXPECT_EQ(DayFileName(marketfixtures::Code(0x1101, "600000")), "1-600000.dat");
    EXPECT_EQ(DayFileName(marketfixtures::Code(0x1201, "600000")), "0-600000.dat");
    EXPECT_EQ(DayFileName(marketfixtures::Code(0x4101, "600000")), "0-600000.dat");
}

TEST(DayFile, AnAnswerCountBeyondItsBytesIsRefused) {
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    std::vector<DayAnswerRecord> records;
    const std::string two = Answer(0x0402, 1, code, {Bar(1, 1), Bar(2, 2)});
    EXPECT_TRUE(ParseDayAnswer(reinterpret_cast<const uint8_t*>(two.data()), two.size(), records));
    EXPECT_EQ(records.size(), 2u);
    // Two bars make 84 bytes and a count of 3 would need 116. 0x08000000 * 32 is exactly 2^32,
    // which wraps to 0 in 32 bits, so a size check done in that width would let it through.
    for (uint32_t lie : {3u, 0x08000000u, 0xFFFFFFFFu - 1}) {
        const std::string bytes = Answer(0x0402, 1, code, {Bar(1, 1), Bar(2, 2)}, lie);
        EXPECT_FALSE(ParseDayAnswer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), records)) << lie;
    }
    // One byte short of the 20-byte head, so even the count cannot be read in full.
    EXPECT_FALSE(ParseDayAnswer(reinterpret_cast<const uint8_t*>(two.data()), 19, records));
}

// The page is a member, so it is constructed before SetUp makes the UI runtime ready. The stock
// set there decides the request and the file name, so it must be in place before a test uses
// either.
class DayFilePageTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        ASSERT_TRUE(AfxEnsureUiRuntime());
        page.GetPageRequest().m_code = code;
    }
    // The notification points straight into the caller's bytes and lives on this stack frame, so
    // both are valid only during the call. A merged answer returns a positive number, a refused
    // one 0.
    LRESULT Send(const std::string& bytes) {
        CommNotify notify;
        notify.m_state = kCommDataComplete;
        notify.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
        notify.m_dwReceived = static_cast<DWORD>(bytes.size());
        return page.DispatchAnswer(0, reinterpret_cast<LPARAM>(&notify));
    }
    std::string FileBytes() { return testsupport::ReadFileBytes(path::ToNative(page.DayFilePath().view())); }
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    CViewRavSmall page;
};

TEST_F(DayFilePageTest, AnswersMergeIntoTheFileAndOthersLeaveItAlone) {
    EXPECT_EQ(Send(Answer(0x0402, page.RequestKey(), code, {Bar(1, 1), Bar(2, 2), Bar(3, 3)})), 3);
    std::vector<DayFileRecord> records;
    ASSERT_TRUE(DecodeDayFile(FileBytes(), records));
    EXPECT_EQ(Dates(records), (std::vector<int32_t>{3, 2, 1}));
    const std::string before = FileBytes();
    // First a foreign key with a good type, then the right key with type 0x0403: each must be
    // refused by itself and leave the file unchanged byte for byte.
    EXPECT_EQ(Send(Answer(0x0402, page.RequestKey() + 1, code, {Bar(4, 4)})), 0);
    EXPECT_EQ(Send(Answer(0x0403, page.RequestKey(), code, {Bar(4, 4)})), 0);
    EXPECT_EQ(FileBytes(), before);
    // Both types bring the same day 4. The second merge replaces the first one's record, so the
    // file ends with four days, not five.
    for (WORD type : {0x0400, 0x040D}) EXPECT_GT(Send(Answer(type, page.RequestKey(), code, {Bar(4, 4)})), 0) << type;
    ASSERT_TRUE(DecodeDayFile(FileBytes(), records));
    EXPECT_EQ(Dates(records), (std::vector<int32_t>{4, 3, 2, 1}));
}

TEST_F(DayFilePageTest, ADamagedFileIsKeptAsideAndTheNameBufferStaysTerminated) {
    const std::string path = path::ToNative(page.DayFilePath().view());
    // The damaged file is written by hand before the page has saved anything, so its folder has to
    // be made first.
    files::CreateFolderTree((GetAppDirectory() + "LMEDATA").view());
    // 30 is not a multiple of the 28-byte record, so this cannot be a whole day file.
    testsupport::WriteFileBytes(path, std::string(30, 'x'));
    char name[26];
    // The filler makes stray writes visible: index 25, the last byte of the array, must still be
    // '#' afterwards.
    std::memset(name, '#', sizeof name);
    page.SetEmbedding(nullptr, name, 5, 0);
    EXPECT_EQ(Send(Answer(0x0402, page.RequestKey(), code, {Bar(7, 7)})), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(path + ".bad"), std::string(30, 'x'));
    // Exactly one record: the new file starts from the answer alone and takes nothing from the
    // damaged one.
    EXPECT_EQ(FileBytes().size(), 28u);
    EXPECT_STREQ(name, "1-600000.dat");
    EXPECT_EQ(name[25], '#') << "nothing beyond the 25 bytes";
}

TEST_F(DayFilePageTest, TheRequestNamesTheStockTwiceAndTheDayUnit) {
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket packet = page.BuildRequests(9, codes, packets);
    ASSERT_EQ(packet.size(), 44u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(packet.data()), 0x0402);
    // The number passed to BuildRequests comes back in byte 2.
    EXPECT_EQ(packet[2], 9);
    EXPECT_EQ(LoadUnaligned<uint32_t>(packet.data() + 4), page.RequestKey());
    EXPECT_EQ(std::memcmp(packet.data() + 8, &code, 8), 0);
    EXPECT_EQ(LoadUnaligned<uint16_t>(packet.data() + 16), 3);
    EXPECT_EQ(LoadUnaligned<uint16_t>(packet.data() + 20), 1);
    // The same count DayRequestCount gives for a start date of 0; this test has written no day
    // file to continue from.
    EXPECT_EQ(LoadUnaligned<uint16_t>(packet.data() + 28), 32000);
    EXPECT_EQ(LoadUnaligned<uint16_t>(packet.data() + 30), 16);
    EXPECT_EQ(std::memcmp(packet.data() + 32, &code, 8), 0);
    // A page that was given no stock has nothing to ask for and must return an empty packet.
    CViewRavSmall none;
    EXPECT_TRUE(none.BuildRequests(1, codes, packets).empty());
}

}  // namespace
