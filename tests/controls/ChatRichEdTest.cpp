// The chat rich edit: trimming at its limit, held lines, the time stamp,
// the focus, and links.
#include "controls/ChatRichEd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Time.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Puts the chat and a plain edit side by side in one host. The edit gives the focus somewhere else
// to be, and a recording opener stands in for the real one, so a click on a link launches nothing.
class ChatRichEdTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(chat.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, RECT{0, 0, 380, 200}, &host, 7));
        ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, RECT{0, 210, 200, 230}, &host, 8));
        // The call hands back the opener it replaces, which TearDown puts in again. The lambda
        // captures the fixture, so it must not stay installed after the test.
        previous = SetAddressOpener([this](const CString& address) {
            opened.emplace_back(address.GetString());
            return TRUE;
        });
    }
    void TearDown() override {
        SetAddressOpener(previous);
        host.DestroyWindow();
    }
    CWnd host;
    CChatRichEd chat;
    CEdit other;
    AddressOpener previous;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(ChatRichEdTest, TextPastTheLimitLosesItsOldestFiftyThousandCharacters) {
    // Without the stamp the length counts only the text given here.
    chat.m_bTimeStamp = 0;
    // 124,999 Chinese characters and a line break: 125,000 characters.
    std::string block;
    for (int i = 0; i < 124999; ++i) block += "字";
    block += "\n";
    chat.AppendText(block.c_str(), RGB(0, 0, 0));
    EXPECT_EQ(125000, chat.GetTextLength());
    chat.AppendText("a\n", RGB(255, 0, 0));  // at exactly 125,000: kept
    EXPECT_EQ(125002, chat.GetTextLength());
    // The limit is checked against the length before the new text goes in: 125,002 is past
    // 125,000, so 125,002 - 50,000 + 2 = 75,004. The append before it found exactly 125,000 and
    // cut nothing.
    chat.AppendText("b\n", RGB(255, 0, 0));  // past it: the first 50,000 go
    EXPECT_EQ(75004, chat.GetTextLength());
}

TEST_F(ChatRichEdTest, HeldLinesNeverReachTheWindowAndTheFocusStaysPut) {
    other.SetFocus();
    chat.m_bHold = 1;
    chat.AppendLine("held\n", RGB(0, 0, 0));
    EXPECT_EQ(0, chat.GetTextLength());
    ASSERT_EQ(1u, chat.m_heldLines.size());
    // Clearing the flag does not send the held line on: the window text checked below has only the
    // line appended afterwards.
    chat.m_bHold = 0;
    {
        // The test clock takes milliseconds, hence the factor 1000. It is fixed only for this
        // scope, which must enclose the append because the stamp is made there.
        timeutil::ScopedTestClock clock(CTime(2024, 1, 5, 9, 30, 5).GetTime() * 1000);
        chat.AppendLine("开盘\n", RGB(200, 0, 0));
    }
    CString text;
    chat.GetWindowText(text);
    EXPECT_EQ(CString("09:30:05 开盘\n"), text);
    EXPECT_EQ(&other, CWnd::GetFocus());
    EXPECT_TRUE(RenderWindowToPng(&chat, (testsupport::MakeScratchDir("chat") + "chat_rich_edit.png").c_str()));
}

TEST_F(ChatRichEdTest, ALinkClickKeepsTheSelectionAndOpensOnlyWebAndMailAddresses) {
    chat.m_bTimeStamp = 0;
    chat.AppendText("see http://x.cn/a then file:///etc/passwd\n", RGB(0, 0, 0));
    CHARFORMAT link{};
    link.cbSize = sizeof link;
    link.dwMask = CFM_LINK;
    link.dwEffects = CFE_LINK;
    const struct {
        // Character positions, with the end exclusive: "see " takes 4, the web address 13 (4 to
        // 17), " then " 6, and the file address 18 (23 to 41).
        long from, to;
    } runs[] = {{4, 17}, {23, 41}};
    for (const auto& run : runs) {
        // The format goes to the selected text, so each run has to be selected first.
        chat.SetSel(run.from, run.to);
        chat.SetSelectionCharFormat(link);
    }
    // Selects "see", outside both links, so a click that moved the selection would show.
    chat.SetSel(0, 3);
    for (const auto& run : runs) {
        // Aims at the fourth character of the link; the few pixels added below move the point from
        // the character's corner into its body.
        const CPoint at = chat.PosFromChar(static_cast<UINT>(run.from + 3));
        CHARRANGE hit{};
        ASSERT_TRUE(chat.LinkRangeAt(CPoint(at.x + 2, at.y + 4), hit));
        EXPECT_EQ(run.from, hit.cpMin);
        EXPECT_EQ(run.to, hit.cpMax);
        SimulateClick(&chat, CPoint(at.x + 2, at.y + 4));
        CHARRANGE selection{};
        chat.GetSel(selection);
        EXPECT_EQ(0, selection.cpMin);
        EXPECT_EQ(3, selection.cpMax);
    }
    // Both links were hit and clicked, but only the web address reached the opener.
    EXPECT_EQ(std::vector<std::string>{"http://x.cn/a"}, opened);
}
