// The publishing window with the HTML editor: the tool bar above the
// editor, the text in and out, the document commands the window sends, the
// tool bar's toggle, and a picture of the window with a formatted item.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/InfoServiceTable.h"
#include "controls/PublishEditor.h"
#include "html/editor/view/PublishHtmlEditor.h"
#include "info/InfoSend.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

class PublishHtmlEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        previous = SetPublishEditorMaker(nullptr);
        InstallPublishHtmlEditor();
        CInfoServiceTable::Session& session = GetInfoServiceTable().GetSession();
        session = {};
        session.publishRights = 0x10000000u | 0x0F800000u;
        session.starSwitch = 1;
        owner = new CFrameWnd;  // a frame deletes itself with its window
        ASSERT_TRUE(owner->Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
        dialog = OpenInfoSendDialog(owner);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->Editor(), nullptr);
        Settle();
    }
    void TearDown() override {
        if (dialog && ::IsWindow(dialog->GetSafeHwnd())) dialog->DestroyWindow();
        if (owner && ::IsWindow(owner->GetSafeHwnd())) owner->DestroyWindow();
        SetPublishEditorMaker(previous);
        GetInfoServiceTable().GetSession() = {};
    }
    void Settle() { ProcessPendingEvents(60); }
    // Loads the text and waits until the editor shows it.
    bool Show(const char* html, const char* marker) {
        dialog->Editor()->SetHtml(html);
        for (int i = 0; i < 200; ++i) {
            ProcessPendingEvents(10);
            if (dialog->Editor()->GetHtml().Find(marker) >= 0) return true;
        }
        return false;
    }
    CRect ChildRect(CWnd* child) const {
        CRect rect;
        child->GetWindowRect(&rect);
        dialog->ScreenToClient(&rect);
        return rect;
    }

    CWinApp app{"资讯录入测试"};
    CFrameWnd* owner = nullptr;
    CInfoSend* dialog = nullptr;
    PublishEditorMaker previous = nullptr;
    MessageBoxRecorder boxes;
};

TEST_F(PublishHtmlEditorTest, TheToolBarSitsAboveTheEditorAndHidesOnTheToggle) {
    CWnd* bar = dialog->Editor()->ToolBar();
    ASSERT_NE(bar, nullptr);
    const CRect barRect = ChildRect(bar);
    const CRect placeholder = ChildRect(dialog->GetDlgItem(CInfoSend::IDC_EDITOR));
    EXPECT_EQ(barRect.left, 0);
    EXPECT_EQ(barRect.Height(), 28);
    EXPECT_EQ(barRect.bottom, placeholder.top);
    EXPECT_GT(barRect.Width(), 12);
    EXPECT_TRUE(boxes.calls.empty());
    dialog->SendMessage(WM_COMMAND, 33318, 0);
    Settle();
    EXPECT_FALSE(bar->IsWindowVisible());
    dialog->SendMessage(WM_COMMAND, 33318, 0);
    Settle();
    EXPECT_TRUE(bar->IsWindowVisible());
}

TEST_F(PublishHtmlEditorTest, TheItemsTextGoesInAndOutAndClearEmptiesIt) {
    ASSERT_TRUE(Show("<p><b>Bold</b> text</p>", "Bold"));
    const CString html = dialog->Editor()->GetHtml();
    EXPECT_NE(html.Find("<B>Bold</B>"), -1) << html.GetString();
    dialog->SendMessage(WM_COMMAND, CInfoSend::IDC_CLEAR, 0);
    Settle();
    EXPECT_EQ(dialog->Editor()->GetHtml().Find("Bold"), -1);
}

TEST_F(PublishHtmlEditorTest, TheWindowShowsAFormattedItemUnderTheEditorsToolBar) {
    dialog->TitleBox().SetWindowText("今日策略");
    ASSERT_TRUE(Show("<p><font color=#ff0000 style='font-size: 24px'>红色标题 red</font></p>"
                     "<table rules=all bordercolor=#0000ff width=60%><tr><td>股票</td><td>600000</td></tr></table>",
                     "600000"));
    const CRect editor = ChildRect(dialog->GetDlgItem(CInfoSend::IDC_EDITOR));
    // The red heading shows on the surface once the load has been shown.
    ImageData image;
    int red = 0;
    for (int i = 0; i < 100 && red <= 30; ++i) {
        ProcessPendingEvents(20);
        image = RenderWindowToImage(dialog);
        ASSERT_FALSE(image.IsNull());
        red = 0;
        for (int y = editor.top; y < editor.bottom && y < image.height; ++y)
            for (int x = editor.left; x < editor.right && x < image.width; ++x) {
                const COLORREF c = image.ColorAt(x, y);
                if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) ++red;
            }
    }
    EXPECT_GT(red, 30);
    if (const char* shot = std::getenv("CORVEL_INFO_SEND_SHOT")) SaveImageDataToPng(image, shot);
}

}  // namespace
