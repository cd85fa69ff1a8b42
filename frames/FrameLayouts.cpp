// Opening layouts by name: the system pages through their templates, the
// pages of the page registry from their page files. Every page opener of the
// program (page tabs, the keyboard wizard's page choice, the layout menus)
// comes here. A registered page whose file cannot be opened is left on disk
// and in the registry exactly as it was: the caller only gets null.
#include <cstdint>

#include "app/RequestSwitch.h"
#include "frames/VqMultiDocTemplate.h"
#include "app/ui/PageOpening.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "frames/ChildFrame.h"
#include "chart/framework/PageNameMap.h"
#include "frames/VqChildFrame.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "pages/ViewCutPage.h"
#include "pages/VqDocManager.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kReportPage = 26201;
constexpr int kStartCommand = 26203;
constexpr const char* kReportPageName = "动态显示牌";

CVqChildFrame* PageFrame(CWnd* frame) {
    auto* pageFrame = dynamic_cast<CVqChildFrame*>(frame);
    return pageFrame && ::IsWindow(pageFrame->GetSafeHwnd()) ? pageFrame : nullptr;
}

// The page of the record, opened or activated with page requests held back
// (the frame asks for its data once it has its record); null when nothing
// opened. A user page opens from its page file; a registered page of
// another template is that template's page.
CVqChildFrame* OpenRecordHeld(PageRecord& record) {
    auto* pageTemplate = dynamic_cast<CVqMultiDocTemplate*>(CVqDocManager::FindPageTemplate(record.m_nPageId));
    if (!pageTemplate) return nullptr;
    const int32_t enabled = ArePageRequestsEnabled();
    SetPageRequestsEnabled(0);
    CFrameWnd* opened = nullptr;
    if (files::IsFile(GetPageFilePath(record.m_strName).view()))
        opened = pageTemplate->OpenPage(&record);
    else
        opened = OpenOrActivatePage(record.m_nPageId);
    SetPageRequestsEnabled(enabled);
    return PageFrame(opened);
}

// The page view of a frame: its first pane when that is a page view, else
// its active view when that is one.
CViewCutPage* PageViewOf(CVqChildFrame* frame) {
    std::vector<CViewCutPage*> panes = frame->GetLinkedObject();
    if (!panes.empty()) return panes.front();
    auto* view = dynamic_cast<CViewCutPage*>(frame->GetActiveView());
    return view && ::IsWindow(view->GetSafeHwnd()) ? view : nullptr;
}

}  // namespace

CVqChildFrame* CVqChildFrame::OpenSystemPage(int pageId) {
    CVqChildFrame* opened =
        PageFrame(OpenOrActivatePage(pageId, nullptr, 0, pageId == kReportPage ? kStartCommand : 0, 0));
    if (opened && !opened->HasPageRecord()) {
        // Named, so that the next opening finds it again.
        PageRecord record;
        record.m_strName = GetSystemPageName(pageId);
        record.m_nPageId = pageId;
        opened->GetPageRecord(&record);
    }
    return opened;
}

CVqChildFrame* CVqChildFrame::OpenLayout(const char* name, const StockInfo* stock) {
    return OpenLayoutFrom(this, name, stock);
}

CVqChildFrame* CVqChildFrame::OpenLayoutFrom(CVqChildFrame* from, const char* name, const StockInfo* stock) {
    if (!name || !*name) return from;
    PageRecord record;
    CVqChildFrame* opened = nullptr;
    bool isFrom = false;
    if (const int systemId = GetSystemPageId(name)) {
        record.m_strName = GetSystemPageName(systemId);
        record.m_nPageId = systemId;
        opened = OpenSystemPage(systemId);
        isFrom = opened && opened == from;
    } else {
        if (GetPageRegistry()->ReadPage(name, &record) == 0) {
            CString text;
            text.Format(" 抱歉！ \"%s\" 版面不存在或已经损坏,请重新建立。", name);
            AfxMessageBox(text);
            return nullptr;
        }
        if (!CVqDocManager::FindPageTemplate(record.m_nPageId)) return nullptr;
        opened = OpenRecordHeld(record);
        // The page's file and entry stay for the user to mend or delete.
        if (!opened) return nullptr;
        isFrom = opened == from;
    }
    if (isFrom) return from;
    if (!opened) {
        record = PageRecord();
        record.m_strName = kReportPageName;
        record.m_nPageId = kReportPage;
        opened = OpenSystemPage(kReportPage);
        if (!opened) return nullptr;
    }
    opened->GetPageRecord(&record);
    CViewCutPage* page = PageViewOf(opened);
    if (page && stock) {
        const StockInfo* entry = FindStockOrCurrent(&stock->m_code, true);
        if (entry) page->ShowStockInPage(entry, TRUE);
    } else if (!stock) {
        opened->RequestPageData();
    }
    return opened;
}

CVqChildFrame* CVqChildFrame::OpenRegisteredPage(const char* name, BOOL request) {
    PageRecord record;
    if (!name || !*name || GetPageRegistry()->ReadPage(name, &record) != 1) return nullptr;
    if (!CVqDocManager::FindPageTemplate(record.m_nPageId)) return nullptr;
    CVqChildFrame* opened = OpenRecordHeld(record);
    if (!opened) return nullptr;
    opened->GetPageRecord(&record);
    if (request) opened->RequestPageData();
    return opened;
}
