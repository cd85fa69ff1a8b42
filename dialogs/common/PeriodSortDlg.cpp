/*
 * Lets the user pick two dates, a measure and a stock range, and hands them to the active page
 * frame as one request. OnInitDialog fills the controls from the members and the shared range
 * list, OnMeasure and WindowProc keep them up to date, and OnOK packs them up. Talk with the frame
 * runs over one registered window message whose wParam is a code. Range names have to be filled in
 * before RangeText joins them, and the list is emptied when the dialog closes by OK or Cancel.
 */
#include "dialogs/common/PeriodSortDlg.h"

#include "app/Environment.h"
#include "app/PeriodSortRequest.h"
#include "app/ui/PluginLibraries.h"
#include "data/MarketRegistry.h"
#include "formula/CExpression.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr auto* Item = &DialogItem;

// Template 398: the date pickers on top, the sort kinds, the stock range, OK
// and Cancel at the bottom right.
ResourceRegistrar s_periodSortDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    DialogTemplate t;
    t.id = CPeriodSortDlg::IDD;
    t.caption = "阶段排序";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 229, 153};
    // WS_GROUP on the first radio opens the group and WS_GROUP on the formula text ends it, so the
    // six radios between them exclude each other. An item inserted there with WS_GROUP would split
    // the group. The amount radio has no WS_VISIBLE but still belongs to the group.
    t.items = {
        Item("Static", 0xFFFF, "起始日期", kShown | SS_LEFT, {7, 9, 33, 10}),
        Item(DATETIMEPICK_CLASS, CPeriodSortDlg::IDC_START_DATE, "", kShown | WS_TABSTOP | WS_GROUP, {40, 7, 71, 14}),
        Item("Static", 0xFFFF, "终止日期", kShown | SS_LEFT, {119, 9, 33, 10}),
        Item(DATETIMEPICK_CLASS, CPeriodSortDlg::IDC_END_DATE, "", kShown | WS_TABSTOP | WS_GROUP, {152, 7, 70, 14}),
        Item("Button", 0xFFFF, "排序类型", kShown | BS_GROUPBOX, {7, 27, 215, 52}),
        Item("Button", CPeriodSortDlg::IDC_SORT_KIND, "涨跌幅度", kRadio | WS_GROUP | WS_TABSTOP, {16, 40, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_SWING, "振荡幅度", kRadio, {84, 40, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_TURNOVER, "换手率", kRadio, {152, 40, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_VOLUME_RATIO, "量比幅度", kRadio, {16, 53, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_AMOUNT, "成交额", BS_AUTORADIOBUTTON, {152, 53, 60, 10}),
        Item("Button", CPeriodSortDlg::IDC_SORT_USER, "用户自定义", kRadio, {84, 53, 60, 10}),
        Item("Static", CPeriodSortDlg::IDC_FORMULA_TEXT, "", kShown | WS_GROUP | SS_LEFT, {16, 66, 200, 10}),
        Item("Button", 0xFFFF, "股票范围：", kShown | BS_GROUPBOX, {7, 83, 215, 31}),
        Item("Static", CPeriodSortDlg::IDC_RANGE_TEXT, "目前空，请选择", kShown | SS_LEFT, {16, 97, 148, 10}),
        Item("Button", CPeriodSortDlg::IDC_CHOOSE_RANGE, "选择范围", kShown | WS_TABSTOP | BS_PUSHBUTTON,
             {168, 94, 48, 14}),
        Item("Static", 0xFFFF, "请确保历史数据完整!", kShown | SS_LEFT, {7, 118, 120, 10}),
        Item("Button", CPeriodSortDlg::IDC_PRECISE_EXRIGHTS, "精确除权", kShown | WS_TABSTOP | BS_AUTOCHECKBOX,
             {7, 134, 60, 10}),
        Item("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {118, 132, 50, 14}),
        Item("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {172, 132, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

IMPLEMENT_DYNAMIC(CPeriodSortDlg, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CPeriodSortDlg, CNuvBaseDialog)
    ON_BN_CLICKED(CPeriodSortDlg::IDC_SORT_KIND, OnMeasure)
    ON_BN_CLICKED(CPeriodSortDlg::IDC_SORT_SWING, OnMeasure)
    ON_BN_CLICKED(CPeriodSortDlg::IDC_SORT_TURNOVER, OnMeasure)
    ON_BN_CLICKED(CPeriodSortDlg::IDC_SORT_VOLUME_RATIO, OnMeasure)
    ON_BN_CLICKED(CPeriodSortDlg::IDC_SORT_AMOUNT, OnMeasure)
    ON_BN_CLICKED(CPeriodSortDlg::IDC_SORT_USER, OnMeasure)
    ON_BN_CLICKED(CPeriodSortDlg::IDC_CHOOSE_RANGE, OnChooseRange)
END_MESSAGE_MAP()

namespace {

constexpr int kUserMeasure = 5;
constexpr uint16_t kChooseFormula = 0x801;
// A radio's position in this table is its measure number: m_nSortKind, kUserMeasure and the
// command table in ReportCommandOf all count in this order, so they must change together.
constexpr UINT kMeasureIds[] = {CPeriodSortDlg::IDC_SORT_KIND,         CPeriodSortDlg::IDC_SORT_SWING,
                                CPeriodSortDlg::IDC_SORT_TURNOVER,     CPeriodSortDlg::IDC_SORT_VOLUME_RATIO,
                                CPeriodSortDlg::IDC_SORT_AMOUNT,       CPeriodSortDlg::IDC_SORT_USER};

// Windows gives the same id for the same string until the session ends, so one lookup is enough.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

// Packs the date as decimal yyyymmdd: 5 March 2024 becomes 20240305. Plain integer comparison then
// follows the calendar.
int32_t DateOf(const CTime& time) {
    return static_cast<int32_t>(time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay());
}

// Yields 0 when the picker has no window or no valid date. In OnOK a start of 0 passes the order
// check against a real end date, while an end of 0 with a real start is refused.
int32_t PickerDate(const CDateTimeCtrl& picker) {
    CTime time;
    return picker.GetSafeHwnd() && picker.GetTime(time) == GDT_VALID ? DateOf(time) : 0;
}

// The formula plug-in's indicator chooser: the chosen formula comes back in
// the request's output word.
CExpression* ChooseWithPlugin(CWnd*) {
    // Without the plug-in library there is nothing to choose from; OnMeasure takes the null as
    // "nothing chosen" and goes back to the previous measure.
    if (!g_pCompDll) return nullptr;
    ExpressRequest request;
    request.Init(kChooseFormula);
    g_pCompDll->OpenExpress(0, &request);
    // The output word is a handle, not an address, and has to be resolved to the formula object.
    // Zero means no choice was made.
    return request.output ? handles::ResolveAs<CExpression>(request.output) : nullptr;
}

CString MarketKindName(int type) {
    CString name;
    // Splits the kind into its upper bits and its low four bits: 0x1201 is looked up as 0x1200 and
    // 1. Without an environment the name stays empty.
    if (CEnvironment* environment = GetEnvironment()) environment->GetMarketKindName(name, type & 0xFFF0, type & 0xF);
    return name;
}

}  // namespace

// The reference leads to the one live list, which is built on first use and lasts until the
// program ends. The frame gets its address too, through code 3 and through the request.
std::vector<RangeEntry>& PeriodSortRange() {
    static std::vector<RangeEntry> range;
    return range;
}

CPeriodSortDlg::CPeriodSortDlg(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {}

CPeriodSortDlg::~CPeriodSortDlg() = default;

// Returned by reference, so assigning to the result replaces the chooser for all later dialogs in
// the process.
CPeriodSortDlg::FormulaChooser& CPeriodSortDlg::Chooser() {
    static FormulaChooser chooser = &ChooseWithPlugin;
    return chooser;
}

// Measure 1 gives 29916 and measure 5 gives 29917. Measure 4 shares 29913 with measure 0, and a
// number outside 0 to 5 falls back to it as well.
int CPeriodSortDlg::ReportCommandOf(int measure) {
    static constexpr int kCommands[] = {29913, 29916, 29914, 29915, 29913, 29917};
    return measure >= 0 && measure < 6 ? kCommands[measure] : 29913;
}

CString CPeriodSortDlg::RangeText() {
    CString text;
    for (const RangeEntry& entry : PeriodSortRange()) {
        if (!text.IsEmpty()) text += ",";
        text += entry.m_strText;
    }
    // The placeholder depends on the joined text, so it also appears when the list has entries but
    // their names are all empty.
    return text.IsEmpty() ? CString("目前空，请选择") : text;
}

BOOL CPeriodSortDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_startPicker.SubclassDlgItem(IDC_START_DATE, this);
    m_endPicker.SubclassDlgItem(IDC_END_DATE, this);
    m_rangeText.SubclassDlgItem(IDC_RANGE_TEXT, this);
    m_formulaText.SubclassDlgItem(IDC_FORMULA_TEXT, this);
    // The radio ids are not consecutive, so each button is set by itself through the table.
    for (int i = 0; i < 6; ++i) CheckDlgButton(kMeasureIds[i], i == m_nSortKind ? BST_CHECKED : BST_UNCHECKED);
    m_formulaText.EnableWindow(m_nSortKind == kUserMeasure);
    const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
    for (CDateTimeCtrl* picker : {&m_startPicker, &m_endPicker}) {
        picker->SetRange(&first, &last);
        picker->SetFormat("yyyy年MM月dd日");
    }
    // A zero time means the opener gave no date, and the picker then keeps the one it already
    // shows.
    if (m_startTime.GetTime() > 0) m_startPicker.SetTime(m_startTime);
    if (m_endTime.GetTime() > 0) m_endPicker.SetTime(m_endTime);
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return TRUE;
    std::vector<RangeEntry>& range = PeriodSortRange();
    CPageHostView* page = frame->GetActiveCutPage();
    // A range set by the opener wins. Only an empty list gets a default: the market of the charted
    // stock, or the two kinds 0x1101 and 0x1201 when that stock is not found.
    if (range.empty() && page && page->IsChartPage()) {
        const StockInfo* stock = FindStock(&page->PageChartHost()->GetPageRequest().m_code, false);
        if (stock) range.push_back(RangeEntry{"", stock->m_code.m_wMarket});
        else range = {RangeEntry{"", 0x1101}, RangeEntry{"", 0x1201}};
    }
    CheckDlgButton(IDC_PRECISE_EXRIGHTS, BST_CHECKED);
    // Default entries were added without a name, so this has to run before RangeText. Block
    // entries keep the text they came with.
    for (RangeEntry& entry : range)
        if (entry.m_nKind != RangeEntry::kBlock) entry.m_strText = MarketKindName(entry.m_nKind);
    m_rangeText.SetWindowText(RangeText());
    return TRUE;
}

void CPeriodSortDlg::OnMeasure() {
    int chosen = m_nSortKind;
    for (int i = 0; i < 6; ++i)
        if (IsDlgButtonChecked(kMeasureIds[i])) chosen = i;
    // Kept before the change, because a cancelled formula choice has to return to it.
    m_nPrevSortKind = m_nSortKind;
    m_nSortKind = chosen;
    if (m_nSortKind == kUserMeasure) {
        // A formula is asked for on each click of the user measure, even when it is already
        // selected. On null the radios go back to the previous measure; if that was also the user
        // measure (5 to 5), the earlier formula and its text stay in force.
        if (const CExpression* formula = Chooser() ? Chooser()(this) : nullptr) {
            m_pFormula = formula;
            const CString description = formula->GetDescribe();
            m_formulaText.SetWindowText(CString::Formatted("%s-%s", formula->GetName().GetString(), description.GetString()));
        } else {
            m_nSortKind = m_nPrevSortKind;
            for (int i = 0; i < 6; ++i) CheckDlgButton(kMeasureIds[i], i == m_nSortKind ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    m_formulaText.EnableWindow(m_nSortKind == kUserMeasure);
    SetFocus();
}

void CPeriodSortDlg::OnChooseRange() {
    // The window handle in lParam tells the frame where to send the chosen list; WindowProc takes
    // it in as code 1.
    if (CPageHostFrame* frame = GetActivePageHost())
        frame->SendMessage(CompileDataMessage(), 2, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

LRESULT CPeriodSortDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The id is known only at run time, so it is compared here before the normal dispatch. Code 3
    // hands out the live list, code 1 replaces it, and other codes answer 0.
    if (message != CompileDataMessage()) return CNuvBaseDialog::WindowProc(message, wParam, lParam);
    if (wParam == 3) return reinterpret_cast<LRESULT>(&PeriodSortRange());
    if (wParam != 1) return 0;
    const auto* chosen = reinterpret_cast<const std::vector<RangeEntry>*>(lParam);
    // The copy is finished before the shared list is touched, since the sender may pass the very
    // list it got through code 3. A null pointer leaves the copy empty and so clears the range.
    std::vector<RangeEntry> copies;
    if (chosen)
        for (const RangeEntry& entry : *chosen)
            copies.push_back(RangeEntry{CString::Formatted("%s", entry.m_strText.GetString()), entry.m_nKind});
    PeriodSortRange() = std::move(copies);
    // The text control is attached in OnInitDialog; a list that arrives earlier is shown from
    // there.
    if (m_rangeText.GetSafeHwnd()) m_rangeText.SetWindowText(RangeText());
    return 0;
}

void CPeriodSortDlg::OnOK() {
    const int32_t start = PickerDate(m_startPicker), end = PickerDate(m_endPicker);
    // Equal dates pass and give a one-day period. A refusal leaves the dialog open with the range
    // untouched.
    if (start > end) {
        MessageBox("起始时间设置错误", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    PeriodSortRequest request;
    request.endDate = end;
    request.beginDate = start;
    request.reportCode = ReportCommandOf(m_nSortKind);
    request.exactExRights = IsDlgButtonChecked(IDC_PRECISE_EXRIGHTS) ? 1 : 0;
    request.range = &PeriodSortRange();
    // m_pFormula survives a switch to another measure, so it is passed on only when the user
    // measure is selected.
    request.formula = m_nSortKind == kUserMeasure ? m_pFormula : nullptr;
    // The request lives on this stack and points into the shared list. SendMessage returns only
    // after the frame has handled it, so the list may be cleared afterwards but not before; a
    // posted message would find both gone.
    if (CPageHostFrame* frame = GetActivePageHost())
        frame->SendMessage(CompileDataMessage(), 70, reinterpret_cast<LPARAM>(&request));
    PeriodSortRange().clear();
    CNuvBaseDialog::OnOK();
}

void CPeriodSortDlg::OnCancel() {
    PeriodSortRange().clear();
    CNuvBaseDialog::OnCancel();
}
