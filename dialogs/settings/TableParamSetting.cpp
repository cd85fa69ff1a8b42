/*
 * Shows a small modal dialog for five interval lengths in days and gives the result back only when
 * it is valid and different. The dialog edits m_working, a copy, and writes to the caller's vector
 * in OnOK alone, so Cancel leaves that vector as it was. EditIntervalDays wraps the dialog for
 * callers that hold a fixed array.
 */
#include "dialogs/settings/TableParamSetting.h"

#include <cstdlib>

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
constexpr int kIntervals = 5;

ResourceRegistrar s_tableParamSettingTemplate([] {
    DialogTemplate t;
    t.id = CTableParamSetting::IDD;
    t.caption = "参数设置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 170, 124};
    for (int i = 0; i < kIntervals; ++i) {
        const LONG y = 10 + 18 * i;
        const CString label = CString::Formatted("区间天数%d:", i + 1);
        t.items.push_back(DialogItem("Static", 0xFFFF, label.GetString(), kShown | SS_LEFT, {10, y + 2, 50, 10}));
        t.items.push_back(DialogItem("Edit", CTableParamSetting::kEditIds[i], "", kEdit, {62, y, 40, 12}));
        t.items.push_back(DialogItem("Static", 0xFFFF, "天", kShown | SS_LEFT, {106, y + 2, 12, 10}));
    }
    t.items.push_back(DialogItem("Button", CTableParamSetting::IDC_DEFAULTS, "缺省", kButton, {124, 10, 40, 14}));
    t.items.push_back(DialogItem("Button", IDOK, "确定", kButton | BS_DEFPUSHBUTTON, {124, 62, 40, 14}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "取消", kButton, {124, 80, 40, 14}));
    RegisterDialogTemplate(std::move(t));
});

}  // namespace

BEGIN_MESSAGE_MAP(CTableParamSetting, CNuvBaseDialog)
    ON_BN_CLICKED(IDC_DEFAULTS, OnDefaults)
END_MESSAGE_MAP()

CTableParamSetting::CTableParamSetting(CWnd* parent, std::vector<int>* values)
    : CNuvBaseDialog(IDD, parent), m_values(values) {
    if (values) m_working = *values;
}

BOOL CTableParamSetting::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    ShowValues();
    return TRUE;
}

void CTableParamSetting::ShowValues() {
    // Fewer than five values are filled up with 0 and extra ones cut, so the loop can index all
    // five rows. A filled-in 0 has to be replaced before OK, as Validate refuses it.
    m_working.resize(kIntervals);
    for (int i = 0; i < kIntervals; ++i) SetDlgItemText(kEditIds[i], CString::Formatted("%d", m_working[i]));
}

// Only the working copy and the edits change here; OK is still needed to keep the defaults.
void CTableParamSetting::OnDefaults() {
    m_working.assign(std::begin(kDefaults), std::end(kDefaults));
    ShowValues();
}

BOOL CTableParamSetting::Validate() {
    m_working.resize(kIntervals);
    for (int i = 0; i < kIntervals; ++i) {
        CString text;
        GetDlgItemText(kEditIds[i], text);
        const long value = std::strtol(text, nullptr, 10);
        m_working[i] = static_cast<int>(value);
        // The first row out of range stops the check and gets the focus. An empty edit reads as 0
        // and is refused as well. m_working then holds the refused number, but the next OK reads
        // the rows again from the start.
        if (value <= 0 || value > kUpperBounds[i]) {
            const CString warning =
                CString::Formatted("区间%d设置错误，只能设置1~%d之间的值!", i + 1, kUpperBounds[i]);
            MessageBox(warning, "提示", MB_OK | MB_ICONWARNING);
            if (CWnd* edit = GetDlgItem(kEditIds[i])) edit->SetFocus();
            return FALSE;
        }
    }
    return TRUE;
}

void CTableParamSetting::OnOK() {
    if (!Validate() || !m_values) return;
    // Unchanged values close the dialog as if cancelled, so the caller sees IDOK only for a real
    // change.
    if (*m_values == m_working) {
        EndDialog(IDCANCEL);
        return;
    }
    *m_values = m_working;
    EndDialog(IDOK);
}

bool EditIntervalDays(CWnd* owner, std::array<int, 5>& days) {
    std::vector<int> values(days.begin(), days.end());
    CTableParamSetting dialog(owner, &values);
    // The size test keeps the copy within the fixed array.
    if (dialog.DoModal() != IDOK || values.size() != days.size()) return false;
    std::copy(values.begin(), values.end(), days.begin());
    return true;
}
