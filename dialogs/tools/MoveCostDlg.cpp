/*
 * Edits the program-wide moving cost settings in place through m_pSettings. TabLists turns the
 * selected tab into its day array, count, colour item and caption word, and the list filling,
 * adding and deleting work through these. A day array keeps its used slots ascending at the front
 * and -1 in the free ones; CompactDays restores that order after a change. Handlers change the
 * settings first and then call AfterChange, which makes the chart recompute and, for day-count
 * changes, saves.
 */
#include "dialogs/tools/MoveCostDlg.h"

#include <algorithm>
#include <cstdlib>

#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/MoveCostData.h"
#include "chart/regions/CutTechAnalysis.h"
#include "controls/DlgPublicInput.h"
#include "controls/InputStringDialog.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CMoveCostDlg, CNuvBaseDialog)

BEGIN_MESSAGE_MAP(CMoveCostDlg, CNuvBaseDialog)
    ON_BN_CLICKED(CMoveCostDlg::IDC_ADD, OnAdd)
    ON_BN_CLICKED(CMoveCostDlg::IDC_DELETE, OnDelete)
    ON_BN_CLICKED(CMoveCostDlg::IDC_EVEN, OnEven)
    ON_BN_CLICKED(CMoveCostDlg::IDC_TRIANGLE, OnTriangle)
END_MESSAGE_MAP()

namespace {

constexpr SHORT kFlameColour = 81;     // 火焰山
constexpr SHORT kActivityColour = 82;  // 活跃度
constexpr BYTE kPlainColourRow = 0x40;

ResourceRegistrar s_moveCostDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    DialogTemplate t;
    t.id = CMoveCostDlg::IDD;
    t.caption = "成本分布设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 236, 214};
    // WS_GROUP on the first radio button starts the group that lets the two BS_AUTORADIOBUTTON
    // controls clear each other.
    t.items = {
        DialogItem("Button", 0xFFFF, "当日成本算法", kShown | BS_GROUPBOX, {7, 4, 222, 28}),
        DialogItem("Button", CMoveCostDlg::IDC_EVEN, "平均分布", kShown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                   {18, 16, 70, 10}),
        DialogItem("Button", CMoveCostDlg::IDC_TRIANGLE, "三角形分布", kShown | BS_AUTORADIOBUTTON, {110, 16, 80, 10}),
        DialogItem("Static", 0xFFFF, "历史换手衰减系数", kShown | SS_LEFT, {7, 40, 70, 10}),
        DialogItem("Edit", CMoveCostDlg::IDC_DECAY, "", kEdit, {80, 38, 40, 13}),
        DialogItem("Static", 0xFFFF, "90%成本集中度小于", kShown | SS_LEFT, {7, 58, 72, 10}),
        DialogItem("Edit", CMoveCostDlg::IDC_CONCENTRATION, "", kEdit, {80, 56, 40, 13}),
        DialogItem("Static", 0xFFFF, "则线条加粗显示", kShown | SS_LEFT, {124, 58, 70, 10}),
        DialogItem(WC_TABCONTROL, CMoveCostDlg::IDC_TABS, "", kShown | WS_TABSTOP, {7, 74, 160, 14}),
        DialogItem("ListBox", CMoveCostDlg::IDC_LIST, "",
                   kShown | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWFIXED | LBS_NOTIFY, {7, 90, 160, 98}),
        DialogItem("Button", CMoveCostDlg::IDC_ADD, "添加", kButton, {174, 90, 55, 14}),
        DialogItem("Button", CMoveCostDlg::IDC_DELETE, "删除", kButton, {174, 108, 55, 14}),
        DialogItem("Edit", CMoveCostDlg::IDC_EDIT_1934, "", kEdit, {174, 126, 55, 13}),
        DialogItem("Button", CMoveCostDlg::IDC_FINE, "精细计算成本分布(计算速度较慢)",
                   kShown | WS_TABSTOP | BS_AUTOCHECKBOX, {7, 194, 130, 10}),
        DialogItem("Button", CMoveCostDlg::IDC_APPLY, "应用", kButton, {174, 144, 55, 14}),
        DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {174, 162, 55, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kButton, {174, 180, 55, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Ascending with the free (-1) slots first, then the used slots moved to the
// front and the rest freed.
void CompactDays(int32_t* days, int count) {
    std::sort(days, days + kMoveCostDays);
    // The clamp keeps the rotate and fill positions inside the array whatever count was stored.
    count = std::clamp(count, 0, kMoveCostDays);
    // With five slots and count 3, {5, -1, 20, -1, 10} sorts to {-1, -1, 5, 10, 20} and rotates by
    // two to {5, 10, 20, -1, -1}. count must equal the number of used slots: with 2 here, the fill
    // would wipe out the 5.
    std::rotate(days, days + (kMoveCostDays - count), days + kMoveCostDays);
    std::fill(days + count, days + kMoveCostDays, -1);
}

}  // namespace

void RefreshActiveKLinePage() {
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    auto* kline = page ? dynamic_cast<CCutTechAnalysis*>(page->PageChartHost()->GetKLineCut(kPageKLine)) : nullptr;
    // Nothing happens when no page is active or the active one has no K-line chart.
    if (!kline) return;
    // The figures are computed before Invalidate, so the paint that follows shows the new ones.
    kline->UpdateMoveCostAtBar(nullptr, -1);
    page->PageWindow()->Invalidate();
}

// m_pSettings points at the shared settings, not at a copy, so there is no earlier state here to
// go back to when the dialog is closed.
CMoveCostDlg::CMoveCostDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent), m_pSettings(GetMoveCostData()) {}

BOOL CMoveCostDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // The controls must be attached before the tabs are inserted and the list is filled, because
    // both work on the live windows.
    m_list.SubclassDlgItem(IDC_LIST, this);
    m_tabs.SubclassDlgItem(IDC_TABS, this);
    m_fine.SubclassDlgItem(IDC_FINE, this);
    m_tabs.InsertItem(kFlameTab, "火焰山");
    m_tabs.InsertItem(kActivityTab, "活跃度");
    RefreshActiveKLinePage();
    const bool flame = chartenv::TestOption(kMoveCostFlame) || chartenv::TestOption(kMoveCostPlain);
    // Selecting a tab from code sends no TCN_SELCHANGE, so the list has to be filled by hand
    // afterwards.
    m_tabs.SetCurSel(flame ? kFlameTab : kActivityTab);
    FillCostList();
    // Mode 1 is the triangle; every other value shows as the even distribution, for which OnEven
    // stores 2.
    CheckRadioButton(IDC_EVEN, IDC_TRIANGLE, m_pSettings->mode == 1 ? IDC_TRIANGLE : IDC_EVEN);
    return TRUE;
}

// The pointers lead into the shared settings, so what a caller writes through them takes effect
// there. On false the outputs are left as they were, and callers must not use them.
bool CMoveCostDlg::TabLists(int32_t*& days, int32_t*& count, SHORT& colourItem, const char*& word) {
    // A tab control without a window counts as no selection and ends in the default case.
    switch (m_tabs.GetSafeHwnd() ? m_tabs.GetCurSel() : -1) {
    case kFlameTab:
        days = m_pSettings->flameDays, count = &m_pSettings->flameCount, colourItem = kFlameColour, word = "前";
        return true;
    case kActivityTab:
        days = m_pSettings->activityDays, count = &m_pSettings->activityCount, colourItem = kActivityColour,
        word = "内";
        return true;
    default: return false;
    }
}

void CMoveCostDlg::FillCostList() {
    int32_t* days = nullptr;
    int32_t* count = nullptr;
    SHORT colour = 0;
    const char* word = nullptr;
    if (TabLists(days, count, colour, word)) FillCostList(colour, days, *count, word);
}

void CMoveCostDlg::FillCostList(SHORT colourItem, const int32_t* days, int count, const char* word) {
    m_list.ResetContent();
    m_list.DeleteAllItemData();
    const CLineAttr* base = chartenv::Color(colourItem);
    // Without an entry for the colour item the bands are derived from black.
    const COLORREF c = base ? base->color : 0;
    // i is a slot of the day array, not a row of the list. The bound holds even if the stored
    // count is larger than the array.
    for (int i = 0; i < std::min(count, kMoveCostDays); ++i) {
        if (days[i] < 0) continue;
        // The band number starts at 1 while the flame option is on and at 0 otherwise, so slot 2
        // becomes band 3 or band 2. The option decides this, not the selected tab.
        CostLayerColour band{static_cast<BYTE>(chartenv::TestOption(kMoveCostFlame) ? i + 1 : i), c};
        ComputeLayerColour(band, GetRValue(c), GetGValue(c), GetBValue(c));
        ColorFontItem item;
        item.kind = kPlainColourRow;
        // OnDelete reads the slot back from here, since row and slot differ once a free slot has
        // been skipped.
        item.id = static_cast<DWORD>(i);
        item.value = band.colour;
        // A day count of 5 with the word of the flame tab reads "5天前成本分布".
        item.caption.Format("%i天%s成本分布", days[i], word);
        m_list.InsertStyleItem(-1, item);
    }
}

void CMoveCostDlg::AfterChange(bool save) {
    RefreshActiveKLinePage();
    if (save) SaveMoveCostData();
}

void CMoveCostDlg::OnAdd() {
    const CString answer = InputStringDialog("添加成本分布", "输入数值N，表示N天前（后）成本分布：", "", nullptr,
                                             CDlgPublicInput::kDigitsOnly, this);
    if (answer.IsEmpty()) return;
    const long n = std::strtol(answer.GetString(), nullptr, 10);
    // Zero is refused along with text that holds no number. The upper bound keeps the cast to
    // int32_t exact where long is wider.
    if (n <= 0 || n > INT32_MAX) return;
    int32_t* days = nullptr;
    int32_t* count = nullptr;
    SHORT colour = 0;
    const char* word = nullptr;
    if (!TabLists(days, count, colour, word)) return;
    // The full check comes before the write below, which would otherwise land behind the last
    // slot.
    if (*count >= kMoveCostDays) {
        MessageBox("现在最多只能设置10组数据", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A day count already in the list is dropped without a message. Free slots cannot match, as
    // they hold -1 and n is positive.
    if (std::find(days, days + kMoveCostDays, static_cast<int32_t>(n)) != days + kMoveCostDays) return;
    // Used slots fill the front, so the count is also the index of the first free slot; a negative
    // count is treated as an empty list. Adding 10 to {5, 20} writes slot 2, and CompactDays then
    // gives {5, 10, 20}.
    days[std::max(*count, 0)] = static_cast<int32_t>(n);
    *count = std::max(*count, 0) + 1;
    CompactDays(days, *count);
    FillCostList(colour, days, *count, word);
    AfterChange(true);
}

void CMoveCostDlg::OnDelete() {
    const int selected = m_list.GetCurSel();
    if (selected < 0) return;
    const auto* item = reinterpret_cast<const ColorFontItem*>(m_list.GetItemData(selected));
    // The slot is copied out before the row is deleted, because item points to data belonging to
    // that row.
    const int slot = item ? static_cast<int>(item->id) : -1;
    m_list.DeleteStyleItem(selected);
    int32_t* days = nullptr;
    int32_t* count = nullptr;
    SHORT colour = 0;
    const char* word = nullptr;
    if (!TabLists(days, count, colour, word)) return;
    if (slot >= 0 && slot < kMoveCostDays) {
        // Freeing the slot and lowering the count go together, as CompactDays relies on both.
        // Deleting slot 1 of {5, 10, 20} leaves {5, 20} with count 2.
        days[slot] = -1;
        *count = std::max(*count - 1, 0);
        CompactDays(days, *count);
        // The later days have moved down a slot, so their rows need new ids and colours.
        FillCostList(colour, days, *count, word);
    }
    // Refilling cleared the selection; it goes to the row above the deleted one, or to the first
    // row.
    m_list.SetCurSel(std::max(selected - 1, 0));
    AfterChange(true);
}

void CMoveCostDlg::OnEven() {
    m_nEven = 1;
    m_pSettings->mode = 2;
    // The chart follows the new mode at once, but SaveMoveCostData is not called for it.
    AfterChange(false);
}

void CMoveCostDlg::OnTriangle() {
    m_nEven = 0;
    m_pSettings->mode = 1;
    AfterChange(false);
}

BOOL CMoveCostDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The notification arrives after the selection has changed, so GetCurSel already names the new
    // tab. The message still goes on to the base class.
    if (header && header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) FillCostList();
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}
