// The layout and page-style commands of a page frame (40500 to 40820): new,
// open, save, save under another name and close a layout, design mode, the
// styles of windowstyle.ini, and their update rules. Saving under another
// name never writes over the page being saved: the old page file and entry
// stay as they are.
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/WindowStyleIni.h"
#include "app/ui/LayoutDesign.h"
#include "app/HotKeyTable.h"
#include "bars/tabs/NuvCoolTab.h"
#include "bars/tabs/TabManagerWnd.h"
#include "frames/ChildFrame.h"
#include "frames/FrameCreation.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameLookup.h"
#include "chart/framework/PageNameMap.h"
#include "frames/VqChildFrame.h"
#include "pages/PageDialogPrompt.h"
#include "pages/PageRegistry.h"
#include "pages/VqDoc.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kDesign = 40501, kNewLayout = 40502, kSave = 40504, kSaveAs = 40505, kOpen = 40506, kClose = 40507;
// Eleven ids, 40613 to 40623, stand for styles. An id less kFirstStyle is the index into the
// environment's style names, so 40615 picks names[2].
constexpr UINT kStyleList = 40612, kFirstStyle = 40613, kLastStyle = 40623;
constexpr UINT kPageFileList = 40624;
// Each call to SavePageFile here passes exactly one of these, so saving under another name and
// then closing takes two calls, in that order.
constexpr int kSaveToPageFile = 1, kSaveUnderRecord = 2, kCloseDocument = 4;
constexpr const char* kUnknownError = "未知错误！";

// Keeps the page-tab manager from re-labelling its tabs while it lives.
struct TabUpdateLock {
    TabUpdateLock() { CTabManagerWnd::LockUpdate(); }
    ~TabUpdateLock() { CTabManagerWnd::UnlockUpdate(); }
    // Not copyable: a copy's destructor would call UnlockUpdate a second time for a single
    // LockUpdate.
    TabUpdateLock(const TabUpdateLock&) = delete;
    TabUpdateLock& operator=(const TabUpdateLock&) = delete;
};

bool InRange(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// The page's document. The pages inside a split unit have none of their
// own: the nearest view above the active one that has it answers.
CVqDoc* DocumentOf(CVqChildFrame* frame) {
    if (!frame) return nullptr;
    // Starts at the active view itself and climbs the window parents, stopping at the frame. A
    // view without a CVqDoc is passed over; if none on the way has one, the frame's own active
    // document is tried, and the result may be null.
    for (CWnd* w = frame->GetActiveView(); w && w != frame; w = w->GetParent()) {
        auto* view = dynamic_cast<CView*>(w);
        if (auto* doc = view ? dynamic_cast<CVqDoc*>(view->GetDocument()) : nullptr) return doc;
    }
    return dynamic_cast<CVqDoc*>(frame->GetActiveDocument());
}

bool IsRegistered(const CVqChildFrame* frame) {
    return frame && frame->HasPageRecord() && !frame->PageRecordRef().m_strName.IsEmpty() &&
           GetPageRegistry()->PageExists(&frame->PageRecordRef()) == 1;
}

bool DesignMode() {
    // The design flag is bit 1 of the second mask. Without an environment the answer is false.
    const CEnvironment* env = GetEnvironment();
    return env && env->TestOptionMask(0, 1);
}

// The nearest split page view above the frame's active view.
CWnd* PageAncestor(CVqChildFrame* frame) {
    // The active view is tested first, so a split page view that is active is returned itself.
    for (CWnd* w = frame ? frame->GetActiveView() : nullptr; w && w != frame; w = w->GetParent())
        if (dynamic_cast<CVqSplitViewBase*>(w)) return w;
    return nullptr;
}

// Writes the record to the registry and hands its hot key on.
void RegisterRecord(const PageRecord& record) {
    GetPageRegistry()->WritePage(&record, FALSE);
    GetPageRegistry()->RegisterPageHotKeys(&record);
}

}  // namespace

void CVqChildFrame::OnPageStyleCommand(UINT id) {
    // These commands belong to the split page, which gets them as WM_COMMAND before this call
    // returns. Without a split page above the active view they are dropped. 40515 lies between the
    // forwarded ids but is not forwarded; it ends in the switch's default.
    if (InRange(id, 40531, 40611) || InRange(id, 40508, 40514) || id == 40516) {
        if (CWnd* ancestor = PageAncestor(this)) ancestor->SendMessage(WM_COMMAND, id, 0);
        return;
    }
    if (InRange(id, kFirstStyle, kLastStyle)) return ChoosePageStyle(static_cast<int>(id - kFirstStyle));
    switch (id) {
    case kDesign: {
        if (!GetEnvironment()) return;
        // Design mode belongs to this frame's page; it ends when the page is
        // left (OnMDIActivate, OnDestroy).
        if (DesignMode()) EndLayoutDesign();
        else BeginLayoutDesign(GetSafeHwnd());
        // Runs after both branches, so tabs and frame are repainted on entering design mode as
        // well as on leaving it.
        ShowLayoutDesignState();
        return;
    }
    case kNewLayout: SaveLayout(nullptr, CString()); return;
    case kSave: SaveActiveLayout(); return;
    case kSaveAs: SaveActiveLayoutAs(); return;
    // The empty name makes OpenLayoutByName ask for a page in its dialog.
    case kOpen: OpenLayoutByName(CString(), TRUE); return;
    case kClose: CloseActiveLayout(); return;
    default: return;
    }
}

void CVqChildFrame::SaveActiveLayout() {
    // Works on the active child frame, which need not be the frame that received the command.
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    if (!frame || !frame->HasPageRecord() || frame->PageRecordRef().m_strName.IsEmpty()) return;
    // A copy, so that the registry entry and the page file are written from the same state of the
    // record.
    const PageRecord record = frame->PageRecordRef();
    RegisterRecord(record);
    if (CVqDoc* doc = DocumentOf(frame)) doc->SavePageFile(&record, kSaveToPageFile);
    else AfxMessageBox(kUnknownError);
}

void CVqChildFrame::SaveActiveLayoutAs() {
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    if (!frame || !frame->HasPageRecord() || frame->PageRecordRef().m_strName.IsEmpty()) return;
    const CString current = frame->PageRecordRef().m_strName;
    // The dialog edits this copy; cancelling it leaves the frame's own record as it was.
    PageRecord record = frame->PageRecordRef();
    if (!RunPageDialog(PageDialogMode::kSaveAs, "版面另保存为...", record)) return;
    // Case is ignored: "Main" and "main" count as the same page, and saving would land on the page
    // being saved.
    if (record.m_strName.CompareNoCase(current) == 0) {
        AfxMessageBox("不能保存和当前相同的版面!");
        return;
    }
    if (GetPageRegistry()->PageExists(&record) == 1) {
        CString question;
        question.Format("版面\" %s \"已经存在，是否覆盖？", record.m_strName.GetString());
        // No is the default button, so a hasty Enter does not overwrite the existing page.
        if (AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
        // If the page to be overwritten is open in another frame, its document is closed first,
        // before its entry and file are written anew below.
        if (auto* shown = dynamic_cast<CVqChildFrame*>(FindFrameByPageName(record.m_strName)); shown && shown != frame) {
            if (CVqDoc* doc = DocumentOf(shown)) doc->SavePageFile(&shown->PageRecordRef(), kCloseDocument);
            else AfxMessageBox(kUnknownError);
        }
    }
    // Looked up before the registry is written here, so a frame without a document adds no entry
    // for a page that has no file.
    CVqDoc* doc = DocumentOf(frame);
    if (!doc) {
        AfxMessageBox(kUnknownError);
        return;
    }
    GetPageRegistry()->WritePage(&record, TRUE);
    frame->GetPageRecord(&record);
    GetPageRegistry()->RegisterPageHotKeys(&record);
    doc->SavePageFile(&record, kSaveUnderRecord);
    // The save must come before the close. From here on only the local record is read, not frame
    // or doc, which may be gone after the close.
    doc->SavePageFile(&record, kCloseDocument);
    OpenLayoutByName(record.m_strName, TRUE);
}

void CVqChildFrame::CloseActiveLayout() {
    CVqChildFrame* frame = GetActiveChildFrame(nullptr);
    if (!frame) return;
    PageRecord record = frame->PageRecordRef();
    // The save question comes before the last-page test, so it is also reached for a page that
    // then stays open.
    if (frame->HasPageRecord()) {
        ConfirmSave(&record, frame);
        frame->GetPageRecord(&record);
    }
    // The last page is never closed here.
    if (!IsProgramClosing() && CountRegisteredPageNames() <= 1) return;
    if (CVqDoc* doc = DocumentOf(frame)) doc->SavePageFile(&record, kCloseDocument);
}

CVqChildFrame* CVqChildFrame::OpenLayoutByName(const CString& name, BOOL request) {
    // Declared first so that the lock spans the dialog, the opening and the new tab, and is
    // released on every return.
    TabUpdateLock lock;
    PageRecord record;
    CString chosen = name;
    if (chosen.IsEmpty()) {
        if (!RunPageDialog(PageDialogMode::kOpen, "打开版面", record)) return nullptr;
        chosen = record.m_strName;
    }
    CVqChildFrame* frame = OpenRegisteredPage(chosen, request);
    if (!frame) return nullptr;
    // The tab needs the frame's window handle, so it can be added only once the page is open.
    if (CTabManagerWnd* manager = GetTabManager()) {
        manager->AddPageTab(chosen.GetString(), chosen.GetString(), frame->GetSafeHwnd(), 1, TRUE);
        manager->RecordPageInGroup(chosen.GetString());
    }
    return frame;
}

void CVqChildFrame::ChoosePageStyle(int n) {
    CEnvironment* env = GetEnvironment();
    if (!env) return;
    const std::vector<CString>& names = env->GetPageStyleNames();
    // The menu id only limits n to 0 to 10; the list may hold fewer names.
    if (n < 0 || n >= static_cast<int>(names.size())) return;
    // The choice goes into the style file first, because LoadWindowStyle then reads the settings
    // again. names refers to the environment's own list and is not used after that reload.
    WritePrivateProfileString("页面风格", "当前风格", names[static_cast<size_t>(n)], env->GetWindowStyleFile());
    if (env->LoadWindowStyle()) ApplyPageStyle();
}

CVqChildFrame* CVqChildFrame::ApplyPageStyle() {
    // The stock is fetched before any frame closes, so that the new layout can open on the stock
    // shown now.
    const StockInfo* stock = nullptr;
    if (CViewCutPage* page = GetActiveCutPage())
        if (const StockInfo* shown = page->GetCurrentStock()) stock = FindStockOrCurrent(&shown->m_code, true);
    // This frame stays until the new layout is open. If the style names no default page, or it
    // fails to open, this frame remains and the result is null.
    CloseOtherFrames(this);
    CVqChildFrame* opened = nullptr;
    WindowStyleSettings style;
    CWindowStyleIni* styles = GetWindowStyleIni();
    if (styles && styles->ReadCurrentStyle(style) && !style.defaultPage.IsEmpty()) {
        opened = OpenLayout(style.defaultPage, stock);
        // Unless OpenLayout returned this very frame, this frame is now among those closed, so no
        // member may be used after this call.
        if (opened) CloseOtherFrames(opened);
    }
    LoadHotKeyTable();
    return opened;
}

namespace {

// The split page's style bit a link or lock command shows, 0 for other ids.
DWORD LinkStyleBit(UINT id) {
    // The 0 for other ids also serves as the test in OnUpdatePageStyleCommand that tells link
    // commands from the rest.
    switch (id) {
    case 40510: return 0x800;       // 锁定单元
    case 40511: return 0x2000;      // 锁定宽度
    case 40512: return 0x4000;      // 锁定高度
    case 40513: return 0x8000;      // 代码联动
    case 40514: return 0x8000000;   // 最后页随报价列表联动
    case 40516: return 0x20000000;
    default: return 0;
    }
}

}  // namespace

void CVqChildFrame::ShowLayoutDesignState() {
    if (CNuvCoolTab* strip = GetTabManager() ? GetTabManager()->GetTabStrip() : nullptr) strip->Invalidate(TRUE);
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CVqChildFrame::OnUpdatePageStyleCommand(CCmdUI* ui) {
    const UINT id = ui->m_nID;
    CVqChildFrame* active = GetActiveChildFrame(nullptr);
    if (const DWORD bit = LinkStyleBit(id)) {
        // The link marks come from the split page of this frame, while the save and design items
        // below follow the active child frame.
        if (auto* ancestor = dynamic_cast<CVqSplitViewBase*>(PageAncestor(this)))
            ui->SetCheck(ancestor->TestHostFlag(bit) != 0 ? 1 : 0);
    } else if (id == kDesign) {
        ui->Enable(IsRegistered(active));
        ui->SetText(DesignMode() ? "退出设计版面" : "开始设计版面");
    } else if (id == kSave || id == kSaveAs) {
        ui->Enable(IsRegistered(active));
    } else if (id == kStyleList) {
        FillPageStyleMenu(ui);
    } else if (id == kPageFileList) {
        FillPageFileMenu(ui);
    }
}

void CVqChildFrame::FillPageFileMenu(CCmdUI* ui) {
    // m_pMenu is null when the update comes from something other than a menu, such as a tool
    // button; there is nothing to fill then.
    auto* menu = ui ? static_cast<CMenu*>(ui->m_pMenu) : nullptr;
    if (!menu) return;
    UINT index = ui->m_nIndex;
    UINT id = kFirstPageFile;
    // Only as many files as the choice's ids reach: a further item would do nothing.
    for (const files::Entry& entry : files::List(GetDirectory(kStockPoolFolder).view(), "*.page")) {
        if (entry.isFolder) continue;
        if (id > kLastPageFile) break;
        // Inserting by position pushes the placeholder down and keeps the files in listed order.
        menu->InsertMenu(index++, MF_BYPOSITION | MF_STRING, id++, entry.name.c_str());
    }
    menu->DeleteMenu(kPageFileList, MF_BYCOMMAND);
    // Leaves the index on the last item added, since the menu walk adds one itself. With the
    // placeholder at 3 and two files, the items take 3 and 4, index ends at 5 and the walk resumes
    // after 4. With no files it steps back by one, so the item that moved into the placeholder's
    // position is not skipped.
    ui->m_nIndex = index - 1;
    ui->m_nIndexMax = menu->GetMenuItemCount();
}

void CVqChildFrame::FillPageStyleMenu(CCmdUI* ui) {
    CEnvironment* env = GetEnvironment();
    auto* menu = static_cast<CMenu*>(ui->m_pMenu);
    if (!env || !menu || ui->m_pSubMenu) return;
    const std::vector<CString>& names = env->GetPageStyleNames();
    // Returning here keeps the placeholder, unlike the page file menu, which removes its own even
    // when no file is found.
    if (names.empty()) return;
    const CString current = env->GetStyleName();
    UINT index = ui->m_nIndex;
    // Stops after eleven names: a twelfth would get 40624, the id of the page file placeholder.
    for (size_t i = 0; i < names.size() && kFirstStyle + i <= kLastStyle; ++i, ++index) {
        CString text;
        // The label counts from 1 and the id from 0: the third style reads "3." before its name,
        // has id 40615 and reaches ChoosePageStyle as 2.
        text.Format("%d.%s", static_cast<int>(i + 1), names[i].GetString());
        const UINT checked = names[i] == current ? MF_CHECKED : MF_UNCHECKED;
        menu->InsertMenu(index, MF_BYPOSITION | MF_STRING | checked, kFirstStyle + i, text);
    }
    menu->DeleteMenu(kStyleList, MF_BYCOMMAND);
    ui->m_nIndex = index - 1;
    ui->m_nIndexMax = menu->GetMenuItemCount();
}
