/*
 * Builds the interval statistics window in two forms, chosen by the constructor and told apart by
 * m_nTemplate. In the tick form, opening the window sends a request carrying m_requestKey;
 * TakeAnswer matches the reply by that key, stores the ticks and invalidates the window. In the
 * bar form the values come from the caller's bar array and the bar range given to SetInterval.
 * Either way OnPaint calls Recompute first and then draws from m_tickResult or m_barResult, so
 * changing an input takes no more than an Invalidate to show up.
 */
#include "dialogs/tools/AreaStatisticsDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/Environment.h"
#include "app/EnvItems.h"
#include "app/MainFrameAccess.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "app/ui/ProgramGlobals.h"
#include "dialogs/common/PeriodSortDlg.h"
#include "data/FinanceRecord.h"
#include "data/HeldTradingDay.h"
#include "data/MarketLock.h"
#include "data/PriceRules.h"
#include "data/TradingSessions.h"
#include "dialogs/tools/PercentPie.h"
#include "comm/RequestSending.h"
#include "platform/GdiObjects.h"
#include "platform/HandleRegistry.h"
#include "platform/Time.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CAreaStatisticsDlg, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CAreaStatisticsDlg, CNuvBaseDialog)
    ON_REGISTERED_MESSAGE(g_uMsgCommData, OnCommData)
    ON_BN_CLICKED(CAreaStatisticsDlg::IDC_APPLY_THRESHOLD, OnApplyThreshold)
    ON_BN_CLICKED(CAreaStatisticsDlg::IDC_PERIOD_SORT, OnPeriodSort)
END_MESSAGE_MAP()

namespace {

constexpr WORD kTickListType = 0x0601;
constexpr int kTickRequestSize = 36;
// TakeAnswer reads the type at offset 0 and the key at offset 4, so shorter answers are refused
// before either is used.
constexpr int kAnswerHead = 20;
constexpr int kLongTickSize = 96;
constexpr int kThresholdControl = 26177;
constexpr DWORD kValueBox = SS_RIGHT;  // hidden: the window paints the values in its rectangle

// The order is the order of TickStatisticsResult::values: label i stands beside box
// IDC_FIRST_VALUE + i, which DrawValues fills with values[i]. A new value needs its label at the
// same index.
const char* const kTickLabels[] = {"起始时间", "终止时间", "分钟数目", "起始价",   "最高价",   "最低价",
                                   "终止价",   "区间均价", "每笔均量", "区间涨幅", "区间振幅", "区间内盘",
                                   "区间外盘", "分笔数目", "总成交量", "大单成交", "主买大单", "主卖大单"};
// Paired by index with BarStatisticsResult::values in the same way.
const char* const kBarLabels[] = {"起始价", "最高价", "最低价", "终止价", "成交量",
                                  "成交额", "加权均价", "区间涨幅", "区间振幅", "换手率"};
const char* const kSliceNames[] = {"主买大单", "主买小单", "主卖大单", "主卖小单", "不明成交"};
// Parallel to kSliceNames and to the percents of the result. A COLORREF holds blue in its high
// byte, so 0x0000FF is red and 0xFF0000 is blue. The legend and the pie share this table and so
// agree on colours.
const COLORREF kSliceColours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00};

// Both layouts are built in code and registered under the ids that the constructors pass to the
// base class.
ResourceRegistrar s_templates([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    {
        DialogTemplate t;
        t.id = CAreaStatisticsDlg::IDD_TICKS;
        t.caption = "区间统计";
        t.style = kStyle;
        t.faceName = "MS Shell Dlg";
        t.pointSize = 8;
        t.rect = RECT{0, 0, 235, 248};
        t.items.push_back(DialogItem(WC_TABCONTROL, CAreaStatisticsDlg::IDC_TABS, "", kShown | WS_TABSTOP, {5, 4, 110, 14}));
        t.items.push_back(DialogItem("Static", 0xFFFF, "大单阀值", kShown | SS_LEFT, {124, 7, 34, 10}));
        t.items.push_back(DialogItem("Edit", CAreaStatisticsDlg::IDC_THRESHOLD, "",
                                     kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER, {160, 4, 36, 13}));
        t.items.push_back(DialogItem("Button", CAreaStatisticsDlg::IDC_APPLY_THRESHOLD, "修改",
                                     kShown | WS_TABSTOP | BS_PUSHBUTTON, {200, 4, 30, 14}));
        // Rows are 12 units apart: with 18 values the first is at 24 and the last at 24 + 17 * 12
        // = 228, inside the template's height of 248.
        int y = 24;
        for (int i = 0; i < CAreaStatisticsDlg::kTickValues; ++i, y += 12) {
            t.items.push_back(DialogItem("Static", 0xFFFF, kTickLabels[i], kShown | SS_LEFT, {8, y, 40, 10}));
            t.items.push_back(DialogItem("Static", CAreaStatisticsDlg::IDC_FIRST_VALUE + static_cast<UINT>(i), "",
                                         kValueBox, {48, y, 98, 10}));
        }
        t.items.push_back(DialogItem("Static", 0xFFFF, "区间统计:", kShown | SS_LEFT, {154, 24, 70, 10}));
        t.items.push_back(DialogItem("Static", CAreaStatisticsDlg::IDC_LEGEND, "", 0, {154, 36, 76, 60}));
        t.items.push_back(DialogItem("Static", CAreaStatisticsDlg::IDC_PIE, "", 0, {154, 110, 76, 76}));
        // Lies over the statistics rows and has no WS_VISIBLE, so it stays out of sight until
        // ShowTab shows it.
        t.items.push_back(DialogItem(WC_LISTVIEW, CAreaStatisticsDlg::IDC_BIG_ORDERS, "",
                                     WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL, {5, 22, 225, 220}));
        RegisterDialogTemplate(std::move(t));
    }
    {
        DialogTemplate t;
        t.id = CAreaStatisticsDlg::IDD_BARS;
        t.caption = "区间统计";
        t.style = kStyle;
        t.faceName = "MS Shell Dlg";
        t.pointSize = 8;
        t.rect = RECT{0, 0, 176, 180};
        t.items.push_back(DialogItem("Static", 0xFFFF, "起始时间", kShown | SS_LEFT, {8, 8, 40, 10}));
        t.items.push_back(DialogItem(DATETIMEPICK_CLASS, CAreaStatisticsDlg::IDC_START_PICKER, "",
                                     kShown | WS_TABSTOP, {50, 6, 118, 13}));
        t.items.push_back(DialogItem("Static", 0xFFFF, "终止时间", kShown | SS_LEFT, {8, 24, 40, 10}));
        t.items.push_back(DialogItem(DATETIMEPICK_CLASS, CAreaStatisticsDlg::IDC_END_PICKER, "",
                                     kShown | WS_TABSTOP, {50, 22, 118, 13}));
        int y = 42;
        for (int i = 0; i < CAreaStatisticsDlg::kBarValues; ++i, y += 11) {
            t.items.push_back(DialogItem("Static", 0xFFFF, kBarLabels[i], kShown | SS_LEFT, {10, y, 44, 10}));
            t.items.push_back(DialogItem("Static", CAreaStatisticsDlg::IDC_FIRST_VALUE + static_cast<UINT>(i), "",
                                         kValueBox, {56, y, 110, 10}));
        }
        // After the loop y is already one row past the last value (42 + 10 * 11 = 152), which
        // places the bar count directly below.
        t.items.push_back(DialogItem("Static", 0xFFFF, "K线数目", kShown | SS_LEFT, {10, y, 44, 10}));
        t.items.push_back(DialogItem("Static", CAreaStatisticsDlg::IDC_BAR_COUNT, "", kValueBox, {56, y, 110, 10}));
        t.items.push_back(DialogItem("Button", CAreaStatisticsDlg::IDC_PERIOD_SORT, "阶段排名",
                                     kShown | WS_TABSTOP | BS_PUSHBUTTON, {30, 160, 54, 14}));
        t.items.push_back(DialogItem("Button", IDCANCEL, "关闭", kShown | WS_TABSTOP | BS_PUSHBUTTON, {96, 160, 54, 14}));
        RegisterDialogTemplate(std::move(t));
    }
});

// Set by OnInitDialog. OnDestroy and the destructor clear it only while it still points to their
// own window, so closing an older window does not drop a newer one.
CAreaStatisticsDlg* g_running = nullptr;

// Turns minutes since midnight into hhmm: 570 gives 9 * 100 + 30 = 930.
int MinuteToClock(int minute) { return minute / 60 * 100 + minute % 60; }

// Packs a date as yyyymmdd, so 15 March 2024 becomes 20240315 and dates can be compared as plain
// integers.
int32_t DateOfTime(const CTime& t) { return t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay(); }

}  // namespace

// ---- construction -----------------------------------------------------------

CAreaStatisticsDlg::CAreaStatisticsDlg(const StockInfo* stock, void** ownerSlot, CWnd* parent)
    : CNuvBaseDialog(IDD_TICKS, parent), m_nTemplate(IDD_TICKS) {
    // The window keeps its own copy, so the caller's record need not outlive the call. With a null
    // stock no ticks are requested and the inputs keep their defaults.
    if (stock) m_pStock = std::make_unique<StockInfo>(*stock);
    if (m_pStock) {
        const MarketType type = m_pStock->m_code.m_wMarket;
        m_nTradingMinutes = GetTradingMinutes(type);
        // A market without trading minutes leaves both clocks at 0. Otherwise index 0 gives the
        // opening time and the index equal to the minute count gives the close.
        if (m_nTradingMinutes > 0) {
            m_nOpenClock = MinuteToClock(MinuteIndexToClock(type, 0));
            m_nCloseClock = MinuteToClock(MinuteIndexToClock(type, m_nTradingMinutes));
        }
    }
    // A stored option replaces the default of 500. Text that does not start with a number makes
    // atoi return 0.
    if (CEnvironment* env = GetEnvironment())
        if (const EnvOptionItem* item = env->FindOptionByKey(kThresholdControl))
            m_nThreshold = std::atoi(item->value.GetString());
    // Must come before Create: opening the window runs OnInitDialog, which sends the tick request
    // with this key in it.
    m_requestKey = handles::Register(this);
    if (ownerSlot) {
        // The slot is filled before Create, so code that runs during creation can already find the
        // window through it.
        SetInstanceSlot(ownerSlot);
        *ownerSlot = this;
        if (Create(IDD_TICKS, parent)) ShowWindow(SW_SHOW);
    }
}

// Creates no window itself. The bar array is only pointed to, so it must stay valid and unmoved
// while the dialog can paint. A null array forces the count to 0, which the later range checks
// rely on.
CAreaStatisticsDlg::CAreaStatisticsDlg(const StockInfo* stock, const BarRecord* bars, int barCount, int dateMode,
                                       CWnd* parent)
    : CNuvBaseDialog(IDD_BARS, parent),
      m_nTemplate(IDD_BARS),
      m_pBars(bars),
      m_nBarCount(bars ? barCount : 0),
      m_nDateMode(dateMode) {
    if (stock) m_pStock = std::make_unique<StockInfo>(*stock);
    m_requestKey = handles::Register(this);
}

// Covers the case where OnDestroy has not run. When it has, m_hRegistered is already null and the
// window is not unregistered twice. The request key lives as long as the object, not the window.
CAreaStatisticsDlg::~CAreaStatisticsDlg() {
    if (g_running == this) g_running = nullptr;
    if (m_hRegistered) UnregisterOpenDialog(m_hRegistered);
    handles::Release(m_requestKey);
}

CAreaStatisticsDlg* CAreaStatisticsDlg::Running() { return g_running; }

// The tick form takes the clock times and the bar form the dates; the bar range is read later from
// the stored record. Nothing is repainted here, so a change made while the window is open shows at
// the next paint.
void CAreaStatisticsDlg::SetInterval(const IntervalRecord& record) {
    m_interval = record;
    if (IsTickForm()) {
        m_nStartTime = record.m_nStartTime;
        m_nEndTime = record.m_nEndTime;
    } else {
        m_nStartDate = record.m_nStartDate;
        m_nEndDate = record.m_nEndDate;
    }
}

BOOL CAreaStatisticsDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // The handle is remembered separately so that OnDestroy and the destructor can both tell
    // whether the registration is still open.
    m_hRegistered = GetSafeHwnd();
    RegisterOpenDialog(m_hRegistered);
    g_running = this;
    SetWindowText(CString(m_pStock ? m_pStock->GetName() : CString()) + " 区间统计");
    if (IsTickForm()) InitTickForm();
    else InitBarForm();
    return TRUE;
}

void CAreaStatisticsDlg::InitTickForm() {
    m_thresholdEdit.SubclassDlgItem(IDC_THRESHOLD, this);
    m_tabs.SubclassDlgItem(IDC_TABS, this);
    m_bigOrderList.SubclassDlgItem(IDC_BIG_ORDERS, this);
    m_bigOrderList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    CRect client;
    m_bigOrderList.GetClientRect(&client);
    // The five widths add up to 5 * w, because the 10 pixels added to the volume column are taken
    // from the last two. A client width of 400 gives 80, 80, 90, 75 and 75.
    const int w = client.Width() / 5;
    m_bigOrderList.InsertColumn(0, "方向", LVCFMT_LEFT, w);
    m_bigOrderList.InsertColumn(1, "成交价", LVCFMT_LEFT, w);
    m_bigOrderList.InsertColumn(2, "成交量", LVCFMT_LEFT, w + 10);
    m_bigOrderList.InsertColumn(3, "日期", LVCFMT_LEFT, w - 5);
    m_bigOrderList.InsertColumn(4, "时间", LVCFMT_LEFT, w - 5);
    m_bigOrderList.ShowWindow(SW_HIDE);
    m_tabs.InsertItem(0, "统计信息");
    m_tabs.InsertItem(1, "大单成交");
    m_tabs.SetCurSel(0);
    SetDlgItemInt(IDC_THRESHOLD, static_cast<UINT>(m_nThreshold), FALSE);
    // Comes last, so the controls and the threshold are in place before an answer can lead to a
    // repaint.
    RequestTicks();
}

void CAreaStatisticsDlg::InitBarForm() {
    m_startPicker.SubclassDlgItem(IDC_START_PICKER, this);
    m_endPicker.SubclassDlgItem(IDC_END_PICKER, this);
    for (CDateTimeCtrl* picker : {&m_startPicker, &m_endPicker}) picker->SetFormat("yyyy年MM月dd日");
    // The pickers stay unset here; the first Recompute with a valid bar range fills them.
    m_bPickersReady = FALSE;
}

void CAreaStatisticsDlg::OnDestroy() {
    if (m_hRegistered) UnregisterOpenDialog(m_hRegistered);
    m_hRegistered = nullptr;
    if (g_running == this) g_running = nullptr;
    CNuvBaseDialog::OnDestroy();
}

BOOL CAreaStatisticsDlg::PreTranslateMessage(MSG* pMsg) {
    // Enter and Esc leave the window open; its close box closes it.
    if (IsTickForm() && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CNuvBaseDialog::PreTranslateMessage(pMsg);
}

// ---- ticks ------------------------------------------------------------------

void CAreaStatisticsDlg::RequestTicks() {
    if (!m_pStock) return;
    // Zero-filled, so the bytes not written below go out as 0. The key at offset 4 is what
    // TakeAnswer looks for at the same offset of the answer. The stock code is written twice, at 8
    // and at 20.
    BYTE packet[kTickRequestSize]{};
    const WORD type = kTickListType;
    std::memcpy(packet, &type, 2);
    packet[2] = static_cast<BYTE>(NextRequestSerial(1));
    std::memcpy(packet + 4, &m_requestKey, 4);
    std::memcpy(packet + 8, &m_pStock->m_code, 8);
    const WORD all = 0xFFF0, none = 0xFFFF;
    std::memcpy(packet + 16, &all, 2);
    std::memcpy(packet + 20, &m_pStock->m_code, 8);
    std::memcpy(packet + 28, &none, 2);
    // Hong Kong stocks are asked from server class 5, those of other markets from class 1.
    const int serverClass = MarketClassOf(m_pStock->m_code.m_wMarket) == kMarketClassHongKong ? 5 : 1;
    SendServerRequest(packet, kTickRequestSize, kSendAlsoLocal, serverClass);
}

LRESULT CAreaStatisticsDlg::OnCommData(WPARAM, LPARAM lParam) {
    return TakeAnswer(reinterpret_cast<const CommNotify*>(lParam));
}

// Checks form, state, length and key before it reads the body, and returns 0 without touching the
// window when one of them fails. An accepted answer replaces the ticks and invalidates, which
// leads to the recomputation.
int CAreaStatisticsDlg::TakeAnswer(const CommNotify* notify) {
    if (!IsTickForm() || !notify || notify->m_state != kCommDataComplete || !notify->m_pData) return 0;
    const BYTE* answer = notify->m_pData;
    // Only what has arrived counts, whatever the packet claims.
    const int length = static_cast<int>(std::min(notify->m_dwReceived, notify->m_dwTotal ? notify->m_dwTotal : notify->m_dwReceived));
    if (length < kAnswerHead) return 0;
    uint32_t key = 0;
    std::memcpy(&key, answer + 4, 4);
    // The key tells this window's answers from those to other requests, such as one made by a
    // second statistics window.
    if (key != m_requestKey) return 0;
    WORD type = 0;
    std::memcpy(&type, answer, 2);
    std::vector<TickRecord> ticks;
    if (type == kTickListType) {
        TickSpan span;
        if (!TickListOf(answer, length, 16, span) || span.count <= 0) return 0;
        for (int i = 0; i < span.count; ++i) ticks.push_back(span.At(i));
    } else if (type == 0x0602 || type == 0x0607) {
        // The flag at 20 and the count at 24 end at byte 28, where the records begin.
        if (length < 28) return 0;
        int32_t count = 0, flag = 0;
        std::memcpy(&count, answer + 24, 4);
        std::memcpy(&flag, answer + 20, 4);
        if (count <= 0) return 0;
        // Cleared before the flag is checked, so an answer with a nonzero flag leaves the tick
        // list empty.
        m_ticks.clear();
        if (flag == 0) {
            // The count in the packet is limited to the whole records that arrived. With 270
            // bytes, (270 - 28) / 96 = 2, so a claimed count of 5 still reads 2 records and the
            // cut one is dropped.
            const int fit = (length - 28) / kLongTickSize;
            for (int i = 0; i < std::min(count, fit); ++i) ticks.push_back(ReadTick(answer + 28 + i * kLongTickSize));
        }
    } else {
        return 0;
    }
    if (!ticks.empty()) m_ticks = std::move(ticks);
    Invalidate();
    return 1;
}

TickStatisticsInput CAreaStatisticsDlg::TickInput() const {
    TickStatisticsInput in;
    if (m_pStock) {
        const StockCode& code = m_pStock->m_code;
        // Raised to at least 1 so that the statistics are not handed a zero price unit.
        in.priceUnit = std::max(GetPriceUnitOfCode(&code), 1);
        in.priceDecimals = GetPriceDecimalsEx(&code);
        in.lotSize = GetLotSizeOfCode(&code, 0);
        in.ownVolumes = MarketClassOf(code.m_wMarket) == kMarketClassHongKong;
        in.clock = TradingDayClock::OfMarket(code.m_wMarket);
    }
    in.threshold = m_nThreshold;
    in.startTime = m_nStartTime;
    in.endTime = m_nEndTime;
    in.openClock = m_nOpenClock;
    in.closeClock = m_nCloseClock;
    in.tradingMinutes = m_nTradingMinutes;
    // The minutes are the trading day's the data reach, not the clock's.
    const int day = LastHeldTradingDay();
    // Splits yyyymmdd: 20240315 / 100 % 100 = 3 for the month, and 20240315 % 100 = 15 for the
    // day.
    in.month = day / 100 % 100;
    in.day = day % 100;
    return in;
}

void CAreaStatisticsDlg::OnApplyThreshold() {
    CString text;
    GetDlgItemText(IDC_THRESHOLD, text);
    char* end = nullptr;
    // strtol stops at the first character it cannot use, so "12a" leaves end on the "a" and is
    // refused. Empty text also ends on the terminator and therefore needs its own test.
    const long value = std::strtol(text.GetString(), &end, 10);
    if (text.IsEmpty() || (end && *end != '\0')) {
        AfxMessageBox("请输入一个整数。", MB_ICONEXCLAMATION);
        return;
    }
    // Changes this window only; the stored option is not written.
    m_nThreshold = static_cast<int>(value);
    m_tickResult.bigOrders.clear();
    if (m_bigOrderList.GetSafeHwnd()) m_bigOrderList.DeleteAllItems();
    // Must be set before UpdateWindow: the paint forced there recomputes the big orders with the
    // new threshold and refills the list only if this flag is set.
    m_byRefillList = 1;
    Invalidate();
    UpdateWindow();
}

void CAreaStatisticsDlg::FillBigOrderList() {
    if (!m_bigOrderList.GetSafeHwnd()) return;
    m_bigOrderList.DeleteAllItems();
    int row = 0;
    for (const BigOrderRecord& order : m_tickResult.bigOrders) {
        CString price, volume;
        // Raw prices are integers scaled by the order's own unit: 1234 with unit 100 shows as
        // 12.34. The lower limit of 1 prevents a division by zero.
        price.Format("%.2f", static_cast<double>(order.m_nPrice) / std::max(order.m_nPriceUnit, 1));
        FormatScaledQuantity(volume, static_cast<float>(order.m_nVolume), 1, false);
        m_bigOrderList.InsertItem(row, order.m_szDirection);
        m_bigOrderList.SetItemText(row, 1, price.GetString());
        m_bigOrderList.SetItemText(row, 2, volume.GetString());
        m_bigOrderList.SetItemText(row, 3, order.m_szDate);
        m_bigOrderList.SetItemText(row, 4, order.m_szTime);
        ++row;
    }
}

void CAreaStatisticsDlg::ShowTab(int tab) {
    if (m_bigOrderList.GetSafeHwnd()) m_bigOrderList.ShowWindow(tab == 1 ? SW_SHOW : SW_HIDE);
    Invalidate();
    UpdateWindow();
}

BOOL CAreaStatisticsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // TCN_SELCHANGING arrives before the selection moves, so GetCurSel still returns the tab being
    // left. With two tabs the other one is the target.
    if (header && header->idFrom == IDC_TABS && header->code == TCN_SELCHANGING) {
        // Leaving the statistics shows the list, leaving the list hides it.
        ShowTab(m_tabs.GetCurSel() == 0 ? 1 : 0);
        // A result of 0 lets the tab control go ahead with the change.
        if (pResult) *pResult = 0;
        return TRUE;
    }
    if (header && header->code == DTN_DATETIMECHANGE) {
        if (header->idFrom == IDC_START_PICKER) OnStartDateChange();
        else if (header->idFrom == IDC_END_PICKER) OnEndDateChange();
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

// ---- bars -------------------------------------------------------------------

int32_t CAreaStatisticsDlg::BarDay(int index) const {
    // An index outside the array yields 0, which SetPickerDate ignores.
    if (!m_pBars || index < 0 || index >= m_nBarCount) return 0;
    const uint32_t date = m_pBars[index].m_dwDate;
    // In mode 2 the last four digits are the time: 3403151030 / 10000 = 340315, plus 19900000
    // gives 20240315. The raw value must stay unsigned until after the division, since 3403151030
    // does not fit a signed 32-bit integer.
    return m_nDateMode == 2 ? static_cast<int32_t>(date / 10000 + 19900000) : static_cast<int32_t>(date);
}

int32_t CAreaStatisticsDlg::PickerDate(const CDateTimeCtrl& picker) {
    CTime t;
    picker.GetTime(t);
    return DateOfTime(t);
}

void CAreaStatisticsDlg::SetPickerDate(CDateTimeCtrl& picker, int32_t date) {
    // Dates of 0 or less mean "not known" and leave the picker as it is.
    if (date <= 0 || !picker.GetSafeHwnd()) return;
    picker.SetTime(CTime(date / 10000, date / 100 % 100, date % 100, 0, 0, 0));
}

BarStatisticsInput CAreaStatisticsDlg::BarInput() const {
    BarStatisticsInput in;
    if (!m_pStock) return in;
    const StockCode& code = m_pStock->m_code;
    in.priceUnit = std::max(GetPriceUnitOfCode(&code), 1);
    in.priceDecimals = GetPriceDecimalsEx(&code);
    in.lotSize = GetLotSizeOfCode(&code, 0);
    in.market = code.m_wMarket;
    in.indexLike = IsIndexType(code.m_wMarket);
    if (const FinanceRecord* finance = LookupFinanceRecord(code)) {
        in.hasFinance = true;
        const double c = GetFinanceRatioValue(finance, &code);
        // A figure of 2147483647 or more is passed on as 0 instead of as a share count.
        in.circulatingShares = c >= 2147483647.0 ? 0 : c;
    }
    return in;
}

void CAreaStatisticsDlg::OnStartDateChange() {
    if (!m_pBars || m_nBarCount <= 0) return;
    const int32_t first = BarDay(0);
    const int32_t s = PickerDate(m_startPicker), e = PickerDate(m_endPicker);
    // A start after the end is pulled back to the end: with an end of 20240315, a start of
    // 20240320 becomes 20240315. Otherwise a start before the first bar moves to that bar's day.
    if (e < s) SetPickerDate(m_startPicker, e);
    else if (s < first) SetPickerDate(m_startPicker, first);
    Invalidate();
}

void CAreaStatisticsDlg::OnEndDateChange() {
    if (!m_pBars || m_nBarCount <= 0) return;
    const int32_t last = BarDay(m_nBarCount - 1);
    const int32_t s = PickerDate(m_startPicker), e = PickerDate(m_endPicker);
    // Mirrors OnStartDateChange: an end before the start is moved up to the start, and one past
    // the last bar falls back to that bar's day.
    if (e < s) SetPickerDate(m_endPicker, s);
    else if (last < e) SetPickerDate(m_endPicker, last);
    Invalidate();
}

void CAreaStatisticsDlg::OnPeriodSort() {
    // Both dates are read before EndDialog, while the pickers still have their windows. Without
    // picker windows the stored dates are used.
    const int32_t start = m_startPicker.GetSafeHwnd() ? PickerDate(m_startPicker) : m_nStartDate;
    const int32_t end = m_endPicker.GetSafeHwnd() ? PickerDate(m_endPicker) : m_nEndDate;
    EndDialog(IDCANCEL);
    // The main frame is the parent because this dialog is closing.
    CPeriodSortDlg dialog(GetMainFrameWnd());
    // An unknown date leaves the value that the ranking dialog set for itself.
    if (start > 0) dialog.m_startTime = CTime(start / 10000, start / 100 % 100, start % 100, 0, 0, 0);
    if (end > 0) dialog.m_endTime = CTime(end / 10000, end / 100 % 100, end % 100, 0, 0, 0);
    dialog.DoModal();
}

// ---- values and painting -----------------------------------------------------

void CAreaStatisticsDlg::Recompute() {
    if (IsTickForm()) {
        // Without ticks the previous result stays in place, so a repaint does not blank values
        // already computed.
        if (m_ticks.empty()) return;
        m_tickResult = ComputeTickStatistics(m_ticks, TickInput());
        return;
    }
    const int first = m_interval.m_nFirstBar, end = m_interval.m_nEndBar;
    // The end index may equal the bar count but not exceed it. A range that fails the test resets
    // the result, so values of an earlier range are not left on show.
    if (!m_pBars || m_nBarCount <= 0 || first < 0 || end > m_nBarCount || end <= 0) {
        m_barResult = BarStatisticsResult{};
        return;
    }
    // Without dates from SetInterval the span runs from the first bar's day to the last bar's.
    if (m_nStartDate <= 0) {
        m_nStartDate = BarDay(0);
        m_nEndDate = BarDay(m_nBarCount - 1);
    }
    // Done once, because Recompute runs at each paint and would otherwise overwrite the dates the
    // trader has picked.
    if (!m_bPickersReady && m_startPicker.GetSafeHwnd()) {
        SetPickerDate(m_startPicker, m_nStartDate);
        SetPickerDate(m_endPicker, m_nEndDate);
        m_bPickersReady = TRUE;
    }
    m_barResult = ComputeBarStatistics(m_pBars, m_nBarCount, first, end, BarInput());
}

CString CAreaStatisticsDlg::ValueText(UINT id) const {
    // Both ids are made signed before subtracting, so an id below the first box gives a negative
    // index and fails the range test instead of wrapping to a huge number.
    const int i = static_cast<int>(id) - static_cast<int>(IDC_FIRST_VALUE);
    if (IsTickForm()) return i >= 0 && i < kTickValues ? m_tickResult.values[i] : CString();
    // Needs its own test, since 10359 lies outside the run of value ids.
    if (id == IDC_BAR_COUNT) return m_barResult.barCount;
    return i >= 0 && i < kBarValues ? m_barResult.values[i] : CString();
}

void CAreaStatisticsDlg::DrawValues(CDC& dc, const CString* values, int count) {
    const int textHeight = dc.GetTextExtent(CString("188%")).cy;
    for (int i = 0; i < count; ++i) {
        CWnd* box = GetDlgItem(static_cast<int>(IDC_FIRST_VALUE) + i);
        if (!box) continue;
        CRect rect;
        // The boxes are hidden but still have a position, which serves as the layout for the
        // painted text. GetWindowRect gives screen coordinates, hence the conversion.
        box->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Centres the text vertically: a box 20 high with text 12 high moves down by 4.
        rect.OffsetRect(0, (rect.Height() - textHeight) / 2);
        rect.right -= 3;
        dc.DrawText(values[i], &rect, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
    }
}

void CAreaStatisticsDlg::DrawLegend(CDC& dc, int rowHeight) {
    CWnd* legend = GetDlgItem(IDC_LEGEND);
    if (!legend) return;
    CRect area;
    legend->GetWindowRect(&area);
    ScreenToClient(&area);
    // A fixed sample width gives each percentage the same room, whatever its number of digits.
    const int percentWidth = dc.GetTextExtent(CString("188%")).cx;
    int top = area.top;
    for (int i = 0; i < TickStatisticsResult::kSliceCount; ++i) {
        const CString name(kSliceNames[i]);
        const int nameWidth = dc.GetTextExtent(name).cx;
        CRect nameRect(area.left, top, area.left + nameWidth, top + rowHeight);
        dc.DrawText(name, &nameRect, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
        CString percent;
        percent.Format("%d%%", m_tickResult.percents[i]);
        CRect percentRect(nameRect.right + 2, top, nameRect.right + 2 + percentWidth, top + rowHeight);
        dc.DrawText(percent, &percentRect, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
        // Each row ends in a 9 by 9 white square with a 7 by 7 coloured one inside, which leaves a
        // one-pixel frame. A row height of 13 puts the square 2 pixels below the row's top.
        const int boxLeft = percentRect.right + 5, boxTop = top + (rowHeight - 9) / 2;
        dc.FillSolidRect(boxLeft, boxTop, 9, 9, RGB(255, 255, 255));
        dc.FillSolidRect(boxLeft + 1, boxTop + 1, 7, 7, kSliceColours[i]);
        top += rowHeight + 1;
    }
}

void CAreaStatisticsDlg::OnPaint() {
    CPaintDC dc(this);
    // Runs before any drawing, so the values, legend and pie below come from the same result.
    Recompute();
    CFont* font = GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    if (IsTickForm()) {
        if (m_tickResult.any) {
            DrawValues(dc, m_tickResult.values, kTickValues);
            DrawLegend(dc, dc.GetTextExtent(CString("188%")).cy);
            if (CWnd* pie = GetDlgItem(IDC_PIE)) {
                CRect rect;
                pie->GetWindowRect(&rect);
                ScreenToClient(&rect);
                // Makes the area square by moving its left edge: a box 100 wide and 80 high keeps
                // its right side and loses 20 pixels on the left.
                if (rect.Width() != rect.Height()) rect.left = rect.right - rect.Height();
                DrawPercentPie(&dc, rect, std::vector<int>(std::begin(m_tickResult.percents), std::end(m_tickResult.percents)),
                               std::vector<COLORREF>(std::begin(kSliceColours), std::end(kSliceColours)));
            }
        }
        // The flag starts at 1, so the first result fills the list. Clearing it afterwards keeps
        // later paints from rebuilding the rows each time.
        if (m_tickResult.any && m_byRefillList) {
            FillBigOrderList();
            m_byRefillList = 0;
        }
    } else if (m_barResult.any) {
        DrawValues(dc, m_barResult.values, kBarValues);
        // The bar count is drawn apart because its id does not follow the value boxes that
        // DrawValues walks through.
        if (CWnd* box = GetDlgItem(IDC_BAR_COUNT)) {
            CRect rect;
            box->GetWindowRect(&rect);
            ScreenToClient(&rect);
            rect.right -= 3;
            dc.DrawText(m_barResult.barCount, &rect, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
        }
    }
    // The dialog's font must be out of the device context before the CPaintDC is destroyed at the
    // end of this method.
    if (oldFont) dc.SelectObject(oldFont);
}
