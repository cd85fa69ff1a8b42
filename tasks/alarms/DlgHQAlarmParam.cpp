/*
 * Lets the user edit the upper and lower price of one alarm condition. The constructor copies both
 * levels into the dialog, OnInitDialog shows them as text, and OnOK checks that text before
 * writing anything back. The condition is changed in place through a pointer the dialog does not
 * own, so it must outlive the dialog; cancelling leaves it untouched.
 */
#include "tasks/alarms/DlgHQAlarmParam.h"

#include <cstdlib>

#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "tasks/alarms/HQAlarmSetSheet.h"
#include "tasks/alarms/HqAlarmStore.h"

namespace {

ResourceRegistrar s_dlgHQAlarmParamTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CDlgHQAlarmParam::IDD;
    t.caption = "修改绝对预警条件";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 170, 90};
    t.items = {
        DialogItem("Static", CDlgHQAlarmParam::IDC_STOCK, "", kShown | SS_LEFT, {10, 8, 150, 10}),
        DialogItem("Static", 0xFFFF, "上破价", kShown | SS_LEFT, {10, 26, 30, 10}),
        DialogItem("Edit", CDlgHQAlarmParam::IDC_UPPER, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                   {45, 24, 80, 12}),
        DialogItem("Static", 0xFFFF, "元", kShown | SS_LEFT, {130, 26, 15, 10}),
        DialogItem("Static", 0xFFFF, "下破价", kShown | SS_LEFT, {10, 44, 30, 10}),
        DialogItem("Edit", CDlgHQAlarmParam::IDC_LOWER, "", kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                   {45, 42, 80, 12}),
        DialogItem("Static", 0xFFFF, "元", kShown | SS_LEFT, {130, 44, 15, 10}),
        DialogItem("Button", IDOK, "确定", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {30, 68, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", kShown | WS_TABSTOP | BS_PUSHBUTTON, {90, 68, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// The first message that refuses a price text, or null.
const char* RefusePrice(const CString& text, const char* malformed, const char* negative) {
    // The form is tested before the sign, so the caller's message about negative prices appears
    // only for text that is a number. The sign test looks at the first character alone.
    if (!IsDecimalNumber(text)) return malformed;
    if (text.Left(1) == "-") return negative;
    return nullptr;
}

}  // namespace

CDlgHQAlarmParam::CDlgHQAlarmParam(HqAlarmCondition* condition, CWnd* parent)
    : CNuvBaseDialog(IDD, parent), m_pCondition(condition) {
    // A null condition is allowed: the dialog then works on its own two levels only.
    if (condition) {
        m_dUpper = condition->m_dUpper;
        m_dLower = condition->m_dLower;
    }
}

BOOL CDlgHQAlarmParam::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    CString text;
    text.Format("%.3f", m_dUpper);
    // With a condition the stock decides the price format; without one three decimals are used, so
    // 3.5 shows as "3.500". OnOK reads the text back, so the number stored is the one shown.
    SetDlgItemText(IDC_UPPER, m_pCondition ? AlarmPriceText(m_pCondition->m_code, m_dUpper) : text);
    text.Format("%.3f", m_dLower);
    SetDlgItemText(IDC_LOWER, m_pCondition ? AlarmPriceText(m_pCondition->m_code, m_dLower) : text);
    if (m_pCondition) {
        const StockInfo* stock = FindStock(&m_pCondition->m_code, true);
        // An unknown stock leaves the name empty, and the code is still shown.
        const CString name = stock ? stock->GetName() : CString();
        text.Format("%s %s", static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(m_pCondition->m_code.GetCode()));
        SetDlgItemText(IDC_STOCK, text);
    }
    return TRUE;
}

void CDlgHQAlarmParam::OnOK() {
    CString upper;
    CString lower;
    GetDlgItemText(IDC_UPPER, upper);
    GetDlgItemText(IDC_LOWER, lower);
    upper.TrimLeft(" ");
    // The lower price is taken as typed.
    const char* refusal = RefusePrice(upper, "上破价输入不合法!", "上破价不能小于0,请重新输入!");
    // The lower price is checked only after the upper one has passed, so the user sees one message
    // at a time.
    if (!refusal) refusal = RefusePrice(lower, "下破价输入不合法!", "下破价不能小于0,请重新输入!");
    if (refusal) {
        ::MessageBox(GetSafeHwnd(), refusal, "提示", MB_OK | MB_ICONWARNING);
        // Returning without EndDialog keeps the dialog open with the typed text.
        return;
    }
    // Both texts have passed by now, so the condition never gets one new level together with a
    // refused one.
    m_dUpper = std::atof(upper);
    m_dLower = std::atof(lower);
    if (m_pCondition) {
        m_pCondition->m_dUpper = m_dUpper;
        m_pCondition->m_dLower = m_dLower;
        m_pCondition->m_nPriceSide = 0;  // new levels: the next move beyond one fires
    }
    EndDialog(IDOK);
}
