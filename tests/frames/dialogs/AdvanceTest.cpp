// The feedback dialog: the 3092 packet's units and padding, the text sent
// with its kind after the version line, and nothing lost or sent without
// a text or a server.
#include "dialogs/tools/Advance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/RequestHeader.h"
#include "comm/RequestSending.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

TEST(AdvancePacketTest, TheTextFillsWholeEightByteUnitsPaddedWithZeros) {
    // Each size is 20 header bytes plus 8 per unit: 17 characters need 3 units, 20 + 24 = 44,
    // while 16 fill exactly 2 and get no extra unit.
    const struct {
        int length;
        size_t packet;
        int16_t count;
    } cases[] = {{16, 36, 2}, {17, 44, 3}, {1, 28, 1}};
    for (const auto& c : cases) {
        const std::string text(static_cast<size_t>(c.length), 'a');
        const std::vector<BYTE> packet = CAdvance::MakePacket(3092, text.data(), c.length);
        ASSERT_EQ(c.packet, packet.size()) << c.length;
        RequestHeader head{};
        std::memcpy(&head, packet.data(), sizeof head);
        EXPECT_EQ(3092, head.m_wType);
        // The key keeps the unpadded length, the one place where text and padding can be told
        // apart.
        EXPECT_EQ(c.length, head.m_lKey);
        EXPECT_EQ(c.count, head.m_nCount);
        // For 17 characters this checks the last 7 bytes; for 16 there is no padding and the loop
        // does not run.
        for (size_t i = sizeof head + static_cast<size_t>(c.length); i < packet.size(); ++i) EXPECT_EQ(0, packet[i]);
    }
    EXPECT_TRUE(CAdvance::MakePacket(3092, "", 0).empty());
}

class AdvanceTest : public mainframetest::MainFrameFixture {
protected:
    using Dialog = testsupport::ScriptedModal<CAdvance>;
    void TearDown() override {
        // The recorder captures this fixture, so it must be gone before the fixture is.
        SetServerRequestRecorder(nullptr);
        MainFrameFixture::TearDown();
    }
    void Record() {
        SetServerRequestRecorder([this](const void* data, int length, int, int serverClass) {
            packets.emplace_back(static_cast<const char*>(data), static_cast<size_t>(length));
            classes.push_back(serverClass);
            // Answers as a send that took every byte would.
            return length;
        });
    }
    std::vector<std::string> packets;
    std::vector<int> classes;
};

TEST_F(AdvanceTest, ASubmissionSendsTheKindAfterTheVersionLineAndEmptiesTheText) {
    NewChild();
    Record();
    Dialog dialog;
    dialog.m_strVersionText = "corvelstar(corvelstar.exe)8.00";
    CString left;
    bool focused = false;
    dialog.step = [&](Dialog& d) {
        // The step runs inside DoModal, while the window exists; what it reads is kept in locals
        // declared outside and checked afterwards.
        d.SendMessage(WM_COMMAND, IDOK, 0);  // no text: nothing goes, the edit takes the focus
        focused = CWnd::GetFocus() == d.GetDlgItem(CAdvance::IDC_TEXT);
        d.CheckRadioButton(CAdvance::IDC_SUGGESTION, CAdvance::IDC_NO_CONNECTION, CAdvance::IDC_BUG);
        d.SetDlgItemText(CAdvance::IDC_TEXT, "图表不刷新");
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "feedback.png").c_str()));
        d.SendMessage(WM_COMMAND, IDOK, 0);
        d.GetDlgItemText(CAdvance::IDC_TEXT, left);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
    EXPECT_TRUE(focused);
    // One packet from two OK commands: the first, with an empty edit, sent nothing.
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(1, classes[0]);
    const std::string& packet = packets[0];
    RequestHeader head{};
    std::memcpy(&head, packet.data(), sizeof head);
    // Built from a bare pointer, so it ends at the first zero byte and leaves the padding out. The
    // key is one larger than this text because it counts the terminating zero as well.
    const std::string text(packet.data() + sizeof head);
    EXPECT_EQ(static_cast<int>(text.size()) + 1, head.m_lKey);
    EXPECT_EQ(0u, text.find("corvelstar(corvelstar.exe)8.00\r\n报告BUG\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\n图表不刷新\r\n\r\n\r\n\r\n"));
    EXPECT_TRUE(left.IsEmpty());
}

TEST_F(AdvanceTest, WithoutAServerTheTextStaysAndTheTraderIsTold) {
    NewChild();
    // Record() is not called here, so no recorder takes the request and the dialog finds no
    // server.
    Dialog dialog;
    CString left;
    dialog.step = [&](Dialog& d) {
        d.SetDlgItemText(CAdvance::IDC_TEXT, "建议增加功能");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        d.GetDlgItemText(CAdvance::IDC_TEXT, left);
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    };
    dialog.DoModal();
    // The text is emptied only after a send; here it must survive for another try.
    EXPECT_STREQ("建议增加功能", left.GetString());
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_STREQ("由于没有连接服务器，无法完成此功能。", boxes.calls[0].text.GetString());
}

}  // namespace
