/*
 * Passes tool-bar presses to the active page frame and answers tip requests for its command range
 * in both ANSI and wide form.
 */
#include "frames/MainBarToolCtrl.h"

#include "frames/ChildFrame.h"
#include "frames/VqChildFrame.h"
#include "platform/ui/ControlBar.h"

BEGIN_MESSAGE_MAP(CMainBarToolCtrl, CCustomToolBarCtrl)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, CMainBarToolCtrl::kFirstCommand, CMainBarToolCtrl::kLastCommand, GetToolTipTextA)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, CMainBarToolCtrl::kFirstCommand, CMainBarToolCtrl::kLastCommand, GetToolTipTextW)
END_MESSAGE_MAP()

LRESULT CMainBarToolCtrl::OnButtonCommand(UINT id, LPARAM) {
    if (dynamic_cast<CControlBar*>(GetParent())) return TRUE;
    // Without an active page frame the press is dropped, yet still reported as handled.
    if (CVqChildFrame* frame = GetActiveChildFrame(nullptr)) frame->OnMenuCommandRange(id);
    return TRUE;
}
