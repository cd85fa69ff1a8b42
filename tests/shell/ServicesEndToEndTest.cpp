// Services through the whole program: the tip of the day at start-up, and
// printing and drawing tools, whose commands sent to the main window reach
// the active page.
#include <gtest/gtest.h>

#include <string>

#include "app/ui/PageOpening.h"
#include "controls/TipDlg.h"
#include "pages/VqBaseView.h"
#include "platform/GuiTask.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/TestInput.h"
#include "tests/shell/StartupFixture.h"

namespace {

// The search text is also the start of "/Type /Pages", the page tree node of a PDF, so twelve
// characters are compared to leave those out. A file with one "/Type /Pages" and one "/Type /Page"
// gives 1.
int CountPdfPages(const std::string& pdf) {
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

class ServicesEndToEnd : public StartupTest {
protected:
    // Starts the program itself, so a test must not call InitInstance as well. Null if start-up
    // fails, no frame opens or the active view is of another class; callers assert on it before
    // going on.
    CVqBaseView* OpenBasePage() {
        if (!app->InitInstance()) return nullptr;
        CFrameWnd* frame = OpenOrActivatePage(12345);  // no template: a split page
        return frame ? dynamic_cast<CVqBaseView*>(frame->GetActiveView()) : nullptr;
    }
};

TEST_F(ServicesEndToEnd, PrintCommandToTheMainWindowWritesAOnePagePdf) {
    CVqBaseView* page = OpenBasePage();
    ASSERT_NE(page, nullptr);
    const std::string pdf = home + "printed.pdf";
    // Must be in place before the command is sent, since SendMessage returns only when the command
    // has been handled.
    PdfPrintDialogStub dialog(pdf.c_str());
    app->m_pMainWnd->SendMessage(WM_COMMAND, 57607, 0);
    EXPECT_EQ(1, dialog.m_calls);
    const std::string bytes = testsupport::ReadFileBytes(pdf);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ("%PDF", bytes.substr(0, 4));
    EXPECT_EQ(1, CountPdfPages(bytes));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(ServicesEndToEnd, AfterALineToolTheNextClickIsSwallowedAndTheOneAfterStartsIt) {
    CVqBaseView* page = OpenBasePage();
    ASSERT_NE(page, nullptr);
    page->m_bActive = TRUE;
    // Queued before the command because the tool's wait runs inside SendMessage: clicks posted
    // after that call would come too late to end it.
    guitask::Post([&] {
        page->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));  // taken by the wait
        page->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 35));
    });
    app->m_pMainWnd->SendMessage(WM_COMMAND, 30084, 0);  // 线段
    // Delivers the second click, still queued when the wait ended, so the press point is (50, 35)
    // and not (40, 30).
    ProcessPendingEvents();
    EXPECT_EQ(30084, page->m_nPendingTool);
    EXPECT_EQ(CPoint(50, 35), page->m_ptPress);
}

TEST_F(ServicesEndToEnd, StartUpShowsTheFirstTipAndNextTheSecond) {
    // Written before InitInstance because the tip window opens during start-up; each line is one
    // tip.
    testsupport::WriteFileBytes(home + "Setting/tips.txt", "第一条提示\n第二条提示\n");
    ASSERT_TRUE(app->InitInstance());
    HWND shown = ::FindWindow(nullptr, "每日提示");
    ASSERT_NE(shown, nullptr);
    auto* tips = static_cast<CTipDlg*>(CWnd::FromHandle(shown));
    CString text;
    tips->GetDlgItemText(CTipDlg::IDC_TIPSTRING, text);
    EXPECT_EQ(CString("第一条提示"), text);
    tips->SendMessage(WM_COMMAND, MAKEWPARAM(CTipDlg::IDC_NEXTTIP, BN_CLICKED), 0);
    tips->GetDlgItemText(CTipDlg::IDC_TIPSTRING, text);
    EXPECT_EQ(CString("第二条提示"), text);
    tips->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(ServicesEndToEnd, WorkspaceCommandOpensTheManagerModally) {
    ASSERT_TRUE(app->InitInstance());
    bool seen = false;
    // The modal dialog holds up the SendMessage below until it closes, so the task that finds and
    // cancels it has to be queued first.
    guitask::Post([&] {
        HWND dialog = ::FindWindow(nullptr, "设置/打开工作区...");
        seen = dialog != nullptr;
        if (dialog) ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    app->m_pMainWnd->SendMessage(WM_COMMAND, 1000, 0);
    EXPECT_TRUE(seen);
    EXPECT_EQ(nullptr, ::FindWindow(nullptr, "设置/打开工作区..."));
}

}  // namespace
