// The main frame's workspace command (the page-tab bar's "管理工作区...").
#include "frames/MainFrame.h"
#include "pages/WorkMan.h"

void CMainFrame::OnManageWorkspaces() {
    CWorkMan dialog(this);
    dialog.DoModal();
}
