/*
 * Builds a tabbed dialog from an in-memory template and runs the pages as child dialogs inside it.
 * DoModal and Create size the sheet from the pages' templates, OnInitDialog fills the tabs, and
 * ShowPage switches pages, creating a page's window the first time it is shown. Sheet and pages
 * point at each other without ownership, so whichever is destroyed first clears the link. The page
 * list, the tab items and m_nActive share one numbering and must change together.
 */
#include "platform/ui/PropertySheet.h"

#include <algorithm>

namespace {

// Sheet layout in dialog units.
constexpr int kMargin = 7;
constexpr int kTabStrip = 14;  // the tab row above the pages
constexpr int kTabPad = 2;     // frame of the tab control round the pages
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kDefaultPageWidth = 212;
constexpr int kDefaultPageHeight = 114;

// In template rectangles right and bottom hold the width and height, not the far edges.
DialogItemTemplate SheetItem(const char* cls, UINT id, const char* text, DWORD style, RECT r) {
    DialogItemTemplate it;
    it.className = cls;
    it.id = id;
    it.text = text;
    it.style = WS_CHILD | WS_VISIBLE | style;
    it.rect = r;
    return it;
}

// Frame and caption styles a page template may carry; a page is a child.
constexpr DWORD kPopupStyles = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | WS_THICKFRAME |
                               WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

}  // namespace

// --- CPropertyPage --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage() { m_psp.dwSize = kDefaultPageRecordSize; }

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption, DWORD dwSize)
    : CDialog(nIDTemplate), m_nIDCaption(nIDCaption) {
    m_psp.dwSize = dwSize;
    m_psp.nIDTemplate = nIDTemplate;
    // Without a caption id the title flag stays clear and GetCaption falls back to the template's
    // caption.
    if (nIDCaption) {
        m_strCaption = LoadStringResource(nIDCaption);
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

CPropertyPage::~CPropertyPage() {
    // Takes the page out of the sheet's list, which would otherwise keep a dangling pointer.
    if (m_pSheet) m_pSheet->ForgetPage(this);
}

// The template id wins over a template in memory. m_childTemplate is the altered copy
// CreatePageWindow makes, so it is not accepted as a source.
const DialogTemplate* CPropertyPage::PageTemplate() const {
    if (m_psp.nIDTemplate) return FindDialogTemplate(m_psp.nIDTemplate);
    return m_lpDialogTemplate == &m_childTemplate ? nullptr : m_lpDialogTemplate;
}

CString CPropertyPage::GetCaption() const {
    if (!m_strCaption.IsEmpty()) return m_strCaption;
    const DialogTemplate* t = PageTemplate();
    return t ? t->caption : CString();
}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged ? TRUE : FALSE;
    // Lets the sheet enable or disable its Apply button at once.
    if (m_pSheet) m_pSheet->PageChanged();
}

BOOL CPropertyPage::OnSetActive() {
    // The first activation follows OnInitDialog, which filled the controls.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// Moves the controls' contents into the members; a failed validation returns FALSE, which keeps
// the page active.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

BOOL CPropertyPage::CreatePageWindow(CPropertySheet* sheet, const RECT& rect) {
    const DialogTemplate* t = PageTemplate();
    if (!t || !sheet) return FALSE;
    // Works on a copy, because the styles are changed below and the source template must stay as
    // it is for the next layout or creation.
    m_childTemplate = *t;
    // Without the frame and popup styles the page sits inside the sheet. WS_VISIBLE goes too, so
    // that ShowPage decides when the page appears, and DS_CONTROL lets Tab move between the page's
    // and the sheet's controls.
    m_childTemplate.style = (t->style & ~kPopupStyles) | WS_CHILD | DS_CONTROL;
    m_childTemplate.exStyle = t->exStyle & ~WS_EX_CONTEXTHELP;
    m_childTemplate.rect = RECT{0, 0, t->rect.right, t->rect.bottom};
    // Set before the window is created, so that the page's OnInitDialog can already reach its
    // sheet.
    m_pSheet = sheet;
    m_bFirstSetActive = TRUE;
    // Saved and put back, so the page's help id is the same after CreateIndirect as before.
    const UINT helpId = m_nIDHelp;
    if (!CreateIndirect(&m_childTemplate, sheet)) return FALSE;
    m_nIDHelp = helpId;
    // The rectangle is already in pixels. No repaint is asked for, as the page is still hidden.
    MoveWindow(&rect, FALSE);
    return TRUE;
}

// --- CPropertySheet -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

CPropertySheet::CPropertySheet() { m_psh.dwSize = sizeof(PROPSHEETHEADER); }

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(LoadStringResource(nIDCaption).GetString(), pParentWnd, iSelectPage) {}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
    m_strCaption = pszCaption ? pszCaption : "";
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet() {
    // The window goes while the page list and this class's overrides are still alive. The handle
    // must map back to this object before it is destroyed.
    if (m_hWnd && CWnd::FromHandle(m_hWnd) == this) DestroyWindow();
    // Pages may outlive the sheet; without this their destructors would call ForgetPage on a dead
    // object.
    for (CPropertyPage* p : m_pages) p->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    // A null page or one already in the list is ignored, so a page has one index at most.
    if (!pPage || GetPageIndex(pPage) >= 0) return;
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    // The page is already in the list, so its tab index is the count less one. Before the window
    // exists there is no tab control, and OnInitDialog adds the tabs.
    if (CTabCtrl* tab = GetTabControl()) tab->InsertItem(GetPageCount() - 1, pPage->GetCaption());
}

// A page not in the list gives -1, which the overload rejects.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    // Noted before the indices shift.
    const bool wasActive = nPage == m_nActive;
    m_pages.erase(m_pages.begin() + nPage);
    if (page->m_hWnd) page->DestroyWindow();
    page->m_pSheet = nullptr;
    if (CTabCtrl* tab = GetTabControl()) tab->DeleteItem(nPage);
    // Follows the active page down: with page 3 active, removing page 1 makes it page 2.
    if (m_nActive > nPage) --m_nActive;
    if (wasActive) {
        // Leaves ShowPage no old page to ask or hide.
        m_nActive = -1;
        // The page that moved into the gap is shown, or the new last one: removing index 2 of
        // three pages shows index 1.
        if (m_hWnd && !m_pages.empty()) ShowPage(std::min(nPage, GetPageCount() - 1), false);
    }
}

// Called from the page's destructor, so it only drops the page from the list and the tabs. Unlike
// RemovePage it shows no other page when the active one goes.
void CPropertySheet::ForgetPage(CPropertyPage* pPage) {
    const int index = GetPageIndex(pPage);
    if (index < 0) return;
    m_pages.erase(m_pages.begin() + index);
    if (CTabCtrl* tab = GetTabControl()) tab->DeleteItem(index);
    if (m_nActive == index)
        m_nActive = -1;
    else if (m_nActive > index)
        --m_nActive;
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return (nPage >= 0 && nPage < GetPageCount()) ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    // Until the window exists, the start page stands for the active page.
    return m_hWnd ? GetPage(m_nActive) : GetPage(static_cast<int>(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const { return m_hWnd ? m_nActive : static_cast<int>(m_psh.nStartPage); }

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        // Only remembered here; OnInitDialog shows it when the window is made.
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return ShowPage(nPage, true);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

CTabCtrl* CPropertySheet::GetTabControl() const {
    CWnd* w = m_hWnd ? GetDlgItem(AFX_IDC_TAB_CONTROL) : nullptr;
    return (w && w->IsKindOf(RUNTIME_CLASS(CTabCtrl))) ? static_cast<CTabCtrl*>(w) : nullptr;
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT) {
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd) SetWindowText(m_strCaption);
}

// Lays out the sheet in dialog units around the largest page: tab control on top, button row
// below, aligned right. It has to run before the window is created, and pages added later do not
// enlarge the sheet.
void CPropertySheet::BuildTemplate(DWORD style, DWORD exStyle) {
    DialogTemplate t;
    t.caption = m_strCaption;
    t.style = style;
    t.exStyle = exStyle;
    int pageW = 0, pageH = 0;
    bool fontTaken = false;
    for (CPropertyPage* p : m_pages) {
        const DialogTemplate* pt = p->PageTemplate();
        if (!pt) continue;
        pageW = std::max<int>(pageW, pt->rect.right);
        pageH = std::max<int>(pageH, pt->rect.bottom);
        // The first page with a template gives the sheet its font. Dialog units scale with the
        // font, so a sheet with another font would not match the size of its pages.
        if (!fontTaken) {
            t.faceName = pt->faceName;
            t.pointSize = pt->pointSize;
            fontTaken = true;
        }
    }
    if (pageW <= 0) pageW = kDefaultPageWidth;
    if (pageH <= 0) pageH = kDefaultPageHeight;

    // For the default page of 212 x 114 the tab control becomes 216 x 132.
    const int tabW = pageW + 2 * kTabPad;
    const int tabH = pageH + kTabStrip + 2 * kTabPad;
    // Right and bottom hold width and height here as well; PageRect turns them into edges. The
    // default page sits at 9, 23.
    m_pageRectDlu = RECT{kMargin + kTabPad, kMargin + kTabStrip + kTabPad, pageW, pageH};
    t.items.push_back(SheetItem(WC_TABCONTROL, AFX_IDC_TAB_CONTROL, "", WS_TABSTOP | TCS_MULTILINE,
                                RECT{kMargin, kMargin, tabW, tabH}));

    struct Button {
        UINT id;
        const char* text;
        DWORD style;
    };
    std::vector<Button> buttons = {{IDOK, "确定", BS_DEFPUSHBUTTON | WS_TABSTOP},
                                   {IDCANCEL, "取消", BS_PUSHBUTTON | WS_TABSTOP}};
    // Apply starts disabled; PageChanged enables it once a page reports a change.
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        buttons.push_back({ID_APPLY_NOW, "应用(&A)", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED});
    if (m_psh.dwFlags & PSH_HASHELP) buttons.push_back({IDHELP, "帮助", BS_PUSHBUTTON | WS_TABSTOP});
    // The last button has no gap after it: three buttons take 3 * 54 - 4 = 158 units.
    const int rowW = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int width = std::max(tabW, rowW) + 2 * kMargin;
    const int rowY = kMargin + tabH + kMargin;
    // Starts the row so that it ends at the right margin: with the default page the width is 230
    // and x is 230 - 7 - 158 = 65.
    int x = width - kMargin - rowW;
    for (const Button& b : buttons) {
        t.items.push_back(SheetItem("Button", b.id, b.text, b.style, RECT{x, rowY, kButtonWidth, kButtonHeight}));
        x += kButtonWidth + kButtonGap;
    }
    t.rect = RECT{0, 0, width, rowY + kButtonHeight + kMargin};
    // Kept in a member, because the dialog is created through a pointer to it and PageRect reads
    // its font later.
    m_sheetTemplate = std::move(t);
}

RECT CPropertySheet::PageRect() const {
    // Turns width and height into right and bottom edges, giving 9, 23, 221, 137 for the default
    // page, before the mapping to pixels.
    RECT r{m_pageRectDlu.left, m_pageRectDlu.top, m_pageRectDlu.left + m_pageRectDlu.right,
           m_pageRectDlu.top + m_pageRectDlu.bottom};
    MapDialogRect(DialogTemplateFont(m_sheetTemplate), &r);
    return r;
}

INT_PTR CPropertySheet::DoModal() {
    m_bModeless = FALSE;
    m_psh.dwFlags &= ~static_cast<DWORD>(PSH_MODELESS);
    BuildTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0);
    m_lpDialogTemplate = &m_sheetTemplate;
    m_nIDTemplate = 0;
    // An index left from an earlier run would make ShowPage take the start page for the one
    // already shown and return without creating it.
    m_nActive = -1;
    return CDialog::DoModal();
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
    m_bModeless = TRUE;
    m_psh.dwFlags |= PSH_MODELESS;
    // A style of -1 asks for the default, which is DoModal's frame plus WS_VISIBLE.
    if (dwStyle == static_cast<DWORD>(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    BuildTemplate(dwStyle, dwExStyle);
    m_nActive = -1;
    return CreateIndirect(&m_sheetTemplate, pParentWnd);
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CTabCtrl* tab = GetTabControl()) {
        // Tabs are rebuilt from the page list, so their indices match it.
        tab->DeleteAllItems();
        for (int i = 0; i < GetPageCount(); ++i) tab->InsertItem(i, m_pages[static_cast<size_t>(i)]->GetCaption());
    }
    // With three pages, a start page of 5 falls back to 0.
    const int start = static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
    if (!m_pages.empty()) ShowPage(start, false);
    return TRUE;
}

// Makes a page active, or returns FALSE with the old one still in place. With askActive the old
// page may refuse through OnKillActive; callers pass false when it has been asked already or is
// gone.
BOOL CPropertySheet::ShowPage(int nPage, bool askActive) {
    CPropertyPage* page = GetPage(nPage);
    if (!page || !m_hWnd) return FALSE;
    if (nPage == m_nActive) return TRUE;
    CPropertyPage* old = GetPage(m_nActive);
    CTabCtrl* tab = GetTabControl();
    if (askActive && old && old->m_hWnd && !old->OnKillActive()) {
        // The tab control may already show the new tab, so its selection is set back to the page
        // that stays.
        if (tab) tab->SetCurSel(m_nActive);
        return FALSE;
    }
    // A page's window is made on first use and then kept, so pages never visited have none. The
    // old page is hidden only after this succeeds.
    if (!page->m_hWnd && !page->CreatePageWindow(this, PageRect())) {
        if (tab) tab->SetCurSel(m_nActive);
        return FALSE;
    }
    if (old && old->m_hWnd) old->ShowWindow(SW_HIDE);
    // Set before OnSetActive, so that page code asking for the active page gets the new one.
    m_nActive = nPage;
    if (tab) tab->SetCurSel(nPage);
    page->OnSetActive();
    // Shown after OnSetActive, when the controls already hold their refreshed values.
    if (page->m_hWnd) page->ShowWindow(SW_SHOW);
    return TRUE;
}

void CPropertySheet::PageChanged() {
    const bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->m_bModified; });
    if (CWnd* apply = m_hWnd ? GetDlgItem(ID_APPLY_NOW) : nullptr) apply->EnableWindow(any ? TRUE : FALSE);
}

BOOL CPropertySheet::ApplyPages() {
    CPropertyPage* active = GetPage(m_nActive);
    // Only the active page needs asking, as a page the user left was asked at that time.
    if (active && active->m_hWnd && !active->OnKillActive()) return FALSE;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* p = m_pages[i];
        // A page never shown has no window and so nothing to apply.
        if (!p->m_hWnd) continue;
        if (!p->OnApply()) {
            // Brings the refusing page to the front. Pages before it have already applied, but all
            // change marks stay set, because they are cleared only after every page has agreed.
            ShowPage(static_cast<int>(i), false);
            return FALSE;
        }
    }
    for (CPropertyPage* p : m_pages) p->m_bModified = FALSE;
    PageChanged();
    return TRUE;
}

void CPropertySheet::EndSheet(int nResult) {
    // A modeless sheet has no modal loop to end, so its window is destroyed and nResult is not
    // used.
    if (m_bModeless)
        DestroyWindow();
    else
        EndDialog(nResult);
}

void CPropertySheet::OnOK() {
    // A page that refuses keeps the sheet open.
    if (ApplyPages()) EndSheet(IDOK);
}

void CPropertySheet::OnCancel() {
    CPropertyPage* active = GetPage(m_nActive);
    // Only the active page can stop the cancel; after that every page with a window is reset.
    if (active && active->m_hWnd && !active->OnQueryCancel()) return;
    for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnReset();
    EndSheet(IDCANCEL);
}

BOOL CPropertySheet::PressButton(int nButton) {
    switch (nButton) {
        case PSBTN_OK: OnOK(); return TRUE;
        case PSBTN_CANCEL: OnCancel(); return TRUE;
        // Goes through OnCommand so that a disabled Apply button does nothing here either, though
        // the answer is TRUE.
        case PSBTN_APPLYNOW: return OnCommand(MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED), 0);
        case PSBTN_HELP: return OnCommand(MAKEWPARAM(IDHELP, BN_CLICKED), 0);
        default: return FALSE;
    }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case ID_APPLY_NOW: {
                CWnd* apply = GetDlgItem(ID_APPLY_NOW);
                // A sheet made without the button can still apply by command; a disabled button
                // blocks it.
                if (!apply || apply->IsWindowEnabled()) ApplyPages();
                return TRUE;
            }
            case IDHELP:
                // The active page answers help as its own command.
                if (CPropertyPage* active = GetPage(m_nActive); active && active->m_hWnd)
                    active->SendMessage(WM_COMMAND, IDHELP, 0);
                return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    if (nm && nm->idFrom == AFX_IDC_TAB_CONTROL) {
        // Comes before the tab changes; a TRUE result holds the tab control on the current page.
        if (nm->code == TCN_SELCHANGING) {
            CPropertyPage* active = GetPage(m_nActive);
            *pResult = (active && active->m_hWnd && !active->OnKillActive()) ? TRUE : FALSE;
            return TRUE;
        }
        if (nm->code == TCN_SELCHANGE) {
            CTabCtrl* tab = GetTabControl();
            // The control has already moved its selection by now. Without a tab control the index
            // is -1, which ShowPage refuses.
            const int wanted = tab ? tab->GetCurSel() : -1;
            // The page being left has been asked at TCN_SELCHANGING.
            ShowPage(wanted, false);
            *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}
