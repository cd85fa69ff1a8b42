#include "frames/TopBarActions.h"

#include "frames/InfoTreeBar.h"
#include "bars/tabs/TabManagerWnd.h"
#include "app/ui/PageOpening.h"
#include "bars/TopBarActions.h"
#include "frames/DlgToolBarInfoTree.h"
#include "frames/ChildFrame.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "grid/table/TableTabStrip.h"
#include "app/ui/MissingWindowNotice.h"
#include "platform/ui/WinApp.h"

namespace {

CWnd* OpenLayout(const CString& name, int open) { return CVqChildFrame::OpenLayoutByName(name, open); }

// A link button runs its name as a link command; the program keeps no link
// table, so the button names the window it would open rather than doing
// nothing.
void RunLinkCommand(const CString& name) { ShowMissingWindowNotice(AfxGetMainWnd(), name.GetString()); }

int OpenPageGroup(const CString& name) {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    CTabManagerWnd* manager = main ? main->GetPageTabManager() : nullptr;
    if (!manager || name.IsEmpty()) return -1;
    manager->OpenPageGroup(name.GetString(), TRUE);
    return 1;
}

// The bar shown at the tab: 1 when it was there already, else 0.
int ShowInfoTreeTabOfFrame(int key) {
    if (!dynamic_cast<CMainFrame*>(AfxGetMainWnd())) return 0;
    const bool existed = FindInfoTreeBar() != nullptr;
    ShowInfoTreeBar(key, 1);
    return existed ? 1 : 0;
}

// The quote page of the command opens (or comes to the front) before the
// command reaches it.
void OpenQuotePage(int command) { OpenOrActivatePage(command); }

CWnd* SaveLayout(CString& name) { return CVqChildFrame::SaveLayout(&name, CString()); }

CWnd* ActivePageFrame() { return GetActiveChildFrame(); }

// The page tabs' fixed-item menu of that id, for the target frame.
int ShowFixedItemMenu(int id, CPoint screen, CWnd* target) {
    return ShowFixedItemMenuAt(target, screen, static_cast<DWORD>(id), 0, CString());
}

}  // namespace

void InstallTopBarActions() {
    TopBarActionHooks hooks;
    hooks.openLayout = &OpenLayout;
    hooks.runLinkCommand = &RunLinkCommand;
    hooks.openPageGroup = &OpenPageGroup;
    hooks.showInfoTreeTab = &ShowInfoTreeTabOfFrame;
    hooks.openQuotePage = &OpenQuotePage;
    hooks.saveLayout = &SaveLayout;
    hooks.activePageFrame = &ActivePageFrame;
    hooks.showFixedItemMenu = &ShowFixedItemMenu;
    SetTopBarActionHooks(hooks);
}
