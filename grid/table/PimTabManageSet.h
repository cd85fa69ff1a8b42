// The page-tab definition dialog of the quote tables, in its least form:
// the tab definitions (name=value lines) edited one a line, or, for a page
// that names its tab set, the one set name. The table reads the edited
// lines or the text back after OK.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"

class CPimTabManageSet : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 30863, IDC_ENTRIES = 1000, IDC_PROMPT = 1001 };
    explicit CPimTabManageSet(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // With entriesGiven the entries are tab definitions; without, the first
    // entry is the tab set's name.
    std::vector<CString> m_entries;
    BOOL m_entriesGiven = FALSE;
};

// Lines of an edit text: split at line ends, blank lines dropped, each trimmed.
std::vector<CString> SplitEditLines(const CString& text);
