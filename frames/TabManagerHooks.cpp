/*
 * Supplies the tab manager with three callbacks: reading a frame's page name, checking a name
 * against the registry, and replacing the open pages with a group's first page. That replacement
 * remembers the active page's stock, closes the page windows, opens the named layout, and then
 * puts the stock back and requests the page's data.
 */
#include "frames/TabManagerHooks.h"

#include <vector>

#include "app/PageRecord.h"
#include "data/StockInfo.h"
#include "bars/tabs/TabManagerWnd.h"
#include "frames/ChildFrame.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"
#include "frames/VqChildFrame.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageRegistry.h"
#include "pages/PageRequests.h"
#include "pages/ViewCutPage.h"

namespace {

CString PageNameOf(CWnd* child) {
    auto* frame = dynamic_cast<CVqChildFrame*>(child);
    return frame && frame->HasPageRecord() ? frame->PageRecordRef().m_strName : CString();
}

bool PageKnown(const CString& name) {
    PageRecord record;
    return GetPageRegistry()->ReadPage(name.GetString(), &record) != 0;
}

// Closes every page window of the main frame.
void CloseAllPages() {
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CWnd* client = main ? main->GetMDIClient() : nullptr;
    if (!client) return;
    // Handles are gathered before any close, because destroying a window during the sibling walk
    // would break the chain. Each handle is tested again later, since closing one page may already
    // have taken another with it.
    std::vector<HWND> pages;
    for (CWnd* c = client->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (dynamic_cast<CVqChildFrame*>(c)) pages.push_back(c->GetSafeHwnd());
    for (HWND page : pages)
        if (::IsWindow(page)) ::SendMessage(page, WM_CLOSE, 0, 0);
}

// The group's first page takes the place of every open page and shows the
// stock the active page showed.
void OpenFirstPage(const CString& name) {
    bool hadStock = false;
    StockInfo stock{};
    if (CVqChildFrame* active = GetActiveChildFrame(nullptr)) {
        CViewCutPage* page = active->GetActiveCutPage();
        if (const StockInfo* current = page ? page->GetCurrentStock() : nullptr) {
            // Copied by value: the pointer comes from a page that CloseAllPages is about to close.
            stock = *current;
            hadStock = true;
        }
    }
    CloseAllPages();
    auto* opened = dynamic_cast<CVqChildFrame*>(PageFrames().OpenLayout(name.GetString()));
    if (!opened) return;
    opened->RecalcLayout();
    // Without a remembered stock the new page keeps whatever it opened with.
    if (CViewCutPage* page = hadStock ? opened->GetActiveCutPage() : nullptr) page->ShowStockRecord(&stock, 0);
    RequestPageData(opened);
}

}  // namespace

void InstallTabManagerHooks() {
    TabManagerPageHooks hooks;
    hooks.pageNameOf = &PageNameOf;
    hooks.pageKnown = &PageKnown;
    hooks.openFirstPage = &OpenFirstPage;
    SetTabManagerPageHooks(hooks);
}
