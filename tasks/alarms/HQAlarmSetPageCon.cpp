/*
 * Edits the enabled alarm kinds and their thresholds on one property page. Two constant tables
 * drive the work: kKindBoxes ties check boxes to mask bits, kThresholdEdits ties edits to
 * threshold fields, and loops over them build the template, exchange the data, fill and save.
 * Values travel from the store to m_checks and m_texts, then through UpdateData to the controls,
 * and back the same way in Save. SetStore has to come before Fill and Save, which do nothing
 * without a store.
 */
#include "tasks/alarms/HQAlarmSetPageCon.h"

#include <cstdlib>

#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "tasks/alarms/HQAlarmSetSheet.h"
#include "tasks/alarms/HqAlarmStore.h"

namespace {

// A row's index is also its index in m_checks, kUnits and kEditOfBox, so a kind added or moved
// here has to be added or moved there too.
struct KindBox {
    UINT check;
    const char* label;
    int bit;
};
// In the order of the page's check boxes.
constexpr KindBox kKindBoxes[CHQAlarmSetPageCon::kKinds] = {
    {10131, "创新高", AlarmNewHigh},          {10132, "创新低", AlarmNewLow},
    {10133, "停板预警", AlarmHalt},           {10134, "涨幅比率:", AlarmRise},
    {10135, "跌幅比率:", AlarmFall},          {10136, "量比比率:", AlarmVolumeRatio},
    {10140, "委比比率:", AlarmOrderRatio},    {10141, "委差限值:", AlarmOrderDifference},
    {10138, "异常大笔限值:", AlarmBigTradeAmount}, {10137, "异常大笔升跌比率:", AlarmBigTradeMove},
    {10139, "异常大笔份额比率:", AlarmBigTradeShare},
};

// A row's index is its index in m_texts, not in m_checks: the two tables have different orders and
// meet only through bit. AlarmBigTradeMove, for one, is row 5 here and row 9 in kKindBoxes.
struct ThresholdEdit {
    int bit;
    UINT edit;
    double HqAlarmThresholds::*field;
    double fallback;
    const char* message;
};
// In the order they are checked.
constexpr ThresholdEdit kThresholdEdits[CHQAlarmSetPageCon::kEdits] = {
    {AlarmRise, 10171, &HqAlarmThresholds::m_dRisePercent, 5.0, "请输入正确的涨幅数据"},
    {AlarmFall, 10172, &HqAlarmThresholds::m_dFallPercent, 5.0, "请输入正确的跌幅数据"},
    {AlarmVolumeRatio, 10173, &HqAlarmThresholds::m_dVolumeRatio, 5.0, "请输入正确的量比数据"},
    {AlarmOrderRatio, 10174, &HqAlarmThresholds::m_dOrderRatio, 50.0, "请输入正确的委比数据"},
    {AlarmOrderDifference, 10175, &HqAlarmThresholds::m_dOrderDifference, 500.0, "请输入正确的委差数据"},
    {AlarmBigTradeMove, 10176, &HqAlarmThresholds::m_dBigTradeMove, 0.1, "请输入正确的异常大笔升跌数据"},
    {AlarmBigTradeAmount, 10043, &HqAlarmThresholds::m_dBigTradeAmount, 50.0, "请输入正确的异常大笔限值数据"},
    {AlarmBigTradeShare, 10044, &HqAlarmThresholds::m_dBigTradeShare, 0.1, "请输入正确的异常大笔份额数据"},
};

// Save uses the result as an index without testing for -1, so every bit in kThresholdEdits must
// also have a row in kKindBoxes.
int CheckIndexOfBit(int bit) {
    for (int i = 0; i < CHQAlarmSetPageCon::kKinds; ++i)
        if (kKindBoxes[i].bit == bit) return i;
    return -1;
}

// Template 10072: the check boxes in one column, each threshold's edit and
// unit beside its box, the defaults button at the bottom left.
ResourceRegistrar s_hQAlarmSetPageConTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CHQAlarmSetPageCon::IDD;
    t.caption = "预警条件";
    t.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    t.rect = RECT{0, 0, 250, 190};
    // 量比 is a ratio (5.00: five times the usual pace): no unit.
    static const char* const kUnits[CHQAlarmSetPageCon::kKinds] = {nullptr, nullptr, nullptr, "%", "%", nullptr,
                                                                   "%",     nullptr, "万元",  "%", "%"};
    // 0 marks a box without an edit. The ids repeat those in kThresholdEdits, which DoDataExchange
    // uses to find the controls.
    static const UINT kEditOfBox[CHQAlarmSetPageCon::kKinds] = {0, 0, 0, 10171, 10172, 10173, 10174, 10175, 10043, 10176, 10044};
    for (int i = 0; i < CHQAlarmSetPageCon::kKinds; ++i) {
        const int y = 8 + 14 * i;
        t.items.push_back(DialogItem("Button", kKindBoxes[i].check, kKindBoxes[i].label,
                                     kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {10, y, 90, 10}));
        if (kEditOfBox[i])
            t.items.push_back(DialogItem("Edit", kEditOfBox[i], "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                                         {105, y - 1, 60, 12}));
        if (kUnits[i]) t.items.push_back(DialogItem("Static", 0xFFFF, kUnits[i], kShown | SS_LEFT, {170, y, 30, 10}));
    }
    t.items.push_back(DialogItem("Button", CHQAlarmSetPageCon::IDC_DEFAULTS, "系统默认设置",
                                 kShown | WS_TABSTOP | BS_PUSHBUTTON, {10, 168, 70, 14}));
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

BEGIN_MESSAGE_MAP(CHQAlarmSetPageCon, CNuvPropertyPage)
    ON_BN_CLICKED(IDC_DEFAULTS, Defaults)
END_MESSAGE_MAP()

CHQAlarmSetPageCon::CHQAlarmSetPageCon() : CNuvPropertyPage(IDD) {}

BOOL CHQAlarmSetPageCon::OnInitDialog() {
    CNuvPropertyPage::OnInitDialog();
    // The defaults button sits 30 pixels above the page's bottom when the
    // page is tall enough.
    if (CWnd* button = GetDlgItem(IDC_DEFAULTS)) {
        // MoveWindow wants client coordinates of the page, hence the ScreenToClient. With a page
        // 300 high and a button 23 high, top is 300 - 30 - 23 = 247.
        CRect page, r;
        GetClientRect(&page);
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        const int top = page.bottom - 30 - r.Height();
        if (top > 0) button->MoveWindow(r.left, top, r.Width(), r.Height());
    }
    // Shows what Fill may have put into the members before this page had a window.
    UpdateData(FALSE);
    return TRUE;
}

void CHQAlarmSetPageCon::DoDataExchange(CDataExchange* pDX) {
    CNuvPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < kKinds; ++i) DDX_Check(pDX, static_cast<int>(kKindBoxes[i].check), m_checks[static_cast<size_t>(i)]);
    for (int i = 0; i < kEdits; ++i) DDX_Text(pDX, static_cast<int>(kThresholdEdits[i].edit), m_texts[static_cast<size_t>(i)]);
}

// The members are set first and the controls only if the window exists; otherwise OnInitDialog
// shows them later.
void CHQAlarmSetPageCon::Fill() {
    if (!m_pStore) return;
    for (int i = 0; i < kEdits; ++i)
        m_texts[static_cast<size_t>(i)].Format("%.2f", m_pStore->Thresholds().*kThresholdEdits[i].field);
    for (int i = 0; i < kKinds; ++i) m_checks[static_cast<size_t>(i)] = m_pStore->IsKindEnabled(kKindBoxes[i].bit) ? 1 : 0;
    if (GetSafeHwnd()) UpdateData(FALSE);
}

void CHQAlarmSetPageCon::Defaults() {
    for (int i = 0; i < kEdits; ++i) m_texts[static_cast<size_t>(i)].Format("%.2f", kThresholdEdits[i].fallback);
    for (int i = 0; i < kKinds; ++i) m_checks[static_cast<size_t>(i)] = (kDefaultAlarmMask & kKindBoxes[i].bit) ? 1 : 0;
    if (GetSafeHwnd()) UpdateData(FALSE);
}

BOOL CHQAlarmSetPageCon::Save() {
    if (!m_pStore) return FALSE;
    if (GetSafeHwnd()) UpdateData(TRUE);
    int mask = 0;
    for (int i = 0; i < kKinds; ++i)
        if (m_checks[static_cast<size_t>(i)]) mask |= kKindBoxes[i].bit;
    // Every checked field is checked before anything is stored, so a bad
    // one leaves the store as it was.
    std::array<double, kEdits> values{};
    for (int i = 0; i < kEdits; ++i) {
        // A bad text beside an unchecked box does not block saving, and that kind's threshold in
        // the store keeps its old value.
        if (!m_checks[static_cast<size_t>(CheckIndexOfBit(kThresholdEdits[i].bit))]) continue;
        CString text = m_texts[static_cast<size_t>(i)];
        // IsDecimalNumber refuses spaces, so " 5.00 " has to lose them first; trimming a copy
        // leaves m_texts as typed.
        text.Trim(" ");
        if (!IsDecimalNumber(text)) {
            ::MessageBox(GetSafeHwnd(), kThresholdEdits[i].message, "提示", MB_OK);
            return FALSE;
        }
        values[static_cast<size_t>(i)] = std::atof(text);
    }
    // No check below can refuse any more, so the mask and the thresholds change together.
    m_pStore->SetKindMask(mask);
    for (int i = 0; i < kEdits; ++i)
        if (m_checks[static_cast<size_t>(CheckIndexOfBit(kThresholdEdits[i].bit))])
            m_pStore->Thresholds().*kThresholdEdits[i].field = values[static_cast<size_t>(i)];
    return TRUE;
}
