// The page view every page class derives from: a base view with a page
// tree (partner page, child panes, sibling views of its frame) to which it
// hands every server answer, a single main cut or many chart objects, and a
// page worker that is stopped politely.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "pages/PageDescriptionView.h"
#include "pages/PageFileView.h"
#include "pages/VqBaseView.h"

struct StockInfo;
struct PageFileRecord;
class ST_SplitterWnd;
class CVqSplitViewBase;

class CViewCutPage : public CVqBaseView, public IPageFileView, public IPageDescriptionView {
    DECLARE_DYNCREATE(CViewCutPage)
public:
    CViewCutPage();
    ~CViewCutPage() override;

    // ---- relations (window handles: a destroyed page is never reached) ----
    // Links both pages (null unlinks this page and its partner's back link).
    void SetPartnerView(CViewCutPage* page);
    // Appends a child pane; the pane gets this page as its partner.
    void AddChildPane(CViewCutPage* page);
    CViewCutPage* GetPartner() const { return PageOf(m_hPartner); }
    std::vector<CViewCutPage*> GetChildPanes() const;
    // The partner page, else this page when it is a side panel, else the
    // frame's partner page.
    CViewCutPage* GetPartnerView();
    // The page views of the frame (null entries for dead windows).
    std::vector<CViewCutPage*> GetSiblingViews() const;

    // The main cut in single-cut mode (an object of the host, set by page classes).
    CVqDrawObj* m_pMainCut = nullptr;
    BOOL m_bSideablePanel = FALSE;  // a right-hand side-panel page
    BOOL IsSingleCut() const { return m_pMainCut != nullptr; }
    CVqDrawObj* GetActiveCut() const { return m_pMainCut; }
    BOOL HasNoContent() const { return !IsSingleCut() && !m_pCurrentCut; }

    // ---- own virtual operations, in slot order ----
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnSetFocus(CWnd* old) override { CVqBaseView::OnSetFocus(old); }
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) override;
    virtual LRESULT OnCompileDragData(WPARAM code, LPARAM data);
    virtual void UpdateDetailCommand(void*) {}
    virtual void UpdatePanelCommand(void*) {}
    virtual void EnableCommandUI(void*) {}
    virtual BOOL ForwardCommandToPartner(UINT) { return FALSE; }
    // Shows a stock in the panes linked to this one and sends their
    // requests (key 13, 34 or 41); the number of panes visited.
    virtual int ShowStockInLinkedPanes(UINT key, const StockInfo* stock, int send, int takeAll);
    // The panes ShowStockInLinkedPanes visits, shown the stock, and the
    // requests it sends; the number of panes visited.
    int BuildLinkedPaneRequests(UINT key, const StockInfo* stock, int takeAll, RequestPacketList& packets);
    // Numbers of the panes linked to this one (the page registry's key of
    // this pane's number); with takeAll and none linked, every visible
    // sibling's. The count.
    int CollectLinkedPanes(std::vector<int>& numbers, BOOL takeAll);
    // Shows a stock, adapting the page kind (low 16 bits of flags: request
    // the data); 0 in single-cut mode or without a stock.
    virtual int ShowStockRecord(const StockInfo* stock, DWORD flags);
    // The same, and the stock list becomes the page's when the stock was shown.
    int ShowStockRecord(const StockInfo* stock, DWORD flags, const std::vector<StockInfo*>& list);
    // As ShowStockInLinkedPanes for the panes linked to the frame's first
    // page (a page view other than this one) and that page; 1 (0 without).
    virtual int ShowStockInFramePanes(UINT key, const StockInfo* stock, int send);
    // Every pane linked to this one gets the block-tab command; the number
    // of linked entries.
    virtual int BroadcastToLinkedPanes(UINT command, WPARAM wParam, LPARAM lParam);
    virtual int OnBlockTabCommand(UINT, WPARAM, LPARAM) { return 1; }
    // The first visible sibling view whose pane number is the number (given
    // as decimal text), or null.
    CViewCutPage* FindPaneByNumber(const char* text);
    CViewCutPage* FindSiblingPane(int number);
    // The page in row 0, column 0 of the frame's splitter, else the frame's
    // active view, when it is a page view.
    static CViewCutPage* FirstPageOf(CVqChildFrame* frame);
    // Pane numbers live in the enclosing split view (0xFFFF outside one).
    virtual int HasLinkNumber(int number);
    virtual int GetLinkNumber();
    virtual void SetLinkNumber(int number);
    virtual CViewCutPage* GetContentPage() { return nullptr; }
    // Page classes with sub-pages make a view of a class inside the page
    // (named as given); the others make none.
    virtual CView* CreateSubPage(const CRuntimeClass*, const char*) { return nullptr; }
    virtual CView* GetSubPage() const { return nullptr; }
    // The frame's page switch activates newView (this page is the old or
    // the new one): the selected pane changes, the stock (given, else the
    // current object's) goes to the child panes or the partner's panel; 1
    // when the partner's panel takes the stock or is marked for refresh.
    virtual int OnActivatePage(int type, const StockInfo* stock, int flag, CView* newView);
    // Each child pane shows the stock: its panel object when it has one and
    // takes it, else the pane adapting its page kind.
    virtual void ShowStockInChildPanes(const StockInfo* stock);
    // Divides the page into two plain page panes (mode 1 rows, 2 columns).
    virtual BOOL SplitInTwo(int mode);
    virtual int RefreshPage() { return 0; }
    virtual void OnHookA() {}
    virtual void OnHookB() {}
    // Divide the enclosing split view; command 29987 toggles the maximised
    // pane of every split level above instead.
    virtual CViewCutPage* SplitParentByColumns(int command);
    virtual CViewCutPage* SplitParentByRows(int flag);
    // Removes this pane: the other pane takes the split page's place.
    virtual void CloseSplitPane();
    virtual void OnHookC() {}
    virtual void* QueryChildFrame(int) { return nullptr; }
    virtual CVqChildFrame* GetChildFrame() { return GetPageFrame(); }
    virtual CVqChildFrame* GetFrameForLayout() { return GetChildFrame(); }
    virtual LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam);

    // ---- base-view overrides ----
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam) override;
    CVqBaseView* GetTopLevelPage() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // ---- page switching commands ----
    // 30012 technical analysis, 30013 intraday, 30024 star field, 30038
    // tick chart, 30074-30080 Gann (30080: the Gann cut's parameters).
    void OnTechAnalysis() { ShowStockInPage(nullptr, TRUE); }
    void OnIntraday();
    void OnStarField();
    void OnTickChart();
    void OnGannSquare(UINT command);
    // Technical analysis of a stock (null: the current stock) in the page
    // the stock's market uses, else in this page or a page frame of the
    // default template; 1 when a page shows it.
    int ShowStockInPage(const StockInfo* stock, BOOL requestData);
    // Switches a page to the kind of a command (intraday, star field, tick,
    // Gann, recent days) for a stock (null: the current one), in the target
    // frame (null: a frame of the default template); 1 when switched.
    int SwitchPageKind(const StockInfo* stock, int command, CWnd* targetFrame);
    // Esc (key -1: only the host's back step); non-zero when handled.
    virtual int OnBackKey(int key);
    // The host's stock changed: the partner's panel follows on chart pages.
    virtual void OnStockChanged(const StockInfo* stock);
    // Shows or hides the frame's detail page of a content kind (0: the
    // page's); showing needs the detail-page state. 0 when refused.
    int ShowDetailPage(BOOL show, int kind);
    // A chart page (technical analysis, intraday and their variants).
    BOOL IsChartPage();

    // ---- page worker ----
    // Runs work on the page's worker thread; the work polls StopRequested.
    void StartWorker(std::function<void(const std::atomic<bool>& stop)> work);
    // Asks the worker to stop and waits up to the given time for it; a
    // worker that does not stop in time is left to end by itself (detached,
    // never killed). True when it ended in time or none ran.
    bool StopWorker(int waitMilliseconds = 5000);
    bool WorkerRunning() const { return m_worker != nullptr; }

    // The page-object cleanup (WM_DESTROY and the destructor).
    void ReleasePageObjects();

    // ---- division (split layouts) ----
    ST_SplitterWnd* GetSplitter() const;
    CViewCutPage* GetLeftPane() const { return PageOf(m_hLeftPane); }
    CViewCutPage* GetRightPane() const { return PageOf(m_hRightPane); }
    uint32_t m_splitSizes[4] = {};
    int m_nRightTabId = -1;
    // Divides an empty page into two equal split-view panes.
    BOOL SplitEqually(int mode);
    // The grid of a combination command (29856 "多图组合", 29857 2 x 4,
    // 26227 and 27331 3 x 3) with panes of the class; 0.
    int SplitPage(const CRuntimeClass* paneClass, int command, const void* argument, int extra);
    // Undoes the division, the pane taking this page's place; 1.
    BOOL ReplaceBySplitPane(CViewCutPage* pane);
    // WM_USER + 103: the division undone in place (panes destroyed); 0.
    LRESULT UndoDivisionInPlace();
    // Gives the whole splitter to the pane (show) or to the other one.
    BOOL MaximizePane(CViewCutPage* pane, BOOL show);
    // The nearest split view from this page up to its frame.
    CVqSplitViewBase* FindParentSplitView();
    // The frame's pane list, rebuilt and numbered depth first from 1.
    static void RebuildPaneList(CVqChildFrame* frame);
    static void CollectPanes(CViewCutPage* page, std::vector<HWND>& list, BOOL adding, int* counter,
                             CVqChildFrame* frame);
    // Hooks of the page classes around a grid division.
    virtual void OnPreSplit() {}
    virtual void OnPostSplit(int /*command*/, const void* /*argument*/, int /*extra*/) {}
    // The multi-chart page's grid for a stock: in the frame that shows the
    // multi-chart page when that is another frame, else in the outermost
    // page of the active frame; 1.
    virtual int ShowInMultiChart(const StockInfo* stock);
    virtual void SetCombinationMode(int) {}
    virtual BOOL TestCombinationMode(int) { return FALSE; }

    // ---- page description (kept by the chart host) ----
    int m_nContentKind = 0;  // 1 quote table, 3 intraday, 4 K-line ...
    int m_nSplitMode = 0;    // 0 undivided, 1 two rows, 2 two columns
    // Shows a page description through the chart host.
    virtual void ShowPageDescription(const CStockParam& description, BOOL keepStock, BOOL redraw);
    // Asks again for the page's data: its requests go out.
    virtual void RerequestData();

    // ---- page file ----
    void StorePageRecord(PageFileRecord& record) override;
    void LoadPageRecord(const PageFileRecord& record) override;
    void DiscardChartObjects() override;
    void ShowDescription(const CStockParam& description, BOOL keepStock, BOOL redraw) override;
    void LayoutWholeArea() override;

protected:
    static CViewCutPage* PageOf(HWND hwnd);
    BOOL CreatePanes(const CRuntimeClass* paneClass, int mode);
    void DestroySplitter();
    void SplitFromRecord(const PageFileRecord& record);
    CViewCutPage* SplitParent(int mode, bool takeSecond);
    // Opens the page the stock's market registers for a command; false
    // (message shown) when that page's file cannot be opened.
    bool OpenMarketPage(const StockInfo* stock, int command, CWnd*& opened);
    // A side-panel page hands a command to its frame's command page; true
    // when it did.
    bool ForwardToCommandPage(UINT command);
    // The stock list taken over, its current index found by code.
    void TakeStockList(const std::vector<StockInfo*>& list, const StockInfo* stock);
    // The intraday object's recent-days and tick state bits for a command.
    void AdjustIntradayState(int command);
    HWND m_hSplitter = nullptr;
    HWND m_hLeftPane = nullptr;
    HWND m_hRightPane = nullptr;

    HWND m_hPartner = nullptr;
    std::vector<HWND> m_childPanes;
    CPoint m_ptLastPageMove{-1, -1};

private:
    struct Worker;
    std::shared_ptr<Worker> m_worker;
};
