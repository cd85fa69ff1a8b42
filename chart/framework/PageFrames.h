// What the page framework asks of the page frames, behind one narrow
// interface so that tests can stand in for the frames and the child-frame
// class can change underneath. The program's implementation works on the
// program's page frames; the page views' library installs it at start-up,
// and until then PageFrames() answers as if no page frame were open.
#pragma once

#include "app/PageRecord.h"
#include "platform/WinTypes.h"

class CWnd;
class CPageHostView;
class CViewCutPage;

class IPageFrames {
public:
    virtual ~IPageFrames() = default;
    // The page record of the active page frame, or null.
    virtual const PageRecord* ActivePageRecord() = 0;
    // True when a page frame shows a page of that name (case ignored).
    virtual bool IsPageOpen(const char* name) = 0;
    // Number of open page frames.
    virtual int CountPageFrames() = 0;
    // True while the program closes.
    virtual bool IsProgramClosing() = 0;
    // Writes the page's record back (not forced) and closes its frame.
    virtual void ClosePage(const char* name) = 0;
    // The frames' save-page operation: offers the name in the page dialog
    // (new page) and creates and registers the page when the user confirms;
    // 1 when a page was made.
    virtual int SaveNewPage(const char* proposedName) = 0;

    // ---- the active page frame ----
    virtual CWnd* ActiveFrame() = 0;
    // Adds to the change count of the frame's page record.
    virtual void AddPageCounter(int n) = 0;
    // The frame's active page view (its command page), or null.
    virtual CWnd* ActivePageView() = 0;
    // The selected pane while it is a visible window, or null.
    virtual CWnd* SelectedPane() = 0;
    virtual void SelectPane(CWnd* pane) = 0;
    // Makes the page the frame's active view and current page.
    virtual void ActivatePage(CWnd* page) = 0;

    // ---- page switching ----
    // The defaults work on the program's page frames, so that a stand-in
    // overrides only what it fakes; those that need the page views ask the
    // installed program implementation (null or false without one).
    // The frame that shows the registered page of that name, activated or
    // opened; null when the page cannot be opened.
    virtual CWnd* OpenLayout(const char* name);
    // A frame of the default page template that shows a system page; with
    // create, a new one when there is none.
    virtual CWnd* DefaultPageFrame(bool create);
    // A live frame of the page template of a page id, or null (nothing is
    // created).
    virtual CWnd* FindTemplateFrame(int pageId);
    // True when the frame is one of the frames of the page template of a
    // page id (a page saved from a system page keeps its template).
    virtual bool IsTemplateFrame(CWnd* frame, int pageId);
    // The frame's command page when it is a page view, else null.
    virtual CViewCutPage* CommandPage(CWnd* frame);
    // CommandPage as the windows the page hosts see it (a stand-in that
    // overrides CommandPage overrides this too).
    virtual CPageHostView* CommandPageView(CWnd* frame);
    // Activates the frame, shown normally.
    virtual void ShowFrame(CWnd* frame);
    // The frame's pages send their requests again.
    virtual void RequestPageData(CWnd* frame);
    // The page becomes the frame's current page.
    virtual void SetCurrentPage(CWnd* frame, CWnd* page);
    // The frame's selected pane becomes the window; the previous one.
    virtual CWnd* SetSelectedPane(CWnd* frame, CWnd* pane);
    // Switches to the next page frame; the frame then active, or null.
    virtual CWnd* NextFrame();
    // The frame shows (or hides) the detail page of a content kind.
    virtual BOOL ShowDetailPane(CWnd* frame, BOOL show, int kind);

    // TRUE unless the active frame's page forbids changing pane sizes.
    BOOL IsPageResizable() {
        const PageRecord* record = ActivePageRecord();
        return !record || !record->m_bFixedSize;
    }
};

// The installed implementation (the program's unless a test installed its
// own); installing null puts the program's back. Returns the previous.
IPageFrames& PageFrames();
IPageFrames* SetPageFrames(IPageFrames* frames);
// The program's implementation, installed by the page views' library at
// start-up (null: none); the previous one.
IPageFrames* SetProgramPageFrames(IPageFrames* frames);

// TRUE when the frame is a page frame showing the split page.
BOOL IsSplitPageFrame(CWnd* frame);

// 1 when no frame shows the page, or the page's frame was closed; 0 when
// that frame is the last page frame and the program is not closing.
int ClosePageIfOpen(const char* name);
