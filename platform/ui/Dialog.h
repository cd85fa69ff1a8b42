// Dialogs: templates defined in code (registered by id beside the dialog's
// class), CDialog with modal and modeless creation, OK/Cancel routing, the
// dialog keyboard (Enter, Escape, Tab) and data exchange (DDX_...).
//
// A template gives caption, style, font and controls with rectangles in
// dialog units; they are converted to pixels through the font's metrics. A
// dialog with WS_EX_CONTEXTHELP gets a small "?" button at its top-right,
// whose click sends the dialog WM_NCLBUTTONDOWN with HTHELP at the click's
// screen point, as a click on a caption help button would.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

// Dialog styles.
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_CENTER 0x0800L
#define DS_CONTROL 0x0400L

#define HTHELP 21
#define HTCAPTION 2
// The id of the "?" help button.
#define IDC_DIALOG_HELP_BUTTON 0xFFEF

// Window flags of the modal machinery.
#define WF_MODALLOOP 0x0008
#define WF_CONTINUEMODAL 0x0010

struct DialogItemTemplate {
    CString className;   // "Button", "Edit", "Static", "ComboBox", "ListBox" ...
    UINT id = 0;
    CString text;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    RECT rect{0, 0, 0, 0};  // dialog units
};

// An item of a dialog template: a child window of that class, id, text and
// style at x, y, width and height in dialog units.
inline DialogItemTemplate DialogItem(const char* cls, UINT id, const char* text, DWORD style, RECT r) {
    DialogItemTemplate it;
    it.className = cls;
    it.id = id;
    it.text = text;
    it.style = WS_CHILD | style;
    it.rect = r;
    return it;
}

struct DialogTemplate {
    UINT id = 0;
    CString caption;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    CString faceName = "宋体";
    int pointSize = 9;
    RECT rect{0, 0, 200, 100};  // dialog units (position and size)
    std::vector<DialogItemTemplate> items;
};
void RegisterDialogTemplate(DialogTemplate tmpl);
// Null when unknown; valid until the id is registered again.
const DialogTemplate* FindDialogTemplate(UINT id);
// The template's font.
LOGFONT DialogTemplateFont(const DialogTemplate& tmpl);
class CFont;
// Creates the template's controls as children of parent, their rectangles
// mapped from the dialog units of the font, each given itemFont (may be null).
void CreateTemplateItems(const DialogTemplate& tmpl, const LOGFONT& font, CWnd* parent, CFont* itemFont);

// Exceptions of the class library.
class CUserException {};
class CNotSupportedException {};
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    // The control's handle (null when missing); remembers it for Fail.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
    // Puts the focus back on the last prepared control and throws.
    [[noreturn]] void Fail();
    HWND m_hWndLastControl = nullptr;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked button in the group that starts at nIDC.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// Binds a member control to a dialog item by subclassing it.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Runs pending events, waiting for one when none is pending; FALSE once the
// program has been asked to quit.
BOOL AfxPumpMessage();

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless creation from a registered template.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(const DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Runs the dialog modally; returns the code given to EndDialog, or -1
    // when the template is missing or creation fails.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetHelpID(UINT nIDR) { m_nIDHelp = nIDR; }
    // Button and check helpers of the dialog manager.
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck);
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;

    // The own modal loop over the window flags: it ends when
    // WF_CONTINUEMODAL is cleared (EndDialog, EndModalLoop).
    int RunModalLoop(DWORD dwFlags = 0) override;
    void EndModalLoop(int nResult) override;
    BOOL ContinueModal() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    const DialogTemplate* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    int m_nModalResult = -1;
    UINT m_nFlags = 0;

protected:
    // The show step of the own loop's idle phase.
    virtual BOOL ShowModalWindow(int nCmdShow) { return ShowWindow(nCmdShow); }
    // The template to create from (by id, else the in-memory one).
    const DialogTemplate* FindTemplate() const;
    // Creates the window and its controls and runs WM_INITDIALOG; sets the
    // modal result to -1 and the continue flag first.
    BOOL CreateFromTemplate(const DialogTemplate* tmpl, CWnd* pParent);
    // The owner of a modal dialog (the parent's top-level window or the
    // active window).
    CWnd* FindModalOwner() const;
    // Expires when the object is deleted: a loop or DoModal whose dialog
    // deleted itself on the way (a self-owning modeless dialog closed from
    // inside its loop) must not touch it again.
    std::weak_ptr<char> LifeToken() const { return m_lifeToken; }

private:
    CFont m_font;
    UINT m_nDefId = IDOK;
    std::shared_ptr<char> m_lifeToken = std::make_shared<char>(0);
};
