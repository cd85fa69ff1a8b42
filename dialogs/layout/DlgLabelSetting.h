// "分时/日线顶部页签设置..." (30891): the label buttons at the top of the
// intraday page ("分时-顶部标签按钮") and of the technical page
// ("技术-顶部标签按钮") in "AdvanceFile.cfg". Each button is one line of the
// list; buttons are added and edited with the label editor (CDlgLabelAdd)
// and every change rewrites the section at once, so "关闭" only closes.
#pragma once

#include <memory>
#include <vector>

#include "chart/drawing/DlgLabelAdd.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"

// A button value "picture,function,argument,param1,param2,tip,caption" as a
// record; false for a value of fewer than three fields. A missing caption
// shows the picture's name.
bool ParseLabelButton(const CString& value, LabelButtonRecord& record);
// The value written for a record. A comma inside a text would split the
// value into other fields when read back: texts carry it as "，".
CString FormatLabelButton(const LabelButtonRecord& record);

class CDlgLabelSetting : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 30891,
        IDC_PAGE = 10042,
        IDC_LIST = 1459,
        IDC_UP = 10070,
        IDC_DOWN = 10064,
        IDC_ADD = 5,
        IDC_EDIT = 6,
        IDC_DELETE = 3,
        IDC_DELETE_ALL = 4,
    };
    static constexpr const char* kIntradaySection = "分时-顶部标签按钮";
    static constexpr const char* kTechnicalSection = "技术-顶部标签按钮";

    explicit CDlgLabelSetting(CWnd* parent);

    // The chart kind of the active page: 105 and 40 (the technical pages)
    // select the technical buttons first.
    int m_nChartKind = 0;

    BOOL OnInitDialog() override;

    CComboBox& Pages() { return m_pages; }
    CListCtrl& List() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CString SelectedSection() const;
    void LoadList();
    void SaveList();
    void ShowRecord(int line, const LabelButtonRecord& record);
    LabelButtonRecord* RecordAt(int line) const;
    void OnPageChange();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();
    void MoveLine(int step);
    void OnUp();
    void OnDown();

    CComboBox m_pages;
    CListCtrl m_list;
    std::vector<std::unique_ptr<LabelButtonRecord>> m_records;
};
