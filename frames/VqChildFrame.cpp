/*
 * Hosts page views in an MDI child frame and passes on what reaches it: menu commands, registered
 * messages and connection answers. Commands pass OnCommand before the message map, while
 * registered messages are told apart in WindowProc and mostly go to a handler each. The frame
 * keeps raw pointers and handles to its views, which RemovePageView clears, and a page record
 * whose name GetPageRecord and OnCreate enter in the program's name registry. Static
 * initialization installs the operations through which code below the frames opens pages.
 */
#include "dialogs/AnalysisDialogOpeners.h"
#include "app/ui/MissingWindowNotice.h"
#include "frames/VqChildFrame.h"

#include "dialogs/AnalysisDialogOpeners.h"

#include <algorithm>

#include "app/ui/MainWindowPublication.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/PluginRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "comm/RequestSending.h"
#include "app/ui/SharedColorItems.h"
#include "bars/dock/DlgToolBarBase.h"
#include "frames/ChildFrame.h"
#include "comm/CommManager.h"
#include "frames/DlgToolBarInfoTree.h"
#include "frames/FrameBarFactory.h"
#include "chart/framework/CompileDataHandlers.h"
#include "frames/ExternalPrograms.h"
#include "frames/DownloadMessages.h"
#include "frames/FormulaDataAnswers.h"
#include "frames/FrameCreation.h"
#include "frames/FrameInfoMenus.h"
#include "frames/FrameSubCodes.h"
#include "frames/FrameTimers.h"
#include "dialogs/KeyboardWizard.h"
#include "chart/framework/PageNameMap.h"
#include "frames/TaskCodes.h"
#include "frames/WindowRelayRecord.h"
#include "pages/PageRegistry.h"
#include "frames/PageReRequest.h"
#include "pages/PageRequests.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/DocView.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CVqChildFrame, CMDIChildWnd)

namespace {

constexpr UINT kStarFieldAxesCommand = 29232;

// The information menus, links and help: the frame's before the main
// frame's own handlers; an id they do not take routes on.
LRESULT InfoMenuEntry(CCmdTarget* target, const AfxMsgArgs& args) {
    return RunInfoMenuCommand(static_cast<CVqChildFrame*>(target), static_cast<int>(args.id));
}
// The menu item's CCmdUI travels in args.extra. The answer is TRUE whether or not UpdateInfoMenu
// changed the item.
LRESULT InfoMenuUpdateEntry(CCmdTarget* target, const AfxMsgArgs& args) {
    UpdateInfoMenu(static_cast<CVqChildFrame*>(target), static_cast<CCmdUI*>(args.extra));
    return TRUE;
}
LRESULT StockInfoEntry(CCmdTarget* target, const AfxMsgArgs& args) {
    return RunStockInfoCommand(static_cast<CVqChildFrame*>(target), args.id);
}
LRESULT ContextHelpEntry(CCmdTarget* target, const AfxMsgArgs&) {
    RunContextHelp(static_cast<CVqChildFrame*>(target));
    return TRUE;
}
LRESULT HelpEntry(CCmdTarget* target, const AfxMsgArgs& args) {
    return RunHelpCommand(static_cast<CVqChildFrame*>(target), args.id);
}
LRESULT ServiceMenuEntry(CCmdTarget* target, const AfxMsgArgs& args) {
    return RunServiceMenuCommand(static_cast<CVqChildFrame*>(target), args.id);
}

}  // namespace

// The menu ranges come after the active page: a page that handles a
// command or its update keeps it.
BEGIN_MESSAGE_MAP(CVqChildFrame, CMDIChildWnd)
    ON_COMMAND_RANGE(ID_PAGE_MENU_FIRST, ID_PAGE_MENU_LAST, OnMenuCommandRange)
    ON_COMMAND(26106, OnGenerateVersionFile)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_MENU_FIRST, ID_PAGE_MENU_LAST, OnUpdateMenuCommandRange)
    ON_COMMAND_RANGE(26201, 28401, OnBlockCommand)
    ON_UPDATE_COMMAND_UI_RANGE(26201, 28401, OnUpdateBlockCommand)
    ON_COMMAND_RANGE(28464, 28489, OnIndexCommand)
    ON_COMMAND(28408, OnLargeOrders)
    ON_COMMAND_RANGE(30648, 30654, OnFinanceChartCommand)
    ON_UPDATE_COMMAND_UI_RANGE(30648, 30654, OnUpdateFinanceChartCommand)
    ON_COMMAND_RANGE(41223, 41437, OnExtraBlockMenu)
    ON_UPDATE_COMMAND_UI_RANGE(41223, 41437, OnUpdateExtraBlockMenus)
    ON_COMMAND_RANGE(28752, 28901, OnIndicatorMenuCommand)
    ON_COMMAND_RANGE(kFirstExternalProgram, kLastExternalProgram + 1, OnIndicatorMenuCommand)
    ON_UPDATE_COMMAND_UI_RANGE(28752, 28901, OnUpdateCommandRanges)
    ON_COMMAND_RANGE(29115, 29257, OnIndicatorMenuCommand)
    ON_COMMAND_RANGE(40821, 41121, OnIndicatorMenuCommand)
    ON_UPDATE_COMMAND_UI_RANGE(29115, 29257, OnUpdateCommandRanges)
    ON_UPDATE_COMMAND_UI_RANGE(40821, 41121, OnUpdateCommandRanges)
    ON_COMMAND_RANGE(40500, 40820, OnPageStyleCommand)
    ON_UPDATE_COMMAND_UI_RANGE(40500, 40820, OnUpdatePageStyleCommand)
    {WM_COMMAND, CN_COMMAND, 28490, 28691, nullptr, &InfoMenuEntry},
    {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, 28490, 28691, nullptr, &InfoMenuUpdateEntry},
    {WM_COMMAND, CN_COMMAND, 28692, 28712, nullptr, &StockInfoEntry},
    {WM_COMMAND, CN_COMMAND, 30448, 30451, nullptr, &HelpEntry},
    {WM_COMMAND, CN_COMMAND, 57669, 57669, nullptr, &ContextHelpEntry},
    {WM_COMMAND, CN_COMMAND, 41122, 41222, nullptr, &ServiceMenuEntry},
END_MESSAGE_MAP()

namespace {

// Windows gives the same id for the same string throughout the session, so the static registers it
// once and later calls just compare.
UINT StatusBarSendParentMessage() {
    static const UINT id = RegisterWindowMessage("CVqStatusBarMsgWnd_Send_Parent");
    return id;
}

// A function-local static is built at its first use, which keeps it independent of the order in
// which other files' statics are initialized.
CString& SharedText() {
    static CString text;
    return text;
}

// Deletes a program-wide window and clears its slot.
void DeleteWindowSlot(CWnd*& slot) {
    // The slot is emptied before the window goes, so code that runs during DestroyWindow finds
    // null there and not a dying window.
    CWnd* window = slot;
    slot = nullptr;
    if (!window) return;
    try {
        // The window may already be gone while its C++ object remains; then just the object is
        // deleted.
        if (::IsWindow(window->GetSafeHwnd())) window->DestroyWindow();
        delete window;
    } catch (...) {
        // Closing a frame never fails for a neighbour's window.
    }
}

// The windows below the frames open pages and the keyboard wizard through
// the host side; the page frame's operations are installed from the moment
// this file is part of the program.
PageHostOperations FrameOperations() {
    PageHostOperations operations;
    operations.openLayoutByName = [](const CString& name, BOOL request) -> CPageHostFrame* {
        return CVqChildFrame::OpenLayoutByName(name, request);
    };
    // A null frame, or a host frame of another class, reaches OpenLayoutFrom as null, which it
    // accepts as "no frame yet".
    operations.openLayoutFrom = [](CPageHostFrame* from, const char* name,
                                   const StockInfo* stock) -> CPageHostFrame* {
        return CVqChildFrame::OpenLayoutFrom(dynamic_cast<CVqChildFrame*>(from), name, stock);
    };
    operations.mapQuickKey = &CVqChildFrame::MapQuickKey;
    operations.openKeyboardWizard = &CVqChildFrame::OpenKeyboardWizard;
    return operations;
}
// The comma expression runs the installation for its effect during static initialization; the
// value true merely gives the variable something to hold.
[[maybe_unused]] const bool g_operationsInstalled = (CPageHostFrame::InstallOperations(FrameOperations()), true);

}  // namespace

CVqChildFrame::CVqChildFrame() : m_pPaneList(new std::vector<CWnd*>) {}

// Besides its own list and splitter, a dying frame takes down two program-wide windows, the alarm
// list and the stock calculator, even while other page frames stay open. Their slots are null
// afterwards, so the next frame's destructor does nothing for them unless they were opened again.
CVqChildFrame::~CVqChildFrame() {
    delete m_pPaneList;
    // RemovePageView tests this pointer, so it must be null once the list is deleted.
    m_pPaneList = nullptr;
    m_pMainView = nullptr;
    DeleteWindowSlot(AlarmListWindowSlot());
    // The member is cleared first for the same reason as a window slot. The catch keeps an
    // exception inside: one that left a destructor would end the program.
    if (m_pSplitter) {
        CWnd* splitter = m_pSplitter;
        m_pSplitter = nullptr;
        try {
            if (::IsWindow(splitter->GetSafeHwnd())) splitter->DestroyWindow();
            delete splitter;
        } catch (...) {
        }
    }
    DeleteWindowSlot(StockCalculatorSlot());
}

// Null and repeated handles are ignored, and the list keeps the order in which views were added.
void CVqChildFrame::AddPageView(HWND view) {
    if (view && std::find(m_pageViews.begin(), m_pageViews.end(), view) == m_pageViews.end())
        m_pageViews.push_back(view);
}

void CVqChildFrame::RemovePageView(HWND view) {
    std::erase(m_pageViews, view);
    // A page leaving the frame is forgotten everywhere the frame keeps
    // windows, so no field outlives it.
    if (CWnd* window = view ? CWnd::FromHandlePermanent(view) : nullptr) {
        // These fields hold object pointers, so they can be compared only while the handle still
        // maps to a permanent window object.
        if (m_pMainView == window) m_pMainView = nullptr;
        if (m_pCommandWnd == window) m_pCommandWnd = nullptr;
        if (m_pSelectedPane == window) m_pSelectedPane = nullptr;
        std::erase(m_recentPanes, window);
        if (m_pPaneList) std::erase(*m_pPaneList, window);
    }
    // The two handle fields are compared outside that lookup, so they are cleared even when the
    // handle no longer has an object.
    if (m_hCurrentPage == view) m_hCurrentPage = nullptr;
    if (m_hPartnerPage == view) m_hPartnerPage = nullptr;
}

void CVqChildFrame::OnDestroy() {
    // The program's current-frame pointer is cleared only by the frame it names; destroying a
    // frame in the background leaves it alone.
    if (GetCurrentChildFrame() == this) SetCurrentChildFrame(nullptr);
    OnPageFrameDestroyed(this);
    CMDIChildWnd::OnDestroy();
}

// A refused close returns before anything has changed. The release hook is optional and runs once
// the close is settled, ahead of the base class, which may destroy the frame. A replaced frame
// skips the guard.
void CVqChildFrame::OnClose() {
    if (!m_replaced && !PageFrameMayClose()) return;
    if (LinkedAnalysisRelease()) LinkedAnalysisRelease()();
    CMDIChildWnd::OnClose();
}

// The comma drops the counter's value: the answer is 1 on the first call and on the tenth.
int CVqChildFrame::Reconnect() { return ++m_reconnects, 1; }

// The scope operator is needed because the member hides the free function of the same name.
void CVqChildFrame::RequestPageData() { ::RequestPageData(this); }

void CVqChildFrame::RequestPageDataAgain() {
    // The flag lasts as long as this object, so it needs a name: an unnamed temporary would be
    // gone before the request below runs.
    PageReRequestScope raised;
    RequestPageData();
}

// Without the scope operator this method would call itself without end.
int CVqChildFrame::DisconnectAll() {
    ++m_disconnects;
    ::DisconnectAll();
    return 1;
}

// Offers the code to the registered handlers, the formula test, the task codes and at last the
// formula data requests; the first taker decides the answer. Whether a code was taken is reported
// apart from the result, because 0 can be a real answer.
LRESULT CVqChildFrame::OnCompileData(WPARAM code, LPARAM parameter) {
    if (LRESULT result = 0; RunCompileDataHandlers(this, code, parameter, &result)) return result;
    if (code == kCompileDataFormulaTest) return RunFormulaTest(parameter);
    bool handled = false;
    const LRESULT result = HandleTaskCode(*this, code, parameter, handled);
    if (handled) return result;
    return AnswerFormulaDataRequest(static_cast<int>(code), reinterpret_cast<const void*>(parameter));
}

// Takes a copy of the given record, in spite of the name, and keeps the name registry in step with
// it. A null record changes nothing.
void CVqChildFrame::GetPageRecord(const PageRecord* record) {
    if (!record) return;
    // A frame not made yet registers its name when its window is created. A
    // page that loses its name leaves its old entry: a stale one would count
    // as another open page.
    if (GetSafeHwnd()) {
        // The old entry is removed only if it still leads to this frame, since another frame may
        // have registered that name meanwhile.
        if (!record->m_strName.IsEmpty()) RegisterFrameByPageName(record->m_strName, this);
        else if (m_hasPageRecord && FindFrameByPageName(m_pageRecord.m_strName) == this)
            UnregisterPageName(m_pageRecord.m_strName);
    }
    // The copy comes after the registry work, which still reads the old name from m_pageRecord.
    m_pageRecord = *record;
    m_hasPageRecord = TRUE;
}

int CVqChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
    // An answer of -1 makes the window's creation fail, so a frame without a window is neither
    // announced nor registered.
    if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    SetFrameWindow(m_hWnd);
    OnPageFrameCreated(this);
    if (m_hasPageRecord && !m_pageRecord.m_strName.IsEmpty()) RegisterFrameByPageName(m_pageRecord.m_strName, this);
    return 0;
}

void CVqChildFrame::ActivateFrame(int nCmdShow) {
    // The default of -1 becomes maximized; an explicit value such as SW_SHOWNORMAL is passed on as
    // it is.
    CMDIChildWnd::ActivateFrame(nCmdShow == -1 ? SW_SHOWMAXIMIZED : nCmdShow);
}

void CVqChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    // Written again only when the title changed: each write replaces the
    // store's file.
    static CString s_published;
    const CString title = GetTitle();
    if (title.IsEmpty() || title == s_published) return;
    // The static is shared by all page frames. It changes only after a successful write, so a
    // failed one is tried again at the next title update.
    if (PublishMainWindowInRegistry(AfxGetMainWnd(), title.GetString())) s_published = title;
}

CString CVqChildFrame::ViewTitle() {
    auto* view = dynamic_cast<CViewCutPage*>(GetActiveView());
    if (!view) return CString();
    const CString title = view->GetPageTitle();
    CString mainText;
    if (CWnd* main = AfxGetMainWnd()) main->GetWindowText(mainText);
    // A view that merely repeats the main window's text counts as having no title, and the caption
    // request then answers 0.
    return title == mainText ? CString() : title;
}

LRESULT CVqChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) return 0;
    if (message == WM_TIMER && HandleFrameTimer(this, wParam)) return 0;
    if (message == WM_ERASEBKGND) return TRUE;  // the views paint the whole client area
    // Registered messages have ids from 0xC000 up that are known only at run time, so they are
    // compared one by one and cannot be switch cases. One that matches none of them falls through
    // to the base class.
    if (message >= 0xC000) {
        if (message == g_uMsgAllMsgData) {
            CWinApp* app = AfxGetApp();
            // This is a nested message loop: the sender gets its answer only when the loop ends.
            return app ? app->Run() : 0;
        }
        if (message == CaptionTextMessage()) {
            // A page window's caption band shows its page: the caption the
            // page gave it, else the page's name; a window opened without a
            // page description (财务图示) by its view's title.
            auto* text = reinterpret_cast<CString*>(lParam);
            // lParam is a pointer to the sender's CString, which is filled in place; the answer 1
            // says that it holds a text.
            if (!text) return 0;
            if (HasPageRecord()) {
                const PageRecord& record = PageRecordRef();
                *text = record.m_strPageCaption.IsEmpty() ? record.m_strName : record.m_strPageCaption;
            }
            // The view's title is used only while the text is still empty, so on a frame without a
            // page record a text the sender put there stays.
            if (text->IsEmpty()) *text = ViewTitle();
            return text->IsEmpty() ? 0 : 1;
        }
        if (message == g_uMsgCommData) return OnCommData(wParam, lParam);
        if (message == g_uMsgGetNuvMain) return OnGetMainWindow(wParam, lParam);
        if (message == g_uMsgInitData) return OnInitData(wParam, lParam);
        if (message == g_uMsgCompileData) return OnCompileData(wParam, lParam);
        if (message == g_uMsgCompileDragData) return OnCompileDragData(wParam, lParam);
        if (message == g_uMsgDownloadData) return OnDownloadDataMessage(wParam, lParam);
        if (message == g_uMsgCompileUpdateData) return OnCompileUpdateData(wParam, lParam);
        if (message == g_uMsgDownloadVq) return ServeDownloadMessage(this, wParam, lParam);
        if (message == g_uMsgAllMenu) return OnAllMenuMessage(wParam, lParam);
        if (message == g_uMsgWindowDataExchange)
            return OnRelayRecord(reinterpret_cast<const WindowRelayRecord*>(lParam));
        if (message == g_uMsgInfoRequest) {
            // An information request of a window that has no sender of its own.
            SendRequestAuto(reinterpret_cast<const void*>(lParam), static_cast<int>(wParam), 4, -1);
            return 0;
        }
        if (message == g_uMsgDownloadDataOther || message == g_uMsgMenuSelect || message == StatusBarSendParentMessage())
            return 0;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

BOOL CVqChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // A context without a view class is no error: the frame is created with an empty client area.
    // FALSE is kept for a view that was asked for and could not be made.
    if (!pContext || !pContext->m_pNewViewClass) return TRUE;
    m_pCreatedView = CreatePaneView(pContext, AFX_IDW_PANE_FIRST);
    return m_pCreatedView != nullptr;
}

CWnd* CVqChildFrame::CreatePaneView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    // The cast gives null both when CreateObject failed and when the object is no window. Deleting
    // null does nothing, so one branch serves both.
    if (!view) {
        delete object;
        return nullptr;
    }
    CRect client;
    GetClientRect(&client);
    // A view that fails to create deletes itself.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, nID, pContext)) return nullptr;
    // With the edge on both windows the border would be drawn twice. SWP_FRAMECHANGED makes
    // Windows work out the frame's non-client area again.
    if (view->GetExStyle() & WS_EX_CLIENTEDGE) ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return view;
}

LRESULT CVqChildFrame::OnCommData(WPARAM wParam, LPARAM lParam) {
    return GetCommManager()->OnCommData(static_cast<IConnectionEvents*>(this), wParam, lParam);
}

LRESULT CVqChildFrame::OnGetMainWindow(WPARAM wParam, LPARAM lParam) {
    // The message's own id in wParam asks for the start-up work. Other values go to the frame's
    // sub-codes first and then to the answer road.
    if (wParam == g_uMsgGetNuvMain) return RunStartUpWork();
    LRESULT result = 0;
    if (ServeFrameSubCode(this, wParam, lParam, &result)) return result;
    return CFrameAnswerRoad::OnGetMainWindow(wParam, lParam);
}

// A missing main window is reported, yet the hot keys and the wizard's order are still loaded and
// the answer is still 1. The plug-in is optional: when it is absent or fails to load, its part is
// skipped silently.
int CVqChildFrame::RunStartUpWork() {
    if (CWnd* main = AfxGetMainWnd()) {
        if (g_pCompDll && g_pCompDll->Load()) {
            // The colours were read before the plug-in was loaded.
            PassSharedColorsToPlugin(0);
            g_pCompDll->OpenCompile(reinterpret_cast<PluginWindow>(main->GetSafeHwnd()), 0, 2);
        }
    } else {
        AfxMessageBox("系统启动不正常,调入主窗口失败!", MB_OK);
    }
    // The user pages' hot keys go to the keyboard wizard.
    if (CPageRegistry* registry = GetPageRegistry()) registry->RegisterPageHotKeys(nullptr);
    ReloadKeyboardWizardOrder();
    return 1;
}

// The cast to the interface must come before the cast to a number. With several base classes that
// part of the object can lie at another address than the frame itself, and a receiver turning the
// number back into the interface needs exactly that address.
LRESULT CVqChildFrame::DataSinkResult() { return reinterpret_cast<LRESULT>(static_cast<IFrameDataSink*>(this)); }

BOOL CVqChildFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // "加入到自选板块" (Insert) is the current page's: it knows the stock.
    if (id == 29997 && lParam == 0) {
        CWnd* page = CWnd::FromHandlePermanent(m_hCurrentPage);
        // Without a live current page the command goes on to the base class at the end.
        if (page && ::IsWindow(page->GetSafeHwnd())) {
            page->SendMessage(WM_COMMAND, wParam, 0);
            return TRUE;
        }
    }
    // The block commands of a block report: the table of the page in front
    // takes them.
    if ((id == kRemoveFromBlockCommand || id == kExportBlockCommand) && lParam == 0) {
        CViewCutPage* page = GetActiveCutPage();
        CWnd* table = page ? page->GetMainTable() : nullptr;
        const TableWindowOps& ops = GetTableWindowOps();
        if (table && ops.takeCommand) ops.takeCommand(table, id, page, page->GetPageRequest());
        // The command counts as taken even when there is no page or table, so no later handler
        // sees it.
        return TRUE;
    }
    // 参数设置... of the star field's menu: its axes' fields.
    if (id == kStarFieldAxesCommand && lParam == 0) {
        if (!OpenToolWindow(id, this)) ShowMissingWindowNotice(this, "选项");
        return TRUE;
    }
    return CMDIChildWnd::OnCommand(wParam, lParam);
}

// Refreshes the two information bars, then walks templates, documents and views. Without an
// application object there is nothing to walk, so the panes are just notified and the answer is 0.
int CVqChildFrame::RefreshAllViews() {
    // The bars that show information take its colours and font again.
    if (auto* infoBar = dynamic_cast<CDlgToolBarBase*>(LookupWordMap(GetFrameBarMap(this), kInfoBarKind)))
        infoBar->OnRefreshSettings(0, 0);
    if (CDlgToolBarInfoTree* treeBar = FindInfoTreeBar()) treeBar->OnRefreshSettings(0, 0);
    CWinApp* app = AfxGetApp();
    if (!app) {
        NotifyPaneViews();
        return 0;
    }
    for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
        CDocTemplate* docTemplate = app->GetNextDocTemplate(tp);
        for (POSITION dp = docTemplate->GetFirstDocPosition(); dp;) {
            CDocument* doc = docTemplate->GetNextDoc(dp);
            for (POSITION vp = doc->GetFirstViewPosition(); vp;) {
                CView* view = doc->GetNextView(vp);
                // Views outside a page frame and views whose window is gone are skipped. The
                // redraw only invalidates, so the painting follows with later paint messages.
                if (view && dynamic_cast<CVqChildFrame*>(view->GetParentFrame()) && ::IsWindow(view->GetSafeHwnd()))
                    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            }
        }
    }
    return 1;
}

CString CVqChildFrame::GetSharedText() const { return SharedText(); }

void CVqChildFrame::Serialize(CArchive&) {}

const StockInfo* CVqChildFrame::FetchCurrentStock() {
    // The command page's own stock wins over the one the frame was last given; the result is null
    // when neither exists.
    if (const StockInfo* stock = GetHostCurrentStock(GetSinkActiveView())) return stock;
    return m_pCurrentStock;
}

CVqView* CVqChildFrame::GetSinkActiveView() {
    CViewCutPage* page = GetActiveCutPage();
    // The cast brings both branches to one type, with the base class answering when no page view
    // takes commands.
    return page ? static_cast<CVqView*>(page) : CFrameDataSinkBase::GetSinkActiveView();
}
