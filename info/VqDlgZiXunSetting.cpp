/*
 * Fills the dialog from the section names of infopath.ini and writes the user's choices back to
 * the main profile. OnInitDialog puts each name into both a check list and a drop list; as both
 * sort, lines are matched by text, not by position in the ini file. It sets m_filled only after
 * names were found, and OnOK saves only when that is set, so a failed fill leaves the profile
 * untouched.
 */
#include "info/VqDlgZiXunSetting.h"

#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoRequests.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "platform/Profile.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CVqDlgZiXunSetting, CNuvBaseDialog)

namespace {
constexpr const char* kSection = "资讯商配置";

// Registers the template under IDD, the same id the constructor hands to the base class.
const ResourceRegistrar s_vqDlgZiXunSettingTemplate([] {
    using D = CVqDlgZiXunSetting;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "资讯配置";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 200, 170};
    const DWORD shown = WS_VISIBLE;
    // The drop list's height of 80 includes its opened part, so it may reach past the buttons at y
    // = 149 and the dialog's bottom at 170.
    t.items = {
        DialogItem("Static", 0xFFFF, "选择要阅读哪些公司的资讯信息", shown | SS_LEFT, {7, 7, 186, 10}),
        DialogItem("ListBox", D::IDC_PROVIDERS, "",
                   shown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY,
                   {7, 19, 186, 80}),
        DialogItem("Static", 0xFFFF, "要阅读哪家公司的资讯信息", shown | SS_LEFT, {7, 106, 186, 10}),
        DialogItem("ComboBox", D::IDC_CURRENT, "", shown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT,
                   {7, 118, 186, 80}),
        DialogItem("Button", IDOK, "确定", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {86, 149, 50, 14}),
        DialogItem("Button", IDCANCEL, "取消", shown | WS_TABSTOP | BS_PUSHBUTTON, {143, 149, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// An empty prefix would match any text; FindProviderLine turns an empty provider away before it
// gets here.
bool StartsWithNoCase(const CString& text, const CString& prefix) {
    return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
}
}  // namespace

CVqDlgZiXunSetting::CVqDlgZiXunSetting(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

int CVqDlgZiXunSetting::FindProviderLine(const std::vector<CString>& lines, const CString& provider) {
    const int count = static_cast<int>(lines.size());
    if (provider.IsEmpty() || count == 0) return -1;
    for (int i = 0; i < count; ++i)
        if (lines[static_cast<size_t>(i)].CompareNoCase(provider) == 0) return i;
    // A prefix search from the second line would pass over the provider
    // itself; it only finds a provider whose name is no longer listed whole.
    for (int k = 1; k <= count; ++k) {
        const int i = k % count;
        if (StartsWithNoCase(lines[static_cast<size_t>(i)], provider)) return i;
    }
    return -1;
}

BOOL CVqDlgZiXunSetting::OnInitDialog() {
    m_providers.SubclassDlgItem(IDC_PROVIDERS, this);
    CNuvBaseDialog::OnInitDialog();
    std::vector<CString> sections;
    if (!GetIniKeyNames(nullptr, sections, (GetDirectory(DIR_SETTING) + "infopath.ini").GetString()) ||
        sections.empty())
        return FALSE;
    m_filled = true;
    const CString current = GetCurrentInfoProvider();
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_CURRENT));
    const CString profile = GetMainProfilePath();
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        // The default 1 ticks a provider that has no entry yet.
        const int read = static_cast<int>(GetPrivateProfileInt(kSection, it->GetString(), 1, profile.GetString()));
        // The list sorts, so the check must go to the line AddString returns.
        const int line = m_providers.AddString(it->GetString());
        m_providers.SetCheck(line, read);
        if (combo) combo->AddString(it->GetString());
    }
    if (combo) {
        // Read back from the control because its sorted order differs from that of sections. A
        // result of -1 leaves nothing selected, and OnOK then keeps the current provider as it is.
        std::vector<CString> lines(static_cast<size_t>(combo->GetCount()));
        for (int i = 0; i < combo->GetCount(); ++i) combo->GetLBText(i, lines[static_cast<size_t>(i)]);
        combo->SetCurSel(FindProviderLine(lines, current));
    }
    return TRUE;
}

void CVqDlgZiXunSetting::OnOK() {
    if (m_filled) {
        const CString profile = GetMainProfilePath();
        for (int i = 0; i < m_providers.GetCount(); ++i) {
            CString name;
            m_providers.GetText(i, name);
            // Unticked providers are written too: without an explicit 0 the default of 1 would
            // tick them again next time.
            WritePrivateProfileString(kSection, name.GetString(), m_providers.GetCheck(i) ? "1" : "0",
                                      profile.GetString());
        }
        auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_CURRENT));
        if (combo && combo->GetCurSel() >= 0) {
            CString chosen;
            combo->GetLBText(combo->GetCurSel(), chosen);
            SetCurrentInfoProvider(chosen.GetString(), true);
        }
    }
    CNuvBaseDialog::OnOK();
}

BOOL ShowZiXunSettingDialog(CWnd* parent) {
    CVqDlgZiXunSetting dialog(parent);
    return dialog.DoModal() == IDOK ? TRUE : FALSE;
}
