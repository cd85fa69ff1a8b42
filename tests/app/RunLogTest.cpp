/*
 * Checks the run log's size limit, its use from several threads and its recovery when the file
 * cannot be opened. AppendRunLog keeps the file open between calls, so the fixture closes it
 * whenever the program folder changes and again at the end. Each line is a 19-character time, a
 * tab, the text and CR LF.
 */
#include "app/RunLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "platform/Time.h"
#include "tests/support/TestSupport.h"

class RunLog : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::MakeScratchDir("runlog");
        SetProgramFolder(dir.c_str());
        CloseRunLog();
    }
    void TearDown() override {
        CloseRunLog();
        ResetDirectoryCachesForTesting();
    }
    std::string LogPath() const { return dir + "Setting/runlog.dat"; }
    std::string dir;
};

TEST_F(RunLog, FileOverOneMegabyteIsEmptiedBeforeTheNextLine) {
    // A fixed time, in milliseconds, makes each line exactly predictable: 19 + 1 + 1 + 2 = 23
    // bytes.
    timeutil::ScopedTestClock clock(CTime(2009, 5, 12, 10, 30, 15).GetTime() * 1000);
    const std::string line = "2009-05-12 10:30:15\tx\r\n";
    struct Case {
        size_t size;
        // The limit itself is still allowed: 1048576 bytes grow to 1048599, while one byte more
        // leaves only the new 23-byte line.
        bool emptied;
    } cases[] = {{1048576, false}, {1048577, true}};
    for (const auto& c : cases) {
        // The log must be closed before its file is replaced, since it would otherwise still be
        // open from the previous round.
        CloseRunLog();
        testsupport::WriteFileBytes(LogPath(), std::string(c.size, 'a'));
        AppendRunLog("x");
        std::string after = testsupport::ReadFileBytes(LogPath());
        EXPECT_EQ(after.size(), c.emptied ? line.size() : c.size + line.size()) << c.size;
        EXPECT_EQ(after.substr(after.size() - line.size()), line);
    }
    // The file stays open: growth by later lines is caught too.
    AppendRunLog("x");
    EXPECT_EQ(testsupport::ReadFileBytes(LogPath()), line + line);
}

TEST_F(RunLog, LinesFromManyThreadsStayWhole) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) AppendRunLog(("thread " + std::to_string(t) + " entry").c_str());
        });
    for (auto& t : threads) t.join();
    std::string text = testsupport::ReadFileBytes(LogPath());
    size_t lines = 0;
    for (size_t pos = 0; pos < text.size(); ++lines) {
        size_t end = text.find("\r\n", pos);
        // Stops here if a line has no end, because npos + 2 would wrap round and restart the scan
        // near the beginning.
        ASSERT_NE(end, std::string::npos);
        std::string l = text.substr(pos, end - pos);
        EXPECT_EQ(l.size(), 19 + 1 + 14) << l;  // date, tab, "thread N entry"
        EXPECT_EQ(l[19], '\t');
        pos = end + 2;
    }
    // 8 threads with 200 entries each. One-digit thread numbers keep the lines equally long, so a
    // mixed line shows up in its length.
    EXPECT_EQ(lines, 1600u);
}

TEST_F(RunLog, EntryIsDroppedWhileTheFileCannotBeOpenedAndRetriedLater) {
    namespace fs = std::filesystem;
    // A plain file takes the folder's name, so the folder cannot be created. Once it is removed
    // the next entry goes through, but the lost one is not written later.
    testsupport::WriteFileBytes(dir + "Setting", "not a folder");
    AppendRunLog("lost");
    EXPECT_FALSE(fs::is_directory(dir + "Setting"));
    fs::remove(dir + "Setting");
    AppendRunLog("kept");
    std::string text = testsupport::ReadFileBytes(LogPath());
    EXPECT_EQ(text.find("lost"), std::string::npos);
    EXPECT_NE(text.find("\tkept\r\n"), std::string::npos);
}
