// The page-tab definition dialog of the quote tables, in its least form:
// the tab definitions (name=value lines) edited one a line, or, for a page
// that names its tab set, the set's name with the set's tabs below it. The
// table reads the edited lines or the name back after OK; a changed list of
// a named set is written to ReportTabUsr.ini as a whole section, so the
// user's set replaces the shipped one of the same name.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"

class CPimTabManageSet : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 30863,
        IDC_ENTRIES = 1000,
        IDC_PROMPT = 1001,
        IDC_SET_TABS = 1002,
        IDC_SET_TABS_PROMPT = 1003,
    };
    explicit CPimTabManageSet(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // With entriesGiven the entries are tab definitions; without, the first
    // entry is the tab set's name as shown (a market's name for its code).
    std::vector<CString> m_entries;
    BOOL m_entriesGiven = FALSE;

private:
    CString m_shownSetTabs;
};

// Lines of an edit text: split at line ends, blank lines dropped, each trimmed.
std::vector<CString> SplitEditLines(const CString& text);
