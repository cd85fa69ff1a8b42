// "底部指标列表设置..." (30892): the indicators of the K-line page's bottom
// row for each market category. The category of the active page's stock is
// selected first; every change is written to "AdvanceFile.cfg" at once.
#pragma once

#include <vector>

#include "app/BottomIndicatorTabs.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"

class CDlgTechLabelSetting : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 30892,
        IDC_CATEGORY = 10042,
        IDC_LIST = 1459,
        IDC_UP = 10070,
        IDC_DOWN = 10064,
        IDC_ADD = 5,
        IDC_DELETE = 3,
        IDC_DELETE_ALL = 4,
    };
    static constexpr const char* kChooserPrompt = "请选择显示指标...";

    explicit CDlgTechLabelSetting(CWnd* parent);

    // The market type whose category is selected first (the active page's
    // stock); 0 for the first category.
    uint16_t m_marketType = 0;

    BOOL OnInitDialog() override;

    CComboBox& Categories() { return m_categories; }
    CListCtrl& List() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    const IndicatorCategory* SelectedCategory() const;
    void LoadList();
    void SaveList();
    void OnCategoryChange();
    void OnAdd();
    void OnDelete();
    void OnDeleteAll();
    void MoveLine(int step);
    void OnUp();
    void OnDown();

    CComboBox m_categories;
    CListCtrl m_list;
    std::vector<IndicatorCategory> m_categoryList;
};
