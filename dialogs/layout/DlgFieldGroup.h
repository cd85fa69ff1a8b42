// "显示字段" (10002): the report's named field groups of "TableColGroup.cfg".
// The fields of a column group of the catalogue are listed on the left, the
// edited group's fields on the right, in display order; fields move between
// the lists and up and down, and groups are saved under names. The system
// groups "股票", "期货" and "财务" cannot be deleted nor saved empty.
#pragma once

#include <vector>

#include "controls/DragListBoxEx.h"
#include "controls/NuvBaseDialog.h"
#include "dialogs/layout/FieldLists.h"
#include "platform/ui/DialogAnswer.h"

class CDlgFieldGroup : public AnswerableDialog<CDlgFieldGroup, CNuvBaseDialog>, public DragListHost {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10002,
        IDC_AVAILABLE = 10004,
        IDC_PROPERTIES = 10005,
        IDC_COLUMN_GROUPS = 10007,
        IDC_CHOSEN = 10008,
        IDC_ADD = 10009,
        IDC_UP = 10010,
        IDC_DOWN = 10011,
        IDC_FIELD_GROUPS = 10013,
        IDC_SAVE_AS = 10015,
        IDC_DELETE = 10016,
        IDC_SAVE = 10017,
        IDC_ADD_ALL = 10139,
        IDC_REMOVE = 1218,
        IDC_REMOVE_ALL = 1219,
        IDC_DESCENDING_NAME = 10185,
        IDC_ASCENDING_NAME = 10186,
    };
    // The templates of the ranking menu's items and of the star field's axes.
    static constexpr UINT kRankingItems = 30842;
    static constexpr UINT kStarFieldAxes = 10138;
    // The pages linked to a split page's unit.
    static constexpr UINT kLinkedPages = 30850;
    static constexpr int kAxisFields = 20;
    enum : UINT { IDC_X_AXIS = 10291, IDC_Y_AXIS = 10292 };
    static constexpr int kFirstRankingCommand = 27221;
    static constexpr int kRankingCommandEnd = 27280;

    CDlgFieldGroup(CWnd* parent, UINT templateId = IDD);
    ~CDlgFieldGroup() override;

    // The field group the report shows; selected when the dialog opens.
    CString m_currentGroup;

    // The linked-pages use: set by the split page that opens it (without,
    // the lists stay empty and OK does nothing). The unit's title, the
    // frame's other pages; after OK the numbers of the linked pages in the
    // chosen list's order.
    bool m_bForSplitPage = false;
    CString m_splitTitle;
    std::vector<LinkedPageEntry> m_pages;
    std::vector<int> m_linkedNumbers;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void MoveFieldEntryBack(CDragListBoxEx* list, const char* text) override;

    // Moves the selected entry of the source list to the other list; TRUE
    // when an entry moved.
    BOOL MoveField(CDragListBoxEx* source);
    // Puts 序 (or 雷), 代码 and 名称 at the list's head, adding 代码 and
    // 名称 when neither is there; FALSE when nothing can be saved.
    BOOL PrepareSaveList(CListBox& list);
    // Empty name: the field-group combo's selection.
    BOOL IsSystemFieldGroup(const char* name = nullptr) const;

    UINT Mode() const { return m_mode; }
    CDragListBoxEx& Chosen() { return m_chosen; }
    CDragListBoxEx& Available() { return m_available; }
    CComboBox& FieldGroups() { return m_fieldGroups; }
    CComboBox& ColumnGroups() { return m_columnGroups; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void RefillAvailable();
    void OnColumnGroupChange();
    void OnFieldGroupChange();
    void UpdateGroupButtons(BOOL selected);
    void MoveFromChosen();
    BOOL MoveFromAvailable();
    void OnAdd();
    void OnRemove();
    void AddAllFields();
    void RemoveAllFields();
    void MoveEntry(int step);
    void OnUp();
    void OnDown();
    void OnSave();
    void OnSaveAs();
    void OnDeleteGroup();
    void OnFieldProperties();
    bool IsRankingMode() const { return m_mode == kRankingItems; }
    void OnChosenSelChange();
    // Store: the two edits become the field's record texts and are emptied;
    // else the record's texts are shown in them.
    void SyncRankingNames(int columnId, bool store);
    void SaveRankingItems();
    bool IsStarFieldMode() const { return m_mode == kStarFieldAxes; }
    bool IsLinkedPagesMode() const { return m_mode == kLinkedPages; }
    // Keeps the chosen list in the axis it showed and shows the axis of the
    // radio buttons (the X axis first).
    void SwitchStarFieldAxis();
    void SaveStarFieldAxes();

    UINT m_mode;
    int m_lastChosen = -1;  // the column id whose texts the edits show
    // -1 not loaded, 0 X shown, 1 Y shown, -2 saving.
    int m_starFieldAxis = -1;
    int m_axisIds[2][kAxisFields] = {};
    CComboBox m_fieldGroups;
    CComboBox m_columnGroups;
    CDragListBoxEx m_chosen;
    CDragListBoxEx m_available;
};
// Tests answer the dialog in place of the user.
using FieldGroupAnswer = DialogAnswer<CDlgFieldGroup>;
