/*
 * Lets the user pair condition formulas with stocks, hands those pairs to the program as a watch,
 * and lists the hits that come back. There is one modeless window at a time. Open creates it,
 * closing hides it, and Destroy stops the watch and removes it. Start turns the edited conditions
 * into a Watch, whose task list the program reads by address while it runs. Hits arrive in
 * WindowProc as a registered message, and TakeHit's return value tells the program how to report
 * each one. Because the program may go on reading after a stop, a Watch is parked in
 * StoppedWatches until a later start succeeds.
 */
#include "plugins/Comp/ConditionAlarmDlg.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "app/LargeSettings.h"
#include "app/ui/TaskPluginRecords.h"
#include "data/StockInfo.h"
#include "plugins/Comp/ControlColors.h"
#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "platform/LeakCheck.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"
#include "tasks/IntelligentSelectTask.h"

namespace {

// The first three codes go out to the program through AskProgram. kHit and kBringUp come in as the
// wParam of the registered message.
constexpr WPARAM kRegisterAlarmText = 28;
constexpr WPARAM kStartWatch = 25;
constexpr WPARAM kStopWatch = 26;
constexpr WPARAM kHit = 0;
constexpr WPARAM kBringUp = 5;
// Used both to list the formulas offered in the combo and as the type of each task item, so the
// two must agree.
constexpr int kConditionType = 2;
constexpr int kDayPeriod = 6;
constexpr int kDefaultInterval = 30;
// Both intervals are in seconds. ReadInterval accepts 1 to 3600 inclusive.
constexpr int kMaxInterval = 3600;

// Set by Open once the window exists and cleared by PostNcDestroy. It is returned by reference so
// that both can assign to it.
CConditionAlarmDlg*& TheWindow() {
    static CConditionAlarmDlg* window = nullptr;
    return window;
}

// The id is known only at run time, which is why WindowProc compares it with an if instead of a
// case label. The string is the contract with the sender and must not change on one side alone.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

void Say(CWnd* owner, const char* text) { ::MessageBox(owner->GetSafeHwnd(), text, "预警系统", MB_OK | MB_ICONWARNING); }

DialogTemplate AlarmTemplate() {
    using namespace layout;
    using D = CConditionAlarmDlg;
    DialogTemplate t = Dialog("预警系统", 420, 290);
    // WS_VISIBLE is left out, so creating the window does not show it; OpenConditionAlarm or a
    // kBringUp message does.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    Static(t, "条件公式", 7, 9, 36, 10);
    Combo(t, D::IDC_FORMULA, 46, 7, 120);
    Static(t, "股票代码", 174, 9, 36, 10);
    Edit(t, D::IDC_STOCKS, 212, 7, 200);
    Check(t, D::IDC_ONCE, "报警一次", 7, 27, 50);
    Check(t, D::IDC_SOUND, "声音", 62, 27, 36);
    Check(t, D::IDC_LOG, "记录", 102, 27, 36);
    Button(t, D::IDC_ADD, "加入条件", 300, 24, 54);
    Button(t, D::IDC_REMOVE, "删除条件", 358, 24, 54);
    List(t, D::IDC_CONDITIONS, 7, 44, 406, 70);
    Static(t, "间隔(秒)", 7, 123, 36, 10);
    Edit(t, D::IDC_INTERVAL, 46, 121, 36);
    Button(t, D::IDC_START, "启动", 246, 119, 50);
    Button(t, D::IDC_STOP, "停止", 300, 119, 50);
    // This label has an id, unlike the other labels, because ShowState rewrites its text.
    Static(t, "", 90, 123, 150, 10, D::IDC_STATE);
    List(t, D::IDC_HITS, 7, 140, 406, 124);
    Button(t, IDCANCEL, "关闭", 363, 270);
    return t;
}

// The day after today (yyyymmdd): the watch's end date, so that today's bar
// counts.
int32_t Tomorrow() {
    std::time_t now = std::time(nullptr) + 24 * 60 * 60;
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. On 31 December 2024 the shifted time gives 125,
    // 0 and 1, so the result is 20250101.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The codes of a typed list (commas or spaces between them).
std::vector<CString> SplitCodes(const CString& text) {
    std::vector<CString> codes;
    CString code;
    // The loop runs one step past the end and treats that step as a comma, which flushes the last
    // code. In "A1, B2" the comma ends A1, the space finds an empty code and adds nothing, and the
    // extra step adds B2.
    for (int i = 0; i <= text.GetLength(); ++i) {
        const char c = i < text.GetLength() ? text[i] : ',';
        if (c == ',' || c == ' ' || c == ';') {
            if (!code.IsEmpty()) codes.push_back(code);
            code = CString();
        } else {
            code += c;
        }
    }
    return codes;
}

const char* YesNo(bool on) { return on ? "是" : "否"; }

}  // namespace

// The conditions as a running watch holds them: the program reads the task
// list and its descriptors until its worker has ended.
struct CConditionAlarmDlg::Watch {
    // The three members run in parallel: conditions[i], tasks[i] and list[i] describe the same
    // condition. TakeHit depends on this when it looks up a hit by its task index.
    std::vector<Condition> conditions;
    // Owns the tasks, while list merely points at them. Each task has its own allocation, so its
    // address stays the same when this vector grows.
    std::vector<std::unique_ptr<IntelligentTask>> tasks;
    IntelligentTaskList list;

    // Descriptors come from the host's newTask and must go back through its freeTask. This also
    // cleans up a start that fails halfway: if the third descriptor cannot be made, the first two
    // are released here.
    ~Watch() {
        const FormulaPluginHost* host = FormulaHostLink::Get().Host();
        for (auto& task : tasks)
            if (host && task->m_pDescriptor) host->freeTask(task->m_pDescriptor);
    }
};

namespace {

// Watches that were stopped: the program's worker may still read them for
// a moment after the stop, so each is kept until a later start succeeds
// (the worker had ended then). Never destroyed at exit, for the same reason.
std::vector<std::unique_ptr<CConditionAlarmDlg::Watch>>& StoppedWatches() {
    static auto* watches = [] {
        auto* kept = new std::vector<std::unique_ptr<CConditionAlarmDlg::Watch>>;
        platform::KeepUntilExit(kept);  // outlives this library's unloading
        return kept;
    }();
    return *watches;
}

}  // namespace

CConditionAlarmDlg::CConditionAlarmDlg() : m_template(AlarmTemplate()) {}

CConditionAlarmDlg::~CConditionAlarmDlg() {
    // A watch is still held here if the window goes without Stop having run. It is parked, not
    // freed, since the program may be reading it.
    if (m_watch) StoppedWatches().push_back(std::move(m_watch));
}

CConditionAlarmDlg* CConditionAlarmDlg::Find() {
    CConditionAlarmDlg* window = TheWindow();
    // A recorded window counts only while it has a live handle.
    return window && window->GetSafeHwnd() ? window : nullptr;
}

CConditionAlarmDlg* CConditionAlarmDlg::Open() {
    if (CConditionAlarmDlg* window = Find()) return window;
    FormulaHostLink& link = FormulaHostLink::Get();
    // AddCondition uses Tasks() without checking it and relies on this gate.
    if (!link.Ready() || !link.Tasks()) return nullptr;
    auto* window = new CConditionAlarmDlg;
    HWND main = link.MainWindow();
    if (!window->CreateIndirect(&window->m_template, main ? CWnd::FromHandle(main) : nullptr)) {
        delete window;
        return nullptr;
    }
    // Recorded after creation has succeeded, so Find still answers null while OnInitDialog runs.
    // From here on PostNcDestroy is what deletes the object.
    TheWindow() = window;
    return window;
}

void CConditionAlarmDlg::Destroy() {
    CConditionAlarmDlg* window = Find();
    if (!window) return;
    // Stop comes first, so that the program is told and the watch is parked while the object still
    // exists. DestroyWindow leads to PostNcDestroy, after which the pointer is dead.
    window->Stop();
    window->DestroyWindow();
}

BOOL CConditionAlarmDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CControlColors::Get().ColorLists(this);
    FormulaHostLink& link = FormulaHostLink::Get();
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FORMULA))) {
        // AddCondition uses the combo's selection as an index into m_formulas, so the rows must
        // stay in this order.
        m_formulas = link.List(kConditionType);
        for (void* value : m_formulas) {
            const FormulaFields fields = link.Read(value);
            combo->AddString(fields.description.IsEmpty() ? fields.name : fields.name + " " + fields.description);
        }
        if (!m_formulas.empty()) combo->SetCurSel(0);
    }
    m_pConditions = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_CONDITIONS));
    if (m_pConditions) {
        m_pConditions->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        const char* const columns[] = {"条件公式", "股票", "报警一次", "声音", "记录"};
        for (int i = 0; i < 5; ++i) m_pConditions->InsertColumn(i, columns[i], LVCFMT_LEFT, i == 1 ? 220 : i == 0 ? 110 : 60);
    }
    m_pHits = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_HITS));
    if (m_pHits) {
        m_pHits->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        const char* const columns[] = {"时间", "代码", "名称", "条件"};
        for (int i = 0; i < 4; ++i) m_pHits->InsertColumn(i, columns[i], LVCFMT_LEFT, i == 3 ? 300 : 90);
    }
    // Sound and log start ticked and "once" does not, so by default a condition's hits are
    // answered with kSound, kLog and kKeepReporting together.
    CheckDlgButton(IDC_SOUND, BST_CHECKED);
    CheckDlgButton(IDC_LOG, BST_CHECKED);
    SetDlgItemText(IDC_INTERVAL, CString::Formatted("%d", kDefaultInterval));
    // The program sends this window the hits of the watch.
    link.AskProgram(kRegisterAlarmText, GetSafeHwnd());
    ShowState();
    return FALSE;
}

// Adds all or nothing: the condition is built in a local and stored only when a formula is chosen,
// every typed code is known and at least one code was given. A code typed twice is kept twice.
bool CConditionAlarmDlg::AddCondition() {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FORMULA));
    const int chosen = combo ? combo->GetCurSel() : -1;
    if (chosen < 0 || chosen >= static_cast<int>(m_formulas.size())) {
        Say(this, "请选择条件公式。");
        return false;
    }
    Condition condition;
    // The name is kept instead of the library's pointer, since Start passes the formula to the
    // host by name.
    condition.formula = FormulaHostLink::Get().Read(m_formulas[chosen]).name;
    CString text;
    GetDlgItemText(IDC_STOCKS, text);
    CString unknown;
    for (const CString& code : SplitCodes(text)) {
        const StockInfo* stock = FormulaHostLink::Get().Tasks()->findStock(code.GetString());
        if (!stock) {
            // Unknown codes are collected instead of stopping at the first, so that one message
            // can name them all.
            unknown += (unknown.IsEmpty() ? "" : ",") + code;
            continue;
        }
        condition.codes.push_back(code);
        // The pointer itself is kept, and later copied into the watch and its task. The stock
        // record must therefore outlive them.
        condition.stocks.push_back(stock);
    }
    if (!unknown.IsEmpty()) {
        Say(this, CString::Formatted("找不到股票：%s。", unknown.GetString()));
        return false;
    }
    if (condition.stocks.empty()) {
        Say(this, "请输入要预警的股票代码，以逗号分隔。");
        return false;
    }
    condition.once = IsDlgButtonChecked(IDC_ONCE) == BST_CHECKED;
    condition.sound = IsDlgButtonChecked(IDC_SOUND) == BST_CHECKED;
    condition.log = IsDlgButtonChecked(IDC_LOG) == BST_CHECKED;
    m_conditions.push_back(std::move(condition));
    ShowConditions();
    return true;
}

void CConditionAlarmDlg::RemoveCondition() {
    const int row = m_pConditions ? m_pConditions->GetNextItem(-1, LVNI_SELECTED) : -1;
    // List rows and m_conditions share their index because ShowConditions inserts in vector order.
    // GetNextItem gives -1 when nothing is selected.
    if (row < 0 || row >= static_cast<int>(m_conditions.size())) return Say(this, "请先选择一个条件。");
    m_conditions.erase(m_conditions.begin() + row);
    ShowConditions();
}

void CConditionAlarmDlg::ShowConditions() {
    if (!m_pConditions) return;
    // The list is rebuilt from m_conditions after each change, which keeps row numbers equal to
    // vector indices after a removal.
    m_pConditions->DeleteAllItems();
    for (int row = 0; row < static_cast<int>(m_conditions.size()); ++row) {
        const Condition& condition = m_conditions[row];
        CString stocks;
        for (size_t i = 0; i < condition.codes.size(); ++i) stocks += (i ? "," : "") + condition.codes[i];
        m_pConditions->InsertItem(row, condition.formula);
        m_pConditions->SetItemText(row, 1, stocks);
        m_pConditions->SetItemText(row, 2, YesNo(condition.once));
        m_pConditions->SetItemText(row, 3, YesNo(condition.sound));
        m_pConditions->SetItemText(row, 4, YesNo(condition.log));
    }
}

bool CConditionAlarmDlg::ReadInterval(int& seconds) {
    CString text;
    GetDlgItemText(IDC_INTERVAL, text);
    text.Trim();
    char* end = nullptr;
    const long value = std::strtol(text.GetString(), &end, 10);
    // A character left at end means trailing text, so "30s" is refused. A number too big for long
    // is clamped by strtol to its limit and fails the range check.
    if (text.IsEmpty() || *end || value < 1 || value > kMaxInterval) {
        Say(this, CString::Formatted("间隔必须在1到%d秒之间。", kMaxInterval));
        return false;
    }
    seconds = static_cast<int>(value);
    return true;
}

// Builds the whole watch in a local before asking the program. On any early return the local is
// destroyed with its descriptors, and the window stays in the stopped state.
void CConditionAlarmDlg::Start() {
    if (m_running) return;
    if (m_conditions.empty()) return Say(this, "请先加入预警条件。");
    int interval = 0;
    if (!ReadInterval(interval)) return;
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    auto watch = std::make_unique<Watch>();
    // A copy, because the watch can outlive this dialog and hit indices must keep referring to the
    // conditions it was started with.
    watch->conditions = m_conditions;
    const int32_t endDate = Tomorrow();
    for (const Condition& condition : watch->conditions) {
        TaskDescriptorSpec spec;
        TaskItemSpec item;
        item.formula = condition.formula;
        item.type = kConditionType;
        item.kind = 8;  // the condition's last line holds
        item.period = kDayPeriod;
        spec.items.push_back(item);
        spec.endDate = endDate;
        auto task = std::make_unique<IntelligentTask>();
        task->m_pDescriptor = host->newTask(&spec);
        if (!task->m_pDescriptor) return Say(this, "预警条件无法启动。");
        task->m_stocks = condition.stocks;
        task->m_nInterval = interval;
        // The raw pointer has to be taken before the move on the next line, which empties the
        // local. The move does not relocate the task, so the pointer stays good.
        watch->list.push_back(task.get());
        watch->tasks.push_back(std::move(task));
    }
    if (!FormulaHostLink::Get().AskProgram(kStartWatch, &watch->list)) {
        // The program's watch is still ending (or could not start).
        Say(this, "预警系统尚未停止完毕，请稍后再启动。");
        return;
    }
    // The program's worker of any earlier watch had ended.
    StoppedWatches().clear();
    // Moving the unique_ptr leaves the Watch where it is, so the list address just given to the
    // program remains valid.
    m_watch = std::move(watch);
    m_running = true;
    ShowState();
}

void CConditionAlarmDlg::Stop() {
    if (!m_running) return;
    FormulaHostLink::Get().AskProgram(kStopWatch, nullptr);
    m_running = false;
    // With m_watch empty, TakeHit answers 0 to hits that were still on their way.
    if (m_watch) StoppedWatches().push_back(std::move(m_watch));
    ShowState();
}

void CConditionAlarmDlg::ShowState() {
    // Locking these controls keeps the displayed conditions and interval equal to what the running
    // watch uses.
    for (UINT id : {UINT(IDC_ADD), UINT(IDC_REMOVE), UINT(IDC_START), UINT(IDC_INTERVAL)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(!m_running);
    if (CWnd* stop = GetDlgItem(IDC_STOP)) stop->EnableWindow(m_running);
    SetDlgItemText(IDC_STATE, m_running ? "状态：预警中" : "状态：已停止");
}

// A hit of the running watch: listed and answered with its condition's
// flags. A hit of no running condition is answered 0 (nothing more).
LRESULT CConditionAlarmDlg::TakeHit(const IntelligentHit* hit) {
    if (!hit || !m_watch) return 0;
    const int index = hit->m_nTaskIndex;
    // The index alone is not enough: a late hit of an earlier watch may carry an index that is in
    // range here. Comparing the task pointer turns it away.
    if (index < 0 || index >= static_cast<int>(m_watch->tasks.size()) || hit->m_pTask != m_watch->tasks[index].get())
        return 0;
    const Condition& condition = m_watch->conditions[index];
    const CString code = hit->m_code.GetCode();
    CString name;
    // The whole code structure is compared, not just its text. The name may fill its array without
    // a terminator, hence strnlen; with no match it stays empty.
    for (const StockInfo* stock : condition.stocks)
        if (stock && std::memcmp(&stock->m_code, &hit->m_code, sizeof hit->m_code) == 0)
            name = CString(std::string_view(stock->m_szName, strnlen(stock->m_szName, sizeof stock->m_szName))).Trim();
    const int32_t stamp = hit->m_nStamp;
    // The stamp packs month, day, hour and minute as decimal pairs. 3151430 splits into 3, 15, 14
    // and 30 and shows as "03-15 14:30".
    const CString time = CString::Formatted("%02d-%02d %02d:%02d", stamp / 1000000, stamp / 10000 % 100,
                                            stamp / 100 % 100, stamp % 100);
    // The engine's description of the condition names the formula already.
    const CString text = hit->m_strText.IsEmpty() ? condition.formula : hit->m_strText;
    if (m_pHits) {
        // Dropping the oldest row before adding keeps the list within kMaxHits. The row count is
        // read again afterwards, so the new hit lands at the bottom.
        if (m_pHits->GetItemCount() >= kMaxHits) m_pHits->DeleteItem(0);
        const int row = m_pHits->InsertItem(m_pHits->GetItemCount(), time);
        m_pHits->SetItemText(row, 1, code);
        m_pHits->SetItemText(row, 2, name);
        m_pHits->SetItemText(row, 3, text);
        m_pHits->EnsureVisible(row, FALSE);
    }
    // A one-time condition is marked by the absence of kKeepReporting. With sound on, log off and
    // "once" ticked, the answer is kSound alone.
    return (condition.sound ? kSound : 0) | (condition.log ? kLog : 0) | (condition.once ? 0 : kKeepReporting);
}

LRESULT CConditionAlarmDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CompileDataMessage()) {
        if (wParam == kHit) return TakeHit(reinterpret_cast<const IntelligentHit*>(lParam));
        // Brings back a window that OnCancel has hidden, with its conditions and hits intact.
        if (wParam == kBringUp) {
            ShowWindow(SW_SHOW);
            BringWindowToTop();
        }
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CConditionAlarmDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Other notifications, such as edits and combo changes, carry a different code and go to the
    // base class, as does the close button's IDCANCEL.
    if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_ADD: AddCondition(); return TRUE;
    case IDC_REMOVE: RemoveCondition(); return TRUE;
    case IDC_START: Start(); return TRUE;
    case IDC_STOP: Stop(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

// Closing only hides: the watch goes on and the hits stay.
void CConditionAlarmDlg::OnCancel() { ShowWindow(SW_HIDE); }

void CConditionAlarmDlg::PostNcDestroy() {
    // The check keeps a window that is not the recorded one from clearing the record. Nothing may
    // touch the object after the delete.
    if (TheWindow() == this) TheWindow() = nullptr;
    delete this;
}

void* OpenConditionAlarm() {
    CConditionAlarmDlg* window = CConditionAlarmDlg::Open();
    if (!window) {
        ::MessageBox(nullptr, "公式库尚未装入，无法打开预警系统。", "预警系统", MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    // Open may have returned an existing window that was hidden, so it is shown and raised in
    // either case.
    window->ShowWindow(SW_SHOW);
    window->BringWindowToTop();
    return window;
}

HBRUSH CConditionAlarmDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The program's colours take precedence; when Answer gives no brush, the base class decides.
    if (CBrush* brush = CControlColors::Get().Answer(pDC, nCtlColor)) return brush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
