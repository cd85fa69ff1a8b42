// The dialog bar base: laid out from its template, docked by the frame,
// floated and docked again by a double click on its free area.
#include "controls/DialogBarBase.h"

#include <gtest/gtest.h>

#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kBarTemplate = 9301;

class DialogBarBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        DialogTemplate t;
        t.id = kBarTemplate;
        t.style = WS_CHILD;
        t.rect = RECT{0, 0, 200, 20};
        t.items = {DialogItem("Button", 1201, "板块", WS_VISIBLE | BS_PUSHBUTTON, {2, 2, 40, 14})};
        RegisterDialogTemplate(t);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "框架", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override {
        if (IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    CFrameWnd* frame = nullptr;
};

}  // namespace

TEST_F(DialogBarBaseTest, ADoubleClickOnTheFreeAreaFloatsTheBarAndAnotherDocksIt) {
    CDialogBarBase bar;
    ASSERT_TRUE(bar.Create(frame, kBarTemplate, WS_VISIBLE | CBRS_TOP, 4101));
    ASSERT_NE(nullptr, bar.GetDlgItem(1201));
    bar.EnableDocking(CBRS_ALIGN_TOP);
    ASSERT_TRUE(frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP));
    EXPECT_FALSE(bar.IsFloating());
    CRect client;
    bar.GetClientRect(&client);
    // Nothing is drawn around the bar: its corner shows the face colour.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RenderWindowToImage(&bar).ColorAt(0, 0));
    const CPoint free(client.right - 5, client.bottom / 2);
    SimulateDoubleClick(&bar, free);
    EXPECT_TRUE(bar.IsFloating());
    SimulateDoubleClick(&bar, free);
    EXPECT_FALSE(bar.IsFloating());
    // A bar that may not dock stays where it is.
    bar.EnableDocking(0);
    SimulateDoubleClick(&bar, free);
    EXPECT_FALSE(bar.IsFloating());
}
