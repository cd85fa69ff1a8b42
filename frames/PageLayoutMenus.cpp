// Layouts from the tab strips: their page button (1211) opens the main
// frame's layout menu of the selected tab, and the child frames' new layout
// is offered by the layout button even while no page is open.
#include "frames/VqMultiDocTemplate.h"
#include "bars/tabs/TabManagerWnd.h"
#include "bars/tabs/NuvCoolTab.h"
#include "grid/table/TableTabStrip.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "pages/PageDialogPrompt.h"
#include "pages/PageRegistry.h"
#include "pages/VqDocManager.h"
#include "pages/WorkspaceFile.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/MessageBox.h"

namespace {

// Keeps the page-tab manager from re-labelling its tabs while it lives.
struct TabUpdateLock {
    TabUpdateLock() { CTabManagerWnd::LockUpdate(); }
    ~TabUpdateLock() { CTabManagerWnd::UnlockUpdate(); }
    TabUpdateLock(const TabUpdateLock&) = delete;
    TabUpdateLock& operator=(const TabUpdateLock&) = delete;
};

}  // namespace

CVqChildFrame* CVqChildFrame::SaveLayout(CString* chosenName, const CString& name) {
    TabUpdateLock lock;
    PageRecord record;
    record.m_strName = name;
    if (!RunNewPagePrompt(record)) return nullptr;
    auto* pageTemplate = dynamic_cast<CVqMultiDocTemplate*>(CVqDocManager::FindPageTemplate(record.m_nPageId));
    if (!pageTemplate) return nullptr;
    CPageRegistry* registry = GetPageRegistry();
    if (registry->PageExists(&record) == 1) {
        CString question;
        question.Format("版面\" %s \"已经存在，是否覆盖？", record.m_strName.GetString());
        if (AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2) != IDYES) return nullptr;
    }
    // The page is registered with its layout file before its frame opens
    // it; an existing layout file is the user's work and is kept.
    if (!registry->CreateUserPage(record)) return nullptr;
    auto* frame = dynamic_cast<CVqChildFrame*>(pageTemplate->OpenPage(&record));
    if (!frame) return nullptr;
    frame->GetPageRecord(&record);
    AddPageRecordToGroup(record);
    if (CTabManagerWnd* manager = GetTabManager())
        manager->AddPageTab(record.m_strName.GetString(), record.m_strName.GetString(), frame->GetSafeHwnd(), 0, TRUE);
    if (chosenName) *chosenName = record.m_strName;
    return frame;
}

void InstallPageTabHooks() {
    CoolTabFrameHooks hooks;
    hooks.pageTabMenu = [](int x, int y, int index) {
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->ShowLayoutMenu(x, y, index);
    };
    hooks.saveLayout = [] { CVqChildFrame::SaveLayout(nullptr, CString()); };
    hooks.fixedItemMenu = &ShowFixedItemMenuAt;
    SetCoolTabFrameHooks(hooks);
}
