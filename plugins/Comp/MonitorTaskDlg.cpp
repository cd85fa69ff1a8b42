/*
 * Lets the user manage the monitoring tasks of one kind and start or stop the monitor that runs
 * them. The list dialog works through the host's task services and fills itself again after a
 * change, so it shows what is stored. The edit dialog loads a task into its controls, checks and
 * reads them back on OK, and stays open until the task has been saved. Starting, stopping and
 * asking for the state go to the program as a small record that carries the kind.
 */
#include "plugins/Comp/MonitorTaskDlg.h"

#include <cstdlib>
#include <ctime>

#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "platform/Profile.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr WPARAM kMonitorStartStop = 29903;
constexpr WPARAM kMonitorState = 101;
constexpr int kIndicatorKind = 29903;
constexpr UINT_PTR kStateTimer = 1;
const char* const kKinds[] = {"大于", "小于", "等于", "介于", "上穿", "下穿"};

// The record of "Compile Data" 29903 and 101: the kind at word 3, the stop
// flag at word 4.
struct MonitorTaskRecord {
    int32_t words[5] = {};
};

const char* TitleOf(int kind) { return kind == kIndicatorKind ? "新版预警系统" : "选股监控"; }
const char* AutoStartKey(int kind) { return kind == kIndicatorKind ? "自动启动预警" : "自动启动选股"; }

// Without a host the folder is empty and the path becomes relative to the current directory.
CString AdvanceFile() {
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    return CString(host ? host->programFolder() : "") + "Setting/AdvanceFile.cfg";
}

void Say(CWnd* owner, const char* text) { ::MessageBox(owner->GetSafeHwnd(), text, "提示", MB_OK | MB_ICONWARNING); }

DialogTemplate TaskListTemplate(int kind) {
    using namespace layout;
    using D = CMonitorTaskDlg;
    DialogTemplate t = Dialog(TitleOf(kind), 330, 200);
    List(t, D::IDC_TASKS, 7, 7, 250, 160);
    const UINT ids[] = {D::IDC_NEW, D::IDC_EDIT, D::IDC_DELETE, D::IDC_ENABLE, D::IDC_START, D::IDC_STOP};
    const char* const texts[] = {"新建", "修改", "删除", "启用", "启动", "停止"};
    // Buttons stand 20 units apart, and the last two are pushed down 8 more to set start and stop
    // apart: the fourth is at 67, the fifth at 95.
    for (int i = 0; i < 6; ++i) Button(t, ids[i], texts[i], 270, 7 + i * 20 + (i >= 4 ? 8 : 0));
    Static(t, "", 7, 174, 120, 10, D::IDC_STATE);
    Check(t, D::IDC_AUTO_START, "程序启动时自动运行", 130, 174, 100);
    Button(t, IDCANCEL, "关闭", 270, 179);
    return t;
}

DialogTemplate TaskEditTemplate() {
    using namespace layout;
    using D = CMonitorTaskEditDlg;
    DialogTemplate t = Dialog("预警任务", 300, 222);
    Static(t, "任务名称", 7, 9, 40, 10);
    Edit(t, D::IDC_NAME, 50, 7, 120);
    Static(t, "条件公式", 7, 27, 40, 10);
    Combo(t, D::IDC_FORMULA, 50, 25, 120);
    Static(t, "周期", 180, 27, 20, 10);
    Combo(t, D::IDC_PERIOD, 204, 25, 50);
    Static(t, "指标线", 7, 45, 40, 10);
    Edit(t, D::IDC_LINE, 50, 43, 40);
    Combo(t, D::IDC_KIND, 96, 43, 40);
    Edit(t, D::IDC_OTHER, 142, 43, 40);
    Static(t, "股票代码", 7, 63, 40, 10);
    Edit(t, D::IDC_STOCKS, 50, 61, 240);
    Check(t, D::IDC_SOUND, "声音", 7, 82, 36);
    Edit(t, D::IDC_SOUND_FILE, 50, 80, 120);
    Check(t, D::IDC_ALARM_LIST, "加入预警列表", 7, 100, 70);
    Check(t, D::IDC_KEEP, "持续监控", 84, 100, 60);
    Check(t, D::IDC_POPUP, "弹出结果窗口", 150, 100, 70);
    Check(t, D::IDC_TIME_WINDOW, "时间段", 7, 118, 40);
    Edit(t, D::IDC_WINDOW_START, 50, 116, 40);
    Static(t, "至", 94, 118, 10, 10);
    Edit(t, D::IDC_WINDOW_END, 106, 116, 40);
    Static(t, "请求K线数", 7, 136, 44, 10);
    Edit(t, D::IDC_BARS, 54, 134, 40);
    Button(t, IDOK, "确定", 180, 200);
    Button(t, IDCANCEL, "取消", 240, 200);
    return t;
}

struct PeriodName {
    int code;
    const char* name;
};
// The combo box holds these in this order, so its index is a position in this table; the task
// stores the code beside the name.
constexpr PeriodName kPeriods[] = {{6, "日线"}, {7, "周线"}, {8, "月线"}, {1, "1分钟"},
                                   {2, "5分钟"}, {3, "15分钟"}, {4, "30分钟"}, {5, "60分钟"}};

// "HH:MM" as the program keeps a time of day: seconds since 1970 whose
// local time of day it is. False for anything else.
bool ReadTimeOfDay(const CString& text, int32_t& seconds) {
    int hour = -1, minute = -1;
    char rest = 0;
    // The %c catches anything after the minutes: "09:30" reads two items and passes, "09:30x"
    // reads three and is refused.
    if (std::sscanf(text.GetString(), "%d:%d%c", &hour, &minute, &rest) != 2 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59)
        return false;
    std::tm day{};
    day.tm_year = 70;
    day.tm_mon = 0;
    day.tm_mday = 2;  // a whole day after the epoch: no time zone makes it negative
    day.tm_hour = hour;
    day.tm_min = minute;
    // With -1, mktime works out for itself whether daylight saving time applies on that day.
    day.tm_isdst = -1;
    // Each time gets the same date, so two results compare as times of day. In UTC, 09:30 gives
    // 86400 + 34200 = 120600.
    seconds = static_cast<int32_t>(std::mktime(&day));
    return true;
}

CString TimeOfDayText(int32_t seconds) {
    // The reverse of ReadTimeOfDay: the date is dropped and the local hour and minute remain, so
    // 120600 in UTC reads 09:30.
    const std::time_t time = seconds;
    std::tm local{};
    localtime_r(&time, &local);
    return CString::Formatted("%02d:%02d", local.tm_hour, local.tm_min);
}

}  // namespace

// The template is a member because the dialog base keeps a pointer to it, which must stay valid
// until the dialog is run.
CMonitorTaskDlg::CMonitorTaskDlg(CWnd* parent, int kind) : m_template(TaskListTemplate(kind)), m_kind(kind) {
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_template;
}

BOOL CMonitorTaskDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    m_pTasks = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_TASKS));
    if (m_pTasks) {
        m_pTasks->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        m_pTasks->InsertColumn(0, "任务", LVCFMT_LEFT, 240);
        m_pTasks->InsertColumn(1, "状态", LVCFMT_LEFT, 100);
    }
    // Each kind has its own key, and a missing entry counts as off.
    CheckDlgButton(IDC_AUTO_START, GetPrivateProfileInt("选项", AutoStartKey(m_kind), 0, AdvanceFile()) ? BST_CHECKED
                                                                                                       : BST_UNCHECKED);
    FillTasks();
    ShowState();
    // The monitor's workers leave a while after a stop: the state follows.
    SetTimer(kStateTimer, 300, nullptr);
    return TRUE;
}

void CMonitorTaskDlg::OnTimer(UINT_PTR id) {
    // Asks again on each tick, so the text also changes when the monitor stops by itself.
    if (id == kStateTimer) ShowState();
}

void CMonitorTaskDlg::FillTasks() {
    if (!m_pTasks) return;
    // Tasks() is used without a test here; OpenMonitorTasks makes sure it exists before the dialog
    // opens.
    FormulaHostLink::Get().Tasks()->listMonitorTasks(m_kind, &m_tasks);
    m_pTasks->DeleteAllItems();
    for (int row = 0; row < static_cast<int>(m_tasks.size()); ++row) {
        const MonitorTaskEntry& task = m_tasks[row];
        // Row n is filled from m_tasks[n], and SelectedTask relies on that to turn a row into a
        // task.
        m_pTasks->InsertItem(row, task.name);
        m_pTasks->SetItemText(row, 1, !task.readable ? "无法读取" : task.enabled ? "启用" : "停用");
    }
}

int CMonitorTaskDlg::SelectedTask() const {
    const int row = m_pTasks ? m_pTasks->GetNextItem(-1, LVNI_SELECTED) : -1;
    // Answers -1 for no list, no selection or a row beyond the tasks, so callers need just one
    // test.
    return row >= 0 && row < static_cast<int>(m_tasks.size()) ? row : -1;
}

void CMonitorTaskDlg::EditTask(bool fresh) {
    const FormulaTaskServices* tasks = FormulaHostLink::Get().Tasks();
    // A new task starts from the defaults of MonitorTaskSpec; an existing one is read over them.
    MonitorTaskSpec task;
    if (!fresh) {
        const int row = SelectedTask();
        if (row < 0) return Say(this, "请先选择一个任务。");
        // An unreadable file opens empty under its name: only a save
        // writes it.
        if (!tasks->readMonitorTask(m_kind, m_tasks[row].name, &task)) task.name = m_tasks[row].name;
    }
    CMonitorTaskEditDlg editor(this, m_kind, task);
    // OK ends the editor after a successful save, so after a cancel the list needs no refresh.
    if (editor.DoModal() == IDOK) FillTasks();
}

void CMonitorTaskDlg::DeleteTask() {
    const int row = SelectedTask();
    if (row < 0) return Say(this, "请先选择一个任务。");
    const CString question = CString::Formatted("删除任务“%s”吗？", m_tasks[row].name.GetString());
    // Any answer but yes, closing the box included, keeps the task.
    if (::MessageBox(GetSafeHwnd(), question, TitleOf(m_kind), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    FormulaHostLink::Get().Tasks()->removeMonitorTask(m_kind, m_tasks[row].name);
    FillTasks();
}

void CMonitorTaskDlg::ToggleTask() {
    const int row = SelectedTask();
    // The enabled flag of an unreadable task means nothing, so there is nothing to flip.
    if (row < 0 || !m_tasks[row].readable) return Say(this, "请先选择一个可以读取的任务。");
    FormulaHostLink::Get().Tasks()->enableMonitorTask(m_kind, m_tasks[row].name, m_tasks[row].enabled ? 0 : 1);
    // Reads the list again instead of changing the cell, so the row shows the state as it is
    // stored.
    FillTasks();
}

void CMonitorTaskDlg::StartOrStop(bool stop) {
    // The words start at zero, so those not set here go out as 0.
    MonitorTaskRecord record;
    record.words[3] = m_kind;
    record.words[4] = stop ? 1 : 0;
    FormulaHostLink::Get().AskProgram(kMonitorStartStop, &record);
    // Shows the state at once; since the workers may take a while to leave, the timer corrects it
    // later.
    ShowState();
}

void CMonitorTaskDlg::ShowState() {
    MonitorTaskRecord record;
    record.words[3] = m_kind;
    // A nonzero answer means running. This request sets the kind alone, as the stop flag has no
    // part in it.
    const bool running = FormulaHostLink::Get().AskProgram(kMonitorState, &record) != 0;
    SetDlgItemText(IDC_STATE, running ? "状态：运行中" : "状态：已停止");
}

void CMonitorTaskDlg::SetAutoStart() {
    const bool on = IsDlgButtonChecked(IDC_AUTO_START) == BST_CHECKED;
    // The box takes effect when clicked, because this dialog has no OK button that could save it
    // later.
    WritePrivateProfileString("选项", AutoStartKey(m_kind), on ? "1" : "0", AdvanceFile());
}

BOOL CMonitorTaskDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Notifications other than a click go to the base class, so they cannot start an action by
    // carrying a button's id.
    if (HIWORD(wParam) != BN_CLICKED) return CPluginDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_NEW: EditTask(true); return TRUE;
    case IDC_EDIT: EditTask(false); return TRUE;
    case IDC_DELETE: DeleteTask(); return TRUE;
    case IDC_ENABLE: ToggleTask(); return TRUE;
    case IDC_START: StartOrStop(false); return TRUE;
    case IDC_STOP: StartOrStop(true); return TRUE;
    case IDC_AUTO_START: SetAutoStart(); return TRUE;
    default: return CPluginDialog::OnCommand(wParam, lParam);
    }
}

CMonitorTaskEditDlg::CMonitorTaskEditDlg(CWnd* parent, int kind, const MonitorTaskSpec& task)
    : m_task(task), m_template(TaskEditTemplate()), m_kind(kind) {
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_template;
}

BOOL CMonitorTaskEditDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    FormulaHostLink& link = FormulaHostLink::Get();
    SetDlgItemText(IDC_NAME, m_task.name);
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FORMULA))) {
        // The two types are joined as bits in one request, so indicators and condition formulas
        // share the combo box. ReadFields uses the combo's index as an index into m_formulas, so
        // both must keep the same order.
        m_formulas = link.List(2 | 1);
        int chosen = 0;
        for (size_t i = 0; i < m_formulas.size(); ++i) {
            const FormulaFields fields = link.Read(m_formulas[i]);
            combo->AddString(fields.name);
            // The type is compared too, since the same name can exist under both types. With no
            // match the first formula is preselected.
            if (fields.name.CompareNoCase(m_task.item.formula) == 0 && fields.type == m_task.item.type)
                chosen = static_cast<int>(i);
        }
        // With an empty library nothing is selected, and ReadFields then refuses to go on.
        if (!m_formulas.empty()) combo->SetCurSel(chosen);
    }
    if (auto* periods = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PERIOD))) {
        int chosen = 0;
        for (int i = 0; i < static_cast<int>(std::size(kPeriods)); ++i) {
            periods->AddString(kPeriods[i].name);
            // A period code not in the table leaves 0, which preselects the daily line.
            if (kPeriods[i].code == m_task.item.period) chosen = i;
        }
        periods->SetCurSel(chosen);
    }
    if (auto* kinds = dynamic_cast<CComboBox*>(GetDlgItem(IDC_KIND))) {
        for (const char* kind : kKinds) kinds->AddString(kind);
        // The combo has entries 0 to 5. Kind 8, used for condition formulas, has none, so 上穿 at
        // index 4 is shown.
        kinds->SetCurSel(m_task.item.kind >= 0 && m_task.item.kind < 6 ? m_task.item.kind : 4);
    }
    // For kind 8 no line is compared, so the stored line name is not shown.
    SetDlgItemText(IDC_LINE, m_task.item.kind == 8 ? "" : m_task.item.lineA.GetString());
    SetDlgItemText(IDC_OTHER, m_task.item.lineB);
    CString stocks;
    // Joins the codes with commas, with none before the first; ReadFields splits the text the same
    // way.
    for (size_t i = 0; i < m_task.stocks.size(); ++i) stocks += (i ? "," : "") + m_task.stocks[i];
    SetDlgItemText(IDC_STOCKS, stocks);
    // There is no separate flag for the sound: an empty file name means off.
    CheckDlgButton(IDC_SOUND, m_task.soundFile.IsEmpty() ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemText(IDC_SOUND_FILE, m_task.soundFile);
    CheckDlgButton(IDC_ALARM_LIST, m_task.addToAlarmList ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_KEEP, m_task.keepMonitoring ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_POPUP, m_task.popUp ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TIME_WINDOW, m_task.timeWindow ? BST_CHECKED : BST_UNCHECKED);
    // When no time window is set the fields still get usual trading hours, ready for when the box
    // is ticked.
    SetDlgItemText(IDC_WINDOW_START, m_task.timeWindow ? TimeOfDayText(m_task.windowStart).GetString() : "09:30");
    SetDlgItemText(IDC_WINDOW_END, m_task.timeWindow ? TimeOfDayText(m_task.windowEnd).GetString() : "15:00");
    SetDlgItemText(IDC_BARS, CString::Formatted("%d", m_task.barsToRequest));
    return TRUE;
}

// Reads the controls straight into m_task and stops at the first wrong one with a message. After
// false m_task may be partly changed, so it must not be saved; the next try reads the fields from
// the start.
bool CMonitorTaskEditDlg::ReadFields() {
    CString text;
    GetDlgItemText(IDC_NAME, text);
    m_task.name = text.Trim();
    // Besides the length, this refuses names that cannot serve as a Windows file name, and the two
    // that mean a folder.
    if (m_task.name.IsEmpty() || m_task.name.GetLength() > 31 || m_task.name == "." || m_task.name == ".." ||
        m_task.name.FindOneOf("\\/:*?\"<>|") >= 0) {
        Say(this, "任务名称不能为空，最长31个字节，不能是“.”或“..”，也不能含有 \\ / : * ? \" < > | 。");
        return false;
    }
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FORMULA));
    const int chosen = combo ? combo->GetCurSel() : -1;
    // Covers a missing control and an empty selection, both -1, before the index is used.
    if (chosen < 0 || chosen >= static_cast<int>(m_formulas.size())) {
        Say(this, "请选择条件公式。");
        return false;
    }
    // The task stores the formula's name and type, not its library value, and OnInitDialog finds
    // it again by those two.
    const FormulaFields fields = FormulaHostLink::Get().Read(m_formulas[chosen]);
    m_task.item.formula = fields.name;
    m_task.item.type = fields.type;
    auto* periods = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PERIOD));
    const int period = periods ? periods->GetCurSel() : 0;
    // An index outside the table falls back to the first entry, the daily line with code 6.
    m_task.item.period = kPeriods[period >= 0 && period < static_cast<int>(std::size(kPeriods)) ? period : 0].code;
    GetDlgItemText(IDC_LINE, text);
    m_task.item.lineA = text.Trim();
    GetDlgItemText(IDC_OTHER, text);
    m_task.item.lineB = text.Trim();
    // A condition formula needs no comparison, so the line fields may stay empty; an indicator
    // must have both sides.
    if (fields.type == 2) {
        m_task.item.kind = 8;  // the condition's last line holds
    } else {
        auto* kinds = dynamic_cast<CComboBox*>(GetDlgItem(IDC_KIND));
        // GetCurSel gives -1 with nothing selected, which is raised to 0 so the kind stays within
        // the list.
        m_task.item.kind = kinds ? std::max(0, kinds->GetCurSel()) : 4;
        if (m_task.item.lineA.IsEmpty() || m_task.item.lineB.IsEmpty()) {
            Say(this, "请输入指标线和比较的数值或指标线。");
            return false;
        }
    }
    GetDlgItemText(IDC_STOCKS, text);
    m_task.stocks.clear();
    // Splits at commas and drops empty pieces: "A, ,B" gives A and B. The step to end + 1 passes
    // the text's length after the last piece, which ends the loop.
    for (int start = 0; start <= text.GetLength();) {
        int end = text.Find(',', start);
        if (end < 0) end = text.GetLength();
        const CString code = CString(text.Mid(start, end - start)).Trim();
        if (!code.IsEmpty()) m_task.stocks.push_back(code);
        start = end + 1;
    }
    if (m_task.stocks.empty()) {
        Say(this, "请输入要监控的股票代码，以逗号分隔。");
        return false;
    }
    GetDlgItemText(IDC_SOUND_FILE, text);
    // Clearing the box drops the file name, as the empty name is what marks the sound as off.
    m_task.soundFile = IsDlgButtonChecked(IDC_SOUND) == BST_CHECKED ? text.Trim() : CString();
    m_task.addToAlarmList = IsDlgButtonChecked(IDC_ALARM_LIST) == BST_CHECKED;
    m_task.keepMonitoring = IsDlgButtonChecked(IDC_KEEP) == BST_CHECKED;
    m_task.popUp = IsDlgButtonChecked(IDC_POPUP) == BST_CHECKED;
    m_task.timeWindow = IsDlgButtonChecked(IDC_TIME_WINDOW) == BST_CHECKED;
    // The two times are read when the box is ticked; otherwise they keep their old values and bad
    // text in the fields does no harm.
    if (m_task.timeWindow) {
        CString start, end;
        GetDlgItemText(IDC_WINDOW_START, start);
        GetDlgItemText(IDC_WINDOW_END, end);
        // Both times carry the same date, so equal ones pass while a window across midnight, such
        // as 22:00 to 02:00, is refused.
        if (!ReadTimeOfDay(start.Trim(), m_task.windowStart) || !ReadTimeOfDay(end.Trim(), m_task.windowEnd) ||
            m_task.windowStart > m_task.windowEnd) {
            Say(this, "时间段写作 09:30 至 15:00，起始不能晚于终止。");
            return false;
        }
    }
    GetDlgItemText(IDC_BARS, text);
    // Text that is not a number reads as 0 and so fails the lower limit; digits followed by other
    // characters count as the number.
    const int bars = std::atoi(text.GetString());
    if (bars < 65 || bars > 10000) {
        Say(this, "请求K线数必须在65到10000之间。");
        return false;
    }
    m_task.barsToRequest = bars;
    return true;
}

void CMonitorTaskEditDlg::OnOK() {
    if (!ReadFields()) return;
    // A failed save leaves the dialog open with the input intact, so the user can change it or try
    // again.
    if (!FormulaHostLink::Get().Tasks()->writeMonitorTask(m_kind, &m_task)) {
        Say(this, CString::Formatted("任务“%s”保存失败。", m_task.name.GetString()));
        return;
    }
    CPluginDialog::OnOK();
}

void* OpenMonitorTasks(int kind) {
    FormulaHostLink& link = FormulaHostLink::Get();
    // The dialogs use the library and the task services without further tests, so this check has
    // to come first.
    if (!link.Ready() || !link.Tasks()) {
        ::MessageBox(nullptr, "公式库尚未装入，无法打开预警任务。", TitleOf(kind), MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    HWND main = link.MainWindow();
    // With no main window the dialog runs without an owner.
    CMonitorTaskDlg dialog(main ? CWnd::FromHandle(main) : nullptr, kind);
    dialog.DoModal();
    // Null comes back whether the dialog ran or not, so the caller learns nothing from the result.
    return nullptr;
}

void* StartMonitor(int kind) {
    MonitorTaskRecord record;
    // Word 4 stays 0, which asks for a start; StartOrStop sets it to 1 for a stop.
    record.words[3] = kind;
    // The program's numeric answer is passed on in the form of a pointer and must not be
    // dereferenced.
    return reinterpret_cast<void*>(FormulaHostLink::Get().AskProgram(kMonitorStartStop, &record));
}
