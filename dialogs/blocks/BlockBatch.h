// CBlockBatch ("批量操作", template 10081): the stocks that the report page
// in front shows, each with a check box. "加入到板块" opens the block
// manager (mode 2) with this dialog as owner; the block chosen there
// receives the checked stocks through the owner's answer.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"

struct StockInfo;

class CBlockBatch : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 10081,
        IDC_LIST = 10192,
        IDC_ADD_TO_BLOCK = 10191,
        IDC_CHECK_ALL = 5,
        IDC_CHECK_NONE = 4,
        IDC_REMOVE_FROM_BLOCK = 3,
    };

    explicit CBlockBatch(CWnd* owner = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The stocks of the checked rows, in row order.
    std::vector<StockInfo*> CheckedStocks();
    CNuvListCtrlBase& List() { return m_list; }

private:
    void FillRows();
    void SetAllChecks(int image);
    void UpdateAddButton();

    CNuvListCtrlBase m_list;
};
