// CVqChildFrame: the MDI child frame every page frame derives from. It hosts
// a page's views, and it is the hub through which pages, charts, bars and
// plug-ins reach the rest of the program: the data-sink interface
// (CFrameDataSinkBase), the connection events and the answer road
// (CFrameAnswerRoad), and the registered service messages the main frame
// forwards to the active page frame.
#pragma once

#include <map>
#include <vector>

#include "app/PageRecord.h"
#include "app/ProgramWindowSlots.h"
#include "frames/FrameAnswerRoad.h"
#include "chart/framework/PageHostFrame.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Frame.h"

class CArchive;
class CStockLabel;
class CStockParam;
struct PendingKeyInput;

constexpr UINT ID_PAGE_MENU_FIRST = 29794;
constexpr UINT ID_PAGE_MENU_LAST = 30294;

class CVqChildFrame : public CPageHostFrame, public CFrameAnswerRoad {
    DECLARE_DYNCREATE(CVqChildFrame)
    DECLARE_MESSAGE_MAP()
public:
    CVqChildFrame();
    ~CVqChildFrame() override;

    // ---- Page record (the accessors are the host's) -------------------------
    void GetPageRecord(const ::PageRecord* record) override;
    // Through the collector the page views install (FramePageCodes.cpp).
    int CollectPageRequests(std::vector<StockInfo*>& codes, int serial) override;

    // State flags; bit 1 is set while a page switch activates another frame.
    DWORD m_dwStateFlags = 0;

    // ---- Window ------------------------------------------------------------
    int OnCreate(LPCREATESTRUCT lpcs) override;
    // Pages fill the main frame's client area.
    void ActivateFrame(int nCmdShow = -1) override;
    // A changed title is also published with the main window, for other
    // programs (PublishMainWindowInRegistry).
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // WM_SETTEXT is dropped (the caption stays) and WM_ERASEBKGND answered
    // without erasing; "NUV_ALL_MSG_DATA" runs the application's message
    // loop (0 without an application); the registered service messages
    // reach their handlers; the rest goes to the class library.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // With a context naming a view class: the view as pane 0xE900, kept in
    // m_pCreatedView; without one TRUE and nothing created.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // A visible child view of the context's class with the id over the
    // client area; a view with the client edge takes it from the frame.
    CWnd* CreatePaneView(CCreateContext* pContext, UINT nID);
    // Repaints every view of every page frame (settings changed); 1.
    int RefreshAllViews() override;
    // Unregisters the page name (unless the program closes).
    void OnDestroy() override;
    // The last page frame stays open (see PageFrameMayClose), unless
    // another page took its place (CloseReplacedPage).
    void OnClose() override;
    // Posts this frame's close when its page still has nothing to show and
    // the page in front is another (live) frame; the close is let through
    // the last-page guard, since that other page remains. True when posted.
    bool CloseReplacedPage(CPageHostFrame* replacement) override;

    // The main menu's commands (29794 to 30294), reached after the active
    // page declines them (FrameMenuCommands.cpp), and their update rules
    // (FrameMenuUpdate.cpp). m_lastMenuCommand keeps the last id.
    void OnMenuCommandRange(UINT nID) override;
    // 26106: writes Setting\HqVersion.dat and says whether it was written.
    void OnGenerateVersionFile();
    void OnUpdateMenuCommandRange(CCmdUI* pCmdUI);
    // The block commands (26201 to 28401, FrameBlockCommands.cpp): tools and
    // settings windows of the block menus, the selection added to a common
    // block (26258-26262, keys of "常用板块") or a system block
    // (26565-26575), 27200 the rights check; the other ids go to the block
    // operation of the active page (an information page, or none: the quote
    // report page, which also takes 27221-27280). The id is kept in
    // m_nLastBlockCommand.
    void OnBlockCommand(UINT id);
    void OnUpdateBlockCommand(CCmdUI* ui);
    // 41223-41437: the block menus of block.1-block.3 built in place of
    // their items; the commands do nothing.
    void OnExtraBlockMenu(UINT id);
    void OnUpdateExtraBlockMenus(CCmdUI* ui);
    // 28464-28489: the page's indicator command; without a page the
    // technical-analysis page opens and gets the command.
    void OnIndexCommand(UINT id);
    // 大单...: the page in front opens the large-order window.
    void OnLargeOrders();
    // 30648 (财务图示): the page in front shows its stock in the finance
    // chart page; 30649-30654 do nothing. The update enables 30648 for a
    // Shanghai or Shenzhen stock that is not an exchange index.
    void OnFinanceChartCommand(UINT id);
    void OnUpdateFinanceChartCommand(CCmdUI* ui);
    // "NUV_ALL_MENU_MSG": a dynamic menu's block choice (41237-41437) goes
    // to the frame as a stock-pool label; 1 when handled, else 0.
    LRESULT OnAllMenuMessage(WPARAM id, LPARAM record);
    // "Compile Update Data" (code, changed formula or null): the other live
    // page views of the command page's document, then the page itself,
    // update their figures and redraw. 0.
    virtual LRESULT OnCompileUpdateData(WPARAM code, LPARAM formula);
    // The quote, indicator and tool menus (28752 to 28901,
    // FrameIndicatorMenus.cpp) and their update rules.
    void OnIndicatorMenuCommand(UINT nID);
    void OnUpdateCommandRanges(CCmdUI* pCmdUI);
    // 30021 / 30016: the upgrade check (flags 0x4001 / 0x1).
    virtual void RunAutoUpgrade(DWORD flags);
    // 30046 (and 30004 after its dialog): connects the configured servers.
    virtual int OnCommSettings();
    // 30004 (连接主站): the communication plug-in's connect dialog, then the
    // connection; without the plug-in the trader is told.
    void OpenConnectDialog();
    // After the connect dialog: the class tables cleared, the page style
    // and the site block read again, every class connected anew.
    void ConnectChosenServers(class CCommManager& manager, class CCommConnection& quotes);
    // TRUE when the price alarm list exists and answers 1 to "Compile
    // Data" code 5.
    int IsAlarmListActive();
    // 29899: the page's current stock compared in the two-stock page (day
    // bars; page kind 36 for an index, else 105), with the page's list.
    void CompareTwoStocks(CViewCutPage* page);
    // Full screen on (asking once) or off; the status bar is laid out again.
    void ToggleFullScreen();
    // The typed character the frame got last (0 when none came).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A typed character opens the keyboard wizard (Alt combinations go to
    // the menu); the frame also keeps the last one.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // A key goes to the active page; Enter then clears the pending key input.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // "Compile Drag Data" (FrameDragRouting.cpp): the split page may take
    // the selection (RouteToSplitPage); otherwise, when the page in front
    // can take it (NeedsOtherPage 0), HandleDragCommand does the work; else
    // the period entries, browser requests, page names, list parameters,
    // formula commands, report lists and market lists are run here, a stock
    // chosen without typed text opens in a page of its own, and the rest
    // goes to HandleDragCommand of the frame opened (else this one). A page
    // with nothing to show that handed its stock to another page closes
    // (CloseReplacedPage), so Esc there does not lead to an empty page.
    virtual LRESULT OnCompileDragData(WPARAM code, LPARAM record);
    // The default work of a selection: 4109 technical analysis (on a K-line
    // page nothing), 4096 the wizard's stock or number (HandleWizardStock),
    // 4098/4101/4102 the formula to the page's views, 4103 a list in the
    // report, 4104 a favourites entry on the chart page, 4110 a data tip,
    // 4111 the broker list, 4114 a stock in the page its number names. 1
    // when handled, 0 or -1 when not, or this frame's handle (a stock sent
    // to the page in front).
    virtual LRESULT HandleDragCommand(WPARAM code, LPARAM record);
    // 0 when the page in front can take the selection, 1 when another page
    // must be opened for it, 29797 for the drawing tools' number ("09").
    // The numbers of the detail and information pages and -5 fill the
    // record's code with the stock in front.
    int NeedsOtherPage(WPARAM code, LPARAM record);
    // On the split page (Ctrl not held): the pane in front, then the split
    // view, may take the selection; a code without text that the pane
    // cannot show opens in a page of its own. Positive when taken.
    int RouteToSplitPage(WPARAM code, LPARAM record);
    // The stock of the page (null: the active page view) in the default
    // technical-analysis page; that page view, or null.
    CViewCutPage* ShowInTechAnalysisPage(CViewCutPage* page);
    // 4096 in the frame: the information numbers (71-76, 15), the
    // information page's own numbers, Ctrl's selection message (1125), else
    // the text and stock become the pending key input and the current page
    // gets Enter (lParam 4096); this frame's handle.
    LRESULT HandleWizardStock(const CStockLabel* label);
    // 4115: the list parameter of the selection shown in the active page
    // (the multi-chart layout for a 'J' list).
    void RunParamCommand(const CStockLabel* label);
    // A selection without a stock code.
    static bool IsEmptySelection(const CStockLabel* label);
    // The page command a wizard text asks for: 4103 the quote report; one
    // character a quick key's list (0 the browser page); two or four
    // characters 1, 2 the detail page, 5 -5, 6 26236, 9 the drawing tools,
    // 10 28491, a quick key's list, information or ranking page; -1 none.
    static int MapWizardTextToCommand(WPARAM code, const char* text);
    // 4116: a period entry (",D7", ",M61", ".S3" ...; ",MM" the intraday
    // page) switches the active frame to technical analysis and runs the
    // period command; another length is the multi period, written to the
    // profile first. 0.
    static LRESULT RunPeriodEntry(const CStockLabel* label);
    // 4103: the block or list named by the label in the quote report; 1 when
    // the report page opened.
    static LRESULT ShowListInReport(const CStockLabel* label);
    // 4122: the quote list of the label's market (its class in lower-case
    // hexadecimal names the tab set). 0.
    static LRESULT ShowMarketQuoteList(const CStockLabel* label);
    // "Compile Drag Data" 4098, 4101, 4102 with a formula: to the page.
    LRESULT PassFormulaToPages(WPARAM code, LPARAM record);
    // A browser request (4107, or 4117 without the address bar): kind 2
    // goes to the desktop's browser when it is a web address (see
    // frames/BrowserRequests.h), kind 3 only opens the browser page, the
    // others are shown in it; kind 6 hides the page and arms its close
    // timer (id: the browser frame's handle + 1, ten seconds). 0.
    LRESULT OpenBrowserRequest(WPARAM code, const class CStockLabel* label);
    // Shows the favourites entry named key (an indicator chart template) on
    // the active chart page; 1 when handled.
    LRESULT ShowChartTemplate(const char* key);
    // A new layout: the page dialog names it (starting from name), a page
    // of that name already registered is overwritten only when the user
    // says so; the page is registered with its layout file, opened in a
    // frame that keeps its record, added to the current page-tab group and
    // given a tab. The frame (the name in chosenName when given), or null
    // when the user cancels or nothing was made.
    static CVqChildFrame* SaveLayout(CString* chosenName, const CString& name);
    // Opens the layout of that name: a system page (an extension is
    // ignored) or a page of the page registry, which takes its record; the
    // stock, when given, is loaded into its page, else the page asks for its
    // data. An empty name is this frame; an unknown or damaged entry says
    // so and gives null; a registered page that cannot be opened gives null
    // and keeps its file and entry as they are.
    CVqChildFrame* OpenLayout(const char* name, const StockInfo* stock = nullptr);
    // The frame of a system page, activated or opened (a new quote report
    // starts with its first list) and named after the page; null when it
    // cannot be opened.
    static CVqChildFrame* OpenSystemPage(int pageId);
    // 29894: the cached code tables deleted and asked again from every
    // server type; offline the trader is told that it needs a connection.
    void ReinitialiseData();
    // OpenLayout with from as this frame (from may be null: no frame yet).
    static CVqChildFrame* OpenLayoutFrom(CVqChildFrame* from, const char* name, const StockInfo* stock);
    // A page of the page registry opened (or activated) with its record;
    // with request it asks for its data. Null when the name is no
    // registered page or its page cannot be opened (nothing is removed).
    static CVqChildFrame* OpenRegisteredPage(const char* name, BOOL request);
    // ---- Layouts and page styles (FramePageStyles.cpp) ----
    // 40500 to 40820: page items go to the split page above the active view;
    // design mode, new, open, save, save as, close, the style list.
    void OnPageStyleCommand(UINT id);
    void OnUpdatePageStyleCommand(CCmdUI* ui);
    // Redraws what shows design mode: the page tabs and this frame's page
    // (its split bars take the design colour while it is designed).
    void ShowLayoutDesignState();
    // Saves the active frame's page (record and page file); "未知错误！"
    // without a document.
    void SaveActiveLayout();
    // Saves the active frame's page under a name the page dialog asks for:
    // never under its own name ("不能保存和当前相同的版面!"); a registered
    // name is overwritten only when the user says so, its open page closed
    // first. The new page is opened in place of the old one, whose file and
    // entry stay.
    void SaveActiveLayoutAs();
    // Closes the active frame's page after the save question, unless it is
    // the last page.
    void CloseActiveLayout();
    // Opens a registered page (an empty name: the page dialog asks for one)
    // and gives it a tab; the frame or null.
    static CVqChildFrame* OpenLayoutByName(const CString& name, BOOL request);
    // Makes style n of windowstyle.ini current; a changed style re-lays out
    // the frames (ApplyPageStyle).
    void ChoosePageStyle(int n);
    // After the page style changed: the other frames close, the style's
    // default page opens with the stock shown (and the rest closes), the
    // hot keys are reloaded. The frame of the default page, or null (this
    // frame stays when the style has no default page).
    CVqChildFrame* ApplyPageStyle();
    // The style list in place of its placeholder (40612), the current one
    // checked.
    void FillPageStyleMenu(CCmdUI* ui);
    // The stock-pool layout files (*.page of the split stock-pool folder)
    // in place of their placeholder (40624), ids from 40625 on; a choice
    // comes back as "NUV_ALL_MENU_MSG" with the file name.
    static void FillPageFileMenu(CCmdUI* ui);
    static constexpr UINT kFirstPageFile = 40625, kLastPageFile = 40645;
    static constexpr int kStockPoolFolder = 30;
    static constexpr int kStockPoolPage = 28495;
    // Opens the stock-pool page with the layout file of that name (of the
    // stock-pool folder); 1 when the page opened.
    int OpenStockPoolLayout(const CString& fileName);
    // Set on the stock-pool frame that a layout file was opened into.
    static constexpr DWORD kStockPoolLayoutState = 0x4000000;
    // The numeric quick keys: fills the page kind, display word and market
    // word of record; 1 for a quick key, else 0.
    static int MapQuickKey(CStockParam* record, int number);
    // Carries a command with a stock into the active page (see
    // FramePageCommand.cpp); 1 when the page carried it out. extra is the
    // pane class (a CRuntimeClass) of the grid commands 29856 and 29857.
    virtual int OpenCommandInPage(int* command, const CStockParam* stock, LPARAM extra, PendingKeyInput* input);
    // Opens the keyboard wizard below window for a WM_KEYDOWN or WM_CHAR
    // message without modifiers; the wizard window or null.
    static CWnd* OpenKeyboardWizard(CWnd* window, const MSG* message);
    // "NUV WINDOW DATA EXCHANGE" (frames/WindowRelayRecord.h): the wizard
    // for a window's key (the wizard window as the answer), or a packet sent
    // with the automatic connection choice and flags 2 (answer 0); 1 for a
    // null record and any other kind.
    virtual LRESULT OnRelayRecord(const struct WindowRelayRecord* record);
    // Hands a command id to the environment's command operation; its result.
    int ForwardEnvironmentCommand(UINT id);
    // The opener of pages by name for the wizard's page choice (4106).
    using PageNameOpener = CWnd* (*)(const char* name);
    static void SetPageNameOpener(PageNameOpener opener);
    UINT m_lastMenuCommand = 0;
    UINT m_lastChar = 0;
    // The page views (the lists are the host's).
    void AddPageView(HWND view) override;
    void RemovePageView(HWND view) override;
    // Shows or hides the detail pane (the right-hand strip) through the
    // frame's right bar (4096); FALSE when the frame has none or the strip
    // cannot show the page's stock.
    BOOL ShowDetailPane(BOOL show, int kind) override;
    // TRUE while the frame's right bar is shown.
    BOOL IsDetailPaneShown();

    // ---- Formula commands (FrameFormulaCommands.cpp) -------------------------
    // A command of a figure or tool with a formula argument (a CParamTexts:
    // name and type) or a number: 29858 the chip-distribution modes (27 its
    // settings, 57-59 one of the three display bits, others redraw the
    // partner page); without an argument the main menu command; else the
    // formula is looked up (a name with "-公式未定义" also without it, the
    // argument keeps the name found): 28719 1, 28720/28721/28723/28735 the
    // formula plug-in's window (0x200/0x300/0x100/0xF00). 1 when handled.
    int RunFormulaCommand(UINT id, LPARAM argument);
    int PageCommand(UINT id, LPARAM argument) override { return RunFormulaCommand(id, argument); }
    int RunChipModeCommand(int n);

    // ---- Views and panes (FramePanes.cpp) ------------------------------------
    // The window commands go to: the information page itself, the current
    // page (the pane the user works in), another base view that is the
    // active view, else the command window or the main view; null when none
    // is a live window.
    CWnd* GetCommandView() override;
    // GetCommandView as a page view, or null.
    CViewCutPage* GetActiveCutPage() override;
    // The page the K-line commands act on: the page in front, but on a page
    // of units (the split page) the K-line shown in the unit in front, else
    // in the first unit that shows one; null when no unit does.
    CViewCutPage* GetKLineCommandPage();
    // Only page views are listed, each once.
    void AppendPane(CWnd* window);
    // The live page views of the frame, in creation order.
    std::vector<CViewCutPage*> GetLinkedObject() override;
    // A newly selected pane replaces the old one, which goes to the recent
    // panes; on the split page every pane hears of the change.
    void SetSelectedPane(CWnd* pane) override;
    int SwitchActiveView(CWnd* pane) override;
    CWnd* GetSelectedPane();
    // The n-th most recent earlier pane (0 the last one replaced), or null.
    CWnd* GetRecentPane(int n);
    void OnSelectedPaneRestore();
    // Refuses (0) a view that is not a child of this frame.
    BOOL SetActiveView(CView* view, BOOL notify = TRUE);
    // Sets the active view without activation messages (page views clear
    // it with null as they go).
    void SetActiveViewPointer(CView* view);
    BOOL IsOwnChild(CWnd* window) const;
    // Activates the page view (null: the command view); its result, or 0.
    int ActivatePage(CWnd* window) override;
    // Every page view of every page frame tells its objects the settings
    // changed, then the active views repaint.
    void NotifyPaneViews();
    // The frame's own field: m_recentPanes lists the replaced panes.

    // ---- Open flags ----------------------------------------------------------
    CVqChildFrame* SetOpenFlags(DWORD bits) {
        m_nOpenFlags |= bits;
        return this;
    }
    void ClearOpenFlags(DWORD bits) { m_nOpenFlags &= ~bits; }
    DWORD OpenFlags() const { return m_nOpenFlags; }

    // ---- Service messages ----------------------------------------------------
    // "NUV Comm Data": the connection manager's answer with this frame's
    // connection events.
    virtual LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    // "NUV_DOWNLOADDATA_MSG" (DownloadDataMessages.cpp): 2 a status
    // report (state 0 opens the progress window and answers the address of
    // the processing flag; 4 and 5 show "进行中: done / total"; 2 closes it;
    // 9 starts Setup.EXE and ends the program), 4, 5 and 10 a job
    // (InstallJobRecord) on a thread of its own, 8 a FrameNoticeRecord's
    // text in the opening prompt, 9 the upgrade command 30016 (answer 1).
    virtual LRESULT OnDownloadDataMessage(WPARAM wParam, LPARAM lParam);
    // While a job runs: asks whether to stop it (Yes clears the processing
    // flag) and starts nothing; the answer. Otherwise the job runs on a copy
    // on its own thread (a job without notify window reports to this
    // frame); 0.
    int StartDataDownloadJob(struct InstallJobRecord* job);
    // "NUV Init Data": nothing.
    virtual LRESULT OnInitData(WPARAM, LPARAM) { return 0; }
    // "NUV_GET_NUVMAIN": sub-code 0 is the frame's start-up work; the rest
    // as the answer road handles them.
    LRESULT OnGetMainWindow(WPARAM wParam, LPARAM lParam) override;
    // "Compile Data" from the main frame: the formula data requests
    // (0x10001 to 0x1000A); 0 for any other code.
    virtual LRESULT OnCompileData(WPARAM code, LPARAM parameter);
    // "Compile Data" 71 (FormulaTestRequest): the formula over the day bars
    // of the active page's stock (FrameFormulaTest.cpp).
    LRESULT RunFormulaTest(LPARAM parameter);
    // The frame's start-up work (sub-code 0): hands the main window to the
    // formula plug-in and reloads the keyboard wizard's order; 1.
    int RunStartUpWork();

    // The connection operations the main frame calls; the frame counts
    // them and returns 1 until the send path's own operations take over.
    virtual int Reconnect();
    // The page's requests sent again (after a login, so that the page shows
    // the server's values and the server pushes the page's stocks).
    void RequestPageData() override;
    // The same, with the re-request flag raised while the page asks (after
    // the account answer), so the pages know their data is asked again.
    void RequestPageDataAgain();
    // 30005 (断开连接): stops the reconnect timers and disconnects every
    // class; the pages keep what they show.
    virtual int DisconnectAll();
    int m_reconnects = 0;
    int m_disconnects = 0;

    // ---- Data-sink slots -------------------------------------------------------
    // A copy of the program-wide shared text (left empty by the program).
    CString GetSharedText() const;
    void* GetSinkValue() const { return m_pSinkValue; }
    void SetSinkValue(void* value) { m_pSinkValue = value; }
    HWND GetFrameWindow() const { return m_hWnd; }
    CVqChildFrame* GetFrame() { return this; }
    CWnd* GetSinkFrame() override { return this; }
    // The chart host of the command page (null without one).
    CVqView* GetSinkActiveView() override;
    // The frame stores and loads nothing.
    virtual void Serialize(CArchive& ar);
    // The current-stock record of the command page; without a page, the
    // one the frame was last given (m_pCurrentStock).
    virtual const StockInfo* FetchCurrentStock();
    // The panes answers are forwarded to: none here (page frames override).
    virtual std::vector<CWnd*>* GetAnswerPanes() { return nullptr; }
    // Hooks the page frames may fill.
    virtual void OnFormulaUpdated(int, int, int) {}
    virtual void OnFrameHook(int) {}
    // The market of the active page's stock changed (the status bar's clock
    // notices it); page frames re-apply their menus.
    virtual void OnActiveMarketChanged() {}
    virtual int OnFrameHook119(int, int, int, int) { return 0; }

    // ---- Fields -----------------------------------------------------------
    CWnd* m_pMainView = nullptr;
    std::vector<CWnd*>* m_pPaneList = nullptr;  // owned (not its views)
    CWnd* m_pCommandWnd = nullptr;
    CWnd* m_pCreatedView = nullptr;
    int m_nRightColumn = -1;
    int m_nPageFlag = 1;
    std::vector<CWnd*> m_recentPanes;
    int m_nMenuId = -1;
    int m_nLastBlockCommand = 0;
    DWORD m_nPageKey = 0;

protected:
    LRESULT DataSinkResult() override;
    const StockInfo* GetActiveStock() const override { return m_pCurrentStock; }

private:
    // The title of the page view in the window (empty when it has none of
    // its own, only the main window's text).
    CString ViewTitle();
    // The rows of the menu dispatch; each true when it took the command.
    void RunBarCommand(UINT id);
    void RunWindowCommand(UINT id, CViewCutPage* page);
    void RunPeriodCommand(UINT id, CViewCutPage* page);
    bool RunFormulaWindow(UINT id);
    bool RunExRightsCommand(UINT id, CViewCutPage* page);
    bool RunPageCommand(UINT id, CViewCutPage* page);
    bool RunDialogCommand(UINT id, CViewCutPage* page);
    // The TechList.ini class's pop-up; the chosen formula goes to the chart.
    void RunTechListPopup(UINT id);
    // The periods' pop-up at the cursor; the chosen period runs.
    void RunPeriodPopup();
    // 40831-40930: that stock of the Hong Kong index kind goes to the page.
    void ShowHongKongIndex(UINT id);
    // 28782-28789: the K-line in front scrolls by that code (0 to 7).
    void ScrollActiveChart(UINT id);
    // 29249, 29250: the main chart's colourings or channels at the cursor,
    // checked by the chart; the chosen one runs.
    void RunColouringPopup(UINT id);
    // The page in front when it shows a K-line with an active figure and a
    // named stock other than the Shanghai index; else null.
    CViewCutPage* ScrollableChartPage();
    // 29233 / 28826 in a menu: the items after it replaced by the page's
    // moving-average groups / common indicators.
    void FillPageLineItems(CCmdUI* ui);
    // A common indicator or moving-average group: enabled while the page
    // shows a K-line or has a stock whose K-line can take it.
    void EnableKLineItem(CCmdUI* ui);
    // The colour (28880-28889) or font (28890-28900) scheme of that number.
    void ChooseScheme(UINT id);
    bool m_replaced = false;
    DWORD m_nOpenFlags = 0;
    void* m_pSinkValue = nullptr;
};

// The record of "Compile Drag Data" 4110: a data tip's title and text.
struct DragTipRecord {
    LONG kind = 0;
    const char* title = nullptr;
    const char* text = nullptr;
};

// The record of "NUV_ALL_MENU_MSG": the chosen item's text.
struct AllMenuChoice {
    DWORD reserved = 0;
    CString text;
};


// The page a stock list parameter block belongs to: kind 130 the quote
// report (26201), kind 272 the multi-chart page (29856) when its marker
// byte is 'J', else the report; -1 for other kinds and null.
int GetPageCommandOfParam(const CStockParam* param);

// Imports a block from a text file the trader chooses (lines "market code",
// the market in decimal) into "自选股", or into the block of the current
// report tab when the page shows a table; unknown stocks are skipped. The
// number of stocks added; "导入板块失败, 请重试!" when the file cannot be
// read or the block not written.
int ImportBlockFromText(CVqChildFrame* frame, const char* unused);


