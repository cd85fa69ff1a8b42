// Printing and drawing tools through the main window: a command sent to the
// main window reaches the active page.
#include <gtest/gtest.h>

#include <string>

#include "app/ui/VqWinApp.h"
#include "pages/VqBaseView.h"
#include "platform/GuiTask.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/TestInput.h"
#include "tests/app_ui/StartupFixture.h"

namespace {

// The search text also matches "/Type /Pages", the node that groups the pages, so twelve
// characters are compared to leave it out. A file with one such node and one page gives two
// matches and a count of 1.
int CountPdfPages(const std::string& pdf) {
    int pages = 0;
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    }
    return pages;
}

class PagePrintingEndToEnd : public StartupTest {
protected:
    // Answers null when the start fails, when no frame opens, or when the active view is of
    // another class, so callers check it first.
    CVqBaseView* OpenBasePage() {
        if (!app->InitInstance()) return nullptr;
        CFrameWnd* frame = OpenOrActivatePage(12345);  // no template: a split page
        return frame ? dynamic_cast<CVqBaseView*>(frame->GetActiveView()) : nullptr;
    }
};

TEST_F(PagePrintingEndToEnd, PrintCommandToTheMainWindowWritesAOnePagePdf) {
    CVqBaseView* page = OpenBasePage();
    ASSERT_NE(page, nullptr);
    const std::string pdf = home + "printed.pdf";
    // The stub has to exist before the command is sent, because it answers the print dialog and
    // names the output file.
    PdfPrintDialogStub dialog(pdf.c_str());
    app->m_pMainWnd->SendMessage(WM_COMMAND, 57607, 0);
    EXPECT_EQ(1, dialog.m_calls);
    const std::string bytes = testsupport::ReadFileBytes(pdf);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ("%PDF", bytes.substr(0, 4));
    EXPECT_EQ(1, CountPdfPages(bytes));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(PagePrintingEndToEnd, AfterALineToolTheNextClickIsSwallowedAndTheOneAfterStartsIt) {
    CVqBaseView* page = OpenBasePage();
    ASSERT_NE(page, nullptr);
    page->m_bActive = TRUE;
    // The tool command waits for a click before it returns, so the clicks are queued from a posted
    // task that runs during that wait.
    guitask::Post([&] {
        page->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));  // taken by the wait
        page->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 35));
    });
    app->m_pMainWnd->SendMessage(WM_COMMAND, 30084, 0);  // 线段
    ProcessPendingEvents();
    EXPECT_EQ(30084, page->m_nPendingTool);
    // The second point is expected; 40, 30 here would mean that the first click had reached the
    // page.
    EXPECT_EQ(CPoint(50, 35), page->m_ptPress);
}

}  // namespace
