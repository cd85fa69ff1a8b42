/*
 * Chooses which implementation answers for the page frames and supplies the page switching
 * defaults of the interface. Callers go through PageFrames(), which consults two slots: the one
 * set by SetPageFrames and, below it, the program's. Some defaults work on CPageHostFrame
 * directly, after PageFrameOf has checked the window; those that need page views pass the call to
 * the program's object. Neither slot owns its object, so an installed one must outlive its use
 * here.
 */
#include "chart/framework/PageFrames.h"

#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageNameMap.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {

IPageFrames* g_program = nullptr;
IPageFrames* g_installed = nullptr;

// What PageFrames() answers before the program's implementation is
// installed: no page frame is open.
class NoPageFrames : public IPageFrames {
public:
    const PageRecord* ActivePageRecord() override { return nullptr; }
    bool IsPageOpen(const char*) override { return false; }
    int CountPageFrames() override { return 0; }
    bool IsProgramClosing() override { return false; }
    void ClosePage(const char*) override {}
    int SaveNewPage(const char*) override { return 0; }
    CWnd* ActiveFrame() override { return nullptr; }
    void AddPageCounter(int) override {}
    CWnd* ActivePageView() override { return nullptr; }
    CWnd* SelectedPane() override { return nullptr; }
    void SelectPane(CWnd*) override {}
    void ActivatePage(CWnd*) override {}
};

// The program's implementation for a default that needs the page views;
// null without one, and for the program's own (which overrides them all).
IPageFrames* ProgramFor(const IPageFrames* asking) { return g_program != asking ? g_program : nullptr; }

// Answers null for a window of another class and for a frame whose window is gone, so callers need
// just this one test.
CPageHostFrame* PageFrameOf(CWnd* frame) {
    auto* pageFrame = dynamic_cast<CPageHostFrame*>(frame);
    return pageFrame && ::IsWindow(pageFrame->GetSafeHwnd()) ? pageFrame : nullptr;
}

}  // namespace

IPageFrames& PageFrames() {
    static NoPageFrames none;
    if (g_installed) return *g_installed;
    return g_program ? *g_program : none;
}

IPageFrames* SetPageFrames(IPageFrames* frames) {
    IPageFrames* previous = g_installed;
    g_installed = frames;
    return previous;
}

IPageFrames* SetProgramPageFrames(IPageFrames* frames) {
    IPageFrames* previous = g_program;
    g_program = frames;
    return previous;
}

// With one page frame open, and it showing the page, the count of 1 gives 0 and the page stays;
// with two it is closed and the answer is 1. While the program closes the count is not asked, so
// the last frame may go too.
int ClosePageIfOpen(const char* name) {
    IPageFrames& frames = PageFrames();
    if (!frames.IsPageOpen(name)) return 1;
    if (!frames.IsProgramClosing() && frames.CountPageFrames() <= 1) return 0;
    frames.ClosePage(name);
    return 1;
}

BOOL IsSplitPageFrame(CWnd* frame) {
    const CPageHostFrame* pageFrame = PageFrameOf(frame);
    return pageFrame && pageFrame->HasPageRecord() && pageFrame->PageRecordRef().m_nPageId == kSplitPageId;
}

// ---- page switching defaults -------------------------------------------------------------

CWnd* IPageFrames::OpenLayout(const char* name) {
    if (!name || !*name) return nullptr;
    // An open page is brought to the front instead of being opened a second time.
    if (CPageHostFrame* open = FindFrameByPageName(name)) {
        open->ActivateFrame(SW_SHOWNORMAL);
        return open;
    }
    CPageHostFrame* opened = CPageHostFrame::OpenLayoutFrom(GetActivePageHost(nullptr), name, nullptr);
    if (opened) opened->ActivateFrame(SW_SHOWNORMAL);
    return opened;
}

CWnd* IPageFrames::DefaultPageFrame(bool create) {
    IPageFrames* program = ProgramFor(this);
    // ProgramFor gives null when this object is itself the program's, which keeps a default that
    // was not overridden from calling itself without end; the other forwarding defaults rely on
    // the same test.
    return program ? program->DefaultPageFrame(create) : nullptr;
}

CWnd* IPageFrames::FindTemplateFrame(int pageId) {
    IPageFrames* program = ProgramFor(this);
    return program ? program->FindTemplateFrame(pageId) : nullptr;
}

bool IPageFrames::IsTemplateFrame(CWnd* frame, int pageId) {
    IPageFrames* program = ProgramFor(this);
    return program && program->IsTemplateFrame(frame, pageId);
}

CViewCutPage* IPageFrames::CommandPage(CWnd* frame) {
    IPageFrames* program = ProgramFor(this);
    return program ? program->CommandPage(frame) : nullptr;
}

CPageHostView* IPageFrames::CommandPageView(CWnd* frame) {
    IPageFrames* program = ProgramFor(this);
    return program ? program->CommandPageView(frame) : nullptr;
}

void IPageFrames::ShowFrame(CWnd* frame) {
    if (CPageHostFrame* pageFrame = PageFrameOf(frame)) pageFrame->ActivateFrame(SW_SHOWNORMAL);
}

void IPageFrames::RequestPageData(CWnd* frame) {
    if (IPageFrames* program = ProgramFor(this)) program->RequestPageData(frame);
}

void IPageFrames::SetCurrentPage(CWnd* frame, CWnd* page) {
    CPageHostFrame* pageFrame = PageFrameOf(frame);
    if (!pageFrame || !page) return;
    // The handle is set before SetActiveView, so code that runs during the activation already
    // finds the new current page. A page that is no CView gets only this step.
    pageFrame->m_hCurrentPage = page->GetSafeHwnd();
    if (auto* view = dynamic_cast<CView*>(page)) pageFrame->SetActiveView(view);
}

CWnd* IPageFrames::SetSelectedPane(CWnd* frame, CWnd* pane) {
    CPageHostFrame* pageFrame = PageFrameOf(frame);
    if (!pageFrame) return nullptr;
    CWnd* previous = pageFrame->m_pSelectedPane;
    // Written straight to the field, without the frame's own SetSelectedPane; the returned pane
    // lets the caller put the old selection back.
    pageFrame->m_pSelectedPane = pane;
    return previous;
}

CWnd* IPageFrames::NextFrame() {
    CWinApp* app = AfxGetApp();
    auto* main = app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
    if (!main) return nullptr;
    main->MDINext();
    // Asked after MDINext, so this is the child that is active after the switch; its class is not
    // tested.
    return main->MDIGetActive();
}

BOOL IPageFrames::ShowDetailPane(CWnd* frame, BOOL show, int kind) {
    CPageHostFrame* pageFrame = PageFrameOf(frame);
    return pageFrame ? pageFrame->ShowDetailPane(show, kind) : FALSE;
}
