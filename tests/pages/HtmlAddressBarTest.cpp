// The browser view's address bar: Enter in the address field and 转到 open
// the typed address in the view the bar belongs to, only there; an empty
// field lets Enter pass; browse mode 0 takes the bar away.
#include "PageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pages/info/HtmlAddressBar.h"
#include "pages/info/standin/VqHtmlManView.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/RenderImage.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

// Works the address bar of a live browser view by both of its routes: Enter fed to the combo box's
// PreTranslateMessage, and the button's command sent to the bar. Either way the address ends up in
// the view's Opened list, so the cases compare that list after each step. The bar is fetched from
// the view and takes its width from it, which is why SetUp gives the view a fixed size of 500 by
// 300 first.
struct HtmlAddressBarTest : PageFixture {
    std::unique_ptr<CVqHtmlManView> view;

    void SetUp() override {
        PageFixture::SetUp();
        view = std::make_unique<CVqHtmlManView>();
        ASSERT_TRUE(view->Create(frame, 1001));
        view->MoveWindow(CRect(0, 0, 500, 300));
        view->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // The window goes before its C++ object and before the base fixture takes down the frame
        // it sits in; the handle test covers a Create that failed.
        if (view && view->GetSafeHwnd()) view->DestroyWindow();
        view.reset();
        PageFixture::TearDown();
    }
    static BOOL Enter(CComboBox& box) {
        // A hand-made key press with a repeat count of 1. TRUE from PreTranslateMessage means the
        // key was consumed and would not be dispatched.
        MSG msg{box.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
        return box.PreTranslateMessage(&msg);
    }
};

}  // namespace

TEST_F(HtmlAddressBarTest, EnterInTheFieldOpensTheTypedAddressOnceAndGoesNoFurther) {
    CHtmlAddressBar* bar = view->GetAddressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDlgCtrlID(), static_cast<int>(CHtmlAddressBar::kBarId));
    CAddressComboBox& box = bar->GetAddressBox();
    ASSERT_NE(box.GetSafeHwnd(), nullptr);
    EXPECT_EQ(box.GetDlgCtrlID(), static_cast<int>(CHtmlAddressBar::kComboId));
    // Its own controls only: the label, the field and 转到.
    CString label;
    // The label has the id IDC_STATIC, -1, which reads 0xFFFF as a 16-bit control id.
    ASSERT_NE(bar->GetDlgItem(0xFFFF), nullptr);
    bar->GetDlgItem(0xFFFF)->GetWindowText(label);
    EXPECT_EQ(label, "地址：");
    int children = 0;
    // Walks direct children only, so a window nested inside the combo box does not count.
    for (CWnd* child = bar->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, 3);

    EXPECT_FALSE(Enter(box)) << "an empty field lets Enter pass";
    EXPECT_TRUE(view->Opened().empty());

    box.SetWindowText("http://127.0.0.1/a.htm");
    EXPECT_TRUE(Enter(box)) << "swallowed";
    ASSERT_EQ(view->Opened().size(), 1u);
    EXPECT_EQ(view->Opened()[0], "http://127.0.0.1/a.htm");
    EXPECT_EQ(view->GetLocationURL(), "http://127.0.0.1/a.htm");

    // Other keys take their usual way.
    MSG letter{box.GetSafeHwnd(), WM_KEYDOWN, 'A', 1, 0, {0, 0}};
    // The field still holds an address, so FALSE here is due to the key and not to an empty field.
    EXPECT_FALSE(box.PreTranslateMessage(&letter));
    EXPECT_EQ(view->Opened().size(), 1u);
}

TEST_F(HtmlAddressBarTest, GoOpensTheFieldsAddressOnlyInsideABrowserView) {
    CHtmlAddressBar* bar = view->GetAddressBar();
    ASSERT_NE(bar, nullptr);
    CWnd* go = bar->GetDlgItem(static_cast<int>(CHtmlAddressBar::kGoButton));
    ASSERT_NE(go, nullptr);
    CString caption;
    go->GetWindowText(caption);
    EXPECT_EQ(caption, "转到");
    EXPECT_TRUE(go->IsWindowEnabled());

    // BN_CLICKED is 0, so the bare button id in wParam is the same command a click sends.
    bar->SendMessage(WM_COMMAND, CHtmlAddressBar::kGoButton, 0);
    EXPECT_TRUE(view->Opened().empty()) << "an empty field opens nothing";
    bar->GetAddressBox().SetWindowText("file:///tmp/page.htm");
    bar->SendMessage(WM_COMMAND, CHtmlAddressBar::kGoButton, 0);
    ASSERT_EQ(view->Opened().size(), 1u);
    EXPECT_EQ(view->Opened()[0], "file:///tmp/page.htm");

    // The same bar in another parent: 转到 does nothing, Enter is swallowed.
    CHtmlAddressBar elsewhere;
    // The parent is the frame, so this bar has no browser view around it.
    ASSERT_TRUE(elsewhere.CreateOn(frame));
    elsewhere.GetAddressBox().SetWindowText("http://127.0.0.1/b.htm");
    elsewhere.SendMessage(WM_COMMAND, CHtmlAddressBar::kGoButton, 0);
    // Enter is consumed because the field has text, whether or not a view opens it; the count
    // stays at the one address opened above.
    EXPECT_TRUE(Enter(elsewhere.GetAddressBox()));
    EXPECT_EQ(view->Opened().size(), 1u);
    elsewhere.DestroyWindow();
}

TEST_F(HtmlAddressBarTest, TheBarLiesOverTheViewsTopUntilBrowseModeZeroRemovesIt) {
    CHtmlAddressBar* bar = view->GetAddressBar();
    ASSERT_NE(bar, nullptr);
    CRect rect;
    bar->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, so they are converted before comparing with the
    // view's origin. The later width check needs no conversion.
    view->ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 500, CHtmlAddressBar::kHeight));
    view->MoveWindow(CRect(0, 0, 640, 300));
    bar->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 640) << "it follows the view's width";
    bar->GetAddressBox().SetWindowText("http://127.0.0.1/a.htm");
    // When the variable is set the picture is kept in that folder. The slash is added for that
    // case only, as the scratch folder's path is joined to the file name as it comes.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string folder = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("address-bar");
    // Only the success of rendering and writing is checked, not the pixels.
    EXPECT_TRUE(RenderWindowToPng(view.get(), (folder + "address-bar.png").c_str()));

    view->SetBrowseMode(1);
    EXPECT_NE(view->GetAddressBar(), nullptr);
    // From here on the pointer in bar must not be used.
    view->SetBrowseMode(0);
    EXPECT_EQ(view->GetAddressBar(), nullptr);
    view->SetBrowseMode(1);
    EXPECT_EQ(view->GetAddressBar(), nullptr) << "removed for good";
}
