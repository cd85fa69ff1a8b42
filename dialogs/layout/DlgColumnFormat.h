// "设置列格式" (10003): the caption, width, alignments, value type, sorting
// option, colour and number style of the report columns' definitions. Every
// save writes the definition's line of the column property file at once, so
// every grid showing the column follows. It edits the field chosen in its
// list or, with "选中以上全部字段", applies the settings the user touched to
// every listed field. The list shows a column group of the catalogue, or
// the columns of the report grid that opened it.
#pragma once

#include <vector>

#include "controls/DragListBoxEx.h"
#include "controls/LineStyleCombo.h"
#include "controls/NuvBaseDialog.h"

class CGridColumn;
class CLineAttr;
class CColumnDef;

class CDlgColumnFormat : public CNuvBaseDialog, public DragListHost {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10003,
        IDC_FIELDS = 10004,
        IDC_NEW_FIELD = 10005,
        IDC_DELETE_FIELD = 10006,
        IDC_GROUPS = 10007,
        IDC_CAPTION = 10018,
        IDC_WIDTH = 10020,
        IDC_HEADER_LEFT = 10022,
        IDC_HEADER_CENTRE = 10023,
        IDC_HEADER_RIGHT = 10024,
        IDC_TEXT_LEFT = 10025,
        IDC_TEXT_CENTRE = 10026,
        IDC_TEXT_RIGHT = 10027,
        IDC_FIXED = 10028,
        IDC_BEST_FIT = 10029,
        IDC_BEST_MATCH = 10030,
        IDC_TYPE = 10031,
        IDC_COLOUR = 10032,
        IDC_SAME_COLOUR = 10033,
        IDC_NUMBER_STYLE = 10034,
        IDC_ABS_SORT = 10035,
        IDC_ALL_FIELDS = 10131,
    };
    // A check box the user has not touched in the all-fields mode: saving
    // leaves the flag of every field as it is.
    static constexpr int kUntouched = -1;

    explicit CDlgColumnFormat(CWnd* parent);
    ~CDlgColumnFormat() override;

    CString m_groupName;
    CString m_initialField;
    std::vector<CGridColumn*>* m_gridColumns = nullptr;

    // Index -1: the selected entry, or every entry in the all-fields mode.
    void LoadFieldFormat(int index);
    void SaveFieldFormat(int index);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void StoreFieldEntry(int index) override;

    CDragListBoxEx& Fields() { return m_fields; }
    bool AllFieldsMode() const { return m_allFields != 0; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ReadControls();
    void ShowMembers();
    // The list entry of the field the controls show; -1 for none.
    int ShownEntry() const;
    void FillColourCombo();
    int ColourIndexOf(int colorId) const;
    // Applies the members to one entry's definition and writes its line.
    CColumnDef* ApplyToEntry(int index);
    void ApplyToDefinition(CColumnDef& def, bool allFields) const;
    void OnGroupChange();
    void OnFieldSelChange();
    void OnTypeChange();
    void OnCaptionChange();
    void OnAllFields();
    void OnAbsSortClicked();
    void OnSameColourClicked();
    void OnFixedClicked();

    CDragListBoxEx m_fields;
    CComboBox m_groups;
    CComboBox m_type;
    CComboBox m_numberStyle;
    CLineStyleCombo m_colour;
    // The colour item behind each colour entry; null for "自动".
    std::vector<const CLineAttr*> m_colourItems;

    CString m_caption;
    CString m_width;
    int m_bestFit = -1;
    int m_headerAlign = -1;
    int m_textAlign = -1;
    int m_fixed = 0;
    int m_sameColour = 0;
    int m_style = -1;
    int m_absSort = 0;
    int m_typeIndex = -1;
    int m_colourIndex = -1;
    int m_allFields = 0;
    bool m_showing = false;
    int m_shownId = -1;  // the column id of the field last loaded
};

// The definition's value type as the type list's index (0-7), -1 for
// unset display flags; the number style index (0-5).
int ColumnTypeIndex(int32_t displayFlags);
int ColumnNumberStyleIndex(int32_t displayFlags);
// The display flags with a type index (-1: unchanged) and a number style
// index (-1: unchanged).
int32_t WithColumnType(int32_t flags, int typeIndex);
int32_t WithColumnNumberStyle(int32_t flags, int styleIndex);
