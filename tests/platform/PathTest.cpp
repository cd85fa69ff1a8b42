#include "platform/Path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/NewTreeWriting.h"
#include "tests/support/TestSupport.h"

namespace {

// GBK characters whose trail byte is 0x5C ('\').
const std::string kQian = "\x9C\x5C";  // 淺
const std::string kCheng = "\x81\x5C";  // 乗

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(PathTest, FixtureCharactersReallyEndWithBackslashByte) {
    EXPECT_EQ(std::string("淺"), kQian);
    EXPECT_EQ(std::string("乗"), kCheng);
}

TEST(PathTest, TrailByteBackslashIsNotASeparator) {
    const std::string p = "\\data\\" + kQian + kCheng + ".txt";
    EXPECT_EQ(path::FindLastSeparator(p), 5u);
    EXPECT_EQ(path::FileName(p), kQian + kCheng + ".txt");
    EXPECT_EQ(path::Folder(p), "\\data\\");
    EXPECT_EQ(path::Title(p), kQian + kCheng);
    EXPECT_FALSE(path::IsSeparatorAt(p, 7));
    EXPECT_TRUE(path::IsSeparatorAt(p, 5));
    // A name ending in such a character gets a real separator appended.
    EXPECT_EQ(path::WithTrailingSeparator("\\a\\" + kQian), "\\a\\" + kQian + "\\");
    EXPECT_FALSE(path::EndsWithSeparator("\\a\\" + kQian));
    EXPECT_EQ(path::Normalize("\\a//" + kQian + "\\\\b", '/'), "/a/" + kQian + "/b");
}

TEST(PathTest, PiecesAndJoin) {
    struct Case {
        std::string in, folder, name, ext, title;
    } cases[] = {
        {"\\a\\b\\name.ext", "\\a\\b\\", "name.ext", ".ext", "name"},
        {"/a/b.c/noext", "/a/b.c/", "noext", "", "noext"},
        {"plain.tar.gz", "", "plain.tar.gz", ".gz", "plain.tar"},
        {"\\folder\\", "\\folder\\", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path::Folder(c.in), c.folder) << c.in;
        EXPECT_EQ(path::FileName(c.in), c.name) << c.in;
        EXPECT_EQ(path::Extension(c.in), c.ext) << c.in;
        EXPECT_EQ(path::Title(c.in), c.title) << c.in;
    }
    EXPECT_EQ(path::Join("\\a", "b.ini"), "\\a\\b.ini");
    EXPECT_EQ(path::Join("\\a\\", "\\b.ini"), "\\a\\b.ini");
    EXPECT_EQ(path::Join("/a/", "b"), "/a/b");
    EXPECT_EQ(path::WithoutTrailingSeparator("\\a\\\\"), "\\a");
    EXPECT_EQ(path::WithoutTrailingSeparator("\\"), "\\");
}

TEST(PathTest, FoldCaseTouchesAsciiOnly) {
    // 0xC1 0x41: a double-byte character whose trail byte is 'A'.
    const std::string withTrailA = "\xC1\x41";
    EXPECT_FALSE(path::EqualsNoCase(withTrailA, "\xC1\x61"));
    EXPECT_TRUE(path::EqualsNoCase("Setting\\CorvelStar.INI", "setting\\corvelstar.ini"));
    EXPECT_LT(path::CompareNoCase("apple", "Banana"), 0);
}

TEST(PathTest, BackslashPathsNameTheSameFiles) {
    const std::string dir = testsupport::MakeScratchDir("path-sep");
    testsupport::WriteFileBytes(dir + "Setting/a.ini", "x");
    std::string sys = dir;
    for (char& c : sys)
        if (c == '/') c = '\\';
    EXPECT_EQ(path::ToNative(sys + "Setting\\a.ini"), dir + "Setting/a.ini");
    EXPECT_EQ(path::FromNativeToSystem(dir + "x/y"), sys + "x\\y");
}

TEST(PathTest, MissingNameFindsEntryDifferingOnlyInCase) {
    const std::string dir = testsupport::MakeScratchDir("path-case");
    testsupport::WriteFileBytes(dir + "Setting/CorvelStar.ini", "[a]\n");
    EXPECT_EQ(path::ToNative(dir + "setting\\corvelstar.ini"), dir + "Setting/CorvelStar.ini");
    EXPECT_EQ(path::ToNative(dir + "SETTING\\"), dir + "Setting/");
    // From the first missing component on, the text is kept as written.
    EXPECT_EQ(path::ToNative(dir + "setting\\New\\File.ini"), dir + "Setting/New/File.ini");
    // An exact match wins over another spelling.
    testsupport::WriteFileBytes(dir + "Setting/corvelstar.ini", "[b]\n");
    EXPECT_EQ(path::ToNative(dir + "Setting\\corvelstar.ini"), dir + "Setting/corvelstar.ini");

    CFile f;
    ASSERT_TRUE(f.Open((dir + "SETTING\\CORVELSTAR.INI").c_str(), CFile::modeRead));
    char buf[8] = {};
    EXPECT_EQ(f.Read(buf, 8), 4u);
}

// A name found in no case is remembered only while its folder stays as it
// was: a file made in any case afterwards is found, whether the folder
// changed a moment ago or long before the next look.
TEST(PathTest, AMissingNameIsFoundOnceItsFolderGetsIt) {
    const std::string dir = testsupport::MakeScratchDir("path-missing");
    testsupport::WriteFileBytes(dir + "Setting/a.ini", "[a]\n");
    const int64_t longAgo = int64_t{1600000000} * 1000000000;  // September 2020
    ASSERT_TRUE(files::SetModifiedTimeNs(dir + "Setting", longAgo));
    for (int look = 0; look < 2; ++look)
        EXPECT_EQ(path::ToNative(dir + "Setting\\Tips.TXT"), dir + "Setting/Tips.TXT");

    testsupport::WriteFileBytes(dir + "Setting/tips.txt", "tip\n");
    EXPECT_EQ(path::ToNative(dir + "Setting\\Tips.TXT"), dir + "Setting/tips.txt") << "changed a moment ago";
    std::filesystem::remove(dir + "Setting/tips.txt");
    ASSERT_TRUE(files::SetModifiedTimeNs(dir + "Setting", longAgo + 1000000000));
    EXPECT_EQ(path::ToNative(dir + "Setting\\Tips.TXT"), dir + "Setting/Tips.TXT");
    testsupport::WriteFileBytes(dir + "Setting/TIPS.txt", "tip\n");
    ASSERT_TRUE(files::SetModifiedTimeNs(dir + "Setting", longAgo + 2000000000));
    EXPECT_EQ(path::ToNative(dir + "Setting\\Tips.TXT"), dir + "Setting/TIPS.txt") << "changed long before";
}

// A folder made while a new tree is written takes a missing name as written
// (it is never listed for another case); a folder that was there before,
// and every folder once the last scope has ended, still finds the other
// case. A scope nested in another one ends without ending the outer one.
TEST(PathTest, OwnFoldersTakeMissingNamesAsWritten) {
    const std::string dir = testsupport::MakeScratchDir("path-own");
    testsupport::WriteFileBytes(dir + "Old/Day.dat", "x");
    {
        NewTreeWriting scope;
        ASSERT_TRUE(files::CreateFolder(dir + "New"));
        testsupport::WriteFileBytes(dir + "New/Day.dat", "y");
        EXPECT_EQ(path::ToNative(dir + "New\\day.dat"), dir + "New/day.dat");
        EXPECT_EQ(path::ToNative(dir + "New\\Day.dat"), dir + "New/Day.dat");
        EXPECT_EQ(path::ToNative(dir + "Old\\day.dat"), dir + "Old/Day.dat");
        {
            NewTreeWriting inner;
            // A folder made through the tree maker counts as well.
            ASSERT_TRUE(files::CreateFolderTree(dir + "Tree\\Sub"));
        }
        EXPECT_TRUE(NewTreeWriting::Active());
        testsupport::WriteFileBytes(dir + "Tree/Sub/A.dat", "z");
        EXPECT_EQ(path::ToNative(dir + "Tree\\Sub\\a.dat"), dir + "Tree/Sub/a.dat");
    }
    EXPECT_FALSE(NewTreeWriting::Active());
    EXPECT_EQ(path::ToNative(dir + "New\\day.dat"), dir + "New/Day.dat");
    EXPECT_EQ(path::ToNative(dir + "Tree\\Sub\\a.dat"), dir + "Tree/Sub/A.dat");
    // A folder made after the scopes ended is not taken as the process's own.
    ASSERT_TRUE(files::CreateFolder(dir + "Later"));
    testsupport::WriteFileBytes(dir + "Later/B.dat", "w");
    {
        NewTreeWriting again;
        EXPECT_EQ(path::ToNative(dir + "Later\\b.dat"), dir + "Later/B.dat");
    }
}

TEST(PathTest, GbkNamesAreUtf8OnDisk) {
    const std::string dir = testsupport::MakeScratchDir("path-gbk");
    const std::string folder = dir + kQian + kCheng;  // 淺乗
    ASSERT_TRUE(files::CreateFolder(folder));
    CFile f;
    ASSERT_TRUE(f.Open((folder + "\\表.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_TRUE(f.Write("abc", 3));
    f.Close();

    EXPECT_TRUE(std::filesystem::exists(dir + U8(u8"淺乗/表.txt")));
    const auto entries = files::List(folder);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "表.txt");
    EXPECT_EQ(path::FromNative(U8(u8"淺乗")), kQian + kCheng);
}

TEST(PathTest, ExecutableAndAbsolute) {
    const std::string exe = path::ExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe[0], '\\');
    EXPECT_TRUE(files::IsFile(exe));
    EXPECT_EQ(path::ExecutableFolder().back(), '\\');
    EXPECT_EQ(path::MakeAbsolute("\\x\\y"), "\\x\\y");
    const std::string rel = path::MakeAbsolute("sub\\f.txt");
    EXPECT_EQ(rel[0], '\\');
    EXPECT_EQ(path::FileName(rel), "f.txt");
}

}  // namespace
