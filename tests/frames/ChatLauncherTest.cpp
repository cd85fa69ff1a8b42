/*
 * Exercises LaunchChatClient, SendToChatClient and ChatNumberOfAccount against a scratch program
 * folder instead of a real chat program. Install writes the program file, and Run starts a
 * receiver on the chat window's path, which stores each message kind and replies with the answer
 * field. The receiver's callback and the test body share the kinds list, so both reach it under
 * the lock. Cases that expect a message box read it from the fixture's recorded boxes.
 */
#include "html/browser/ChatLauncher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/LoginValues.h"
#include "app/ProfileIni.h"
#include "platform/LocalCopyData.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"

using namespace mainframetest;

namespace {

// A chat program: its file in the chat folder and, when running, its
// window's socket recording the kinds it is sent.
struct ChatLauncherTest : MainFrameFixture {
    std::string home;
    std::mutex lock;
    std::vector<uint32_t> kinds;
    int32_t answer = 0;
    std::unique_ptr<copydata::Receiver> window;

    void SetUp() override {
        MainFrameFixture::SetUp();
        home = testsupport::MakeScratchDir("chat");
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        GetLoginValues().Reset();
        std::memset(GetSiteBlock().m_szUser, 0, sizeof GetSiteBlock().m_szUser);
    }
    void TearDown() override {
        // The receiver's callback captures this fixture, so it goes first, while the fields it
        // writes and the folders are still in place.
        window.reset();
        GetLoginValues().Reset();
        std::memset(GetSiteBlock().m_szUser, 0, sizeof GetSiteBlock().m_szUser);
        ResetDirectoryCachesForTesting();
        MainFrameFixture::TearDown();
    }
    void Install() { testsupport::WriteFileBytes(home + "QQ-Exe/InfoExchange.exe", "#!/bin/sh\n"); }
    void Run() {
        window = copydata::Receiver::Start(GetChatWindowPath(), [this](uint32_t kind, const std::vector<uint8_t>& bytes) {
            std::lock_guard<std::mutex> g(lock);
            kinds.push_back(kind);
            // A full-size record must hold 15 at offset 132, or the reply is -2 instead of the
            // chosen answer. The test sends an all-zero record, so getting 5 back shows that the
            // sender filled in that field.
            if (kind == kChatRecord && bytes.size() == kChatRecordSize) {
                int32_t fifteen;
                std::memcpy(&fifteen, bytes.data() + 132, 4);
                if (fifteen != 15) return -2;
            }
            return answer;
        });
        ASSERT_NE(nullptr, window);
    }
    std::vector<uint32_t> Kinds() {
        std::lock_guard<std::mutex> g(lock);
        return kinds;
    }
};

// "_12" gives 0 because nothing stands before its underscore, and "x_12a" gives 0 because the tail
// must be digits throughout.
TEST(ChatNumberTest, TheNumberAfterTheLastUnderscore) {
    const struct {
        const char* account;
        int32_t number;
    } cases[] = {{"trader_1024", 1024}, {"a_b_7", 7}, {"_12", 0}, {"plain", 0}, {"x_0", 0}, {"x_12a", 0}, {"x_", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.number, ChatNumberOfAccount(c.account)) << c.account;
}

TEST_F(ChatLauncherTest, ARunningProgramIsShownOrClosed) {
    EXPECT_EQ(0, LaunchChatClient(nullptr, 1));  // no program file
    Install();
    Run();
    EXPECT_EQ(1, LaunchChatClient(nullptr, 1));
    EXPECT_EQ(std::vector<uint32_t>{kChatShow}, Kinds());
    EXPECT_EQ(1, LaunchChatClient(nullptr, 0));
    EXPECT_EQ((std::vector<uint32_t>{kChatShow, kChatClose}), Kinds());
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(ChatLauncherTest, AnAccountWithoutANumberStartsNothing) {
    Install();
    std::strcpy(GetSiteBlock().m_szUser, "_12");
    EXPECT_EQ(0, LaunchChatClient(nullptr, 1));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("账号[_12]不具备聊天功能", boxes.calls[0].text);
    EXPECT_EQ(0, GetLoginValues().Rights().chatNumber);
}

TEST_F(ChatLauncherTest, RecordsReachTheRunningProgram) {
    Install();
    BYTE record[kChatRecordSize] = {};
    EXPECT_EQ(0, SendToChatClient(record));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("服务中心没有启动，请先启动服务中心！", boxes.calls[0].text);
    Run();
    answer = 5;
    EXPECT_EQ(5, SendToChatClient(record));
    // Unlike 5, which came back unchanged, -1 turns into 0 and adds a second box.
    answer = -1;
    EXPECT_EQ(0, SendToChatClient(record));
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_EQ("通讯库不匹配错误！", boxes.calls[1].text);
}

}  // namespace
