#include "dialogs/data/DlgExRightsInput.h"

#include <cstdlib>

#include "formula/FormulaText.h"
#include "platform/Time.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_dlgExRightsInputTemplate([] {
    using D = CDlgExRightsInput;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "除权数据";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 226, 147};
    const DWORD shown = WS_VISIBLE;
    const DWORD edit = shown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    t.items = {
        DialogItem("Button", 0xFFFF, "除权日期", shown | BS_GROUPBOX, {7, 4, 212, 38}),
        DialogItem("Static", 0xFFFF, "日期：", shown | SS_LEFT, {14, 21, 28, 10}),
        DialogItem(DATETIMEPICK_CLASS, D::IDC_DATE, "", shown | WS_TABSTOP, {44, 18, 102, 15}),
        DialogItem("Button", 0xFFFF, "权息信息(每十股)", shown | BS_GROUPBOX, {7, 46, 212, 62}),
        DialogItem("Static", 0xFFFF, "送股：", shown | SS_LEFT, {14, 63, 28, 10}),
        DialogItem("Edit", D::IDC_BONUS, "", edit, {44, 61, 60, 14}),
        DialogItem("Static", 0xFFFF, "红  利：", shown | SS_LEFT, {114, 63, 34, 10}),
        DialogItem("Edit", D::IDC_DIVIDEND, "", edit, {151, 61, 60, 14}),
        DialogItem("Static", 0xFFFF, "配股：", shown | SS_LEFT, {14, 87, 28, 10}),
        DialogItem("Edit", D::IDC_RIGHTS, "", edit, {44, 85, 60, 14}),
        DialogItem("Static", 0xFFFF, "配股价：", shown | SS_LEFT, {114, 87, 34, 10}),
        DialogItem("Edit", D::IDC_RIGHTS_PRICE, "", edit, {151, 85, 60, 14}),
        DialogItem("Button", IDOK, "确定", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {111, 120, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", shown | WS_TABSTOP | BS_PUSHBUTTON, {170, 120, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

int32_t Today() { return timeutil::LocalDateNumber(timeutil::NowSeconds()); }

}  // namespace

CString ExRightsValueText(double value) { return TrimTrailingZeros(CString::Formatted("%.3f", value).GetString()); }

CDlgExRightsInput::CDlgExRightsInput(CWnd* parent) : AnswerableDialog(IDD, parent) {}

BOOL CDlgExRightsInput::OnInitDialog() {
    m_date.SubclassDlgItem(IDC_DATE, this);
    CNuvBaseDialog::OnInitDialog();
    const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
    m_date.SetRange(&first, &last);
    const int32_t date = m_record.m_nDate;
    if (date > 0) m_date.SetTime(CTime(date / 10000, date / 100 % 100, date % 100, 0, 0, 0));
    const struct {
        UINT id;
        double value;
    } shown[] = {
        {IDC_BONUS, double{m_record.m_fBonus} * 10},
        {IDC_RIGHTS, double{m_record.m_fRights} * 10},
        {IDC_RIGHTS_PRICE, double{m_record.m_fRightsPrice}},
        {IDC_DIVIDEND, double{m_record.m_fDividend} * 10},
    };
    for (const auto& each : shown)
        if (each.value != 0) SetDlgItemText(each.id, ExRightsValueText(each.value));
    if (m_nMode == kEdit) m_date.EnableWindow(FALSE);
    return TRUE;
}

int32_t CDlgExRightsInput::PickedDate() const {
    CTime t;
    if (!m_date.GetSafeHwnd() || m_date.GetTime(t) != GDT_VALID) return 0;
    return t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay();
}

void CDlgExRightsInput::ReadRecord() {
    auto value = [this](UINT id) {
        CString text;
        GetDlgItemText(id, text);
        return static_cast<float>(std::strtod(text.GetString(), nullptr));
    };
    m_record.m_nDate = PickedDate();
    m_record.m_fBonus = value(IDC_BONUS) / 10;
    m_record.m_fRights = value(IDC_RIGHTS) / 10;
    m_record.m_fRightsPrice = value(IDC_RIGHTS_PRICE);
    m_record.m_fDividend = value(IDC_DIVIDEND) / 10;
    if (m_record.m_fBonus == 0 && m_record.m_fRights == 0 && m_record.m_fRightsPrice == 0 &&
        m_record.m_fDividend == 0)
        m_record.m_nDate = 0;
}

void CDlgExRightsInput::OnOK() {
    if (PickedDate() > Today()) {
        if (MessageBox("对不起，您不能选择还没有到来的时间！请选择有效的时间...", "警告：",
                       MB_YESNO | MB_ICONINFORMATION) == IDYES)
            m_date.SetFocus();
        return;
    }
    ReadRecord();
    EndDialog(IDOK);
}
