/*
 * Builds the two line-order dialogs and runs them. OnInitDialog fills the fields from the drawn
 * line and starts a short timer; its tick sends the position query, and the answer comes back
 * through OnCopyData, which fills the read-only figures. OnOK writes the fields into the caller's
 * LineOrderRecord in place and submits it. One class serves both templates, so code that differs
 * between opening and closing tests IsOpen or whether a control exists. The public pointers have
 * to be set before the dialog runs.
 */
#include "dialogs/trading/DrawLineForXiaDan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "chart/drawing/DrawExchangeLine.h"
#include "chart/framework/VqView.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "dialogs/trading/ContractFiles.h"
#include "dialogs/trading/TradingInterface.h"
#include "platform/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resources.h"

namespace {

using D = CDrawLineForXiaDan;
constexpr double kLargest = 999999999;

DialogItemTemplate Label(const char* text, RECT r) { return DialogItem("Static", 0, text, WS_VISIBLE, r); }
DialogItemTemplate Edit(UINT id, RECT r, DWORD extra = 0) {
    return DialogItem("Edit", id, "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | extra, r);
}
DialogItemTemplate Radio(UINT id, const char* text, RECT r, DWORD extra = 0) {
    return DialogItem("Button", id, text, WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | extra, r);
}
DialogItemTemplate Check(UINT id, const char* text, RECT r) {
    return DialogItem("Button", id, text, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, r);
}

// The rows both templates share: sides, price, lots and the program's figures.
void AddCommonRows(DialogTemplate& t, const char* first, const char* second, const char* priceLabel) {
    // WS_GROUP here opens a group that lasts until the next control with that style, the price
    // edit. Within it Windows clears one side when the other is clicked.
    t.items.push_back(Radio(D::IDC_FIRST_SIDE, first, {10, 8, 40, 10}, WS_GROUP));
    t.items.push_back(Radio(D::IDC_SECOND_SIDE, second, {60, 8, 40, 10}));
    t.items.push_back(Label(priceLabel, {10, 25, 30, 10}));
    t.items.push_back(Edit(D::IDC_PRICE, {42, 23, 60, 12}, WS_GROUP));
    t.items.push_back(Label("手数", {128, 25, 20, 10}));
    t.items.push_back(Edit(D::IDC_LOTS, {150, 23, 50, 12}));
    t.items.push_back(Label("可开", {10, 42, 20, 10}));
    t.items.push_back(Edit(D::IDC_OPENABLE, {32, 40, 50, 12}, ES_READONLY));
    t.items.push_back(Label("持仓", {88, 42, 20, 10}));
    t.items.push_back(Edit(D::IDC_POSITION, {110, 40, 45, 12}, ES_READONLY));
    t.items.push_back(Label("余额", {160, 42, 20, 10}));
    t.items.push_back(Edit(D::IDC_BALANCE, {182, 40, 60, 12}, ES_READONLY));
}

void AddButtons(DialogTemplate& t, int top) {
    t.items.push_back(DialogItem("Button", IDOK, "确认", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {132, top, 50, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {190, top, 50, 14}));
}

ResourceRegistrar s_templates([] {
    DialogTemplate open;
    open.id = D::IDD_OPEN;
    open.caption = "画线下单-开仓";
    open.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    open.rect = RECT{0, 0, 250, 190};
    AddCommonRows(open, "买入", "卖出", "开仓价");
    open.items.push_back(DialogItem("Button", 0, "下列条件之一成立，则平仓：", WS_VISIBLE | BS_GROUPBOX, {5, 58, 240, 108}));
    open.items.push_back(Check(D::IDC_STOP_LOSS_CHECK, "与开仓价相差:", {10, 71, 68, 10}));
    open.items.push_back(Edit(D::IDC_STOP_LOSS, {80, 69, 50, 12}));
    open.items.push_back(Label("点时，则止损。", {145, 71, 70, 10}));
    open.items.push_back(Check(D::IDC_TAKE_PROFIT_CHECK, "与开仓价相差:", {10, 87, 68, 10}));
    open.items.push_back(Edit(D::IDC_TAKE_PROFIT, {80, 85, 50, 12}));
    open.items.push_back(Label("点时，则止盈。", {145, 87, 70, 10}));
    open.items.push_back(Check(D::IDC_TRAILING_CHECK, "追踪止盈点数:", {10, 103, 68, 10}));
    open.items.push_back(Edit(D::IDC_TRAILING, {80, 101, 50, 12}));
    open.items.push_back(Label("回落", {22, 119, 40, 10}));
    open.items.push_back(Edit(D::IDC_PULL_BACK, {80, 117, 50, 12}));
    open.items.push_back(Label("点时，则止盈。", {145, 119, 70, 10}));
    open.items.push_back(Check(D::IDC_CLOSE_TIME_CHECK, "收市前平仓，平仓时间为:", {10, 135, 105, 10}));
    open.items.push_back(DialogItem("ComboBox", D::IDC_CLOSE_TIME, "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN,
                                    {118, 133, 50, 60}));
    open.items.push_back(Label("(这个时间必须为交易时间)", {22, 150, 150, 10}));
    AddButtons(open, 172);
    RegisterDialogTemplate(std::move(open));

    DialogTemplate close;
    close.id = D::IDD_CLOSE;
    close.caption = "画线下单-平仓";
    close.style = open.style;
    close.rect = RECT{0, 0, 250, 96};
    AddCommonRows(close, "卖出", "买入", "平仓价");
    close.items.push_back(Label("可平仓", {10, 59, 30, 10}));
    // The closable figure borrows the id that the open template gives its trailing edit. Code that
    // reads IDC_TRAILING must therefore know which template is running.
    close.items.push_back(Edit(D::IDC_TRAILING, {42, 57, 50, 12}, ES_READONLY));
    AddButtons(close, 76);
    RegisterDialogTemplate(std::move(close));
});

// The text fields need not end in a zero byte: a 32-byte field filled to its end gives 32
// characters, and reading stops there.
CString TextOf(const char* field, size_t size) { return CString(std::string_view(field, strnlen(field, size))); }

}  // namespace

CDrawLineForXiaDan::CDrawLineForXiaDan(UINT templateId, CWnd* parent)
    : CNuvBaseDialog(templateId, parent), m_nTemplate(templateId) {}

CDrawLineForXiaDan::~CDrawLineForXiaDan() = default;

// A control that the current template lacks reads as empty text, which atoi and atof then turn
// into 0.
CString CDrawLineForXiaDan::Text(UINT id) const {
    CString text;
    if (GetDlgItem(static_cast<int>(id))) GetDlgItemText(static_cast<int>(id), text);
    return text;
}

bool CDrawLineForXiaDan::Checked(UINT id) const {
    return GetDlgItem(static_cast<int>(id)) && IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
}

// Each spin sits right of its edit, which is its buddy.
void CDrawLineForXiaDan::MakeSpins() {
    struct Pair {
        UINT edit, spin;
    };
    // Price and lots come first because the close template has just those two to adjust; its
    // IDC_TRAILING is a read-only figure. Slot 0 must stay the price, as OnInitDialog and
    // MoveLineToPrice use m_spins[0].
    static const Pair open[] = {{IDC_PRICE, IDC_PRICE_SPIN},          {IDC_LOTS, IDC_LOTS_SPIN},
                                {IDC_STOP_LOSS, IDC_STOP_LOSS_SPIN},  {IDC_TAKE_PROFIT, IDC_TAKE_PROFIT_SPIN},
                                {IDC_TRAILING, IDC_TRAILING_SPIN},    {IDC_PULL_BACK, IDC_PULL_BACK_SPIN}};
    const size_t count = IsOpen() ? 6 : 2;
    for (size_t i = 0; i < count; ++i) {
        CWnd* edit = GetDlgItem(static_cast<int>(open[i].edit));
        if (!edit) continue;
        CRect r;
        edit->GetWindowRect(&r);
        ScreenToClient(&r);
        auto spin = std::make_unique<CDoubleSpinButtonCtrl>();
        if (!spin->Create(WS_CHILD | WS_VISIBLE, CRect(r.right, r.top, r.right + 16, r.bottom), this, open[i].spin)) continue;
        spin->SetBuddy(edit);
        spin->SetDecimals(0);
        spin->SetRangeAndStep(0, kLargest, 1);
        m_spins[i] = std::move(spin);
    }
}

BOOL CDrawLineForXiaDan::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // Direction 0 is the first radio, which buys in the open template and sells in the close one;
    // direction 1 is the other way round.
    CheckRadioButton(IDC_FIRST_SIDE, IDC_SECOND_SIDE, m_nDirection == 0 ? IDC_FIRST_SIDE : IDC_SECOND_SIDE);
    MakeSpins();

    if (!m_pStock && m_pView) m_pStock = m_pView->GetCurrentStock();
    const ContractSetting* setting = nullptr;
    if (m_pStock) {
        m_nDecimals = GetPriceDecimals(&m_pStock->m_code);
        // The line stores prices multiplied by this unit: with a unit of 1000, a stored 3500000
        // shows as 3500. A unit of 0 or less becomes 1, which keeps the division below defined.
        const int unit = GetPriceUnitOfCode(&m_pStock->m_code);
        m_dPriceUnit = unit > 0 ? unit : 1;
        setting = GetContractSetting(m_pStock->GetCode(), m_pRecord);
    }
    if (CDoubleSpinButtonCtrl* price = m_spins[0].get()) {
        price->SetDecimals(m_nDecimals);
        price->SetRangeAndStep(0, kLargest, setting && setting->m_dTick > 0 ? setting->m_dTick : 1);
        if (m_pLine) price->SetBuddyValue(m_pLine->GetStoredAnchors().first.y / m_dPriceUnit);
    }
    if (m_pLine) SetDlgItemText(IDC_LOTS, "1");
    for (UINT check : {IDC_STOP_LOSS_CHECK, IDC_TAKE_PROFIT_CHECK, IDC_TRAILING_CHECK, IDC_CLOSE_TIME_CHECK})
        EnableCondition(check);
    ShowClosable();

    if (m_x >= 0 && m_y >= 0) {
        CRect r;
        GetWindowRect(&r);
        // m_x is the dialog's middle and m_y its top edge: a dialog 400 wide with m_x 500 gets its
        // left edge at 300.
        SetWindowPos(nullptr, m_x - r.Width() / 2, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    m_timer = HandleFromHwnd(GetSafeHwnd());
    SetTimer(m_timer, 100, nullptr);
    return TRUE;
}

void CDrawLineForXiaDan::EnableCondition(UINT check) {
    if (!GetDlgItem(static_cast<int>(check))) return;
    const BOOL on = Checked(check);
    auto enable = [&](UINT id) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(on);
    };
    switch (check) {
        case IDC_STOP_LOSS_CHECK: enable(IDC_STOP_LOSS), enable(IDC_STOP_LOSS_SPIN); break;
        case IDC_TAKE_PROFIT_CHECK: enable(IDC_TAKE_PROFIT), enable(IDC_TAKE_PROFIT_SPIN); break;
        case IDC_TRAILING_CHECK:
            enable(IDC_TRAILING), enable(IDC_TRAILING_SPIN), enable(IDC_PULL_BACK), enable(IDC_PULL_BACK_SPIN);
            break;
        case IDC_CLOSE_TIME_CHECK: enable(IDC_CLOSE_TIME); break;
        default: break;
    }
}

// The close dialog's "可平仓": the long figure when selling, the short one when buying.
void CDrawLineForXiaDan::ShowClosable() {
    if (IsOpen() || !GetDlgItem(IDC_TRAILING)) return;
    const int32_t closable = Checked(IDC_SECOND_SIDE) ? m_position.m_nShortClosable : m_position.m_nLongClosable;
    // m_position is all zero until the program answers, so the field first shows 0 and OnOK
    // refuses to close.
    SetDlgItemText(IDC_TRAILING, CString::Formatted("%d", closable));
}

void CDrawLineForXiaDan::MoveLineToPrice() {
    if (!m_pLine || !m_spins[0]) return;
    // This reverses the division in OnInitDialog: 3501 in the edit with a unit of 1000 becomes a
    // stored 3501000. Both anchors take the same y, which keeps the line level; their x values
    // stay.
    const double value = m_spins[0]->GetBuddyValue() * m_dPriceUnit;
    CValuePointPair anchors = m_pLine->GetStoredAnchors();
    anchors.first.y = anchors.second.y = value;
    m_pLine->SetAnchors(anchors);
    if (m_pView) m_pView->RedrawObject(m_pFigure);
}

void CDrawLineForXiaDan::OnTimer(UINT_PTR id) {
    if (id != m_timer) {
        CNuvBaseDialog::OnTimer(id);
        return;
    }
    // Killed on its first tick, the timer sends at most one query per dialog.
    KillTimer(m_timer);
    if (!m_pRecord) return;
    const CString code = m_pRecord->m_stock.m_code.GetCode();
    const uint32_t window =
        FindTradingWindow(TextOf(m_pRecord->m_szWindowCode, sizeof m_pRecord->m_szWindowCode));
    // Without a trading window or a contract code no query goes out, and the figures keep their
    // starting values.
    if (!window || code.IsEmpty()) return;
    // Query layout: own window handle at 0, direction at 4, zeros at 8, contract code at 12. At
    // most 6 code bytes are copied, ending at 17, so the last four bytes stay zero and end the
    // text.
    uint8_t query[22] = {};
    const uint32_t self = HandleFromHwnd(GetSafeHwnd());
    const int32_t direction = Checked(IDC_SECOND_SIDE) ? 1 : 0;
    std::memcpy(query, &self, 4);
    std::memcpy(query + 4, &direction, 4);
    std::memcpy(query + 12, code.GetString(), std::min<size_t>(code.GetLength(), 6));
    SendToTradingWindow(kTradePositionKind, self, query, sizeof query);
}

BOOL CDrawLineForXiaDan::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* data) {
    if (!data || data->dwData != kTradePositionKind) return CNuvBaseDialog::OnCopyData(pWnd, data);
    // A position answer shorter than its record is not read.
    if (!data->lpData || data->cbData < sizeof(TradePositionRecord)) return FALSE;
    std::memcpy(&m_position, data->lpData, sizeof m_position);
    SetDlgItemText(IDC_OPENABLE, TextOf(m_position.m_szOpenable, sizeof m_position.m_szOpenable));
    SetDlgItemText(IDC_POSITION, TextOf(m_position.m_szPosition, sizeof m_position.m_szPosition));
    SetDlgItemText(IDC_BALANCE, TextOf(m_position.m_szBalance, sizeof m_position.m_szBalance));
    ShowClosable();
    return TRUE;
}

BOOL CDrawLineForXiaDan::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        const UINT id = LOWORD(wParam);
        if (id == IDC_FIRST_SIDE || id == IDC_SECOND_SIDE) {
            // The base class goes first, then the new side picks its closable count. Both counts
            // came with the one answer, so no new query is needed.
            const BOOL handled = CNuvBaseDialog::OnCommand(wParam, lParam);
            ShowClosable();
            return handled;
        }
        if (id == IDC_STOP_LOSS_CHECK || id == IDC_TAKE_PROFIT_CHECK || id == IDC_TRAILING_CHECK ||
            id == IDC_CLOSE_TIME_CHECK) {
            const BOOL handled = CNuvBaseDialog::OnCommand(wParam, lParam);
            EnableCondition(id);
            return handled;
        }
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDrawLineForXiaDan::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The spin writes its new value first; the line follows it.
    const BOOL handled = CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == UDN_DELTAPOS && header->idFrom == IDC_PRICE_SPIN) MoveLineToPrice();
    return handled;
}

// "14:55" splits into 14 and 55, which are joined with today's date. Text with no colon, such as
// "1455", gives 0, the value FillOpenConditions also stores for no closing time.
int32_t CDrawLineForXiaDan::CloseTimeOf(const CString& text) {
    const int colon = text.Find(':');
    if (colon < 0) return 0;
    const int hour = std::atoi(text.Left(colon));
    const int minute = std::atoi(text.Mid(colon + 1));
    const CTime now = CTime::GetCurrentTime();
    return static_cast<int32_t>(CTime(now.GetYear(), now.GetMonth(), now.GetDay(), hour, minute, 0).GetTime());
}

// A zero means the condition is off. An unchecked box, an empty edit and a negative number end as
// 0, and each confirmation rewrites all five fields, so values of a refused attempt do not linger.
void CDrawLineForXiaDan::FillOpenConditions() {
    LineOrderRecord& r = *m_pRecord;
    auto positive = [&](UINT check, UINT edit) {
        const double value = Checked(check) ? std::atof(Text(edit)) : 0;
        return value > 0 ? static_cast<float>(value) : 0.0f;
    };
    r.m_fStopLoss = positive(IDC_STOP_LOSS_CHECK, IDC_STOP_LOSS);
    r.m_fTakeProfit = positive(IDC_TAKE_PROFIT_CHECK, IDC_TAKE_PROFIT);
    r.m_fTrailing = positive(IDC_TRAILING_CHECK, IDC_TRAILING);
    // The pull-back has no check box of its own and counts with the trailing one. It is a whole
    // number: "2.7" becomes 2, and "0.5" becomes 0, which is off.
    const int pullBack = Checked(IDC_TRAILING_CHECK) ? std::atoi(Text(IDC_PULL_BACK)) : 0;
    r.m_nPullBack = pullBack >= 1 ? pullBack : 0;
    const CString closeTime = Text(IDC_CLOSE_TIME);
    r.m_nCloseTime = Checked(IDC_CLOSE_TIME_CHECK) && !closeTime.IsEmpty() ? CloseTimeOf(closeTime) : 0;
}

// The record is filled before the order is submitted, so a refused order leaves its values there.
// Refusal keeps the dialog open for another try, and that try takes a new number; the panel
// matches status messages by this number.
void CDrawLineForXiaDan::OnOK() {
    if (!m_pRecord) {
        EndDialog(IDCANCEL);
        return;
    }
    LineOrderRecord& r = *m_pRecord;
    const int32_t direction = Checked(IDC_SECOND_SIDE) ? 1 : 0;
    // Every confirmation takes a number, a refused one too.
    r.m_nNumber = NextLineOrderNumber();
    const CString code = GetTradeCodeText(r.m_stock.m_code);
    // The market is written in hex before the dot: market 0x4100 with code text abc gives
    // "4100.abc".
    const CString tradeCode = CString::Formatted("%hx.%s", r.m_stock.m_code.m_wMarket, code.GetString());
    std::memset(r.m_szTradeCode, 0, sizeof r.m_szTradeCode);
    // One byte is held back so the zeroed field keeps its end mark even when the text is cut.
    std::memcpy(r.m_szTradeCode, tradeCode.GetString(), std::min<size_t>(tradeCode.GetLength(), sizeof r.m_szTradeCode - 1));
    r.m_nDirection = direction;
    if (IsOpen()) r.m_open.m_dwMark |= kOpenBlockMark;
    else r.m_close.m_dwMark |= kCloseBlockMark;
    r.m_fPrice = static_cast<float>(std::atof(Text(IDC_PRICE)));
    (IsOpen() ? r.m_open.m_nLots : r.m_close.m_nLots) = std::atoi(Text(IDC_LOTS));
    // The panel's handle goes with the order because the panel, not this dialog, handles the order
    // status messages. Without a panel it is 0.
    const uint32_t panel = m_pPanel ? HandleFromHwnd(m_pPanel->GetSafeHwnd()) : 0;
    CString failure;
    if (IsOpen()) {
        FillOpenConditions();
        failure = SubmitOpenOrder(r, panel);
    } else {
        // The figure on show decides, so closing is refused while no position answer has come. The
        // dialog stays open, although number, price and lots are already in the record.
        if (std::atoi(Text(IDC_TRAILING)) < 1) {
            AfxMessageBox("可平仓数为 0，无法平仓。", MB_OK | MB_ICONWARNING);
            return;
        }
        r.m_dwCloseFlags |= kCloseOrderFlag;
        failure = SubmitCloseOrder(r, panel);
    }
    if (failure.IsEmpty()) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(failure, MB_OK | MB_ICONWARNING);
}
