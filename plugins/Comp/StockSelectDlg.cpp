/*
 * Runs a stock screen in a modal window: the user picks formulas, parameters, period, range and
 * dates, and the program evaluates them and reports back by window message. Run turns the
 * controls, or the items collected on the custom page, into a task from the host and asks the
 * program to start it. Progress and hits then come through WindowProc to OnTaskMessage, which
 * fills m_hits and the hit list row for row. m_task marks the run in progress: Run sets it, and
 * EndRun frees and clears it, whether the run finishes, fails to start or loses its window. The
 * window is registered with the host from OnInitDialog until OnDestroy.
 */
#include "plugins/Comp/StockSelectDlg.h"

#include <cmath>
#include <cstring>

#include "app/LargeSettings.h"
#include "app/PacketRecords.h"
#include "app/ui/PluginRecords.h"
#include "data/StockInfo.h"
#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/TaskDates.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ProgressCtrl.h"
#include "tasks/TaskRecords.h"

namespace {

// Request codes for the program. kOpenStock goes out with "Compile Drag Data" from OpenHit; the
// others are passed to AskProgram.
constexpr WPARAM kStartCalculation = 29864;
constexpr WPARAM kStopTask = 9;
constexpr WPARAM kAddListToBlock = 1;
constexpr WPARAM kChooseRange = 2;
constexpr WPARAM kOpenStock = 4096;
constexpr int kMaxParams = 4;

struct PeriodName {
    int code;
    const char* name;
};
// The row in the period box is the index into this table, and only the code goes into the task:
// row 0 gives 6, row 3 gives 1. The box is filled from the table, so both keep the same order.
constexpr PeriodName kPeriods[] = {{6, "日线"}, {7, "周线"}, {8, "月线"}, {1, "1分钟"},
                                   {2, "5分钟"}, {3, "15分钟"}, {4, "30分钟"}, {5, "60分钟"}};
// The position is the kind number stored in the task item: 介于 is 3 and needs an upper value, 上穿 is
// 4 and is preselected. Reordering the names would change what a chosen kind means.
const char* const kKinds[] = {"大于", "小于", "等于", "介于", "上穿", "下穿"};

// RegisterWindowMessage gives the same number to every caller that uses the same string, which
// lets the program and the plug-in agree on it. The number is only known at run time.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

UINT CompileDragMessage() {
    static const UINT id = RegisterWindowMessage("Compile Drag Data");
    return id;
}

DialogTemplate SelectTemplate() {
    using namespace layout;
    using D = CStockSelectDlg;
    // The item controls and the custom page's list share the same area at the top; ShowPage
    // decides which of them are visible. The run controls below belong to all three pages.
    DialogTemplate t = Dialog("选股系统", 420, 300);
    t.items.push_back(DialogItem("SysTabControl32", D::IDC_PAGES, "", kShown | WS_TABSTOP, {7, 4, 406, 14}));
    // The item: formula, parameters, and the indicator page's line and kind.
    Static(t, "条件公式", 7, 24, 40, 10, D::IDC_LABEL_FORMULA);
    Combo(t, D::IDC_FORMULA, 50, 22, 110);
    // Each parameter takes a 76 unit column: for i = 2 the name stands at 159 and its box at 194.
    // The ids are counted up from the first, so the parameter ids must stay consecutive.
    for (int i = 0; i < kMaxParams; ++i) {
        Static(t, "", 7 + i * 76, 40, 34, 10, D::IDC_PARAM_NAME0 + i);
        Edit(t, D::IDC_PARAM0 + i, 42 + i * 76, 38, 36);
    }
    Static(t, "指标线", 170, 24, 30, 10, D::IDC_LABEL_LINE);
    Combo(t, D::IDC_LINE, 200, 22, 50);
    Static(t, "条件", 256, 24, 20, 10, D::IDC_LABEL_KIND);
    Combo(t, D::IDC_KIND, 276, 22, 40);
    Static(t, "数值/指标线", 7, 56, 46, 10, D::IDC_LABEL_OTHER);
    // CBS_DROPDOWN lets the user type a number as well as choose one of the formula's lines.
    t.items.push_back(DialogItem("ComboBox", D::IDC_OTHER, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                                 {56, 54, 60, 80}));
    Edit(t, D::IDC_UPPER, 120, 54, 40);
    Button(t, D::IDC_ADD_ITEM, "加入定制", 330, 22, 50);
    // The custom page: its items.
    List(t, D::IDC_ITEMS, 7, 22, 300, 44);
    Button(t, D::IDC_REMOVE_ITEM, "删除条件", 312, 22, 50);
    Check(t, D::IDC_ALL_ITEMS, "条件同时成立", 312, 42, 80);
    // The run: period, range, dates, 复权.
    Static(t, "周期", 7, 74, 20, 10);
    Combo(t, D::IDC_PERIOD, 30, 72, 50);
    Static(t, "", 88, 74, 170, 10, D::IDC_RANGE_TEXT);
    Button(t, D::IDC_CHOOSE_RANGE, "选择范围", 262, 71, 50);
    Check(t, D::IDC_EXRIGHTS, "复权", 320, 74, 40);
    Check(t, D::IDC_USE_DATES, "时间段内", 7, 92, 50);
    Edit(t, D::IDC_START_DATE, 60, 90, 50);
    Static(t, "至", 114, 92, 10, 10);
    Edit(t, D::IDC_END_DATE, 126, 90, 50);
    t.items.push_back(DialogItem(PROGRESS_CLASS, D::IDC_PROGRESS, "", kShown | WS_BORDER, {186, 91, 120, 10}));
    Static(t, "", 312, 92, 101, 10, D::IDC_RESULT);
    List(t, D::IDC_HITS, 7, 108, 406, 164);
    Button(t, D::IDC_RUN, "执行", 7, 279);
    Button(t, D::IDC_STOP, "停止", 62, 279);
    Button(t, D::IDC_ADD_BLOCK, "加入板块...", 117, 279, 60);
    Button(t, IDCANCEL, "关闭", 363, 279);
    return t;
}

// The names of the lines a formula draws ("NAME:" statements), in order.
std::vector<CString> DrawnLines(const CString& text) {
    // Splits at semicolons and keeps the name before a colon, unless "=" follows it, which marks
    // an assignment that isn't drawn. "DIF:A-B;X:=1;DEA:C" gives DIF and DEA. A statement without
    // a name is left out, and the last one needs no semicolon.
    std::vector<CString> names;
    int start = 0;
    const int length = text.GetLength();
    while (start < length) {
        int end = text.Find(';', start);
        if (end < 0) end = length;
        const CString statement = CString(text.Mid(start, end - start)).Trim();
        const int colon = statement.Find(':');
        if (colon > 0 && statement.Mid(colon + 1, 1) != "=") names.push_back(CString(statement.Left(colon)).Trim());
        start = end + 1;
    }
    return names;
}

CString WindowText(CDialog* dialog, UINT id) {
    CString text;
    dialog->GetDlgItemText(id, text);
    return text.Trim();
}

CComboBox* ComboOf(CDialog* dialog, UINT id) { return dynamic_cast<CComboBox*>(dialog->GetDlgItem(id)); }

void Say(CWnd* owner, const char* text) { ::MessageBox(owner->GetSafeHwnd(), text, "提示", MB_OK | MB_ICONWARNING); }

}  // namespace

// The template is a member because m_lpDialogTemplate points at it, so it has to exist for as long
// as the dialog can be opened.
CStockSelectDlg::CStockSelectDlg(CWnd* parent, int page) : m_template(SelectTemplate()), m_page(page) {
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_template;
    // 沪深A股 by default.
    m_range = {{"上证A股", 0x1101}, {"深证A股", 0x1201}};
}

// Frees a task that is still held; after a normal close EndRun finds m_task null and does nothing.
CStockSelectDlg::~CStockSelectDlg() { EndRun(); }

BOOL CStockSelectDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    if (auto* tabs = dynamic_cast<CTabCtrl*>(GetDlgItem(IDC_PAGES))) {
        tabs->InsertItem(0, "条件选股");
        tabs->InsertItem(1, "指标选股");
        tabs->InsertItem(2, "定制选股");
    }
    m_pHits = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_HITS));
    if (m_pHits) {
        m_pHits->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        const char* const columns[] = {"代码", "名称", "信号日期", "收盘"};
        for (int i = 0; i < 4; ++i) m_pHits->InsertColumn(i, columns[i], LVCFMT_LEFT, i == 1 ? 120 : 90);
    }
    m_pItems = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_ITEMS));
    if (m_pItems) {
        m_pItems->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        m_pItems->InsertColumn(0, "条件", LVCFMT_LEFT, 420);
    }
    m_pProgress = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
    if (CComboBox* periods = ComboOf(this, IDC_PERIOD)) {
        for (const PeriodName& each : kPeriods) periods->AddString(each.name);
        periods->SetCurSel(0);
    }
    if (CComboBox* kinds = ComboOf(this, IDC_KIND)) {
        for (const char* kind : kKinds) kinds->AddString(kind);
        kinds->SetCurSel(4);
    }
    CheckDlgButton(IDC_ALL_ITEMS, BST_CHECKED);
    // From here on the host knows this window as its selection window; OnDestroy takes the handle
    // back.
    FormulaHostLink::Get().Host()->setSelectionWindow(GetSafeHwnd(), 1);
    ShowRange();
    // Comes after the tabs and the boxes are filled, since it selects the tab and loads the page's
    // formulas, parameters and lines.
    ShowPage(m_page);
    EnableForRun();
    return TRUE;
}

// Switches the visible controls to the page and reloads its formulas. The custom page loads none,
// so m_formulas keeps the list of the page shown before. m_page is set first because FillFormulas,
// FillParams and FillLines all read it.
void CStockSelectDlg::ShowPage(int page) {
    m_page = page;
    if (auto* tabs = dynamic_cast<CTabCtrl*>(GetDlgItem(IDC_PAGES))) tabs->SetCurSel(page);
    const bool item = page != kCustomPage, indicator = page == kIndicatorPage;
    auto show = [this](UINT id, bool shown) {
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    };
    for (UINT id : {UINT(IDC_LABEL_FORMULA), UINT(IDC_FORMULA), UINT(IDC_ADD_ITEM)}) show(id, item);
    for (int i = 0; i < kMaxParams; ++i) show(IDC_PARAM_NAME0 + i, item), show(IDC_PARAM0 + i, item);
    for (UINT id : {UINT(IDC_LABEL_LINE), UINT(IDC_LINE), UINT(IDC_LABEL_KIND), UINT(IDC_KIND),
                    UINT(IDC_LABEL_OTHER), UINT(IDC_OTHER), UINT(IDC_UPPER)})
        show(id, indicator);
    for (UINT id : {UINT(IDC_ITEMS), UINT(IDC_REMOVE_ITEM), UINT(IDC_ALL_ITEMS)}) show(id, page == kCustomPage);
    SetDlgItemText(IDC_LABEL_FORMULA, indicator ? "技术指标" : "条件公式");
    FitFormulaBox(indicator);
    // Has to follow the show calls above: FillParams hides again the parameter boxes that the
    // chosen formula doesn't use.
    if (item) FillFormulas();
}

// The formula box reaches as far as its page leaves room: to the indicator
// line's label on the indicator page, to 加入定制 on the condition page,
// where the formulas' descriptions would otherwise be cut.
void CStockSelectDlg::FitFormulaBox(bool indicator) {
    CWnd* box = GetDlgItem(IDC_FORMULA);
    CWnd* next = GetDlgItem(indicator ? IDC_LABEL_LINE : IDC_ADD_ITEM);
    if (!box || !next) return;
    CRect boxRect, nextRect;
    box->GetWindowRect(&boxRect);
    next->GetWindowRect(&nextRect);
    // GetWindowRect answers in screen coordinates, while MoveWindow expects those of the dialog's
    // client area.
    ScreenToClient(&boxRect);
    ScreenToClient(&nextRect);
    constexpr int kGap = 8;
    const int right = nextRect.left - kGap;
    if (right > boxRect.left) box->MoveWindow(boxRect.left, boxRect.top, right - boxRect.left, boxRect.Height());
}

// Rows of the box and entries of m_formulas run in parallel, so a selected row is used directly as
// an index. The indicator page lists type 1, the condition page type 2.
void CStockSelectDlg::FillFormulas() {
    CComboBox* combo = ComboOf(this, IDC_FORMULA);
    if (!combo) return;
    FormulaHostLink& link = FormulaHostLink::Get();
    combo->ResetContent();
    m_formulas = link.List(m_page == kIndicatorPage ? 1 : 2);
    for (void* value : m_formulas) {
        const FormulaFields fields = link.Read(value);
        combo->AddString(fields.description.IsEmpty() ? fields.name : fields.name + " " + fields.description);
    }
    if (!m_formulas.empty()) combo->SetCurSel(0);
    FillParams();
}

// Selects a formula of the current page by name, ignoring case, and returns false if the page
// doesn't list it. Setting the selection from code sends no CBN_SELCHANGE, so the parameters are
// refilled here.
bool CStockSelectDlg::ChooseFormula(const char* name) {
    CComboBox* combo = ComboOf(this, IDC_FORMULA);
    for (size_t i = 0; combo && i < m_formulas.size(); ++i) {
        if (FormulaHostLink::Get().Read(m_formulas[i]).name.CompareNoCase(name) != 0) continue;
        combo->SetCurSel(static_cast<int>(i));
        FillParams();
        return true;
    }
    return false;
}

// Reads the chosen formula's parameters into m_params, which ReadItem later copies as the starting
// point for the typed values. "%g" drops trailing zeros, so 12 is shown as 12 and 0.5 as 0.5. The
// lines depend on the same choice and are refilled last.
void CStockSelectDlg::FillParams() {
    CComboBox* combo = ComboOf(this, IDC_FORMULA);
    const int chosen = combo ? combo->GetCurSel() : -1;
    void* value = chosen >= 0 && chosen < static_cast<int>(m_formulas.size()) ? m_formulas[chosen] : nullptr;
    m_params = ReadParams(value);
    for (int i = 0; i < kMaxParams; ++i) {
        const bool has = i < static_cast<int>(m_params.size());
        SetDlgItemText(IDC_PARAM_NAME0 + i, has ? m_params[i].name.GetString() : "");
        SetDlgItemText(IDC_PARAM0 + i, has ? CString::Formatted("%g", m_params[i].value).GetString() : "");
        // A formula with fewer parameters shows no empty boxes.
        if (CWnd* edit = GetDlgItem(IDC_PARAM0 + i)) edit->ShowWindow(has && m_page != kCustomPage ? SW_SHOW : SW_HIDE);
    }
    FillLines();
}

void CStockSelectDlg::FillLines() {
    CComboBox* lines = ComboOf(this, IDC_LINE);
    CComboBox* others = ComboOf(this, IDC_OTHER);
    CComboBox* combo = ComboOf(this, IDC_FORMULA);
    if (!lines || !others || !combo) return;
    lines->ResetContent();
    others->ResetContent();
    const int chosen = combo->GetCurSel();
    // Off the indicator page, or without a chosen formula, both boxes stay empty.
    if (m_page != kIndicatorPage || chosen < 0 || chosen >= static_cast<int>(m_formulas.size())) return;
    for (const CString& name : DrawnLines(FormulaHostLink::Get().Read(m_formulas[chosen]).text)) {
        lines->AddString(name);
        others->AddString(name);
    }
    lines->SetCurSel(0);
    // Preselects the second line where there is one, so that a formula drawing DIF and DEA starts
    // out comparing DIF with DEA and not with itself.
    others->SetCurSel(others->GetCount() > 1 ? 1 : 0);
}

void CStockSelectDlg::ShowRange() {
    CString text = "范围：";
    for (size_t i = 0; i < m_range.size(); ++i) text += (i ? "," : "") + m_range[i].m_strText;
    SetDlgItemText(IDC_RANGE_TEXT, text);
}

void CStockSelectDlg::ShowCount() {
    const int hits = static_cast<int>(m_hits.size());
    // Whole percent, rounded down: 25 hits among 300 stocks give 8. Before the first progress
    // message the total is 0 and the rate is set to 0 without dividing.
    const int rate = m_total > 0 ? hits * 100 / m_total : 0;
    SetDlgItemText(IDC_RESULT, CString::Formatted("共选中 %i 个，选中率 %i%%", hits, rate));
    if (m_pProgress) {
        // The range goes before the position, which the bar limits to its range; a total of 0
        // becomes 1 so that the range isn't empty.
        m_pProgress->SetRange32(0, m_total > 0 ? m_total : 1);
        m_pProgress->SetPos(m_done);
    }
}

// Called after each change of m_task. During a run only 停止 is usable among these controls, so page
// and range stay as they were at the start.
void CStockSelectDlg::EnableForRun() {
    const bool running = Running();
    for (UINT id : {UINT(IDC_RUN), UINT(IDC_CHOOSE_RANGE), UINT(IDC_PAGES), UINT(IDC_ADD_BLOCK)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(!running);
    if (CWnd* stop = GetDlgItem(IDC_STOP)) stop->EnableWindow(running);
}

// The page's item and its typed parameters; false (said) when something
// typed is refused.
bool CStockSelectDlg::ReadItem(TaskItemSpec& item, std::vector<TypedParam>& params) {
    CComboBox* combo = ComboOf(this, IDC_FORMULA);
    const int chosen = combo ? combo->GetCurSel() : -1;
    if (chosen < 0 || chosen >= static_cast<int>(m_formulas.size())) {
        Say(this, m_page == kIndicatorPage ? "请选择技术指标。" : "请选择条件公式。");
        return false;
    }
    // Starts from the formula's own parameters and replaces those that have a box. Beyond the
    // fourth, a parameter keeps the value read from the formula.
    params = m_params;
    for (size_t i = 0; i < params.size() && i < kMaxParams; ++i)
        if (!TakeTypedParam(this, WindowText(this, IDC_PARAM0 + static_cast<UINT>(i)), params[i])) return false;
    const FormulaFields fields = FormulaHostLink::Get().Read(m_formulas[chosen]);
    item.formula = fields.name;
    item.type = fields.type;
    CComboBox* periods = ComboOf(this, IDC_PERIOD);
    const int period = periods ? periods->GetCurSel() : 0;
    // With no valid selection the first row, 日线, is used.
    item.period = kPeriods[period >= 0 && period < static_cast<int>(std::size(kPeriods)) ? period : 0].code;
    if (m_page != kIndicatorPage) {
        item.kind = 8;  // the condition's last line holds
        return true;
    }
    CComboBox* kinds = ComboOf(this, IDC_KIND);
    // The selected row is the kind itself; no selection (-1) becomes 0, which keeps the later
    // index into kKinds valid.
    item.kind = kinds ? std::max(0, kinds->GetCurSel()) : 4;
    item.lineA = WindowText(this, IDC_LINE);
    item.lineB = WindowText(this, IDC_OTHER);
    item.lineC = WindowText(this, IDC_UPPER);
    // Both sides of the comparison are required, the upper value only for 介于 (3). For other kinds
    // a filled upper box is still passed on in lineC.
    if (item.lineA.IsEmpty() || item.lineB.IsEmpty() || (item.kind == 3 && item.lineC.IsEmpty())) {
        Say(this, "请输入指标线和比较的数值或指标线。");
        return false;
    }
    return true;
}

// Leaves both dates 0 when the period isn't ticked, and Run takes a zero start as no date limit. A
// single day, with start and end both 20240131, is accepted.
bool CStockSelectDlg::ReadDates(int32_t& start, int32_t& end) {
    start = end = 0;
    if (IsDlgButtonChecked(IDC_USE_DATES) != BST_CHECKED) return true;
    if (!ReadDate(WindowText(this, IDC_START_DATE), start) || !ReadDate(WindowText(this, IDC_END_DATE), end) ||
        start > end) {
        Say(this, "时间段设置错误：日期写作 20240131，起始日期不能晚于终止日期。");
        return false;
    }
    return true;
}

void CStockSelectDlg::AddItem() {
    CustomItem item;
    if (!ReadItem(item.spec, item.params)) return;
    // Builds the row's text, for example "MACD(12,26,9) DIF 上穿 DEA". A condition formula has kind
    // 8, which has no entry in kKinds, so its text ends after the parameters.
    item.text = item.spec.formula;
    if (!item.params.empty()) {
        item.text += "(";
        for (size_t i = 0; i < item.params.size(); ++i)
            item.text += CString::Formatted(i ? ",%g" : "%g", item.params[i].value);
        item.text += ")";
    }
    if (item.spec.kind != 8)
        item.text += CString::Formatted(" %s %s %s %s", item.spec.lineA.GetString(), kKinds[item.spec.kind],
                                        item.spec.lineB.GetString(), item.spec.lineC.GetString());
    // m_items and the list grow together; RemoveItem relies on equal indexes in both.
    m_items.push_back(item);
    if (m_pItems) m_pItems->InsertItem(m_pItems->GetItemCount(), item.text.Trim());
}

void CStockSelectDlg::RemoveItem() {
    const int row = m_pItems ? m_pItems->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0 || row >= static_cast<int>(m_items.size())) return;
    m_items.erase(m_items.begin() + row);
    m_pItems->DeleteItem(row);
}

// Collects and checks all input before touching the old results, so a refused input or a missing
// task leaves the earlier hits on the screen.
void CStockSelectDlg::Run() {
    if (Running()) return;
    FormulaHostLink& link = FormulaHostLink::Get();
    TaskDescriptorSpec spec;
    std::vector<std::pair<void*, std::vector<TypedParam>>> params;
    if (m_page == kCustomPage) {
        if (m_items.empty()) return Say(this, "请先在条件选股或指标选股页加入条件。");
        for (const CustomItem& item : m_items) {
            spec.items.push_back(item.spec);
            // Custom items hold the formula's name and type, not a pointer, and are looked up
            // again at every run.
            params.emplace_back(link.Find(item.spec.formula, item.spec.type), item.params);
        }
        spec.allItems = IsDlgButtonChecked(IDC_ALL_ITEMS) == BST_CHECKED;
    } else {
        TaskItemSpec item;
        std::vector<TypedParam> typed;
        if (!ReadItem(item, typed)) return;
        spec.items.push_back(item);
        params.emplace_back(link.Find(item.formula, item.type), typed);
    }
    if (!ReadDates(spec.startDate, spec.endDate)) return;
    spec.range = m_range;
    spec.flags = CLargeSettings::kTaskKeepSignals;
    // A start date widens the run to all bars; without one only the signal flag and, if ticked, 复权
    // are set.
    if (spec.startDate) spec.flags |= CLargeSettings::kTaskAllBars;
    if (IsDlgButtonChecked(IDC_EXRIGHTS) == BST_CHECKED) spec.flags |= CLargeSettings::kTaskExRights;
    CLargeSettings* task = link.Host()->newTask(&spec);
    if (!task) return;
    m_hits.clear();
    if (m_pHits) m_pHits->DeleteAllItems();
    m_total = m_done = 0;
    SetDlgItemText(IDC_RESULT, "");
    if (m_pProgress) m_pProgress->SetPos(0);
    // Set before the program is asked, because progress messages are ignored while no run is in
    // progress and may already arrive during the call.
    m_task = task;
    EnableForRun();
    LRESULT started = 0;
    {
        // The run reads the formulas when it starts: the typed values only
        // for that call.
        HeldParams held;
        bool all = true;
        // Hold stands before "&& all" so that it is called for every formula, even after one has
        // failed. A single failure keeps the run from being started.
        for (const auto& [formula, values] : params) all = held.Hold(formula, values) && all;
        if (all) started = link.AskProgram(kStartCalculation, task);
    }
    // Covers both a failed Hold and a refusal by the program: the task is freed and the buttons
    // return to idle.
    if (!started) EndRun();
}

// Only asks the program to stop. The task stays held until message 5 arrives, or until OnDestroy
// ends the run itself.
void CStockSelectDlg::Stop() {
    if (Running()) FormulaHostLink::Get().AskProgram(kStopTask, nullptr);
}

// May be called repeatedly, since only the first call finds a task to free. The window check is
// for the destructor, where there may be no window left whose buttons could be switched.
void CStockSelectDlg::EndRun() {
    if (!m_task) return;
    if (const FormulaPluginHost* host = FormulaHostLink::Get().Host()) host->freeTask(m_task);
    m_task = nullptr;
    if (GetSafeHwnd()) EnableForRun();
}

// Handles the program's "Compile Data" messages by code: 1 delivers a chosen range, 3 asks for the
// current one, 4 and 99 report progress, 5 ends the run. Other codes answer 0.
LRESULT CStockSelectDlg::OnTaskMessage(WPARAM code, LPARAM parameter) {
    switch (code) {
    case 1: {  // the range chooser's choice
        const auto* chosen = reinterpret_cast<const std::vector<RangeEntry>*>(parameter);
        if (chosen && !Running()) {
            m_range = *chosen;
            ShowRange();
        }
        return 0;
    }
    // Hands out the address of the member, not a copy, so it holds only as long as this dialog
    // exists.
    case 3: return reinterpret_cast<LRESULT>(&m_range);
    case 4:
    case 99: {
        // The record holds only during the message: copied.
        const auto* record = reinterpret_cast<const RelayRecord*>(parameter);
        if (!record || !Running()) return 0;
        m_total = ProgressTotal(*record);
        // The index counts from 0, so the first of 300 stocks gives 1 done and the last fills the
        // bar.
        m_done = ProgressIndex(*record) + 1;
        // Only code 4 can bring a hit; 99 moves the progress on and adds no row.
        const TaskValueRecord* values = code == 4 ? ProgressValues(*record) : nullptr;
        if (values && values->m_pStock) {
            const StockInfo& stock = *values->m_pStock;
            Hit hit;
            hit.stock = values->m_pStock;
            // Reads at most six characters, and stops earlier at a terminator; the name below is
            // limited by the size of its field in the same way.
            hit.code = CString(stock.m_code.m_szCode, static_cast<int>(strnlen(stock.m_code.m_szCode, 6)));
            hit.name = CString(stock.m_szName, static_cast<int>(strnlen(stock.m_szName, sizeof stock.m_szName)));
            hit.name.Trim();
            if (const BarValuesRecord* bar = values->m_pBarValues) {
                hit.date = bar->m_nDate;
                hit.close = bar->m_fClose;
            }
            // The vector entry and the list row are added together, so OpenHit can use the
            // selected row as an index into m_hits.
            m_hits.push_back(hit);
            if (m_pHits) {
                const int row = m_pHits->InsertItem(m_pHits->GetItemCount(), hit.code);
                m_pHits->SetItemText(row, 1, hit.name);
                m_pHits->SetItemText(row, 2, hit.date ? CString::Formatted("%i", hit.date) : CString());
                m_pHits->SetItemText(row, 3, CString::Formatted("%.2f", hit.close));
            }
        }
        ShowCount();
        return 0;
    }
    case 5:
        // Ends the run before the count is shown; the hits stay listed for 加入板块 and double clicks.
        EndRun();
        ShowCount();
        return 0;
    default: return 0;
    }
}

void CStockSelectDlg::AddHitsToBlock() {
    if (m_hits.empty()) return Say(this, "没有选中的股票。");
    std::vector<const StockInfo*> stocks;
    for (const Hit& hit : m_hits) stocks.push_back(static_cast<const StockInfo*>(hit.stock));
    // The program gets the address of a local vector, which exists only until this method returns.
    FormulaHostLink::Get().AskProgram(kAddListToBlock, &stocks);
}

void CStockSelectDlg::OpenHit(int row) {
    // Also catches -1, which GetNextItem returns when a double click meets no selected row.
    if (row < 0 || row >= static_cast<int>(m_hits.size())) return;
    const auto* stock = static_cast<const StockInfo*>(m_hits[row].stock);
    // Zeroed first because the code text is copied without its terminator.
    WizardSelection selection{};
    std::memcpy(selection.code, &stock->m_code, sizeof selection.code);
    std::memcpy(selection.text, m_hits[row].code.GetString(), static_cast<size_t>(m_hits[row].code.GetLength()));
    HWND main = FormulaHostLink::Get().MainWindow();
    // SendMessage returns only after the main window has handled the message, so the local record
    // lasts long enough.
    if (main && ::IsWindow(main)) ::SendMessage(main, CompileDragMessage(), kOpenStock, reinterpret_cast<LPARAM>(&selection));
}

LRESULT CStockSelectDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Compared ahead of the base class's handling; a registered number isn't a constant and
    // couldn't be a case label.
    if (message == CompileDataMessage()) return OnTaskMessage(wParam, lParam);
    return CPluginDialog::WindowProc(message, wParam, lParam);
}

BOOL CStockSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT notice = HIWORD(wParam);
    // Tested before the filter on BN_CLICKED below, which passes other notifications to the base
    // class.
    if (id == IDC_FORMULA && notice == CBN_SELCHANGE) {
        FillParams();
        return TRUE;
    }
    if (notice != BN_CLICKED) return CPluginDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_RUN: Run(); return TRUE;
    case IDC_STOP: Stop(); return TRUE;
    case IDC_ADD_BLOCK: AddHitsToBlock(); return TRUE;
    case IDC_ADD_ITEM: AddItem(); return TRUE;
    case IDC_REMOVE_ITEM: RemoveItem(); return TRUE;
    case IDC_CHOOSE_RANGE:
        // The request only opens the choice; the chosen range comes back as message 1 to
        // OnTaskMessage.
        if (!Running()) FormulaHostLink::Get().AskProgram(kChooseRange, GetSafeHwnd());
        return TRUE;
    default: return CPluginDialog::OnCommand(wParam, lParam);
    }
}

BOOL CStockSelectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_PAGES && header->code == TCN_SELCHANGE) {
        // ShowPage sets the tab again, but selecting a tab from code sends no TCN_SELCHANGE, so
        // this doesn't repeat itself.
        if (auto* tabs = dynamic_cast<CTabCtrl*>(GetDlgItem(IDC_PAGES))) ShowPage(tabs->GetCurSel());
        return TRUE;
    }
    if (header && header->idFrom == IDC_HITS && header->code == NM_DBLCLK && m_pHits) {
        OpenHit(m_pHits->GetNextItem(-1, LVNI_SELECTED));
        return TRUE;
    }
    return CPluginDialog::OnNotify(wParam, lParam, pResult);
}

void CStockSelectDlg::OnDestroy() {
    // A run never outlives its window, however it closes: stopped, then the
    // slots are cleared.
    if (Running()) {
        Stop();
        // Doesn't wait for message 5. If that message already came during Stop, the task is gone
        // and this call returns at once.
        EndRun();
    }
    if (const FormulaPluginHost* host = FormulaHostLink::Get().Host()) host->setSelectionWindow(nullptr, 1);
    CPluginDialog::OnDestroy();
}

// Opens the window on the given page and returns once it is closed; the answer is null in every
// case. Without a loaded formula library it shows a notice and opens nothing.
void* OpenStockSelection(int page) {
    FormulaHostLink& link = FormulaHostLink::Get();
    if (!link.Ready()) {
        ::MessageBox(nullptr, "公式库尚未装入，无法选股。", "选股系统", MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    HWND main = link.MainWindow();
    CStockSelectDlg dialog(main ? CWnd::FromHandle(main) : nullptr, page);
    dialog.DoModal();
    return nullptr;
}
