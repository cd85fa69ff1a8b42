// CPimPrompList ("信息列表"): the information pop-ups the user received,
// newest first, read once from the ring file PrompList.dat in the user's
// temporary folder; a double click opens the item's column in the
// information text page and closes the list.
//
// PrompList.dat is an INI file with one section "PROMP": "LISTCOUNT" the
// ring's capacity, "LIST" the slot written next (not shown: it is the
// oldest or empty), and the slots "0" ... as nibble-letter texts of the
// 340-byte pop-up record (InfoPromptRecord below).
#pragma once

#include <memory>
#include <vector>

#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"

// The fields of the pop-up record the list reads (offsets in the record).
struct InfoPromptRecord {
    static constexpr int kSize = 340;
    BYTE bytes[kSize]{};

    int32_t ItemIndex() const;  // +16, the item's place in its column's title list
    CString Path() const;       // +20, zero-terminated: the item's file
    int32_t Date() const;       // +87, yyyymmdd
    int32_t Time() const;       // +91, hhmmss
    CString Title() const;      // +95, 64 bytes
    int32_t Service() const;    // +283, 0: free for everybody
};

class CPimPrompList : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD = 10293, IDC_LIST = 10427 };

    explicit CPimPrompList(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Opens the selected item (the double click); false without one.
    bool OpenSelected();
    CNuvListCtrlBase& List() { return m_list; }

private:
    void FillList();

    CNuvListCtrlBase m_list;
    std::vector<std::unique_ptr<InfoPromptRecord>> m_records;  // the rows' item data
};

// "%sTemp\%s\%d\" under the program folder for a user name and a number,
// every level created; empty for an empty name or a number below 1.
CString TempFolderFor(const char* name, int number);

// The item that the information browse window selects when its title list
// arrives; -1 for none.
int& PendingInfoItemIndex();
