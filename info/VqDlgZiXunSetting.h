// CVqDlgZiXunSetting ("资讯配置"): the information providers of
// Setting\infopath.ini (one section each). The check list says whose
// information is read (profile section 资讯商配置, 1 when a provider is
// not listed there), the drop list which provider is the current one for
// the quote server in use.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/CheckListBox.h"

class CVqDlgZiXunSetting : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CVqDlgZiXunSetting)
public:
    enum { IDD = 10118, IDC_PROVIDERS = 10281, IDC_CURRENT = 10282 };

    explicit CVqDlgZiXunSetting(CWnd* parent);

    // FALSE, controls empty, when infopath.ini is missing or empty.
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The line of the sorted names to select for the provider: the one
    // that is the provider's name (letter case aside), else the first,
    // from the second line on and round, that begins with it; -1 when none.
    static int FindProviderLine(const std::vector<CString>& lines, const CString& provider);

    CCheckListBox& Providers() { return m_providers; }

private:
    CCheckListBox m_providers;
    bool m_filled = false;
};

// Runs the dialog modally; TRUE when it ended with OK.
BOOL ShowZiXunSettingDialog(CWnd* parent);
