/*
 * Runs a property sheet that keeps its own record of each page beside the base class's list. A
 * record holds the id for finding the page and the flag that settles who deletes it.
 * SetupOptionsDialog creates the sheet on the stack, adds the pages, chooses the starting one and
 * blocks in DoModal; the destructor then frees the pages. Once the window exists, OnInitDialog
 * widens it to fit the tabs.
 */
#include "dialogs/settings/SystemSetProSheet.h"

#include "dialogs/settings/CommonTechSetDlg.h"
#include "dialogs/settings/DlgAddExpPro.h"
#include "dialogs/settings/DlgColorSetting.h"
#include "dialogs/settings/DlgRealTimeInfoSetting.h"
#include "dialogs/settings/KeyboardSet.h"
#include "dialogs/settings/SystemParamPage.h"
#include "dialogs/settings/TechUnionDlg.h"

CSystemSetProSheet::CSystemSetProSheet(LPCTSTR caption, CWnd* parent, UINT firstPage)
    : CVqPropertySheetBase(caption, parent, firstPage) {
    // The flag has to be set before the sheet is created, since Windows reads the header then.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CSystemSetProSheet::~CSystemSetProSheet() {
    for (SheetPageRecord& record : m_pageList)
        if (!(record.flags & 1)) delete record.page;
    m_pageList.clear();
}

void CSystemSetProSheet::AddPage(CPropertyPage* page, UINT pageId, DWORD flags) {
    if (!page) return;
    // Both lists grow in step, so a record's index is also the tab's position; SetStartPageById
    // relies on that.
    m_pageList.push_back({flags, page, pageId});
    CVqPropertySheetBase::AddPage(page);
}

CPropertyPage* CSystemSetProSheet::FindPageById(UINT pageId) const {
    for (const SheetPageRecord& record : m_pageList)
        if (record.pageId == pageId) return record.page;
    return nullptr;
}

BOOL CSystemSetProSheet::SetStartPageById(UINT n) {
    const UINT count = static_cast<UINT>(m_pageList.size());
    // With nine pages, 3 is taken as a position, 294 is searched for and becomes 2, and 9 matches
    // no id and returns FALSE.
    if (n >= count) {
        for (UINT i = 0; i < count; ++i)
            if (m_pageList[i].pageId == n) {
                n = i;
                break;
            }
    }
    if (n >= count) return FALSE;
    return SetActivePage(static_cast<int>(n));
}

BOOL CSystemSetProSheet::OnInitDialog() {
    const BOOL result = CVqPropertySheetBase::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    WidenToTheTabs();
    return result;
}

// The nine tabs are wider than the pages: the sheet grows until every tab
// shows, so that no page hides behind the strip's edge; the pages keep
// their place and the buttons (the "?" of the caption help too) move to the
// new right edge.
void CSystemSetProSheet::WidenToTheTabs() {
    CTabCtrl* tab = GetTabControl();
    if (!tab || tab->GetItemCount() == 0) return;
    CRect first, last, strip;
    if (!tab->GetItemRect(0, &first) || !tab->GetItemRect(tab->GetItemCount() - 1, &last)) return;
    tab->GetClientRect(&strip);
    constexpr int kSpare = 8;
    // Uses the span from the first tab to the last: 560 wide in a strip of 500 gives 560 + 8 - 500
    // = 68. Zero or less means the tabs already fit.
    const int grow = (last.right - first.left) + kSpare - strip.Width();
    if (grow <= 0) return;
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width() + grow, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect tabRect;
    tab->GetWindowRect(&tabRect);
    ScreenToClient(&tabRect);
    tab->SetWindowPos(nullptr, 0, 0, tabRect.Width() + grow, tabRect.Height(), SWP_NOMOVE | SWP_NOZORDER);
    for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL), static_cast<UINT>(ID_APPLY_NOW),
                    static_cast<UINT>(IDHELP), static_cast<UINT>(IDC_DIALOG_HELP_BUTTON)}) {
        CWnd* button = GetDlgItem(static_cast<int>(id));
        if (!button) continue;
        CRect at;
        button->GetWindowRect(&at);
        // The button's screen position must become a client position of the sheet before grow is
        // added to it.
        ScreenToClient(&at);
        button->SetWindowPos(nullptr, at.left + grow, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // The window grew to the right only, so it is centred again.
    CenterWindow();
}

// The 0 flag hands each page to the sheet. The order sets the tab positions, by which a start page
// may be given.
void AddSystemSettingsPages(CSystemSetProSheet& sheet, CWnd* parent) {
    sheet.AddPage(new CDlgColorSetting(CDlgColorSetting::IDD_COLORS, parent, kSchemeColors | kSchemeOptions), 130, 0);
    sheet.AddPage(new CDlgColorSetting(CDlgColorSetting::IDD_FONTS, parent, kSchemeFonts), 30853, 0);
    sheet.AddPage(new CSystemParamPage(parent), 294, 0);
    sheet.AddPage(new CSystemParamPage(CSystemParamPage::IDD_ADVANCED, parent), 10102, 0);
    sheet.AddPage(new CDlgRealTimeInfoSetting(parent), CDlgRealTimeInfoSetting::IDD, 0);
    sheet.AddPage(new CDlgAddExpPro(parent), CDlgAddExpPro::IDD, 0);
    sheet.AddPage(new CCommonTechSetDlg(parent), CCommonTechSetDlg::IDD, 0);
    sheet.AddPage(new CTechUnionDlg(parent), CTechUnionDlg::IDD, 0);
    sheet.AddPage(new CKeyboardSet(parent), CKeyboardSet::IDD, 0);
}

INT_PTR SetupOptionsDialog(CWnd* parent, UINT startPage) {
    CSystemSetProSheet sheet("系统设置", parent, 0);
    AddSystemSettingsPages(sheet, parent);
    // The result is not used: an unknown id leaves the sheet on its first page.
    sheet.SetStartPageById(startPage);
    return sheet.DoModal();
}
