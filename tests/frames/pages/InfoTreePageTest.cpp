// The information tree page: opened with a list, it shows the list in its
// embedded browse dialog; opened again it reuses page and dialog.
#include <gtest/gtest.h>

#include <cstring>

#include "frames/VqMultiDocTemplate.h"
#include "info/InfoListShow.h"
#include "comm/RequestSending.h"
#include "frames/VqChildFrame.h"
#include "info/DlgZiDuroDataBrowse.h"
#include "info/InfoContentShow.h"
#include "pages/info/InfoTreeDisp.h"
#include "info/PimPrompList.h"
#include "pages/VqDoc.h"
#include "pages/info/ViewInfo.h"
#include "platform/ui/Menu.h"
#include "tests/app/EnvironmentFixture.h"
#include "tests/frames/pages/PageFramesSetup.h"

namespace {

constexpr UINT kPageResourceId = 26013;

// Builds a raw list record: the date goes in as a 32-bit number at byte 3, the title at byte 11.
// The value-initialised item leaves every other byte zero, and since the copy leaves out the
// title's terminator, those zeros also end the text. A title must therefore be shorter than the
// space after byte 11.
InfoItem Item(const char* title, int32_t date) {
    InfoItem item{};
    std::memcpy(item.data() + 3, &date, 4);
    std::memcpy(item.data() + 11, title, std::strlen(title));
    return item;
}

class InfoTreePageTest : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        // An item another window left pending would be selected in the list.
        PendingInfoItemIndex() = -1;
        pagetest::OpenPageFramesMain(app, main, manager);
        // A fatal assertion inside the helper only returns from the helper, so without this check
        // the lines below would go on to use a manager that may still be null.
        if (HasFatalFailure()) return;
        auto* t = new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CVqDoc), RUNTIME_CLASS(CVqChildFrame),
                                          RUNTIME_CLASS(CInfoTreeDisp));
        manager->AddDocTemplate(t);
        CVqDocManager::SetPageTemplate(kInfoTreePageTemplate, t);
        // Answers each request with its own length, so the sender sees a complete send.
        SetServerRequestRecorder([](const void*, int length, int, int) { return length; });
        // The opener is process-wide state: the one in place is kept here and put back in
        // TearDown, so other tests find it unchanged.
        previous = SetInfoTreePageOpener(nullptr);
        InstallInfoContentShowers();
    }
    void TearDown() override {
        SetInfoTreePageOpener(previous);
        SetServerRequestRecorder({});
        pagetest::ClosePageFramesMain(app, main);
        EnvironmentFixture::TearDown();
    }
    CWinApp app{"资讯树页测试"};
    // Both pointers stay null until OpenPageFramesMain fills them in SetUp.
    CMDIFrameWnd* main = nullptr;
    CVqDocManager* manager = nullptr;
    InfoTreePageOpener previous = nullptr;
};

TEST_F(InfoTreePageTest, AnIndexListShowsInThePagesDialogAndTheSecondReusesIt) {
    InfoTreePageList list;
    list.pathKey = "%s特色资讯路径";
    list.title = "演示-特色";
    list.treeFile = "infopath.ini";
    // The older item is given first on purpose: row 0 is expected to show 20240301, so the test
    // also covers the newest-first order.
    list.entries = {Item("旧闻", 20240101), Item("新闻", 20240301)};
    ASSERT_TRUE(OpenInfoTreePageList(list));
    auto* frame = dynamic_cast<CVqChildFrame*>(main->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    auto* page = dynamic_cast<CInfoTreeDisp*>(frame->GetActiveView());
    ASSERT_NE(page, nullptr);
    CDlgZiDuroDataBrowse* dialog = page->FindContentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->TemplateId(), static_cast<UINT>(CDlgZiDuroDataBrowse::IDD_EMBEDDED));
    ASSERT_EQ(dialog->TitleList().GetItemCount(), 2);
    EXPECT_EQ(dialog->TitleList().GetItemText(0, 0), "2024年03月01日00:00:01  新闻");
    // A search from -1 begins before the first row, so a result of 0 means that row 0 itself is
    // selected.
    EXPECT_EQ(dialog->TitleList().GetNextItem(-1, LVNI_SELECTED), 0) << "the featured list's first entry";

    // The dialog covers the page, also after a resize.
    CRect client, covered;
    page->GetClientRect(&client);
    dialog->GetWindowRect(&covered);
    EXPECT_EQ(covered.Width(), client.Width());
    // The new frame size forces a layout. Both rectangles are read again afterwards, and only
    // their sizes are compared, because one is in client and the other in screen coordinates.
    frame->MoveWindow(CRect(0, 0, 500, 300));
    page->GetClientRect(&client);
    dialog->GetWindowRect(&covered);
    EXPECT_EQ(covered.Height(), client.Height());

    InfoTreePageList clear;
    // Mode 2 with no entries empties the list, from two rows to none, while the dialog pointer
    // stays the same.
    clear.mode = 2;
    ASSERT_TRUE(OpenInfoTreePageList(clear));
    EXPECT_EQ(page->FindContentDialog(), dialog);
    EXPECT_EQ(dialog->TitleList().GetItemCount(), 0);
    // Another active page: the featured reply's page still comes up.
    EXPECT_EQ(ShowInfoContent(frame, InfoShowArgs{}, kShowInInfoPage), nullptr) << "no information page in front";
}

// The dialog's content is the information page the page views make for it:
// a child of the dialog under the content id, without its index strip.
TEST_F(InfoTreePageTest, TheDialogsContentIsAnInformationPageWithoutItsIndexStrip) {
    InfoTreePageList list;
    list.mode = 2;
    ASSERT_TRUE(OpenInfoTreePageList(list));
    auto* frame = dynamic_cast<CVqChildFrame*>(main->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    auto* page = dynamic_cast<CInfoTreeDisp*>(frame->GetActiveView());
    ASSERT_NE(page, nullptr);
    CDlgZiDuroDataBrowse* dialog = page->FindContentDialog();
    ASSERT_NE(dialog, nullptr);
    auto* content = dynamic_cast<CViewInfo*>(dialog->ContentWindow());
    ASSERT_NE(content, nullptr);
    // The cast turns the window pointer into its interface part, whose address may differ from
    // that of the whole object.
    EXPECT_EQ(dialog->ContentView(), static_cast<IInfoPageView*>(content));
    EXPECT_EQ(content->GetParent(), dialog);
    EXPECT_EQ(content->GetDlgCtrlID(), static_cast<int>(CDlgZiDuroDataBrowse::kContentViewId));
    // Tests the window's own style bit, as IsWindowVisible would also depend on every parent being
    // visible.
    EXPECT_NE(content->GetStyle() & WS_VISIBLE, 0u);
    EXPECT_TRUE(content->AreTabsHidden());
}

TEST_F(InfoTreePageTest, BackIsGreyedOnThePageForItHasNoStepToTake) {
    InfoTreePageList list;
    list.pathKey = "%s特色资讯路径";
    list.title = "演示-特色";
    list.treeFile = "infopath.ini";
    list.entries = {Item("新闻", 20240301)};
    ASSERT_TRUE(OpenInfoTreePageList(list));
    // The tree page must be the active view, or the greyed state below would say nothing about it.
    ASSERT_NE(dynamic_cast<CInfoTreeDisp*>(main->GetActiveFrame()->GetActiveView()), nullptr);
    CMenu menu;
    menu.CreatePopupMenu();
    // The item starts out enabled, so the grey state checked below can only come from the update
    // pass.
    menu.AppendMenu(MF_STRING, 30009, "返回\tEsc");
    UpdateMenuCommands(&menu, main, TRUE);
    EXPECT_NE(menu.GetMenuState(30009, MF_BYCOMMAND) & MF_GRAYED, 0u);
    menu.DestroyMenu();
}

}  // namespace
