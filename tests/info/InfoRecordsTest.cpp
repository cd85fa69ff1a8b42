// The information records, their path text and title lines, the read-mark
// files and the news page parser.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/DirectoryTable.h"
#include "app/InfoServiceTable.h"
#include "info/DlgZiDuroDataBrowse.h"
#include "info/InfoReadMarks.h"
#include "info/InfoRecords.h"
#include "info/InfoTempFolder.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {

InfoTitleEntry Entry(const char* title, int32_t date, int32_t time) {
    InfoTitleEntry entry;
    // Clears the fields that are not set below, such as the kind and the content file, so that
    // they do not hold random bytes.
    std::memset(&entry, 0, sizeof entry);
    entry.SetTitle(title);
    entry.Date = date;
    entry.Time = time;
    return entry;
}

TEST(InfoRecordsTest, FieldsSitWhereTheFilesHaveThem) {
    // The bytes are placed by number, not through the structure, so a change in the packed layout
    // makes the reads below fail. The title starts at 11, the content file at 75, the service
    // number at 199, the attachments at 211 and the index at 247.
    BYTE bytes[256] = {};
    bytes[0] = 127;
    const int32_t service = 31, index = 12, attachment = 20240102;
    std::memcpy(bytes + 199, &service, 4);
    std::memcpy(bytes + 211 + 4, &attachment, 4);
    std::memcpy(bytes + 247, &index, 4);
    std::memcpy(bytes + 11, "title", 5);
    std::memcpy(bytes + 75, "zx\\2024\\a.htm", 13);
    bytes[255] = 2;
    const InfoTitleEntry entry = LoadTitleEntry(bytes);
    // The test macros take their arguments by reference, which must not bind to a packed field
    // that may lie unaligned; hence the local copies.
    const int32_t serviceNo = entry.ServiceNo, indexNo = entry.IndexNo;  // packed: by value
    EXPECT_EQ(serviceNo, 31);
    EXPECT_EQ(indexNo, 12);
    EXPECT_EQ(entry.TitleText(), "title");
    // The folder runs up to and including the last backslash of the content file.
    EXPECT_EQ(entry.ContentFolder(), "zx\\2024\\");
    EXPECT_TRUE(entry.HasServiceContent());
    EXPECT_TRUE(entry.IsMhtContent());
    EXPECT_EQ(entry.AttachmentCount(), 1);
    InfoTitleEntry plain = entry;
    plain.Kind = 0;
    EXPECT_EQ(plain.AttachmentCount(), 0) << "only service entries have attachments";
}

TEST(InfoRecordsTest, AFullTitleHasNoTerminatorAndRoundTrips) {
    // A title of 64 characters fills its field from byte 11 to 74 and leaves no room for a zero.
    const std::string title(64, 'T');
    InfoTitleEntry entry = Entry(title.c_str(), 0, 0);
    // With a letter directly behind the title, a read that waits for a terminator would run on and
    // return 65 characters or more.
    entry.ContentFile[0] = 'x';  // the byte after the title
    EXPECT_EQ(entry.Title[63], 'T');
    EXPECT_EQ(entry.TitleText(), title.c_str());
    const InfoItemRecord record = MakeItemRecord(entry, nullptr, InfoPath{"k", "l", "", "f"});
    const InfoItemRecord back = LoadItemRecord(reinterpret_cast<const BYTE*>(&record));
    EXPECT_EQ(back.Entry.TitleText(), title.c_str());
    // The record was made without a stock, which reads back as an empty code.
    EXPECT_EQ(back.Code.GetCode(), "");
}

TEST(InfoRecordsTest, PathTextReadsBack) {
    InfoItemRecord record;
    std::memset(record.PathText, 0, sizeof record.PathText);
    std::strcpy(record.PathText, "%s特色资讯路径;演示");
    const InfoPath two = InfoPath::FromRecord(record);
    // The text has two of its four parts: the missing list text reads as empty and the missing
    // file name falls back to infopath.ini.
    EXPECT_EQ(two.PathKey, "%s特色资讯路径");
    EXPECT_EQ(two.ListName, "演示");
    EXPECT_EQ(two.ListText, "");
    EXPECT_EQ(two.TreeFile, "infopath.ini");
    // A path text filling all 256 bytes is read without a terminator.
    std::memset(record.PathText, 'a', sizeof record.PathText);
    // The length must come from the size of the field, as there is no zero byte in it to stop at.
    EXPECT_EQ(InfoPath::FromRecord(record).PathKey.GetLength(), 256);
    const InfoPath path{"k", "", "t", "InfoTree.ini"};
    // An empty part is written as a blank, so the text keeps four parts and the later ones do not
    // move up.
    EXPECT_EQ(path.ToText(), "k; ;t;InfoTree.ini");
}

TEST(InfoRecordsTest, TitleLinesAndDateTexts) {
    EXPECT_EQ(FormatPublishedTitle(Entry("公告", 20240102, 93000)), "2024年01月02日09:30:00  公告");
    // A date of 0 leaves the date out, and a time of 0 is shown as one second past midnight.
    EXPECT_EQ(FormatPublishedTitle(Entry("公告", 0, 0)), "00:00:01  公告");
    EXPECT_EQ(FormatInfoDateTime(20240102, 93000), "2024年01月02日09:30:00");
    // A negative time gives an empty text, even though the date is valid.
    EXPECT_EQ(FormatInfoDateTime(19700101, -1), "");
}

class ReadMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::MakeScratchDir("readmarks");
        // The cached paths are dropped before the new program folder is set, so the mark files
        // land in this case's scratch folder.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        GetInfoServiceTable().Reset();
        GetInfoServiceTable().SetInfoUserName("zhang");
    }
    void TearDown() override { GetInfoServiceTable().Reset(); }
    std::string home;
};

TEST_F(ReadMarksTest, ALineIsWrittenOnceAndReadBack) {
    InfoReadMarks marks;
    // -1 means that there is no file, which is different from a count of 0.
    EXPECT_EQ(LoadReadMarks(marks, 7, ""), -1) << "no file yet";
    EXPECT_EQ(SaveReadMark("2024年01月02日09:30:00  a", 7, ""), 1);
    // Saving the same line again also returns 1, but the file and the count below show that it was
    // written once.
    EXPECT_EQ(SaveReadMark("2024年01月02日09:30:00  a", 7, ""), 1);
    EXPECT_EQ(SaveReadMark("00:00:01  b", 7, ""), 1);
    // An empty line is refused with 0 and leaves the file as it is.
    EXPECT_EQ(SaveReadMark("", 7, ""), 0);
    EXPECT_EQ(LoadReadMarks(marks, 7, ""), 2);
    EXPECT_EQ(marks.count("00:00:01  b"), 1u);
    EXPECT_EQ(testsupport::ReadFileBytes(path::ToNative(ReadMarkFilePath(7, "").str())),
              "2024年01月02日09:30:00  a\r\n00:00:01  b\r\n");
}

TEST_F(ReadMarksTest, AServerNamedUserStaysInsideTheTemporaryFolder) {
    // The user name becomes part of the path. Dots alone or a separator of either kind could lead
    // out of the folder, so no path is made and saving gives -1.
    for (const char* user : {"..", ".", "a/b", "..\\x"}) {
        EXPECT_EQ(SaveReadMark("line", 7, user), -1) << user;
        EXPECT_EQ(ReadMarkFilePath(7, user), "") << user;
    }
    EXPECT_EQ(ReadMarkFilePath(0, ""), "") << "service numbers start at 1";
}

TEST(NewsPageTest, EntriesEndAtTheirMarker) {
    // An entry is date and time, title and body, split at semicolons and closed by the marker. The
    // 14 digits divide into 20240102 and 093000, which as a number is 93000.
    const auto one = ParseNewsPage("20240102093000;标题;正文<!--NewsEnd-->xx");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].date, 20240102);
    EXPECT_EQ(one[0].time, 93000);
    EXPECT_EQ(one[0].title, "标题");
    EXPECT_EQ(one[0].body, "正文");
    EXPECT_TRUE(ParseNewsPage("20240102093000;标题;正文").empty()) << "no marker";
    // The whole entry behind the leading marker is not read: a marker with nothing before it ends
    // the parsing.
    EXPECT_TRUE(ParseNewsPage("<!--NewsEnd-->xx20240102093000;a;b<!--NewsEnd-->xx").empty()) << "a marker at 0 ends";
    // What follows the first marker does not make a second entry, even though another marker
    // closes it.
    EXPECT_EQ(ParseNewsPage("20240102093000;a;b<!--NewsEnd-->xx<!--NewsEnd-->xx").size(), 1u);
    // Neither a readable time nor a body is required: with a single semicolon the rest is the
    // title and the body stays empty.
    const auto odd = ParseNewsPage("x;only a title<!--NewsEnd-->");
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].title, "only a title");
    EXPECT_EQ(odd[0].body, "");
}

}  // namespace
