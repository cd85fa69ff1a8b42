/*
 * Passes a table page's data answers to its table and moves the keyboard focus from the page on to
 * it.
 */
#include "pages/TablePageMessages.h"

#include "app/ui/ProgramGlobals.h"
#include "pages/ViewCutPage.h"

bool RouteTablePageMessage(CViewCutPage* page, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    CWnd* table = page->GetMainTable();
    if (message == g_uMsgCommData && table) {
        result = table->SendMessage(message, wParam, lParam);
        return true;
    }
    if (message != WM_SETFOCUS) return false;
    // The table that fills the page takes the keys (rows, Enter).
    result = page->CViewCutPage::WindowProc(message, wParam, lParam);
    // Fetched again, so that a table changed during the page's own focus handling is not used
    // stale.
    table = page->GetMainTable();
    if (table && table->IsWindowVisible() && CWnd::GetFocus() == page) table->SetFocus();
    return true;
}
