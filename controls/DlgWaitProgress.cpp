/*
 * Runs the modeless wait window, which shows status, progress and detail lines and turns its stop
 * button into the action its kind asks for. Open creates the object, whose constructor makes the
 * window at once, and records it in the opener's slot; destruction clears the slot again. The
 * window shares BackgroundJobActive with the jobs: OnCancel, PostNcDestroy and the destructor set
 * it to 0. Progress arrives as WaitProgressMessage and is handled in WindowProc. Destroying the
 * window can end the object, so no member is touched after Close.
 */
#include "controls/DlgWaitProgress.h"

#include <algorithm>
#include <set>

#include "app/MainFrameAccess.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/GbkText.h"
#include "platform/StateProbe.h"
#include "platform/ui/Resources.h"

#ifndef EM_LINESCROLL
#define EM_LINESCROLL 0x00B6
#endif
#ifndef EM_GETLINECOUNT
#define EM_GETLINECOUNT 0x00BA
#endif

IMPLEMENT_DYNAMIC(CDlgWaitProgress, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CDlgWaitProgress, CNuvBaseDialog)
    ON_BN_CLICKED(CDlgWaitProgress::IDC_DETAILS, OnDetails)
END_MESSAGE_MAP()

namespace {

using D = CDlgWaitProgress;

ResourceRegistrar s_dlgWaitProgressTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "请等待...";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 221, 137};
    t.items = {
        DialogItem("Static", D::IDC_STATUS, "", kShown | SS_LEFT, {8, 5, 208, 18}),
        DialogItem(PROGRESS_CLASS, D::IDC_PROGRESS, "", kShown | WS_BORDER, {7, 30, 162, 14}),
        DialogItem("Button", IDCANCEL, "停止(&S)", kShown | WS_TABSTOP | BS_PUSHBUTTON, {174, 30, 42, 14}),
        DialogItem("Button", D::IDC_DETAILS, "详细信息(&M)", kShown | WS_TABSTOP | BS_PUSHBUTTON, {7, 50, 51, 14}),
        DialogItem("Edit", D::IDC_DETAIL_BOX, "",
                   kShown | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, {7, 72, 207, 55}),
    };
    RegisterDialogTemplate(std::move(t));
});

// The live windows, for the state probe: each one's status line.
std::set<CDlgWaitProgress*>& LiveWindows() {
    static std::set<CDlgWaitProgress*> windows;
    return windows;
}

// Whether the wait window is still the one shown in window: its task may
// end (and close it, deleting its object) while it asks a question.
bool StillOpen(const CDlgWaitProgress* dialog, HWND window) {
    // The set is asked first, because a deleted dialog must not be dereferenced. The handle check
    // then catches a new window whose object reuses the same address.
    return LiveWindows().count(const_cast<CDlgWaitProgress*>(dialog)) != 0 && ::IsWindow(window) &&
           dialog->GetSafeHwnd() == window;
}

void RegisterProbeField() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    stateprobe::RegisterField("wait.windows", [] {
        std::string texts;
        // The set is ordered by address, so the texts do not follow the order of opening.
        for (CDlgWaitProgress* window : LiveWindows()) {
            if (!texts.empty()) texts += "|";
            texts += gbk::ToUtf8(window->GetStatusText().GetString());
        }
        return texts;
    });
}

// Centres the window on the main frame (on the screen without one).
void PlaceByMainFrame(CWnd& window) {
    CWnd* main = GetMainFrameWnd();
    window.CenterWindow(main && ::IsWindow(main->GetSafeHwnd()) ? main : nullptr);
}

}  // namespace

std::atomic<int>& BackgroundJobActive() {
    static std::atomic<int> flag{0};
    return flag;
}

UINT WaitProgressMessage() {
    static const UINT id = RegisterWindowMessage("Wait Progress Fraction");
    return id;
}

CDlgWaitProgress*& TaskWaitDialog() {
    static CDlgWaitProgress* dialog = nullptr;
    return dialog;
}

CDlgWaitProgress*& LoginWaitDialog() {
    static CDlgWaitProgress* dialog = nullptr;
    return dialog;
}

CDlgWaitProgress*& DownloadWaitDialog() {
    static CDlgWaitProgress* dialog = nullptr;
    return dialog;
}

CDlgWaitProgress* OpenLoginWaitDialog(CWnd* parent) {
    if (CDlgWaitProgress* open = LoginWaitDialog()) return open;
    return CDlgWaitProgress::Open(&LoginWaitDialog(), parent, TRUE, "", kWaitConnecting);
}

void CloseWaitDialog(CDlgWaitProgress*& slot) {
    // The destructor clears the slot; a copy keeps the pointer deleted.
    if (CDlgWaitProgress* dialog = slot) delete dialog;
    slot = nullptr;
}

CDlgWaitProgress::CDlgWaitProgress(CDlgWaitProgress** ownerSlot, CWnd* parent, BOOL showDetails)
    : CNuvBaseDialog(IDD, parent), m_bShowDetails(showDetails ? 1 : 0) {
    SetInstanceSlot(reinterpret_cast<void**>(ownerSlot));
    RegisterProbeField();
    LiveWindows().insert(this);
    Create(IDD, parent);
}

CDlgWaitProgress::~CDlgWaitProgress() {
    LiveWindows().erase(this);
    // Deleted by its opener: the window goes without deleting this again.
    if (m_ppInstanceSlot && *m_ppInstanceSlot == this) *m_ppInstanceSlot = nullptr;
    m_ppInstanceSlot = nullptr;
    if (GetSafeHwnd()) DestroyWindow();
    BackgroundJobActive().store(0);
}

CDlgWaitProgress* CDlgWaitProgress::Open(CDlgWaitProgress** ownerSlot, CWnd* parent, BOOL showDetails,
                                         const char* status, int kind) {
    auto* dialog = new CDlgWaitProgress(ownerSlot, parent, showDetails);
    // A failed creation gives null before Open has written the slot. The deletion still runs the
    // destructor, which sets BackgroundJobActive to 0, so a job has to set that flag after a
    // successful Open.
    if (!dialog->GetSafeHwnd()) {
        dialog->m_ppInstanceSlot = nullptr;
        delete dialog;
        return nullptr;
    }
    if (ownerSlot) *ownerSlot = dialog;
    // OnInitDialog has already folded the window by now, so the smaller height is what gets
    // centred.
    PlaceByMainFrame(*dialog);
    dialog->SetStatusText(status);
    dialog->m_nKind = kind;
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

BOOL CDlgWaitProgress::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    if (CWnd* details = GetDlgItem(IDC_DETAILS)) details->ShowWindow(m_bShowDetails ? SW_SHOW : SW_HIDE);
    SetDlgItemText(IDCANCEL, "关闭");
    // The window starts folded: its bottom edge lies 10 pixels below the details button, which has
    // a rectangle even while hidden. The detail box is cut off but still takes text.
    SetBottom(ItemBottom(IDC_DETAILS) + 10);
    return TRUE;
}

int CDlgWaitProgress::ItemBottom(UINT id) const {
    CRect rect;
    if (CWnd* item = GetDlgItem(id)) item->GetWindowRect(&rect);
    return rect.bottom;
}

int CDlgWaitProgress::ItemTop(UINT id) const {
    CRect rect;
    if (CWnd* item = GetDlgItem(id)) item->GetWindowRect(&rect);
    return rect.top;
}

// Moves the window's bottom edge to a screen row; its top stays.
void CDlgWaitProgress::SetBottom(int bottom) {
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), std::max(0, bottom - window.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Compares screen rows, so the window itself tells whether it is folded. With the box from row 300
// to 400, a bottom at 290 is above 400 and moves to 405, showing the box; the next click finds 405
// and moves it to 295.
void CDlgWaitProgress::OnDetails() {
    CRect window;
    GetWindowRect(&window);
    const int boxBottom = ItemBottom(IDC_DETAIL_BOX);
    SetBottom(window.bottom < boxBottom ? boxBottom + 5 : ItemTop(IDC_DETAIL_BOX) - 5);
}

void CDlgWaitProgress::SetStatusText(const char* text) {
    if (CWnd* status = GetSafeHwnd() ? GetDlgItem(IDC_STATUS) : nullptr) status->SetWindowText(text ? text : "");
}

CString CDlgWaitProgress::GetStatusText() const {
    CString text;
    if (CWnd* status = GetSafeHwnd() ? GetDlgItem(IDC_STATUS) : nullptr) status->GetWindowText(text);
    return text;
}

CString CDlgWaitProgress::GetDetailText() const {
    CString text;
    if (CWnd* box = GetSafeHwnd() ? GetDlgItem(IDC_DETAIL_BOX) : nullptr) box->GetWindowText(text);
    return text;
}

void CDlgWaitProgress::AddDetailLine(const char* text) {
    if (!GetSafeHwnd()) return;
    SetStatusText(text);
    CWnd* box = GetDlgItem(IDC_DETAIL_BOX);
    if (!box) return;
    CString all;
    box->GetWindowText(all);
    all += text ? text : "";
    all += "\r\n";
    box->SetWindowText(all);
    // Setting the whole text puts the view back at the top, so the scroll counts from the first
    // line. Three short added lines make four with the empty one after the last "\r\n", giving a
    // scroll of 3.
    const LRESULT lines = box->SendMessage(EM_GETLINECOUNT, 0, 0);
    box->SendMessage(EM_LINESCROLL, 0, std::max<LRESULT>(0, lines - 1));
}

void CDlgWaitProgress::SetProgress(float fraction) {
    if (m_progress.GetSafeHwnd()) m_progress.SetFraction(std::clamp(fraction, 0.0f, 1.0f));
}

void CDlgWaitProgress::SetStopAllowed(bool allowed) {
    // The flag is needed besides hiding the button, since Escape can still reach OnCancel.
    m_bStopAllowed = allowed ? 1 : 0;
    if (CWnd* stop = GetSafeHwnd() ? GetDlgItem(IDCANCEL) : nullptr) stop->ShowWindow(allowed ? SW_SHOW : SW_HIDE);
}

void CDlgWaitProgress::Close() {
    if (GetSafeHwnd()) DestroyWindow();
}

void CDlgWaitProgress::StopTask() {
    // The callback runs while the dialog still exists; closing first could delete the object that
    // holds the pointer. Without a callback the window just closes.
    if (m_pfnStopTask) m_pfnStopTask();
    Close();
}

void CDlgWaitProgress::OnCancel() {
    if (!m_bStopAllowed) return;
    switch (m_nKind) {
    case kWaitFormulaTask: StopTask(); return;
    case kWaitBackgroundJob:
        // With the flag already 0 there is no job left to end, and the window closes without a
        // question.
        if (BackgroundJobActive().load() != 0) {
            CWnd* main = GetMainFrameWnd();
            // The handle is read before the box opens, because the box handles messages and the
            // dialog may be deleted meanwhile; reading a member afterwards could touch freed
            // memory.
            const HWND self = GetSafeHwnd();
            const int answer = ::MessageBox(main ? main->GetSafeHwnd() : nullptr, "当前正在处理，是否终止？", "提示：",
                                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
            // The job ended under the question: nothing is left to stop.
            if (!StillOpen(this, self) || answer != IDYES) return;
            // The job polls this flag, so clearing it is the request to stop; m_pfnStopTask is not
            // run for this kind.
            BackgroundJobActive().store(0);
        }
        Close();
        return;
    case kWaitPartialTask:
        if (!m_bNoStopQuestion) {
            const HWND self = GetSafeHwnd();
            const int answer = ::MessageBox(self, "这将导致计算结果不完整甚至错误!\n确实要停止吗?", "提示",
                                            MB_YESNO | MB_ICONWARNING);
            if (!StillOpen(this, self) || answer == IDNO) return;
        }
        StopTask();
        return;
    default: Close(); return;
    }
}

LRESULT CDlgWaitProgress::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WaitProgressMessage()) {
        // The fraction comes in millionths: 250000 becomes 0.25, and anything above 1000000 is cut
        // to 1 by SetProgress.
        SetProgress(static_cast<float>(static_cast<double>(wParam) / 1e6));
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

void CDlgWaitProgress::PostNcDestroy() {
    // Members are used before the base call, as the object may be gone after it. Clearing the flag
    // here also ends the job when the window was destroyed by another way than OnCancel.
    m_bClosed = 1;
    if (m_nKind == kWaitBackgroundJob) BackgroundJobActive().store(0);
    CNuvBaseDialog::PostNcDestroy();
}
