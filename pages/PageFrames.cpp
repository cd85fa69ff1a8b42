/*
 * Finds the program's open page frames by walking the documents of each registered document
 * template, and reads or changes the page record, current page and selected pane that a frame
 * holds. Callers reach this through PageFrames(), which hands out the installed implementation or,
 * when none is installed, the built-in one. Three replaceable pieces of state sit behind it: the
 * installed implementation, the new-page prompt and the page dialog runner. A prompt must be set
 * before SaveNewPage can create a page, because an empty prompt counts as a refusal; an empty
 * runner makes RunPageDialog show the real dialog instead.
 */
#include "chart/framework/PageFrames.h"

#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageNameMap.h"
#include "pages/NuvDlgNewPage.h"
#include "pages/PageRegistry.h"
#include "pages/PageRequests.h"
#include "pages/ViewCutPage.h"
#include "pages/VqDocManager.h"
#include "platform/ui/Frame.h"
#include "platform/ui/DocView.h"
#include "platform/ui/WinApp.h"

namespace {

// Calls visit(frame, doc) until it returns false, which ends the whole walk and not just the
// current template. Only the first view of a document is looked at, so a document is visited at
// most once, and documents without a view or without a live page frame are passed over.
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

CPageHostFrame* FrameOfPage(const char* name) {
    CPageHostFrame* found = nullptr;
    ForEachPageFrame([&](CPageHostFrame* frame, CDocument*) {
        // HasPageRecord is asked first because a frame may have no record to refer to. Returning
        // false once found is set keeps the first match.
        if (frame->HasPageRecord() && frame->PageRecordRef().m_strName.CompareNoCase(name) == 0) found = frame;
        return found == nullptr;
    });
    return found;
}

// A function-local static is built on first use, so the prompt can be set during start-up whatever
// the order of static initialisation.
NewPagePrompt& Prompt() {
    static NewPagePrompt prompt;
    return prompt;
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
        // The comma operator counts the frame and then returns true, so the walk never stops
        // early.
        ForEachPageFrame([&](CPageHostFrame*, CDocument*) { return ++count, true; });
        return count;
    }
    bool IsProgramClosing() override { return false; }
    void ClosePage(const char* name) override {
        CPageHostFrame* frame = FrameOfPage(name);
        if (!frame) return;
        // The record lives in the frame, so it has to be written before the close below takes the
        // frame away. A page without a name is not written.
        if (!frame->PageRecordRef().m_strName.IsEmpty()) GetPageRegistry()->WritePage(&frame->PageRecordRef(), FALSE);
        // Closing goes through the document when there is one; the window is destroyed directly
        // only for a frame that has no document.
        if (CDocument* doc = frame->GetActiveDocument()) doc->OnCloseDocument();
        else frame->DestroyWindow();
    }
    int SaveNewPage(const char* proposedName) override {
        PageRecord record;
        record.m_strName = proposedName ? proposedName : "";
        // The prompt may edit the record, name included, and what it leaves there is what gets
        // created. Cancelling and having no prompt both return 0.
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
        // The page noted in the frame wins; the frame's active view is the fallback when the
        // handle yields no window.
        if (CWnd* page = CWnd::FromHandle(frame->m_hCurrentPage)) return page;
        return frame->GetActiveView();
    }
    CWnd* SelectedPane() override {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        CWnd* pane = frame ? frame->m_pSelectedPane : nullptr;
        // A pane that has lost its window or is hidden counts as no selection, though the frame's
        // pointer is left as it is.
        return pane && ::IsWindow(pane->GetSafeHwnd()) && pane->IsWindowVisible() ? pane : nullptr;
    }
    void SelectPane(CWnd* pane) override {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        if (!frame) return;
        // Null is accepted and clears the selection; the active view and the focus then stay where
        // they are.
        frame->m_pSelectedPane = pane;
        if (auto* view = dynamic_cast<CView*>(pane)) frame->SetActiveView(view);
        if (pane) pane->SetFocus();
    }
    void ActivatePage(CWnd* page) override {
        CPageHostFrame* frame = GetActivePageHost(nullptr);
        if (!frame || !page) return;
        // Current page and selected pane move together here, unlike SetCurrentPage, which leaves
        // the selected pane alone. The focus is not set.
        frame->m_hCurrentPage = page->GetSafeHwnd();
        frame->m_pSelectedPane = page;
        if (auto* view = dynamic_cast<CView*>(page)) frame->SetActiveView(view);
    }
};

// Not owned: nothing here deletes it, so whoever installs an implementation must keep it alive
// until it is replaced. Null selects the built-in one.
IPageFrames* g_installed = nullptr;

}  // namespace

IPageFrames& PageFrames() {
    static ProgramPageFrames program;
    return g_installed ? *g_installed : program;
}

NewPagePrompt SetNewPagePrompt(NewPagePrompt prompt) {
    // The old prompt is moved out before the slot is overwritten, so a caller can hand it back
    // later to restore it.
    NewPagePrompt previous = std::move(Prompt());
    Prompt() = std::move(prompt);
    return previous;
}

bool RunNewPagePrompt(PageRecord& record) {
    const NewPagePrompt& prompt = Prompt();
    return prompt && prompt(record);
}

void InstallPageDialogPrompt() {
    SetNewPagePrompt([](PageRecord& record) {
        CNuvDlgNewPage dialog(AfxGetMainWnd());
        dialog.m_nMode = CNuvDlgNewPage::kSavePage;
        dialog.m_record = record;
        // The dialog edits its own copy, so cancelling leaves the caller's record untouched.
        if (dialog.DoModal() != IDOK) return false;
        record = dialog.m_record;
        return true;
    });
}

namespace {

PageDialogRunner& DialogRunner() {
    static PageDialogRunner runner;
    return runner;
}

}  // namespace

PageDialogRunner SetPageDialogRunner(PageDialogRunner runner) {
    PageDialogRunner previous = std::move(DialogRunner());
    DialogRunner() = std::move(runner);
    return previous;
}

bool RunPageDialog(PageDialogMode mode, const char* title, PageRecord& record) {
    // An installed runner replaces the dialog entirely and its answer is returned as it is.
    if (const PageDialogRunner& runner = DialogRunner()) return runner(mode, title, record);
    CNuvDlgNewPage dialog(AfxGetMainWnd());
    // Every mode other than kSaveAs opens the dialog for opening a page.
    dialog.m_nMode = mode == PageDialogMode::kSaveAs ? CNuvDlgNewPage::kSavePageAs : CNuvDlgNewPage::kOpenPage;
    dialog.m_strCaption = title ? title : "";
    dialog.m_record = record;
    if (dialog.DoModal() != IDOK) return false;
    record = dialog.m_record;
    return true;
}

IPageFrames* SetPageFrames(IPageFrames* frames) {
    IPageFrames* previous = g_installed;
    g_installed = frames;
    return previous;
}

int ClosePageIfOpen(const char* name) {
    IPageFrames& frames = PageFrames();
    if (!frames.IsPageOpen(name)) return 1;
    // With one page frame left this refuses with 0 and leaves the frame open; with two, the count
    // passes the test and the named one is closed.
    if (!frames.IsProgramClosing() && frames.CountPageFrames() <= 1) return 0;
    frames.ClosePage(name);
    return 1;
}

// ---- page switching defaults -------------------------------------------------------------

namespace {

// Null, a window of another class and a frame whose window is gone all give null, so the methods
// below need only one test.
CPageHostFrame* PageFrameOf(CWnd* frame) {
    auto* pageFrame = dynamic_cast<CPageHostFrame*>(frame);
    return pageFrame && ::IsWindow(pageFrame->GetSafeHwnd()) ? pageFrame : nullptr;
}

}  // namespace

CWnd* IPageFrames::OpenLayout(const char* name) {
    if (!name || !*name) return nullptr;
    // A page already open is brought forward instead of being opened a second time.
    if (CPageHostFrame* open = FindFrameByPageName(name)) {
        open->ActivateFrame(SW_SHOWNORMAL);
        return open;
    }
    CPageHostFrame* opened = CPageHostFrame::OpenLayoutFrom(GetActivePageHost(nullptr), name, nullptr);
    if (opened) opened->ActivateFrame(SW_SHOWNORMAL);
    return opened;
}

CWnd* IPageFrames::DefaultPageFrame(bool create) {
    CWinApp* app = AfxGetApp();
    auto* manager = app ? dynamic_cast<CVqDocManager*>(app->m_pDocManager) : nullptr;
    return manager ? manager->FindSystemPageFrame(-1, create) : nullptr;
}

// Returns the first live page frame among the template's documents, judging each document by its
// first view.
CWnd* IPageFrames::FindTemplateFrame(int pageId) {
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

// Unlike FindTemplateFrame this checks every view of each document. The frame is compared by
// address only.
bool IPageFrames::IsTemplateFrame(CWnd* frame, int pageId) {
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

CPageHostView* IPageFrames::CommandPageView(CWnd* frame) { return CommandPage(frame); }

CViewCutPage* IPageFrames::CommandPage(CWnd* frame) {
    CPageHostFrame* pageFrame = PageFrameOf(frame);
    if (!pageFrame) return nullptr;
    // Only a permanent CWnd is the program's own object, which the cast to CViewCutPage below
    // depends on; a temporary wrapper would fail it. Without one the active view is tried.
    CWnd* command = CWnd::FromHandlePermanent(pageFrame->m_hCurrentPage);
    if (!command) command = pageFrame->GetActiveView();
    auto* page = dynamic_cast<CViewCutPage*>(command);
    return page && ::IsWindow(page->GetSafeHwnd()) ? page : nullptr;
}

void IPageFrames::ShowFrame(CWnd* frame) {
    if (CPageHostFrame* pageFrame = PageFrameOf(frame)) pageFrame->ActivateFrame(SW_SHOWNORMAL);
}

void IPageFrames::RequestPageData(CWnd* frame) { ::RequestPageData(PageFrameOf(frame)); }

void IPageFrames::SetCurrentPage(CWnd* frame, CWnd* page) {
    CPageHostFrame* pageFrame = PageFrameOf(frame);
    if (!pageFrame || !page) return;
    pageFrame->m_hCurrentPage = page->GetSafeHwnd();
    if (auto* view = dynamic_cast<CView*>(page)) pageFrame->SetActiveView(view);
}

// Swaps the pointer only, leaving focus and active view alone. Null can mean either no earlier
// selection or no page frame.
CWnd* IPageFrames::SetSelectedPane(CWnd* frame, CWnd* pane) {
    CPageHostFrame* pageFrame = PageFrameOf(frame);
    if (!pageFrame) return nullptr;
    CWnd* previous = pageFrame->m_pSelectedPane;
    pageFrame->m_pSelectedPane = pane;
    return previous;
}

CWnd* IPageFrames::NextFrame() {
    CWinApp* app = AfxGetApp();
    auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    if (!main) return nullptr;
    // MDINext activates the next child first, so MDIGetActive then returns the new one; with a
    // single child it is the same frame again.
    main->MDINext();
    return main->MDIGetActive();
}

BOOL IPageFrames::ShowDetailPane(CWnd* frame, BOOL show, int kind) {
    CPageHostFrame* pageFrame = PageFrameOf(frame);
    return pageFrame ? pageFrame->ShowDetailPane(show, kind) : FALSE;
}

BOOL IsSplitPageFrame(CWnd* frame) {
    const CPageHostFrame* pageFrame = PageFrameOf(frame);
    return pageFrame && pageFrame->HasPageRecord() && pageFrame->PageRecordRef().m_nPageId == kSplitPageId;
}
