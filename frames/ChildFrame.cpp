/*
 * Builds a page window around the class of its view and keeps the main menu, the tool bar and the
 * current-frame pointer in step with it. On creation the view class is looked up in a table, and
 * the ids found decide whether the client area becomes a search splitter, is made by the base
 * class, or is made here together with its bars. Activation makes the frame current and
 * destruction lets the next active page apply its own menu. The current frame is a plain pointer,
 * so a frame that goes away must clear it if it still points there.
 */
#include "frames/ChildFrame.h"

#include "dialogs/AnalysisDialogOpeners.h"
#include "info/InfoListShow.h"

#include "frames/HisFrameWnd.h"
#include "frames/HisMainWnd.h"

#include "app/Environment.h"
#include "app/ui/LayoutDesign.h"
#include "app/ui/WindowUtils.h"
#include "pages/PageViewClasses.h"
#include "bars/IndexStatusBar.h"
#include "bars/MenuXP.h"
#include "bars/tabs/TabManagerWnd.h"
#include "frames/DlgToolBarRight.h"
#include "frames/FrameBarFactory.h"
#include "frames/FrameCreation.h"
#include "chart/framework/FrameLookup.h"
#include "frames/MainFrame.h"
#include "comm/RequestSending.h"
#include "frames/FrameCaptionBar.h"
#include "pages/ViewRight.h"
#include "pages/VqSplitterWnd.h"
#include "pages/split/ContentCatalogue.h"
#include "pages/ViewRavSmall.h"
#include "pages/split/ViewNewSplit.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/Archive.h"
#include "platform/ui/DocView.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CChildFrame, CVqChildFrame)

BEGIN_MESSAGE_MAP(CChildFrame, CVqChildFrame)
END_MESSAGE_MAP()

namespace {

constexpr WORD kModeOwnCaption = 2, kModeTitleBar = 16;
constexpr int kDefaultMainMenu = 26028;
constexpr int kLevel2Page = 29902;
constexpr WORD kLevel2Bars[] = {kLevel2RightKind, kLevel2SimpleKind, kLevel2BottomKind};
// Option mask bits: the right bar shown (0x80) and, set with it, the detail
// page may be shown (0x20000000).
constexpr DWORD kRightBarOptions = 0x80 | 0x20000000;
constexpr UINT kSearchSplitterId = 0xE900;
constexpr int kSearchSplitterMode = 4;

struct ViewClassRow {
    const CRuntimeClass* viewClass;
    int toolBarId;
    // With -1 here, OnCreateClient makes the view itself instead of leaving it to the base class.
    int pageId;
};

// First match wins: the more derived classes come before their bases.
const std::vector<ViewClassRow>& ViewClassTable() {
    // Built once, on the first lookup, so the class known by name is searched for only then. If it
    // is not found, its row holds null and LookUpViewClass skips it.
    static const std::vector<ViewClassRow> rows = {
        {RUNTIME_CLASS(CViewNewSplit), 26031, 28497},
        {RUNTIME_CLASS(CViewSuperStock), 26031, 28495},
        {RUNTIME_CLASS(CViewCompare), 26031, 29899},
        {RUNTIME_CLASS(CViewTLFX), 26031, 30058},
        {RUNTIME_CLASS(CViewLevel2Quote), 26031, kLevel2Page},
        {RUNTIME_CLASS(CViewQuote), 26031, -1},
        {RUNTIME_CLASS(CViewXvqSmall), 26031, -1},
        {RUNTIME_CLASS(CViewRavSmall), 26031, -1},
        {RUNTIME_CLASS(CViewReport), 26019, 26201},
        {RUNTIME_CLASS(CViewMulti), 26020, 29856},
        {RUNTIME_CLASS(CViewMenuPage), 26021, 30121},
        // The HTML page view lives above the frames: known by its name.
        {CRuntimeClass::FromName("CVqHtmlView"), 26021, 30121},
        {RUNTIME_CLASS(CViewInfo), 26022, 28491},
        {RUNTIME_CLASS(CViewSpecial), 7003, 26040},
        {RUNTIME_CLASS(CViewDetail), 26023, 26023},
        {RUNTIME_CLASS(CViewReportAnalysis), 26024, 26024},
        {RUNTIME_CLASS(CVqGraphicFinanceView), 26024, 30649},
        {RUNTIME_CLASS(CViewFinanceAnalysis), 26013, 26025},
        {RUNTIME_CLASS(CFLHomeView), 26013, 26043},
        {RUNTIME_CLASS(CInfoTreeDisp), 26013, 28496},
        {RUNTIME_CLASS(CViewSearch), 26013, 26041},
        {RUNTIME_CLASS(CVqSplitViewBase), 26043, 26043},
    };
    return rows;
}

// Null on either side counts as not derived, so callers need no check of their own.
bool Derives(const CRuntimeClass* viewClass, const CRuntimeClass* base) {
    return viewClass && base && viewClass->IsDerivedFrom(base);
}

// A placement rectangle off the screen comes back onto it.
void FitOnScreen(RECT& rect) {
    // Only the left and top edges are tested. On the larger screen a left of -50 gives left 0 and
    // right 984, and a top of 900 gives top 0 and bottom 638. A rectangle that starts on the
    // screen but reaches past its right or bottom edge is kept.
    const int width = IsSmallScreen() ? 800 : 1024;
    const int height = IsSmallScreen() ? 600 : 768;
    if (rect.left < 0 || rect.left > width) {
        rect.left = 0;
        rect.right = width - 40;
    }
    if (rect.top < 0 || rect.top > height) {
        rect.top = 0;
        rect.bottom = height - 130;
    }
}

}  // namespace

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame() {
    // OnDestroy clears the pointer too; this also covers a frame that is deleted without its
    // window ever having been destroyed.
    if (GetCurrentChildFrame() == this) SetCurrentChildFrame(nullptr);
}

bool CChildFrame::LookUpViewClass(const CRuntimeClass* viewClass, int* pageId, int* toolBarId) {
    // Either output pointer may be null. Without a match nothing is written, so the caller's
    // values stay as they were.
    for (const ViewClassRow& row : ViewClassTable()) {
        if (!row.viewClass || !Derives(viewClass, row.viewClass)) continue;
        if (pageId) *pageId = row.pageId;
        if (toolBarId) *toolBarId = row.toolBarId;
        return true;
    }
    return false;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (TestFrameStyleFlags(kModeOwnCaption)) {
        // Under this mode OnCreateClient puts a caption bar of the program's own on the frame, so
        // the system's caption and buttons are taken away.
        if (TestFrameStyleFlags(kModeTitleBar))
            cs.style &= ~(WS_BORDER | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        return CVqChildFrame::PreCreateWindow(cs);
    }
    // The edge bits are removed before the base class sees the styles, while the maximized bit is
    // added after it has run, so the base class works without that bit.
    cs.style &= ~(WS_THICKFRAME | WS_BORDER);
    const BOOL result = CVqChildFrame::PreCreateWindow(cs);
    cs.style |= WS_MAXIMIZE;
    return result;
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (TestFrameStyleFlags(kModeTitleBar))
        if (CFrameCaptionBar* bar = CFrameCaptionBar::MakeOnFrame(this)) m_hCaptionBar = bar->GetSafeHwnd();
    const CRuntimeClass* viewClass = pContext ? pContext->m_pNewViewClass : nullptr;
    if (viewClass) {
        LookUpViewClass(viewClass, &m_nPageId, &m_nMenuId);
        if (Derives(viewClass, RUNTIME_CLASS(CFLHomeView)) || Derives(viewClass, RUNTIME_CLASS(CInfoTreeDisp)))
            m_nPageFlag = 0;
        if (Derives(viewClass, RUNTIME_CLASS(CViewSearch))) {
            auto* splitter = new CVqSplitterWnd;
            splitter->SetPaneMode(kSearchSplitterMode, nullptr);
            m_pSplitter = splitter;
            // The panes are HTML views, which live above the frames: known
            // by their names.
            const CRuntimeClass* indexPane = CRuntimeClass::FromName("CViewSearchIndex");
            const CRuntimeClass* contentPane = CRuntimeClass::FromName("CViewSearchContent");
            // The order of the tests matters: a missing pane class stops everything before a
            // window is made, and the splitter must have its two rows and one column before a view
            // can be put into either.
            if (!indexPane || !contentPane ||
                !splitter->CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, kSearchSplitterId) ||
                !splitter->CreateView(0, 0, indexPane, CSize(100, 100), pContext) ||
                !splitter->CreateView(1, 0, contentPane, CSize(100, 100), pContext)) {
                // The member is cleared first, so the frame does not keep a pointer to the deleted
                // splitter. The window goes before its object, and FALSE makes the frame's
                // creation fail.
                m_pSplitter = nullptr;
                if (::IsWindow(splitter->GetSafeHwnd())) splitter->DestroyWindow();
                delete splitter;
                return FALSE;
            }
            // The first pane stands as the frame's own view, so activating
            // the frame keeps it active (no page view is there to take over).
            if (auto* first = dynamic_cast<CView*>(splitter->GetPane(0, 0))) {
                m_pCreatedView = first;
                SetActiveView(first, FALSE);
            }
            if (HasPageRecord()) {
                const ::PageRecord copy = PageRecordRef();
                GetPageRecord(&copy);
            }
            return TRUE;
        }
        if (HasPageRecord()) {
            // The record is passed as a copy, so the argument and the frame's own record are
            // separate objects during the call.
            const ::PageRecord copy = PageRecordRef();
            GetPageRecord(&copy);
        }
        // Page id 26201, for example, is left to the base class. Ids -1 and 29902 fall through to
        // the code below, which makes the view and its bars here.
        if (m_nPageId != -1 && m_nPageId != kLevel2Page) {
            if (!CVqChildFrame::OnCreateClient(lpcs, pContext)) return FALSE;
            // The chart pages a trader opens live in split views; the strip
            // beside them is the frame's right bar.
            if (Derives(viewClass, RUNTIME_CLASS(CVqSplitViewBase))) {
                BuildContentCatalogue();
                CreateRightBar(nullptr);
            }
            return TRUE;
        }
    }
    // The view gets the first pane id, by which ForwardAnswer can find it before any view is
    // active.
    if (viewClass) m_pCreatedView = CreatePaneView(pContext, AFX_IDW_PANE_FIRST);
    if (m_nPageId == kLevel2Page) {
        // The cast gives null when the view is no CViewCutPage or was not created; the bars are
        // then made without a linked page.
        auto* page = dynamic_cast<CViewCutPage*>(m_pCreatedView);
        for (WORD kind : kLevel2Bars) CreateFrameDialogBar(GetFrameBarMap(this), this, page, kind);
    } else {
        CreateRightBar(dynamic_cast<CViewCutPage*>(m_pCreatedView));
    }
    return TRUE;
}

void CChildFrame::CreateRightBar(CViewCutPage* page) {
    auto* bar = dynamic_cast<CDlgToolBarRight*>(CreateFrameDialogBar(GetFrameBarMap(this), this, page, kRightBarKind));
    if (!bar) return;
    // The strip starts hidden; unless another frame shows one now, the
    // options (set in the default mask) say so, as the page's arrow button
    // and the detail page's check read them.
    if (!AnyFrameShowsRightStrip())
        if (CEnvironment* env = GetEnvironment()) env->ClearOptionMask(kRightBarOptions, 0);
    // The partner is the view inside the bar, not the bar itself, and it is kept as a window
    // handle.
    if (CViewRight* view = bar->GetView()) m_hPartnerPage = view->GetSafeHwnd();
}

void CChildFrame::Serialize(CArchive& ar) {
    // length, flags, show command, minimum and maximum positions, normal
    // rectangle: eleven 32-bit values.
    constexpr LONG kPlacementLength = 44;
    // Writing and reading must keep the same eleven values in the same order. The rectangle is
    // stored in the parent's client coordinates because MoveWindow expects those for a child
    // window.
    if (ar.IsStoring()) {
        CRect rect;
        GetWindowRect(&rect);
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
        const LONG show = IsIconic() ? SW_SHOWMINIMIZED : IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        ar << kPlacementLength << LONG{0} << show << LONG{-1} << LONG{-1} << LONG{-1} << LONG{-1}
           << static_cast<LONG>(rect.left) << static_cast<LONG>(rect.top) << static_cast<LONG>(rect.right)
           << static_cast<LONG>(rect.bottom);
        return;
    }
    LONG values[11] = {};
    for (LONG& value : values) ar >> value;
    // Only the last four values are used; the first seven are read to move the archive past them.
    RECT normal{values[7], values[8], values[9], values[10]};
    FitOnScreen(normal);
    // Returning here is harmless to the archive, since the whole placement has been read by now.
    if (HasPageRecord() && PageRecordRef().m_nPageId == -1) return;
    if (::IsWindow(GetSafeHwnd())) MoveWindow(&normal);
}

void CChildFrame::ActivateFrame(int /*nCmdShow*/) {
    CVqChildFrame::ActivateFrame(SW_SHOWMAXIMIZED);
    if (HasPageRecord()) {
        const ::PageRecord copy = PageRecordRef();
        GetPageRecord(&copy);
    }
    // The main menu follows the market of the page's stock.
    if (auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
        main->LoadMarketMenuBar(0);
        main->LoadMarketToolBar(0);
    }
}

void CChildFrame::OnActiveMarketChanged() {
    auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!main || CMainFrame::IsClosing()) return;
    const ::PageRecord* record = HasPageRecord() ? &PageRecordRef() : nullptr;
    // An id of 0 in the record counts as not named, just like a missing record: the menu becomes
    // 26028, and the tool bar becomes m_nMenuId, which the table sets to 26019 for a CViewReport
    // view.
    const int menu = record && record->m_nMainMenuId ? record->m_nMainMenuId : kDefaultMainMenu;
    const int toolBar = record && record->m_nToolbarId ? record->m_nToolbarId : m_nMenuId;
    main->LoadMarketMenuBar(static_cast<UINT>(menu));
    main->LoadMarketToolBar(static_cast<UINT>(toolBar));
}

void CChildFrame::OnUpdateFrameMenu(BOOL activate, CWnd* activated, HMENU menu) {
    CMDIFrameWnd* frame = GetMDIFrame();
    CWnd* client = frame ? frame->GetMDIClient() : nullptr;
    if (!client) return;
    // A document names no default menu of its own here.
    if (menu && activate) {
        client->SendMessage(WM_MDISETMENU, reinterpret_cast<WPARAM>(menu), 0);
    } else if (menu && !activate && !activated) {
        client->SendMessage(WM_MDISETMENU, 0, 0);
    } else {
        // OnMDIActivate passes no menu, so an ordinary activation ends here. So does a
        // deactivation that names another window as the activated one.
        client->SendMessage(WM_MDIREFRESHMENU, 0, 0);
    }
}

CFrameCaptionBar* CChildFrame::GetCaptionBar() const {
    // A handle is kept instead of a pointer, so a bar that has been destroyed is noticed.
    // FromHandlePermanent finds only existing window objects and makes no temporary one, which
    // could not be cast to the bar's class.
    return ::IsWindow(m_hCaptionBar) ? dynamic_cast<CFrameCaptionBar*>(CWnd::FromHandlePermanent(m_hCaptionBar))
                                     : nullptr;
}

void CChildFrame::TogglePlacement() {
    CWnd* main = GetMDIFrame();
    if (!GetSafeHwnd() || !main) return;
    CRect place;
    if (m_bEnlarged) {
        place = m_savedRect;
    } else {
        // Saved in the parent's client coordinates, the form MoveWindow takes, so the way back can
        // use the rectangle unchanged.
        GetWindowRect(&m_savedRect);
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&m_savedRect);
        // The main window's outer rectangle usually starts at negative client coordinates: if its
        // client area begins 8 pixels to the right of and 50 below its corner, place starts at -8,
        // -50.
        main->GetWindowRect(&place);
        main->ScreenToClient(&place);
    }
    m_bEnlarged = !m_bEnlarged;
    MoveWindow(&place, TRUE);
}

void CChildFrame::ReleaseSharedMenu() {
    if (GetCurrentChildFrame() == this) SetCurrentChildFrame(nullptr);
    m_hMenuShared = nullptr;
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CVqChildFrame::OnCreate(lpcs) == -1) return -1;
    // Done only after the base class has succeeded, so a frame whose creation fails there does not
    // become current by this call.
    SetCurrentChildFrame(this);
    EnableMenuXP(this, TRUE);
    constexpr WPARAM kSmallIcon = 0, kBigIcon = 1;
    // A null icon handle takes away the window's small icon, and the next line does the same for
    // the big one.
    SendMessage(WM_SETICON, kSmallIcon, 0);
    SendMessage(WM_SETICON, kBigIcon, 0);
    if (TestFrameStyleFlags(kModeTitleBar)) GetClientRect(&m_savedRect);
    return 0;
}

void CChildFrame::EndLayoutDesignElsewhere() {
    // Design mode belongs to the page being designed: coming to another
    // page ends it, so that no other page shows the design menus.
    const HWND designed = LayoutDesignFrame();
    if (!designed || designed == GetSafeHwnd()) return;
    EndLayoutDesign();
    // The handle was read before design mode ended, because it is still needed to find the frame
    // whose display must change. A frame that is no longer a known window object is passed over.
    if (auto* frame = dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(designed)))
        frame->ShowLayoutDesignState();
}

void CChildFrame::OnDestroy() {
    if (GetCurrentChildFrame() == this) SetCurrentChildFrame(nullptr);
    if (LayoutDesignFrame() == GetSafeHwnd()) EndLayoutDesign();
    // The bars are taken down while the frame's window still exists; the base class has its turn
    // last.
    DestroyFrameBars(this);
    if (!IsProgramClosing()) {
        CMDIFrameWnd* frame = GetMDIFrame();
        auto* next = frame ? dynamic_cast<CChildFrame*>(frame->MDIGetActive()) : nullptr;
        // The main window may still show the closed page's menu and tool bar, so the page now
        // active loads its own. The closing frame can still be reported as active and must not do
        // this for itself.
        if (next && next != this) next->OnActiveMarketChanged();
    }
    CVqChildFrame::OnDestroy();
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
    // Losing activation changes nothing: the page keeps its views and panes.
    if (!bActivate) return;
    // Ending the design mode of another page comes first, so the menu refresh and pane restore
    // below already run without it.
    EndLayoutDesignElsewhere();
    if (CTabManagerWnd* tabs = GetTabManager()) tabs->ScheduleRefresh();
    CVqChildFrame::OnMDIActivate(TRUE, pActivateWnd, nullptr);
    OnUpdateFrameMenu(TRUE, pActivateWnd, nullptr);
    // The current frame is set even while the program closes; only the pane restore after it is
    // left out then.
    SetCurrentChildFrame(this);
    if (IsProgramClosing()) return;
    OnSelectedPaneRestore();
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The answer is a pointer into the page record's own string, valid only until that string
    // changes or the frame goes, so a sender that needs the name longer must copy it.
    if (message == kPageNameMessage)
        return HasPageRecord() ? reinterpret_cast<LRESULT>(PageRecordRef().m_strName.GetString()) : 0;
    LRESULT result = 0;
    // The menu drawing sees the message first and is given the base handling as a callable, so it
    // can run that itself. A true return means result holds the answer; calling the base class
    // again would risk handling the message twice.
    if (MenuXP_WindowMessage(
            this, message, wParam, lParam, [&] { return CVqChildFrame::WindowProc(message, wParam, lParam); },
            &result))
        return result;
    return CVqChildFrame::WindowProc(message, wParam, lParam);
}

BOOL CChildFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The status bar's own settings dialog, so that what OK keeps is saved
    // and shown there at once.
    if (LOWORD(wParam) == kCommandTickerSettings && lParam == 0) {
        // lParam is 0 here, as for a menu command; a control's message would carry its window
        // handle. Without a live status bar the command goes on to the base class.
        if (CIndexStatusBar* bar = GetIndexStatusBar(); bar && ::IsWindow(bar->GetSafeHwnd())) {
            bar->ShowTickerSettings();
            return TRUE;
        }
    }
    return CVqChildFrame::OnCommand(wParam, lParam);
}

// Only gathers the windows that may receive the answer; the free function of the same name, called
// with a leading ::, gets them together with the record. A receiver that is not found keeps its
// default value.
void CChildFrame::ForwardAnswer(const CommNotify* record) {
    AnswerReceivers receivers;
    // A page file's first requests are answered while it still opens, before
    // the frame has made its view the active one: the first pane takes them.
    CView* view = GetActiveView();
    if (!view) view = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST));
    if (view) receivers.view = view->GetSafeHwnd();
    // The history-day viewer takes every answer while it exists.
    if (CHisFrameWnd* history = GetHistoryMainWnd(false)) receivers.historyWindow = history->GetSafeHwnd();
    // The browse dialog is passed on only while its window exists, since the stored handle may
    // outlast it.
    if (::IsWindow(BrowseDialogWindow())) receivers.browseDialog = BrowseDialogWindow();
    receivers.linkedAnalysis = LinkedAnalysisWindow();
    ::ForwardAnswer(receivers, record);
}

void SetCurrentChildFrame(CVqChildFrame* frame) { SetCurrentPageHost(frame); }

// Null both when no page host is set and when the host is not a CVqChildFrame.
CVqChildFrame* GetCurrentChildFrame() { return dynamic_cast<CVqChildFrame*>(GetCurrentPageHost()); }

CVqChildFrame* GetActiveChildFrame(CWnd* frameWindow) {
    return dynamic_cast<CVqChildFrame*>(GetActivePageHost(frameWindow));
}
