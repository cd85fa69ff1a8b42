/*
 * Collects the hits of a monitor in a list window, one window for each kind. The first request for
 * a kind creates its window hidden; hits are then added whether it shows or not, and closing it
 * merely hides it. The records and the list rows are added and dropped together, so a row number
 * leads straight to the record behind it. Windows are found through a shared map, from which they
 * remove themselves when destroyed.
 */
#include "plugins/Comp/MonitorHitWnd.h"

#include <cstring>
#include <map>

#include "app/ui/PluginRecords.h"
#include "plugins/Comp/ControlColors.h"
#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "platform/ui/ListCtrl.h"

namespace {

constexpr WPARAM kOpenStock = 4096;

std::map<int, CMonitorHitWnd*>& Windows() {
    static std::map<int, CMonitorHitWnd*> windows;
    return windows;
}

UINT CompileDragMessage() {
    static const UINT id = RegisterWindowMessage("Compile Drag Data");
    return id;
}

DialogTemplate HitTemplate(int kind) {
    using namespace layout;
    DialogTemplate t = Dialog(kind == 29903 ? "预警结果" : "选股监控结果", 400, 200);
    // WS_VISIBLE is left out, so creating the window does not show it; ShowWithoutFocus does that
    // later.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    List(t, CMonitorHitWnd::IDC_HITS, 0, 0, 400, 200);
    return t;
}

}  // namespace

CMonitorHitWnd::CMonitorHitWnd(int kind) : m_template(HitTemplate(kind)), m_kind(kind) {}

CMonitorHitWnd* CMonitorHitWnd::Find(int kind) {
    // Uses find because indexing the map would insert a null entry for a kind that has no window
    // yet.
    auto it = Windows().find(kind);
    return it != Windows().end() && it->second->GetSafeHwnd() ? it->second : nullptr;
}

CMonitorHitWnd* CMonitorHitWnd::For(int kind) {
    if (CMonitorHitWnd* window = Find(kind)) return window;
    auto* window = new CMonitorHitWnd(kind);
    HWND main = FormulaHostLink::Get().MainWindow();
    // The window enters the map after it has been created, so a failed creation leaves no dead
    // pointer and the next call tries again.
    if (!window->CreateIndirect(&window->m_template, main ? CWnd::FromHandle(main) : nullptr)) {
        delete window;
        return nullptr;
    }
    Windows()[kind] = window;
    return window;
}

void CMonitorHitWnd::DestroyAll() {
    // Runs over a copy because destroying a window makes PostNcDestroy erase its entry from the
    // map.
    const std::map<int, CMonitorHitWnd*> windows = Windows();
    for (const auto& [kind, window] : windows)
        if (window->GetSafeHwnd()) window->DestroyWindow();
    Windows().clear();
}

BOOL CMonitorHitWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    CControlColors::Get().ColorLists(this);
    m_pList = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_HITS));
    // Without the list control the window still works as a store: Add keeps the records and skips
    // the rows.
    if (m_pList) {
        m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        const char* const columns[] = {"时间", "代码", "名称", "任务", "条件", "价格"};
        for (int i = 0; i < 6; ++i) m_pList->InsertColumn(i, columns[i], LVCFMT_LEFT, i == 4 ? 150 : 70);
    }
    return FALSE;  // made hidden by a hit: the focus stays where it is
}

void CMonitorHitWnd::Add(const Line& line) {
    // At the limit the oldest record and row 0 go together; dropping one without the other would
    // make a double click open the wrong stock.
    if (static_cast<int>(m_lines.size()) >= kMaxLines) {
        m_lines.erase(m_lines.begin());
        if (m_pList) m_pList->DeleteItem(0);
    }
    m_lines.push_back(line);
    if (!m_pList) return;
    const int row = m_pList->InsertItem(m_pList->GetItemCount(), line.time);
    const CString* cells[] = {&line.code, &line.name, &line.task, &line.condition, &line.price};
    for (int i = 0; i < 5; ++i) m_pList->SetItemText(row, i + 1, *cells[i]);
    // Scrolls to the newest hit, without partial visibility being enough.
    m_pList->EnsureVisible(row, FALSE);
}

void CMonitorHitWnd::ShowWithoutFocus() {
    // SW_SHOWNOACTIVATE keeps the user's current window active; a window already shown is left as
    // it is.
    if (!IsWindowVisible()) ShowWindow(SW_SHOWNOACTIVATE);
}

void CMonitorHitWnd::OpenLine(int row) {
    // Also covers a double click on empty space, where the list reports -1 as the selected row.
    if (row < 0 || row >= static_cast<int>(m_lines.size())) return;
    // The zeroed record supplies the end of the text, as the copy below stops one byte short of
    // the field.
    WizardSelection selection{};
    std::memcpy(selection.code, &m_lines[row].stock, sizeof selection.code);
    std::memcpy(selection.text, m_lines[row].code.GetString(),
                std::min<size_t>(static_cast<size_t>(m_lines[row].code.GetLength()), sizeof selection.text - 1));
    HWND main = FormulaHostLink::Get().MainWindow();
    if (main && ::IsWindow(main)) ::SendMessage(main, CompileDragMessage(), kOpenStock, reinterpret_cast<LPARAM>(&selection));
}

BOOL CMonitorHitWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_HITS && header->code == NM_DBLCLK && m_pList) {
        OpenLine(m_pList->GetNextItem(-1, LVNI_SELECTED));
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// Closing only hides: the hits stay for the next time it shows.
void CMonitorHitWnd::OnCancel() { ShowWindow(SW_HIDE); }

void CMonitorHitWnd::PostNcDestroy() {
    // Looks for the pointer itself, so an entry that belongs to another window stays.
    for (auto it = Windows().begin(); it != Windows().end(); ++it)
        if (it->second == this) {
            // Erasing invalidates the iterator, so the loop must end here.
            Windows().erase(it);
            break;
        }
    // For made the object with new, and it frees itself once its window is gone.
    delete this;
}

HBRUSH CMonitorHitWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The shared colours come first; where they offer no brush, the dialog's normal colouring
    // applies.
    if (CBrush* brush = CControlColors::Get().Answer(pDC, nCtlColor)) return brush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
