// The main frame's side of the page tabs: a click on a tab activates its page
// frame or, for a tab of a workspace whose page is not open yet, opens the
// layout first; a close box hides the frame and closes its page; a right
// click shows the workspace menu (off the tabs) or the tab's layout menu.
//
// The tab control sends lParam as a POINT: x the notification code, y the
// control's window handle; wParam is a tab index, -1, -7, or (codes -3 and
// -5) the fixed item's record.
#include <string>

#include "app/Environment.h"
#include "app/PageRecord.h"
#include "frames/ChildFrame.h"
#include "bars/tabs/TabManagerWnd.h"
#include "bars/tabs/NuvCoolTab.h"
#include "controls/NuvMenu.h"
#include "chart/framework/FrameLookup.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "pages/NuvDlgNewPage.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "pages/PageRequests.h"
#include "pages/VqDoc.h"
#include "pages/ViewCutPage.h"
#include "pages/WorkspaceFile.h"
#include "platform/ui/MessageBox.h"

namespace {

// Compared with wParam, not with the notification code: a wParam of -1 stands for the page that is
// active at the moment, so there is no tab index to look up.
constexpr int kCodeSelected = -1;
constexpr int kCodeDoubleClick = -2;
constexpr int kCodeFixedPressed = -3;
constexpr int kCodeFixedRightClick = -5;
constexpr int kCodeHover = -6;
// The right-click handler wants this value in both wParam and the code before it shows the
// workspace menu; with just one of them it goes on to the layout menu.
constexpr int kCodeOutside = -7;
constexpr int kCodeClose = -8;
// Bits of a fixed item's kind. The no-action bit is tested first, so an item that carries both
// bits opens no list.
constexpr DWORD kListItem = 0x1000;
constexpr DWORD kNoActionItem = 0x2000;
constexpr UINT kFramePopupFlags = 3713;
constexpr UINT kManageWorkspaces = 1000;

// The code for a null pair is 0, which equals none of the codes above.
int CodeOf(LPARAM pair) { return pair ? static_cast<int>(reinterpret_cast<const POINT*>(pair)->x) : 0; }

// A tab keeps its frame as a bare window handle, which can outlive the window. The permanent
// lookup finds only windows that have a C++ object attached, so a handle of 0, of a window already
// gone or of another class of window gives null.
CVqChildFrame* FrameOfWindow(LPARAM window) {
    auto* frame = dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(window)));
    return frame && ::IsWindow(frame->GetSafeHwnd()) ? frame : nullptr;
}

// The item's layout name: its name field, else its text.
CString LayoutNameOf(const CoolTabItem& item) { return item.extra.IsEmpty() ? item.caption : item.extra; }

// Cuts at the last dot: "a.b.c" gives "a.b". A name whose only dot comes first, such as ".abc",
// stays whole instead of becoming empty.
CString WithoutExtension(const CString& name) {
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CPoint CursorPoint() {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    return CPoint(cursor);
}

}  // namespace

CNuvCoolTab* CMainFrame::GetPageTabControl() const {
    return m_pTabManager ? m_pTabManager->GetTabStrip() : nullptr;
}

// The meaning of wParam depends on the code, so the tests must keep their order: for the two
// fixed-item codes it is a pointer and must be dealt with before the code below reads it as an
// index. Hover messages leave first, before the tab control is even looked up.
LRESULT CMainFrame::OnActiveTabChanged(WPARAM wParam, LPARAM pair) {
    const int code = CodeOf(pair);
    if (code == kCodeHover) return 0;
    CNuvCoolTab* tabs = GetPageTabControl();
    if (!tabs) return 0;
    if (code == kCodeFixedPressed || code == kCodeFixedRightClick) {
        const auto* fixed = reinterpret_cast<const CoolTabItem*>(wParam);
        if (!fixed) return 0;
        if (fixed->kind & kNoActionItem) return 1;
        if (fixed->kind & kListItem) {
            // The result counts from 1, and 0 or less means that nothing was chosen: 3 stands for
            // the item at index 2. An item whose page is not open has no frame, so nothing is
            // activated, yet the click still counts as handled.
            const int chosen = tabs->ShowItemListMenu(-1, -1);
            if (chosen <= 0) return 0;
            const CoolTabItem* item = tabs->GetItemAt(chosen - 1);
            if (CVqChildFrame* frame = item ? FrameOfWindow(item->data) : nullptr) MDIActivate(frame);
            return 1;
        }
        // What other fixed items should do is open: no frame is named.
        return ActivateTabFrame(nullptr, wParam, code);
    }
    if (static_cast<int>(wParam) == kCodeSelected) {
        // A temporary item carries the active frame's handle, so that ActivateTabFrame serves this
        // case too; with the close code it closes the active page.
        CoolTabItem active;
        if (CVqChildFrame* frame = GetActiveChildFrame(this)) active.data = reinterpret_cast<LPARAM>(frame->GetSafeHwnd());
        return ActivateTabFrame(&active, wParam, code);
    }
    const int index = static_cast<int>(wParam);
    CoolTabItem* item = tabs->GetItemAt(index);
    if (!item) return 0;
    // An item's data is its frame's window handle and stays 0 until the layout is opened. A double
    // click opens nothing: it falls through to ActivateTabFrame, which finds no frame and returns
    // 0.
    if (code != kCodeDoubleClick && item->data == 0) {
        // A workspace tab whose layout is not open yet.
        CTabManagerWnd::LockUpdate();
        // The stock is read before OpenLayout, while the page the user comes from is still the
        // active one; the new page is then told to show the same stock.
        CVqChildFrame* active = GetActiveChildFrame(this);
        CViewCutPage* activePage = active ? active->GetActiveCutPage() : nullptr;
        const StockInfo* stock = activePage ? activePage->GetCurrentStock() : nullptr;
        const CString name = LayoutNameOf(*item);
        auto* opened = dynamic_cast<CVqChildFrame*>(PageFrames().OpenLayout(item->caption.GetString()));
        if (!opened) {
            CString text;
            text.Format(" 抱歉！ \"%s\" 版面不存在或已经损坏,请重新建立。", name.GetString());
            AfxMessageBox(text);
            // The layout that failed to open leaves its page group as well as the strip. Both ways
            // out of this block must call UnlockUpdate, to balance the lock taken above.
            RemoveTabFromPageGroup(name.GetString());
            tabs->DeleteItem(index);
            CTabManagerWnd::UnlockUpdate();
            return 0;
        }
        CViewCutPage* page = opened->GetActiveCutPage();
        if (stock && page) page->ShowStockRecord(stock, 0);
        RequestPageData(opened);
        // From here on a click on this tab skips the opening and goes straight to
        // ActivateTabFrame.
        item->data = reinterpret_cast<LPARAM>(opened->GetSafeHwnd());
        CTabManagerWnd::UnlockUpdate();
        if (item->data) return 0;
    }
    return ActivateTabFrame(item, wParam, code);
}

// Works from item->data alone; a null item or a handle without a live page frame returns 0. Any
// code other than close activates the frame.
int CMainFrame::ActivateTabFrame(const CoolTabItem* item, WPARAM, int code) {
    CVqChildFrame* frame = item ? FrameOfWindow(item->data) : nullptr;
    if (!frame) return 0;
    if (code != kCodeClose) {
        MDIActivate(frame);
        RequestPageData(GetActiveChildFrame(this));
        return 1;
    }
    // The last page frame stays, unless every other frame is being closed.
    if (!IsClosingOtherFrames() && PageFrames().CountPageFrames() <= 1) return 0;
    // A working copy of the frame's record: ConfirmSave receives it first and SavePageFile gets
    // the same copy at the end.
    PageRecord record = frame->PageRecordRef();
    ConfirmSave(&record, frame);
    // The frame gives up its active view and the next MDI child is activated before the window is
    // hidden; otherwise the hidden frame would still be the active one.
    frame->SetActiveView(nullptr);
    MDINext();
    frame->ShowWindow(SW_HIDE);
    CViewCutPage* page = frame->GetActiveCutPage();
    auto* doc = page ? dynamic_cast<CVqDoc*>(page->GetDocument()) : nullptr;
    if (doc) doc->SavePageFile(&record, 4);
    return 1;
}

LRESULT CMainFrame::OnActiveTabRButtonUp(WPARAM wParam, LPARAM pair) {
    if (!pair) return 0;
    const int code = CodeOf(pair);
    // The tab under the cursor is activated first, because ShowLayoutMenu sends the chosen command
    // to the active frame and not to the frame of the index it is given.
    if (static_cast<int>(wParam) != code) OnActiveTabChanged(wParam, pair);
    if (static_cast<int>(wParam) != kCodeOutside || code != kCodeOutside) {
        const CPoint cursor = CursorPoint();
        ShowLayoutMenu(cursor.x, cursor.y, static_cast<int>(wParam));
        return 0;
    }
    const std::vector<CString> groups = CWorkspaceFile().Names();
    if (groups.empty() || !GetPageTabControl()) return 0;
    const CString current = CurrentWorkspaceName();
    CNuvMenu menu;
    menu.CreatePopupMenu();
    for (size_t i = 0; i < groups.size(); ++i) {
        CString text;
        text.Format("%i、%s", static_cast<int>(i + 1), groups[i].GetString());
        const UINT check = groups[i] == current ? MF_CHECKED : MF_UNCHECKED;
        // Ids start at 1 because a result of 0 means the menu was dismissed. The third workspace
        // has id 3, reads "3、" and its name, and is opened as groups[2].
        menu.AppendMenu(MF_STRING | check, static_cast<UINT_PTR>(i + 1), text);
    }
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kManageWorkspaces, "管理工作区...");
    const CPoint cursor = CursorPoint();
    const UINT chosen = TrackFramePopupMenu(this, &menu, cursor.x, cursor.y, kFramePopupFlags, nullptr);
    if (chosen == 0) return 0;
    if (chosen == kManageWorkspaces) {
        OnManageWorkspaces();
    } else if (chosen <= groups.size() && m_pTabManager) {
        m_pTabManager->OpenPageGroup(groups[chosen - 1].GetString(), TRUE);
    }
    return 1;
}

int CMainFrame::ShowLayoutMenu(int x, int y, int index) {
    CNuvCoolTab* tabs = GetPageTabControl();
    const CoolTabItem* item = tabs ? tabs->GetItemAt(index) : nullptr;
    if (!item) return 0;
    CNuvMenu menu;
    menu.CreatePopupMenu();
    // A system page has no layout of its own to design or save over: it
    // can only be saved as a new layout.
    if (GetSystemPageId(WithoutExtension(item->caption).GetString()) == 0) {
        // The command is the same in both states; the option bit only decides whether the entry
        // offers to start or to leave design mode.
        const bool designing = GetEnvironment()->TestOptionMask(0, 0x1) != 0;
        menu.AppendMenu(MF_STRING, 40501, designing ? "退出设计版面" : "开始设计版面");
        menu.AppendMenu(MF_STRING, 40504, "版面保存");
        menu.AppendMenu(MF_STRING, 40505, "版面另存为...");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, 40515, "版面设置...");
    } else {
        menu.AppendMenu(MF_STRING, 40505, "版面另存为...");
    }
    const UINT chosen = TrackFramePopupMenu(this, &menu, x, y, kFramePopupFlags, nullptr);
    if (chosen == 0) return 0;
    // The command goes to the page frame itself, not to the main frame. The result is 1 for any
    // choice, even when no page frame is active.
    if (CVqChildFrame* active = GetActiveChildFrame(this)) active->SendMessage(WM_COMMAND, chosen, 0);
    return 1;
}

// The dialog edits a copy of the record, so cancelling changes nothing. The new name goes to the
// registry first: if it refuses, the function leaves before the workspace file or the tab has
// changed.
int CMainFrame::EditLayoutProperties(CoolTabItem* item) {
    CVqChildFrame* frame = item ? FrameOfWindow(item->data) : nullptr;
    if (!frame) return 0;
    CNuvDlgNewPage dialog(this);
    dialog.m_nMode = CNuvDlgNewPage::kPageProperties;
    dialog.m_record = frame->PageRecordRef();
    dialog.m_strCaption = "版面属性";
    if (dialog.DoModal() != IDOK) return 0;
    const CString oldName = frame->PageRecordRef().m_strName;
    const CString newName = dialog.m_record.m_strName;
    if (newName != oldName) {
        if (!GetPageRegistry()->RenamePage(oldName.GetString(), newName.GetString())) return 0;
        const CString group = CurrentWorkspaceName();
        if (!group.IsEmpty()) {
            CWorkspaceFile workspaces;
            // The workspace file lists pages by name, so a rename is a removal of the old name and
            // an addition of the new one. Without a current workspace this step is skipped.
            workspaces.RemovePage(group.GetString(), oldName.GetString());
            workspaces.AddPage(group.GetString(), newName.GetString());
        }
        // Both fields must change, since LayoutNameOf prefers extra and would go on returning the
        // old name.
        item->caption = newName;
        item->extra = newName;
    } else {
        GetPageRegistry()->WritePage(&dialog.m_record, TRUE);
    }
    frame->GetPageRecord(&dialog.m_record);
    return 1;
}
