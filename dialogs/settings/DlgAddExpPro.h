// The settings page "外部程序" (10020): up to 11 external programs with
// title, command line, parameters, identifier and start folder. OK writes
// the valid entries, in list order and keyed by title, to the main
// profile's sections "外部程序" and "外部委托设置" in one replacement of
// the file; the 工具 menu lists them from there.
#pragma once

#include <memory>
#include <vector>

#include "dialogs/settings/VqPropertyPageBase.h"
#include "app/ExternalProgramEntry.h"
#include "platform/ui/Controls.h"

class CDlgAddExpPro : public CVqPropertyPageBase {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10020,
        IDC_LIST = 10140,
        IDC_ADD = 10009,
        IDC_DELETE = 10071,
        IDC_UP = 10072,
        IDC_DOWN = 10073,
        IDC_TITLE = 10141,
        IDC_COMMAND = 10142,
        IDC_BROWSE = 10074,
        IDC_FOLDER = 10143,
        IDC_PARAMETERS = 10062,
        IDC_IDENTIFIER = 10144,
    };
    static constexpr int kMaxEntries = 11;

    explicit CDlgAddExpPro(CWnd* parent);
    ~CDlgAddExpPro() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Reads the key's line of "外部程序" into entry (when given); its title,
    // empty for a missing line or one of fewer than two fields.
    static CString ReadEntry(const char* key, ExternalProgramEntry* entry);
    // Rewrites both profile sections from the list (valid entries only).
    BOOL SaveEntries();

    CListBox& List() { return m_list; }
    ExternalProgramEntry* EntryAt(int index) const;

    CString m_strTitle, m_strCommand, m_strParameters, m_strFolder, m_strIdentifier;

private:
    void SelectionStep();
    void ShowEntry(const ExternalProgramEntry& entry);
    void TakeEdits(ExternalProgramEntry& entry) const;
    void OnSelChange();
    void OnAdd();
    void OnDelete();
    void OnUp();
    void OnDown();
    void Move(int by);
    void OnEditChange();
    void OnBrowse();

    CListBox m_list;
    std::vector<std::unique_ptr<ExternalProgramEntry>> m_entries;
    bool m_showing = false;  // the edits are being filled: no change steps
};
