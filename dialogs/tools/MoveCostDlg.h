// The moving cost settings ("成本分布设置"): the day counts of the bands of
// the "火焰山" (N days before) and "活跃度" (N days within) displays, and the
// algorithm that spreads a day's turnover over its price range. Each change
// reaches the program-wide settings at once and the K-line page recomputes
// its distribution; day-count changes are saved to the profile at once.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "controls/NuvTabCtrl.h"
#include "controls/StyleListBox.h"

struct MoveCostData;

// Asks the active page frame's K-line page to compute its moving cost
// figure again and redraw.
void RefreshActiveKLinePage();

class CMoveCostDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CMoveCostDlg)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 425,
        IDC_LIST = 1005,
        IDC_DELETE = 1016,
        IDC_TABS = 1100,
        IDC_EVEN = 1166,
        IDC_TRIANGLE = 1167,
        IDC_DECAY = 1241,
        IDC_ADD = 1306,
        IDC_CONCENTRATION = 1932,
        IDC_EDIT_1934 = 1934,
        IDC_FINE = 1935,
        IDC_APPLY = 1936,
    };
    static constexpr int kFlameTab = 0, kActivityTab = 1;

    explicit CMoveCostDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void OnAdd();
    void OnDelete();
    void OnEven();
    void OnTriangle();
    // The shown list's texts, for checks.
    CStyleListBox& List() { return m_list; }
    CNuvTabCtrl& Tabs() { return m_tabs; }

private:
    // The lists of the selected tab; false for another tab.
    bool TabLists(int32_t*& days, int32_t*& count, SHORT& colourItem, const char*& word);
    void FillCostList();
    void FillCostList(SHORT colourItem, const int32_t* days, int count, const char* word);
    void AfterChange(bool save);

    CStyleListBox m_list;
    CNuvTabCtrl m_tabs;
    CButton m_fine;
    int m_nEven = 0;  // 1 after "平均分布", 0 after "三角形分布"
    MoveCostData* m_pSettings;
};
