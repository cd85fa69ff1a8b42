/*
 * Answers the page framework's questions about page frames and carries out its requests to select,
 * save and close pages. Calls about the active page start from the active page host; lookups by
 * name or page id walk from document templates through documents and views to the parent frame.
 * The one static object has no state of its own: what it reports lives in the frames, such as
 * m_hCurrentPage and m_pSelectedPane.
 */
#include "pages/ProgramPageFrames.h"

#include "chart/framework/PageFrames.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/PageDialogPrompt.h"
#include "pages/PageRegistry.h"
#include "pages/PageRequests.h"
#include "pages/ViewCutPage.h"
#include "pages/VqDocManager.h"
#include "platform/ui/Frame.h"
#include "platform/ui/DocView.h"
#include "platform/ui/WinApp.h"

namespace {

// Visits the frame of each document's first view, passing over documents without a view, parents
// that are not page host frames and frames whose window is gone. The walk goes on while visit
// returns true and ends altogether at the first false.
template <typename Visit>
void ForEachPageFrame(Visit visit) {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tp);
        for (POSITION dp = docTemplate->GetFirstDocPosition(); dp;) {
            CDocument* doc = docTemplate->GetNextDoc(dp);
            POSITION vp = doc->GetFirstViewPosition();
            CView* view = vp ? doc->GetNextView(vp) : nullptr;
            auto* frame = view ? dynamic_cast<CPageHostFrame*>(view->GetParentFrame()) : nullptr;
            if (frame && ::IsWindow(frame->GetSafeHwnd()) && !visit(frame, doc)) return;
        }
    }
}

// Compares names without regard to case and stops at the first match: the visitor returns false as
// soon as found is set.
CPageHostFrame* FrameOfPage(const char* name) {
    CPageHostFrame* found = nullptr;
    ForEachPageFrame([&](CPageHostFrame* frame, CDocument*) {
        if (frame->HasPageRecord() && frame->PageRecordRef().m_strName.CompareNoCase(name) == 0) found = frame;
        return found == nullptr;
    });
    return found;
}

class ProgramPageFrames : public IPageFrames {
public:
    const PageRecord* ActivePageRecord() override {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        return frame && frame->HasPageRecord() ? &frame->PageRecordRef() : nullptr;
    }
    bool IsPageOpen(const char* name) override { return name && *name && FrameOfPage(name); }
    int CountPageFrames() override {
        int count = 0;
        // The comma raises the count and then yields true, so the walk never stops early.
        ForEachPageFrame([&](CPageHostFrame*, CDocument*) { return ++count, true; });
        return count;
    }
    bool IsProgramClosing() override { return false; }
    void ClosePage(const char* name) override {
        CPageHostFrame* frame = FrameOfPage(name);
        if (!frame) return;
        // The record is read through the frame, so it is written before the close, which can
        // destroy the frame. A page with an empty name is not written.
        if (!frame->PageRecordRef().m_strName.IsEmpty()) GetPageRegistry()->WritePage(&frame->PageRecordRef(), FALSE);
        if (CDocument* doc = frame->GetActiveDocument()) doc->OnCloseDocument();
        else frame->DestroyWindow();
    }
    int SaveNewPage(const char* proposedName) override {
        PageRecord record;
        record.m_strName = proposedName ? proposedName : "";
        if (!RunNewPagePrompt(record)) return 0;
        return GetPageRegistry()->CreateUserPage(record);
    }

    CWnd* ActiveFrame() override { return GetActivePageHost(nullptr); }
    void AddPageCounter(int n) override {
        if (CPageHostFrame* frame = GetActivePageHost(nullptr)) frame->AddPageChanges(n);
    }
    CWnd* ActivePageView() override {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        if (!frame) return nullptr;
        // The current page's handle comes first; the active view answers only when that gives no
        // window.
        if (CWnd* page = CWnd::FromHandle(frame->m_hCurrentPage)) return page;
        return frame->GetActiveView();
    }
    CWnd* SelectedPane() override {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        CWnd* pane = frame ? frame->m_pSelectedPane : nullptr;
        return pane && ::IsWindow(pane->GetSafeHwnd()) && pane->IsWindowVisible() ? pane : nullptr;
    }
    // A null pane clears the selection and leaves the active view and the focus alone.
    void SelectPane(CWnd* pane) override {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        if (!frame) return;
        frame->m_pSelectedPane = pane;
        if (auto* view = dynamic_cast<CView*>(pane)) frame->SetActiveView(view);
        if (pane) pane->SetFocus();
    }
    // Unlike SelectPane this also records the page as the current one and does not call SetFocus;
    // a null page changes nothing.
    void ActivatePage(CWnd* page) override {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        if (!frame || !page) return;
        frame->m_hCurrentPage = page->GetSafeHwnd();
        frame->m_pSelectedPane = page;
        if (auto* view = dynamic_cast<CView*>(page)) frame->SetActiveView(view);
    }

    // The switching operations that need the page views.
    CWnd* DefaultPageFrame(bool create) override;
    CWnd* FindTemplateFrame(int pageId) override;
    bool IsTemplateFrame(CWnd* frame, int pageId) override;
    CViewCutPage* CommandPage(CWnd* frame) override;
    CPageHostView* CommandPageView(CWnd* frame) override { return CommandPage(frame); }
    void RequestPageData(CWnd* frame) override;
};

CPageHostFrame* PageFrameOf(CWnd* frame) {
    auto* pageFrame = dynamic_cast<CPageHostFrame*>(frame);
    return pageFrame && ::IsWindow(pageFrame->GetSafeHwnd()) ? pageFrame : nullptr;
}

// A static inside the function is built on the first call, so it is ready when the initialiser
// below runs.
ProgramPageFrames& Program() {
    static ProgramPageFrames program;
    return program;
}

[[maybe_unused]] const bool g_programFramesInstalled = (InstallProgramPageFrames(), true);

}  // namespace

void InstallProgramPageFrames() { SetProgramPageFrames(&Program()); }

// Keeps this file's object, and so the installation above, in every program
// linking the folder: the page views count on the program's frames without
// naming anything of this file.
extern "C" {
int corvel_program_page_frames_anchor = 0;
}

CWnd* ProgramPageFrames::DefaultPageFrame(bool create) {
    CWinApp* app = AfxGetApp();
    auto* manager = app ? dynamic_cast<CVqDocManager*>(app->m_pDocManager) : nullptr;
    return manager ? manager->FindSystemPageFrame(-1, create) : nullptr;
}

CWnd* ProgramPageFrames::FindTemplateFrame(int pageId) {
    CDocTemplate* pageTemplate = CVqDocManager::FindPageTemplate(pageId);
    if (!pageTemplate) return nullptr;
    for (POSITION pos = pageTemplate->GetFirstDocPosition(); pos;) {
        CDocument* doc = pageTemplate->GetNextDoc(pos);
        POSITION vp = doc->GetFirstViewPosition();
        CView* view = vp ? doc->GetNextView(vp) : nullptr;
        CPageHostFrame* frame = view ? PageFrameOf(view->GetParentFrame()) : nullptr;
        if (frame) return frame;
    }
    return nullptr;
}

// Looks at every view of each document, where FindTemplateFrame takes only the first, and compares
// plain window pointers, so frame need not be a page host frame.
bool ProgramPageFrames::IsTemplateFrame(CWnd* frame, int pageId) {
    CDocTemplate* pageTemplate = frame ? CVqDocManager::FindPageTemplate(pageId) : nullptr;
    if (!pageTemplate) return false;
    for (POSITION pos = pageTemplate->GetFirstDocPosition(); pos;) {
        CDocument* doc = pageTemplate->GetNextDoc(pos);
        for (POSITION vp = doc->GetFirstViewPosition(); vp;) {
            CView* view = doc->GetNextView(vp);
            if (view && view->GetParentFrame() == frame) return true;
        }
    }
    return false;
}

CViewCutPage* ProgramPageFrames::CommandPage(CWnd* frame) {
    CPageHostFrame* pageFrame = PageFrameOf(frame);
    if (!pageFrame) return nullptr;
    // FromHandlePermanent returns only a window object already attached to the handle, never a
    // temporary wrapper, which the cast to CViewCutPage below would reject.
    CWnd* command = CWnd::FromHandlePermanent(pageFrame->m_hCurrentPage);
    if (!command) command = pageFrame->GetActiveView();
    auto* page = dynamic_cast<CViewCutPage*>(command);
    return page && ::IsWindow(page->GetSafeHwnd()) ? page : nullptr;
}

// The leading :: names the free function; without it the call would find this member, which
// accepts the frame as a CWnd*, and recurse without end.
void ProgramPageFrames::RequestPageData(CWnd* frame) { ::RequestPageData(PageFrameOf(frame)); }
