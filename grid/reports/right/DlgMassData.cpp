/*
 * Runs the single modeless window that pairs a large-order table with two edits for its size
 * class. OpenMassDataWindow shows the window g_massWindow points to or creates one, whose
 * OnInitDialog builds the table and sends the first request. The table holds the class in force
 * and the edits only propose one: OnApply checks the proposal, gives it to the table and the
 * profile and asks again, or has ShowGridRange put the table's class back. If the table cannot be
 * created, m_grid stays null and the methods that use it test for that.
 */
#include "grid/reports/right/DlgMassData.h"

#include "chart/framework/PageHostFrame.h"
#include "grid/reports/right/DlgMassSetting.h"
#include "grid/reports/right/GridMassData.h"
#include "grid/reports/right/MassRecords.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

// Holds exactly a CDlgMassData pointer, because GetMassDataWindow casts it straight back from
// void*.
void* g_massWindow = nullptr;

constexpr int kInset = 8;
constexpr int kAboveEdits = 24;

const ResourceRegistrar s_dlgMassDataTemplate([] {
    DialogTemplate t;
    t.id = CDlgMassData::IDD;
    t.caption = "大单";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
    t.rect = RECT{0, 0, 300, 236};
    const DWORD edit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL;
    t.items = {
        DialogItem("Button", 0xFFFF, "大单级别(单位:百手):", WS_VISIBLE | BS_GROUPBOX, {7, 192, 286, 38}),
        DialogItem("Static", 0xFFFF, "大于等于", WS_VISIBLE, {13, 209, 34, 10}),
        DialogItem("Edit", CDlgMassData::IDC_BEGIN, "", edit, {47, 207, 32, 13}),
        DialogItem("Static", 0xFFFF, "(百手)且小于", WS_VISIBLE, {82, 209, 48, 10}),
        DialogItem("Edit", CDlgMassData::IDC_END, "", edit, {130, 207, 32, 13}),
        DialogItem("Static", 0xFFFF, "(百手)的所有大单", WS_VISIBLE, {165, 209, 62, 10}),
        DialogItem("Button", CDlgMassData::IDC_APPLY, "应用(&A)", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                   {230, 199, 58, 13}),
        DialogItem("Button", IDOK, "关闭", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {230, 214, 58, 13}),
    };
    RegisterDialogTemplate(std::move(t));
});

bool IsEdit(HWND window, CWnd* dialog) {
    for (int id : {CDlgMassData::IDC_BEGIN, CDlgMassData::IDC_END})
        if (CWnd* edit = dialog->GetDlgItem(id); edit && edit->GetSafeHwnd() == window) return true;
    return false;
}

}  // namespace

CDlgMassData::CDlgMassData(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

CDlgMassData::~CDlgMassData() = default;

BOOL CDlgMassData::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_grid = std::make_unique<CGridMassData>();
    // The unique_ptr owns the grid object, so the grid must not delete itself along with its
    // window.
    m_grid->m_autoDelete = 0;
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(kInset, kInset);
    if (CWnd* begin = GetDlgItem(IDC_BEGIN)) {
        CRect edit;
        begin->GetWindowRect(&edit);
        ScreenToClient(&edit);
        // The table ends 24 px above the edits, which leaves room for the top border and caption
        // of the group box around them.
        client.bottom = edit.top - kAboveEdits;
    }
    if (!m_grid->Create(client, this, IDC_GRID, 0x50810000)) {
        m_grid.reset();
        return TRUE;
    }
    GridSetup setup;
    setup.flags = kSetupFull;
    setup.rowCount = 1;
    setup.columnCount = 1;
    setup.fixedRowCount = 1;
    setup.fixedColumnCount = 1;
    m_grid->SetupGrid(setup);
    m_grid->RefreshLayout(TRUE);
    m_grid->RefreshRequest(-1, -1, CGridMassData::kModeSettings, 0);
    ShowGridRange();
    m_grid->SetFocus();
    return TRUE;
}

void CDlgMassData::OnDestroy() {
    // The window is destroyed while its object still exists; resetting the pointer first would
    // take the object away under a live window.
    if (m_grid && ::IsWindow(m_grid->GetSafeHwnd())) m_grid->DestroyWindow();
    m_grid.reset();
    CNuvBaseDialog::OnDestroy();
}

void CDlgMassData::ShowGridRange() {
    if (!m_grid) return;
    m_nRangeBegin = static_cast<int16_t>(m_grid->GetClassBegin());
    m_nRangeEnd = static_cast<int16_t>(m_grid->GetClassEnd());
    if (CWnd* begin = GetDlgItem(IDC_BEGIN)) begin->SetWindowText(CString::Formatted("%d", m_nRangeBegin));
    if (CWnd* end = GetDlgItem(IDC_END)) end->SetWindowText(CString::Formatted("%d", m_nRangeEnd));
}

void CDlgMassData::OnApply() {
    if (!m_grid) return;
    int begin = 0, end = 0;
    // Both edits must hold a number before either is used, so a half-filled pair changes nothing.
    if (!ReadMassEdit(this, IDC_BEGIN, begin) || !ReadMassEdit(this, IDC_END, end)) {
        ShowGridRange();
        return;
    }
    // An unchanged class ends here, without a profile write or another request.
    if (begin == m_grid->GetClassBegin() && end == m_grid->GetClassEnd()) return;
    if (const char* error = MassRangeError(begin, end)) {
        ShowMassRangeError(this, error);
        ShowGridRange();
        return;
    }
    // The table takes the class before RefreshRequest runs, so that the request is made with the
    // new class already in place.
    m_grid->SetClass(begin, end);
    WriteMassClass(begin, end);
    m_nRangeBegin = static_cast<int16_t>(begin);
    m_nRangeEnd = static_cast<int16_t>(end);
    m_grid->RefreshRequest(-1, -1, CGridMassData::kModeSettings, 0);
    m_grid->RedrawGrid();
}

BOOL CDlgMassData::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_APPLY && HIWORD(wParam) == BN_CLICKED) {
        OnApply();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDlgMassData::PreTranslateMessage(MSG* pMsg) {
    // Escape and keys typed into the two edits take the dialog's normal path.
    if (pMsg && m_grid && m_grid->GetSafeHwnd() && pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_ESCAPE &&
        !IsEdit(pMsg->hwnd, this) && (pMsg->hwnd == GetSafeHwnd() || pMsg->hwnd == m_grid->GetSafeHwnd() || ::IsChild(GetSafeHwnd(), pMsg->hwnd))) {
        // Tab and the buttons' own keys stay with the dialog.
        if (pMsg->wParam == VK_TAB) return CNuvBaseDialog::PreTranslateMessage(pMsg);
        if (CWnd* focus = GetFocus(); focus && focus->GetSafeHwnd() != m_grid->GetSafeHwnd() &&
                                      dynamic_cast<CButton*>(focus) && pMsg->wParam == VK_RETURN)
            return CNuvBaseDialog::PreTranslateMessage(pMsg);
        m_grid->SetFocus();
        // The key is delivered by hand and then reported as handled; otherwise normal dispatch
        // would deliver it a second time.
        m_grid->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

CDlgMassData* OpenMassDataWindow(CWnd* page) {
    if (auto* open = GetMassDataWindow()) {
        open->ShowDialogWindow(SW_SHOWNORMAL);
        return open;
    }
    auto* window = new CDlgMassData(page);
    if (!window->Create(CDlgMassData::IDD, page)) {
        // Nothing else owns the object until the slot is set, so a failed creation has to be
        // undone here.
        delete window;
        return nullptr;
    }
    // From now on the window deletes itself and clears the slot.
    g_massWindow = window;
    window->SetInstanceSlot(&g_massWindow);
    window->ShowWindow(SW_SHOW);
    return window;
}

CDlgMassData* GetMassDataWindow() { return static_cast<CDlgMassData*>(g_massWindow); }
