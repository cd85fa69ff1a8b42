/*
 * Shows the customise dialog of a tool bar and lets the bar itself be the model: adding, removing
 * or moving acts on the bar at once, then the parent is notified and both lists are rebuilt from
 * the bar. What the parent offers is asked once at initialisation and kept in m_known. Fill
 * derives m_available from it, and AddSelected relies on row i of the left list being
 * m_available[i]. Commands from buttons and double clicks meet in OnCommand, after WindowProc has
 * given the filter its chance.
 */
#include "platform/ui/ToolBarCustomizeDlg.h"

#include <algorithm>

#include "platform/ui/Controls.h"

void RunToolBarCustomizeStep(CToolBarCustomizeDlg& dlg);

namespace {

// A parent that answers every item would list forever.
constexpr int kMaxListed = 4096;
constexpr int kTextSize = 128;

// Item rectangles hold x, y, width and height, not right and bottom: {198, 18, 80, 136} spans x
// 198 to 278. The close button carries IDCANCEL, so CDialog's own command handling ends the
// dialog.
DialogTemplate MakeTemplate() {
    DialogTemplate t;
    t.caption = "自定义工具栏";
    t.rect = RECT{0, 0, 330, 160};
    // LBS_NOTIFY makes the lists report double clicks. Sorting must stay off, since rows are
    // matched by number with m_available and with the bar's button indexes.
    const DWORD list = WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
    const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    t.items = {
        DialogItem("Static", 0xFFFF, "可用工具栏按钮(&V):", WS_VISIBLE, RECT{6, 6, 110, 10}),
        DialogItem("ListBox", IDC_TBCUST_AVAILABLE, "", list, RECT{6, 18, 110, 136}),
        DialogItem("Button", IDC_TBCUST_ADD, "添加(&A) ->", button, RECT{122, 50, 66, 14}),
        DialogItem("Button", IDC_TBCUST_REMOVE, "<- 删除(&R)", button, RECT{122, 70, 66, 14}),
        DialogItem("Static", 0xFFFF, "当前工具栏按钮(&T):", WS_VISIBLE, RECT{198, 6, 80, 10}),
        DialogItem("ListBox", IDC_TBCUST_CURRENT, "", list, RECT{198, 18, 80, 136}),
        DialogItem("Button", IDCANCEL, "关闭(&L)", button | BS_DEFPUSHBUTTON, RECT{284, 18, 40, 14}),
        DialogItem("Button", IDC_TBCUST_RESET, "重置(&E)", button, RECT{284, 36, 40, 14}),
        DialogItem("Button", IDC_TBCUST_HELP, "帮助(&H)", button, RECT{284, 54, 40, 14}),
        DialogItem("Button", IDC_TBCUST_UP, "上移(&U)", button, RECT{284, 90, 40, 14}),
        DialogItem("Button", IDC_TBCUST_DOWN, "下移(&D)", button, RECT{284, 108, 40, 14}),
    };
    return t;
}

bool IsSeparator(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) != 0; }

std::function<void(CToolBarCustomizeDlg&)>& CreateHook() {
    static std::function<void(CToolBarCustomizeDlg&)> hook;
    return hook;
}

}  // namespace

CToolBarCustomizeDlg::CToolBarCustomizeDlg(CToolBarCtrl* bar) : CDialog(), m_bar(bar), m_template(MakeTemplate()) {
    // Points into this object, so the template lives exactly as long as the dialog that uses it.
    m_lpDialogTemplate = &m_template;
    m_pParentWnd = bar;
}

// Sends in the bar's name, with its handle and control id, so the parent handles the notice as one
// from the bar. Without a parent the answer is 0, which the two query notices take as a refusal.
LRESULT CToolBarCustomizeDlg::Notify(UINT code, int item, const TBBUTTON* button) const {
    NMTOOLBARA nm{};
    nm.hdr = NMHDR{m_bar->GetSafeHwnd(), static_cast<UINT_PTR>(m_bar->GetDlgCtrlID()), code};
    nm.iItem = item;
    if (button) nm.tbButton = *button;
    CWnd* parent = m_bar->GetParent();
    return parent ? parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

void CToolBarCustomizeDlg::ListButtons() {
    m_known.clear();
    CWnd* parent = m_bar->GetParent();
    for (int i = 0; parent && i < kMaxListed; ++i) {
        // Buffer and notice are fresh for each item, so nothing of the previous answer carries
        // over. The label is read from this buffer, at most 127 characters and the null.
        char text[kTextSize] = {};
        NMTOOLBARA nm{};
        nm.hdr = NMHDR{m_bar->GetSafeHwnd(), static_cast<UINT_PTR>(m_bar->GetDlgCtrlID()), TBN_GETBUTTONINFOA};
        nm.iItem = i;
        nm.cchText = kTextSize;
        nm.pszText = text;
        if (!parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) break;
        text[kTextSize - 1] = '\0';
        m_known.push_back(Entry{nm.tbButton, CString(text)});
    }
}

// A command the parent did not list is shown by its number, so id 32771 reads "32771".
CString CToolBarCustomizeDlg::TextOf(const TBBUTTON& button) const {
    if (IsSeparator(button)) return "分隔符";
    for (const Entry& e : m_known)
        if (e.button.idCommand == button.idCommand) return e.text;
    CString id;
    id.Format("%d", button.idCommand);
    return id;
}

void CToolBarCustomizeDlg::Fill() {
    CListBox* available = AvailableList();
    CListBox* current = CurrentList();
    if (!available || !current) return;
    // Selections are read before the lists are emptied. No selection becomes row 0, and a row past
    // the new end is clamped: row 4 of a list shrunk to 4 rows becomes 3. An empty bar gives -1,
    // no selection.
    const int availableSel = std::max(0, available->GetCurSel());
    const int currentSel = std::max(0, current->GetCurSel());
    m_available.clear();
    // The separator is row 0 whatever the bar holds, so it can be added repeatedly; separators
    // listed by the parent are skipped below. Its iBitmap of 0 gives the default width.
    TBBUTTON separator{};
    separator.fsStyle = TBSTYLE_SEP;
    separator.fsState = TBSTATE_ENABLED;
    m_available.push_back(Entry{separator, "分隔符"});
    for (const Entry& e : m_known)
        if (!IsSeparator(e.button) && m_bar->CommandToIndex(static_cast<UINT>(e.button.idCommand)) < 0)
            m_available.push_back(e);
    available->ResetContent();
    for (const Entry& e : m_available) available->AddString(e.text);
    current->ResetContent();
    for (int i = 0; i < m_bar->GetButtonCount(); ++i) {
        TBBUTTON b{};
        m_bar->GetButton(i, &b);
        current->AddString(TextOf(b));
    }
    available->SetCurSel(std::min(availableSel, available->GetCount() - 1));
    current->SetCurSel(std::min(currentSel, current->GetCount() - 1));
}

// Call only after the bar has changed. The notice goes out before the refill, so changes the
// parent makes in answer show up in the lists.
void CToolBarCustomizeDlg::Changed() {
    Notify(TBN_TOOLBARCHANGE, -1, nullptr);
    Fill();
}

BOOL CToolBarCustomizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (Notify(TBN_INITCUSTOMIZE, -1, nullptr) & TBNRF_HIDEHELP) {
        if (CWnd* help = GetDlgItem(IDC_TBCUST_HELP)) help->ShowWindow(SW_HIDE);
    }
    ListButtons();
    Fill();
    return TRUE;
}

void CToolBarCustomizeDlg::MapDialogRect(LPRECT rect) const { ::MapDialogRect(DialogTemplateFont(m_template), rect); }

void CToolBarCustomizeDlg::SetCreateHook(std::function<void(CToolBarCustomizeDlg&)> hook) {
    CreateHook() = std::move(hook);
}

// Null until the control exists; callers check for it.
CListBox* CToolBarCustomizeDlg::AvailableList() const {
    return dynamic_cast<CListBox*>(GetDlgItem(IDC_TBCUST_AVAILABLE));
}
CListBox* CToolBarCustomizeDlg::CurrentList() const { return dynamic_cast<CListBox*>(GetDlgItem(IDC_TBCUST_CURRENT)); }

std::vector<CString> CToolBarCustomizeDlg::AvailableTexts() const {
    std::vector<CString> out;
    for (const Entry& e : m_available) out.push_back(e.text);
    return out;
}

std::vector<CString> CToolBarCustomizeDlg::CurrentTexts() const {
    std::vector<CString> out;
    for (int i = 0; i < m_bar->GetButtonCount(); ++i) {
        TBBUTTON b{};
        m_bar->GetButton(i, &b);
        out.push_back(TextOf(b));
    }
    return out;
}

BOOL CToolBarCustomizeDlg::AddSelected() {
    CListBox* available = AvailableList();
    CListBox* current = CurrentList();
    if (!available || !current) return FALSE;
    const int from = available->GetCurSel();
    if (from < 0 || from >= static_cast<int>(m_available.size())) return FALSE;
    int at = current->GetCurSel();
    if (at < 0) at = m_bar->GetButtonCount();
    const TBBUTTON button = m_available[static_cast<size_t>(from)].button;
    if (!Notify(TBN_QUERYINSERT, at, &button)) return FALSE;
    if (!m_bar->InsertButton(at, &button)) return FALSE;
    Changed();
    // Selects the button the new one was put before, so repeated adds keep their order: with A B
    // and B selected, adding X then Y gives A X Y B.
    current->SetCurSel(at + 1 < current->GetCount() ? at + 1 : at);
    return TRUE;
}

BOOL CToolBarCustomizeDlg::RemoveSelected() {
    CListBox* current = CurrentList();
    if (!current) return FALSE;
    const int at = current->GetCurSel();
    TBBUTTON button{};
    // The index stays the same after deletion, so the following button becomes selected.
    if (at < 0 || !m_bar->GetButton(at, &button)) return FALSE;
    if (!Notify(TBN_QUERYDELETE, at, &button)) return FALSE;
    if (!m_bar->DeleteButton(at)) return FALSE;
    Changed();
    return TRUE;
}

BOOL CToolBarCustomizeDlg::MoveSelected(int step) {
    CListBox* current = CurrentList();
    if (!current) return FALSE;
    const int at = current->GetCurSel();
    const int to = at + step;
    // The test of at is needed on its own: with no selection, -1 + 1 gives 0, which would pass the
    // range check.
    if (at < 0 || to < 0 || to >= m_bar->GetButtonCount()) return FALSE;
    if (!m_bar->MoveButton(static_cast<UINT>(at), static_cast<UINT>(to))) return FALSE;
    Changed();
    current->SetCurSel(to);
    return TRUE;
}

// The parent does the resetting while handling the notice; here the lists are only read again from
// the bar.
void CToolBarCustomizeDlg::ResetBar() {
    Notify(TBN_RESET, -1, nullptr);
    Fill();
}

BOOL CToolBarCustomizeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_TBCUST_ADD: AddSelected(); return TRUE;
            case IDC_TBCUST_REMOVE: RemoveSelected(); return TRUE;
            case IDC_TBCUST_UP: MoveSelected(-1); return TRUE;
            case IDC_TBCUST_DOWN: MoveSelected(1); return TRUE;
            case IDC_TBCUST_RESET: ResetBar(); return TRUE;
            case IDC_TBCUST_HELP: Notify(TBN_CUSTHELP, -1, nullptr); return TRUE;
            default: break;
        }
    }
    if (HIWORD(wParam) == LBN_DBLCLK && LOWORD(wParam) == IDC_TBCUST_AVAILABLE) {
        AddSelected();
        return TRUE;
    }
    if (HIWORD(wParam) == LBN_DBLCLK && LOWORD(wParam) == IDC_TBCUST_CURRENT) {
        RemoveSelected();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Goes straight to the base handling, past hook and filter, so a filter can call it without
// recursing.
LRESULT CToolBarCustomizeDlg::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialog::WindowProc(message, wParam, lParam);
}

LRESULT CToolBarCustomizeDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hooked) {
        // Set before the call, so messages the hook itself causes do not run it again.
        m_hooked = true;
        if (CreateHook()) CreateHook()(*this);
    }
    if (message == WM_KICKIDLE && lParam == 0) RunToolBarCustomizeStep(*this);
    LRESULT result = 0;
    // A filter returning true ends the message with its own result; otherwise the default handling
    // follows.
    if (m_filter && m_filter(message, wParam, lParam, &result)) return result;
    return DefaultProc(message, wParam, lParam);
}
