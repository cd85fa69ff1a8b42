/*
 * Keeps one record per stock from the fills the user types, and works out averages, taxed profit
 * and the capital left. A fill passes from the controls through ValidateTradeInput into
 * ApplyTrade, which stores the record, redraws its row and asks for a quote. The answer returns as
 * a window message through WindowProc and OnCommData, and ApplyQuoteAnswer turns it into floating
 * profit. Two sets run in step by index: m_trades with the list rows, and m_comboStocks with
 * m_comboCodes and the combo entries. UpdateData links members and controls: TRUE before inputs
 * are read, FALSE after members change.
 */
#include "dialogs/tools/DlgProfitLossCalc.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "controls/NuvFileDialogBase.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/QuoteRecordIntake.h"
#include "data/StockInfo.h"
#include "dialogs/common/FloatExchange.h"
#include "dialogs/tools/TaxDlg.h"
#include "comm/RequestSending.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/ByteReader.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

// Add, take back, quit and the combo's selection change are not listed here because OnCommand
// handles them before it passes a message on to the base class.
BEGIN_MESSAGE_MAP(CDlgProfitLossCalc, CNuvBaseDialog)
    ON_BN_CLICKED(CDlgProfitLossCalc::IDC_LOAD, OnLoad)
    ON_BN_CLICKED(CDlgProfitLossCalc::IDC_SAVE, OnSave)
    ON_BN_CLICKED(CDlgProfitLossCalc::IDC_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(CDlgProfitLossCalc::IDC_ADD_CAPITAL, OnAddCapital)
    ON_BN_CLICKED(CDlgProfitLossCalc::IDC_TAX, OnTaxRate)
    ON_BN_CLICKED(CDlgProfitLossCalc::IDC_CALCULATE, OnCalculate)
    ON_BN_CLICKED(CDlgProfitLossCalc::IDC_CLEAR, OnClear)
    ON_BN_CLICKED(CDlgProfitLossCalc::IDC_CHOOSE, OnChoose)
END_MESSAGE_MAP()

namespace {

constexpr const char* kCaption = "浮动盈亏计算器";
constexpr const char* kProfileSection = "浮动盈亏计算器";
constexpr const char* kProfileKey = "税率";
constexpr const char* kFileFilter = "计算历史文件 (*.ykh)|*.ykh||";
// Written into each request and compared again in OnCommData, so both directions depend on this
// one value.
constexpr WORD kQuoteType = 0x0201;
// Nine characters give at most 999999999, which still fits the int that OnAddCapital gets from
// atoi.
constexpr int kMaxCapitalInput = 9;

ResourceRegistrar s_dlgProfitLossCalcTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    // Labels sit two units lower than the y they are given, which lines their text up with the
    // buttons and edit boxes: y 26 is placed at 28.
    auto label = [](UINT id, const char* text, int x, int y, int w) {
        return DialogItem("Static", id, text, kShown | SS_LEFT, {x, y + 2, w, 10});
    };
    DialogTemplate t;
    t.id = CDlgProfitLossCalc::IDD;
    t.caption = kCaption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 380, 250};
    // The stock box is the first stop, so that the dialog opens on it: a
    // code typed at once goes to the keyboard wizard and Enter adds the
    // trade instead of pressing 调入.
    t.items = {
        DialogItem("ComboBox", CDlgProfitLossCalc::IDC_STOCK, "",
                   kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {126, 170, 110, 100}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_LOAD, "&L 调入", kButton, {6, 6, 44, 14}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_SAVE, "&S 保存", kButton, {54, 6, 44, 14}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_SAVE_AS, "另存为", kButton, {102, 6, 44, 14}),
        DialogItem("Edit", CDlgProfitLossCalc::IDC_CAPITAL_INPUT, "", kEdit, {156, 7, 60, 12}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_ADD_CAPITAL, "追加>>", kButton, {220, 6, 40, 14}),
        label(0xFFFF, "总资金:", 6, 26, 30),
        label(CDlgProfitLossCalc::IDC_TOTAL, "", 38, 26, 70),
        label(0xFFFF, "剩余:", 112, 26, 24),
        label(CDlgProfitLossCalc::IDC_REMAINING, "", 138, 26, 70),
        DialogItem("Button", CDlgProfitLossCalc::IDC_TAX, "税率:", kButton, {270, 25, 34, 14}),
        label(CDlgProfitLossCalc::IDC_TAX_TEXT, "", 308, 26, 66),
        DialogItem(WC_LISTVIEW, CDlgProfitLossCalc::IDC_TRADES, "",
                   kShown | WS_TABSTOP | WS_BORDER | WS_HSCROLL | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL |
                       LVS_SHOWSELALWAYS,
                   {6, 44, 368, 120}),
        label(0xFFFF, "可用鼠标精灵操作", 6, 170, 70),
        DialogItem("Button", CDlgProfitLossCalc::IDC_CHOOSE, "&F 选择>>", kButton, {78, 169, 44, 14}),
        label(0xFFFF, "价格:", 6, 190, 22),
        DialogItem("Edit", CDlgProfitLossCalc::IDC_PRICE, "", kEdit, {30, 190, 50, 12}),
        label(0xFFFF, "数量:", 86, 190, 22),
        DialogItem("Edit", CDlgProfitLossCalc::IDC_QUANTITY, "", kEdit, {110, 190, 50, 12}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_BUY, "买", kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                   {168, 191, 24, 10}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_SELL, "卖", kShown | BS_AUTORADIOBUTTON, {196, 191, 24, 10}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_CALCULATE, "&C 计算>>", kButton | WS_GROUP, {6, 210, 44, 14}),
        label(0xFFFF, "盈亏/浮动盈亏", 56, 211, 56),
        label(CDlgProfitLossCalc::IDC_RESULT, "", 114, 211, 110),
        label(0xFFFF, "元", 226, 211, 12),
        DialogItem("Button", CDlgProfitLossCalc::IDC_ADD, "&A 加入", kButton, {6, 230, 44, 14}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_TAKE_BACK, "&K 减出", kButton, {54, 230, 44, 14}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_CLEAR, "&D 清除", kButton, {102, 230, 44, 14}),
        DialogItem("Button", CDlgProfitLossCalc::IDC_QUIT, "退出", kButton, {330, 230, 44, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

struct Column {
    const char* header;
    int width;
};
// The order is fixed by UpdateTradeRow, which writes cells by number. The two columns with the
// same quantity header are told apart only by position: 3 is the bought quantity, 5 the sold one.
constexpr Column kColumns[] = {{"代码", 60},   {"名称", 60}, {"买入价", 60}, {"数量", 60},    {"卖出价", 60},
                               {"数量", 60},   {"时间", 80}, {"盈亏", 60},   {"浮动盈亏", 60}};

CString EntryText(const StockInfo& stock) { return stock.GetCode() + " " + stock.GetName(); }

// Recomputes one side's quantity and average from its fills.
void Average(const std::vector<TradeFill>& adds, const std::vector<TradeFill>& removes, float& average,
             int32_t& quantity) {
    double sum = 0;
    int64_t count = 0;
    // Weights each price by its quantity. Fills of 100 at 10 and 300 at 12 give a sum of 4600 and
    // a count of 400, so the average is 11.5.
    for (const TradeFill& fill : adds) sum += static_cast<double>(fill.price) * fill.quantity, count += fill.quantity;
    // A fill taken back leaves at its own price, not at the average: removing 100 at 12 from the
    // 4600 and 400 above leaves 3400 over 300, about 11.33.
    for (const TradeFill& fill : removes)
        sum -= static_cast<double>(fill.price) * fill.quantity, count -= fill.quantity;
    quantity = static_cast<int32_t>(count);
    // A count of zero or less would make the division meaningless, so the average becomes 0. The
    // quantity may stay negative, and ApplyTrade uses that to drop the record.
    average = count > 0 ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
}

CString Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. Month and day are not
    // padded, so 5 March reads as 3/5.
    return CString::Formatted("%d/%d/%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

namespace {
// Set by OnInitDialog and cleared by the destructor; it does not own the dialog.
CDlgProfitLossCalc* g_shown = nullptr;

// An amount as the list and the sums show it: one that rounds to zero (a
// buy-only record's -0 profit) shows "0.00", not "-0.00".
CString Money(double value) {
    // The range is open at both ends and matches what two decimals round to zero: -0.004 becomes
    // 0.00, while -0.006 stays and shows as -0.01.
    return CString::Formatted("%.2f", value > -0.005 && value < 0.005 ? 0.0 : value);
}
}  // namespace

CDlgProfitLossCalc::CDlgProfitLossCalc(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

CDlgProfitLossCalc::~CDlgProfitLossCalc() {
    // Another calculator may have taken over g_shown since, and its pointer must survive the end
    // of this one.
    if (g_shown == this) g_shown = nullptr;
}

// The object can outlive its window, so the handle is tested as well as the pointer.
CDlgProfitLossCalc* CDlgProfitLossCalc::Shown() { return g_shown && g_shown->GetSafeHwnd() ? g_shown : nullptr; }

BOOL CDlgProfitLossCalc::OnInitDialog() {
    // DoDataExchange does not bind m_list, so it is attached by hand here, before FillTradeList
    // uses it further down.
    m_list.SubclassDlgItem(IDC_TRADES, this);
    CNuvBaseDialog::OnInitDialog();
    g_shown = this;
    // Paired with UnregisterOpenDialog in WindowProc's WM_DESTROY branch.
    RegisterOpenDialog(GetSafeHwnd());
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Needed even with no trades, because this call also creates the columns.
    FillTradeList();
    CString rate;
    if (CWinApp* app = AfxGetApp()) {
        rate = app->GetProfileString(kProfileSection, kProfileKey, "");
        // On first use the default of 10 is written back, so the profile holds a rate from then
        // on.
        if (rate.IsEmpty()) {
            rate = "10";
            app->WriteProfileString(kProfileSection, kProfileKey, rate);
        }
    }
    // The fallback covers the case without an application object, where no profile was read. Text
    // that holds no number is turned into 0 by strtof.
    m_fTaxRate = rate.IsEmpty() ? 10.0f : std::strtof(rate.GetString(), nullptr);
    UpdateTaxText();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgProfitLossCalc::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    // The list control is absent from this exchange; OnInitDialog attaches it.
    DDX_NuvControl(pDX, IDC_STOCK, m_stockCombo);
    DDX_Text(pDX, IDC_CAPITAL_INPUT, m_strCapitalInput);
    DDX_Text(pDX, IDC_TOTAL, m_dTotalCapital);
    DDX_Text(pDX, IDC_REMAINING, m_dRemainingCapital);
    DDX_Text(pDX, IDC_TAX_TEXT, m_strTaxText);
    DDX_Text(pDX, IDC_PRICE, m_fPrice);
    DDX_Text(pDX, IDC_QUANTITY, m_nQuantity);
    // DDX_Radio counts buttons from IDC_BUY to the next control with WS_GROUP, which makes buy 0
    // and sell 1. In the template the calculate button carries WS_GROUP to end that group, so the
    // order of those items matters.
    DDX_Radio(pDX, IDC_BUY, m_nDirection);
    DDX_Text(pDX, IDC_RESULT, m_strResult);
}

void CDlgProfitLossCalc::UpdateTaxText() {
    // The rate is in thousandths, as the divisions by 1000 in ApplyTrade show: 10 is displayed as
    // 10.0 per mille, which is one percent.
    m_strTaxText = CString::Formatted("千分之%.1f", static_cast<double>(m_fTaxRate));
}

bool CDlgProfitLossCalc::AskTaxRate(float& rate) {
    CTaxDlg dialog(rate, this);
    // On cancel the caller's rate is left as it was.
    if (dialog.DoModal() != IDOK) return false;
    rate = dialog.m_fRate;
    return true;
}

// ---- the stock combo ----------------------------------------------------------------------

void CDlgProfitLossCalc::SetCaptionFor(int entry) {
    CString text;
    // A negative entry skips the lookup and leaves the brackets in the caption empty.
    if (entry >= 0) m_stockCombo.GetLBText(entry, text);
    SetWindowText(CString(kCaption) + " [ " + text + " ] ");
}

void CDlgProfitLossCalc::AddStockToCombo(StockInfo* stock) {
    if (!stock) return;
    // Searches by pointer; a result equal to the size means the stock has no entry yet.
    size_t at = 0;
    while (at < m_comboStocks.size() && m_comboStocks[at] != stock) ++at;
    if (at == m_comboStocks.size()) {
        // All three lists must grow together, since ApplyTrade uses the combo's selection as an
        // index into both vectors. This relies on AddString appending, so the combo must not be
        // given CBS_SORT. The code stored is m_currentCode, which callers set to the stock's code
        // beforehand.
        m_comboStocks.push_back(stock);
        m_comboCodes.push_back(m_currentCode);
        m_stockCombo.AddString(EntryText(*stock));
    }
    m_stockCombo.SetCurSel(static_cast<int>(at));
    SetCaptionFor(static_cast<int>(at));
}

void CDlgProfitLossCalc::SelectRowStock(int row) {
    // A click beside the rows arrives here as -1 and leaves the selection alone.
    if (row < 0 || row >= static_cast<int>(m_trades.size())) return;
    for (size_t i = 0; i < m_comboCodes.size(); ++i)
        if (m_comboCodes[i].GetCode() == m_trades[static_cast<size_t>(row)].codeText) {
            m_stockCombo.SetCurSel(static_cast<int>(i));
            SetCaptionFor(static_cast<int>(i));
            return;
        }
}

LRESULT CDlgProfitLossCalc::OnDragData(LPARAM lParam) {
    const auto* label = reinterpret_cast<const CStockLabel*>(lParam);
    if (!label) return 0;
    // Must come before AddStockToCombo, which stores m_currentCode next to the stock. If FindStock
    // returns null, nothing is added.
    m_currentCode = label->m_code;
    AddStockToCombo(FindStock(&m_currentCode));
    m_stockCombo.SetFocus();
    return 0;
}

void CDlgProfitLossCalc::OnChoose() {
    // Imitates a key press on the combo with no key value, so the button opens the wizard by the
    // same call that PreTranslateMessage makes for real typing.
    MSG key{};
    key.hwnd = m_stockCombo.GetSafeHwnd();
    key.message = WM_KEYDOWN;
    CPageHostFrame::OpenKeyboardWizard(this, &key);
}

// ---- trades ---------------------------------------------------------------------------------

int CDlgProfitLossCalc::FindTradeByCode(const CString& text) const {
    // The first match is enough, because ApplyTrade adds a record only when this search found none
    // for the code.
    for (size_t i = 0; i < m_trades.size(); ++i)
        if (m_trades[i].codeText == text) return static_cast<int>(i);
    return -1;
}

bool CDlgProfitLossCalc::ValidateTradeInput(bool recompute) {
    // A recompute works on a stored record, so the input boxes may be empty or wrong.
    if (recompute) return true;
    // Loads the price, quantity and direction that ApplyTrade reads right after this check.
    UpdateData(TRUE);
    if (m_stockCombo.GetCurSel() < 0) {
        MessageBox("请选择证券代码！", nullptr, MB_OK);
        return false;
    }
    if (m_fPrice <= 0) {
        MessageBox("请输入价格！", nullptr, MB_OK);
        return false;
    }
    if (m_nQuantity <= 0) {
        MessageBox("请输入数字！", nullptr, MB_OK);
        return false;
    }
    return true;
}

bool CDlgProfitLossCalc::ApplyTrade(bool add, bool recompute, int index) {
    // The work is done on a copy of the record, so an early return leaves m_trades unchanged. The
    // steps are: pick the record, add the fill, recompute averages and profit, request a quote,
    // store or drop the record, and total the capital again.
    if (!ValidateTradeInput(recompute)) return false;
    const int sel = m_stockCombo.GetCurSel();
    if (sel < 0 && !recompute) return false;
    StockCode code{};
    int found = -1;
    const StockInfo* stock = nullptr;
    if (!recompute) {
        if (sel >= static_cast<int>(m_comboStocks.size())) return false;
        code = m_comboCodes[static_cast<size_t>(sel)];
        stock = m_comboStocks[static_cast<size_t>(sel)];
        found = FindTradeByCode(stock->GetCode());
    }
    CProfitLossTrade record;
    // Used only by the buy and sell branches; a recompute ignores it.
    const TradeFill fill{m_fPrice, m_nQuantity};
    if (recompute) {
        if (index < 0 || index >= static_cast<int>(m_trades.size())) return false;
        // The given index stands in for the search by code, and the combo's selection plays no
        // part.
        found = index;
        record = m_trades[static_cast<size_t>(index)];
        code = record.code;
    } else if (m_nDirection == 0) {
        if (found >= 0) {
            record = m_trades[static_cast<size_t>(found)];
            (add ? record.buyAdds : record.buyRemoves).push_back(fill);
        } else {
            // Taking back a buy of a stock without a record does nothing.
            if (!add) return false;
            record.codeText = stock->GetCode();
            record.name = stock->GetName();
            record.code = code;
            record.date = Today();
            record.buyAdds.push_back(fill);
        }
    } else {
        // A sell needs an existing record, whether it is added or taken back.
        if (found < 0) {
            MessageBox("不存在交易数据！", nullptr, MB_OK);
            return false;
        }
        record = m_trades[static_cast<size_t>(found)];
        // Sales may not exceed purchases. With 500 bought and 300 sold, a sale of 250 is refused
        // because 500 is less than 550, while 200 passes. The cast keeps the sum from overflowing
        // 32 bits.
        if (add && record.buyQuantity < static_cast<int64_t>(m_nQuantity) + record.sellQuantity) {
            MessageBox("请正确填写交易数据，买入数量不足卖出！", nullptr, MB_OK);
            return false;
        }
        (add ? record.sellAdds : record.sellRemoves).push_back(fill);
    }
    // Refreshes the members from the controls, because the UpdateData(FALSE) at the end writes all
    // of them back.
    UpdateData(TRUE);
    if (!recompute) {
        // Only the side the fill belongs to has changed, so the other average is kept.
        if (m_nDirection == 0) Average(record.buyAdds, record.buyRemoves, record.buyAverage, record.buyQuantity);
        else Average(record.sellAdds, record.sellRemoves, record.sellAverage, record.sellQuantity);
    }
    const double rate = m_fTaxRate, sold = record.sellQuantity;
    const double sellAverage = record.sellAverage, buyAverage = record.buyAverage;
    // Covers the sold quantity only, with tax charged on both its buy and its sell value. Buying
    // at 10, selling 100 at 12 with a rate of 10 gives 200 - 12 - 10 = 178.
    record.profit = static_cast<float>((sellAverage - buyAverage) * sold - sold * sellAverage * rate / 1000 -
                                       sold * buyAverage * rate / 1000);
    // The floating profit is not computed here; it follows when the answer reaches
    // UpdateFloatingProfit.
    RequestQuotes(&code, 1);
    // A new record is appended before its row is drawn, since UpdateTradeRow derives the row
    // number from the new size of m_trades.
    if (found < 0 && record.buyQuantity > 0) {
        m_trades.push_back(record);
        UpdateTradeRow(m_trades.back(), -1);
    } else if (found >= 0 && !add &&
               (record.buyQuantity < 0 || record.sellQuantity < 0 ||
                (record.buyQuantity == 0 && record.sellQuantity == 0))) {
        // Reached only when taking back leaves a negative quantity on either side or nothing on
        // both. The rows below move up, so the whole list is rebuilt to keep rows and indexes
        // equal.
        m_trades.erase(m_trades.begin() + found);
        FillTradeList();
    } else if (found >= 0) {
        m_trades[static_cast<size_t>(found)] = record;
        UpdateTradeRow(record, found);
    }
    // Summed afresh over all records, so repeated edits cannot accumulate errors. Buying 500 at 10
    // and selling 200 at 12 with a rate of 10 uses 5000 - 2400 + 74 = 2674 of the capital.
    double used = 0;
    for (const CProfitLossTrade& t : m_trades) {
        const double bought = static_cast<double>(t.buyQuantity) * t.buyAverage;
        const double soldAmount = static_cast<double>(t.sellQuantity) * t.sellAverage;
        used += bought - soldAmount + (bought + soldAmount) * rate / 1000;
    }
    m_dRemainingCapital = m_dTotalCapital - used;
    UpdateData(FALSE);
    return true;
}

// ---- quotes -----------------------------------------------------------------------------------

void CDlgProfitLossCalc::RequestQuotes(const StockCode* codes, int count) {
    // OnCalculate passes an empty list when there are no trades; nothing is sent then.
    if (count < 1 || !codes) return;
    // The packet is the header followed by 8 bytes per code, so three codes add 24 bytes. The copy
    // below takes the codes as one block, which requires StockCode to be exactly 8 bytes.
    std::vector<BYTE> packet(sizeof(RequestHeader) + 8 * static_cast<size_t>(count), 0);
    RequestHeader head{};
    head.m_wType = kQuoteType;
    head.m_byIndex = kRequestIndex;
    // The field is 16 bits wide, so count must stay within int16_t.
    head.m_nCount = static_cast<int16_t>(count);
    std::memcpy(packet.data(), &head, sizeof head);
    std::memcpy(packet.data() + sizeof head, codes, 8 * static_cast<size_t>(count));
    SendServerRequest(packet.data(), static_cast<int>(packet.size()), 0, 1);
}

LRESULT CDlgProfitLossCalc::OnCommData(LPARAM lParam) {
    const auto* record = reinterpret_cast<const CommNotify*>(lParam);
    // Unfinished or empty notifications are not for this dialog. The result is 1 only when an
    // answer was taken.
    if (!record || record->m_state != kCommDataComplete || !record->m_pData) return 0;
    const int length = static_cast<int>(record->m_dwReceived);
    if (length < static_cast<int>(sizeof(RequestHeader))) return 0;
    RequestHeader head{};
    // Copied out rather than cast, so the buffer needs no particular alignment.
    std::memcpy(&head, record->m_pData, sizeof head);
    // The type alone would also match quote answers requested elsewhere with another index byte.
    if (head.m_wType != kQuoteType || head.m_byIndex != kRequestIndex || head.m_nCount <= 0) return 0;
    ApplyQuoteAnswer(record->m_pData, length);
    return 1;
}

void CDlgProfitLossCalc::ApplyQuoteAnswer(const BYTE* packet, int length) {
    if (!packet || length < static_cast<int>(sizeof(RequestHeader))) return;
    RequestHeader head{};
    std::memcpy(&head, packet, sizeof head);
    // The answer's count is only believed as far as its received bytes go.
    const BYTE* end = packet + length;
    // Records start at byte 20. A packet shorter than that fails the loop's bounds test at once.
    const BYTE* at = packet + 20;
    for (int i = 0; i < head.m_nCount && at + kRealtimeRecordHead <= end; ++i) {
        StockCode code{};
        std::memcpy(&code, at, sizeof code);
        int body = RealtimeBodySize(code);
        // A code with no known body size falls back to the size for the header's code.
        if (body == 0) body = RealtimeBodySize(head.m_code);
        const BYTE* next = NextAnswerRecord(at, end, nullptr, nullptr, body);
        // No progress means the rest cannot be split into records; going on would read the same
        // place again.
        if (next == at) break;
        // UpdateFloatingProfit reads four bytes at offset 12, so a body needs at least 16. The
        // order of the tests also keeps shorter records away from TakeQuoteRecord.
        if (body >= 16 && TakeQuoteRecord(at, next)) UpdateFloatingProfit(code, at + kRealtimeRecordHead);
        at = next;
    }
    ShowSums();
}

void CDlgProfitLossCalc::UpdateFloatingProfit(const StockCode& code, const BYTE* body) {
    const int32_t latest = LoadUnaligned<int32_t>(body + 12);
    const int unit = GetPriceUnitOfCode(&code);
    // The quote is an integer in price units: 1250 with a unit of 100 is 12.5. A unit of zero or
    // less is treated as 1.
    const double price = static_cast<double>(latest) / (unit > 0 ? unit : 1);
    for (size_t i = 0; i < m_trades.size(); ++i) {
        CProfitLossTrade& trade = m_trades[i];
        // Compares the whole StockCode, not just its text, so both must come from the same kind of
        // lookup.
        if (std::memcmp(&trade.code, &code, sizeof code) != 0) continue;
        // Covers only what is still held and leaves out tax: at 12.5 with an average of 10, 500
        // bought and 200 sold, it is 2.5 * 300 = 750.
        trade.floatingProfit = static_cast<float>((price - trade.buyAverage) *
                                                  (static_cast<double>(trade.buyQuantity) - trade.sellQuantity));
        UpdateTradeRow(trade, static_cast<int>(i));
    }
}

void CDlgProfitLossCalc::ShowSums() {
    double profit = 0, floating = 0;
    for (const CProfitLossTrade& t : m_trades) profit += t.profit, floating += t.floatingProfit;
    m_strResult = Money(profit) + "/" + Money(floating);
    UpdateData(FALSE);
}

void CDlgProfitLossCalc::OnCalculate() {
    std::vector<StockCode> codes;
    for (const CProfitLossTrade& t : m_trades) codes.push_back(t.code);
    // The sums below show the values known now; ApplyQuoteAnswer shows them again once the quotes
    // are in.
    RequestQuotes(codes.data(), static_cast<int>(codes.size()));
    ShowSums();
}

// ---- the list ---------------------------------------------------------------------------------

void CDlgProfitLossCalc::FillTradeList() {
    m_list.DeleteAllItems();
    // Column 0 is deleted until that fails, so calling this repeatedly does not pile up columns.
    while (m_list.DeleteColumn(0)) {
    }
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        m_list.InsertColumn(i, kColumns[i].header, LVCFMT_LEFT, kColumns[i].width);
    for (size_t i = 0; i < m_trades.size(); ++i) {
        m_list.InsertItem(static_cast<int>(i), m_trades[i].codeText);
        UpdateTradeRow(m_trades[i], static_cast<int>(i));
    }
}

void CDlgProfitLossCalc::UpdateTradeRow(const CProfitLossTrade& t, int index) {
    int row = index;
    // A negative index means the record was just appended to m_trades, so its row is the last
    // index. Calling this before the append would place it one row too high.
    if (index < 0) row = m_list.InsertItem(static_cast<int>(m_trades.size()) - 1, t.codeText);
    else m_list.SetItemText(row, 0, t.codeText);
    if (row < 0) return;
    m_list.SetItemText(row, 1, t.name);
    m_list.SetItemText(row, 2, CString::Formatted("%.2f", static_cast<double>(t.buyAverage)));
    m_list.SetItemText(row, 3, CString::Formatted("%d", t.buyQuantity));
    m_list.SetItemText(row, 4, CString::Formatted("%.2f", static_cast<double>(t.sellAverage)));
    m_list.SetItemText(row, 5, CString::Formatted("%d", t.sellQuantity));
    m_list.SetItemText(row, 6, t.date);
    m_list.SetItemText(row, 7, Money(t.profit));
    m_list.SetItemText(row, 8, Money(t.floatingProfit));
}

// ---- capital, tax and clearing -----------------------------------------------------------------

void CDlgProfitLossCalc::OnAddCapital() {
    UpdateData(TRUE);
    // Longer input is ignored without a message.
    if (m_strCapitalInput.GetLength() > kMaxCapitalInput) return;
    const int amount = std::atoi(m_strCapitalInput.GetString());
    // Both figures move by the same amount, so the capital in use stays the same. Text without a
    // leading number counts as 0.
    m_dTotalCapital += amount;
    m_dRemainingCapital += amount;
    UpdateData(FALSE);
}

void CDlgProfitLossCalc::OnTaxRate() {
    // A copy, so that a cancelled dialog leaves the current rate in force.
    float rate = m_fTaxRate;
    if (!AskTaxRate(rate)) return;
    m_fTaxRate = rate;
    UpdateTaxText();
    // The new text must reach its label first: ApplyTrade begins by reading the controls and would
    // otherwise bring the old text back.
    UpdateData(FALSE);
    // With add set to true, ApplyTrade does not erase records, so the indexes stay valid
    // throughout the loop.
    for (int i = 0; i < static_cast<int>(m_trades.size()); ++i) ApplyTrade(true, true, i);
}

void CDlgProfitLossCalc::OnClear() {
    // The combo entries, the tax rate and the file path are kept.
    m_trades.clear();
    FillTradeList();
    m_strCapitalInput.Empty();
    m_fPrice = 0;
    m_nQuantity = 0;
    m_strResult.Empty();
    UpdateData(FALSE);
}

// ---- history files ------------------------------------------------------------------------------

void CDlgProfitLossCalc::OnLoad() {
    CNuvFileDialogBase dialog(TRUE, "ykh", nullptr, 0, kFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    // OnSave writes to this path from now on without asking.
    m_strFilePath = dialog.GetPathName();
    m_trades.clear();
    ProfitLossHistory history;
    // Starts from the current figures, so whatever the loader does not set keeps its value.
    history.totalCapital = m_dTotalCapital;
    history.remainingCapital = m_dRemainingCapital;
    history.taxRate = m_fTaxRate;
    if (!LoadProfitLossHistory(m_strFilePath, history)) MessageBox("打开文档有误!", nullptr, MB_OK);
    m_dTotalCapital = history.totalCapital;
    m_dRemainingCapital = history.remainingCapital;
    m_fTaxRate = history.taxRate;
    m_trades = std::move(history.trades);
    // The two vectors and the combo are emptied together to keep their indexes equal.
    m_comboCodes.clear();
    m_comboStocks.clear();
    m_stockCombo.ResetContent();
    for (const CProfitLossTrade& trade : m_trades) {
        // Set for AddStockToCombo, which stores it beside the stock. A trade whose stock is not
        // found still gets a row but no combo entry, and the last stock found ends up selected.
        m_currentCode = trade.code;
        AddStockToCombo(FindStock(&m_currentCode));
    }
    UpdateTaxText();
    UpdateData(FALSE);
    FillTradeList();
}

void CDlgProfitLossCalc::SaveTo(const CString& path) {
    ProfitLossHistory history;
    history.totalCapital = m_dTotalCapital;
    history.remainingCapital = m_dRemainingCapital;
    history.taxRate = m_fTaxRate;
    history.trades = m_trades;
    if (!SaveProfitLossHistory(path, history)) MessageBox("保存文档有误!", nullptr, MB_OK);
}

void CDlgProfitLossCalc::OnSave() {
    // The path is asked for once; later saves go to the same file.
    if (m_strFilePath.IsEmpty()) {
        CNuvFileDialogBase dialog(FALSE, "ykh", nullptr, 0, kFileFilter, this);
        if (dialog.DoModal() != IDOK) return;
        m_strFilePath = dialog.GetPathName();
    }
    SaveTo(m_strFilePath);
}

void CDlgProfitLossCalc::OnSaveAs() {
    CNuvFileDialogBase dialog(FALSE, "ykh", nullptr, 0, kFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    m_strFilePath = dialog.GetPathName();
    SaveTo(m_strFilePath);
}

// ---- messages -------------------------------------------------------------------------------------

void CDlgProfitLossCalc::OnOK() {
    static constexpr UINT kButtons[] = {IDC_LOAD, IDC_SAVE,  IDC_SAVE_AS, IDC_ADD_CAPITAL, IDC_CALCULATE, IDC_TAKE_BACK,
                                        IDC_CLEAR, IDC_CHOOSE, IDC_ADD,    IDC_QUIT,        IDC_TAX};
    // Enter does not close the dialog. On one of the listed buttons it acts as a click, and
    // elsewhere it adds the typed trade.
    CWnd* focus = CWnd::GetFocus();
    // Control ids are unique only inside one dialog, so focus in another window must not count as
    // one of these buttons.
    const UINT id = focus && ::IsChild(m_hWnd, focus->GetSafeHwnd()) ? static_cast<UINT>(focus->GetDlgCtrlID()) : 0;
    for (UINT button : kButtons)
        if (id == button) {
            SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(focus->GetSafeHwnd()));
            return;
        }
    ApplyTrade(true);
}

BOOL CDlgProfitLossCalc::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id == IDC_ADD) {
        ApplyTrade(true);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_TAKE_BACK) {
        ApplyTrade(false);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_QUIT) {
        OnCancel();
        return TRUE;
    }
    if (id == IDC_STOCK && code == CBN_SELCHANGE) {
        // A selection made by hand changes only the caption; SetCurSel sends no CBN_SELCHANGE, so
        // the code that selects entries sets the caption itself.
        if (m_stockCombo.GetCurSel() >= 0) SetCaptionFor(m_stockCombo.GetCurSel());
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

BOOL CDlgProfitLossCalc::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_TRADES && (header->code == NM_CLICK || header->code == LVN_KEYDOWN)) {
        int row = m_list.GetNextItem(-1, LVNI_SELECTED);
        // LVN_KEYDOWN arrives before the list moves its selection, so the coming row is worked out
        // here: Down on row 2 selects the stock of row 3. The first and last rows are the limits.
        if (row >= 0 && header->code == LVN_KEYDOWN) {
            const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
            if (key == VK_DOWN && row < m_list.GetItemCount() - 1) ++row;
            else if (key == VK_UP && row > 0) --row;
        }
        SelectRowStock(row);
        *pResult = 0;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CDlgProfitLossCalc::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN && m_stockCombo.GetSafeHwnd()) {
        CWnd* focus = CWnd::GetFocus();
        const HWND combo = m_stockCombo.GetSafeHwnd();
        // The focus may be on the combo itself or on a window inside it.
        const bool onCombo = focus && (focus->GetSafeHwnd() == combo || focus->GetDlgCtrlID() == IDC_STOCK ||
                                       ::IsChild(combo, focus->GetSafeHwnd()));
        // A key the wizard accepts goes no further; others get normal dialog handling, so Tab and
        // Enter can still work.
        if (onCombo && CPageHostFrame::OpenKeyboardWizard(this, pMsg)) return TRUE;
    }
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CDlgProfitLossCalc::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) return OnCommData(lParam);
    if (message == g_uMsgCompileDragData) return OnDragData(lParam);
    // The window handle is still valid at this point. The rate is stored as text such as
    // 10.000000, which OnInitDialog reads back with strtof, and the message then continues to the
    // base class.
    if (message == WM_DESTROY) {
        UnregisterOpenDialog(m_hWnd);
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileString(kProfileSection, kProfileKey, CString::Formatted("%f", static_cast<double>(m_fTaxRate)));
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}
