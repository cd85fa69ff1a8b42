/*
 * Builds the template of a page with twelve check box and edit pairs and keeps the levels typed
 * there in m_levels. Opening the page ticks the boxes of levels above 0 and greys the edits of the
 * rest, clicks then switch an edit on or off, and the data exchange turns texts into numbers. The
 * boxes are not read when saving: the edit's text alone decides, so a cleared box has to empty its
 * edit.
 */
#include "dialogs/settings/LineStatPage.h"

#include <cstdlib>

#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;

ResourceRegistrar s_lineStatPageTemplate([] {
    DialogTemplate t;
    t.id = CLineStatPage::IDD;
    t.caption = "直线状态";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 200, 120};
    // Three pairs to a row.
    for (int i = 0; i < CLineStatPage::kLevelCount; ++i) {
        // i = 4 is the second pair of the second row: x = 8 + 64 = 72, y = 10 + 22 = 32.
        const LONG x = 8 + (i % 3) * 64, y = 10 + (i / 3) * 22;
        const UINT n = static_cast<UINT>(i);
        t.items.push_back(
            DialogItem("Button", CLineStatPage::IDC_FIRST_CHECK + n, "", kShown | BS_AUTOCHECKBOX, {x, y + 1, 10, 10}));
        t.items.push_back(DialogItem("Edit", CLineStatPage::IDC_FIRST_EDIT + n, "", kShown | WS_BORDER | ES_AUTOHSCROLL,
                                     {x + 12, y, 46, 13}));
    }
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNCREATE(CLineStatPage, CNuvPropertyPage)

BEGIN_MESSAGE_MAP(CLineStatPage, CNuvPropertyPage)
END_MESSAGE_MAP()

CLineStatPage::CLineStatPage() : CNuvPropertyPage(IDD) {}

void CLineStatPage::DoDataExchange(CDataExchange* pDX) {
    CNuvPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < kLevelCount; ++i) {
        const int id = static_cast<int>(IDC_FIRST_EDIT) + i;
        if (!pDX->m_bSaveAndValidate) {
            SetDlgItemText(id, m_levels[i] > 0 ? CString::Formatted("%lf", m_levels[i]) : CString());
            continue;
        }
        CString text;
        GetDlgItemText(id, text);
        // Text that is empty or no number reads as 0, and a negative level is stored as 0 too.
        const double level = std::strtod(text.GetString(), nullptr);
        m_levels[i] = level < 0 ? 0 : level;
    }
}

BOOL CLineStatPage::OnInitDialog() {
    CNuvPropertyPage::OnInitDialog();
    for (int i = 0; i < kLevelCount; ++i) {
        const UINT n = static_cast<UINT>(i);
        if (m_levels[i] > 0)
            CheckDlgButton(static_cast<int>(IDC_FIRST_CHECK + n), BST_CHECKED);
        else if (CWnd* edit = GetDlgItem(IDC_FIRST_EDIT + n))
            edit->EnableWindow(FALSE);
    }
    return TRUE;
}

BOOL CLineStatPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // The check box ids run from 1125 to 1136, short of the first edit at 1140; other commands go
    // on to the base class.
    if (HIWORD(wParam) == BN_CLICKED && id >= IDC_FIRST_CHECK && id < IDC_FIRST_CHECK + kLevelCount) {
        OnCheckClicked(static_cast<int>(id - IDC_FIRST_CHECK));
        return TRUE;
    }
    return CNuvPropertyPage::OnCommand(wParam, lParam);
}

void CLineStatPage::OnCheckClicked(int level) {
    const UINT n = static_cast<UINT>(level);
    CWnd* edit = GetDlgItem(IDC_FIRST_EDIT + n);
    if (!edit) return;
    if (IsDlgButtonChecked(static_cast<int>(IDC_FIRST_CHECK + n))) {
        edit->EnableWindow(TRUE);
        edit->SetFocus();
        return;
    }
    edit->SetWindowText("");
    edit->EnableWindow(FALSE);
}
