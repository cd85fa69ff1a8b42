/*
 * Exercises the file layer on real scratch folders: wildcard matching, sorted listings, creating,
 * deleting and copying, then the saves that replace a file through a temp file beside it. The
 * atomic-save tests follow one path: open a temp file, hold its lock while writing, and put it in
 * the target's place on commit. Others leave or age temp files by hand and check which of them the
 * clean-up removes. Names go in with backslashes and in differing letter case as well as in the
 * disk's own form, and results are mostly read back through the standard library.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <thread>  // std::chrono
#include <set>

#include "platform/AtomicFile.h"
#include "platform/GbkText.h"
#include "platform/Profile.h"
#include "platform/NewTreeWriting.h"
#include "tests/support/TestSupport.h"

namespace {

namespace stdfs = std::filesystem;
using testsupport::MakeScratchDir;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// Keeps the listing's order, so comparing the result with a vector checks sorting as well as
// content.
std::vector<std::string> Names(const std::vector<files::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

// Matching ignores letter case and must use up the whole name: "*a*b" fits xxaYYb but fails on
// xxaYYbc because of the last c. As on Windows, "*.*" also takes a name without a dot. In the
// double-byte row the second byte is 0x5C, the code of a backslash, and must be read neither as a
// separator nor as a character of its own.
TEST(FileSystemTest, WildcardMatching) {
    struct Case {
        const char* pattern;
        std::string name;
        bool match;
    } cases[] = {
        {"*.ini", "CorvelStar.INI", true},
        {"*.ini", "a.ini.bak", false},
        {"*.*", "noext", true},
        {"*", "", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"?.txt", "\x9C\x5C.txt", true},  // '?' takes a whole double-byte character
        {"*blk", "SH.blk", true},
        {"SH*.blk", "sh600000.BLK", true},
        {"*a*b", "xxaYYb", true},
        {"*a*b", "xxaYYbc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(files::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(FileSystemTest, ListingIsInCaseInsensitiveOrderAndFiltered) {
    const std::string dir = MakeScratchDir("fs-list");
    // Each file gets five bytes, which the size check below relies on.
    for (const char* n : {"b.ini", "A.ini", "c.txt", "B2.ini", "a.INI"}) WriteFileBytes(dir + n, "12345");
    stdfs::create_directory(dir + "Zsub.ini");
    // b.ini comes before B2.ini because '.' (0x2E) sorts below '2' (0x32) once case is ignored.
    // The folder is listed too, since its name fits the pattern.
    EXPECT_EQ(Names(files::List(dir, "*.ini")),
              (std::vector<std::string>{"A.ini", "a.INI", "b.ini", "B2.ini", "Zsub.ini"}));
    const auto all = files::List(dir);
    // Five files and one folder. The folder is last because of its Z, with c.txt just before it.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].size, 5u);
    EXPECT_TRUE(all.back().isFolder);
    EXPECT_TRUE(files::List(dir + "missing\\").empty());

    files::CFileFind finder;
    std::vector<std::string> seen;
    // FindFile tells whether there is a first match; FindNextFile steps onto it and returns
    // whether another follows. The name is therefore read after the step: with five matches the
    // fifth call returns false while the fifth name is current, and testing the result before
    // reading would lose it.
    bool more = finder.FindFile(dir + "*.ini");
    while (more) {
        more = finder.FindNextFile();
        seen.push_back(finder.GetFileName());
        EXPECT_EQ(finder.GetFilePath(), dir + finder.GetFileName());
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], "A.ini");
}

TEST(FileSystemTest, NamesWithoutAGbkFormAreLeftOutOfListings) {
    const std::string dir = MakeScratchDir("fs-nogbk");
    // The first name is valid UTF-8 for a character that GBK lacks, the second is not valid UTF-8
    // at all. Neither can be given back as GBK text, so the listing skips them and still returns
    // the rest.
    for (const char* name : {"\xF0\x9F\x98\x80.txt", "\xFF.txt", "ok.txt"}) WriteFileBytes(dir + name, "x");
    // The disk holds the UTF-8 form of the name; the listing must return the same bytes that went
    // into ToUtf8.
    WriteFileBytes(dir + gbk::ToUtf8("中文.txt"), "x");
    EXPECT_EQ(Names(files::List(dir)), (std::vector<std::string>{"ok.txt", "中文.txt"}));
}

TEST(FileSystemTest, FoldersCreateAndDelete) {
    const std::string dir = MakeScratchDir("fs-tree");
    EXPECT_FALSE(files::CreateFolder(dir + "x\\y"));  // parent missing
    // Unlike CreateFolder, this makes the missing parents x and y on the way, and a closing
    // backslash does no harm.
    EXPECT_TRUE(files::CreateFolderTree(dir + "x\\y\\z\\"));
    EXPECT_TRUE(files::IsFolder(dir + "x/y/z"));
    WriteFileBytes(dir + "x/y/f.dat", "1");
    WriteFileBytes(dir + "x/y/z/g.dat", "2");
    EXPECT_FALSE(files::DeleteFolder(dir + "x"));  // not empty
    EXPECT_TRUE(files::DeleteTree(dir + "x\\"));
    EXPECT_FALSE(files::Exists(dir + "x"));
    // A tree that is not there counts as deleted, so callers need no check beforehand.
    EXPECT_TRUE(files::DeleteTree(dir + "never"));
}

TEST(FileSystemTest, ReadOnlyFilesAreNotDeleted) {
    const std::string dir = MakeScratchDir("fs-ro");
    WriteFileBytes(dir + "t/keep.dat", "k");
    WriteFileBytes(dir + "t/other.dat", "o");
    ASSERT_TRUE(files::SetReadOnly(dir + "t\\keep.dat", true));
    EXPECT_TRUE(files::IsReadOnly(dir + "t\\keep.dat"));
    EXPECT_FALSE(files::DeleteFile(dir + "t\\keep.dat"));
    // A file that cannot be deleted does not stop the walk: other.dat goes, keep.dat and its
    // folder stay, and the result is false. Callers must expect a partly emptied tree after a
    // failure.
    EXPECT_FALSE(files::DeleteTree(dir + "t"));
    EXPECT_TRUE(files::Exists(dir + "t/keep.dat"));
    EXPECT_FALSE(files::Exists(dir + "t/other.dat"));
    ASSERT_TRUE(files::SetReadOnly(dir + "t\\keep.dat", false));
    EXPECT_TRUE(files::DeleteTree(dir + "t"));
}

TEST(FileSystemTest, DeleteTreeDoesNotFollowLinks) {
    const std::string dir = MakeScratchDir("fs-link");
    WriteFileBytes(dir + "outside/precious.dat", "p");
    stdfs::create_directories(dir + "tree");
    stdfs::create_directory_symlink(dir + "outside", dir + "tree/link");
    // The link itself is removed as an entry of the tree; the folder it points to is not entered,
    // so its file survives.
    EXPECT_TRUE(files::DeleteTree(dir + "tree"));
    EXPECT_EQ(ReadFileBytes(dir + "outside/precious.dat"), "p");
}

TEST(FileSystemTest, SizeTimeRenameCopy) {
    const std::string dir = MakeScratchDir("fs-ops");
    WriteFileBytes(dir + "a.dat", "hello");
    // The file on disk is a.dat, so the lookup has to fall back on a match that ignores letter
    // case.
    EXPECT_EQ(files::FileSize(dir + "A.DAT"), 5u);
    EXPECT_FALSE(files::FileSize(dir + "none.dat").has_value());
    // A missing time becomes 0 here and fails the comparison instead of throwing.
    EXPECT_GT(files::ModifiedTime(dir + "a.dat").value_or(0), 1600000000);

    EXPECT_TRUE(files::Copy(dir + "a.dat", dir + "b.dat"));
    EXPECT_EQ(ReadFileBytes(dir + "b.dat"), "hello");
    WriteFileBytes(dir + "c.dat", "other");
    // With true as the last argument an existing target makes the copy fail and keeps its bytes.
    EXPECT_FALSE(files::Copy(dir + "a.dat", dir + "c.dat", true));
    EXPECT_EQ(ReadFileBytes(dir + "c.dat"), "other");
    EXPECT_FALSE(files::Copy(dir + "none.dat", dir + "d.dat"));

    EXPECT_TRUE(files::Rename(dir + "b.dat", dir + "c.dat"));  // replaces
    EXPECT_EQ(ReadFileBytes(dir + "c.dat"), "hello");
    EXPECT_FALSE(files::Exists(dir + "b.dat"));
}

TEST(FileSystemTest, TempFilesAreNewAndDistinct) {
    const std::string dir = MakeScratchDir("fs-temp");
    std::set<std::string> made;
    for (int i = 0; i < 20; ++i) {
        const std::string t = files::MakeTempFile(dir, "dl");
        ASSERT_FALSE(t.empty());
        // The file is created, not merely named: a size of 0 is a real size, while a missing file
        // would give no value. That is what keeps the next call from choosing the same name.
        EXPECT_EQ(files::FileSize(t), 0u);
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test.
        EXPECT_EQ(t.rfind(dir + "dl", 0), 0u);
        made.insert(t);
    }
    // The set drops duplicates, so 20 entries mean that no name was given out twice.
    EXPECT_EQ(made.size(), 20u);
    EXPECT_TRUE(files::MakeTempFile(dir + "missing\\").empty());
}

// Temp files of saves cut short are removed at the next start when they are
// older than it, in sub-folders too; files of the same look but another
// name, and newer ones (a running copy's save), stay.
TEST(AtomicFileTest, LeftoverTempFilesOlderThanTheStartAreRemoved) {
    const std::string dir = MakeScratchDir("atomic-leftovers");
    stdfs::create_directories(dir + "Setting/Sub");
    // A temp name is a dot, the target's name, ".tmp-" and six letters or digits. The kept names
    // each miss one part: "abc" is too short, notes.tmp-abcdef has no leading dot, and "ab_def"
    // contains an underscore.
    const std::vector<std::string> stale = {".Corvel.UIstate.tmp-a1B2c3", "Setting/.CorvelStar.ini.tmp-XyZ123",
                                            "Setting/Sub/.600000,10,1.dawline.tmp-000000"};
    const std::vector<std::string> kept = {"Setting/.notes.tmp-abc", "Setting/notes.tmp-abcdef", "Setting/.x.tmp-ab_def",
                                           "Setting/keep.ini"};
    for (const std::string& name : stale) WriteFileBytes(dir + name, "part");
    for (const std::string& name : kept) WriteFileBytes(dir + name, "x");
    const auto old = stdfs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& name : stale) stdfs::last_write_time(dir + name, old);
    WriteFileBytes(dir + "Setting/.fresh.ini.tmp-QQQQQQ", "being saved");
    // The start is set one minute back (60 * 1000000000 ns), so files aged by an hour fall before
    // it and the one just written falls after. The system clock is used because the file clock may
    // count from another epoch.
    const int64_t startNs = static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count()) -
        60LL * 1000000000;
    const std::vector<std::string> removed = atomicfile::RemoveLeftoverTemps(dir, startNs);
    EXPECT_EQ(removed.size(), stale.size());
    for (const std::string& name : stale) EXPECT_FALSE(stdfs::exists(dir + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(stdfs::exists(dir + name)) << name;
    EXPECT_TRUE(stdfs::exists(dir + "Setting/.fresh.ini.tmp-QQQQQQ")) << "newer than the start: a running save";
}

// Any folder the program saves into (the per-user store, a folder a user
// chose) loses the temp files of saves cut short at the first save of the
// process there; a temp file whose writer still holds it (another copy's
// running save) and files of another look stay.
TEST(AtomicFileTest, FirstSaveIntoAFolderRemovesItsAbandonedTemps) {
    const std::string dir = MakeScratchDir("atomic-first-save");
    stdfs::create_directories(dir + "Sub");
    const std::vector<std::string> abandoned = {".CurrentUser.reg.tmp-a1B2c3", ".LocalMachine.reg.tmp-000000"};
    const std::vector<std::string> kept = {".held.reg.tmp-HeLd00", ".notes.tmp-abc", "Sub/.deeper.ini.tmp-abcdef"};
    const auto old = stdfs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& name : abandoned) WriteFileBytes(dir + name, "part");
    for (const std::string& name : kept) WriteFileBytes(dir + name, "x");
    for (const std::string& name : abandoned) stdfs::last_write_time(dir + name, old);
    // The kept files are aged as well, so their age cannot be what saves them: one is locked, one
    // has too short an ending, and one lies in a sub-folder, which this clean-up does not enter.
    for (const std::string& name : kept) stdfs::last_write_time(dir + name, old);
    // Another copy is writing this one: it holds the writer's lock.
    const int held = ::open((dir + ".held.reg.tmp-HeLd00").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock belongs to the open file, not to the process, so a lock taken here blocks the
    // clean-up's own descriptor just as another process would. LOCK_NB makes a taken lock fail at
    // once instead of hanging the test.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    std::vector<std::string> told;
    // The sink holds a reference to the local vector, so it must be taken off again before the
    // test returns.
    atomicfile::SetLeftoverRemovalSink([&told](const std::string& path) { told.push_back(path); });
    EXPECT_TRUE(atomicfile::WriteFile(dir + "CurrentUser.reg", "[k]\n"));
    atomicfile::SetLeftoverRemovalSink(nullptr);
    ::close(held);

    for (const std::string& name : abandoned) EXPECT_FALSE(stdfs::exists(dir + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(stdfs::exists(dir + name)) << name;
    EXPECT_EQ(told.size(), abandoned.size());
    EXPECT_EQ(ReadFileBytes(dir + "CurrentUser.reg"), "[k]\n");

    // Only the first save of the process looks: one left later stays.
    WriteFileBytes(dir + ".late.ini.tmp-zzzzzz", "x");
    // Aged by an hour, so being too new cannot be the reason it stays.
    stdfs::last_write_time(dir + ".late.ini.tmp-zzzzzz", old);
    EXPECT_TRUE(atomicfile::WriteFile(dir + "other.ini", "y"));
    EXPECT_TRUE(stdfs::exists(dir + ".late.ini.tmp-zzzzzz"));
}

// A running save holds its temp file's lock until it ends.
TEST(AtomicFileTest, ASaveHoldsItsTempFileUntilItEnds) {
    const std::string dir = MakeScratchDir("atomic-held");
    CAtomicFile writer;
    ASSERT_TRUE(writer.Open((dir + "f.ini").c_str()));
    ASSERT_TRUE(writer.Write("abc", 3));
    // Nothing has been committed, so f.ini does not exist yet and the one name listed is the temp
    // file.
    const auto temps = Names(files::List(dir));
    ASSERT_EQ(temps.size(), 1u);
    // With the largest possible limit every file counts as older, which leaves the lock as the one
    // thing that can keep the temp file.
    const int64_t future = std::numeric_limits<int64_t>::max();
    EXPECT_TRUE(atomicfile::RemoveAbandonedTemps(dir, future).empty());
    EXPECT_TRUE(stdfs::exists(dir + temps[0]));
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(ReadFileBytes(dir + "f.ini"), "abc");
}

TEST(AtomicFileTest, ReplaceKeepsModeAndLeavesNoTemp) {
    const std::string dir = MakeScratchDir("atomic");
    WriteFileBytes(dir + "f.cfg", "old");
    ::chmod((dir + "f.cfg").c_str(), 0600);
    // The target is replaced by a new file, so its mode has to be carried over; without that the
    // 0600 set above would be lost and a private file could become readable to others.
    EXPECT_TRUE(atomicfile::WriteFile(dir + "f.cfg", "new content"));
    EXPECT_EQ(ReadFileBytes(dir + "f.cfg"), "new content");
    struct stat st {};
    ::stat((dir + "f.cfg").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Names(files::List(dir)), std::vector<std::string>{"f.cfg"});
    EXPECT_FALSE(atomicfile::WriteFile(dir + "nofolder\\f.cfg", "x"));
    EXPECT_FALSE(atomicfile::WriteFile(dir, "x"));  // a folder is never replaced
}

// Without a sync for each replace the replace is the same to readers; the
// one sync at the end needs a folder that is there.
TEST(AtomicFileTest, ReplaceWithoutSyncsThenOneSync) {
    const std::string dir = MakeScratchDir("atomic-nosync");
    WriteFileBytes(dir + "f.cfg", "old");
    // Declared outside the block so that the checks run after the scope has ended.
    bool replaced = false;
    {
        NewTreeWriting scope;
        EXPECT_TRUE(NewTreeWriting::Active());
        replaced = atomicfile::WriteFile(dir + "f.cfg", "new");
    }
    EXPECT_FALSE(NewTreeWriting::Active());  // the scope's end restores the syncs
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReadFileBytes(dir + "f.cfg"), "new");
    EXPECT_EQ(Names(files::List(dir)), std::vector<std::string>{"f.cfg"});
    EXPECT_TRUE(atomicfile::SyncFileSystem(dir));
    EXPECT_FALSE(atomicfile::SyncFileSystem(dir + "missing"));
}

// The mode decides, not access(): a root run may write anywhere.
TEST(AtomicFileTest, FilesWithoutAnyWriteBitAreNotReplaced) {
    const std::string dir = MakeScratchDir("atomic-ro");
    const std::string f = dir + "locked.ini";
    WriteFileBytes(f, "[s]\nk=old\n");
    ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    EXPECT_FALSE(atomicfile::WriteFile(f, "new"));
    // The profile writer must refuse in the same way, not get round the mode by replacing the
    // file.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "new", f.c_str()));
    {
        CAtomicFile writer;
        // The refusal comes at Open, before a caller has written bytes that could not be kept.
        EXPECT_FALSE(writer.Open(f.c_str()));
    }
    EXPECT_EQ(ReadFileBytes(f), "[s]\nk=old\n");
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(Names(files::List(dir)), std::vector<std::string>{"locked.ini"});  // no temp file left
    // One write bit for anyone is enough, as before.
    ASSERT_EQ(::chmod(f.c_str(), 0464), 0);
    // In 0464 just the group digit has the write bit (6 = 4 + 2); the owner's digit is still 4,
    // yet the save goes through.
    EXPECT_TRUE(atomicfile::WriteFile(f, "new"));
}

TEST(AtomicFileTest, WriterReplacesOnlyOnCommit) {
    const std::string dir = MakeScratchDir("atomic-writer");
    WriteFileBytes(dir + "page.dat", "original");
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open((dir + "page.dat").c_str()));
        // These bytes go to the temp file; readers of page.dat see the old content until the
        // commit.
        f.Write("half", 4);
        EXPECT_EQ(ReadFileBytes(dir + "page.dat"), "original");
        // Unwinding without Close leaves the old file.
    }
    EXPECT_EQ(ReadFileBytes(dir + "page.dat"), "original");
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open((dir + "page.dat").c_str()));
        f.Write("whole", 5);
        EXPECT_TRUE(f.Commit());
    }
    EXPECT_EQ(ReadFileBytes(dir + "page.dat"), "whole");
    {
        CAtomicFile f;  // keeps the old bytes as the starting point
        ASSERT_TRUE(f.Open((dir + "page.dat").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
        // The old five bytes are already in the temp file, so without this seek the "+" would not
        // be sure to land after them.
        f.SeekToEnd();
        f.Write("+", 1);
        // Close commits, unlike the destructor in the first block, so a writer that must give up
        // has to be left unclosed.
        f.Close();
    }
    EXPECT_EQ(ReadFileBytes(dir + "page.dat"), "whole+");
    // Covers all three writers: the one abandoned halfway has to remove its temp file too.
    EXPECT_EQ(Names(files::List(dir)), std::vector<std::string>{"page.dat"});
}

}  // namespace
