// Property sheets: a dialog with a tab strip (id AFX_IDC_TAB_CONTROL) over
// pages made from dialog templates, and the OK, Cancel, Apply and (with
// PSH_HASHELP) Help buttons below it.
//
// A page's window is created the first time its tab is shown, as a child of
// the sheet laid over the tab strip's display area. Switching tabs asks the
// page being left (OnKillActive; FALSE keeps it) and tells the new one
// (OnSetActive). OK runs OnKillActive of the active page, then OnApply of
// every page that has a window, and ends the sheet with IDOK; Cancel asks
// OnQueryCancel of the active page, runs OnReset of every created page and
// ends with IDCANCEL. Apply is enabled while some page is SetModified and
// runs the same steps as OK without closing. A modeless sheet (Create)
// destroys its window where a modal one ends its loop.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

#define AFX_IDC_TAB_CONTROL 12320
#define ID_APPLY_NOW 12321
#define ID_WIZBACK 12323
#define ID_WIZNEXT 12324
#define ID_WIZFINISH 12325

// Sheet header flags.
#define PSH_DEFAULT 0x00000000
#define PSH_WIZARD 0x00000020
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400

// Page flags.
#define PSP_DEFAULT 0x00000000
#define PSP_USETITLE 0x00000008
#define PSP_HASHELP 0x00000020

// PressButton.
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

class CPropertySheet;

// What the sheet keeps of a page beside its template.
struct PROPSHEETPAGE {
    DWORD dwSize = 0;
    DWORD dwFlags = PSP_DEFAULT;
    UINT nIDTemplate = 0;
};

// What the sheet keeps of itself.
struct PROPSHEETHEADER {
    DWORD dwSize = 0;
    DWORD dwFlags = PSH_DEFAULT;
    UINT nStartPage = 0;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // The page record size the class library passes by default (kept in
    // m_psp.dwSize, not used otherwise).
    static constexpr DWORD kDefaultPageRecordSize = 40;

    CPropertyPage();
    // nIDCaption: a string resource for the tab text (0: the template's caption).
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0, DWORD dwSize = kDefaultPageRecordSize);
    ~CPropertyPage() override;

    // Tells the sheet that the page has (or no longer has) unsaved changes;
    // Apply is enabled while any page has.
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    // The tab text.
    CString GetCaption() const;
    CPropertySheet* GetSheet() const { return m_pSheet; }

    // FALSE from OnKillActive keeps the page shown (failed validation).
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    // Default: OnOK, TRUE. FALSE stops the OK or Apply.
    virtual BOOL OnApply();
    // Default: OnCancel.
    virtual void OnReset();
    // Default: TRUE. FALSE keeps the sheet open.
    virtual BOOL OnQueryCancel();
    // A page ends nothing itself: OK and Cancel belong to the sheet.
    void OnOK() override {}
    void OnCancel() override {}

    PROPSHEETPAGE m_psp;
    CString m_strCaption;

protected:
    friend class CPropertySheet;
    // Creates the window as a child of the sheet at rect (pixels).
    BOOL CreatePageWindow(CPropertySheet* sheet, const RECT& rect);
    // The template as the sheet uses it (null when missing).
    const DialogTemplate* PageTemplate() const;

    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bModified = FALSE;
    BOOL m_bFirstSetActive = TRUE;
    UINT m_nIDCaption = 0;
    DialogTemplate m_childTemplate;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Shows a page (asking the active one first); FALSE when refused or unknown.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    CTabCtrl* GetTabControl() const;
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) ? TRUE : FALSE; }
    BOOL IsModeless() const { return m_bModeless; }
    // Acts as a click on one of the sheet's buttons (PSBTN_...).
    BOOL PressButton(int nButton);

    INT_PTR DoModal() override;
    // Modeless sheet; dwStyle -1 gives a visible popup with a caption.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    // Fills the tab strip and shows the start page: the sheet's default
    // initialisation, which a derived sheet's OnInitDialog calls.
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnCancel() override;

    PROPSHEETHEADER m_psh;
    CString m_strCaption;
    BOOL m_bStacked = TRUE;
    BOOL m_bModeless = FALSE;

protected:
    friend class CPropertyPage;
    void PageChanged();
    // A page object going away: dropped without showing another.
    void ForgetPage(CPropertyPage* pPage);
    // Builds the sheet's template from the pages.
    void BuildTemplate(DWORD style, DWORD exStyle);
    // Deactivates the active page (FALSE when it refuses) and shows nPage.
    BOOL ShowPage(int nPage, bool askActive);
    // OnKillActive of the active page, then OnApply of each created page.
    BOOL ApplyPages();
    void EndSheet(int nResult);
    RECT PageRect() const;

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    RECT m_pageRectDlu{0, 0, 0, 0};  // x, y, width, height in dialog units
    DialogTemplate m_sheetTemplate;
};
