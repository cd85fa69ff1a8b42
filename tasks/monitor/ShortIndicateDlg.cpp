/*
 * Shows the quick alarms of GetIndicatorMonitor(0) in a four-column report list and passes
 * deletions back to that monitor. OnInitDialog fills the list once through AddRow, and afterwards
 * the two delete handlers keep rows and tasks in step by changing both. Rows hold raw task
 * pointers, so a row must not outlive its task. Both handlers make their change through
 * ChangeQuickAlarms, which keeps the monitor stopped while its tasks change.
 */
#include "tasks/monitor/ShortIndicateDlg.h"

#include "app/PeriodTable.h"
#include "data/StockInfo.h"
#include "platform/ui/Resources.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/TaskItems.h"

namespace {

// With this period code the length is not in the code itself but in a separate count and unit; see
// PeriodText.
constexpr int kCustomPeriod = 9;

ResourceRegistrar s_shortIndicateDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CShortIndicateDlg::IDD;
    t.caption = "快速预警列表";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 320, 200};
    t.items = {
        DialogItem(WC_LISTVIEW, CShortIndicateDlg::IDC_TASK_LIST, "",
                   kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {5, 5, 310, 165}),
        DialogItem("Button", CShortIndicateDlg::IDC_DELETE, "删除", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {155, 178, 48, 14}),
        DialogItem("Button", CShortIndicateDlg::IDC_DELETE_ALL, "删除所有", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {210, 178, 48, 14}),
        DialogItem("Button", CShortIndicateDlg::IDC_CLOSE, "关闭", kShown | WS_TABSTOP | BS_PUSHBUTTON,
                   {265, 178, 48, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

struct Column {
    const char* caption;
    int width;
};
constexpr Column kColumns[] = {{"预警条件", 180}, {"预警类型", 80}, {"监控品种", 80}, {"周期", 60}};

// Stops the indicator alarm monitor around a change of its list and starts
// it again when it had a worker.
template <typename Change>
void ChangeQuickAlarms(Change change) {
    CFormulaMonitor* monitor = GetIndicatorMonitor(0);
    // Read before StopAll and the change, so the restart depends on the state on entry. Deleting
    // the last task therefore still ends in Start.
    const BOOL running = monitor->HasTasks();
    monitor->StopAll();
    change(*monitor);
    if (running) monitor->Start();
}

}  // namespace

IMPLEMENT_DYNAMIC(CShortIndicateDlg, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CShortIndicateDlg, CNuvBaseDialog)
    ON_BN_CLICKED(IDC_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_DELETE_ALL, OnDeleteAll)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_TASK_LIST, OnListChanged)
END_MESSAGE_MAP()

CShortIndicateDlg::CShortIndicateDlg(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}

// An unlisted type gives an empty string, which leaves the cell blank.
CString CShortIndicateDlg::TypeText(int formulaType) {
    switch (formulaType) {
    case 1: return "技术指标";
    case 2: return "条件选股";
    case 4: return "交易系统";
    case 8: return "五彩Ｋ线";
    case 17: return "组合条件";
    case 18: return "当日行情";
    default: return CString();
    }
}

// Code 9 builds the text from count and unit: (9, 5, 192) gives "5分钟" and (9, 3, 16) gives "3日",
// while an unlisted unit gives an empty text. For other codes count and unit are ignored and the
// name comes from PeriodToCycle, whose two numeric results are not needed here.
CString CShortIndicateDlg::PeriodText(int periodCode, int count, int unit) {
    if (periodCode != kCustomPeriod) {
        CString name;
        WORD multiple = 0, barUnit = 0;
        PeriodToCycle(periodCode, &multiple, &barUnit, &name);
        return name;
    }
    switch (unit) {
    case 16: return CString::Formatted("%i日", count);
    case 192: return CString::Formatted("%i分钟", count);
    case 224: return CString::Formatted("%i秒", count);
    default: return CString();
    }
}

BOOL CShortIndicateDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // The control has to be attached to m_list before styles, columns and rows can be set through
    // it.
    m_list.SubclassDlgItem(IDC_TASK_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        m_list.InsertColumn(i, kColumns[i].caption, LVCFMT_LEFT, kColumns[i].width);
    for (MonitorTask* task : GetIndicatorMonitor(0)->GetQuickAlarms())
        if (task) AddRow(*task);
    return TRUE;
}

void CShortIndicateDlg::AddRow(MonitorTask& task) {
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    const CString name(std::string_view(task.schedule.m_szName, strnlen(task.schedule.m_szName, sizeof task.schedule.m_szName)));
    const int row = m_list.InsertItem(m_list.GetItemCount(), name);
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(&task));
    const CGroupItem* item = task.descriptor.m_pItem.get();
    if (item) m_list.SetItemText(row, 1, TypeText(ItemFormulaType(*item)));
    const auto* stocks = task.descriptor.m_stockSet.GetStocks();
    // A task without stocks keeps its name and type but leaves both the stock and the period cells
    // blank.
    if (!stocks || stocks->empty()) return;
    StockInfo first;
    // A task may watch several stocks; the row names just the first of them.
    first.FromRecord(stocks->front());
    m_list.SetItemText(row, 2, first.GetName());
    if (item) m_list.SetItemText(row, 3, PeriodText(item->m_wMarker, item->m_nCycle[0], item->m_nCycle[1]));
}

void CShortIndicateDlg::OnDelete() {
    const int row = m_list.GetSelectionMark();
    if (row < 0) return;
    // The task pointer is read from the row before DeleteItem takes the row and its item data
    // away. The lambda copies the pointer, so it does not depend on the list.
    if (auto* task = reinterpret_cast<MonitorTask*>(m_list.GetItemData(row)))
        ChangeQuickAlarms([task](CFormulaMonitor& monitor) { monitor.RemoveTask(task); });
    m_list.DeleteItem(row);
}

void CShortIndicateDlg::OnDeleteAll() {
    // The rows go first, so none is left pointing at a task that ClearTasks removes.
    m_list.DeleteAllItems();
    ChangeQuickAlarms([](CFormulaMonitor& monitor) { monitor.ClearTasks(0); });
}

void CShortIndicateDlg::OnListChanged(NMHDR*, LRESULT* result) { *result = 0; }
