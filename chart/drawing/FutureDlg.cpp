/*
 * Edits the bars of a chart figure and adds new ones after its last. Choosing a figure loads two
 * copies, the bar being edited and the bar before it, and ShowFields writes them into the
 * controls. Typing changes only the partner field and the dirty flag; Apply then reads the value
 * fields into the edited copy and passes it to WriteBar, which stores it and has the page refresh.
 * Stepping moves both copies along the series. Two flags, m_bShowing and m_nGuard, keep text
 * written by the dialog from being handled as typing.
 */
#include "chart/drawing/FutureDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/NumberFormat.h"
#include "chart/drawing/FutureBarFields.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CFutureDlg, CNuvBaseDialog)

namespace {

enum class FieldKind { kPrice, kVolume, kAmount };

// A value field, its percentage field and spin, and the bar field it shows.
struct FieldRow {
    UINT value;
    UINT percent;
    UINT spin;
    FieldKind kind;
    // Null for volume and amount, so it may be used only when kind is kPrice.
    int32_t BarRecord::*price;
    const char* label;
    const char* unit;
};
// Ties each bar field to its controls: the template, ShowFields, ReadFields and RowOf all walk
// this table, and its order is the order on screen. The amount has no fixed unit here because its
// unit follows its size.
constexpr FieldRow kRows[] = {
    {CFutureDlg::IDC_OPEN, CFutureDlg::IDC_OPEN_PERCENT, 11441, FieldKind::kPrice, &BarRecord::m_nOpen, "开盘价：", "元"},
    {CFutureDlg::IDC_CLOSE, CFutureDlg::IDC_CLOSE_PERCENT, 11442, FieldKind::kPrice, &BarRecord::m_nClose, "收盘价：",
     "元"},
    {CFutureDlg::IDC_HIGH, CFutureDlg::IDC_HIGH_PERCENT, 11443, FieldKind::kPrice, &BarRecord::m_nHigh, "最高价：", "元"},
    {CFutureDlg::IDC_LOW, CFutureDlg::IDC_LOW_PERCENT, 11444, FieldKind::kPrice, &BarRecord::m_nLow, "最低价：", "元"},
    {CFutureDlg::IDC_VOLUME, CFutureDlg::IDC_VOLUME_PERCENT, 11445, FieldKind::kVolume, nullptr, "成交量：", "手"},
    {CFutureDlg::IDC_AMOUNT, CFutureDlg::IDC_AMOUNT_PERCENT, 11446, FieldKind::kAmount, nullptr, "成交额：", nullptr},
};

const FieldRow* RowOf(UINT id) {
    for (const FieldRow& row : kRows)
        if (row.value == id || row.percent == id || row.spin == id) return &row;
    return nullptr;
}

ResourceRegistrar s_futureDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = CFutureDlg::IDD;
    t.caption = "未来预测：";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 220, 186};
    t.items.push_back(DialogItem("ComboBox", CFutureDlg::IDC_FIGURES, "",
                                 kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {10, 6, 200, 80}));
    t.items.push_back(DialogItem("Static", CFutureDlg::IDC_DATE, "日期", kShown | SS_LEFT, {10, 26, 100, 10}));
    t.items.push_back(DialogItem("Button", CFutureDlg::IDC_PREVIOUS, "上一天", kButton, {112, 24, 46, 14}));
    t.items.push_back(DialogItem("Button", CFutureDlg::IDC_NEXT, "下一天", kButton, {164, 24, 46, 14}));
    int y = 46;
    // The rows lie 18 units apart, so the sixth starts at 46 + 5 * 18 = 136 and ends at 148, above
    // the buttons at 164. Another row would run into them.
    for (const FieldRow& row : kRows) {
        t.items.push_back(DialogItem("Static", 0xFFFF, row.label, kShown | SS_RIGHT, {6, y + 2, 40, 10}));
        t.items.push_back(DialogItem("Edit", row.value, "", kEdit, {48, y, 64, 12}));
        // Only the amount's unit gets an id of its own, because ShowFields rewrites it and
        // AmountScale reads it back.
        const UINT unitId = row.kind == FieldKind::kAmount ? static_cast<UINT>(CFutureDlg::IDC_AMOUNT_UNIT) : 0xFFFF;
        t.items.push_back(DialogItem("Static", unitId, row.unit ? row.unit : "万元", kShown | SS_LEFT, {114, y + 2, 22, 10}));
        t.items.push_back(DialogItem("Edit", row.percent, "", kEdit, {138, y, 48, 12}));
        t.items.push_back(DialogItem("Static", 0xFFFF, "%", kShown | SS_LEFT, {188, y + 2, 8, 10}));
        t.items.push_back(DialogItem(UPDOWN_CLASS, row.spin, "", kShown, {198, y, 10, 12}));
        y += 18;
    }
    t.items.push_back(DialogItem("Button", CFutureDlg::IDC_APPLY, "应用", kButton, {40, 164, 50, 14}));
    t.items.push_back(DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {100, 164, 50, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", kButton, {160, 164, 50, 14}));
    RegisterDialogTemplate(std::move(t));
});

// "name/initials : code", each part cut to its width.
CString FigureText(const StockInfo& stock) {
    // Each buffer is zeroed and one byte longer than the copy into it, so the text stays
    // terminated even when strncpy fills its whole width.
    char name[17]{}, initials[17]{}, code[7]{};
    std::strncpy(name, stock.m_szName, 16);
    std::strncpy(initials, stock.m_szShortCode, 16);
    std::strncpy(code, stock.m_code.m_szCode, 6);
    return CString::Formatted("%s/%s : %s", name, initials, code);
}

double TextValue(const CDialog* dialog, UINT id) {
    CString text;
    dialog->GetDlgItemText(static_cast<int>(id), text);
    // atof skips the leading blank that the formatted values may carry, and gives 0 for an empty
    // text or one that starts with no number.
    return std::atof(text.Left(100).GetString());
}

}  // namespace

CFutureDlg::CFutureDlg(CVqView* pageView, CWnd* parent) : CNuvBaseDialog(IDD, parent), m_pPageView(pageView) {}

BOOL CFutureDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    FillFigures();
    LoadFigure();
    return TRUE;
}

void CFutureDlg::FillFigures() {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FIGURES));
    if (!combo || !m_pPageView) return;
    std::vector<CString> listed;
    for (CVqDrawObj* object : m_pPageView->GetObjectList()) {
        auto* figure = dynamic_cast<CDrawTechKLine*>(object);
        CBarBuffer* buffer = figure ? figure->GetBarBuffer() : nullptr;
        // A buffer without an owner is left out, since WriteBar needs the owner to refresh the
        // page.
        if (!buffer || !buffer->m_pOwner) continue;
        const StockInfo* stock = FindStock(&buffer->m_code);
        if (!stock) continue;
        const CString text = FigureText(*stock);
        // Equal texts are listed once, so a stock drawn by several figures is edited through the
        // first figure's buffer.
        if (std::find(listed.begin(), listed.end(), text) != listed.end()) continue;
        listed.push_back(text);
        const int at = combo->AddString(text.GetString());
        // The item holds a bare pointer that LoadFigure casts back, so the buffer has to live as
        // long as the dialog is open.
        if (at >= 0) combo->SetItemData(at, reinterpret_cast<DWORD_PTR>(buffer));
    }
    combo->SetCurSel(0);
}

void CFutureDlg::LoadFigure() {
    m_bDirty = 0;
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FIGURES));
    const int at = combo ? combo->GetCurSel() : -1;
    // With an empty list there is no selection and the buffer becomes null, which the helpers
    // below answer with no bars, period 6 and the default scale. It is set first because they all
    // depend on it.
    m_pBuffer = at >= 0 ? reinterpret_cast<CBarBuffer*>(combo->GetItemData(at)) : nullptr;
    const int n = BarCount();
    if (n > 0) {
        m_edited = Bars()[n - 1];
        // With a single bar both copies are that bar; ShowFields recognises this by the equal
        // dates.
        m_base = Bars()[n >= 2 ? n - 2 : n - 1];
        m_dwCurrentDate = m_edited.m_dwDate;
    } else {
        m_edited = BarRecord{};
        m_base = BarRecord{};
        m_dwCurrentDate = CurrentForecastBarDate(Period());
        m_edited.m_dwDate = m_dwCurrentDate;
        // An empty series gets a zero bar dated now at once, without waiting for Apply.
        if (m_pBuffer) WriteBar(m_edited);
    }
    ShowFields();
    m_bDirty = 0;
}

void CFutureDlg::ShowFields() {
    const Scale s = ScaleOfStock();
    // SetDlgItemText sends EN_CHANGE before it returns, so the flag has to cover the whole loop.
    m_bShowing = true;
    SetDlgItemText(IDC_DATE, FormatForecastBarDate(Period(), m_dwCurrentDate).GetString());
    // All four prices are compared with the previous close, not with their own earlier value:
    // against a close of 1000, a high of 1050 shows a change of 5 percent.
    const double baseClose = m_base.m_nClose;
    for (const FieldRow& row : kRows) {
        CString value, percent;
        switch (row.kind) {
        case FieldKind::kPrice: {
            const int32_t v = m_edited.*row.price;
            value = FormatSignedLongText(v, v, s.unit, static_cast<SHORT>(s.decimals), kFmtZeroDecimal);
            percent = FormatChangePercent(v, baseClose, s.decimals);
            break;
        }
        case FieldKind::kVolume:
            value = CString::Formatted(" %u", m_edited.m_dwVolume);
            percent = FormatChangePercent(m_edited.m_dwVolume, m_base.m_dwVolume, s.decimals);
            break;
        case FieldKind::kAmount: {
            const ForecastAmountText amount = FormatForecastAmount(m_edited.m_nAmount, s.rawAmount, s.decimals);
            value = amount.value;
            if (amount.unit) SetDlgItemText(IDC_AMOUNT_UNIT, amount.unit);
            percent = FormatChangePercent(m_edited.m_nAmount, m_base.m_nAmount, s.decimals);
            break;
        }
        }
        // The first bar has no bar before it to change against.
        if (m_base.m_dwDate == m_edited.m_dwDate) percent = "0.00";
        SetDlgItemText(static_cast<int>(row.value), value.GetString());
        SetDlgItemText(static_cast<int>(row.percent), percent.GetString());
    }
    m_bShowing = false;
}

// Reverses ShowFields for the value fields: with a price unit of 100, "10.50" becomes 1050. The
// percentages need no reading, since a change to one has already been carried into its value. The
// date is left as it was.
void CFutureDlg::ReadFields() {
    const Scale s = ScaleOfStock();
    for (const FieldRow& row : kRows) {
        const double v = TextValue(this, row.value);
        switch (row.kind) {
        case FieldKind::kPrice: m_edited.*row.price = RoundForecastValue(v * s.unit); break;
        case FieldKind::kVolume:
            m_edited.m_dwVolume = static_cast<uint32_t>(RoundForecastValue(v < 0 ? 0 : v));
            break;
        case FieldKind::kAmount: m_edited.m_nAmount = RoundForecastValue(v * AmountScale()); break;
        }
    }
}

// Carries a typed value into its percentage or a typed percentage into its value. The bar copies
// stay untouched until Apply.
void CFutureDlg::OnFieldChanged(UINT id) {
    const FieldRow* row = RowOf(id);
    if (!row || m_bShowing) return;
    m_bDirty = 1;
    // The partner's own change notice comes back while its text is written.
    if (m_nGuard != -1) return;
    const Scale s = ScaleOfStock();
    const bool fromValue = id == row->value;
    const double typed = TextValue(this, id);
    // The base stays in stored units while the field shows base / unit, so a typed value is
    // multiplied by unit before the two are compared.
    double base = m_base.m_nClose, unit = s.unit;
    int decimals = s.decimals;
    if (row->kind == FieldKind::kVolume) base = m_base.m_dwVolume, unit = 1, decimals = 0;
    if (row->kind == FieldKind::kAmount) base = m_base.m_nAmount, unit = AmountScale();
    CString text;
    if (fromValue) {
        text = FormatChangePercent(typed * unit, base, s.decimals);
    } else {
        // With a base of 1000 and a unit of 100, typing 5 gives 1.05 * 1000 = 1050, shown as
        // 10.50. A base of 0 gives 0 for whatever is typed.
        const int32_t v = RoundForecastValue((typed / 100.0 + 1.0) * base);
        if (row->kind == FieldKind::kAmount) {
            // The unit on screen is kept while typing, so the decimals follow that unit and not
            // the size of the new amount.
            CString shownUnit;
            GetDlgItemText(IDC_AMOUNT_UNIT, shownUnit);
            decimals = s.rawAmount ? 0 : ForecastAmountDecimals(shownUnit.GetString(), s.decimals);
        }
        text = v == 0 ? CString(" 0")
                      : FormatSignedDoubleText(v, v, static_cast<LONG>(unit), static_cast<SHORT>(decimals), 0);
    }
    // Set only around the write, whose change notice arrives before the call returns. If it were
    // not reset to -1, later typing would no longer reach the partner field.
    m_nGuard = static_cast<int>(id);
    SetDlgItemText(static_cast<int>(fromValue ? row->percent : row->value), text.GetString());
    m_nGuard = -1;
}

// Moves the percentage by 0.1 a click. Writing its text raises the same change notice as typing,
// and OnFieldChanged then updates the value.
void CFutureDlg::OnSpin(UINT spinId, int delta) {
    const FieldRow* row = RowOf(spinId);
    if (!row) return;
    CString text;
    GetDlgItemText(static_cast<int>(row->percent), text);
    const int dot = text.Find('.');
    // The number of decimals shown is kept: "+5.00" has its dot at 2 and a length of 5, so 2
    // decimals, and a click up writes "5.10".
    const int decimals = dot >= 0 ? text.GetLength() - dot - 1 : text.GetLength();
    const double value = std::atof(text.GetString()) + (delta > 0 ? 0.1 : -0.1);
    const CString format = CString::Formatted("%%.%df", decimals < 0 ? 0 : (decimals > 6 ? 6 : decimals));
    SetDlgItemText(static_cast<int>(row->percent), CString::Formatted(format.GetString(), value).GetString());
    m_bDirty = 1;
}

void CFutureDlg::Apply() {
    // Without a change nothing is stored, so confirming an untouched bar does not make the page
    // refresh.
    if (!m_bDirty) return;
    ReadFields();
    WriteBar(m_edited);
    m_bDirty = 0;
}

// Works from the stored series and the edited copy, so typed text counts only once Apply has read
// it.
void CFutureDlg::StepNext() {
    const int n = BarCount();
    const int k = NearestBarIndex(Bars(), n, m_dwCurrentDate);
    if (k != -1)
        if (CWnd* back = GetDlgItem(IDC_PREVIOUS)) back->EnableWindow(TRUE);
    if (k >= 0 && k + 1 < n) {
        // Inside the series: the next bar is shown, nothing is written.
        m_base = Bars()[k];
        m_edited = Bars()[k + 1];
        m_dwCurrentDate = m_edited.m_dwDate;
        ShowFields();
        return;
    }
    // Reached on the last bar or with no bars. An unreadable date gives 0 and leaves both copies
    // and the series as they were.
    const uint32_t next = NextForecastBarDate(Period(), m_edited.m_dwDate);
    if (next == 0) return;
    // The base has to be copied first, as the new prices come from its close. The close, volume
    // and amount carry over, so after a close of 1050 the new bar is flat at 1050.
    m_base = m_edited;
    m_edited.m_nOpen = m_edited.m_nHigh = m_edited.m_nLow = m_base.m_nClose;
    m_edited.m_dwDate = next;
    m_dwCurrentDate = next;
    ShowFields();
    WriteBar(m_edited);
}

// The old base becomes the edited bar, and the bar before that is fetched as the new base. From
// index 3, k drops to 2: bar 2 is shown against bar 1. From index 1, bar 0 is shown with itself as
// base and the button is disabled until StepNext enables it again.
void CFutureDlg::StepBack() {
    int k = NearestBarIndex(Bars(), BarCount(), m_dwCurrentDate);
    if (k >= 2) {
        --k;
    } else {
        if (CWnd* back = GetDlgItem(IDC_PREVIOUS)) back->EnableWindow(FALSE);
        k = 0;
    }
    m_edited = m_base;
    if (k > 0) m_base = Bars()[k - 1];
    m_dwCurrentDate = m_edited.m_dwDate;
    ShowFields();
}

// Keeps the series in date order. With bars on the 1st, 4th and 5th, a bar of the 4th is
// overwritten in place, one of the 5th or 6th goes to StoreLastBar, and one of the 2nd is dropped.
void CFutureDlg::WriteBar(const BarRecord& bar) {
    if (!m_pBuffer) return;
    const int n = m_pBuffer->m_nBarCount;
    BarRecord* bars = m_pBuffer->GetBars();
    int at = -1;
    for (int i = n - 1; bars && i >= 0 && at < 0; --i)
        if (bars[i].m_dwDate == bar.m_dwDate) at = i;
    if (at >= 0 && at < n - 1) {
        bars[at] = bar;
    } else if (at < 0 && n > 0 && bars && bar.m_dwDate < bars[n - 1].m_dwDate) {
        return;  // an earlier date without a bar would break the date order
    } else if (!m_pBuffer->StoreLastBar(bar)) {
        return;
    }
    CCutTechAnalysis* page = m_pBuffer->m_pOwner;
    // The owner's own host is preferred, and the dialog's page view stands in when it has none.
    // The bars are refreshed before the redraw so that the new figures are drawn.
    CVqView* host = page ? page->GetOwnHost() : nullptr;
    if (!host) host = m_pPageView;
    if (!page || !host) return;
    page->RefreshBars(m_pBuffer, host, TRUE, FALSE, FALSE);
    host->RedrawObject(page);
}

int CFutureDlg::Period() const {
    // Without a figure the day period applies, so dates still get a valid layout.
    return m_pBuffer && m_pBuffer->m_pOwner ? m_pBuffer->m_pOwner->GetPeriodCode() : 6;
}

CFutureDlg::Scale CFutureDlg::ScaleOfStock() const {
    Scale s;
    if (!m_pBuffer) return s;
    s.unit = GetPriceUnitOfCode(&m_pBuffer->m_code);
    // The unit serves as divisor and multiplier, so it must not fall below 1.
    if (s.unit < 1) s.unit = 1;
    s.decimals = GetPriceDecimals(&m_pBuffer->m_code);
    // Only the top four bits of the market word decide: 0x4302 masks to 0x4000 and shows its
    // amounts raw.
    const unsigned market = m_pBuffer->m_code.m_wMarket & 0xF000u;
    s.rawAmount = market == 0x4000u || market == 0x5000u;
    return s;
}

// Takes the scale from the unit on screen, so "2.5" beside 亿 is read as 250000.
double CFutureDlg::AmountScale() const {
    if (ScaleOfStock().rawAmount) return 1.0;
    CString unit;
    GetDlgItemText(IDC_AMOUNT_UNIT, unit);
    return ForecastAmountScale(unit.GetString());
}

const BarRecord* CFutureDlg::Bars() const { return m_pBuffer ? m_pBuffer->GetBars() : nullptr; }

// Gives 0 when the buffer has no array, whatever its count says, so callers can index below the
// result.
int CFutureDlg::BarCount() const { return m_pBuffer && m_pBuffer->GetBars() ? m_pBuffer->m_nBarCount : 0; }

BOOL CFutureDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Tested before the ids, so changes in any edit field arrive here and RowOf sorts out which
    // field it was.
    if (code == EN_CHANGE) {
        OnFieldChanged(id);
        return TRUE;
    }
    if (id == IDC_FIGURES) {
        if (code == CBN_SELCHANGE) LoadFigure();
        return TRUE;
    }
    switch (id) {
    case IDC_APPLY: Apply(); return TRUE;
    case IDC_NEXT: StepNext(); return TRUE;
    case IDC_PREVIOUS: StepBack(); return TRUE;
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

BOOL CFutureDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == UDN_DELTAPOS && RowOf(static_cast<UINT>(header->idFrom))) {
        OnSpin(static_cast<UINT>(header->idFrom), reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta);
        // A result of 0 lets the up-down control go ahead with its own move.
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CNuvBaseDialog::OnNotify(wParam, lParam, pResult);
}

void CFutureDlg::OnOK() {
    // Has to come before the base call, which closes the dialog, because Apply still reads the
    // fields.
    Apply();
    CNuvBaseDialog::OnOK();
}

int RunFutureDialog(CVqView* pageView, CWnd* parent) {
    if (!pageView) return IDCANCEL;
    CFutureDlg dialog(pageView, parent);
    return static_cast<int>(dialog.DoModal());
}
