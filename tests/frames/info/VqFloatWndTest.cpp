// The floating commentary window: the push read inside its bytes, the
// user's choice of kinds, the entries' texts and the answer road making the
// window once.
#include "info/service/VqFloatWnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/MainProfile.h"
#include "comm/CommConnection.h"
#include "info/CommentaryWindowHook.h"
#include "frames/FrameAnswerRoad.h"
#include "platform/ByteReader.h"
#include "platform/Profile.h"
#include "tests/frames/MainFrameFixture.h"

namespace {

// The values of one entry before they are packed into bytes. A nonzero more marks an entry that
// shows its title with a link to the full text.
struct Entry {
    int32_t date, time;
    std::string title;
    uint16_t more;
    std::string text;
};

// Packs one entry: date at 0, time at 4, title at 8, the more flag at 72 and the text length at
// 74, with the text from byte 76. A textLength of zero or more replaces the real length, so a test
// can cut the text.
std::string EntryBytes(const Entry& e, int textLength = -1) {
    std::string b(76, '\0');
    StoreUnaligned<int32_t>(b.data(), e.date);
    StoreUnaligned<int32_t>(b.data() + 4, e.time);
    // The title field has 64 bytes. The cap keeps a longer title from running into the flag at 72.
    std::memcpy(b.data() + 8, e.title.data(), std::min<size_t>(e.title.size(), 64));
    StoreUnaligned<uint16_t>(b.data() + 72, e.more);
    const uint16_t n = static_cast<uint16_t>(textLength < 0 ? e.text.size() : textLength);
    StoreUnaligned<uint16_t>(b.data() + 74, n);
    std::string text = e.text;
    // An empty text still takes one byte, which makes such an entry 77 bytes long. A positive
    // length stores exactly that many bytes, with no terminator added.
    text.resize(n == 0 ? 1 : n, '\0');
    return b + text;
}

// Builds the 20-byte head with the answer type at 0, the kind at 16 and the count at 18. The count
// is passed apart from the entries, so a push can claim more of them than it holds.
std::string Push(uint16_t kind, int16_t count, const std::string& entries) {
    std::string b(20, '\0');
    StoreUnaligned<uint16_t>(b.data(), 0x0A08);
    StoreUnaligned<uint16_t>(b.data() + 16, kind);
    StoreUnaligned<int16_t>(b.data() + 18, count);
    return b + entries;
}

class VqFloatWndTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        SetMainProfilePath((home + "CorvelStar.ini").c_str());
    }
    // The window is reached through a static pointer, so one left open would be found by the next
    // test. It is destroyed while the test's profile is still in use.
    void TearDown() override {
        if (CVqFloatWnd* window = CVqFloatWnd::Current()) window->DestroyWindow();
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    void User(const char* key, const char* value) {
        WritePrivateProfileString("UserData", key, value, GetMainProfilePath().GetString());
    }
    int Add(CVqFloatWnd& window, const std::string& push) {
        return window.AddAnswer(reinterpret_cast<const BYTE*>(push.data()), static_cast<int>(push.size()));
    }
};

// The entries differ in length, so each one can be found only from the length of the one before.
// The first takes 77 bytes after the 20-byte head, which puts the second at byte 97.
TEST_F(VqFloatWndTest, EntriesAreReadOneAfterTheOtherAndOnlyInsideThePush) {
    const std::string first = EntryBytes({20241230, 93000, "大盘点评", 1, ""});
    const std::string second = EntryBytes({20241230, 93500, "", 0, "0123456789"});
    ASSERT_EQ(77u, first.size());
    CommentaryPush read;
    const std::string push = Push(263, 2, first + second);
    ASSERT_TRUE(ReadCommentaryPush(reinterpret_cast<const BYTE*>(push.data()), static_cast<int>(push.size()), read));
    ASSERT_EQ(2u, read.entries.size());
    EXPECT_EQ("大盘点评", read.entries[0].title);
    EXPECT_EQ(93500, read.entries[1].time);
    EXPECT_EQ("0123456789", read.entries[1].text);

    // Count 3 with one and a half entries: one is shown.
    const std::string cut = Push(263, 3, second + second.substr(0, 40));
    ASSERT_TRUE(ReadCommentaryPush(reinterpret_cast<const BYTE*>(cut.data()), static_cast<int>(cut.size()), read));
    EXPECT_EQ(1u, read.entries.size());
    // A text is taken up to n bytes even without its terminator.
    const std::string unterminated = Push(263, 1, EntryBytes({0, 0, "", 0, "abcdef"}, 3));
    ASSERT_TRUE(ReadCommentaryPush(reinterpret_cast<const BYTE*>(unterminated.data()),
                                   static_cast<int>(unterminated.size()), read));
    ASSERT_EQ(1u, read.entries.size());
    EXPECT_EQ("abc", read.entries[0].text);
    // Short or foreign packets are no push.
    EXPECT_FALSE(ReadCommentaryPush(reinterpret_cast<const BYTE*>(push.data()), 19, read));
}

// Two settings work together: a list of hidden kinds and a general switch. The second argument
// overrides the switch but not the list, so 265 shows again with TRUE while 264 stays hidden.
TEST_F(VqFloatWndTest, TheUsersChoiceHidesKinds) {
    EXPECT_TRUE(CVqFloatWnd::ShouldShowKind(263, FALSE));
    User("实时解盘", "263; 264");
    EXPECT_FALSE(CVqFloatWnd::ShouldShowKind(263, FALSE));
    EXPECT_FALSE(CVqFloatWnd::ShouldShowKind(264, FALSE));
    EXPECT_TRUE(CVqFloatWnd::ShouldShowKind(265, FALSE));
    User("RealtimeInfoOpen", "0");
    EXPECT_FALSE(CVqFloatWnd::ShouldShowKind(265, FALSE));
    EXPECT_TRUE(CVqFloatWnd::ShouldShowKind(265, TRUE));
    EXPECT_FALSE(CVqFloatWnd::ShouldShowKind(264, TRUE));
}

TEST_F(VqFloatWndTest, TheListShowsDateTimeAndTextOrTheTitleWithItsLink) {
    CVqFloatWnd* window = CVqFloatWnd::Make(main);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(window, CVqFloatWnd::Current());
    // The first entry has a title with a link and no text. The second is plain and has date 0, so
    // its first line shows the time alone.
    const std::string push = Push(263, 2, EntryBytes({20241230, 93000, "大盘点评", 1, ""}) +
                                              EntryBytes({0, 93500, "", 0, "沪指震荡"}));
    EXPECT_EQ(1, Add(*window, push));
    CFloatInfoList& list = window->List();
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ("2024年12月30日09:30:00\r\n", list.GetItem(0).firstLine);
    EXPECT_EQ("大盘点评...\r\n(点击查看更多)\r\n", list.GetItem(0).body);
    EXPECT_EQ("09:35:00\r\n", list.GetItem(1).firstLine);
    EXPECT_EQ("沪指震荡\r\n", list.GetItem(1).body);
    // The body with the link takes two lines and the plain one a single line, which makes the
    // first entry the higher one.
    EXPECT_GT(list.GetItem(0).height, list.GetItem(1).height);
    EXPECT_EQ("实时解盘", window->KindName());

    // Nothing to show, a hidden kind, another answer type.
    EXPECT_EQ(0, Add(*window, Push(263, 0, "")));
    User("实时解盘", "263");
    EXPECT_EQ(0, Add(*window, push));
    std::string other = push;
    // Only the type field is overwritten. The result is 1, as for a push that was shown, yet the
    // list still holds two entries.
    StoreUnaligned<uint16_t>(other.data(), 0x0A01);
    EXPECT_EQ(1, Add(*window, other));
    EXPECT_EQ(2, list.GetCount());

    // The strip's buttons lie from the right; the list keeps the margins.
    CRect client;
    window->GetClientRect(&client);
    EXPECT_EQ(CVqFloatWnd::CloseButton, window->ButtonAt(CPoint(client.right - 5, 10)));
    EXPECT_EQ(CVqFloatWnd::SettingsButton, window->ButtonAt(CPoint(client.right - 40, 10)));
    // This point lies in the gap between the close and settings buttons and belongs to neither.
    EXPECT_EQ(CVqFloatWnd::NoButton, window->ButtonAt(CPoint(client.right - 29, 10)));
    EXPECT_EQ(CVqFloatWnd::ListButton, window->ButtonAt(CPoint(client.right - 70, 10)));
    window->MoveWindow(0, 0, 300, 300);
    CRect listRect;
    list.GetWindowRect(&listRect);
    // GetWindowRect gives screen coordinates, which must be converted before they can be compared
    // with the strip height and the margin.
    window->ScreenToClient(&listRect);
    EXPECT_EQ(CVqFloatWnd::kStripHeight, listRect.top);
    EXPECT_EQ(CVqFloatWnd::kLeftMargin, listRect.left);
    // Only a "more" entry opens: the plain one under the point does nothing.
    EXPECT_EQ(1, list.ItemFromPoint(CPoint(10, list.GetItem(0).height + 2)));
}

TEST_F(VqFloatWndTest, TheAnswerRoadMakesTheWindowOnceAndFeedsIt) {
    InstallCommentaryWindow();
    CFrameAnswerRoad road(main->GetSafeHwnd());
    // Wraps a push in the record that the road expects from a connection. Total and received are
    // equal, so the data counts as complete, and the pointer into the string has to hold only
    // during the call.
    auto feed = [&](const std::string& push) {
        CommNotify record{};
        record.m_hConnection = 7;
        record.m_dwEvent = 32;
        record.m_state = 4;
        record.m_dwTotal = record.m_dwReceived = static_cast<DWORD>(push.size());
        record.m_pData = reinterpret_cast<const BYTE*>(push.data());
        road.OnDataEvent(&record);
    };
    feed(Push(263, 0, ""));
    EXPECT_EQ(nullptr, CVqFloatWnd::Current());  // made for nothing: closed again
    const std::string push = Push(263, 1, EntryBytes({20241230, 93000, "", 0, "一"}));
    feed(push);
    CVqFloatWnd* window = CVqFloatWnd::Current();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->IsWindowVisible());
    // The same push again must find the existing window. The pointer stays the same and the list
    // grows to two entries.
    feed(push);
    EXPECT_EQ(window, CVqFloatWnd::Current());
    EXPECT_EQ(2, window->List().GetCount());
    window->SendMessage(WM_CLOSE);
    EXPECT_EQ(nullptr, CVqFloatWnd::Current());
    // The installed hooks are shared by the process and are emptied again, so later tests start
    // without this window.
    CommentaryWindowHooks() = CommentaryWindowHook{};
}

}  // namespace
