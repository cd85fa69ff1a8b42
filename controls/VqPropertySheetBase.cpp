/*
 * Sets a property sheet up in two stages around the base OnInitDialog: skinning, the help button
 * and the tab strip's height come before it, while page reactivation, the modeless trim and
 * centring come after it. Caption clicks arrive as a raw message, are unpacked by
 * OnNcLButtonDownMsg and judged by OnNcLButtonDown, which builds its lookup key through
 * GetHelpKey. m_skinner joins both ends of the window's life: what OnInitDialog skins, OnDestroy
 * restores.
 */
#include "controls/VqPropertySheetBase.h"

#include <algorithm>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "controls/DataTip.h"
#include "platform/SysColors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {
// The buttons that move up with a shortened tab strip and disappear from a modeless sheet. Both
// loops skip an id the sheet has no control for.
constexpr UINT kSheetButtons[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};
}

BEGIN_MESSAGE_MAP(CVqPropertySheetBase, CPropertySheet)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMsg)
END_MESSAGE_MAP()

CVqPropertySheetBase::CVqPropertySheetBase() = default;
CVqPropertySheetBase::CVqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}
CVqPropertySheetBase::~CVqPropertySheetBase() = default;

BOOL CVqPropertySheetBase::OnInitDialog() {
    m_skinner.SkinChildControls(m_hWnd);
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    if (!GetDlgItem(IDC_DIALOG_HELP_BUTTON)) {
        // The sheet's template had no help button: give it the dialogs' one.
        CRect client;
        GetClientRect(&client);
        CreateTemplateControl("Button", "?", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_FLAT, 0,
                              RECT{client.right - 18, 2, client.right - 2, 18}, this, IDC_DIALOG_HELP_BUTTON);
    }
    CTabCtrl* tab = GetTabControl();
    if (!m_bStacked && tab) tab->ModifyStyle(TCS_MULTILINE, 0);
    if (!IsWizard() && tab) {
        CRect tabRect;
        tab->GetWindowRect(&tabRect);
        ScreenToClient(&tabRect);
        RECT mapped{0, 0, 0, 32};
        LOGFONT lf{};
        if (CFont* font = GetFont()) lf = font->LogFont();
        else GetDefaultGuiFont(&lf);
        // Turns 32 vertical dialog units into pixels for the sheet's font, so the least strip
        // height grows with the text.
        MapDialogRect(lf, &mapped);
        // The tab control holds the pages below its strip: it never gets
        // shorter than the page area, or the pages and buttons are cut.
        const RECT pages = PageRect();
        // With mapped.bottom 52, pages ending at 300 and the tab control starting at 10, keep is
        // 290. A control 320 high then gives d = 30, and the buttons and the window's bottom edge
        // follow by the same 30 pixels.
        const int keep = std::max<int>(mapped.bottom, pages.bottom - tabRect.top);
        if (keep < tabRect.Height()) {
            const int d = tabRect.Height() - keep;
            tab->SetWindowPos(nullptr, 0, 0, tabRect.Width(), keep, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            for (UINT id : kSheetButtons)
                if (CWnd* b = GetDlgItem(static_cast<int>(id))) {
                    CRect r;
                    b->GetWindowRect(&r);
                    ScreenToClient(&r);
                    b->SetWindowPos(nullptr, r.left, r.top - d, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            CRect window;
            GetWindowRect(&window);
            SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - d, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    const BOOL result = CPropertySheet::OnInitDialog();
    if (IsWindowsVersion(2))
        if (CPropertyPage* page = GetActivePage()) SetActivePage(page);
    if (IsModeless() && !IsWizard()) {
        // Both rectangles are in screen coordinates, so their difference is a height: a window top
        // of 100 and an OK button top of 400 leave a window 300 high that ends where the button
        // row began.
        if (CWnd* ok = GetDlgItem(IDOK)) {
            CRect okRect, window;
            ok->GetWindowRect(&okRect);
            GetWindowRect(&window);
            SetWindowPos(nullptr, 0, 0, window.Width(), okRect.top - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        for (UINT id : kSheetButtons)
            if (CWnd* b = GetDlgItem(static_cast<int>(id))) {
                b->ShowWindow(SW_HIDE);
                // Hiding alone would leave the button enabled, so it is disabled too.
                b->EnableWindow(FALSE);
            }
    }
    // Centring waits until the height is final. A child sheet keeps the place its parent gave it.
    if (!(GetStyle() & WS_CHILD)) CenterWindow();
    return result;
}

void CVqPropertySheetBase::OnDestroy() {
    // Must come before the base handler, while the child controls still exist to be restored.
    m_skinner.RestoreChildControls(m_hWnd);
    CPropertySheet::OnDestroy();
}

CString CVqPropertySheetBase::GetHelpKey() const {
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty()) return CString();
    CString key;
    if (CPropertyPage* page = GetActivePage())
        key.Format("[%s-%s]", caption.GetString(), page->GetCaption().GetString());
    else
        key.Format("[%s]", caption.GetString());
    return key;
}

void CVqPropertySheetBase::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    if (nHitTest != HTHELP) {
        // The help button answers in a 16-pixel strip ending 58 pixels left
        // of the window's right edge, over the full height.
        CRect window;
        // Window and click are both in screen coordinates. A right edge at 800 makes the strip run
        // from x = 726 to 741.
        GetWindowRect(&window);
        if (point.x >= window.right - 74 && point.x < window.right - 58 && point.y >= window.top &&
            point.y < window.bottom)
            nHitTest = HTHELP;
    }
    if (nHitTest != HTHELP) {
        // Hands the message being processed to the default handling, without which the caption
        // could not be dragged.
        Default();
        return;
    }
    const CString key = GetHelpKey();
    if (key.IsEmpty()) return;
    const CString text = GetHelpText(GetDirectory(4) + "HelpID.cfg", key);
    ShowDataTip(point.x, point.y, key, text, DTF_PINNED, AfxGetMainWnd(), nullptr);
}

LRESULT CVqPropertySheetBase::OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam) {
    // The casts to SHORT keep the sign of coordinates on a monitor left of or above the primary
    // one: 0xFFF6 is -10, not 65526.
    OnNcLButtonDown(static_cast<UINT>(wParam), CPoint(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))));
    return 0;
}
