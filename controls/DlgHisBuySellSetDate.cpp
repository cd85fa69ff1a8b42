/*
 * Carries one day in and out as a yyyymmdd number: the registered template supplies the picker,
 * OnInitDialog decodes m_nDay into it, and OnOK encodes the choice back before the base OnOK runs.
 */
#include "controls/DlgHisBuySellSetDate.h"

#include "platform/Time.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Resources.h"

namespace {

const ResourceRegistrar s_dlgHisBuySellSetDateTemplate([] {
    DialogTemplate t;
    t.id = CDlgHisBuySellSetDate::IDD;
    t.caption = "选择日期";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 133, 53};
    t.items = {
        DialogItem(DATETIMEPICK_CLASS, CDlgHisBuySellSetDate::IDC_DATE, "", WS_VISIBLE | WS_TABSTOP | WS_BORDER,
                   {7, 8, 119, 14}),
        DialogItem("Button", IDOK, "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {18, 32, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, {76, 32, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

CDlgHisBuySellSetDate::CDlgHisBuySellSetDate(int day, CWnd* parent) : AnswerableDialog(IDD, parent), m_nDay(day) {}

BOOL CDlgHisBuySellSetDate::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DATE));
    if (!picker) return TRUE;
    picker->SetFormat("yyyy-MM-dd dddd");
    const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
    picker->SetRange(&first, &last);
    // 20240315 splits into 2024, then 202403 % 100 = 3, then 15. A zero or negative day is not
    // decoded and leaves the picker at its own start date.
    if (m_nDay > 0) picker->SetTime(CTime(m_nDay / 10000, m_nDay / 100 % 100, m_nDay % 100, 0, 0, 0));
    return TRUE;
}

void CDlgHisBuySellSetDate::OnOK() {
    if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_DATE))) {
        CTime chosen;
        // Without a valid date m_nDay keeps the day it had before.
        if (picker->GetTime(chosen) == GDT_VALID)
            m_nDay = chosen.GetYear() * 10000 + chosen.GetMonth() * 100 + chosen.GetDay();
    }
    CNuvBaseDialog::OnOK();
}
