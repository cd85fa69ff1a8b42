// CMainFrame: the one top-level window. An MDI frame whose client holds the
// page frames; it pre-filters keys, keeps its caption to its own title, and
// hands almost every registered message to the active page frame
// (GetActiveChildFrame), answering only a few itself: the connection-status
// events, formula library requests (code 0), the broadcast of "Compile
// Update Data", pop-up notes, WM_COPYDATA 1000 and the show-stock request.
//
// Forwarding is a synchronous send of the same message with the same wParam
// and lParam, so the page frame's handling is complete when the frame
// returns. Without a page frame nothing is forwarded and the answer is 0.
#pragma once

#include <memory>
#include <vector>

#include "bars/HtmlToolBar.h"
#include "bars/MainFrmTopTitle.h"
#include "bars/toolbar/MenuXPToolBar.h"
#include "chart/framework/MainFrameHost.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/ToolBar.h"

class CTabManagerWnd;
class CRichTooltip;
class CNuvCoolTab;
class CFrameTabBar;
struct CoolTabItem;

class CMainFrame : public CMainFrameHost {
    DECLARE_DYNCREATE(CMainFrame)
    DECLARE_MESSAGE_MAP()
public:
    CMainFrame();
    ~CMainFrame() override;

    // Acts once per run: connects at once when the auto-connect flag (or the
    // second connect flag) is set, else posts the connect dialog command.
    // Returns kConnectNow, kConnectDialogPosted or 0 after the first call.
    enum { kConnectNow = 1, kConnectDialogPosted = 2 };
    int ConnectOnce();
    static void ResetConnectOnceForTesting();
    static int s_connectFlag;  // the second program-wide connect flag

    // Ends the frame without asking (a newer copy asked this one to close;
    // s_askBeforeExit is the switch of asking).
    void CloseWithoutAsking();

    // ---- Own operations, one per registered message -------------------------
    virtual LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnWindowDataExchange(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnReservedMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCompileData(WPARAM code, LPARAM parameter) override;
    virtual LRESULT OnCompileUpdateData(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnCompileDragData(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDownloadMessage(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnGetMainWindow(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMenuSelectMessage(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent) override;
    virtual LRESULT OnActiveTabChanged(WPARAM item, LPARAM codes);
    virtual LRESULT OnActiveTabRButtonUp(WPARAM item, LPARAM codes);
    virtual int ReconnectServers();
    virtual int DisconnectServers();
    virtual int QueryActivePage(int a1, int a2, WORD* result, int a4, int a5, int a6, int a7);
    virtual int CollectSplitPageRequests(int a1, int a2, int a3, int a4);
    virtual int CountArrayItems(const std::vector<void*>* array, int, int, int);
    virtual int QueryReserved();

    // Messages of the message map that go on to the page frame unchanged.
    LRESULT OnForwardKeepResult(WPARAM wParam, LPARAM lParam);
    LRESULT OnForwardAnswerZero(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowStock(WPARAM wParam, LPARAM lParam);
    LRESULT OnPageLayoutMessage(WPARAM wParam, LPARAM lParam);
    // 1000 "管理工作区...": the workspace manager dialog, modal.
    void OnManageWorkspaces();
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) override;

    // ---- Frame --------------------------------------------------------------
    // Loads the main menu (the stock market's menu, else the resource id's)
    // and creates the frame; FALSE when the menu or the window fails.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // The client title; with update the window text follows (WM_SETTEXT with
    // wParam 12, the one form the frame lets through).
    void SetClientTitle(const CString& title, BOOL update);
    const CString& GetClientTitle() const { return m_strClientTitle; }
    // "版本名称" of "主程序版本名称" in AdvanceFile.cfg, else string 128.
    static CString LoadClientTitle();

    // The style flags become flags and the page-tab manager is made again.
    void ApplyFrameStyleFlags(WORD flags) override;
    CTabManagerWnd* GetPageTabManager() const { return m_pTabManager; }
    // The page-management bar (the tab manager's own strip), its switch
    // stored in AdvanceFile.cfg; the skin's top page bar leaves no switch.
    bool CanTogglePageBar() const;
    bool IsPageBarShown() const;
    void ShowPageBar(bool show);

    // ---- Page tabs (frames/MainFrameTabs.cpp) ------------------------------
    // The page-tab manager's tab control, or null.
    CNuvCoolTab* GetPageTabControl() const;
    // Activates the tab's frame, or closes it (code -8: hidden, its page
    // document closed; refused for the only page frame). 1 when acted on.
    int ActivateTabFrame(const CoolTabItem* item, WPARAM wParam, int code);
    // The layout menu of a tab (nothing for system pages); the chosen
    // command goes to the active page frame.
    int ShowLayoutMenu(int x, int y, int index);
    // The page-name dialog (mode 3) on the tab's frame: a new name renames
    // the page in the registry and in the current workspace; 1 when changed.
    int EditLayoutProperties(CoolTabItem* item);

    // ---- Bars ---------------------------------------------------------------
    // The menu bar (null when the frame made none), the main tool bar, the
    // browser-style menu bar that replaces the menu bar, the top title bar.
    CMenuBarCtrl* GetMenuBar() { return m_wndMenuBar.GetSafeHwnd() ? &m_wndMenuBar : nullptr; }
    CMenuXPToolBar* GetMainToolBar() { return m_wndMainToolBar.GetSafeHwnd() ? &m_wndMainToolBar : nullptr; }
    CHtmlToolBar* GetHtmlMenuBar() { return m_wndHtmlMenuBar.GetSafeHwnd() ? &m_wndHtmlMenuBar : nullptr; }
    CMainFrmTopTitle* GetTopTitleBar() { return m_pTopTitle && m_pTopTitle->GetSafeHwnd() ? m_pTopTitle.get() : nullptr; }
    // The hypertext title bar ("title.htm"), made when FilterMenu.cfg [选项]
    // "是否使用超文本标题条" is not 0; null otherwise.
    CMainFrmTopTitle* GetHypertextTitleBar() {
        return m_pHtmlTitle && m_pHtmlTitle->GetSafeHwnd() ? m_pHtmlTitle.get() : nullptr;
    }
    // The hypertext title bar reads "title.htm" again.
    void ReloadHypertextTitle();
    CToolBar* GetDrawingToolsBar() { return m_wndDrawingTools.GetSafeHwnd() ? &m_wndDrawingTools : nullptr; }
    CMenu& GetMainMenu() override { return m_mainMenu; }
    // The frame's dialog bars by kind (0x1003 the status bar); null when
    // that bar does not exist.
    CControlBar* LookupDialogBar(WORD kind);
    // The market menu of the active page's stock into the menu bar; 1 when
    // a menu was loaded. The tool-bar twin does nothing.
    int LoadMarketMenuBar(UINT menuId);
    int LoadMarketToolBar(UINT) { return 0; }
    // Deletes the first entry of pop-up position whose text, trimmed, is
    // text (menu null: the menu bar's); 1 when one was removed.
    int RemoveMenuItemByText(const char* text, int position, CMenu* menu = nullptr);
    // Removes the entries that "主菜单" of FilterMenu.cfg names (key: the
    // entry's text, value: its top-level pop-up); 0 without the file.
    int ApplyMenuFilter();
    // Command updates that build menu entries when their pop-up opens
    // (frames/MainFrameMenus.cpp): the "添加主菜单" sections of InfoTree.ini
    // (28573, entries from 28574), its information menus (28513, from
    // 28514), the service entry (41122), the colour (28879, up to nine
    // from 28880) and font schemes (28878, up to ten from 28890) with the
    // current one checked, and the window pop-up's first two entries
    // removed (57649).
    void BuildAddedMainMenus(CCmdUI* ui);
    void BuildInformationMenus(CCmdUI* ui);
    void BuildServiceMenu(CCmdUI* ui);
    // The user's external programs in place of the placeholder 28902.
    void BuildExternalProgramMenu(CCmdUI* ui);
    void BuildSchemeMenu(CCmdUI* ui, UINT id);
    void OnUpdateColorSchemes(CCmdUI* ui);
    void OnUpdateFontSchemes(CCmdUI* ui);
    void TrimWindowMenu(CCmdUI* ui);
    // 30448: Setting\HELP.CHM through the desktop's file handler.
    void OnHelpTopics();
    // Creates the floating drawing-tools bar on first use, else shows or
    // hides it.
    void ToggleDrawingToolsBar();

    // The last pop-up note shown (the tooltip window's text).
    const CString& GetLastNoteText() const { return m_lastNoteText; }
    // The frame's tooltip window (null before creation or when it failed).
    CRichTooltip* GetTooltip() const { return m_pTooltip.get(); }
    // The top page bar (news plug-in mode only), null without.
    CFrameTabBar* GetFrameTabBar() const { return m_pFrameTabBar.get(); }

    // While set (from OnClose on) sizing and min/max tracking do nothing.
    static bool IsClosing();

private:
    LRESULT Forward(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsFrameKey(const MSG& msg);
    void ShowNote(const MainFrameNote& note);
    void RecreateTabManager();
    // Gives the MDI client back and deletes the page-tab manager.
    void ReleaseTabManager();
    bool CreateBars();
    void CreateMainStatusBar();
    bool CreatePaintedMenuBar(const CString& filter);
    bool CreateTopTitleBar();
    void StackMainToolBarUnder(CWnd* bar);
    void CreateHypertextTitleBar(int option);

    CMenu m_mainMenu;
    CMenuBarCtrl m_wndMenuBar;
    CMenuXPToolBar m_wndMainToolBar;
    CToolBar m_wndDrawingTools;
    CHtmlToolBar m_wndHtmlMenuBar{&m_wndMenuBar};
    std::unique_ptr<CMainFrmTopTitle> m_pTopTitle;
    std::unique_ptr<CMainFrmTopTitle> m_pHtmlTitle;
    // The top page bar of the news plug-in mode; null in the other modes.
    std::unique_ptr<CFrameTabBar> m_pFrameTabBar;

    CString m_strClientTitle;
    CString m_lastNoteText;
    CTabManagerWnd* m_pTabManager = nullptr;
    BOOL m_lastNcActive = -1;
    std::unique_ptr<CRichTooltip> m_pTooltip;
    void CreateTooltip();
};

// Hands the tab strips' page menu (button 1211) to the main window's layout
// menu and their new layout without a page to CVqChildFrame::SaveLayout.
void InstallPageTabHooks();

// The auto-connect flag, set by the "StartAutoConnect" switch.
extern int g_autoConnectFlag;

// The command of the connect dialog.
constexpr UINT ID_CONNECT_DIALOG = 30046;
// The page-tab bar menu's "管理工作区...".
constexpr UINT kCommandManageWorkspaces = 1000;

// The tool-tip status word of the GUI thread; start-up sets 0x40000000 so
// that deactivating the main window leaves tool tips alone.
extern DWORD g_toolTipStatus;

// Frame style flags: 0x2 system look, 0x8 own caption kept.
constexpr WORD kFrameStyleSystemLook = 0x2;
constexpr WORD kFrameStyleOwnCaption = 0x8;
