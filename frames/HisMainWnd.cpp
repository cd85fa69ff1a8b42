/*
 * Creates the viewer window once, keeps it for reuse and moves its page frame from day to day. A
 * valid page request enters through OpenHistoryDayWindow, which has GetHistoryMainWnd find or
 * build the viewer and passes the request to the inner frame. The menu commands end in MoveDay,
 * which derives a new request from the frame's current one and sends it down the same path.
 * g_viewer is the shared state: it is set once the window exists and reset in PostNcDestroy, so a
 * later request can build a new viewer.
 */
#include "frames/HisMainWnd.h"

#include <string>

#include "app/MainFrameAccess.h"
#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "chart/framework/HistoryWindowHider.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/HistoryDayRequest.h"
#include "controls/DlgHisBuySellSetDate.h"
#include "frames/FrameCreation.h"
#include "frames/HisFrameWnd.h"
#include "frames/HistoryDays.h"
#include "pages/PageKeys.h"
#include "pages/ViewQuote.h"
#include "platform/StateProbe.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CHisMainWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CHisMainWnd, CMDIFrameWnd)
    ON_COMMAND(CHisMainWnd::kPreviousDay, OnPreviousDay)
    ON_COMMAND(CHisMainWnd::kNextDay, OnNextDay)
    ON_COMMAND(CHisMainWnd::kChooseDay, OnChooseDay)
END_MESSAGE_MAP()

namespace {

// Does not own the window. It is set only after LoadFrame succeeds, and its users also test the
// handle with IsWindow before they rely on it.
CHisMainWnd* g_viewer = nullptr;

constexpr DWORD kMenuBarStyle = 0x5000281C;
constexpr UINT kMenuBarId = 0xE81E;
constexpr int kDefaultWidth = 600, kDefaultHeight = 500;

// Runs during static initialisation, so the title and menu are registered under kResourceId before
// OnCreate loads them. The command numbers must match the message map.
const ResourceRegistrar s_resources([] {
    RegisterStringResource(CHisMainWnd::kResourceId, "历史同步回忆");
    RegisterMenuResource(CHisMainWnd::kResourceId, {{"前一日", CHisMainWnd::kPreviousDay, MF_STRING, {}},
                                                    {"后一日", CHisMainWnd::kNextDay, MF_STRING, {}},
                                                    {"自定义", CHisMainWnd::kChooseDay, MF_STRING, {}}});
});

// The day the viewer shows while it is visible, for the end-to-end tests.
void RegisterProbeField() {
    if (stateprobe::PathFromEnvironment().empty()) return;
    // Asks with create false, so reading the field never brings a viewer into being. A hidden
    // viewer or one without a request reads as an empty string.
    stateprobe::RegisterField("history.day", [] {
        CHisFrameWnd* frame = GetHistoryMainWnd(false);
        CWnd* viewer = frame ? frame->GetParentFrame() : nullptr;
        if (!viewer || !viewer->IsWindowVisible() || !frame->CurrentRequest()) return std::string();
        return std::to_string(frame->CurrentRequest()->day);
    });
    // The minutes the viewer's chart holds of its day.
    stateprobe::RegisterField("history.minutes", [] {
        CHisFrameWnd* frame = GetHistoryMainWnd(false);
        CViewQuote* left = frame ? frame->GetLeftPane() : nullptr;
        auto* trend = left ? dynamic_cast<CCutStockTrend*>(left->GetCurrentCut()) : nullptr;
        return trend ? std::to_string(trend->GetMinuteCount()) : std::string();
    });
}

// The main window's pages hide the viewer when they show another page.
void HideViewer() {
    if (g_viewer && ::IsWindow(g_viewer->GetSafeHwnd())) g_viewer->ShowWindow(SW_HIDE);
}

// A page's command 40003 opens the viewer.
[[maybe_unused]] const bool g_openerInstalled = (SetHistoryDayOpener(&OpenHistoryDayWindow), true);

}  // namespace

CHisMainWnd::CHisMainWnd() = default;
CHisMainWnd::~CHisMainWnd() = default;

// The frame is kept as a handle and looked up on each call, so a destroyed frame gives null
// instead of a dangling pointer. Callers must expect null.
CHisFrameWnd* CHisMainWnd::GetHistoryFrame() const {
    return ::IsWindow(m_hFrame) ? dynamic_cast<CHisFrameWnd*>(CWnd::FromHandlePermanent(m_hFrame)) : nullptr;
}

int CHisMainWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    // Docking must be enabled on the frame and then on the bar before DockControlBar can place it.
    // If the menu or bar cannot be made the viewer still opens without it, while a missing page
    // frame fails the whole creation with -1.
    EnableDocking(CBRS_ALIGN_ANY);
    if (m_menu.LoadMenu(kResourceId) && m_menuBar.CreateBar(this, kMenuBarStyle, kMenuBarId)) {
        m_menuBar.SetMenu(m_menu.GetSafeHmenu());
        m_menuBar.EnableDocking(CBRS_ALIGN_TOP);
        DockControlBar(&m_menuBar, AFX_IDW_DOCKBAR_TOP);
    }
    auto* frame = new CHisFrameWnd;
    if (!frame->LoadFrame(kResourceId, WS_CHILD | WS_VISIBLE | WS_MAXIMIZE, this, nullptr)) {
        if (!frame->GetSafeHwnd()) delete frame;
        return -1;
    }
    m_hFrame = frame->GetSafeHwnd();
    MDIMaximize(frame);
    return 0;
}

// The block holds left, top, right and bottom. A stored 100, 80, 900, 680 gives a window of 800 x
// 600 at 100, 80; a missing block, or a width or height under 100, gives the default size.
void CHisMainWnd::RestorePlacement() {
    int32_t place[4] = {};
    const CString profile = GetMainProfilePath();
    if (ReadProfileHexBlock(kProfileSection, kProfileSection, place, sizeof place, profile) > 0 &&
        place[2] - place[0] >= 100 && place[3] - place[1] >= 100) {
        MoveWindow(place[0], place[1], place[2] - place[0], place[3] - place[1]);
        return;
    }
    MoveWindow(0, 0, kDefaultWidth, kDefaultHeight);
    CenterWindow();
}

void CHisMainWnd::SavePlacement() {
    CRect rect;
    GetWindowRect(&rect);
    const int32_t place[4] = {rect.left, rect.top, rect.right, rect.bottom};
    WriteProfileHexBlock(kProfileSection, kProfileSection, place, sizeof place, GetMainProfilePath());
}

// Really closes only when the program is closing, there is no live main window, or this window is
// itself the main one. Otherwise it hides, and the day and place stay for the next opening.
void CHisMainWnd::OnClose() {
    CWnd* main = AfxGetMainWnd();
    if (!IsProgramClosing() && main && main != this && ::IsWindow(main->GetSafeHwnd())) {
        ShowWindow(SW_HIDE);
        return;
    }
    CMDIFrameWnd::OnClose();
}

void CHisMainWnd::OnDestroy() {
    // The place is saved first because GetWindowRect needs the window to exist still.
    SavePlacement();
    if (HistoryWindowSlot() == this) HistoryWindowSlot() = nullptr;
    CMDIFrameWnd::OnDestroy();
}

void CHisMainWnd::PostNcDestroy() {
    // Must come before the base call, which deletes the frame object.
    if (g_viewer == this) g_viewer = nullptr;
    CMDIFrameWnd::PostNcDestroy();
}

// All three commands end here. Without a frame or a request with a valid day there is nothing to
// step from, and the call does nothing.
void CHisMainWnd::MoveDay(int step) {
    CHisFrameWnd* frame = GetHistoryFrame();
    const HistoryDayRequest* current = frame ? frame->CurrentRequest() : nullptr;
    if (!current || current->day <= 0) return;
    int day = 0;
    if (step == 0) {
        CDlgHisBuySellSetDate chooser(current->day, this);
        if (chooser.DoModal() != IDOK || chooser.m_nDay == current->day) return;
        day = chooser.m_nDay;
    } else {
        day = StepTradingDay(current->day, step);
    }
    // StepTradingDay gives 0 when it cannot step, which ends the move silently. Since yyyymmdd
    // numbers sort like dates, the next test can compare them directly, and today itself is still
    // allowed.
    if (day <= 0) return;
    if (day > TodayAsDay()) {
        AfxMessageBox(NotYetOpenText(day), MB_ICONINFORMATION);
        return;
    }
    // The copy carries over the stock and the other fields of the current request; only the day
    // changes, and bar starts again at 0.
    HistoryDayRequest next = *current;
    next.day = day;
    next.bar = 0;
    frame->OpenHistoryDay(next);
}

CHisFrameWnd* GetHistoryMainWnd(bool create) {
    if (g_viewer && ::IsWindow(g_viewer->GetSafeHwnd())) return g_viewer->GetHistoryFrame();
    if (!create) return nullptr;
    CWnd* main = GetMainFrameWnd();
    auto* viewer = new CHisMainWnd;
    if (!viewer->LoadFrame(CHisMainWnd::kResourceId, WS_OVERLAPPEDWINDOW, main, nullptr)) {
        if (!viewer->GetSafeHwnd()) delete viewer;
        return nullptr;
    }
    // The viewer is published only after it was created, so a failed attempt leaves g_viewer null
    // and the next call with create set tries again.
    g_viewer = viewer;
    HistoryWindowSlot() = viewer;
    HistoryWindowHider() = &HideViewer;
    RegisterProbeField();
    viewer->RestorePlacement();
    return viewer->GetHistoryFrame();
}

// Returns 0 for a rejected record as well as for a shown one, so the caller cannot tell them
// apart.
int OpenHistoryDayWindow(const HistoryDayRequest* request) {
    if (!request || request->command != HistoryDayRequest::kCommand || !request->stock || request->day <= 0) return 0;
    if (CHisFrameWnd* frame = GetHistoryMainWnd(true)) frame->OpenHistoryDay(*request);
    return 0;
}
