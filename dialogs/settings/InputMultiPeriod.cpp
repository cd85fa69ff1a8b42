/*
 * Asks for one period length, counted in days or in minutes, and remembers each kind's length
 * separately. LoadMultiPeriodValue moves the stored length of a kind into m_nLength, UpdateData
 * carries it between the member and the edit, and OnOK writes it back to the profile. Switching
 * the checkbox repeats the load for the other kind.
 */
#include "dialogs/settings/InputMultiPeriod.h"

#include "app/MainProfile.h"
#include "platform/Profile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kSection = "多日线天数";
constexpr const char* kKindKey = "多周期类型";
constexpr const char* kDaysKey = "多日线天数";
constexpr const char* kMinutesKey = "多分钟";
constexpr int kDefaultDays = 10;
constexpr int kDefaultMinutes = 3;
constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;

ResourceRegistrar s_inputMultiPeriodTemplate([] {
    DialogTemplate t;
    t.id = CInputMultiPeriod::IDD;
    t.caption = "请输入分析周期";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 168, 62};
    t.items = {
        DialogItem("Static", 0xFFFF, "周期:", kShown | SS_LEFT, {10, 12, 24, 10}),
        DialogItem("Edit", CInputMultiPeriod::IDC_LENGTH, "", kShown | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL,
                   {36, 10, 40, 12}),
        DialogItem("Static", CInputMultiPeriod::IDC_UNIT, "日", kShown | SS_LEFT, {80, 12, 14, 10}),
        DialogItem("Button", CInputMultiPeriod::IDC_MINUTES, "多分钟线", kShown | WS_TABSTOP | BS_AUTOCHECKBOX,
                   {10, 32, 60, 10}),
        DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {116, 8, 44, 14}),
        DialogItem("Button", IDCANCEL, "取消", kButton, {116, 28, 44, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

BEGIN_MESSAGE_MAP(CInputMultiPeriod, CNuvBaseDialog)
    ON_BN_CLICKED(IDC_MINUTES, OnMinutesClicked)
END_MESSAGE_MAP()

CInputMultiPeriod::CInputMultiPeriod(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

void CInputMultiPeriod::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LENGTH, m_nLength);
    DDX_Check(pDX, IDC_MINUTES, m_bMinutes);
}

BOOL CInputMultiPeriod::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // Only a stored 1 means minutes; a missing key or another number opens the dialog on days.
    m_bMinutes = GetPrivateProfileInt(kSection, kKindKey, 0, GetMainProfilePath()) == 1 ? TRUE : FALSE;
    LoadMultiPeriodValue(m_bMinutes);
    UpdateData(FALSE);
    return TRUE;
}

// Sets the member and the unit label but not the edit, so callers follow it with
// UpdateData(FALSE). With nothing stored, minutes give 3 and "分", days give 10 and "日".
void CInputMultiPeriod::LoadMultiPeriodValue(BOOL minutes) {
    const CString profile = GetMainProfilePath();
    m_nLength = minutes ? GetPrivateProfileInt(kSection, kMinutesKey, kDefaultMinutes, profile)
                        : GetPrivateProfileInt(kSection, kDaysKey, kDefaultDays, profile);
    SetDlgItemText(IDC_UNIT, minutes ? "分" : "日");
}

// Reads just the checkbox instead of calling UpdateData(TRUE), so a half-typed or empty length is
// not validated when it is about to be replaced anyway.
void CInputMultiPeriod::OnMinutesClicked() {
    // The stored length of the other kind replaces what was typed.
    m_bMinutes = IsDlgButtonChecked(IDC_MINUTES) ? TRUE : FALSE;
    LoadMultiPeriodValue(m_bMinutes);
    UpdateData(FALSE);
}

void CInputMultiPeriod::OnOK() {
    // When the exchange fails, the dialog stays open and the profile is not touched.
    if (!UpdateData(TRUE)) return;
    const CString profile = GetMainProfilePath();
    WritePrivateProfileString(kSection, kKindKey, m_bMinutes ? "1" : "0", profile);
    // Only the shown kind's length is written. With the box checked and 5 typed, "多分钟" becomes 5
    // and the stored number of days stays as it was.
    WritePrivateProfileString(kSection, m_bMinutes ? kMinutesKey : kDaysKey, CString::Formatted("%d", m_nLength),
                              profile);
    EndDialog(IDOK);
}
