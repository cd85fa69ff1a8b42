// CPageHostFrame: the page frame as the windows it hosts see it. Charts,
// grids, dialogs, information windows, tasks and page views reach the page
// frame they work in through this class: its data sink, its page record,
// its page views and current page, the selected pane, the stock it was
// last given, and the page operations the frame carries out. The page
// frame of the program (frames/) derives from it and implements the
// operations; nothing below the frames needs a frame header.
#pragma once

#include <vector>

#include "app/PageRecord.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/CString.h"
#include "platform/ui/Frame.h"

class CStockParam;
class CPageHostView;
class CView;
class CViewCutPage;
struct PageHostOperations;

class CPageHostFrame : public CMDIChildWnd, public CFrameDataSinkBase {
public:
    CPageHostFrame() = default;
    ~CPageHostFrame() override = default;

    // ---- Page record -------------------------------------------------------
    // The page record in its filling form: the frame keeps a copy.
    virtual void GetPageRecord(const ::PageRecord* record) = 0;
    const ::PageRecord& PageRecordRef() const { return m_pageRecord; }
    BOOL HasPageRecord() const { return m_hasPageRecord; }
    // The caption shown for the page (a record copy leaves it behind).
    void SetPageCaption(const CString& caption) { m_pageRecord.m_strPageCaption = caption; }
    // The tab set a quote table of the page shows ("固定分类页签名称").
    void SetFixedTabName(const CString& name) { m_pageRecord.m_strFixedTabName = name; }
    // The page record's auto-scale flag that the split page's splitter
    // reads; 1 without a page record.
    int GetPageRecordFlag() const { return m_hasPageRecord ? m_pageRecord.m_bAutoScale : 1; }
    // Adds value to the page record's change counter.
    void AddPageChanges(int value) { m_pageRecord.m_nChangeCount += value; }
    void AddPageCounter(int value) override { AddPageChanges(value); }

    // ---- Pages and panes ---------------------------------------------------
    // The page views of the frame in creation order, its current page and its
    // partner page, kept as window handles so that a destroyed page is seen
    // as such. Pages add and remove themselves.
    std::vector<HWND> m_pageViews;
    HWND m_hCurrentPage = nullptr;
    HWND m_hPartnerPage = nullptr;
    virtual void AddPageView(HWND view) = 0;
    virtual void RemovePageView(HWND view) = 0;

    // The argument the page was opened with, for the page command it got
    // then (0 when none).
    int m_nPageArgument = 0;
    CWnd* m_pSplitter = nullptr;  // owned by the frame
    int m_nPageId = -1;
    CWnd* m_pSelectedPane = nullptr;
    // The stock the frame was last given.
    const StockInfo* m_pCurrentStock = nullptr;

    // ---- Operations the page frame carries out ------------------------------
    // Repaints every view of every page frame (settings changed); 1.
    virtual int RefreshAllViews() = 0;
    // Posts this frame's close when its page still has nothing to show and
    // the page in front is another (live) frame. True when posted.
    virtual bool CloseReplacedPage(CPageHostFrame* replacement) = 0;
    // The main menu's commands (29794 to 30294).
    virtual void OnMenuCommandRange(UINT nID) = 0;
    // Shows or hides the detail pane (the right-hand strip); FALSE when the
    // frame has none or the strip cannot show the page's stock.
    virtual BOOL ShowDetailPane(BOOL show, int kind) = 0;
    // The window commands go to; null when none is a live window.
    virtual CWnd* GetCommandView() = 0;
    // GetCommandView as a page view, or null.
    virtual CPageHostView* GetActiveCutPage() = 0;
    // The live page views of the frame, in creation order.
    virtual std::vector<CViewCutPage*> GetLinkedObject() = 0;
    // A newly selected pane replaces the old one.
    virtual void SetSelectedPane(CWnd* pane) = 0;
    virtual int SwitchActiveView(CWnd* pane) = 0;
    // Activates the page view (null: the command view); its result, or 0.
    virtual int ActivatePage(CWnd* window) = 0;
    // The page's requests sent again.
    virtual void RequestPageData() = 0;
    // True for the frame of the new split page and of the stock-pool page,
    // whose page view registers itself as the frame's main view; other
    // frames keep no main view.
    virtual bool IsSplitViewFrame() const { return false; }
    virtual void SetSplitMainView(CView* view) { (void)view; }

    // The page id of the split page.
    static constexpr int kSplitPageId = 26043;

    // ---- Operations that need no frame of their own --------------------------
    // The page frames install them as the program starts; without them
    // nothing opens (null, 0).
    static void InstallOperations(const PageHostOperations& operations);
    // Opens a registered page (an empty name: the page dialog asks for one)
    // and gives it a tab; the frame or null.
    static CPageHostFrame* OpenLayoutByName(const CString& name, BOOL request);
    // Opens the named page from the frame from (which may be null).
    static CPageHostFrame* OpenLayoutFrom(CPageHostFrame* from, const char* name, const StockInfo* stock);
    // The numeric quick keys: fills the page kind, display word and market
    // word of record; 1 for a quick key, else 0.
    static int MapQuickKey(CStockParam* record, int number);
    // Opens the keyboard wizard below window for a WM_KEYDOWN or WM_CHAR
    // message without modifiers; the wizard window or null.
    static CWnd* OpenKeyboardWizard(CWnd* window, const MSG* message);

protected:
    ::PageRecord m_pageRecord;
    BOOL m_hasPageRecord = FALSE;
};

struct PageHostOperations {
    CPageHostFrame* (*openLayoutByName)(const CString& name, BOOL request) = nullptr;
    CPageHostFrame* (*openLayoutFrom)(CPageHostFrame* from, const char* name, const StockInfo* stock) = nullptr;
    int (*mapQuickKey)(CStockParam* record, int number) = nullptr;
    CWnd* (*openKeyboardWizard)(CWnd* window, const MSG* message) = nullptr;
};

// How a frame's page names the stocks it asks quotes for: installed by the
// page views, which know the frame's panes; without one nothing is added.
using PageCodeCollector = void (*)(CPageHostFrame* frame, std::vector<StockInfo*>& codes, int serial);
void SetPageCodeCollector(PageCodeCollector collector);
PageCodeCollector GetPageCodeCollector();

// The program's current page frame (the last one activated); null once its
// window is gone.
void SetCurrentPageHost(CPageHostFrame* frame);
CPageHostFrame* GetCurrentPageHost();
// The active page frame of a frame window (null: the main window), else the
// current page frame, or null.
CPageHostFrame* GetActivePageHost(CWnd* frameWindow = nullptr);
