/*
 * Steps the K-line figures of a page through their history together. OnInitDialog begins the
 * replay of each figure and collects it in m_figures; the buttons, the play timer and the jump to
 * a date then all go through MoveBy, which moves every figure by the same number of bars and
 * refreshes the display. The first figure supplies the position and bar count shown. The dialog
 * holds plain pointers, so the figures have to outlive the replay, which EndReplay finishes on
 * cancel or destruction.
 */
#include "dialogs/trading/ReplayDlg.h"

#include <algorithm>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "platform/Time.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/WindowShape.h"

IMPLEMENT_DYNAMIC(CReplayDlg, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CReplayDlg, CNuvBaseDialog)
END_MESSAGE_MAP()

namespace {

// Out of 255, so the dialog is about 71 percent opaque and the chart shows through.
constexpr BYTE kOpacity = 180;
constexpr UINT_PTR kPlayTimer = 120;

// Set in OnInitDialog and cleared by the destructor; it does not own the dialog.
CReplayDlg* g_running = nullptr;

struct ToolButton {
    UINT id;
    const char* text;
};
// The order is the order on the tool bar, and TogglePlaying picks entries 0 and 7 by index, so
// moving a row changes the play button.
constexpr ToolButton kButtons[] = {
    {CReplayDlg::ID_PLAY, "播放"},         {CReplayDlg::ID_BACK, "后退"},     {CReplayDlg::ID_FAST_BACK, "快速后退"},
    {CReplayDlg::ID_FAST_FORWARD, "快速前进"}, {CReplayDlg::ID_FORWARD, "前进"},  {CReplayDlg::ID_TO_START, "到初始位置"},
    {CReplayDlg::ID_TO_END, "到结束位置"},    {CReplayDlg::ID_PAUSE, "暂停"},
};

ResourceRegistrar s_replayDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CReplayDlg::IDD;
    t.caption = "历史播放器：";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 340, 92};
    // The tool bar takes the top 22 units.
    t.items.push_back(DialogItem("Static", CReplayDlg::IDC_POSITION, "0/0", kShown | SS_LEFT, {6, 28, 60, 10}));
    // 0xFFFF marks labels that the code never looks up by id.
    t.items.push_back(DialogItem("Static", 0xFFFF, "每分钟", kShown | SS_LEFT, {190, 28, 26, 10}));
    t.items.push_back(DialogItem("Edit", CReplayDlg::IDC_SPEED, "",
                                 kShown | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, {218, 26, 40, 13}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "格", kShown | SS_LEFT, {262, 28, 12, 10}));
    t.items.push_back(DialogItem(TRACKBAR_CLASS, CReplayDlg::IDC_SLIDER, "", kShown | WS_TABSTOP, {6, 44, 328, 16}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "日期:", kShown | SS_LEFT, {6, 70, 22, 10}));
    t.items.push_back(DialogItem(DATETIMEPICK_CLASS, CReplayDlg::IDC_DATE, "", kShown | WS_TABSTOP, {30, 68, 96, 14}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "时间:", kShown | SS_LEFT, {134, 70, 22, 10}));
    // The same control class as the date picker; DTS_TIMEFORMAT makes it show a time.
    t.items.push_back(DialogItem(DATETIMEPICK_CLASS, CReplayDlg::IDC_TIME, "",
                                 kShown | WS_TABSTOP | DTS_TIMEFORMAT, {158, 68, 70, 14}));
    t.items.push_back(DialogItem("Button", CReplayDlg::IDC_GO, "转到", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                                 {236, 68, 40, 14}));
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CReplayDlg::CReplayDlg(CVqView* page, int pageKind, CWnd* parent)
    : CNuvBaseDialog(IDD, parent), m_pPage(page), m_nPageKind(pageKind) {}

CReplayDlg::~CReplayDlg() {
    // Cleared only when it still names this dialog, so that another one started since stays
    // registered.
    if (g_running == this) g_running = nullptr;
    EndReplay();
}

CReplayDlg* CReplayDlg::Running() { return g_running; }

BOOL CReplayDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    g_running = this;
    // The layered style has to be set first, as SetLayeredWindowAttributes fails on a window
    // without it.
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(GetSafeHwnd(), 0, kOpacity, LWA_ALPHA);
    CreateToolBar();
    SetDlgItemInt(IDC_SPEED, static_cast<UINT>(m_nSpeed), FALSE);
    // On other pages the time picker stays enabled, so 转到 there joins the date already shown with
    // the time entered.
    if (CWnd* date = GetDlgItem(IDC_DATE)) date->EnableWindow(m_nPageKind == 4 || m_nPageKind == 5);
    // Without a page or a K-line figure the list stays empty; the dialog still opens and shows
    // "0/0".
    if (m_pPage)
        for (CVqDrawObj* object : m_pPage->GetObjectList())
            if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) {
                figure->ReplayBegin();
                m_figures.push_back(figure);
            }
    ShowPosition();
    return TRUE;
}

void CReplayDlg::CreateToolBar() {
    CRect client;
    GetClientRect(&client);
    // Not flat: the player's commands are drawn as push buttons.
    m_toolBar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_LIST, CRect(0, 0, client.Width(), 30), this,
                     IDC_TOOLBAR);
    // The first button is 播放, or 暂停 while playing; the last pauses too.
    for (int i = 0; i < 8; ++i) {
        // The tool bar takes a list of strings ended by an empty one, hence the extra zero after
        // the label.
        const CString label = CString(kButtons[i].text) + '\0';
        const int string = m_toolBar.AddStrings(label.GetString());
        TBBUTTON button{};
        button.iBitmap = -1;
        button.idCommand = static_cast<int>(kButtons[i].id);
        button.fsState = TBSTATE_ENABLED;
        // Only the first button is a check button, as it is the one shown pressed while playing.
        button.fsStyle = static_cast<BYTE>((i == 0 ? TBSTYLE_CHECK : TBSTYLE_BUTTON) | BTNS_SHOWTEXT | BTNS_AUTOSIZE);
        button.iString = string;
        m_toolBar.AddButtons(1, &button);
    }
    m_toolBar.AutoSize();
}

void CReplayDlg::ShowPosition() {
    const int position = m_figures.empty() ? 0 : m_figures.front()->ReplayGetPosition();
    const int count = m_figures.empty() ? 0 : m_figures.front()->ReplayGetLastBar();
    // The bar it stands on counted from 1: "1/783" shows the first bar.
    CString text;
    text.Format("%d/%d", count > 0 ? position + 1 : 0, count);
    SetDlgItemText(IDC_POSITION, text.GetString());
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER))) {
        // The slider counts from 0, so 783 bars give 0 to 782, and no bars give 0 to 0 instead of
        // a negative end. The range goes first because a position is clamped to the range in
        // force.
        slider->SetRange(0, std::max(count - 1, 0), TRUE);
        slider->SetPos(position);
    }
    ShowPositionDate(position);
}

void CReplayDlg::ShowPositionDate(int position) {
    // The pickers name the bar the replay stands on, so that 转到 starts
    // from a date inside the chart's data, not from today.
    SYSTEMTIME date{};
    bool found = false;
    // The first figure that can date the position decides; if none can, the pickers keep what they
    // show.
    for (CDrawTechKLine* figure : m_figures)
        if (figure->ReplayGetDate(position, &date)) {
            found = true;
            break;
        }
    if (!found) return;
    if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DATE))) picker->SetTime(&date);
    if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIME))) picker->SetTime(&date);
}

// bars is a relative step, negative for backwards.
void CReplayDlg::MoveBy(int bars) {
    for (CDrawTechKLine* figure : m_figures) figure->ReplayMove(bars);
    ShowPosition();
}

void CReplayDlg::TogglePlaying() {
    // Flipped before the timer is set, because TimerInterval returns 0 unless m_bPlaying is true.
    m_bPlaying = !m_bPlaying;
    if (m_bPlaying) {
        // The speed in the box when playing starts; below 1 plays at 1.
        BOOL ok = FALSE;
        const int typed = static_cast<int>(GetDlgItemInt(IDC_SPEED, &ok, FALSE));
        // An empty or unreadable box gives the default of 120, and a typed 0 becomes 1, which also
        // keeps TimerInterval from dividing by zero.
        m_nSpeed = ok ? std::max(typed, 1) : kDefaultSpeed;
        SetDlgItemInt(IDC_SPEED, static_cast<UINT>(m_nSpeed), FALSE);
        // 120 bars per minute give 60000 / 120 = 500 ms per bar.
        SetTimer(kPlayTimer, TimerInterval(), nullptr);
    } else {
        KillTimer(kPlayTimer);
    }
    // The speed is read only when playing starts, so the box is locked until it stops.
    if (CWnd* speed = GetDlgItem(IDC_SPEED)) speed->EnableWindow(!m_bPlaying);
    // The first button stands for the command it will give next.
    if (m_toolBar.GetSafeHwnd()) {
        TBBUTTON button{};
        // The old button is read first so that its style carries over; only text, command and
        // state change before it goes back in at index 0.
        if (m_toolBar.GetButton(0, &button)) {
            const ToolButton& shown = m_bPlaying ? kButtons[7] : kButtons[0];
            m_toolBar.DeleteButton(0);
            const CString label = CString(shown.text) + '\0';
            button.iString = m_toolBar.AddStrings(label.GetString());
            button.idCommand = static_cast<int>(shown.id);
            button.fsState = static_cast<BYTE>(TBSTATE_ENABLED | (m_bPlaying ? TBSTATE_CHECKED : 0));
            m_toolBar.InsertButton(0, &button);
            m_toolBar.AutoSize();
        }
    }
}

void CReplayDlg::GoToPickedTime() {
    auto* datePicker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DATE));
    auto* timePicker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIME));
    if (!datePicker || !timePicker || m_figures.empty()) return;
    SYSTEMTIME date{}, clock{};
    datePicker->GetTime(&date);
    timePicker->GetTime(&clock);
    // Each picker fills a whole SYSTEMTIME, so the day is taken from one and the clock from the
    // other.
    date.wHour = clock.wHour;
    date.wMinute = clock.wMinute;
    date.wSecond = clock.wSecond;
    for (CDrawTechKLine* figure : m_figures) {
        const int index = figure->ReplayFindBar(date);
        // A figure without a matching bar passes the question to the next; if none has one,
        // nothing moves.
        if (index == -1) continue;
        // MoveBy wants a step, not an index: going to bar 40 from position 100 gives -60.
        MoveBy(index - m_figures.front()->ReplayGetPosition());
        return;
    }
}

CString CReplayDlg::PickedTimeText() const {
    auto* datePicker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DATE));
    auto* timePicker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TIME));
    if (!datePicker || !timePicker) return CString();
    // Read from the controls, so it shows what the user picked even before 转到 moves the replay
    // there.
    SYSTEMTIME date{}, clock{};
    datePicker->GetTime(&date);
    timePicker->GetTime(&clock);
    CString text;
    text.Format("%04u%02u%02u %02u:%02u:%02u", date.wYear, date.wMonth, date.wDay, clock.wHour, clock.wMinute,
                clock.wSecond);
    return text;
}

DWORD CReplayDlg::PositionBarDate() const {
    for (CDrawTechKLine* figure : m_figures) {
        const BarRecord* bars = figure->GetBars();
        const int bar = figure->ReplayGetPosition();
        // The position is checked against the bar count before it indexes the array; a figure that
        // fails any test is passed over.
        if (figure->ReplayIsActive() && bars && bar >= 0 && bar < figure->GetBarCount()) return bars[bar].m_dwDate;
    }
    return 0;
}

BOOL CReplayDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case ID_PLAY:
    case ID_PAUSE: TogglePlaying(); return TRUE;
    case ID_FAST_BACK: MoveBy(-10); return TRUE;
    case ID_FAST_FORWARD: MoveBy(10); return TRUE;
    case ID_FORWARD: MoveBy(1); return TRUE;
    case ID_BACK: MoveBy(-1); return TRUE;
    case ID_TO_START:
    case ID_TO_END: {
        const int count = m_figures.empty() ? 0 : m_figures.front()->ReplayGetLastBar();
        // The full count covers the way to either end from any position: with 783 bars, bar 100 is
        // asked to move by -783 or 783, and ReplayMove has to stop at the ends.
        MoveBy(LOWORD(wParam) == ID_TO_START ? -count : count);
        return TRUE;
    }
    case IDC_GO:
        // Other notifications of the button are swallowed without a jump.
        if (HIWORD(wParam) == BN_CLICKED) GoToPickedTime();
        return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

void CReplayDlg::OnTimer(UINT_PTR id) {
    // Each tick advances one bar; the speed lies entirely in the timer's interval.
    if (id == kPlayTimer) MoveBy(1);
    else CNuvBaseDialog::OnTimer(id);
}

void CReplayDlg::EndReplay() {
    for (CDrawTechKLine* figure : m_figures) figure->ReplayEnd();
    // Emptying the list makes a second call harmless, which matters because both OnCancel and the
    // destructor come here.
    m_figures.clear();
}

void CReplayDlg::OnCancel() {
    // The timer stops before the figures are released, and the base class closes the dialog last.
    if (m_bPlaying) KillTimer(kPlayTimer);
    m_bPlaying = false;
    EndReplay();
    CNuvBaseDialog::OnCancel();
}
