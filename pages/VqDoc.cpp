#include "pages/VqDoc.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/MainProfile.h"
#include "app/RequestSwitch.h"
#include "app/RunLog.h"
#include "app/ui/PageTemplateIds.h"
#include "chart/framework/PageHostFrame.h"
#include "controls/DlgPrompt.h"
#include "pages/PageViewClasses.h"
#include "chart/framework/PageFrameLifetime.h"
#include "pages/PageFileView.h"
#include "pages/PageKinds.h"
#include "pages/PageRegistry.h"
#include "pages/PageRequests.h"
#include "pages/ViewCutPage.h"
#include "pages/VqDocManager.h"
#include "pages/split/VqTabManagerView.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CVqDoc, CDocument)

namespace {

constexpr UINT kIdsInvalidFileName = 61696;

ResourceRegistrar s_strings([] {
    if (LoadStringResource(kIdsInvalidFileName).IsEmpty()) RegisterStringResource(kIdsInvalidFileName, "无效的文件名。");
});

void RememberLastDocument(const CString& path) {
    WritePrivateProfileString("System", "LastOpenDoc", path, GetMainProfilePath());
}

// The runtime class name of a view when a page file may name it.
CString PageClassNameOf(const CView* view) {
    const char* name = view->GetRuntimeClass()->m_lpszClassName;
    for (const char* known : PageViewClassNames())
        if (std::strcmp(known, name) == 0) return name;
    return CString();
}

}  // namespace

// The views a page file has a record for: a tab page's sub-pages belong to
// their tab page's record.
std::vector<CView*> PageFileViews(const std::vector<CView*>& views) {
    std::vector<CView*> out;
    for (CView* view : views)
        if (!view || !dynamic_cast<CVqTabManagerView*>(view->GetParent())) out.push_back(view);
    return out;
}

CString DamagedPageFileMessage(const char* path) {
    return CString::Formatted("页面文件 [%s] 已损坏或无法识别,未能打开。", path ? path : "");
}

CVqDoc::CVqDoc() = default;
CVqDoc::~CVqDoc() = default;

BOOL CVqDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

PageFileDocument CVqDoc::BuildPageFile() {
    PageFileDocument file;
    const std::vector<CView*> views = PageFileViews(m_viewList);
    for (size_t i = 0; i < views.size(); ++i) {
        CView* view = views[i];
        PageFileRecord record;
        if (auto* page = dynamic_cast<IPageFileView*>(view))
            page->StorePageRecord(record);
        else if (i < m_keptPages.size())
            record = m_keptPages[i];
        else
            record.className = PageClassNameOf(view);
        file.pages.push_back(std::move(record));
    }
    return file;
}

void CVqDoc::ApplyPageFile(const PageFileDocument& file) {
    m_keptPages = file.pages;
    // Loading makes sub-pages, which join the view list.
    const std::vector<CView*> views = PageFileViews(m_viewList);
    for (size_t i = 0; i < views.size() && i < file.pages.size(); ++i)
        if (auto* page = dynamic_cast<IPageFileView*>(views[i])) page->DiscardChartObjects();
    for (size_t i = 0; i < views.size() && i < file.pages.size(); ++i)
        if (auto* page = dynamic_cast<IPageFileView*>(views[i])) page->LoadPageRecord(file.pages[i]);
}

BOOL CVqDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    if (!lpszPathName) return FALSE;
    std::string bytes;
    {
        // No page sends requests while the file loads.
        RequestSendingPause pause;
        if (!files::ReadAll(lpszPathName, bytes)) return FALSE;  // cannot be opened: no message
        DeleteContents();
        SetModifiedFlag(TRUE);
        if (!bytes.empty()) {
            PageFileDocument file;
            const PageFileReadResult read =
                ReadPageFile(bytes.data(), bytes.size(), file, static_cast<int>(PageFileViews(m_viewList).size()));
            if (!read.ok()) {
                // The file stays as it is. The report waits until the frame
                // being built for this document is gone.
                m_bLoadOk = 0;
                m_bDamaged = TRUE;
                const CString message = DamagedPageFileMessage(lpszPathName);
                guitask::Post([message] { ::MessageBox(nullptr, message, "提示", MB_ICONWARNING); });
                return FALSE;
            }
            ApplyPageFile(file);
        }
        SetModifiedFlag(FALSE);
        // The frame being built for this document becomes the active one
        // while requests are still held back: activating it sends none.
        ActivateLoadingFrame();
    }
    // With requests on again the frame's panes are listed and ask for data.
    if (CPageHostFrame* frame = PageFrame()) {
        CViewCutPage::RebuildPaneList(frame);
        RequestPageData(frame);
    }
    return m_bLoadOk;
}

namespace {

CDlgPrompt* g_failedSaveNotice = nullptr;

// A failed save is told in a box; during the exit steps (a full disk, and
// nobody may be there to answer) a run-log line and a notice window that
// holds nothing up tell it instead, and the exit goes on.
void ReportFailedSave(UINT message, LPCTSTR path) {
    if (!IsProgramClosing()) {
        AfxMessageBox(message);
        return;
    }
    AppendRunLog(CString("页面文件") + path + "未能保存");
    if (g_failedSaveNotice) return;
    CWnd* main = AfxGetMainWnd();
    if (!main || !::IsWindow(main->GetSafeHwnd())) return;
    auto* notice = new CDlgPrompt(main, (CString("页面文件未能保存: ") + path).GetString(), &g_failedSaveNotice);
    notice->CreatePrompt();
}

}  // namespace

BOOL CVqDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    if (!lpszPathName || m_bDamaged) return FALSE;
    std::string bytes;
    try {
        bytes = WritePageFile(BuildPageFile());
    } catch (...) {
        ReportFailedSave(AFX_IDP_FAILED_TO_SAVE_DOC, lpszPathName);
        return FALSE;
    }
    // The same bytes as stored write nothing.
    std::string stored;
    if (files::ReadAll(CString(lpszPathName).view(), stored) && stored == bytes) {
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    CAtomicFile file;
    if (!file.Open(lpszPathName)) {
        ReportFailedSave(kIdsInvalidFileName, lpszPathName);
        return FALSE;
    }
    if (!file.Write(bytes.data(), static_cast<UINT>(bytes.size())) || !file.Commit()) {
        file.Abort();
        ReportFailedSave(AFX_IDP_FAILED_TO_SAVE_DOC, lpszPathName);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CVqDoc::ActivateLoadingFrame() {
    CPageHostFrame* frame = PageFrame();
    auto* mainFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (frame && mainFrame && ::IsWindow(mainFrame->GetSafeHwnd())) mainFrame->MDIActivate(frame);
}

bool CVqDoc::MayClose() const {
    // With no views left the document has to go: its frame is gone.
    if (m_viewList.empty() || IsProgramClosing()) return true;
    CPageHostFrame* active = GetActivePageHost(nullptr);
    return active && active->IsWindowVisible();
}

CPageHostFrame* CVqDoc::PageFrame() const {
    for (CView* view : m_viewList)
        if (auto* frame = view ? dynamic_cast<CPageHostFrame*>(view->GetParentFrame()) : nullptr) return frame;
    return nullptr;
}

const PageRecord* CVqDoc::FramePageRecord() const {
    for (CView* view : m_viewList) {
        auto* frame = view ? dynamic_cast<CPageHostFrame*>(view->GetParentFrame()) : nullptr;
        if (frame && frame->HasPageRecord()) return &frame->PageRecordRef();
    }
    return nullptr;
}

void CVqDoc::OnCloseDocument() {
    // A close that comes while no page frame is active and shown (a frame
    // on its way out, a command arriving late) leaves the page alone.
    if (!MayClose()) return;
    // A user page goes back to its registry entry and page file; system
    // pages, pages that may not be overwritten and damaged files do not.
    const PageRecord* record = FramePageRecord();
    if (!m_bDamaged && record && !record->m_strName.IsEmpty() && !record->m_bNotOverwritable) {
        CPageRegistry* registry = GetPageRegistry();
        PageRecord stored;
        if (registry->ReadPage(record->m_strName, &stored) == 1 && !stored.m_bNotOverwritable) {
            const PageRecord copy = *record;  // the frame goes with the document
            registry->WritePage(&copy, FALSE);
            SavePageFile(&copy, 1);
        }
    }
    CDocument::OnCloseDocument();
}

int CVqDoc::SavePageFile(const PageRecord* record, int mode) {
    if (!record) return 0;
    switch (mode) {
    case 1:
        if (record->m_strName.IsEmpty() || record->m_nPageId == 0) return 0;
        OnSaveDocument(GetPageFilePath(record->m_strName));
        return 1;
    case 2: return OnSaveDocument(GetPageFilePath(record->m_strName)) ? 1 : 0;
    case 4: OnCloseDocument(); return 1;
    default: return 0;
    }
}

BOOL CVqDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nCode == CN_COMMAND && !pHandlerInfo) {
        switch (nID) {
        case kCmdClose: OnFileClose(); return TRUE;
        case kCmdSave:
            DoFileSave();
            RememberLastDocument(GetPathName());
            return TRUE;
        case kCmdSaveAs:
            DoSave(nullptr);
            RememberLastDocument(GetPathName());
            return TRUE;
        default: break;
        }
    }
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

IMPLEMENT_DYNCREATE(CNewQuoteDoc, CVqDoc)

BOOL CNewQuoteDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* view = GetNextView(pos);
        auto* frame = view ? dynamic_cast<CPageHostFrame*>(view->GetParentFrame()) : nullptr;
        if (!frame) continue;
        if (GetDocTemplate() && GetDocTemplate() == CVqDocManager::FindPageTemplate(kPageArbitrage)) return FALSE;
        // A page without a page id is saved only when its hosted object
        // agrees, directly or after asking the user.
        auto* page = dynamic_cast<CVqView*>(view);
        if (page && frame->PageRecordRef().m_nPageId == -1 && !page->QueryHostedObject(4) &&
            !page->QueryHostedObject(5))
            return FALSE;
        break;
    }
    return CVqDoc::DoSave(lpszPathName, bReplace);
}
