/*
 * Builds dialogs from registered templates, moves values between controls and variables, and runs
 * modal dialogs. CreateFromTemplate makes the window and its controls and sends WM_INITDIALOG,
 * whose default handler fills the controls through UpdateData. DoModal disables the owner around
 * this and then runs RunModalLoop until EndDialog clears WF_CONTINUEMODAL; the result waits in
 * m_nModalResult. Handlers may destroy the window or even delete the object while these methods
 * run, so handles and the life token are checked before members are touched again.
 */
#include "platform/ui/Dialog.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/SysColors.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

// The lock guards the map. The templates sit behind pointers, so their addresses don't depend on
// the map's nodes.
struct TemplateTable {
    std::mutex lock;
    std::map<UINT, std::unique_ptr<DialogTemplate>> items;
};
// Made at the first use and never destroyed, so it can be used while other static objects are
// being built or torn down.
TemplateTable& Templates() {
    static auto* t = new TemplateTable;
    return *t;
}

// The button type is a number in the low bits of the style, not a set of flags, so it is masked
// out and compared whole. A null window is no button.
bool IsButtonOfType(CWnd* w, DWORD type) {
    return w && w->GetClassNameText().CompareNoCase("Button") == 0 && (w->GetStyle() & BS_TYPEMASK) == type;
}
bool IsPushButton(CWnd* w) {
    return IsButtonOfType(w, BS_PUSHBUTTON) || IsButtonOfType(w, BS_DEFPUSHBUTTON) ||
           IsButtonOfType(w, BS_OWNERDRAW) || IsButtonOfType(w, BS_USERBUTTON);
}
// Expects a window, unlike the button tests above. Hidden and disabled controls are no stops.
bool IsTabStop(CWnd* w) {
    const DWORD s = w->GetStyle();
    return (s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

}  // namespace

void RegisterDialogTemplate(DialogTemplate tmpl) {
    TemplateTable& t = Templates();
    std::lock_guard<std::mutex> g(t.lock);
    // Read before the template is moved from. A second template with the same id replaces the
    // first and frees it.
    const UINT id = tmpl.id;
    t.items[id] = std::make_unique<DialogTemplate>(std::move(tmpl));
}

// The pointer outlives the lock. It stays good while other ids are registered, but not once the
// same id is registered again.
const DialogTemplate* FindDialogTemplate(UINT id) {
    TemplateTable& t = Templates();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.items.find(id);
    return it == t.items.end() ? nullptr : it->second.get();
}

LOGFONT DialogTemplateFont(const DialogTemplate& tmpl) {
    LOGFONT lf{};
    // Points to pixels at 96 per inch, rounded by adding half of 72: 11 points give (1056 + 36) /
    // 72 = 15. The minus sign marks a character height instead of a cell height. A size of zero or
    // less counts as 9 points.
    lf.lfHeight = -((tmpl.pointSize > 0 ? tmpl.pointSize : 9) * 96 + 36) / 72;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", tmpl.faceName.GetString());
    return lf;
}

void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowUserException() { throw CUserException(); }

// Waits for events and handles them; FALSE means the application is to quit. The first test avoids
// waiting when that is already known, the second catches a request made by the events just
// handled.
BOOL AfxPumpMessage() {
    if (uidetail::QuitRequested()) return FALSE;
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return uidetail::QuitRequested() ? FALSE : TRUE;
}

// --- data exchange -------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int nIDC) {
    CWnd* c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    // Remembered for Fail, which puts the focus on the control prepared last. It becomes null when
    // the dialog has no such control.
    m_hWndLastControl = c ? c->GetSafeHwnd() : nullptr;
    return m_hWndLastControl;
}

// Doesn't return: the exception leaves DoDataExchange and makes UpdateData return FALSE.
void CDataExchange::Fail() {
    if (CWnd* c = CWnd::FromHandle(m_hWndLastControl)) c->SetFocus();
    AfxThrowUserException();
}

// A missing control leaves the variable as it was.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    CWnd* c = CWnd::FromHandle(h);
    if (!c) return;
    if (pDX->m_bSaveAndValidate)
        c->GetWindowText(value);
    else
        c->SetWindowText(value);
}

namespace {
// Shared by the number exchanges. The format must fit T, and parse must write the value only when
// it accepts the text, so that a refused entry leaves the variable unchanged.
template <class T, class Parse>
void DdxNumber(CDataExchange* pDX, int nIDC, T& value, const char* fmt, Parse parse) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    CWnd* c = CWnd::FromHandle(h);
    if (!c) return;
    if (!pDX->m_bSaveAndValidate) {
        char buf[64];
        std::snprintf(buf, sizeof buf, fmt, value);
        c->SetWindowText(buf);
        return;
    }
    CString text;
    c->GetWindowText(text);
    text.Trim();
    if (!parse(text.GetString(), value)) pDX->Fail();
}
}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    DdxNumber(pDX, nIDC, value, "%d", [](const char* s, int& v) {
        char* end = nullptr;
        const long n = std::strtol(s, &end, 10);
        // Text is refused when it is empty or when something follows the number: "12" passes,
        // "12a" doesn't.
        if (!*s || *end) return false;
        v = static_cast<int>(n);
        return true;
    });
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    DdxNumber(pDX, nIDC, value, "%u", [](const char* s, UINT& v) {
        char* end = nullptr;
        const unsigned long n = std::strtoul(s, &end, 10);
        // strtoul itself accepts a minus sign and wraps the value round, so a sign is refused
        // here. The text is already trimmed, which makes the sign its first character.
        if (!*s || *end || *s == '-') return false;
        v = static_cast<UINT>(n);
        return true;
    });
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    // Fifteen digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
    DdxNumber(pDX, nIDC, value, "%.15g", [](const char* s, double& v) {
        char* end = nullptr;
        const double n = std::strtod(s, &end);
        if (!*s || *end) return false;
        v = n;
        return true;
    });
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value));
}

// The value is the position of the checked button among the radio buttons of its group, from 0, or
// -1 when none is checked. Writing -1 clears them all. nIDC must name the first button of the
// group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return;
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    // The group runs from the first button to the next control with WS_GROUP.
    for (CWnd* c = w; c; c = c->GetWindow(GW_HWNDNEXT)) {
        // The first button carries WS_GROUP itself, so only a later one ends the group.
        if (c != w && (c->GetStyle() & WS_GROUP)) break;
        // Other controls inside the group are passed over without taking up a number.
        const DWORD type = c->GetStyle() & BS_TYPEMASK;
        if (c->GetClassNameText().CompareNoCase("Button") != 0 ||
            (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (c->SendMessage(BM_GETCHECK) != 0) value = index;
        } else {
            c->SendMessage(BM_SETCHECK, index == value ? 1 : 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index));
}

// Reading takes the text shown. Writing selects the first item equal to the value, and when there
// is none puts the value in as plain text.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    CWnd* c = CWnd::FromHandle(h);
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
        return;
    }
    const int n = static_cast<int>(c->SendMessage(CB_GETCOUNT));
    for (int i = 0; i < n; ++i) {
        CString item;
        static_cast<CComboBox*>(c)->GetLBText(i, item);
        if (item == value) {
            c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i));
            return;
        }
    }
    c->SetWindowText(value);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, LB_GETCURSEL));
    else
        ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index));
}

// Attaches the control at the first exchange; later ones find a handle and do nothing, so it can
// stand in DoDataExchange beside the others. A failure throws an exception that UpdateData doesn't
// catch.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.GetSafeHwnd()) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h || !rControl.SubclassWindow(h)) AfxThrowNotSupportedException();
}

// --- CDialog ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}
// The window is destroyed only while its handle still leads to this object.
CDialog::~CDialog() {
    if (m_hWnd && CWnd::FromHandle(m_hWnd) == this) DestroyWindow();
}

// A template id goes before a template given by pointer.
const DialogTemplate* CDialog::FindTemplate() const {
    if (m_nIDTemplate) return FindDialogTemplate(m_nIDTemplate);
    return m_lpDialogTemplate;
}

// A null parent keeps the one given to the constructor, and a help id already set is kept too.
BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDTemplate = nIDTemplate;
    if (!m_nIDHelp) m_nIDHelp = nIDTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    const DialogTemplate* t = FindTemplate();
    return t ? CreateFromTemplate(t, m_pParentWnd) : FALSE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate* lpDialogTemplate, CWnd* pParentWnd) {
    if (!lpDialogTemplate) return FALSE;
    m_lpDialogTemplate = lpDialogTemplate;
    // Cleared so that FindTemplate takes the pointer. The template isn't copied and must live as
    // long as the dialog may use it.
    m_nIDTemplate = 0;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateFromTemplate(lpDialogTemplate, m_pParentWnd);
}

void CreateTemplateItems(const DialogTemplate& tmpl, const LOGFONT& font, CWnd* parent, CFont* itemFont) {
    for (const DialogItemTemplate& item : tmpl.items) {
        // Template rectangles hold width and height in right and bottom. They become edges before
        // the mapping: 7, 14, 50, 14 turns into 7, 14, 57, 28.
        RECT r = item.rect;
        r.right += r.left;
        r.bottom += r.top;
        MapDialogRect(font, &r);
        if (CWnd* c = CreateTemplateControl(item.className, item.text, item.style, item.exStyle, r, parent, item.id))
            if (itemFont) c->SetFont(itemFont, FALSE);
    }
}

// Fails when there is no template or the window already exists. Used by Create and CreateIndirect
// as well as by DoModal.
BOOL CDialog::CreateFromTemplate(const DialogTemplate* tmpl, CWnd* pParent) {
    if (!tmpl || m_hWnd) return FALSE;
    const LOGFONT lf = DialogTemplateFont(*tmpl);
    m_font.CreateFontIndirect(&lf);
    m_nModalResult = -1;
    // Set before the window exists, so that an EndDialog during WM_INITDIALOG can clear it;
    // DoModal then skips the loop.
    m_nFlags |= WF_CONTINUEMODAL;
    RECT r = tmpl->rect;
    r.right += r.left;
    r.bottom += r.top;
    MapDialogRect(lf, &r);
    // Shown only at the end, when the controls are in place and initialised.
    DWORD style = tmpl->style & ~WS_VISIBLE;
    const bool child = (style & WS_CHILD) != 0;
    int x = r.left, y = r.top;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A top-level dialog is centred, whatever position the template gives. With an owner from 100
    // to 900 and a width of 300 the left edge is 100 + (800 - 300) / 2 = 350. On the screen the
    // position is kept from going below 0.
    if (!child) {
        if (CWnd* owner = pParent ? pParent->GetTopLevelParent() : nullptr) {
            RECT orc{};
            owner->GetWindowRect(&orc);
            x = orc.left + ((orc.right - orc.left) - w) / 2;
            y = orc.top + ((orc.bottom - orc.top) - h) / 2;
        } else {
            x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
            y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
        }
    }
    if (!CreateEx(tmpl->exStyle, "#32770", tmpl->caption, style, x, y, w, h,
                  pParent ? pParent->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    SetFont(&m_font, FALSE);
    // Comes before WM_INITDIALOG, so a SetDefID in the handler has the last word. With several
    // default buttons the last one counts.
    for (const DialogItemTemplate& item : tmpl->items)
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.className.CompareNoCase("Button") == 0)
            m_nDefId = item.id;
    CreateTemplateItems(*tmpl, lf, this, &m_font);
    if (tmpl->exStyle & WS_EX_CONTEXTHELP) {
        // The "?" button sits in the top-right corner of the client area.
        const int size = 16;
        CreateTemplateControl("Button", "?", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_FLAT, 0,
                              RECT{w - size - 2, 2, w - 2, 2 + size}, this, IDC_DIALOG_HELP_BUTTON);
    }
    // Kept in a local, because the handler of WM_INITDIALOG may destroy the window.
    HWND self = m_hWnd;
    CWnd* first = nullptr;
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (IsTabStop(c)) {
            first = c;
            break;
        }
    // A nonzero answer asks for the focus to go to the first tab stop; a handler that has set the
    // focus itself answers 0.
    const LRESULT setFocus = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first ? first->GetSafeHwnd() : nullptr));
    if (!::IsWindow(self)) return FALSE;
    if (setFocus && first && ::IsWindow(first->GetSafeHwnd())) first->SetFocus();
    if (tmpl->style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

// Takes the top-level window of the parent, as a child alone would leave the rest of its window
// usable. Without a parent the active window is the owner, then the main window.
CWnd* CDialog::FindModalOwner() const {
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : nullptr;
    if (!owner) owner = CWnd::GetActiveWindow();
    if (!owner) owner = AfxGetMainWnd();
    return owner;
}

// Returns the value given to EndDialog, or -1 when the dialog couldn't be made, an exception ended
// it or the object was deleted meanwhile.
INT_PTR CDialog::DoModal() {
    const DialogTemplate* tmpl = FindTemplate();
    if (!tmpl) return -1;
    CWnd* owner = FindModalOwner();
    HWND hOwner = owner ? owner->GetSafeHwnd() : nullptr;
    // A dialog coming up ends the mode of the window that has the mouse: a
    // press that opened the dialog would otherwise keep its capture, and
    // every click meant for the dialog would go to that window.
    if (::GetCapture()) ::ReleaseCapture();
    // Only an owner disabled here is enabled again. One that was disabled before, say by another
    // dialog, stays so.
    bool disabled = false;
    if (owner && owner->IsWindowEnabled()) {
        owner->EnableWindow(FALSE);
        disabled = true;
    }
    // Expires with the object. After the loop it must be tested before any member is read.
    const std::weak_ptr<char> life = m_lifeToken;
    // Exceptions stop here, so the code below gets to enable the owner again.
    try {
        if (CreateFromTemplate(tmpl, owner) && (m_nFlags & WF_CONTINUEMODAL))
            RunModalLoop(MLF_SHOWONIDLE | ((tmpl->style & DS_NOIDLEMSG) ? MLF_NOIDLEMSG : 0));
        if (!life.expired() && m_hWnd)
            SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    } catch (...) {
        if (!life.expired()) m_nModalResult = -1;
    }
    // Enabled before the dialog is destroyed, since a disabled window can't take over the
    // activation.
    if (disabled && ::IsWindow(hOwner)) ::EnableWindow(hOwner, TRUE);
    if (life.expired()) return -1;
    // The owner is active again (also when hiding the dialog left no active window).
    if (::IsWindow(hOwner) && (CWnd::GetActiveWindow() == this || !CWnd::GetActiveWindow()))
        CWnd::FromHandle(hOwner)->SetActiveWindow();
    // An owner that is a modal dialog itself goes back above the windows it
    // blocks: without a window manager nothing else restacks it, and the
    // windows it blocks could cover it.
    auto* modalOwner = ::IsWindow(hOwner) ? dynamic_cast<CDialog*>(CWnd::FromHandle(hOwner)) : nullptr;
    if (modalOwner && (modalOwner->m_nFlags & WF_MODALLOOP) && modalOwner->IsWindowVisible())
        modalOwner->BringWindowToTop();
    // Read before the window goes: a dialog may delete itself when destroyed.
    const int result = m_nModalResult;
    DestroyWindow();
    return result;
}

// Alternates between two phases: idle work while no message waits, then pumping until the queue is
// empty again. Ends with the result when the window is gone or ContinueModal says no, and with -1
// on quitting or when the object was deleted.
int CDialog::RunModalLoop(DWORD dwFlags) {
    if (!m_hWnd) return -1;
    // Counted while it runs, so an exit asked for from outside ends it first.
    struct Counted {
        CDialog* dialog;
        explicit Counted(CDialog* d) : dialog(d) { uidetail::EnterDialogLoop(d); }
        ~Counted() { uidetail::LeaveDialogLoop(dialog); }
    } counted(this);
    const uidetail::ModalWaitWatch watch([this] { return uidetail::DescribeModalWindow("dialog", this); });
    bool idle = true;
    LONG idleCount = 0;
    // Puts off showing until the queue first runs empty or the first message has been pumped,
    // whichever comes first.
    bool showIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(m_hWnd);
    HWND self = m_hWnd;
    const std::weak_ptr<char> life = m_lifeToken;
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    MSG msg{};
    for (;;) {
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showIdle) {
                ShowModalWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            // Sent once per idle spell, as the count is 0 only in its first round.
            if (!(dwFlags & MLF_NOIDLEMSG) && parent && idleCount == 0)
                ::SendMessage(parent, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(m_hWnd));
            // A handler that returns 0 has no more idle work and ends the spell; the count tells
            // it which round this is.
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, 0, idleCount++)) idle = false;
            // Leaves only the inner loop. The tests at the start of the pumping phase then return
            // the result.
            if (!::IsWindow(self) || !ContinueModal()) break;
        }
        do {
            // The dialog may have deleted itself with its window.
            if (life.expired()) return -1;
            // Tested before the pump, which would otherwise wait for a message with the dialog
            // already ended.
            if (!::IsWindow(self) || !ContinueModal()) {
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return m_nModalResult;
            }
            if (!AfxPumpMessage()) {
                // Posts the quit again so that loops further out see it and end too.
                PostQuitMessage(uidetail::QuitCode());
                return -1;
            }
            if (showIdle && ::IsWindow(self)) {
                ShowModalWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            // A handled message may have made new idle work, so a fresh spell begins with the
            // count at 0.
            idle = true;
            idleCount = 0;
        } while (::IsWindow(self) && ContinueModal() && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// Only marks the end: the loop returns when it next tests ContinueModal, after the handler that
// called this has returned.
void CDialog::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (m_hWnd) PostMessage(WM_NULL);  // wakes a waiting loop
}

BOOL CDialog::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) ? TRUE : FALSE; }

// Hides the window but doesn't destroy it. DoModal does that after its loop; a dialog made with
// Create stays until it is destroyed.
void CDialog::EndDialog(int nResult) {
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

// TRUE reads the controls into the variables, FALSE fills the controls. When a field is refused,
// the variables of the fields exchanged before it already have their new values.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// An entry that is refused keeps the dialog open, with the focus on its control.
void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnClose() {
    // The close box acts as Cancel.
    SendMessage(WM_COMMAND, IDCANCEL, 0);
}

void CDialog::SetDefID(UINT nID) { m_nDefId = nID; }
// The id is in the low word and DC_HASDEFID in the high word, so callers take LOWORD.
DWORD CDialog::GetDefID() const { return MAKELONG(static_cast<WORD>(m_nDefId), DC_HASDEFID); }

// Moves through the tab stops in sibling order and wraps: from the last of three, (2 + 1) % 3
// leads to the first. When the focus is on none of them it goes to the first.
void CDialog::NextDlgCtrl() const {
    std::vector<CWnd*> stops;
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (IsTabStop(c)) stops.push_back(c);
    if (stops.empty()) return;
    CWnd* focus = CWnd::GetFocus();
    size_t i = 0;
    while (i < stops.size() && stops[i] != focus) ++i;
    stops[i < stops.size() ? (i + 1) % stops.size() : 0]->SetFocus();
}

void CDialog::PrevDlgCtrl() const {
    std::vector<CWnd*> stops;
    for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        if (IsTabStop(c)) stops.push_back(c);
    if (stops.empty()) return;
    CWnd* focus = CWnd::GetFocus();
    size_t i = 0;
    while (i < stops.size() && stops[i] != focus) ++i;
    // The size is added before subtracting because the index is unsigned: from the first of three,
    // (0 + 3 - 1) % 3 = 2.
    stops[i < stops.size() ? (i + stops.size() - 1) % stops.size() : 0]->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl) pWndCtrl->SetFocus();
}

void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) {
    if (CWnd* c = GetDlgItem(nIDButton)) c->SendMessage(BM_SETCHECK, nCheck);
}
UINT CDialog::IsDlgButtonChecked(int nIDButton) const {
    CWnd* c = GetDlgItem(nIDButton);
    return c ? static_cast<UINT>(c->SendMessage(BM_GETCHECK)) : 0;
}
// Goes through every id in the range, both ends included, and skips ids without a control. The
// buttons of the group therefore need consecutive ids.
void CDialog::CheckRadioButton(int nIDFirst, int nIDLast, int nIDCheck) {
    for (int id = nIDFirst; id <= nIDLast; ++id)
        if (CWnd* c = GetDlgItem(id)) c->SendMessage(BM_SETCHECK, id == nIDCheck ? 1 : 0);
}
void CDialog::SetDlgItemText(int nID, LPCTSTR lpszString) {
    if (CWnd* c = GetDlgItem(nID)) c->SetWindowText(lpszString);
}
int CDialog::GetDlgItemText(int nID, CString& rString) const {
    // Emptied first, so a missing control gives an empty text and length 0.
    rString.Empty();
    if (CWnd* c = GetDlgItem(nID)) c->GetWindowText(rString);
    return rString.GetLength();
}
void CDialog::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    char buf[32];
    if (bSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(nValue));
    else
        std::snprintf(buf, sizeof buf, "%u", nValue);
    SetDlgItemText(nID, buf);
}
// The whole trimmed text must be a number. Otherwise the result is 0, which only lpTrans tells
// from a real 0.
UINT CDialog::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString s;
    GetDlgItemText(nID, s);
    s.Trim();
    char* end = nullptr;
    const long v = bSigned ? std::strtol(s.GetString(), &end, 10) : static_cast<long>(std::strtoul(s.GetString(), &end, 10));
    const bool ok = !s.IsEmpty() && end && !*end;
    if (lpTrans) *lpTrans = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

// Turns a click on the "?" button into a press on a caption's help button, reported at the middle
// of the button in screen coordinates. Other commands go to the message map.
BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_DIALOG_HELP_BUTTON && HIWORD(wParam) == BN_CLICKED) {
        POINT pt{0, 0};
        if (CWnd* b = GetDlgItem(IDC_DIALOG_HELP_BUTTON)) {
            RECT r{};
            b->GetWindowRect(&r);
            pt = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        }
        SendMessage(WM_NCLBUTTONDOWN, HTHELP, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// The base class goes first for these messages, so a handler in a message map takes the place of
// the default answer given here.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_INITDIALOG:
            if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
            *pResult = OnInitDialog();
            return TRUE;
        case DM_GETDEFID:
            if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
            *pResult = static_cast<LRESULT>(GetDefID());
            return TRUE;
        case DM_SETDEFID:
            if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
            SetDefID(static_cast<UINT>(wParam));
            *pResult = TRUE;
            return TRUE;
        default: return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
}

// Handles Enter, Escape and Tab before the focused control sees them. TRUE means the key is used
// up; FALSE lets it go on to the control.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg || !m_hWnd || pMsg->message != WM_KEYDOWN) return CWnd::PreTranslateMessage(pMsg);
    // A dialog inside another (a property page, a nested "#32770") leaves the
    // dialog keys to the outer one.
    if (GetStyle() & WS_CHILD) return CWnd::PreTranslateMessage(pMsg);
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    if (target != this && !IsChild(target)) return FALSE;
    // A control that asks for every key (an edit over a label, a list in the
    // middle of a drag) takes Enter and Escape itself.
    if ((pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) && target && target != this &&
        (target->SendMessage(WM_GETDLGCODE, pMsg->wParam, reinterpret_cast<LPARAM>(pMsg)) & DLGC_WANTALLKEYS))
        return FALSE;
    // Needs both styles: an edit of several lines without ES_WANTRETURN leaves Enter to the
    // dialog.
    const bool multiline = target && target->GetClassNameText().CompareNoCase("Edit") == 0 &&
                           (target->GetStyle() & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN);
    switch (pMsg->wParam) {
        case VK_RETURN: {
            if (multiline) return FALSE;
            // Enter presses the push button that has the focus, or else the default button.
            UINT id = IsPushButton(target) ? static_cast<UINT>(target->GetDlgCtrlID()) : LOWORD(GetDefID());
            CWnd* b = GetDlgItem(static_cast<int>(id));
            // A disabled button uses up the key without a command. A button that doesn't exist
            // still sends one, so OnOK can run in a dialog without an OK button.
            if (b && !b->IsWindowEnabled()) return TRUE;
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                        reinterpret_cast<LPARAM>(b ? b->GetSafeHwnd() : nullptr));
            return TRUE;
        }
        case VK_ESCAPE: {
            // Follows the same rule as Enter: a disabled Cancel button blocks Escape, a missing
            // one doesn't.
            CWnd* b = GetDlgItem(IDCANCEL);
            if (b && !b->IsWindowEnabled()) return TRUE;
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(b ? b->GetSafeHwnd() : nullptr));
            return TRUE;
        }
        case VK_TAB:
            // GetKeyState sets the top bit while the key is down, which makes the value negative.
            if (GetKeyState(VK_SHIFT) < 0)
                PrevDlgCtrl();
            else
                NextDlgCtrl();
            return TRUE;
        default: return FALSE;
    }
}
