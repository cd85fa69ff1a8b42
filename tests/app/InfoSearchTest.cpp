/*
 * Checks how news items are stored in record files and found again by a folder search. The file
 * tests work in scratch folders, build raw items with Item, run the append or search functions on
 * them and read the result file back with ReadRecordFile520. Appending and searching share one
 * rule: an item already in the result file is not written a second time. Shorter tests cover
 * relative folder names, menu markers and line sets.
 */
#include "app/InfoSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/InfoRecordFiles.h"
#include "app/InfoIndexReply.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds a raw item with the date at byte 3, the number at byte 7 and the title from byte 11. The
// offsets are unaligned, hence memcpy. A title is cut at 64 bytes, and the zero fill ends a
// shorter one.
std::string Item(int32_t date, const char* title, int32_t number = 0) {
    std::string item(kInfoItemSize, '\0');
    std::memcpy(item.data() + 3, &date, 4);
    std::memcpy(item.data() + 7, &number, 4);
    std::memcpy(item.data() + 11, title, std::min<size_t>(std::strlen(title), 64));
    return item;
}

}  // namespace

TEST(InfoSearchTest, RecordFilesHoldEachItemOnce) {
    const std::string folder = testsupport::MakeScratchDir("info_records");
    // The functions under test take system paths, while the test helpers and std::filesystem take
    // native ones, so both spellings of the same file are used.
    const std::string file = path::FromNativeToSystem(folder + "fav.fav");
    const std::string item = Item(20240102, "Notice", 7);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(item.data());
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    ASSERT_TRUE(AppendInfoRecord(bytes, &code, "%s特色资讯路径", "巨潮资讯", "k", "infopath.ini", file.c_str()));
    const std::string same = Item(20240102, "NOTICE", 7);  // the title compares without case
    EXPECT_FALSE(AppendInfoRecord(reinterpret_cast<const BYTE*>(same.data()), nullptr, "", "", "", "", file.c_str()));
    EXPECT_TRUE(IsInInfoRecordFile(reinterpret_cast<const BYTE*>(same.data()), file.c_str()));
    int count = 0;
    const std::vector<BYTE> records = ReadRecordFile520(file.c_str(), count);
    ASSERT_EQ(1, count);
    // A 520-byte record keeps the stock code at byte 256 and, from byte 264, the four texts joined
    // by semicolons. The placeholder %s is stored as it stands, not filled in.
    EXPECT_EQ(0, std::memcmp(records.data() + 256, &code, 8));
    EXPECT_STREQ("%s特色资讯路径;巨潮资讯;k;infopath.ini", reinterpret_cast<const char*>(records.data() + 264));

    // A damaged file is kept and not appended to; an empty one is deleted.
    testsupport::WriteFileBytes(folder + "fav.fav", std::string(521, 'x'));
    // 521 bytes is not a whole number of 520-byte records, so nothing is read from the file, not
    // even its first 520 bytes.
    EXPECT_TRUE(ReadRecordFile520(file.c_str(), count).empty());
    EXPECT_FALSE(AppendInfoRecord(bytes, nullptr, "", "", "", "", file.c_str()));
    EXPECT_EQ(521u, testsupport::ReadFileBytes(folder + "fav.fav").size());
    ASSERT_TRUE(DeleteOrEmptyFile(file.c_str(), FALSE));
    EXPECT_TRUE(ReadRecordFile520(file.c_str(), count).empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "fav.fav"));
    EXPECT_FALSE(DeleteOrEmptyFile("", TRUE));
}

TEST(InfoSearchTest, SearchWalksFoldersButNoLinksAndStopsOnTheFlag) {
    const std::string root = testsupport::MakeScratchDir("info_search");
    std::filesystem::create_directories(root + "news/sub");
    testsupport::WriteFileBytes(root + "news/a.dat", Item(20240102, "甲公司公告") + Item(20240103, "乙公司公告"));
    testsupport::WriteFileBytes(root + "news/sub/b.dat", Item(20240105, "甲公司年报"));
    testsupport::WriteFileBytes(root + "news/c.txt", Item(20240105, "甲公司其他"));
    // The link points back to its own ancestor, so a walk that followed it would meet a.dat and
    // b.dat again and could go round in circles.
    std::filesystem::create_directory_symlink(root + "news", root + "news/sub/loop");
    const std::string result = path::FromNativeToSystem(root + "found.dat");
    const std::string folder = path::FromNativeToSystem(root + "news");

    std::atomic<int> flag{0};
    // A title must hold both words: 乙公司公告 has only the second and is not stored. c.txt would match
    // by title but has the wrong extension.
    EXPECT_EQ(2, SearchInfoFiles(folder.c_str(), {"甲", "公司"}, 0, 0, "p", "k", "infopath.ini", result.c_str(),
                                 "dat", nullptr, &flag));
    int count = 0;
    ReadRecordFile520(result.c_str(), count);
    EXPECT_EQ(2, count);
    // By dates, the found items already there are not added again.
    SearchInfoFiles(folder.c_str(), {}, 20240103, 20240105, "p", "k", "", result.c_str(), "DAT", nullptr, &flag);
    // The dates select 乙公司公告 (20240103, so the first day counts) and 甲公司年报 (20240105). The second
    // is already stored, so 2 records become 3. The extension DAT also matches a.dat.
    ReadRecordFile520(result.c_str(), count);
    EXPECT_EQ(3, count);

    // A value other than 0 in the flag ends the search, here before anything is found.
    flag = 3;
    EXPECT_EQ(0, SearchInfoFiles(folder.c_str(), {"乙"}, 0, 0, "p", "k", "", result.c_str(), "dat", nullptr, &flag));
    flag = 0;
    // With neither words nor dates there is nothing to select by, and the search finds nothing
    // rather than everything.
    EXPECT_EQ(0, SearchInfoFiles(folder.c_str(), {}, 0, 0, "p", "k", "", result.c_str(), "dat", nullptr, &flag));
}

TEST(InfoSearchTest, FolderNamesFromOutsideStayInside) {
    // Two dots are refused only as a whole path part, so a..b passes. They are refused even where
    // the path would not leave the folder, as in a/.., and with either kind of slash. A leading
    // backslash or a drive letter is refused too.
    const struct {
        const char* relative;
        bool inside;
    } cases[] = {{"Favorites\\", true}, {"a\\b", true}, {"a..b\\", true}, {"..\\x", false},
                 {"a\\..\\..\\b", false}, {"a/..", false}, {"\\root", false}, {"c:x", false}};
    for (const auto& c : cases) EXPECT_EQ(c.inside, IsInsideInfoFolder(c.relative)) << c.relative;
}

TEST(InfoSearchTest, MenuMarkersAndLineSets) {
    EXPECT_TRUE(IsInfoMenuMarker("x添加主菜单y"));
    EXPECT_TRUE(IsInfoMenuMarker("$$$$$$"));
    EXPECT_FALSE(IsInfoMenuMarker("$$$$$"));
    std::map<CString, CString> lines{{"old", "v"}};
    const char text[] = "a\r\nb\r\na";
    // Loading replaces the old content of the map. The repeated line a gives one key, and the last
    // line counts although no line break follows it.
    EXPECT_EQ(130, LoadLineSet(text, static_cast<int>(sizeof text - 1), &lines));
    EXPECT_EQ((std::map<CString, CString>{{"a", ""}, {"b", ""}}), lines);
    EXPECT_EQ(0, LoadLineSet(text, 0, &lines));
}

TEST(InfoSearchTest, AFilesFindsAreAddedTogetherEachOnceAndADamagedResultIsKept) {
    const std::string root = testsupport::MakeScratchDir("info_search_batch");
    std::filesystem::create_directories(root + "news");
    // The index lists one item twice (the title compares without case).
    testsupport::WriteFileBytes(root + "news/a.dat", Item(20240102, "甲公告", 1) + Item(20240102, "甲公告", 1) +
                                                          Item(20240102, "甲公告", 2) + Item(20240102, "乙公告", 3));
    const std::string result = path::FromNativeToSystem(root + "found.fav");
    const std::string folder = path::FromNativeToSystem(root + "news");
    std::atomic<int> flag{0};
    // The result is 1 although two records are stored: it counts files with finds, not records.
    // Items 1 and 2 differ only in their number, which is enough to keep both.
    EXPECT_EQ(1, SearchInfoFiles(folder.c_str(), {"甲"}, 0, 0, "p", "k", "", result.c_str(), "dat", nullptr, &flag));
    int count = 0;
    ReadRecordFile520(result.c_str(), count);
    EXPECT_EQ(2, count);

    const std::string a = Item(20240103, "丙", 4), b = Item(20240103, "丙", 4);
    const std::vector<const BYTE*> items{reinterpret_cast<const BYTE*>(a.data()), reinterpret_cast<const BYTE*>(b.data())};
    // Here the result counts the records written. The two items are separate buffers with equal
    // content, so duplicates inside one batch are dropped as well as those already in the file.
    EXPECT_EQ(1, AppendInfoRecords(items, nullptr, "", "", "", "", result.c_str()));
    EXPECT_EQ(0, AppendInfoRecords(items, nullptr, "", "", "", "", result.c_str()));
    testsupport::WriteFileBytes(root + "found.fav", std::string(700, 'x'));
    EXPECT_EQ(0, AppendInfoRecords(items, nullptr, "", "", "", "", result.c_str()));
    EXPECT_EQ(700u, testsupport::ReadFileBytes(root + "found.fav").size());
}
