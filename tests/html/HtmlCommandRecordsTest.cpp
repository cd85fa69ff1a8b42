// The HTML command dialog's records: the add-user request from the account
// form's query, the express request from nibble-letter items, and the files
// of the server's download answers, kept inside their folders.
#include "html/views/HtmlCommandRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/TextEncoding.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads a fixed-size field up to its first zero byte. The length is bounded by the field, since a
// full field has no terminator.
std::string Text(const std::vector<BYTE>& r, size_t at, size_t size) {
    return std::string(reinterpret_cast<const char*>(r.data() + at), strnlen(reinterpret_cast<const char*>(r.data() + at), size));
}

TEST(HtmlCommandRecordsTest, TheAccountFormBecomesTheAddUserRequest) {
    EXPECT_TRUE(BuildAddUserRequest("", 1).empty());
    std::vector<BYTE> r = BuildAddUserRequest("NuvAddUsrCommand=2&user=alice&password=pw&limit&comment=c", 7);
    // The fixed size is the comment's offset plus its length, 62 + 128 = 190.
    ASSERT_EQ(r.size(), 190u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(r.data()), 0x0B30);
    // The second argument comes back in byte 2, here and in the express request.
    EXPECT_EQ(r[2], 7);
    EXPECT_EQ(LoadUnaligned<uint16_t>(r.data() + 16), 1);
    EXPECT_EQ(r[18], 2);
    EXPECT_EQ(Text(r, 23, 16), "alice");
    EXPECT_EQ(Text(r, 39, 16), "pw");
    EXPECT_EQ(r[56], 1) << "limit without a value";
    EXPECT_EQ(r[57], 0) << "no overtime";
    EXPECT_EQ(Text(r, 62, 128), "c");
    // Sixteen characters fill the field without a terminator; an empty
    // value is 0; the department word alone is 255; overtime alone 5.
    r = BuildAddUserRequest("NuvAddUsrCommand&user=abcdefghijklmnopq&limit=&overtime", 0);
    EXPECT_EQ(r[18], 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 23), 16), "abcdefghijklmnop");
    // The 17th letter is dropped and does not spill into the password field, which starts right
    // after the name at 23 + 16 = 39.
    EXPECT_EQ(r[39], 0);
    EXPECT_EQ(r[56], 0);
    EXPECT_EQ(r[57], 5);
}

TEST(HtmlCommandRecordsTest, ExpressItemsThatDecodeToNothingLeaveTheirPlaceAtTheEnd) {
    EXPECT_TRUE(BuildExpressRequest("", 1).empty());
    const std::string first = std::string("NuvExpressCommand") + EncodeNibbleLetters("abc", 3).GetString();
    // Items are nibble letters separated by "&"; what follows "=" in an item is not part of its
    // text, so "=v" is ignored.
    const std::string third = EncodeNibbleLetters("xy", 2).GetString();
    const std::vector<BYTE> r = BuildExpressRequest((first + "&=skip&" + third + "=v").c_str(), 4);
    ASSERT_EQ(r.size(), 1060u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(r.data()), 9);
    EXPECT_EQ(r[2], 4);
    // All three items are counted, even the one without a name. The decoded texts close up from
    // offset 20 in steps of 260, so "xy" moves to 280 and the place at 540 stays empty.
    EXPECT_EQ(LoadUnaligned<int32_t>(r.data() + 16), 3);
    EXPECT_EQ(Text(r, 20, 260), "abc");
    EXPECT_EQ(Text(r, 280, 260), "xy");
    EXPECT_EQ(Text(r, 540, 260), "");
}

// Builds the bytes of a download answer from entries and saves it into a scratch program folder.
// Entries pile up in one string and Save puts the header in front.
class DownloadAnswerTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::MakeScratchDir("download-answer");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
    }
    void TearDown() override { ResetDirectoryCachesForTesting(); }
    // An entry is a 260 byte name, a 4 byte size, the data and a zero byte, so "one" takes 260 + 4
    // + 3 + 1 = 268 bytes. A claimed size of 0 or more replaces the true one, to make an entry
    // that lies about its length.
    void Entry(const std::string& name, const std::string& data, int32_t claimed = -1) {
        std::string e(260, '\0');
        std::memcpy(e.data(), name.data(), std::min<size_t>(name.size(), 260));
        const int32_t n = claimed < 0 ? static_cast<int32_t>(data.size()) : claimed;
        e.append(reinterpret_cast<const char*>(&n), 4);
        e += data;
        e += '\0';
        entries += e;
        ++count;
    }
    std::vector<CString> Save(uint16_t kind) {
        // The header is 20 bytes, with the kind at offset 0 and the number of entries at 16.
        std::string packet(20, '\0');
        std::memcpy(packet.data(), &kind, 2);
        std::memcpy(packet.data() + 16, &count, 4);
        packet += entries;
        return SaveDownloadAnswer(reinterpret_cast<const BYTE*>(packet.data()), static_cast<int>(packet.size()));
    }
    std::string home;
    std::string entries;
    int32_t count = 0;
};

TEST_F(DownloadAnswerTest, FilesOfKindNineStayInsideTheProgramFolder) {
    Entry("html\\a.txt", "one");
    // These names climb out of the folder, are absolute or are empty; none may be written, and the
    // good entries around them are still read.
    for (const char* bad : {"..\\evil.txt", "C:\\x.txt", "\\abs.txt", "/etc/x", "a\\..\\..\\b.txt", ""})
        Entry(bad, "bad");
    Entry("Setting\\s.txt", "three");  // Setting takes only pages
    Entry("b.txt", "two");
    // Added last, because nothing after it could be read: it claims 1000 bytes where 3 follow.
    Entry("c.txt", "cut", 1000);  // runs past the packet: reading ends
    const std::vector<CString> written = Save(0x0109);
    // A name in the program folder itself, or one the table does not name,
    // is refused by the delivery gate.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(testsupport::ReadFileBytes(home + "html/a.txt"), "one");
    EXPECT_FALSE(files::Exists((GetAppDirectory() + "Setting\\s.txt").GetString()));
    EXPECT_FALSE(files::Exists((GetAppDirectory() + "b.txt").GetString()));
    EXPECT_FALSE(files::Exists((GetAppDirectory() + "c.txt").GetString()));
    EXPECT_FALSE(files::Exists((GetAppDirectory() + "..\\evil.txt").GetString()));
}

TEST_F(DownloadAnswerTest, KindEightSavesUnderSafeUniqueNamesAndOtherKindsNothing) {
    Entry("a:b.htm", "x");
    Entry("", "y");
    Entry("page.htm", "z");
    // A name with a colon and an empty one both fall back to a temporary name, the second numbered
    // so that it does not overwrite the first. A usable name is kept.
    const std::vector<CString> written = Save(8);
    ASSERT_EQ(written.size(), 3u);
    const CString temp = GetDirectory(DIR_SELF_TEMP);
    EXPECT_EQ(written[0], temp + "临时.tmp");
    EXPECT_EQ(written[1], temp + "临时1.tmp");
    EXPECT_EQ(written[2], temp + "page.htm");
    // The same entries under kind 7 write nothing, so the kind alone decides.
    EXPECT_TRUE(Save(7).empty());
}

}  // namespace
