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

#include "chart/framework/PageHostView.h"
#include "grid/reports/GridHostPage.h"
#include "pages/PageBottomTab.h"
#include "pages/PageContextMenus.h"
#include "pages/PageDescriptionView.h"
#include "pages/PageFileView.h"
#include "pages/VqBaseView.h"

struct StockInfo;
struct PageFileRecord;
struct TipWindowInfo;
struct DataEditRequest;
class CExpression;
class ST_SplitterWnd;
class CVqSplitViewBase;
class CMenu;
class CNuvMenu;

class CDialogSplit;
class CNuvCoolTab;

// A pick of the keyboard wizard as the frame offers it to its page: the
// pick's kind (0x1001: not a stock) and its stock code.
struct StockPick {
    int kind = 0;
    StockCode code{};
};
class CExpressionMap;
struct CoolTabItem;

class CViewCutPage : public CVqBaseView,
                     public CPageHostView,
                     public IGridHostPage,
                     public IPageFileView,
                     public IPageDescriptionView {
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
    // The partner page's chart host (the right strip's page beside a chart
    // page), whose panel region the page's charts add to their requests;
    // this page without a partner.
    CVqView* GetRightPanel() override;
    // The page views of the frame (null entries for dead windows).
    std::vector<CViewCutPage*> GetSiblingViews() const;

    // The main cut in single-cut mode (an object of the host, set by page classes).
    CVqDrawObj* m_pMainCut = nullptr;
    BOOL m_bSideablePanel = FALSE;  // a right-hand side-panel page
    HWND m_hMainTable = nullptr;    // the report table that fills the page
    BOOL IsSingleCut() const { return m_pMainCut != nullptr; }
    CVqDrawObj* GetActiveCut() const { return m_pMainCut; }
    // The settings of the split-page pane this page is (not owned; null outside one).
    CDialogSplit* m_pPaneSettings = nullptr;
    BOOL HasNoContent() const { return !IsSingleCut() && !m_pCurrentCut; }

    // ---- the page as the windows it hosts see it ----
    CView* PageWindow() override { return this; }
    CVqView* PageChartHost() override { return this; }
    CRect PageContentRect() override { return GetContentRect(); }
    CWnd* PageTabBar() override { return GetTabBar(); }
    int PageContentKind() const override { return m_nContentKind; }
    CDialogSplit* PaneSettings() const override { return m_pPaneSettings; }

    // ---- the page as a report grid in it sees it ----
    CVqView* SplitUnitHost() override;
    int ShowHiddenSplitUnits() override;
    IGridHostPage* TopLevelHostPage() override;
    size_t CountFramePages() const override { return GetSiblingViews().size(); }
    bool HasLinkedPanes() const override { return GetPartner() || !GetChildPanes().empty(); }
    CWnd* PageOwnTabBar() override { return GetPageTabBar(); }
    int ShowStockStepping(const StockInfo* stock, DWORD flags, const std::vector<StockInfo*>& steps) override {
        return ShowStockRecord(stock, flags, steps);
    }
    bool FollowGridStock(const StockInfo*, int) override { return false; }

    // ---- own virtual operations, in slot order ----
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnSetFocus(CWnd* old) override { CVqBaseView::OnSetFocus(old); }
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) override;
    // The wheel: the page under the cursor takes it (marked 0xF000 so that
    // it is forwarded once); chart pages turn notches into Page Up/Down,
    // single-cut pages into Up/Down; FALSE when it stayed here.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screen) override;
    BOOL OnMouseWheelPage(UINT flags, short delta, int x, int y);
    static constexpr UINT kForwardedWheel = 0xF000;
    virtual LRESULT OnCompileDragData(WPARAM code, LPARAM data);
    // A K-line page as current object rebuilds its column from the panel
    // list (a group per entry, the K-line group first); false otherwise.
    bool ShowKLinePanels(const std::vector<TabFormulaItem>& panels);
    // A title-button press (code -2 with the CObjButton): a command button
    // sends its key to the frame; key 3 toggles the right-hand panel, 6 and
    // 7 step the stock, 12 deletes the button's figure (asking first) and 13
    // maximises or restores its group. The right-hand strip's notices (the
    // tick tab's area, its HTML window) as in PagePanelNotices.h.
    int OnObjectNotify(int code, void* object) override;
    // The trading window laid over the strip's tick tab (none: null).
    HWND m_hTradeWindow = nullptr;
    // 成交明细 (28402) and 分价表 (28407) are disabled on kind 144.
    virtual void UpdateDetailCommand(void* update);
    // The chart commands' states (28713-28751): interval statistics by
    // content kind; on the page's K-line cut its bar modes, the backward
    // ex-rights check, the main chart style (28724-28730, 28736) and
    // whether indicators may be hidden (28751 "隐藏指标"/"显示指标") or
    // indications removed (28750); nothing without a current object.
    virtual void UpdateChartCommand(void* update);
    // The right-hand panel's tabs (40000-40040): checked when the bottom
    // panel (this page's, else the partner's) shows the tab; enabled when
    // the tab bar of that page holds the tab (left alone without a bar).
    virtual void UpdatePanelCommand(void* update);
    virtual void EnableCommandUI(void*) {}
    // The panel tab commands go to the partner page that shows the panel;
    // FALSE without one.
    virtual BOOL ForwardCommandToPartner(UINT command);
    // The command updates above, and the panel tab and export (30040)
    // commands from the menus.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // Shows a stock in the panes linked to this one and sends their
    // requests (key 13, 34 or 41); the number of panes visited.
    int ShowStockInLinkedPanes(UINT key, const StockInfo* stock, int send, int takeAll) override;
    // The panes ShowStockInLinkedPanes visits, shown the stock, and the
    // requests it sends; the number of panes visited.
    int BuildLinkedPaneRequests(UINT key, const StockInfo* stock, int takeAll, RequestPacketList& packets);
    // Numbers of the panes linked to this one (the page registry's key of
    // this pane's number); with takeAll and none linked, every visible
    // sibling's. The count.
    int CollectLinkedPanes(std::vector<int>& numbers, BOOL takeAll);
    // Shows a stock, adapting the page kind (low 16 bits of flags: request
    // the data); 0 in single-cut mode or without a stock.
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    // The same, and the stock list becomes the page's when the stock was shown.
    int ShowStockRecord(const StockInfo* stock, DWORD flags, const std::vector<StockInfo*>& list);
    // As ShowStockInLinkedPanes for the panes linked to the frame's first
    // page (a page view other than this one) and that page; 1 (0 without).
    virtual int ShowStockInFramePanes(UINT key, const StockInfo* stock, int send);
    // Every pane linked to this one gets the block-tab command; the number
    // of linked entries.
    virtual int BroadcastToLinkedPanes(UINT command, WPARAM wParam, LPARAM lParam);
    // Side-panel pages hand 29988 to 29990 to their panel object; 1.
    virtual int OnBlockTabCommand(UINT command, WPARAM wParam, LPARAM lParam);
    // The first visible sibling view whose pane number is the number (given
    // as decimal text), or null.
    CViewCutPage* FindPaneByNumber(const char* text);
    CViewCutPage* FindSiblingPane(int number);
    // The page in row 0, column 0 of the frame's splitter, else the frame's
    // active view, when it is a page view.
    static CViewCutPage* FirstPageOf(CPageHostFrame* frame);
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
    // Shows the page description again, lays the cuts out over the whole
    // area and requests the page's data; 0.
    int RefreshPage() override;
    virtual void OnHookA() {}
    virtual void OnHookB() {}
    // Divide the enclosing split view; command 29987 toggles the maximised
    // pane of every split level above instead.
    virtual CViewCutPage* SplitParentByColumns(int command);
    virtual CViewCutPage* SplitParentByRows(int flag);
    // Removes this pane: the other pane takes the split page's place.
    virtual void CloseSplitPane();
    // Asks the split page above to close this pane once the current message
    // is done (a pane's own command cannot destroy it while it runs); FALSE
    // when no split page holds the pane.
    BOOL CloseSplitPaneLater();
    // The split page's side of it: closes the pane of the handle when it is
    // still one of its two panes; TRUE when closed.
    BOOL ClosePaneOfHandle(HWND pane);
    // The posted message that carries the pane's handle in wParam.
    static UINT ClosePaneMessage();
    virtual void OnHookC() {}
    // The child frame's answer to a frame query: its active view (0) or
    // active document (1); null without a child frame.
    virtual void* QueryChildFrame(int query);
    CPageHostFrame* GetChildFrame() override { return GetPageFrame(); }
    virtual CPageHostFrame* GetFrameForLayout() { return GetChildFrame(); }
    virtual LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam);
    // A chart page (technical analysis, intraday and their variants).
    BOOL IsChartPage() override;
    virtual BOOL IsChartPageDefault() { return IsChartPage(); }
    // A page that stands for its frame: its own partner target, divided,
    // single-cut or collapsed; else a page with content that is no chart page.
    virtual BOOL IsMainPage();
    // No view list, or every live sibling view is a main page.
    virtual BOOL AllSiblingsMain();
    // The page's splitter is a live window.
    virtual BOOL HasSplitWindow();
    // A pane of a splitter whose row or column has no size, or a pane whose
    // holding page with content is collapsed.
    virtual BOOL IsCollapsedPane();
    // ---- context menus (pages/PageContextMenus.cpp); 0 when none opened ----
    // The report menu (24600 by market class; base 31906 "返回" outside an
    // embedded host, 26030 on finance pictures) edited for the page's grid.
    int BuildBlockContextMenu(UINT base, CPoint screen) override;
    // The chart object's menu at the point, else the menu of the content
    // kind; report pages without an object show the block menu.
    int BuildStockContextMenu(UINT flags, CPoint screen, int objectResult) override;
    // The layout design menu (pages/LayoutDesignMenu.h) for this page.
    int AppendDesignMenu(CMenu* menu, BOOL force) override;
    // Shows the popup at a screen point; the page answers the chosen
    // command first, the owner (the child frame) the rest. 1 when shown.
    int TrackMenu(UINT flags, int x, int y, void* menu, CWnd* owner, int, int) override;
    void TrackPagePopup(CMenu* popup, CPoint screen);
    // Layout design: the page is being designed (the environment's design
    // option by default) and offers the link commands 40513, 40514, 40516.
    virtual BOOL IsInLayoutDesign();
    virtual BOOL AllowsLinkCommands() { return TRUE; }
    // The page's report grid as the block menu sees it (none by default).
    virtual PageMenuGrid DescribeMenuGrid() { return {}; }
    // The page menu as flat records (kept in m_menuItems); with a chart
    // object the object's own menu is tracked instead and null comes back.
    const PageMenuItem* GetContextMenuItems(PageMenuRequest* request, int* count);
    std::vector<PageMenuItem> m_menuItems;
    int m_menuItemCount = 0;
    // Formula update of the page's figures; 1.
    int RefreshActiveCut(CExpression* formula) override;
    // A formula of the library changed ("Compile Update Data": code, the
    // formula or null): every chart object of the page gets the notice and
    // the page redraws. 1.
    virtual int OnFormulaLibraryUpdate(WPARAM code, LPARAM formula);
    // Takes the first page of the list that is the given one out of it.
    virtual CViewCutPage* TakePaneByIdentity(std::vector<HWND>& panes, const CViewCutPage* page);
    // The main cut's active figure when the page has one and is its
    // frame's current page; else null.
    virtual CVqDrawObj* GetActiveFigure();
    virtual int ReleaseString(CString* text);
    virtual void OnPageActivated() {}
    // The frame's question about a stock picked in the keyboard wizard
    // (code 0x1000): 0 lets the frame ask the enclosing split page, 0x1000
    // opens the stock the usual way, anything else means handled here.
    virtual int OnStockChosen(int, const StockPick*) { return 0; }
    // A message for the page's content; 0 when the page takes none.
    virtual LRESULT SendPageMessage(UINT, WPARAM, LPARAM) { return 0; }
    // The page's default report (report pages); 0.
    virtual int ShowDefaultReport(int) { return 0; }
    // The frame's selected pane changed: 2 to every pane of the split page,
    // 1 to the parent of a pane, else the window that has the focus. The
    // panes redraw their selection marks.
    virtual int OnPaneSelection(LPARAM) {
        Invalidate();
        return 0;
    }

    // ---- base-view overrides ----
    // Mouse routing: points reach the chart objects in logical units.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    // Turned into a right-button release at the cursor.
    void OnContextMenu(CWnd* window, CPoint screen) override;
    // Nothing in single-cut mode or for a divided page without a current
    // object (its panes draw themselves).
    void OnDraw(CDC* pDC) override;
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam) override;
    CVqBaseView* GetTopLevelPage() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // ---- keys (pages/PageKeys.cpp, pages/PageKeyEnter.cpp) ----
    // Frame keys, then the hot keys, then the built-in page keys, then the
    // chart objects; a changed description goes to the active page.
    int HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
    // After a stock-changing key: linked panes learn the host's stock (the
    // frame's panes at once on a split page, else after 200 ms).
    void AnnounceStockToLinkedPanes(UINT key);
    // Enter's answers 6, 66, 71, 76 and 86: the page they opened takes the
    // focus; 0 when it has no view.
    int FocusOpenedPage(int answer);
    // Page classes whose keys belong to the active page answer TRUE: an
    // unlinked such page hands its keys on.
    virtual BOOL HasKeyForwardHook() { return FALSE; }
    // Alt combinations reach HandleKeyDown as WM_KEYDOWN (lParam 0xFFFF0000).
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
    // The key word (vk << 16 | Shift 4 | Ctrl 8 | Alt 0x10) runs the action
    // the hot-key table binds to it; 0x7FFFFFFF when none is bound.
    int DispatchHotKey(UINT keyWord, int repeat, int flags, int) override;
    // The sixteen key actions (page: the active page whose description is
    // used; null: this host's). 0 nothing, 1 description changed, 1024 done.
    // Offers a key to the current chart object's page key operation; its answer.
    int OfferPageKey(UINT key);
    int OnKeyTickDetail(CViewCutPage* page, const CStockParam* description) override;
    int OnKeyPriceTable(CViewCutPage* page, const CStockParam* description) override;
    virtual int OnKeyShanghaiLead(CViewCutPage* page);
    virtual int OnKeyShenzhenLead(CViewCutPage* page);
    virtual int OnKeyToggleChart(CViewCutPage* page);
    // F5 in a page frame with a layout: the user page registered for the
    // other chart kind (in another frame) shows the switched description;
    // 1024 when one did.
    int ToggleInUserPage(LONG kindBefore, const CStockParam& switched);
    int OnKeyOwnBlock(CViewCutPage* page) override;
    virtual int OnKeyPeriodDown(CViewCutPage* page, int value, int period);
    virtual int OnKeyPeriodUp(CViewCutPage* page, int value, int period);
    int OnKeyStockInfo(CViewCutPage* page) override;
    virtual int OnKeyEnter(CViewCutPage* page);
    virtual int OnKeyEnd(CViewCutPage* page);
    virtual int OnKeyHome(CViewCutPage* page) { return OnKeyEnd(page); }
    virtual int OnKeyNextIndex(CViewCutPage* page);
    virtual int OnKeyPrevIndex(CViewCutPage* page);
    virtual int OnKeyNextIndexGroup(CViewCutPage* page);
    virtual int OnKeyPrevIndexGroup(CViewCutPage* page);
    // Action n (0-15) in the order above.
    int RunKeyAction(int action, CViewCutPage* page, UINT repeat, UINT flags);
    // The target page shows this host's description; FALSE without target.
    BOOL ApplyPageRecord(CViewCutPage* target);
    // Shows a description in the report page (template 0: 26201) or a page
    // of the template (0: 26023); FALSE when no page view takes it.
    BOOL ShowRecordInReportPage(const CStockParam& description, int templateId, BOOL refresh);
    BOOL ShowRecordInPage(const CStockParam& description, int templateId, BOOL refresh);
    // The information page (28491) takes the description; its page or null.
    CViewCutPage* ShowInInfoPage(const CStockParam& description);
    // A ranking of several markets in the multi-chart page (29856); FALSE
    // when no page takes it.
    BOOL ShowMultiRanking(const CStockParam& description);
    // The child frame's active page (its current page, else its active view).
    CViewCutPage* GetActivePage() override;
    // Linked: partner-linked (host bit 2) or in a split page.
    BOOL IsLinked() { return TestHostFlag(2) || TestHostFlag(kHostSplitPage); }
    BOOL IsEmbedded();
    bool ShowsInfoItself();
    // The page is its frame's current page (else its active view).
    BOOL IsActiveView() override;
    // Also a split view, a page inside one, or a pane of a splitter that
    // lies in a page view (or in no window).
    BOOL IsEmbeddedOrSplit() override;

    // ---- context menu and block commands (pages/PageMenus.cpp) ----
    // The menu id of the description's kind (30863 K-line, 30864 intraday,
    // 30862 lists and rankings, -1 others).
    int GetPageMenuId();
    // The context menu of the content kind with the add-to-block popup
    // filled (popups made for it go to popups) and the own-block item titled.
    BOOL BuildPageContextMenu(CNuvMenu& menu, std::vector<CMenu*>& popups);
    // Item 29997 reads "从自选板块删除\tIns" when the current stock is in the
    // own block, else "加入到自选板块\tIns".
    void TitleOwnBlockItem(CMenu* popup);
    // Fills the popup's "加入到板块" with the user's blocks.
    void FillAddToBlockPopup(CMenu* popup, std::vector<CMenu*>& popups);
    // Block-list items of a single-cut page's grid; the report class's items.
    void EditForPageGrid(CMenu* popup, const PageMenuGrid& grid);
    void EditForReportClass(CMenu* popup, UINT base, const PageMenuGrid& grid);
    // The stock menu id of the content kind (-1 none, -2 another page's).
    int StockMenuOfContent(int x, int y, CVqDrawObj* object);
    // 29997 toggles the current stock in the own block, 26258-26277 add it to
    // a user block, the rest go to OnBlockCommand; FALSE when not handled.
    BOOL RunPageMenuCommand(UINT command);
    // The main menu's chart commands (PageChartCommands.cpp): the periods
    // 29844-29853 (the stock's K-line in that period), the day counts 29858
    // and 29937-29947 (to the active figure), the ex-rights modes 29925,
    // 29926 and 29928, 返回 30009 (back, as Esc) and 沪深报价 28768.
    static bool IsChartMenuCommand(UINT id);
    void UpdateChartMenuCommand(CCmdUI& ui);
    // Whether 返回 (as Esc) has a step to take here: a page without a chart
    // of its own that may stay empty has none (its back step is taken as
    // done and nothing changes); a page with its own back step says so.
    virtual bool HasBackStep() { return GetCurrentCut() != nullptr || AllowsEmptyPage() == nullptr; }
    void RunChartMenuCommand(UINT id);
    // The K-line of the page's stock in the period (1-10), through F8.
    void ShowPeriod(int period);
    // The menu's chart commands chosen on a page without that chart (the
    // board, the F10 page) act on the chart of the page's stock: these show
    // it and give its page, null when there is no stock to show.
    bool ShowsKLineChart();
    bool HasStockForCharts();
    CViewCutPage* KLinePageOfStock();
    CViewCutPage* IntradayPageOfStock();
    void SetExRightsMode(UINT id);
    // Block and market list commands: a new description shown in the report
    // page (its result), or the command itself when it is not one of them.
    virtual int OnBlockCommand(UINT command);
    // Shows the description a block command made: the report-analysis
    // page's table may take it first, a star field takes it itself, other
    // pages show it in the report page.
    int ShowBlockDescription(UINT command, const CStockParam& description);
    // The block manager (mode 2 add to a block, 8 the own block, 4 a system
    // block). Mode 2 adds the selection to the chosen block and says so when
    // nothing could be added; the others name the current report tab of the
    // page's table after the chosen block when its member file exists, else
    // empty. 1 after OK (mode 2: when added).
    int RunBlockManager(int mode);
    // The stocks a block command adds: the selected rows of the page's table,
    // else the page's current stock.
    std::vector<StockInfo*> GetSelectedStocks();
    // Adds the selection to the block of that name; a name no block has yet
    // becomes a user block. The number of stocks offered; 0 when nothing was
    // written (no stock, a refused name or a failed write).
    int AddSelectionToBlock(const CString& name);

    // ---- indicator menus and commands (pages/PageIndicatorMenus.cpp) ----
    // Fills the popups "常用指标", "均线组切换" and "指标图选择" of a chart
    // menu (nothing without a current chart object).
    void BuildIndicatorMenus(CMenu* menu, int flag);
    // The moving-average groups "ma", "ma1" ... "ma9" of the formula
    // library (29233 up), else "无均线" (29244).
    void BuildMaGroupMenu(CMenu* popup);
    // Appends the groups from the id first on (29233 "ma", 29234 "ma1" ...),
    // the page's group radio-marked; "无均线" (29244) when the library has
    // none of them and the list starts at "ma". The number of groups
    // appended.
    int AppendMaGroupItems(CMenu* popup, UINT first);
    // The indicator, index-page and intraday sub-figure commands; FALSE
    // for other ids.
    BOOL RunIndicatorCommand(UINT id);
    void OnCommonIndicatorCommand(UINT id);
    void OnMaGroupCommand(UINT id);
    void OnIndicatorChartCommand(UINT id);
    void OnIndicatorCommand(UINT id);
    // An index-page command (28465 to 28483) whose chart cannot be shown yet
    // is refused in words; TRUE when refused. For callers that would open a
    // page without a stock for it (the board's F3 and F4).
    BOOL RefuseUnshownIndexPage(UINT id) override;
    void OnTickDetailCommand(UINT id);
    // The technical-analysis page commands (28692-28712), answered on the
    // default page only: the cursor steps go to the current chart object,
    // "修改颜色..." edits the lines of the object's indicator; FALSE on
    // other pages.
    BOOL OnTechPageCommand(UINT id);

    // ---- page switching commands ----
    // 30012 technical analysis, 30013 intraday, 30024 star field, 30038
    // tick chart, 30074-30080 Gann (30080: the Gann cut's parameters).
    void OnTechAnalysis() { ShowStockInPage(nullptr, TRUE); }
    void OnIntraday();
    void OnStarField();
    void OnTickChart();
    void OnGannSquare(UINT command);
    // The stock of the frame's current page in the finance chart: this page
    // shows it when it is the finance page, else the finance page is opened
    // or brought forward and shows it; 1 when a finance page shows it.
    int ShowStockInFinanceChart();
    // Technical analysis of a stock (null: the current stock) in the page
    // the stock's market uses, else in this page or a page frame of the
    // default template; 1 when a page shows it.
    int ShowStockInPage(const StockInfo* stock, BOOL requestData) override;
    // Switches a page to the kind of a command (intraday, star field, tick,
    // Gann, recent days) for a stock (null: the current one), in the target
    // frame (null: a frame of the default template); 1 when switched.
    int SwitchPageKind(const StockInfo* stock, int command, CWnd* targetFrame) override;
    // Esc (key -1: only the host's back step); non-zero when handled.
    int OnBackKey(int key) override;
    // The host's stock changed: the partner's panel follows on chart pages.
    virtual void OnStockChanged(const StockInfo* stock);
    // The host takes the stock, then tells OnStockChanged.
    void SetCutStock(const StockInfo* stock) override;
    // Shows or hides the frame's detail page of a content kind (0: the
    // page's); showing needs the detail-page state. 0 when refused.
    int ShowDetailPage(BOOL show, int kind);

    // ---- timers ----
    // The automatic page turn (timer 29803, period "自动换页时间" seconds):
    // flag 1 starts it, anything else stops it; nothing without a current
    // object.
    void SetAutoPageTurn(int flag);
    BOOL m_bAutoPageTurn = FALSE;
    // Shows the stock in the linked panes after a delay (ms).
    void ArmDeferredShow(const StockInfo* stock, UINT delay);
    void DisarmDeferredShow();
    BOOL DeferredShowPending() const { return m_deferredTimer != 0; }
    UINT_PTR DeferredShowTimer() const { return m_deferredTimer; }

    // ---- host layout and requests ----
    // Lays the cuts out in a rectangle (empty: the whole drawing area).
    void LayoutCuts(const CRect& rect);
    // The current object requests its data, else the main cut; a page with
    // neither remembers that it was asked.
    void RequestPageData() override;
    // The page's requests sent at once, past the wait that lets a later
    // request replace a waiting one: the strip beside a chart page asks for
    // a new stock just before the chart's own request, which would replace
    // it.
    void RequestStripDataAtOnce();
    BOOL m_bRequestPending = FALSE;
    // The page is a side panel or a history page (the host's kind 2).
    BOOL IsSideOrHistoryPage() { return m_bSideablePanel || IsHostMode(2); }

    // ---- the bottom tab of chart pages (pages/PageBottomTab.cpp) ----
    // The tab (not owned; null on pages without one).
    CNuvCoolTab* m_pBottomTab = nullptr;
    CWnd* GetBottomTab() override;
    // Appends an item (a "^" in the text makes it pop up a menu); its index.
    int AddTabFormulaTab(const char* text, LPARAM data, int kind, int, DWORD style, CNuvCoolTab* tab);
    // The entries of a panel list (";"-separated, "," between a name and its
    // values, entries starting with "|" skipped) of the application profile
    // or, with a file, of that file; the number appended.
    int LoadTabItems(const char* key, std::vector<TabFormulaItem>& items, const char* section, const char* file);
    int AddTabItemsFromString(const CString& text, StockInfo* stock, CNuvCoolTab* tab);
    int AddGroupItems(StockInfo* stock, CNuvCoolTab* tab);
    // A formula item for each named formula of the list, then "其他指标...";
    // TRUE when the list had entries.
    BOOL AddFormulaItems(const CExpressionMap& formulas, StockInfo* stock, CNuvCoolTab* tab);
    BOOL BuildTabFromMenu(UINT menuId, StockInfo* stock, CNuvCoolTab* tab);
    void BuildIntradayBottomTab(CNuvCoolTab* tab, BOOL clear, StockInfo* stock);
    void BuildDailyBottomTab(CNuvCoolTab* tab, BOOL clear, StockInfo* stock);
    // The templates of the section that apply to the stock, then
    // "另存模板..."; an automatic template (a stock's own first) is applied
    // and selected. TRUE when the section had keys.
    BOOL LoadTabFormulaTemplates(const char* section, CNuvCoolTab* tab, BOOL clear, StockInfo* stock);
    // A bottom-tab notification: the item at the index is carried out (code
    // -3: index holds the rebuild flags). tab: the page's own when null.
    int OnBottomTabSelect(int index, const POINT* notify, CNuvCoolTab* tab = nullptr);
    // The right-click menu of a template item: delete, or rewrite its rule
    // for the current stock (mode, automatic switch).
    int ShowTemplateMenu(int index, CPoint point);
    // The bottom tab's notifications (selection, right click); FALSE for
    // other messages and other tabs.
    BOOL BottomTabMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // "另存模板...": the current panels saved under a name the user gives,
    // with the rule chosen in the name dialog; the templates listed again.
    void SaveTabTemplate(CNuvCoolTab* tab);
    // The template row listed again after templates were deleted, the
    // panels shown left as they are.
    void ReloadTemplateRow(const CString& section, CNuvCoolTab* tab, StockInfo* stock);
    // A tab for each template of the section that fits the stock, then
    // 另存模板...; the automatic template to apply (-1: none).
    int AddTemplateTabs(const char* section, CNuvCoolTab* tab, StockInfo* stock, bool* any);
    // Shows an indicator group of the profile; the second row, when the tab
    // has one, selects the group's last entry.
    void ShowProfileGroup(const CoolTabItem& item, CNuvCoolTab* tab);
    // A command item with a menu: the menu pops up at the cursor.
    void PopupTabMenu(UINT menuId);
    // The indicator groups of the page description (none by default).
    virtual std::vector<CString> GetIndicatorGroupNames() { return {}; }

    // ---- table windows of report pages (pages/PageTableWindows.cpp) ----
    // The family's table window, owned by this page (null until its first
    // switch to a kind of the family).
    CWnd* m_pQuoteTable = nullptr;
    CWnd* m_pBlockTable = nullptr;
    CWnd* m_pBlockAnalysisTable = nullptr;
    CWnd* m_pDetailTable = nullptr;
    CWnd* m_pAnalysisTable = nullptr;
    CWnd*& TableField(int family);
    // The table window that fills this page (possibly another page's), or
    // null when it is gone.
    CWnd* GetMainTable() const override;
    bool IsReportPage() const override { return false; }
    // The quote board (a page of quote lists, no chart).
    virtual bool IsQuoteBoard() const { return false; }
    // The host's report kinds: 131, 130 and 272 (but for 'J' flags), the
    // detail kinds 97-99 and 101-104, the analysis kinds 134-137 and 144.
    int ShowPageKind130(StockInfo*) override { return ShowBlockTable(); }
    int ShowPageKind272(StockInfo*) override { return ShowBlockTable(); }
    int ShowPageKind131(StockInfo*) override { return ShowQuoteTable(); }
    int ShowPageKind134(StockInfo*) override { return ShowAnalysisTable(); }
    int ShowPageView(StockInfo*) override { return ShowDetailTable(); }
    BOOL ShowQuoteTable();
    BOOL ShowBlockTable();
    BOOL ShowDetailTable();
    BOOL ShowAnalysisTable();
    // Finds the page that shows the family's table (this page when linked,
    // else the template's page) and gives it the table; FALSE when there is
    // no such page or the table could not be made.
    BOOL CreateTableWindow(int family, int templateId);
    // The family's table, made when needed, becomes the target's main table
    // showing the description.
    BOOL AttachTableTo(int family, CViewCutPage* target, const CStockParam& description);
    // The block-analysis table's current report as a kind-272 page with the
    // flags command | 0x100; 0 without a command, a table or a report tab.
    int ShowBlockAnalysisTable(const int* command);
    // Destroys and deletes the five tables.
    void DestroyTableWindows();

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
    // The split unit this page is the content of (a tab of the unit, not
    // a strip beside a chart page); null for other pages.
    CVqSplitViewBase* FindOwningUnit();
    // The frame's pane list, rebuilt and numbered depth first from 1.
    static void RebuildPaneList(CPageHostFrame* frame);
    static void CollectPanes(CViewCutPage* page, std::vector<HWND>& list, BOOL adding, int* counter,
                             CPageHostFrame* frame);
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
    void ShowPageDescription(const CStockParam& description, BOOL keepStock, BOOL redraw) override;
    // The host's page switch; a chart kind shown sets the content kind (a
    // table page keeps its own, a chart page that shows a table drops it).
    using CVqView::ShowPage;
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    // Asks again for the page's data: its requests go out.
    virtual void RerequestData();

    // ---- chart-object services (pages/PageObjectCommands.cpp) ----
    // The chart objects' requests: 30010 shows the tip record as the main
    // window's pop-up note for a second; 28741 with 128 shows or hides the
    // right information bar (2); 40003 whose record starts with 40003 goes
    // to the history-day window; 30019 shows the ex-rights data of the
    // current stock; 30103 the drawn-line list; 28729 opens the data
    // maintenance window (1); "NUV_OPEN_DETAIL_REPORT" answers whether a
    // record came; 0 for the rest.
    using CVqView::OnPageCommand;
    int OnPageCommand(UINT code, void* parameter) override;
    // A figure's own requests: 30103 (its drawn-line list, for the figure
    // given) as the chart objects' request; 0 for the rest.
    int OnFigureCommand(UINT id, LPARAM parameter) override;
    // A figure's menu (26006, 26009, 26080) at the figure's point; 1.
    int ShowFigureMenu(UINT id, const struct FigureMenuRequest* request);
    void ShowTip(const TipWindowInfo* tip);
    // Flips option 0x80 and shows or hides the frame's right-hand
    // information bar to match; a frame without the bar leaves the option
    // clear and the trader is told the bar is not ready.
    void ToggleRightBar();
    // Shows or hides the frame's right-hand information bar (the detail
    // page of the page's kind); FALSE when it is to be shown and the frame
    // has none. Hiding always succeeds. The options are the caller's.
    BOOL ShowRightBar(BOOL show);
    // 28729: a data maintenance window for the K-line page of the request,
    // whose handle goes into the request; 1 when it was made.
    int OpenDataEditWindow(DataEditRequest* request);
    // WM_USER + 101: 0x4000000 hands the record to the current object;
    // 0x8000 toggles the current object's K-line pan state (a notice the
    // user may silence on entering; the object hears 5 entered, 6 left);
    // any other flags route a dragged record to the page it belongs to, or
    // to the page under the cursor when that page accepts it.
    LRESULT OnPanOrDrag(WPARAM flags, LPARAM record);
    // The name of the description's period.
    CString GetPeriodName();
    // Asks for a file and its type, confirms (overwriting or not), and has
    // the main cut, else the current object, write it (a picture of the
    // page for type 2); nothing is written unless the user says yes.
    void ExportToFile(const char* ignored) override;
    // " name-code what " for the current stock (what the page shows by its
    // content kind); the base title without a stock.
    CString GetPageTitle() override;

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

    // The page's own messages (WM_USER + 100 to 105, the document commands).
    BOOL OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The end-of-click step after the page's mouse routing.
    void FinishClick();
    // The frame makes this page its current page.
    void BecomeCurrentPage();
    BOOL IsFrameCurrentPage() const;
    void OnPageTimer(UINT_PTR id);
    BOOL IsPickState() const { return (m_dwStyle & kHostPickState) != 0; }

private:
    struct Worker;
    std::shared_ptr<Worker> m_worker;
    // The deferred show: its stock copy and its timer id (a handle of its
    // own, never 29803; 0 while no timer runs).
    std::unique_ptr<StockInfo> m_deferredStock;
    UINT_PTR m_deferredTimer = 0;
};
