/*
 * Works out what a futures trade costs and earns from an open price, a close price and a number of
 * lots, and shows the ten figures in a dialog that stays open between computations. The edits
 * reach m_fOpen, m_fClose and m_fQuantity through DoDataExchange; Compute passes these members and
 * m_settings to ComputeFuturesTrade, and ShowResults writes m_result into the result fields.
 * m_settings is loaded in the constructor, changed by the radio buttons, Compute and OnSettings,
 * and saved in the destructor, so the last contract and direction come back next time.
 */
#include "dialogs/trading/DlgFuturesCalc.h"

#include <cmath>

#include "app/Environment.h"
#include "dialogs/common/FloatExchange.h"
#include "dialogs/trading/DlgFuturesSetting.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

BEGIN_MESSAGE_MAP(CDlgFuturesCalc, CNuvBaseDialog)
    ON_BN_CLICKED(CDlgFuturesCalc::IDC_CLEAR, OnClear)
    ON_BN_CLICKED(CDlgFuturesCalc::IDC_SETTINGS, OnSettings)
END_MESSAGE_MAP()

namespace {

// Runs in the order of the values in ShowResults and of the control ids counted up from
// IDC_OPEN_MARGIN; an entry moved here alone would caption the wrong figure.
constexpr const char* kResultLabels[CDlgFuturesCalc::kResults] = {
    "开仓保证金:", "平仓保证金:", "交易手续费:", "开仓总金额:", "平仓总金额:",
    "纯  利  润:", "纯利润率:",   "平仓保本价:", "最小盈利价:", "最大止损价:"};

ResourceRegistrar s_dlgFuturesCalcTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    auto label = [](const char* text, int x, int y, int w) {
        return DialogItem("Static", 0xFFFF, text, kShown | SS_LEFT, {x, y + 2, w, 10});
    };
    DialogTemplate t;
    t.id = CDlgFuturesCalc::IDD;
    t.caption = "期货计算器";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 250, 214};
    // WS_GROUP on the long button opens the radio group and WS_GROUP on the open price edit closes
    // it, so the two directions exclude each other and nothing else joins them.
    t.items = {
        label("品种:", 10, 10, 36),
        DialogItem("ComboBox", CDlgFuturesCalc::IDC_CONTRACT, "",
                   kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {48, 10, 90, 90}),
        DialogItem("Button", CDlgFuturesCalc::IDC_SETTINGS, "修改", kButton, {144, 9, 36, 14}),
        DialogItem("Button", CDlgFuturesCalc::IDC_LONG, "做多(&F)", kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                   {188, 6, 56, 10}),
        DialogItem("Button", CDlgFuturesCalc::IDC_SHORT, "做空(&E)", kShown | BS_AUTORADIOBUTTON, {188, 18, 56, 10}),
        label("开仓价:", 10, 32, 36),
        DialogItem("Edit", CDlgFuturesCalc::IDC_OPEN, "", kEdit | WS_GROUP, {48, 32, 60, 12}),
        label("元/吨", 112, 32, 30),
        label("平仓价:", 10, 48, 36),
        DialogItem("Edit", CDlgFuturesCalc::IDC_CLOSE, "", kEdit, {48, 48, 60, 12}),
        label("元/吨", 112, 48, 30),
        label("数量:", 10, 64, 36),
        DialogItem("Edit", CDlgFuturesCalc::IDC_QUANTITY, "", kEdit, {48, 64, 60, 12}),
        label("手", 112, 64, 30),
        DialogItem("Button", 0xFFFF, "", kShown | BS_GROUPBOX, {6, 80, 238, 106}),
        DialogItem("Button", IDOK, "计算(&S)", kButton | BS_DEFPUSHBUTTON, {30, 192, 50, 14}),
        DialogItem("Button", CDlgFuturesCalc::IDC_CLEAR, "清除(&L)", kButton, {100, 192, 50, 14}),
        DialogItem("Button", IDCANCEL, "关闭(&C)", kButton, {170, 192, 50, 14}),
    };
    // Two columns of five results.
    for (int i = 0; i < CDlgFuturesCalc::kResults; ++i) {
        // Index 7, for example, goes to the right column at x 128 and to row 7 % 5 = 2, so y = 90
        // + 36 = 126; its value field gets id 10325 + 7 = 10332.
        const int x = i < 5 ? 12 : 128, y = 90 + (i % 5) * 18;
        t.items.push_back(label(kResultLabels[i], x, y, 46));
        t.items.push_back(DialogItem("Static", static_cast<UINT>(CDlgFuturesCalc::IDC_OPEN_MARGIN + i), "",
                                     kShown | SS_LEFT | SS_SUNKEN, {x + 48, y, 62, 12}));
    }
    RegisterDialogTemplate(std::move(t));
});

// Infinity and NaN, which a zero quantity produces, become the placeholder text. Other values keep
// six significant digits, so 1234567 reads 1.23457e+06.
CString FormatResult(float value) {
    if (!std::isfinite(value)) return GetEmptyValueText();
    return CString::Formatted("%.6g", static_cast<double>(value));
}

}  // namespace

FuturesCalcResult ComputeFuturesTrade(const FuturesContract& contract, float open, float close, float quantity,
                                      float minProfit, float maxLoss, int direction) {
    FuturesCalcResult r;
    const float unit = contract.lotUnit, margin = contract.marginRatio, fee = contract.fee;
    r.openTotal = open * quantity * unit;
    r.closeTotal = quantity * close * unit;
    // marginRatio is a percentage: a total of 2000 at 5 gives a margin of 100.
    r.openMargin = r.openTotal * margin / 100;
    r.closeMargin = r.closeTotal * margin / 100;
    // A fee per lot is charged twice, once for opening and once for closing: 2 lots at 5 cost 20.
    // Otherwise the fee is per mille of both totals: 2000 and 2200 at 0.5 cost 4200 * 0.5 / 1000 =
    // 2.1.
    r.fee = contract.feePerLot ? quantity * fee * 2 : (r.openTotal + r.closeTotal) * fee / 1000;
    // The short side mirrors the long one: the totals swap places in the profit and the price
    // offsets change sign. Both limits are percentages of the open price, not of breakEven, so
    // with an open of 100 a limit of 2 moves the price by 2.
    if (direction == 1) {
        r.profit = r.openTotal - r.closeTotal - r.fee;
        r.breakEven = open - r.fee / quantity;
        r.minProfitPrice = r.breakEven - minProfit * open / 100;
        r.stopLossPrice = maxLoss * open / 100 + r.breakEven;
    } else {
        r.profit = r.closeTotal - r.openTotal - r.fee;
        r.breakEven = open + r.fee / quantity;
        r.minProfitPrice = minProfit * open / 100 + r.breakEven;
        r.stopLossPrice = r.breakEven - maxLoss * open / 100;
    }
    // The rate is measured against both margins plus the fee: a profit of 197.9 on 100 + 110 + 2.1
    // is about 93.3 percent. With quantity 0 this is 0 / 0, as is the fee per lot above; the NaN
    // is left for FormatResult to handle.
    r.profitRate = r.profit / (r.openMargin + r.closeMargin + r.fee) * 100;
    return r;
}

CDlgFuturesCalc::CDlgFuturesCalc(CWnd* parent, const CString& settingsPath) : CNuvBaseDialog(IDD, parent) {
    m_settings.path = settingsPath.IsEmpty() ? FuturesCalcSettings::DefaultPath() : settingsPath;
    m_settings.Load();
}

namespace {
// Set once the dialog has its window and cleared by the destructor of that same object, so a
// calculator destroyed later cannot clear the entry of a newer one.
CDlgFuturesCalc* g_shown = nullptr;
}  // namespace

CDlgFuturesCalc::~CDlgFuturesCalc() {
    if (g_shown == this) g_shown = nullptr;
    m_settings.Save();
}

// The handle is tested as well because the object can outlive its window; in that interval the
// answer is null.
CDlgFuturesCalc* CDlgFuturesCalc::Shown() { return g_shown && g_shown->GetSafeHwnd() ? g_shown : nullptr; }

BOOL CDlgFuturesCalc::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    g_shown = this;
    CheckRadioButton(IDC_LONG, IDC_SHORT, m_settings.direction == 1 ? IDC_SHORT : IDC_LONG);
    // The stored index may point past a list that has become shorter; FillContracts then leaves
    // the combo without a selection.
    FillContracts(m_settings.selected);
    UpdateData(FALSE);
    return TRUE;
}

void CDlgFuturesCalc::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OPEN, m_fOpen);
    DDX_Text(pDX, IDC_CLOSE, m_fClose);
    DDX_Text(pDX, IDC_QUANTITY, m_fQuantity);
}

// Keeps the combo in the order of m_settings.contracts, since Compute uses the combo index
// directly as the index into that vector. A sorted combo would pick the wrong terms.
void CDlgFuturesCalc::FillContracts(int select) {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CONTRACT));
    if (!combo) return;
    combo->ResetContent();
    for (const FuturesContract& contract : m_settings.contracts) combo->AddString(contract.name);
    if (select >= 0 && select < combo->GetCount()) combo->SetCurSel(select);
}

BOOL CDlgFuturesCalc::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == IDC_LONG || id == IDC_SHORT)) {
        // Only the setting changes here; the figures on screen follow at the next Compute.
        m_settings.direction = id == IDC_SHORT ? 1 : 0;
        return TRUE;
    }
    if (id == IDC_CONTRACT && code == CBN_SELCHANGE) {
        Compute();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

// Does not call the base OnOK, which would close the dialog; the button and the Enter key just
// compute.
void CDlgFuturesCalc::OnOK() {
    UpdateData(TRUE);
    Compute();
}

void CDlgFuturesCalc::Compute() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CONTRACT));
    const int selected = combo ? combo->GetCurSel() : -1;
    // Covers a missing combo, no selection and an empty contract list. Returning before anything
    // is assigned keeps the previous results and the stored selection.
    if (selected < 0 || selected >= static_cast<int>(m_settings.contracts.size())) {
        MessageBox("计算失败", "提示", MB_OK);
        return;
    }
    // Remembered in the settings so that the destructor saves it and OnInitDialog selects the same
    // contract again.
    m_settings.selected = selected;
    m_result = ComputeFuturesTrade(m_settings.contracts[static_cast<size_t>(selected)], m_fOpen, m_fClose,
                                   m_fQuantity, m_settings.minProfit, m_settings.maxLoss, m_settings.direction);
    ShowResults();
}

void CDlgFuturesCalc::ShowResults() {
    const float values[kResults] = {m_result.openMargin, m_result.closeMargin, m_result.fee,
                                    m_result.openTotal,  m_result.closeTotal,  m_result.profit,
                                    m_result.profitRate, m_result.breakEven,   m_result.minProfitPrice,
                                    m_result.stopLossPrice};
    for (int i = 0; i < kResults; ++i) SetDlgItemText(static_cast<UINT>(IDC_OPEN_MARGIN + i), FormatResult(values[i]));
}

CString CDlgFuturesCalc::ResultText(int index) {
    CString text;
    GetDlgItemText(static_cast<UINT>(IDC_OPEN_MARGIN + index), text);
    return text;
}

// Clears the inputs and the results but not the contract, direction or limits. The zeroed result
// is finite, so the fields show 0 rather than the placeholder.
void CDlgFuturesCalc::OnClear() {
    m_fOpen = m_fClose = m_fQuantity = 0;
    m_result = FuturesCalcResult{};
    UpdateData(FALSE);
    ShowResults();
}

void CDlgFuturesCalc::OnSettings() {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CONTRACT));
    // The settings dialog edits a copy: 取消 leaves the contracts as they were.
    FuturesCalcSettings edited = m_settings;
    CDlgFuturesSetting settings(edited, combo ? combo->GetCurSel() : -1, this);
    if (settings.DoModal() != IDOK) return;
    m_settings = edited;
    // Current() is -1 when no contract is left or none was chosen. Index 0 then selects the first
    // contract, or nothing in an empty list, in which case Compute reports the failure.
    FillContracts(settings.Current() >= 0 ? settings.Current() : 0);
    // Reads the edits again before computing, so prices typed since the last computation are used
    // with the new terms.
    UpdateData(TRUE);
    Compute();
}
