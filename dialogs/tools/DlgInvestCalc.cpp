/*
 * Calculates the costs and the profit of one stock trade, and separately an ex-rights price, from
 * figures typed into a modeless form. UpdateData(TRUE) moves the input edits into the members,
 * Calculate works from the members alone, and SetResult writes the answers into read-only edits
 * that take no part in the data exchange. A handler that wants current figures therefore has to
 * call UpdateData(TRUE) before Calculate. The fee rate and the minimum fee are loaded from the
 * profile in OnInitDialog and stored again in OnCancel.
 */
#include "dialogs/tools/DlgInvestCalc.h"

#include <cmath>
#include <cstdlib>

#include "app/Environment.h"
#include "app/NumericUtil.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "dialogs/common/FloatExchange.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/Process.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

BEGIN_MESSAGE_MAP(CDlgInvestCalc, CNuvBaseDialog)
    ON_BN_CLICKED(CDlgInvestCalc::IDC_RESET, OnReset)
    ON_BN_CLICKED(CDlgInvestCalc::IDC_DESKTOP_CALCULATOR, OnDesktopCalculator)
END_MESSAGE_MAP()

namespace {

constexpr const char* kSection = "UserData";
CDlgInvestCalc* g_instance = nullptr;

ResourceRegistrar s_dlgInvestCalcTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    constexpr DWORD kResult = kEdit | ES_READONLY;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    // The text starts two units below the given y, so a label and its edit can be given the same y
    // and still line up.
    auto label = [](const char* text, int x, int y, int w) {
        return DialogItem("Static", 0xFFFF, text, kShown | SS_LEFT, {x, y + 2, w, 10});
    };
    DialogTemplate t;
    t.id = CDlgInvestCalc::IDD;
    t.caption = "股市计算器";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 290, 236};
    t.items = {
        DialogItem("Button", 0xFFFF, "投资盈亏", kShown | BS_GROUPBOX, {6, 4, 278, 128}),
        label("股票代码", 14, 18, 52),
        DialogItem("Edit", CDlgInvestCalc::IDC_CODE, "", kEdit, {70, 18, 66, 12}),
        label("持股数量(股)", 148, 18, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_QUANTITY, "", kEdit | ES_NUMBER, {212, 18, 64, 12}),
        label("买入价格(元)", 14, 34, 56),
        DialogItem("Edit", CDlgInvestCalc::IDC_BUY, "", kEdit, {70, 34, 66, 12}),
        label("卖出价格(元)", 148, 34, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_SELL, "", kEdit, {212, 34, 64, 12}),
        label("总手续费率(‰)", 14, 50, 56),
        DialogItem("ComboBox", CDlgInvestCalc::IDC_FEE_RATE, "",
                   kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT, {70, 50, 66, 80}),
        label("最低手续费(元)", 148, 50, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_MINIMUM_FEE, "", kEdit, {212, 50, 64, 12}),
        label("保本价位(元)", 14, 72, 56),
        DialogItem("Edit", CDlgInvestCalc::IDC_BREAK_EVEN, "", kResult, {70, 72, 66, 12}),
        label("总手续费(元)", 148, 72, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_FEES, "", kResult, {212, 72, 64, 12}),
        label("投入资金(元)", 14, 88, 56),
        DialogItem("Edit", CDlgInvestCalc::IDC_INVESTED, "", kResult, {70, 88, 66, 12}),
        label("回收资金(元)", 148, 88, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_RETURNED, "", kResult, {212, 88, 64, 12}),
        label("盈亏金额(元)", 14, 104, 56),
        DialogItem("Edit", CDlgInvestCalc::IDC_PROFIT, "", kResult, {70, 104, 66, 12}),
        label("盈亏比率(%)", 148, 104, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_RATIO, "", kResult, {212, 104, 64, 12}),
        DialogItem("Button", 0xFFFF, "除权除息", kShown | BS_GROUPBOX, {6, 136, 278, 74}),
        label("每股送股(股)", 14, 150, 56),
        DialogItem("Edit", CDlgInvestCalc::IDC_BONUS, "", kEdit, {70, 150, 66, 12}),
        label("每股配股(股)", 148, 150, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_RIGHTS, "", kEdit, {212, 150, 64, 12}),
        label("每股分红(元)", 14, 166, 56),
        DialogItem("Edit", CDlgInvestCalc::IDC_DIVIDEND, "", kEdit, {70, 166, 66, 12}),
        label("配股价格(元)", 148, 166, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_RIGHTS_PRICE, "", kEdit, {212, 166, 64, 12}),
        label("基准价格(元)", 14, 182, 56),
        DialogItem("Edit", CDlgInvestCalc::IDC_BASE_PRICE, "", kEdit, {70, 182, 66, 12}),
        label("除权除息(元)", 148, 182, 62),
        DialogItem("Edit", CDlgInvestCalc::IDC_EX_PRICE, "", kResult, {212, 182, 64, 12}),
        DialogItem("Button", IDOK, "计算(&C)", kButton | BS_DEFPUSHBUTTON, {10, 216, 60, 14}),
        DialogItem("Button", CDlgInvestCalc::IDC_RESET, "重置(&R)", kButton, {80, 216, 60, 14}),
        DialogItem("Button", CDlgInvestCalc::IDC_DESKTOP_CALCULATOR, "计算器(&W)", kButton, {150, 216, 66, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kButton, {224, 216, 60, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Money values compare in units of 1/100000.
int64_t MoneyUnits(float value) { return TruncateToInt64(static_cast<double>(value) * 100000.0); }

// A result that overflowed or was divided by zero is shown as the empty-value text instead of as
// inf or nan.
CString FormatMoney(float value, const char* format = "%.3f") {
    if (!std::isfinite(value)) return GetEmptyValueText();
    return CString::Formatted(format, static_cast<double>(value));
}

}  // namespace

CDlgInvestCalc* CDlgInvestCalc::Instance() { return g_instance; }

CDlgInvestCalc* CDlgInvestCalc::Show(CWnd* parent) {
    if (!g_instance) {
        auto* dialog = new CDlgInvestCalc(parent);
        // The constructor creates the window and cannot report failure, so the window handle is
        // checked instead. After a failure g_instance stays null and the next call tries again.
        if (!::IsWindow(dialog->GetSafeHwnd())) {
            delete dialog;
            return nullptr;
        }
        g_instance = dialog;
        dialog->SetInstanceSlot(reinterpret_cast<void**>(&g_instance));
    }
    g_instance->ShowWindow(SW_SHOW);
    g_instance->SetActiveWindow();
    g_instance->BringWindowToTop();
    return g_instance;
}

CDlgInvestCalc::CDlgInvestCalc(CWnd* parent) : CNuvBaseDialog(IDD, parent) {
    // OnInitDialog runs inside Create, thus during construction. The member initialisers have
    // finished by then, but the overrides of a class derived from this one would not be reached
    // yet.
    if (Create(IDD, parent)) CenterWindow(parent);
}

BOOL CDlgInvestCalc::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    if (auto* rates = static_cast<CComboBox*>(GetDlgItem(IDC_FEE_RATE)))
        for (const char* rate : {"5.5", "6.5", "7.5", "1.5", "4.5", "5.0"}) rates->AddString(rate);
    // The profile has to be read before UpdateData(FALSE) copies the members into the form.
    // Missing entries give a rate of 5.5 and a minimum fee of 10; without an application object
    // the members keep their initial 5.5 and 0.
    if (CWinApp* app = AfxGetApp()) {
        m_strFeeRate = app->GetProfileString(kSection, "PoundAge", "5.5");
        m_fMinimumFee = std::strtof(app->GetProfileString(kSection, "MinPound", "10").GetString(), nullptr);
    }
    // The calculator button starts the desktop's calculator; without one it
    // is not shown.
    if (CWnd* button = GetDlgItem(IDC_DESKTOP_CALCULATOR))
        button->ShowWindow(FindDesktopCalculator().empty() ? SW_HIDE : SW_SHOW);
    UpdateData(FALSE);
    Calculate();
    return TRUE;
}

// Serves both directions: pDX decides whether the edits are read into the members or written from
// them. A new input field needs a line here, or Calculate never sees what was typed.
void CDlgInvestCalc::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CODE, m_strCode);
    DDX_Text(pDX, IDC_QUANTITY, m_nQuantity);
    DDX_CBString(pDX, IDC_FEE_RATE, m_strFeeRate);
    DDX_Text(pDX, IDC_BUY, m_fBuyPrice);
    DDX_Text(pDX, IDC_SELL, m_fSellPrice);
    DDX_Text(pDX, IDC_BONUS, m_fBonusShares);
    DDX_Text(pDX, IDC_RIGHTS, m_fRightsShares);
    DDX_Text(pDX, IDC_DIVIDEND, m_fDividend);
    DDX_Text(pDX, IDC_RIGHTS_PRICE, m_fRightsPrice);
    DDX_Text(pDX, IDC_BASE_PRICE, m_fBasePrice);
    DDX_Text(pDX, IDC_MINIMUM_FEE, m_fMinimumFee);
}

void CDlgInvestCalc::OnOK() {
    UpdateData(TRUE);
    Calculate();
}

// Clears the numbers but keeps the stock code and the fee rate. The minimum fee becomes 0 too, so
// Fee then returns the plain percentage, and closing the window stores that 0 unless a new value
// is typed.
void CDlgInvestCalc::OnReset() {
    m_nQuantity = 0;
    m_fBuyPrice = m_fSellPrice = m_fBonusShares = m_fRightsShares = 0;
    m_fDividend = m_fRightsPrice = m_fBasePrice = m_fMinimumFee = 0;
    UpdateData(FALSE);
    UpdateData(TRUE);
    Calculate();
}

std::string CDlgInvestCalc::FindDesktopCalculator() {
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk"}) {
        std::string path = process::FindOnPath(name);
        if (!path.empty()) return path;
    }
    return {};
}

void CDlgInvestCalc::OnDesktopCalculator() {
    // PATH is searched again at each click, so a calculator that has gone since the window opened
    // is simply not started.
    const std::string calculator = FindDesktopCalculator();
    if (!calculator.empty()) process::StartDetached(calculator, {});
}

void CDlgInvestCalc::OnCancel() {
    // Reads the form first, so a rate or minimum fee typed without pressing the calculate button
    // is stored as well. This must come before DestroyWindow, which takes the edits away.
    UpdateData(TRUE);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileString(kSection, "PoundAge", m_strFeeRate);
        app->WriteProfileString(kSection, "MinPound",
                                CString::Formatted("%.3f", static_cast<double>(m_fMinimumFee)));
    }
    if (InModelessMode()) {
        DestroyWindow();
        return;
    }
    CNuvBaseDialog::OnCancel();
}

// The rate is entered per thousand: 5.5 becomes 0.0055. Text that does not start with a number
// counts as 0.
float CDlgInvestCalc::Rate() const { return std::strtof(m_strFeeRate.GetString(), nullptr) / 1000.0f; }

// At 5.5 per thousand with a minimum of 10, 1000 shares at 10 cost 55, while 100 shares would cost
// 5.5 and are charged 10. A quantity of 0 also yields the minimum, so callers must check for an
// empty form themselves.
float CDlgInvestCalc::Fee(float quantity, float price) const {
    const float fee = quantity * price * Rate();
    return MoneyUnits(fee) < MoneyUnits(m_fMinimumFee) ? m_fMinimumFee : fee;
}

float CDlgInvestCalc::BreakEvenPrice(int quantity, float buy) const {
    const float r = Rate();
    // At a rate of 100 % nothing sold can ever cover the fees.
    if (quantity == 0 || r >= 1.0f) return 0;
    const float q = static_cast<float>(quantity);
    // Solves q * h * (1 - r) = q * buy * (1 + r) for h, so the quantity cancels out. Buying at 10
    // with r = 0.0055 gives 10.055 / 0.9945, about 10.111.
    const float h = (1 + r) * buy / (1 - r);
    // If the sell fee at h is under the minimum, the buy fee is as well, since h is not below the
    // buy price; both sides then pay the flat minimum. With 100 shares bought at 10 and a minimum
    // of 10, the fee at h is about 5.56, so the price becomes (1000 + 20) / 100 = 10.2.
    if (MoneyUnits(q * h * r) < MoneyUnits(m_fMinimumFee)) return (q * buy + 2 * m_fMinimumFee) / q;
    return h;
}

void CDlgInvestCalc::SetResult(UINT id, const CString& text) {
    if (CWnd* edit = GetDlgItem(id)) edit->SetWindowText(text);
}

void CDlgInvestCalc::Calculate() {
    // A figure shows only when the form holds what it is made of: the
    // quantity and the buy price for the cost side, the sell price as well
    // for the return side, the base price for the ex-rights price. Money
    // amounts are in yuan and fen.
    const bool bought = m_nQuantity > 0 && m_fBuyPrice > 0;
    // Includes bought, so the ratio below is not shown for an empty cost side. For 1000 shares
    // bought at 10 and sold at 11, at 5.5 per thousand and a minimum of 10, the fees are 55 and
    // 60.5, invested is 10055, returned 10939.5, the profit 884.5 and the ratio 8.80%.
    const bool sold = bought && m_fSellPrice > 0;
    const float q = static_cast<float>(m_nQuantity);
    const float buyFee = Fee(q, m_fBuyPrice);
    const float sellFee = Fee(q, m_fSellPrice);
    SetResult(IDC_BREAK_EVEN, bought ? FormatMoney(BreakEvenPrice(m_nQuantity, m_fBuyPrice)) : CString());
    const float invested = buyFee + q * m_fBuyPrice;
    SetResult(IDC_INVESTED, bought ? FormatMoney(invested, "%.2f") : CString());
    const float returned = q * m_fSellPrice - sellFee;
    SetResult(IDC_FEES, sold ? FormatMoney(buyFee + sellFee, "%.2f") : CString());
    SetResult(IDC_RETURNED, sold ? FormatMoney(returned, "%.2f") : CString());
    SetResult(IDC_PROFIT, sold ? FormatMoney(returned - invested, "%.2f") : CString());
    SetResult(IDC_RATIO, sold ? FormatMoney((returned - invested) * 100 / invested, "%.2f%%") : CString());
    // Spreads the value left after the dividend, plus the money paid for rights shares, over the
    // enlarged holding. A base of 10, dividend 0.5, 0.3 rights shares at 6 and 0.2 bonus shares
    // give (10 - 0.5 + 1.8) / 1.5, about 7.533.
    const float exPrice = (m_fBasePrice - m_fDividend + m_fRightsShares * m_fRightsPrice) /
                          (m_fRightsShares + m_fBonusShares + 1);
    // Written as a negation so that a NaN base price also clears the field. The fixed text for
    // results under a thousandth keeps a tiny negative one from printing as -0.000.
    if (!(m_fBasePrice > 0))
        SetResult(IDC_EX_PRICE, CString());
    else if (std::isfinite(exPrice) && TruncateToInt64(static_cast<double>(exPrice) * 1000.0) == 0)
        SetResult(IDC_EX_PRICE, "0.000");
    else
        SetResult(IDC_EX_PRICE, FormatMoney(exPrice));
}

// Takes just the code from the label. No figure depends on the code, so nothing is recalculated.
LRESULT CDlgInvestCalc::OnDragData(LPARAM lParam) {
    if (const auto* label = reinterpret_cast<const CStockLabel*>(lParam)) {
        m_strCode = label->m_code.GetCode();
        UpdateData(FALSE);
        SetFocus();
    }
    return 0;
}

BOOL CDlgInvestCalc::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN) {
        CWnd* focus = CWnd::GetFocus();
        const int id = focus ? focus->GetDlgCtrlID() : 0;
        // Enter moves on to the next control, except on the IDOK and IDCANCEL buttons, where it
        // has to press the button. The key is not swallowed: the base class still gets it
        // afterwards.
        const bool inDialog = focus && (focus == this || ::IsChild(m_hWnd, focus->GetSafeHwnd()));
        // A code typed into the code box lands in the box, where the caret
        // is: the keyboard wizard opened over the dialog took the keys and
        // left the box empty. A stock dropped on the dialog still fills it.
        if (inDialog && pMsg->wParam == VK_RETURN && id != IDOK && id != IDCANCEL) NextDlgCtrl();
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CDlgInvestCalc::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCompileDragData) return OnDragData(lParam);
    // Leaving the code box reads the whole form into the members, not just the code, but does not
    // recalculate. The message then continues to the base class.
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_CODE && HIWORD(wParam) == EN_KILLFOCUS) UpdateData(TRUE);
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
