// The information pop-up poll over the loopback HTTP server: the pop-up
// shows when the served description or link changed since the last shown.
#include "frames/InfoPromptPoll.h"

#include <gtest/gtest.h>

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <string>

#include "app/DirectoryTable.h"
#include "chart/framework/FrameLookup.h"
#include "platform/GuiTask.h"
#include "platform/IniFile.h"
#include "platform/Path.h"
#include "tests/support/RecordingInfoPrompt.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// Runs the pop-up poll end to end against a loopback HTTP server, with a recording pop-up that
// keeps each text pair shown. SetUp points the program folder at a scratch directory and writes a
// FilterMenu.cfg whose address holds the server's port, so the server must be running first. Each
// case scripts an answer, polls, waits for the done count to rise and then looks at the number of
// shows or the stored file. The directory, ini and poll state outlives a test, so it is reset on
// both sides.
class InfoPromptPollTest : public ::testing::Test {
protected:
    void SetUp() override {
        guitask::SetGuiThread();
        m_home = testsupport::MakeScratchDir("infoprompt");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(m_home.c_str());
        ini::ClearCache();
        ResetInfoPromptPollForTesting();
        ASSERT_NE(0, m_server.Start());
        testsupport::WriteFileBytes(m_home + "Setting/FilterMenu.cfg",
                                    "[选项]\r\n弹出框请求_URL=http://127.0.0.1:" + std::to_string(m_server.Port()) +
                                        "/prompt.cfg\r\n");
        testsupport::RecordingInfoPrompt::Install();
    }
    void TearDown() override {
        testsupport::RecordingInfoPrompt::Uninstall();
        ResetInfoPromptPollForTesting();
        m_server.Stop();
        ResetDirectoryCachesForTesting();
        ini::ClearCache();
    }
    // One poll against the served text; the pop-up's show count after it.
    int Poll(const std::string& served) {
        m_server.Script("/prompt.cfg", httpserver::Ok(served));
        return Poll();
    }
    int Poll() {
        // Read before the poll starts: an answer that arrives at once still raises the count above
        // this value, so the wait cannot miss it.
        const int done = InfoPromptPollsDone();
        EXPECT_TRUE(PollInfoPrompt());
        EXPECT_TRUE(guitask::WaitServingGui([&] { return InfoPromptPollsDone() > done; }, std::chrono::seconds(10)));
        testsupport::RecordingInfoPrompt* prompt = testsupport::RecordingInfoPrompt::Current();
        // The labels pile up over the test, so this is the total of shows so far, not the shows of
        // this poll.
        return prompt ? static_cast<int>(prompt->labels.size()) : 0;
    }
    static std::string Text(const char* description, const char* url) {
        return std::string("[InfoPrompt]\r\ndescription=") + description + "\r\nurl=" + url + "\r\n";
    }
    std::string File() { return testsupport::ReadFileBytes(m_home + "Setting/InfoPrompt.cfg"); }

    std::string m_home;
    httpserver::LoopbackHttpServer m_server;
};

TEST_F(InfoPromptPollTest, ShowsWhenTheTextsChange) {
    EXPECT_EQ(0, Poll(Text("0", "0")));  // the texts remembered at start
    EXPECT_EQ(1, Poll(Text("A", "B")));
    EXPECT_EQ(1, Poll(Text("A", "B")));
    // A new link alone is enough: B becomes C under the same description, and the total goes from
    // 1 to 2.
    EXPECT_EQ(2, Poll(Text("A", "C")));
    EXPECT_EQ(testsupport::RecordingInfoPrompt::Current()->labels.back(), (std::pair<std::string, std::string>{"A", "C"}));
}

TEST_F(InfoPromptPollTest, FailedFetchKeepsTheOldFile) {
    EXPECT_EQ(1, Poll(Text("A", "B")));
    m_server.Script("/prompt.cfg", httpserver::Status(500, "oops"));
    // The body "oops" of the 500 answer must neither count as a changed text nor overwrite
    // InfoPrompt.cfg.
    EXPECT_EQ(1, Poll());
    EXPECT_EQ(Text("A", "B"), File());
}

TEST_F(InfoPromptPollTest, NoUrlNoPoll) {
    testsupport::WriteFileBytes(m_home + "Setting/FilterMenu.cfg", "[选项]\r\n");
    // The file was rewritten behind the ini cache, which could otherwise still hand out the
    // address from SetUp. Poll() is no use below, as it expects a poll to start and finish.
    ini::ClearCache();
    EXPECT_FALSE(PollInfoPrompt());
}

}  // namespace
