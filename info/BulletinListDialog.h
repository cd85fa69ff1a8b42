// The list of the current real-time bulletins ("当前实时公告") that the
// scrolling ticker opens: one row per bulletin record (date, time and
// title), the opened record selected, and the selected one's content file
// on the information server shown under the list. It stands in for the
// information browse dialog until that exists.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"

class CBulletinListDialog : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 19810, IDC_LIST = 19811, IDC_FILE = 19812 };

    // records: count 520-byte information records; current: the row to
    // select, -1 for none; caption: the window's, null for the template's.
    CBulletinListDialog(const std::vector<BYTE>& records, int count, int current, CWnd* parent = nullptr,
                        const char* caption = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CListBox& List() { return m_list; }

    // The row text of a record: "yyyy-mm-dd hh:mm:ss  title".
    static CString RowText(const BYTE* record);

private:
    void ShowFile();

    std::vector<BYTE> m_records;
    int m_count;
    int m_current;
    CString m_caption;
    CListBox m_list;
};

// Shows the bulletins modally over the main window (the ticker's shower).
void ShowBulletinList(const std::vector<BYTE>& records, int count, int current);
