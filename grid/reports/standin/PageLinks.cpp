/*
 * Passes a grid's requests to show a stock on to the page framework, and answers 0, FALSE or null
 * when the page, frame or document manager is absent. Single stocks go to ShowStockRecord or, for
 * linked panes, to ShowStockInLinkedPanes, and their results come back unchanged.
 * ShowStockWithList hands over the stepping list before it shows the stock.
 */
#include "grid/reports/standin/PageLinks.h"

#include "app/ui/VqWinApp.h"
#include "data/StockInfo.h"
#include "pages/VqDocManager.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

BOOL IsSplitPageHost(CViewCutPage* page) { return page && page->FindParentSplitView() != nullptr; }

BOOL PageTabBarHasEntries(CViewCutPage*) { return FALSE; }

int FrameOpenStockInPage(CVqChildFrame*, CViewCutPage* page, const StockInfo* stock) {
    return page ? page->ShowStockRecord(stock, 1) : 0;
}

int PageOpenStock(CViewCutPage* page, const StockInfo* stock) {
    return page ? page->ShowStockInLinkedPanes(13, stock, 1, 0) : 0;
}

int SendViewRequest(CViewCutPage* view, const StockInfo* stock) {
    return view ? view->ShowStockRecord(stock, 1) : 0;
}

CFrameWnd* OpenPageLayout(const char* name) {
    CWinApp* app = AfxGetApp();
    auto* manager = app ? dynamic_cast<CVqDocManager*>(app->m_pDocManager) : nullptr;
    CFrameWnd* frame = nullptr;
    // The frame counts only when the manager reports success; an application without a
    // CVqDocManager also gives null.
    if (!manager || !manager->OpenPageByName(name, &frame)) return nullptr;
    return frame;
}

BOOL ShowStockWithList(CFrameWnd* frame, const StockInfo* stock, const std::vector<const StockInfo*>& list) {
    auto* page = frame ? dynamic_cast<CViewCutPage*>(frame->GetActiveView()) : nullptr;
    if (!page || !stock) return FALSE;
    // The stepping list holds the table's entries; the page never frees them.
    std::vector<StockInfo*> steps;
    steps.reserve(list.size());
    for (const StockInfo* entry : list)
        if (entry) steps.push_back(const_cast<StockInfo*>(entry));  // header rows hold none
    // Works on a copy of the page's request and replaces only the code, so the other fields are
    // passed on as the page had them.
    CStockParam request = page->GetPageRequest();
    request.m_code = stock->m_code;
    page->SetSteppingList(&request, &steps, -1);
    page->ShowStockRecord(stock, 1);
    return TRUE;
}
