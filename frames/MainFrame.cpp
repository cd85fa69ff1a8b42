#include "frames/TabManagerHooks.h"
#include "frames/TopBarActions.h"
#include "frames/TradingBarShow.h"
#include "frames/MainFrame.h"

#include "bars/HtmlPageDialog.h"
#include "bars/skin/SkinBarPaintManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Environment.h"
#include "app/MainFrameAccess.h"
#include "app/ProfileHelpers.h"
#include "controls/DataTip.h"
#include "controls/RichTooltip.h"
#include "app/ProfileIni.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "app/UiStateFile.h"
#include "frames/ChildFrame.h"
#include "pages/split/ViewExternExePage.h"
#include "bars/tabs/TabManagerWnd.h"
#include "comm/CommManager.h"
#include "comm/RequestSending.h"
#include "data/CVqDisk.h"
#include "data/LocalDataChannel.h"
#include "data/KindNavigation.h"
#include "data/MarketRegistry.h"
#include "frames/CompanionBrowser.h"
#include "frames/ConnectionStatus.h"
#include "frames/DrawingToolPictures.h"
#include "dialogs/DownloadSchedule.h"
#include "bars/DlgToolBarStatus.h"
#include "frames/FrameBarFactory.h"
#include "frames/FrameTabBar.h"
#include "frames/FrameCreation.h"
#include "chart/framework/FrameLookup.h"
#include "chart/framework/PaneRequests.h"
#include "bars/IndexStatusBar.h"
#include "frames/IndexStatusHost.h"
#include "platform/ui/MenuPrompt.h"
#include "frames/LiveScreenshotHold.h"
#include "dialogs/MainFrameExit.h"
#include "frames/MainMenus.h"
#include "frames/MenuBarCaption.h"
#include "frames/WorkerQueue.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/Time.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PendingBlocks.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

// WM_USER + 6: show a stock on the active page.
constexpr UINT WM_SHOW_STOCK = WM_USER + 6;

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_REGISTERED_MESSAGE(g_uMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_uMsgWindowDataExchange, OnWindowDataExchange)
    ON_REGISTERED_MESSAGE(g_uMsgCompileData, OnCompileData)
    ON_REGISTERED_MESSAGE(g_uMsgCompileUpdateData, OnCompileUpdateData)
    ON_REGISTERED_MESSAGE(g_uMsgCompileDragData, OnCompileDragData)
    ON_REGISTERED_MESSAGE(g_uMsgDownloadVq, OnDownloadMessage)
    ON_REGISTERED_MESSAGE(g_uMsgGetNuvMain, OnGetMainWindow)
    ON_REGISTERED_MESSAGE(g_uMsgMenuSelect, OnMenuSelectMessage)
    ON_REGISTERED_MESSAGE(g_uMsgTabActivated, OnActiveTabChanged)
    ON_REGISTERED_MESSAGE(g_uMsgTabRightButtonUp, OnActiveTabRButtonUp)
    ON_REGISTERED_MESSAGE(g_uMsgDownloadData, OnForwardKeepResult)
    ON_REGISTERED_MESSAGE(g_uMsgAllMenu, OnForwardKeepResult)
    ON_REGISTERED_MESSAGE(g_uMsgDownloadDataOther, OnForwardAnswerZero)
    ON_REGISTERED_MESSAGE(g_uMsgInfoRequest, OnForwardAnswerZero)
    ON_REGISTERED_MESSAGE(g_uMsgPageLayout, OnPageLayoutMessage)
    ON_REGISTERED_MESSAGE(g_uMsgUserPlus6, OnShowStock)
    ON_MESSAGE(WM_SHOW_STOCK, OnShowStock)
    ON_COMMAND(kCommandManageWorkspaces, OnManageWorkspaces)
    ON_COMMAND(30448, OnHelpTopics)
    ON_UPDATE_COMMAND_UI(28573, BuildAddedMainMenus)
    ON_UPDATE_COMMAND_UI(28513, BuildInformationMenus)
    // Any item of the service menu rebuilds it: the placeholder 41122 goes
    // once the menu holds the ServiceTree.ini items.
    ON_UPDATE_COMMAND_UI_RANGE(41122, 41222, BuildServiceMenu)
    ON_UPDATE_COMMAND_UI(28902, BuildExternalProgramMenu)
    ON_UPDATE_COMMAND_UI(28879, OnUpdateColorSchemes)
    ON_UPDATE_COMMAND_UI(28878, OnUpdateFontSchemes)
    ON_UPDATE_COMMAND_UI(57649, TrimWindowMenu)
END_MESSAGE_MAP()

int g_autoConnectFlag = 0;
DWORD g_toolTipStatus = 0;
int CMainFrame::s_connectFlag = 0;

namespace {
bool g_connectDone = false;
bool g_closing = false;
// The exit steps of OnClose are running.
bool g_exitRunning = false;
bool g_startupTimerArmed = false;

// The option item "关闭系统时候显示提示".
constexpr DWORD kAskOnExitOptionKey = 26211;
// The one-shot start-up timer (download schedule check), then the one-shot
// automatic starts a minute later.
constexpr UINT_PTR kStartupTimer = 101;
constexpr UINT kStartupDelay = 1000;
constexpr UINT_PTR kAutoStartTimer = 102;
constexpr UINT kAutoStartDelay = 60000;
// The sweep that has panes ask once more for answers that did not come.
constexpr UINT_PTR kAnswerSweepTimer = 103;
constexpr UINT kAnswerSweepPeriod = 1000;
// The only wParam of WM_SETTEXT that changes the caption.
constexpr WPARAM kOwnTitleText = 12;
// WM_COPYDATA kind: the companion messaging program's window handle.
constexpr uintptr_t kCopyDataMessagingWindow = 1000;
// "NUV_GET_NUVMAIN" with its own id + 500 carries a pop-up note.
constexpr UINT kNoteOffset = 500;
// Below this width the top bar's buttons (the page frame's and the page
// switches) cover the menu bar's last titles.
constexpr LONG kMinFrameWidth = 920, kMinFrameHeight = 600;
constexpr WORD kStartStyleFlags = 5;
// Option bit of the full-screen mode.
constexpr ULONGLONG kFullScreenOption = 0x100;

// Bars: the main tool bar (created hidden), the menu bar, the browser-style
// menu bar, the top title bar and the floating drawing-tools bar.
constexpr UINT kMainToolBarId = 0xE81F;
constexpr DWORD kMainToolBarStyle = 0x4040283C;
constexpr DWORD kMenuBarStyle = 0x5000281C;
constexpr UINT kMenuBarId = static_cast<UINT>(-1);
constexpr UINT kHtmlMenuBarId = 30926;
constexpr UINT kTopTitleBarId = CMainFrmTopTitle::kButtonBarId;
constexpr DWORD kDrawingToolsStyle = 0x40400079;
constexpr int kCaptionIconRoom = 18;
// Menu texts are compared over at most this many characters.
constexpr int kLongestMenuText = 1024;
constexpr int kDrawingToolsWidth = 55, kDrawingToolsHeight = 245, kDrawingToolsRow = 22;

ResourceRegistrar s_resources([] { RegisterStringResource(128, "CorvelStar"); });

bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Parses a decimal number within the bytes given; 0 for anything else.
uintptr_t ParseWindowNumber(const void* data, DWORD size) {
    if (!data || size == 0) return 0;
    const char* text = static_cast<const char*>(data);
    const char* end = text + strnlen(text, size);
    while (text < end && *text == ' ') ++text;
    uintptr_t value = 0;
    const auto [rest, error] = std::from_chars(text, end, value);
    if (error != std::errc() || rest == text) return 0;
    return value;
}
}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
    if (GetMainFrameWnd() == this) SetMainFrameWnd(nullptr);
    ReleaseTabManager();
}

bool CMainFrame::IsClosing() { return g_closing; }

// ---- Connection --------------------------------------------------------------

int CMainFrame::ConnectOnce() {
    if (g_connectDone) return 0;
    g_connectDone = true;
    RecalcLayout();
    CProfileIni().LoadSiteInfo(GetSiteBlock());
    if (g_autoConnectFlag || s_connectFlag || GetSiteBlock().m_byAutoConnect) {
        // The servers connect without the dialog, through the reconnect timers.
        if (CCommManager* manager = GetCommManager()) {
            manager->AskToConnect();
            manager->EnableReconnectTimers(true, -1, true);
            manager->TickReconnectTimersNow();
        }
        HoldScreenshotForServer();
        return kConnectNow;
    }
    PostMessage(WM_COMMAND, ID_CONNECT_DIALOG, 0);
    return kConnectDialogPosted;
}

void CMainFrame::ResetConnectOnceForTesting() {
    g_connectDone = false;
    g_closing = false;
    SetProgramClosing(false);
    g_startupTimerArmed = false;
}

// ---- Routing -----------------------------------------------------------------

LRESULT CMainFrame::Forward(UINT message, WPARAM wParam, LPARAM lParam) {
    CVqChildFrame* child = GetActiveChildFrame(this);
    if (!child || static_cast<CWnd*>(child) == this) return 0;
    return child->SendMessage(message, wParam, lParam);
}

LRESULT CMainFrame::OnCommData(WPARAM wParam, LPARAM lParam) {
    CVqChildFrame* child = GetActiveChildFrame(this);
    // Status events before the first page frame exists are dropped.
    if (!child || static_cast<CWnd*>(child) == this) return 0;
    if (HandleConnectionStatus(this, wParam, lParam)) return 0;
    return child->SendMessage(g_uMsgCommData, wParam, lParam);
}

LRESULT CMainFrame::OnWindowDataExchange(WPARAM wParam, LPARAM lParam) {
    Forward(g_uMsgWindowDataExchange, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnReservedMessage(WPARAM, LPARAM) { return 0; }

LRESULT CMainFrame::OnCompileData(WPARAM code, LPARAM parameter) {
    if (code == 0) return reinterpret_cast<LRESULT>(GetEnvironment()->m_sharedObjects.data());
    CVqChildFrame* child = GetActiveChildFrame(this);
    return child ? child->OnCompileData(code, parameter) : 0;
}

LRESULT CMainFrame::OnCompileUpdateData(WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A snapshot: a frame that closes during the walk is skipped.
    for (HWND window : AfxSnapshotFrameWindows()) {
        if (window == GetSafeHwnd() || !::IsWindow(window)) continue;
        result = ::SendMessage(window, g_uMsgCompileUpdateData, wParam, lParam);
    }
    return result;
}

LRESULT CMainFrame::OnCompileDragData(WPARAM wParam, LPARAM lParam) {
    return Forward(g_uMsgCompileDragData, wParam, lParam);
}

LRESULT CMainFrame::OnDownloadMessage(WPARAM wParam, LPARAM lParam) {
    return Forward(g_uMsgDownloadVq, wParam, lParam);
}

LRESULT CMainFrame::OnGetMainWindow(WPARAM wParam, LPARAM lParam) {
    if (wParam == g_uMsgGetNuvMain + kNoteOffset) {
        if (const auto* note = reinterpret_cast<const MainFrameNote*>(lParam)) ShowNote(*note);
        return 0;
    }
    return Forward(g_uMsgGetNuvMain, wParam, lParam);
}

void CMainFrame::ShowNote(const MainFrameNote& note) {
    CString text = note.text;
    if (!note.title.IsEmpty())
        text.Format("<b><al_c>%s</b></al><br><hr=100%%><br>%s", note.title.GetString(), note.text.GetString());
    m_lastNoteText = text;
    if (m_pTooltip && m_pTooltip->GetSafeHwnd())
        m_pTooltip->ShowNote(nullptr, text, nullptr, CRect(note.rect), note.behaviour);
}

LRESULT CMainFrame::OnMenuSelectMessage(WPARAM wParam, LPARAM lParam) {
    return Forward(g_uMsgMenuSelect, wParam, lParam);
}

int CMainFrame::ReconnectServers() {
    CVqChildFrame* child = GetActiveChildFrame(this);
    return child && static_cast<CWnd*>(child) != this ? child->Reconnect() : 0;
}

int CMainFrame::DisconnectServers() {
    CVqChildFrame* child = GetActiveChildFrame(this);
    return child && static_cast<CWnd*>(child) != this ? child->DisconnectAll() : 0;
}

int CMainFrame::QueryActivePage(int, int, WORD* result, int, int, int, int) {
    if (result) *result = 0;
    return 0;  // the page frame's page query is not there yet
}

int CMainFrame::CollectSplitPageRequests(int, int, int, int) { return 0; }

int CMainFrame::CountArrayItems(const std::vector<void*>* array, int, int, int) {
    return array ? static_cast<int>(array->size()) : 0;
}

int CMainFrame::QueryReserved() { return 0; }

LRESULT CMainFrame::OnForwardKeepResult(WPARAM wParam, LPARAM lParam) {
    return Forward(static_cast<UINT>(GetCurrentMessage()->message), wParam, lParam);
}

LRESULT CMainFrame::OnForwardAnswerZero(WPARAM wParam, LPARAM lParam) {
    Forward(static_cast<UINT>(GetCurrentMessage()->message), wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnShowStock(WPARAM wParam, LPARAM) {
    char code[32];
    std::snprintf(code, sizeof code, "%06lX", static_cast<unsigned long>(wParam));
    CVqChildFrame* child = GetActiveChildFrame(this);
    StockInfo* stock = FindStockEx(code, 0, SEARCH_CODE, true);
    if (!child || !stock) return 0;
    CStockLabel label;
    label.SetCode(&stock->m_code);
    child->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
    return 0;
}

LRESULT CMainFrame::OnPageLayoutMessage(WPARAM, LPARAM) {
    return 0;  // saved layouts open once the page frame offers them
}

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* data) {
    if (!data || data->dwData != kCopyDataMessagingWindow) return CMDIFrameWnd::OnCopyData(pWnd, data);
    auto* window = reinterpret_cast<HWND>(ParseWindowNumber(data->lpData, data->cbData));
    CEnvironment* env = GetEnvironment();
    env->m_hMessagingWindow = window;
    if (window && ::IsWindow(window)) return TRUE;
    env->m_hMessagingWindow = nullptr;
    return FALSE;
}

// ---- Window ------------------------------------------------------------------

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!(m_wFrameStyleFlags & (kFrameStyleOwnCaption | kFrameStyleSystemLook))) {
        cs.style |= 0x3;
        cs.style &= ~static_cast<LONG>(FWS_PREFIXTITLE | WS_CAPTION);
    }
    return CMDIFrameWnd::PreCreateWindow(cs);
}

bool CMainFrame::IsFrameKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    const bool ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT), alt = KeyHeld(VK_MENU);
    const UINT key = static_cast<UINT>(msg.wParam);
    // Ctrl+Alt+Shift+Enter toggles the page layout design (once the page
    // frame offers it); the others are reserved and do nothing.
    if (ctrl && shift && alt && (key == VK_RETURN || key == VK_BACK)) return true;
    if (ctrl && shift && !alt && (key == VK_RETURN || key == 'P' || key == 'Q')) return true;
    if (key == VK_F10 && !ctrl && !alt) {
        if (CMDIChildWnd* child = MDIGetActive()) {
            if (CView* view = child->GetActiveView()) view->SendMessage(msg.message, msg.wParam, msg.lParam);
        }
        return true;
    }
    return false;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg) return FALSE;
    if (m_pTooltip && m_pTooltip->GetSafeHwnd()) m_pTooltip->RelayEvent(pMsg);
    if (m_wndMenuBar.GetSafeHwnd() && m_wndMenuBar.TranslateMenuKey(pMsg)) return TRUE;
    // The page frame and its views have had the message already: input
    // passes every window from the target up to this one.
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message < WM_KEYDOWN || pMsg->message > WM_KEYLAST) return FALSE;
    if (IsFrameKey(*pMsg)) return TRUE;
    // The menus' shortcuts act on the pages: a key typed into another
    // top-level window (a dialog's edit, the keyboard wizard) stays there.
    // (A dialog's parent is its owner, this frame: the walk stops at the
    // first window that is not a child.)
    CWnd* top = CWnd::FromHandle(pMsg->hwnd);
    while (top && (top->GetStyle() & WS_CHILD)) top = top->GetParent();
    if (top != this) return FALSE;
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            if (wParam != kOwnTitleText) return 0;
            return CMDIFrameWnd::WindowProc(message, 0, lParam);
        case WM_GETMINMAXINFO: {
            const LRESULT result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
            // Below this size the bars, the page and its panels cover each other.
            if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) info->ptMinTrackSize = {kMinFrameWidth, kMinFrameHeight};
            // A maximised frame keeps a caption style, a restored one has none
            // (it draws its own), unless it closes or runs full screen.
            if (!g_closing && !(GetEnvironment()->GetOptionMask() & kFullScreenOption)) {
                if (IsZoomed()) ModifyStyle(0, WS_CAPTION);
                else if (!IsIconic()) ModifyStyle(WS_CAPTION, 0);
            }
            return result;
        }
        case WM_COMMAND:
            // The trading button toggles the bar without keeping the choice.
            if (LOWORD(wParam) == kTradingBarButton && lParam == 0) {
                if (ToggleTradingBar(false) < 0) ::MessageBox(GetSafeHwnd(), "交易框尚未提供", "提示", MB_OK);
                return 0;
            }
            return CMDIFrameWnd::WindowProc(message, wParam, lParam);
        case WM_HOTKEY:
            OnMainHotKey(this, static_cast<int>(wParam));
            return 0;
        case WM_SETMESSAGESTRING:
            // Menu and tool-bar prompts show in the status bar.
            if (CIndexStatusBar* status = GetIndexStatusBar()) status->SetMenuPrompt(MessageStringText(wParam, lParam));
            return 0;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
        case WM_MDIACTIVATE: return 0;
        case WM_NCACTIVATE: {
            BOOL state = IsWindowEnabled() ? (wParam ? TRUE : FALSE) : FALSE;
            if (state == m_lastNcActive) return 1;
            m_lastNcActive = state;
            SendMessage(WM_NCPAINT, 1, 0);
            return 1;
        }
        default: return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    SetMainFrameWnd(this);
    if (!g_startupTimerArmed) {
        g_startupTimerArmed = true;
        SetTimer(kStartupTimer, kStartupDelay, nullptr);
    }
    SetTimer(kAnswerSweepTimer, kAnswerSweepPeriod, nullptr);
    RegisterMainHotKeys(this);
    SetClientTitle(LoadClientTitle(), TRUE);
    if (HICON icon = LoadIcon(nullptr, IDI_PROGRAM_ICON)) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    CreateMainStatusBar();
    if (!CreateBars()) return -1;
    ApplyFrameStyleFlags(kStartStyleFlags);
    CreateTooltip();
    return 0;
}

// The tooltip window of the pop-up notes: white to light-blue background
// with a grey end colour, shown without delay and kept while the mouse is
// in it.
void CMainFrame::CreateTooltip() {
    auto tip = std::make_unique<CRichTooltip>();
    if (!tip->Create(this, TRUE)) return;
    tip->SetColor(18, 0xFFFFFF);
    tip->SetColor(19, 0xFFF7F0);
    tip->SetColor(20, 0xD0C0C0);
    tip->SetBehaviour(2);
    m_pTooltip = std::move(tip);
}

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    RegisterMainFrameResources();
    const int marketMenu = GetMarketMenuId(static_cast<int>(IDR_MAIN_MENU_BASE), 0x1000);
    const UINT menuId = marketMenu == -1 ? nIDResource : static_cast<UINT>(marketMenu);
    m_mainMenu.DestroyMenu();
    if (!m_mainMenu.LoadMenu(menuId)) return FALSE;
    if (CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return TRUE;
    m_mainMenu.DestroyMenu();
    return FALSE;
}

void CMainFrame::CreateMainStatusBar() {
    EnableDocking(CBRS_ALIGN_ANY);
    auto* status =
        dynamic_cast<CDlgToolBarStatus*>(CreateFrameDialogBar(GetFrameBarMap(this), this, nullptr, kStatusBarKind));
    if (!status) return;
    DockControlBar(status, AFX_IDW_DOCKBAR_BOTTOM);
    CIndexStatusBar::SetHost(&GetIndexStatusHost());
    status->CreateStatusWindows(IndexStatusBarHolder());
}

CControlBar* CMainFrame::LookupDialogBar(WORD kind) { return LookupWordMap(GetFrameBarMap(this), kind); }

bool CMainFrame::CreateBars() {
    RegisterMainFrameResources();
    InstallTopBarActions();
    InstallTabManagerHooks();
    InstallSkinBarPaintManager();
    EnableDocking(CBRS_ALIGN_ANY);
    if (!m_wndMainToolBar.CreateBar(this, kMainToolBarStyle, kMainToolBarId) ||
        !m_wndMainToolBar.LoadToolBar(IDR_MAIN_TOOLBAR))
        return false;
    m_wndMainToolBar.SetWindowText("主工具条");
    const CString filter = GetFilterMenuFilePath();
    if (GetPrivateProfileInt("xvq", "xvq-top", 0, filter.GetString()) != 0) {
        // The news plug-in shows the menu itself; the page tabs lie along the top.
        if (!CreatePaintedMenuBar(filter)) return false;
        m_wndMenuBar.SetDisplayMode(CMenuBarCtrl::kModeHidden);
        ShowControlBar(&m_wndMenuBar, FALSE, FALSE);
        auto tabs = std::make_unique<CFrameTabBar>();
        if (tabs->CreateOnFrame(this)) m_pFrameTabBar = std::move(tabs);
        return true;
    }
    if (GetPrivateProfileInt("IE菜单条", "参数", 0, filter.GetString()) == 5) {
        // The menu bar goes into the HTML menu bar; no title bars.
        const int height = static_cast<int>(GetPrivateProfileInt("IE菜单条", "高度", 21, filter.GetString()));
        // The window has no caption of its own: the embedded menu bar keeps
        // the title buttons at its right end, as the caption row does.
        CMenuBarCtrl::Painters painters;
        painters.buttons = PaintTitleButtons;
        painters.buttonMouse = OnTitleButtonMouse;
        m_wndMenuBar.SetPainters(painters);
        m_wndMenuBar.SetButtonAreaWidth(GetTitleButtonsWidth());
        if (!m_wndHtmlMenuBar.CreateHtmlBar(this, height, kHtmlMenuBarId)) return false;
        m_wndMenuBar.SetMenu(m_mainMenu.GetSafeHmenu());
        DockControlBar(&m_wndHtmlMenuBar, AFX_IDW_DOCKBAR_TOP);
        StackMainToolBarUnder(&m_wndHtmlMenuBar);
        return true;
    }
    if (!CreatePaintedMenuBar(filter)) return false;
    if (!CreateTopTitleBar()) return false;
    StackMainToolBarUnder(GetTopTitleBar() ? static_cast<CWnd*>(GetTopTitleBar()) : &m_wndMenuBar);
    return true;
}

// The main tool bar, shown, lies below the menu and title bars.
void CMainFrame::StackMainToolBarUnder(CWnd* bar) {
    if (bar && bar->GetSafeHwnd() && m_wndMainToolBar.GetSafeHwnd())
        m_wndMainToolBar.SetWindowPos(bar, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The buttons of TopTitleButton.cfg and the command tool bar, below the
// menu bar; its height is the top-bar settings' when above 0, else what
// it carries needs. A bar with nothing to show stays hidden.
bool CMainFrame::CreateTopTitleBar() {
    auto bar = std::make_unique<CMainFrmTopTitle>(0, 1, "TopTitleButton.cfg", 1, 0, 0);
    bar->SetCarriesToolBar(true);
    if (!bar->CreateBar(this, kTopTitleBarId)) return false;
    const int height = LoadTopBarSettings().height > 0 ? LoadTopBarSettings().height : bar->NaturalHeight();
    bar->SetBarHeight(height);
    bar->EnableDocking(CBRS_ALIGN_TOP);
    DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
    if (height <= 0) ShowControlBar(bar.get(), FALSE, FALSE);
    m_pTopTitle = std::move(bar);
    return true;
}

// "title.htm" of face 1, sub-face 1, above the menu bar; an option value
// above 1 is its height.
void CMainFrame::CreateHypertextTitleBar(int option) {
    auto bar = std::make_unique<CMainFrmTopTitle>(1, 1, "title.htm", 1, 1, 0);
    if (!bar->CreateBar(this, CMainFrmTopTitle::kHtmlBarId)) return;
    bar->SetHypertextBar(true);
    if (IHtmlPageDialog* page = bar->GetPageDialog()) page->SetViewMode(1);
    if (option > 1) bar->SetBarHeight(option);
    bar->EnableDocking(CBRS_ALIGN_TOP);
    DockControlBar(bar.get(), AFX_IDW_DOCKBAR_TOP);
    m_pHtmlTitle = std::move(bar);
}

void CMainFrame::ReloadHypertextTitle() {
    if (CMainFrmTopTitle* bar = GetHypertextTitleBar()) bar->SetTitleItems("title.htm");
}

bool CMainFrame::CreatePaintedMenuBar(const CString& filter) {
    const char* file = filter.GetString();
    int mode = GetPrivateProfileInt("选项", "菜单条是否嵌入浏览器", 0, file);
    CMenuBarCtrl::Painters painters;
    painters.mouse = OnMenuBarMouse;
    painters.buttons = PaintTitleButtons;
    painters.buttonMouse = OnTitleButtonMouse;
    if (mode == CMenuBarCtrl::kModeEmbedded) {
        painters.background = PaintMenuBarBackground;
    } else {
        mode = CMenuBarCtrl::kModeNormal;
        painters.title = PaintMenuBarCaption;
        painters.leftArea = MenuBarLeftArea;
    }
    m_wndMenuBar.SetDisplayMode(mode);
    m_wndMenuBar.SetPainters(painters);
    m_wndMenuBar.SetCellSize(GetPrivateProfileInt("选项", "菜单条内单元宽度", 64, file),
                             GetPrivateProfileInt("选项", "菜单条内单元高度", 19, file));
    if (const int hypertext = GetPrivateProfileInt("选项", "是否使用超文本标题条", 0, file); hypertext != 0)
        CreateHypertextTitleBar(hypertext);
    m_wndMenuBar.SetLeadingWidth(mode == CMenuBarCtrl::kModeNormal ? kCaptionIconRoom : 0);
    m_wndMenuBar.SetButtonAreaWidth(GetTitleButtonsWidth());
    if (!m_wndMenuBar.CreateBar(this, kMenuBarStyle, kMenuBarId)) return false;
    m_wndMenuBar.SetMenu(m_mainMenu.GetSafeHmenu());
    m_wndMenuBar.EnableDocking(CBRS_ALIGN_TOP);
    if (!DockControlBar(&m_wndMenuBar) || !DockControlBar(&m_wndMenuBar, AFX_IDW_DOCKBAR_TOP)) return false;
    if (GetPrivateProfileInt("选项", "是否显示菜单条", 0, file) != 0) {
        m_wndMenuBar.SetDisplayMode(CMenuBarCtrl::kModeHidden);
        ShowControlBar(&m_wndMenuBar, FALSE, FALSE);
    }
    return true;
}

int CMainFrame::LoadMarketMenuBar(UINT) {
    const int menuId = GetMarketMenuId(static_cast<int>(IDR_MAIN_MENU_BASE), -1);
    if (menuId == -1) return 0;
    CMenu menu;
    if (!menu.LoadMenu(static_cast<UINT>(menuId))) return 0;
    m_mainMenu.DestroyMenu();
    m_mainMenu.Attach(menu.Detach());
    // The markets the servers did not deliver leave the first pop-up.
    static const struct {
        MarketType marketClass;
        const char* entries[2];
    } kMarketEntries[] = {{0x4000, {"国内期货", "股指期货"}}, {0x1000, {"沪深排名", nullptr}},
                          {0x5000, {"国际市场", nullptr}},    {0x8000, {"外汇市场", nullptr}},
                          {0x2000, {"香港股市", "港股综合排名"}}};
    for (const auto& market : kMarketEntries) {
        std::vector<MarketInfo*> markets;
        if (GetMarketsOfClass(market.marketClass, markets) >= 1) continue;
        for (const char* entry : market.entries)
            if (entry) RemoveMenuItemByText(entry, 0, &m_mainMenu);
    }
    ApplyMenuFilter();
    if (m_wndMenuBar.GetSafeHwnd()) m_wndMenuBar.SetMenu(m_mainMenu.GetSafeHmenu());
    return 1;
}

int CMainFrame::RemoveMenuItemByText(const char* text, int position, CMenu* menu) {
    if (!menu) menu = &m_mainMenu;
    if (!text || !menu->GetSafeHmenu() || position < 0 || position >= menu->GetMenuItemCount()) return 0;
    CMenu* popup = menu->GetSubMenu(position);
    if (!popup) return 0;
    const CString wanted = CString(text).Trim();
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        CString entry;
        popup->GetMenuString(static_cast<UINT>(i), entry, MF_BYPOSITION);
        if (entry.Left(kLongestMenuText).Trim() != wanted) continue;
        popup->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
        return 1;
    }
    return 0;
}

int CMainFrame::ApplyMenuFilter() {
    const CString filter = GetFilterMenuFilePath();
    if (!files::IsFile(filter.GetString())) return 0;
    for (const auto& [entry, position] : GetProfileSectionPairs("主菜单", filter.GetString()))
        RemoveMenuItemByText(entry.GetString(), std::atoi(position.GetString()), &m_mainMenu);
    FilterMarketKinds();
    return 1;
}

void CMainFrame::ToggleDrawingToolsBar() {
    if (!m_wndDrawingTools.GetSafeHwnd()) {
        if (!m_wndDrawingTools.CreateBar(this, kDrawingToolsStyle, kMainToolBarId) ||
            !m_wndDrawingTools.LoadToolBar(IDR_DRAWING_TOOLBAR))
            return;
        SetDrawingToolPictures(m_wndDrawingTools);
        m_wndDrawingTools.EnableDocking(0);
        m_wndDrawingTools.SetInLayout(FALSE);
        // Made hidden: the command that makes it also shows it.
        ShowControlBar(&m_wndDrawingTools, TRUE, FALSE);
    } else {
        ShowControlBar(&m_wndDrawingTools, !m_wndDrawingTools.IsWindowVisible(), FALSE);
    }
    if (!m_wndDrawingTools.IsWindowVisible()) return;
    CRect client;
    GetClientRect(&client);
    // Two buttons a row: the bar grows to show every one of its commands.
    const int rows = (m_wndDrawingTools.GetCount() + 1) / 2;
    const int height = std::max(kDrawingToolsHeight, rows * kDrawingToolsRow + 3);
    m_wndDrawingTools.MoveWindow(client.right - 200, client.top + 50, kDrawingToolsWidth, height);
    FloatControlBar(&m_wndDrawingTools, CPoint(client.right - 200, client.top + 50), CBRS_ALIGN_TOP);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kStartupTimer) {
        KillTimer(kStartupTimer);
        CheckDownloadSchedule(-1);
        SetTimer(kAutoStartTimer, kAutoStartDelay, nullptr);
        return;
    }
    if (nIDEvent == kAutoStartTimer) {
        KillTimer(kAutoStartTimer);
        RunAutoStarts(this);
        return;
    }
    if (nIDEvent == kAnswerSweepTimer) {
        // Without a server link a request reaches only the local store, whose
        // stored day would replace the live values a pane still shows; the
        // panes ask again once a link has logged in.
        if (!g_closing && HasServerConnection(kServerClassQuotes)) CPaneRequests::AskOverdueAgain(GetTickCount64());
        return;
    }
    if (nIDEvent == kCompanionBrowserTimer) {
        OnCompanionBrowserTimer(this);
        return;
    }
    CMDIFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::OnDestroy() {
    if (GetMainFrameWnd() == this) SetMainFrameWnd(nullptr);
    ReleaseTabManager();
    CloseTradingBarProgram();
    TerminateAllExternPrograms();
    CMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnClose() {
    // A close request that comes while the exit steps run (a second copy's,
    // SIGTERM's, served by a wait inside a step) is that same exit.
    if (g_exitRunning) return;
    if (s_askBeforeExit && GetEnvironment()->GetOptionIntByKey(kAskOnExitOptionKey) != 0 &&
        MessageBox("是否退出系统？", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return;  // the window stays
    }
    g_exitRunning = true;
    // The connections read no more, and what they queued for the windows
    // goes unread: the exit steps neither wait behind a flood nor feed it
    // to windows about to close.
    PendingBlocks::StopAllProducers();
    TellCompanionBrowserOfExit();
    g_closing = true;
    SetProgramClosing(true);
    KillTimer(kStartupTimer);
    KillTimer(kAutoStartTimer);
    KillTimer(kAnswerSweepTimer);
    // Whatever a step meets (a full disk), the exit always finishes.
    try {
        RunClosingCleanUp(this, GetUiStateFile(),
                          {&m_wndMenuBar, &m_wndMainToolBar, &m_wndDrawingTools, &m_wndHtmlMenuBar, GetTopTitleBar(),
                           LookupDialogBar(CDlgToolBarStatus::kKind)});
    } catch (...) {
        guitask::ReportUnhandledError("exit steps");
    }
    UnregisterHotKey(GetSafeHwnd(), kHotKeyQuickHide);
    GetWorkerQueue().RequestStop();
    try {
        ShutdownGlobalObjects();
    } catch (...) {
        guitask::ReportUnhandledError("shutting down");
    }
    DestroyDataTipWindow();
    CMDIFrameWnd::OnClose();
    g_exitRunning = false;
}

void CMainFrame::CloseWithoutAsking() {
    s_askBeforeExit = 0;
    OnClose();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    if (g_closing) return;
    CMDIFrameWnd::OnSize(nType, cx, cy);
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (GetStyle() & FWS_ADDTOTITLE) SetTitle(m_strClientTitle);
    CMDIFrameWnd::OnUpdateFrameTitle(bAddToTitle);
}

void CMainFrame::SetClientTitle(const CString& title, BOOL update) {
    m_strClientTitle = title;
    if (update && GetSafeHwnd()) SendMessage(WM_SETTEXT, kOwnTitleText, reinterpret_cast<LPARAM>(title.GetString()));
}

CString CMainFrame::LoadClientTitle() {
    char buffer[256] = {};
    const CString fallback = LoadStringResource(128);
    GetPrivateProfileString("主程序版本名称", "版本名称", fallback.GetString(), buffer, sizeof buffer,
                            GetAdvanceFileCfgPath().GetString());
    return CString(buffer);
}

void CMainFrame::ApplyFrameStyleFlags(WORD flags) {
    m_wFrameStyleFlags = flags;
    RecreateTabManager();
}

namespace {

constexpr const char* kPageBarSection = "Tab设置";
constexpr const char* kPageBarKey = "页面管理是否显示";

// The skin's top page bar carries the page tabs.
bool SkinCarriesPageTabs() { return GetPrivateProfileInt("xvq", "xvq-top", 0, GetFilterMenuFilePath().GetString()) != 0; }

}  // namespace

bool CMainFrame::CanTogglePageBar() const { return !SkinCarriesPageTabs(); }

// The manager keeps a strip of its own only as the page-management bar.
bool CMainFrame::IsPageBarShown() const { return m_pTabManager && m_pTabManager->GetTabStrip(); }

void CMainFrame::ShowPageBar(bool show) {
    if (!CanTogglePageBar()) return;
    WritePrivateProfileString(kPageBarSection, kPageBarKey, show ? "1" : "0", GetAdvanceFileCfgPath().GetString());
    RecreateTabManager();
    RecalcLayout();
}

void CMainFrame::RecreateTabManager() {
    ReleaseTabManager();
    if (!GetSafeHwnd()) return;
    if (SkinCarriesPageTabs()) {
        // The manager drives the top page bar (it only watches without one).
        m_pTabManager = new CTabManagerWnd;
        m_pTabManager->Attach(this, m_pFrameTabBar ? m_pFrameTabBar->GetTabCtrl() : nullptr, FALSE);
    } else if (GetPrivateProfileInt(kPageBarSection, kPageBarKey, 0, GetAdvanceFileCfgPath().GetString()) != 0) {
        m_pTabManager = new CTabManagerWnd;
        m_pTabManager->Attach(this, nullptr, TRUE);
    }
}

void CMainFrame::ReleaseTabManager() {
    if (!m_pTabManager) return;
    m_pTabManager->Detach();
    delete m_pTabManager;
    m_pTabManager = nullptr;
}
