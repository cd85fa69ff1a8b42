/*
 * Runs the system test and the parameter optimiser in one dialog class, told apart by m_optimise.
 * Run reads the settings, builds the parameter combinations, expands the range and posts a step
 * message to the window. Each Step tests a few stocks and posts the next, until the work is done
 * or Stop ends it; both ways lead to Finish, which summarises and shows the results. m_combination
 * and m_next mark the place in the work, and m_running guards against edits and late steps. The
 * program reaches the window through the "Compile Data" message, which reads or replaces the
 * range.
 */
#include "plugins/Comp/SystemTestDlg.h"

#include <algorithm>
#include <cmath>

#include "plugins/Comp/DialogLayout.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/TaskDates.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgressCtrl.h"

namespace {

constexpr WPARAM kChooseRange = 2;
// Posted by the window to itself, so clicks and repaints are handled between steps and 停止 can take
// effect.
constexpr UINT kStepMessage = WM_APP + 0x65;
constexpr int kStocksPerStep = 4;
// Also the number of rows in the template; the control ids of a row are the base id plus its
// index.
constexpr int kMaxParams = 4;

struct PeriodName {
    int code;
    const char* name;
};
// The combo box is filled in this order, and its selected index is used to look up the code: the
// fourth entry, index 3, is code 1. The first entry is the default.
constexpr PeriodName kPeriods[] = {{6, "日线"}, {7, "周线"}, {8, "月线"}, {1, "1分钟"},
                                   {2, "5分钟"}, {3, "15分钟"}, {4, "30分钟"}, {5, "60分钟"}};

// Registering the same text yields the same id in every window, so the program's messages can be
// recognised; the id is fetched once and kept.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

// Builds both layouts. Some controls exist in one mode only: the to and step boxes and 设为缺省 in the
// optimiser, the trades list and summary in the test. Code that looks these up must therefore
// expect null.
DialogTemplate TestTemplate(bool optimise) {
    using namespace layout;
    using D = CSystemTestDlg;
    DialogTemplate t = Dialog(optimise ? "交易系统优选" : "系统测试", 420, 300);
    Static(t, "交易系统", 7, 9, 36, 10);
    Combo(t, D::IDC_FORMULA, 46, 7, 110);
    if (optimise) {
        Static(t, "参数", 7, 24, 36, 10);
        Static(t, "从", 46, 24, 30, 10);
        Static(t, "到", 86, 24, 30, 10);
        Static(t, "步长", 126, 24, 30, 10);
    }
    for (int i = 0; i < kMaxParams; ++i) {
        if (optimise) {
            const int y = 36 + i * 15;
            Static(t, "", 7, y + 2, 36, 10, D::IDC_PARAM_NAME0 + i);
            Edit(t, D::IDC_PARAM0 + i, 46, y, 36);
            Edit(t, D::IDC_PARAM_TO0 + i, 86, y, 36);
            Edit(t, D::IDC_PARAM_STEP0 + i, 126, y, 36);
        } else {
            // The four pairs sit side by side: the last box starts at 192 + 3 * 62 = 378 and ends
            // at 410, inside the width of 420.
            Static(t, "", 166 + i * 62, 9, 24, 10, D::IDC_PARAM_NAME0 + i);
            Edit(t, D::IDC_PARAM0 + i, 192 + i * 62, 7, 32);
        }
    }
    // The optimiser's parameter rows start at 36, 51, 66 and 81, so the controls below them begin
    // at 100.
    const int y = optimise ? 100 : 26;
    Static(t, "周期", 7, y + 2, 20, 10);
    Combo(t, D::IDC_PERIOD, 30, y, 50);
    Static(t, "", 88, y + 2, 170, 10, D::IDC_RANGE_TEXT);
    Button(t, D::IDC_CHOOSE_RANGE, "选择范围", 262, y - 1, 50);
    Check(t, D::IDC_EXRIGHTS, "复权", 320, y + 2, 40);
    Static(t, "时间", 7, y + 20, 20, 10);
    Edit(t, D::IDC_START_DATE, 30, y + 18, 50);
    Static(t, "至", 84, y + 20, 10, 10);
    Edit(t, D::IDC_END_DATE, 96, y + 18, 50);
    t.items.push_back(DialogItem(PROGRESS_CLASS, D::IDC_PROGRESS, "", kShown | WS_BORDER, {156, y + 19, 150, 10}));
    const int top = y + 36;
    if (optimise) {
        List(t, D::IDC_STOCKS, 7, top, 406, 272 - top);
    } else {
        List(t, D::IDC_STOCKS, 7, top, 220, 250 - top);
        List(t, D::IDC_TRADES, 232, top, 181, 250 - top);
        Static(t, "", 7, 256, 406, 20, D::IDC_SUMMARY);
    }
    Button(t, D::IDC_RUN, "执行", 7, 279);
    Button(t, D::IDC_STOP, "停止", 62, 279);
    if (optimise) Button(t, D::IDC_DEFAULT, "设为缺省", 117, 279);
    Button(t, IDCANCEL, "关闭", 363, 279);
    return t;
}

// Joins the values in parameter order, such as "5,10,20", as the first column of the ranking.
CString ValuesText(const std::vector<TypedParam>& params) {
    CString text;
    for (size_t i = 0; i < params.size(); ++i) text += CString::Formatted(i ? ",%g" : "%g", params[i].value);
    return text;
}

void Say(CWnd* owner, const char* text) { ::MessageBox(owner->GetSafeHwnd(), text, "提示", MB_OK | MB_ICONWARNING); }

}  // namespace

// The base class is given a pointer to m_template, so the template is a member and lives as long
// as the dialog. The initial range lets Run work before the user has chosen one.
CSystemTestDlg::CSystemTestDlg(CWnd* parent, bool optimise) : m_template(TestTemplate(optimise)), m_optimise(optimise) {
    m_pParentWnd = parent;
    m_lpDialogTemplate = &m_template;
    m_range = {{"上证A股", 0x1101}, {"深证A股", 0x1201}};
}

CSystemTestDlg::~CSystemTestDlg() = default;

BOOL CSystemTestDlg::OnInitDialog() {
    CPluginDialog::OnInitDialog();
    // A control missing from the current layout leaves its pointer null, as m_pTrades is in the
    // optimiser; later uses check for that.
    m_pStocks = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_STOCKS));
    m_pTrades = dynamic_cast<CListCtrl*>(GetDlgItem(IDC_TRADES));
    m_pProgress = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
    if (m_pStocks) {
        m_pStocks->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        if (m_optimise) {
            const char* const columns[] = {"参数", "交易次数", "成功率%", "平均收益率%", "累计收益率%"};
            for (int i = 0; i < 5; ++i) m_pStocks->InsertColumn(i, columns[i], LVCFMT_LEFT, 90);
        } else {
            const char* const columns[] = {"代码", "名称", "交易次数", "盈利次数", "收益率%"};
            const int widths[] = {56, 70, 62, 62, 62};
            for (int i = 0; i < 5; ++i) m_pStocks->InsertColumn(i, columns[i], LVCFMT_LEFT, widths[i]);
        }
    }
    if (m_pTrades) {
        m_pTrades->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        const char* const columns[] = {"买入日期", "买入价", "卖出日期", "卖出价", "收益率%"};
        for (int i = 0; i < 5; ++i) m_pTrades->InsertColumn(i, columns[i], LVCFMT_LEFT, 62);
    }
    if (auto* periods = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PERIOD))) {
        for (const PeriodName& each : kPeriods) periods->AddString(each.name);
        periods->SetCurSel(0);
    }
    // Makes this window the program's selection window, so range messages come to WindowProc;
    // OnDestroy takes it back.
    FormulaHostLink::Get().Host()->setSelectionWindow(GetSafeHwnd(), 0);
    FillFormulas();
    ShowRange();
    EnableForRun();
    return TRUE;
}

// Fills the combo box and m_formulas in the same order, because ChosenFormula uses the selected
// index in m_formulas. Ends by loading the parameters of the first system.
void CSystemTestDlg::FillFormulas() {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FORMULA));
    if (!combo) return;
    FormulaHostLink& link = FormulaHostLink::Get();
    m_formulas = link.List(4);
    for (void* value : m_formulas) {
        const FormulaFields fields = link.Read(value);
        combo->AddString(fields.description.IsEmpty() ? fields.name : fields.name + " " + fields.description);
    }
    if (!m_formulas.empty()) combo->SetCurSel(0);
    FillParams();
}

// Gives null when nothing is selected or the list is empty; ReadSettings turns that into a
// message.
void* CSystemTestDlg::ChosenFormula() const {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FORMULA));
    const int chosen = combo ? combo->GetCurSel() : -1;
    return chosen >= 0 && chosen < static_cast<int>(m_formulas.size()) ? m_formulas[chosen] : nullptr;
}

// Loads the boxes from the chosen system, replacing whatever was typed. It runs at start, on a new
// choice of system and after MakeDefault.
void CSystemTestDlg::FillParams() {
    m_params = ReadParams(ChosenFormula());
    for (int i = 0; i < kMaxParams; ++i) {
        const bool has = i < static_cast<int>(m_params.size());
        SetDlgItemText(IDC_PARAM_NAME0 + i, has ? m_params[i].name.GetString() : "");
        const CString value = has ? CString::Formatted("%g", m_params[i].value) : CString();
        SetDlgItemText(IDC_PARAM0 + i, value);
        // A system with fewer parameters shows no empty boxes.
        for (UINT id : {IDC_PARAM0 + i, IDC_PARAM_TO0 + i, IDC_PARAM_STEP0 + i})
            if (CWnd* edit = GetDlgItem(id)) edit->ShowWindow(has && (m_optimise || id == IDC_PARAM0 + i) ? SW_SHOW : SW_HIDE);
        // From and to start equal with a step of 1, which makes one value per parameter. The user
        // widens just the parameters to be varied.
        if (m_optimise) {
            SetDlgItemText(IDC_PARAM_TO0 + i, value);
            SetDlgItemText(IDC_PARAM_STEP0 + i, has ? "1" : "");
        }
    }
}

void CSystemTestDlg::ShowRange() {
    CString text = "范围：";
    for (size_t i = 0; i < m_range.size(); ++i) text += (i ? "," : "") + m_range[i].m_strText;
    SetDlgItemText(IDC_RANGE_TEXT, text);
}

// Swaps the controls between idle and running. The system and range stay fixed during a run
// because the results and the range text refer to them.
void CSystemTestDlg::EnableForRun() {
    for (UINT id : {UINT(IDC_RUN), UINT(IDC_CHOOSE_RANGE), UINT(IDC_FORMULA), UINT(IDC_DEFAULT)})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(!m_running);
    if (CWnd* stop = GetDlgItem(IDC_STOP)) stop->EnableWindow(m_running);
}

// Fills m_settings from scratch, so nothing is left over from the last run. Blank dates stay 0,
// meaning open. Returns false after telling the user what is wrong.
bool CSystemTestDlg::ReadSettings() {
    m_settings = SystemTestSettings{};
    m_settings.formula = ChosenFormula();
    if (!m_settings.formula) {
        Say(this, "请选择交易系统。");
        return false;
    }
    auto* periods = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PERIOD));
    const int period = periods ? periods->GetCurSel() : 0;
    // No selection (-1) falls back to the first period, daily bars.
    m_settings.period = kPeriods[period >= 0 && period < static_cast<int>(std::size(kPeriods)) ? period : 0].code;
    m_settings.exRights = IsDlgButtonChecked(IDC_EXRIGHTS) == BST_CHECKED;
    CString start, end;
    GetDlgItemText(IDC_START_DATE, start);
    GetDlgItemText(IDC_END_DATE, end);
    const bool hasStart = !start.Trim().IsEmpty(), hasEnd = !end.Trim().IsEmpty();
    // The order of the dates is checked only when both are given; equal dates are accepted and
    // test a single day.
    if ((hasStart && !ReadDate(start, m_settings.startDate)) || (hasEnd && !ReadDate(end, m_settings.endDate)) ||
        (hasStart && hasEnd && m_settings.startDate > m_settings.endDate)) {
        Say(this, "时间设置错误：日期写作 20240131，起始日期不能晚于终止日期。");
        return false;
    }
    return true;
}

// The combinations to test: the typed values (test), or every value from,
// to and step of each parameter (optimiser), at most kMaxCombinations.
bool CSystemTestDlg::ReadCombinations() {
    // Cleared before anything is checked, so a failed read leaves no combinations.
    m_combinations.clear();
    std::vector<TypedParam> base = m_params;
    std::vector<std::vector<double>> values(base.size());
    // Counted as a double, since a product of several large ranges could overflow an int.
    double count = 1;
    for (size_t i = 0; i < base.size() && i < kMaxParams; ++i) {
        const UINT row = static_cast<UINT>(i);
        CString text;
        GetDlgItemText(IDC_PARAM0 + row, text);
        TypedParam from = base[i];
        if (!TakeTypedParam(this, text, from)) return false;
        // The test has one value per parameter, so the loop at the end builds exactly one
        // combination.
        if (!m_optimise) {
            values[i] = {from.value};
            continue;
        }
        TypedParam to = base[i];
        GetDlgItemText(IDC_PARAM_TO0 + row, text);
        if (!TakeTypedParam(this, text, to)) return false;
        GetDlgItemText(IDC_PARAM_STEP0 + row, text);
        const double step = std::atof(text.GetString());
        // Written as a negated test so that a step that is not a number is refused along with 0
        // and negative ones. Text that atof cannot read gives 0 and is refused too.
        if (!(step > 0) || to.value < from.value) {
            Say(this, CString::Formatted("参数%s：步长必须大于0，起始值不能大于终止值。", base[i].name.GetString()));
            return false;
        }
        // Number of values with both ends included: 5 to 10 by 2 gives floor(2.5) + 1 = 3, namely
        // 5, 7 and 9. The small addition keeps a quotient that rounding left just below a whole
        // number from losing the last value.
        const double n = std::floor((to.value - from.value) / step + 1e-9) + 1;
        count *= n;
        // Past the limit no more values are stored, but counting goes on so that the message can
        // give the full total.
        if (count > kMaxCombinations) continue;
        // Each value is computed from the start rather than by repeated addition, so rounding
        // errors do not build up.
        for (int k = 0; k < static_cast<int>(n); ++k) values[i].push_back(from.value + k * step);
    }
    if (count > kMaxCombinations) {
        Say(this, CString::Formatted("参数组合共%.0f种，超过%d种，请缩小范围或加大步长。", count, kMaxCombinations));
        return false;
    }
    // Every combination, the first parameter changing slowest.
    std::vector<size_t> at(base.size(), 0);
    // Works like an odometer: values 1, 2 and 10, 20 give (1,10), (1,20), (2,10), (2,20). A system
    // without parameters yields one empty combination and is tested once.
    while (true) {
        Combination combination;
        combination.params = base;
        for (size_t i = 0; i < base.size(); ++i) combination.params[i].value = values[i][at[i]];
        m_combinations.push_back(std::move(combination));
        // Advances the last parameter; one that runs past its values returns to its first and
        // carries to the one before. Reaching 0 means the first parameter has wrapped too, so all
        // combinations are made.
        size_t i = base.size();
        while (i > 0 && ++at[i - 1] == values[i - 1].size()) at[--i] = 0;
        if (i == 0) break;
    }
    return true;
}

// Prepares a run and returns at once; the testing happens in Step. The settings are copied into
// m_settings here, so later changes to the period or dates do not affect this run.
void CSystemTestDlg::Run() {
    // The checks stop at the first failure, so the user gets one message at a time.
    if (m_running || !ReadSettings() || !ReadCombinations()) return;
    m_stocks = ExpandRange(m_range);
    if (m_stocks.empty()) return Say(this, "股票范围里没有股票列表，不能测试！");
    m_calc = std::make_unique<SystemTestCalc>();
    m_combination = m_next = 0;
    m_running = true;
    if (m_pStocks) m_pStocks->DeleteAllItems();
    if (m_pTrades) m_pTrades->DeleteAllItems();
    SetDlgItemText(IDC_SUMMARY, "");
    if (m_pProgress) {
        // One unit of progress is one stock under one combination.
        m_pProgress->SetRange32(0, static_cast<int>(m_stocks.size() * m_combinations.size()));
        m_pProgress->SetPos(0);
    }
    EnableForRun();
    PostMessage(kStepMessage, 0, 0);
}

// Keeps what has been tested so far: Finish summarises and shows the partial results.
void CSystemTestDlg::Stop() {
    if (m_running) Finish();
}

// Tests up to kStocksPerStep stocks, then gives way to other messages. All stocks are tested under
// one combination before the next one starts.
void CSystemTestDlg::Step() {
    // A step posted before Stop can still arrive afterwards; it must not touch m_calc, which
    // Finish has released.
    if (!m_running) return;
    for (int n = 0; n < kStocksPerStep && m_combination < m_combinations.size(); ++n) {
        Combination& combination = m_combinations[m_combination];
        {
            // Test calculates with the values held on the formula, so held has to stay in scope
            // until Test returns. If Hold fails, no result is added but the place still moves on,
            // which leaves this combination short and out of the ranking.
            HeldParams held;
            if (held.Hold(m_settings.formula, combination.params))
                combination.results.push_back(m_calc->Test(m_settings, *m_stocks[m_next]));
        }
        if (!m_optimise && m_pStocks) ShowStocks();
        if (++m_next == m_stocks.size()) {
            m_next = 0;
            ++m_combination;
        }
    }
    // With 100 stocks, combination index 2 and next stock 5 the position is 2 * 100 + 5 = 205.
    if (m_pProgress) m_pProgress->SetPos(static_cast<int>(m_combination * m_stocks.size() + m_next));
    if (m_combination < m_combinations.size())
        PostMessage(kStepMessage, 0, 0);
    else
        Finish();
}

// Common end of a complete and a stopped run. Releasing m_calc frees its value buffers; the
// results stay in m_combinations for the lists and for MakeDefault.
void CSystemTestDlg::Finish() {
    m_running = false;
    m_calc.reset();
    for (Combination& combination : m_combinations) combination.summary = SummarizeSystemTest(combination.results);
    if (m_optimise) {
        ShowRanking();
    } else if (!m_combinations.empty()) {
        ShowStocks();
        ShowSummary(m_combinations.front().summary);
    }
    EnableForRun();
}

// Adds only rows not listed yet, so it can be called after each stock. Run must have emptied the
// list first, because row n stands for results[n], which ShowTrades relies on.
void CSystemTestDlg::ShowStocks() {
    if (!m_pStocks || m_combinations.empty()) return;
    const std::vector<StockTestResult>& results = m_combinations.front().results;
    for (int row = m_pStocks->GetItemCount(); row < static_cast<int>(results.size()); ++row) {
        const StockTestResult& result = results[row];
        m_pStocks->InsertItem(row, result.code);
        m_pStocks->SetItemText(row, 1, result.name);
        if (result.noData) {
            m_pStocks->SetItemText(row, 2, "无数据");
            continue;
        }
        m_pStocks->SetItemText(row, 2, CString::Formatted("%i", static_cast<int>(result.trades.size())));
        m_pStocks->SetItemText(row, 3, CString::Formatted("%i", result.Wins()));
        m_pStocks->SetItemText(row, 4, CString::Formatted("%.2f", result.ReturnPercent()));
    }
}

// Uses the first combination, the only one in a plain test. Row -1, no selection, just empties the
// list.
void CSystemTestDlg::ShowTrades(int row) {
    if (!m_pTrades || m_combinations.empty()) return;
    m_pTrades->DeleteAllItems();
    const std::vector<StockTestResult>& results = m_combinations.front().results;
    if (row < 0 || row >= static_cast<int>(results.size())) return;
    int line = 0;
    for (const TradeRecord& trade : results[row].trades) {
        m_pTrades->InsertItem(line, CString::Formatted("%i", trade.entryDate));
        m_pTrades->SetItemText(line, 1, CString::Formatted("%.2f", trade.entry));
        // An open trade shows 持仓 in place of its exit date; the price beside it is the last close.
        m_pTrades->SetItemText(line, 2, trade.open ? CString("持仓") : CString::Formatted("%i", trade.exitDate));
        m_pTrades->SetItemText(line, 3, CString::Formatted("%.2f", trade.exit));
        m_pTrades->SetItemText(line, 4, CString::Formatted("%.2f", trade.Return() * 100));
        ++line;
    }
}

void CSystemTestDlg::ShowSummary(const SystemTestSummary& summary) {
    SetDlgItemText(IDC_SUMMARY, CString::Formatted("测试股票 %i  交易次数 %i  成功率 %.2f%%  平均收益率 %.2f%%  累计收益率 %.2f%%",
                                                   summary.stocks, summary.trades, summary.successPercent,
                                                   summary.averagePercent, summary.cumulativePercent));
}

// Orders the combinations by the sum of their trades' returns, highest first.
void CSystemTestDlg::ShowRanking() {
    if (!m_pStocks) return;
    // Only whole tests are ranked (a stopped run leaves its last one out).
    std::vector<const Combination*> ranked;
    for (const Combination& combination : m_combinations)
        if (combination.results.size() == m_stocks.size()) ranked.push_back(&combination);
    // A stable sort keeps combinations with equal returns in the order they were generated.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Combination* a, const Combination* b) {
        return a->summary.cumulativePercent > b->summary.cumulativePercent;
    });
    m_pStocks->DeleteAllItems();
    for (int row = 0; row < static_cast<int>(ranked.size()); ++row) {
        const Combination& each = *ranked[row];
        m_pStocks->InsertItem(row, ValuesText(each.params));
        m_pStocks->SetItemText(row, 1, CString::Formatted("%i", each.summary.trades));
        m_pStocks->SetItemText(row, 2, CString::Formatted("%.2f", each.summary.successPercent));
        m_pStocks->SetItemText(row, 3, CString::Formatted("%.2f", each.summary.averagePercent));
        m_pStocks->SetItemText(row, 4, CString::Formatted("%.2f", each.summary.cumulativePercent));
        // Sorting breaks the link between row and combination, so each row carries its index in
        // m_combinations; MakeDefault reads it back.
        m_pStocks->SetItemData(row, static_cast<DWORD_PTR>(ranked[row] - m_combinations.data()));
    }
}

// 设为缺省: the chosen row's values become the formula's own, saved and
// announced to the pages.
void CSystemTestDlg::MakeDefault() {
    const int row = m_pStocks ? m_pStocks->GetNextItem(-1, LVNI_SELECTED) : -1;
    // Refused during a run as well, since Step is then holding values on the same formula.
    if (row < 0 || m_running) return Say(this, "请先选择一行参数。");
    const size_t index = static_cast<size_t>(m_pStocks->GetItemData(row));
    if (index >= m_combinations.size()) return;
    FormulaHostLink& link = FormulaHostLink::Get();
    // The values go to m_settings.formula, the system that was tested, even if another has been
    // chosen in the combo box since.
    const std::vector<TypedParam>& params = m_combinations[index].params;
    for (size_t i = 0; i < params.size(); ++i)
        link.Host()->setParamValue(m_settings.formula, static_cast<int>(i), params[i].value);
    // The change is announced only once the library has been saved.
    if (link.SaveLibrary(this)) link.SendChanged(m_settings.formula);
    FillParams();
}

// Handles the window's own step message and the program's messages; the rest goes to the base
// class.
LRESULT CSystemTestDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStepMessage) {
        Step();
        return 0;
    }
    if (message == CompileDataMessage()) {
        // Code 3 asks for the current range. The answer points at the dialog's own vector, which
        // remains its property.
        if (wParam == 3) return reinterpret_cast<LRESULT>(&m_range);
        // Code 1 brings a new range, which is copied. It is ignored during a run, so the range
        // text keeps matching the stocks under test.
        if (wParam == 1 && lParam && !m_running) {
            m_range = *reinterpret_cast<const std::vector<RangeEntry>*>(lParam);
            ShowRange();
        }
        return 0;
    }
    return CPluginDialog::WindowProc(message, wParam, lParam);
}

BOOL CSystemTestDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), notice = HIWORD(wParam);
    if (id == IDC_FORMULA && notice == CBN_SELCHANGE) {
        FillParams();
        return TRUE;
    }
    // Other notifications, such as those of edit boxes, go to the base class.
    if (notice != BN_CLICKED) return CPluginDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_RUN: Run(); return TRUE;
    case IDC_STOP: Stop(); return TRUE;
    case IDC_DEFAULT: MakeDefault(); return TRUE;
    case IDC_CHOOSE_RANGE:
        // Passes this window's handle along; a new range is not returned here but reaches
        // WindowProc as code 1.
        if (!m_running) FormulaHostLink::Get().AskProgram(kChooseRange, GetSafeHwnd());
        return TRUE;
    default: return CPluginDialog::OnCommand(wParam, lParam);
    }
}

// Shows the trades of the selected stock. The current selection is asked for rather than taken
// from the notification, because the list also reports deselection and focus changes. The
// optimiser is left out, as its rows are combinations, not stocks.
BOOL CSystemTestDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!m_optimise && header && header->idFrom == IDC_STOCKS && header->code == LVN_ITEMCHANGED && m_pStocks) {
        ShowTrades(m_pStocks->GetNextItem(-1, LVNI_SELECTED));
        return TRUE;
    }
    return CPluginDialog::OnNotify(wParam, lParam, pResult);
}

// Ends a run without Finish, since there are no lists left to fill, and clears the selection
// window so that the program does not keep the handle of a destroyed window.
void CSystemTestDlg::OnDestroy() {
    m_running = false;
    m_calc.reset();
    if (const FormulaPluginHost* host = FormulaHostLink::Get().Host()) host->setSelectionWindow(nullptr, 0);
    CPluginDialog::OnDestroy();
}

// Shows the dialog modally and returns null in every case, as the dialog is gone by then. The
// library must be ready before its systems are listed.
void* OpenSystemTest(bool optimise) {
    FormulaHostLink& link = FormulaHostLink::Get();
    const char* title = optimise ? "交易系统优选" : "系统测试";
    if (!link.Ready()) {
        ::MessageBox(nullptr, "公式库尚未装入，无法测试。", title, MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    // Nothing to test: said, not an empty window.
    if (link.List(4).empty()) {
        ::MessageBox(link.MainWindow(), "公式库中没有交易系统，请先在公式管理中新建一个。", title,
                     MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    HWND main = link.MainWindow();
    // Without a main window the dialog opens with no parent.
    CSystemTestDlg dialog(main ? CWnd::FromHandle(main) : nullptr, optimise);
    dialog.DoModal();
    return nullptr;
}
