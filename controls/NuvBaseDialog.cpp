/*
 * Gives dialogs a common icon, skinned controls, caption help and a way to be shown again without
 * being rebuilt. ShowDialog runs DoModal when there is no window; with one it shows, hides or
 * closes it. Showing again posts WM_OPEN_DATATIP, whose handler enters the modal loop, so
 * ShowDialog itself returns at once. Both sides share m_nFlags for the loop state and m_nCloseMark
 * for a close that overtakes the posted message. The same message, sent with another wParam,
 * fetches the key for the caption help.
 */
#include "controls/NuvBaseDialog.h"

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "controls/DataTip.h"
#include "controls/NuvShadeButton.h"
#include "platform/Path.h"
#include "platform/ui/WinApp.h"

const UINT WM_OPEN_DATATIP = RegisterWindowMessage("Open DataTip");

IMPLEMENT_DYNAMIC(CNuvBaseDialog, CDialog)

BEGIN_MESSAGE_MAP(CNuvBaseDialog, CDialog)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMsg)
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMsg)
    ON_MESSAGE(WM_HELP, OnHelpMsg)
    ON_COMMAND(IDHELP, OnHelp)  // the help command, 9
    ON_REGISTERED_MESSAGE(WM_OPEN_DATATIP, OnOpenDataTip)
END_MESSAGE_MAP()

CString GetProgramFileName() {
    static const CString name(path::FileName(path::ExecutablePath()));
    return name;
}

CNuvBaseDialog::CNuvBaseDialog() = default;
CNuvBaseDialog::CNuvBaseDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

// The skinner member puts back whatever buttons it still holds.
CNuvBaseDialog::~CNuvBaseDialog() = default;

BOOL CNuvBaseDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    // A dialog shown again after a close through ShowDialog starts unmarked.
    m_nCloseMark = 0;
    return CDialog::Create(nIDTemplate, pParentWnd);
}

BOOL CNuvBaseDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWinApp* app = AfxGetApp()) {
        HICON icon = app->LoadIcon(kAppIconId);
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    // This follows the base call, whose data exchange attaches the controls that have member
    // objects.
    m_controlSkinner.SkinChildControls(m_hWnd);
    return TRUE;
}

void CNuvBaseDialog::OnOK() {
    // The base OnOK would end in EndDialog, which hides a modeless dialog without destroying it.
    if (InModelessMode()) {
        DestroyWindow();
        return;
    }
    CDialog::OnOK();
}

void CNuvBaseDialog::OnCancel() {
    // The hook runs before either way of closing, while the window still exists. ShowDialog's
    // cancel close calls the base class directly and does not pass here.
    OnDialogClosing();
    if (InModelessMode()) {
        DestroyWindow();
        return;
    }
    CDialog::OnCancel();
}

void CNuvBaseDialog::OnDestroy() {
    // WM_DESTROY reaches the parent before its children are destroyed, so their handles can still
    // be restored here.
    m_controlSkinner.RestoreChildControls(m_hWnd);
    ShowDataTip(0, 0, "", "", 0, nullptr, this);
    CDialog::OnDestroy();
}

void CNuvBaseDialog::PostNcDestroy() {
    OnDialogDestroyed();
    // A filled slot marks an object that must delete itself. The slot is emptied first, so whoever
    // reads it finds null and not a dead pointer.
    if (m_ppInstanceSlot && *m_ppInstanceSlot) {
        *m_ppInstanceSlot = nullptr;
        // No member may be touched after this, hence the immediate return.
        delete this;
        return;
    }
    CDialog::PostNcDestroy();
}

BOOL CNuvBaseDialog::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg) return FALSE;
    // The key message that announces F1 help is swallowed unless Shift is down.
    if (pMsg->message == WM_KEYF1 && GetKeyState(VK_SHIFT) >= 0) return TRUE;
    // Accelerators come before the base class, whose dialog key handling could otherwise consume
    // the same keys.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable &&
        TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

int CNuvBaseDialog::RunModalLoop(DWORD dwFlags) {
    if (!m_hWnd) return 0;
    return CDialog::RunModalLoop(dwFlags);
}

BOOL CNuvBaseDialog::ShowDialogWindow(int nCmdShow) {
    if (nCmdShow == SW_HIDE || nCmdShow == SW_MINIMIZE) return m_hWnd ? ShowWindow(nCmdShow) : FALSE;
    if (!m_hWnd) return FALSE;
    // A minimized dialog is restored whatever nCmdShow asks for, even maximizing.
    if (IsIconic()) return ShowWindow(SW_RESTORE);
    return ShowWindow(nCmdShow);
}

int CNuvBaseDialog::ShowDialog(int nCmdShow) {
    if (!m_hWnd) {
        // On this path nCmdShow is not used, and the result is DoModal's; the other paths return
        // 0.
        m_nFlags = WF_CONTINUEMODAL;
        m_nCloseMark = 0;
        return static_cast<int>(DoModal());
    }
    switch (nCmdShow) {
        case NUVDLG_CLOSE_CANCEL:
            // The mark is set before the loop ends, so a WM_OPEN_DATATIP still in the queue does
            // not start a new one.
            m_nCloseMark = 1;
            // With a loop running, ending it is enough; without one the dialog has to be cancelled
            // directly.
            if (m_nFlags & WF_CONTINUEMODAL)
                EndModalLoop(IDCANCEL);
            else
                CDialog::OnCancel();
            return 0;
        case NUVDLG_CLOSE_OK:
            m_nCloseMark = 1;
            EndModalLoop(IDOK);
            return 0;
        case SW_HIDE:
        case SW_MINIMIZE:
            // Clearing the flags makes a running modal loop return at its next check.
            m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
            ShowDialogWindow(nCmdShow);
            return 0;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
            try {
                // Shown again after a close: the mark belongs to the earlier showing.
                m_nCloseMark = 0;
                m_nFlags = WF_CONTINUEMODAL;
                m_nModalResult = -1;
                ShowDialogWindow(nCmdShow);
                m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
                SetFocus();
                // Posted, not sent, so the caller gets control back before the loop starts. The 5
                // arrives there as the loop's flags.
                PostMessage(WM_OPEN_DATATIP, WM_OPEN_DATATIP, 5);
            } catch (...) {
            }
            return 0;
        default: return 0;
    }
}

// The result code is ignored. WM_NULL does nothing but wake a loop waiting for a message, so that
// it sees the cleared flags.
void CNuvBaseDialog::EndModalState(int) {
    m_nFlags = 0;
    if (m_hWnd) PostMessage(WM_NULL);
}

CString CNuvBaseDialog::GetTipKey() {
    CString key;
    // A wParam of 0 selects the key branch of OnOpenDataTip. SendMessage waits for the answer, so
    // passing the address of a local is fine.
    SendMessage(WM_OPEN_DATATIP, 0, reinterpret_cast<LPARAM>(&key));
    return key;
}

LRESULT CNuvBaseDialog::OnOpenDataTip(WPARAM wParam, LPARAM lParam) {
    if (wParam == WM_OPEN_DATATIP) {
        // A close mark set meanwhile means the dialog is no longer wanted.
        if (m_nCloseMark) return 0;
        // ShowDialog cleared this flag before posting; its cancel close tests it to tell that a
        // loop is running.
        m_nFlags |= WF_CONTINUEMODAL;
        RunModalLoop(static_cast<DWORD>(lParam));
        return 0;
    }
    if (lParam) {
        auto* key = reinterpret_cast<CString*>(lParam);
        // A file name of Tool.exe and a help ID of 130 give the key "Tool.exe-130".
        key->Format("%s-%i", GetProgramFileName().GetString(), static_cast<int>(m_nIDHelp));
        return lParam;
    }
    return 0;
}

// TRUE reports WM_HELP as handled, so default processing does not pass it on to the parent.
BOOL CNuvBaseDialog::OnHelpInfo(HELPINFO*) { return TRUE; }

LRESULT CNuvBaseDialog::OnNcHitTest(CPoint) { return Default(); }

void CNuvBaseDialog::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    if ((GetExStyle() & WS_EX_CONTEXTHELP) && nHitTest != HTHELP) {
        // The caption's "?" button answers in a fixed 16-pixel strip, 74 to
        // 58 pixels left of the window's right edge, over the full height.
        RECT r{};
        GetWindowRect(&r);
        // With the right edge at 800, x from 726 to 741 counts as the button.
        if (point.x >= r.right - 74 && point.x < r.right - 58 && point.y >= r.top && point.y < r.bottom)
            nHitTest = HTHELP;
    }
    if (nHitTest != HTHELP) {
        // Moving, sizing and the other caption buttons depend on the default handling of this
        // message.
        Default();
        return;
    }
    CString key = GetTipKey();
    if (key.IsEmpty()) return;
    const CString file = GetDirectory(4) + "HelpID.cfg";
    const CString marker = "[" + key + "]";
    const CString text = GetHelpText(file, marker);
    ShowDataTip(point.x, point.y, "", text, DTF_PINNED, AfxGetMainWnd(), nullptr);
}

LRESULT CNuvBaseDialog::OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam) {
    // The casts to SHORT keep the sign, as screen coordinates are negative left of or above the
    // primary monitor: 0xFFF6 becomes -10.
    OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
    return 0;
}

LRESULT CNuvBaseDialog::OnNcHitTestMsg(WPARAM, LPARAM lParam) {
    return OnNcHitTest(CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
}

LRESULT CNuvBaseDialog::OnHelpMsg(WPARAM, LPARAM lParam) {
    return OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));
}

void DDX_NuvControl(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Data exchange runs many times in a dialog's life, but a control may be subclassed only once.
    if (rControl.GetSafeHwnd()) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    BOOL ok = FALSE;
    if (rControl.IsKindOf(RUNTIME_CLASS(CNuvShadeButton)))
        ok = static_cast<CNuvShadeButton&>(rControl).SubclassWindow(h);
    else
        ok = rControl.SubclassWindow(h);
    if (!ok) AfxThrowNotSupportedException();
}
