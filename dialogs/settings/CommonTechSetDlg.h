// The settings page "定义常用指标" (30849): every technical indicator of the
// formula library on the left, the common indicators in their order on the
// right. Entries move between the lists by button or double click and are
// reordered with the buttons or by dragging; OK makes the right list the
// program's common-indicator list and sets the indicators' common flag on
// exactly those.
#pragma once

#include <memory>
#include <vector>

#include "controls/DragListBoxEx.h"
#include "dialogs/settings/VqPropertyPageBase.h"
#include "platform/CString.h"

class CExpValue;

// The item data of every entry of both lists.
struct ChosenIndicatorRecord {
    CExpValue* value = nullptr;
    CString text;
};

class CCommonTechSetDlg : public CVqPropertyPageBase, public DragListHost {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 30849,
        IDC_ALL = 10004,
        IDC_CHOSEN = 10008,
        IDC_ADD = 10009,
        IDC_ADD_ALL = 10139,
        IDC_REMOVE = 1218,
        IDC_REMOVE_ALL = 1219,
        IDC_UP = 10010,
        IDC_DOWN = 10011,
    };
    // Bit 0 of a formula's flags: the indicator is a common one.
    static constexpr DWORD kCommonFlag = 0x1;
    static constexpr char kCommonMark = '*';

    explicit CCommonTechSetDlg(CWnd* parent);
    ~CCommonTechSetDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Moves the selected entry of the given list to the other one.
    void MoveEntry(CDragListBoxEx* list, const char* text) override;
    void FillLists();
    void UpdateButtons();

    CDragListBoxEx& AllList() { return m_all; }
    CDragListBoxEx& ChosenList() { return m_chosen; }

    // The text an indicator shows: "name-description", or the name.
    static CString DisplayText(const CExpValue* value);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    ChosenIndicatorRecord* NewRecord(CExpValue* value, const CString& text);
    ChosenIndicatorRecord* RecordAt(CListBox& list, int index) const;
    // The entry of the list whose record names the same indicator; -1.
    int FindByValue(CListBox& list, const CExpValue* value) const;
    void SetEntry(CListBox& list, int index, const CString& text, ChosenIndicatorRecord* record);
    void AddFromAll();
    void RemoveChosen();
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnAddAll();
    void OnUp();
    void OnDown();
    void Exchange(int from, int to);
    void OnChosenSelChange();
    void OnAllSelChange();

    CDragListBoxEx m_chosen;
    CDragListBoxEx m_all;
    int m_chosenSelection = -1;
    std::vector<std::unique_ptr<ChosenIndicatorRecord>> m_records;
};
