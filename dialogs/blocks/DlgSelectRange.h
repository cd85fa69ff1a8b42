// CDlgSelectRange ("选择范围", template 342): the market kinds of the
// Shanghai, Shenzhen and futures markets and every block in one check list.
// In range mode (0) 确定 needs at least one checked entry, expands the
// checked entries into RangeStockList and keeps them in m_chosen for the
// opener to hand on; the entries of the opener's current range (m_current)
// start checked. In favourite-block mode (2) the list holds the blocks, the
// favourites checked, and 确定 makes the checked ones the [常用板块] keys of
// UsrDefblock.def.
#pragma once

#include <vector>

#include "app/RangeEntry.h"
#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"
#include "platform/ui/DialogAnswer.h"

class CDlgSelectRange : public AnswerableDialog<CDlgSelectRange, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 342, IDC_FIND = 10036, IDC_CHECKED = 10037, IDC_LIST = 1038 };
    enum : BYTE { kRangeMode = 0, kFavouriteMode = 2 };

    CDlgSelectRange(std::vector<RangeEntry> current, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // What the range list offers, in its order.
    static std::vector<RangeEntry> Offered();
    CNuvListCtrlBase& List() { return m_list; }

    BYTE m_nMode = kRangeMode;
    std::vector<RangeEntry> m_current;
    std::vector<RangeEntry> m_chosen;

private:
    void FillMarketsAndBlocks();
    void FillFavouriteBlocks();
    std::vector<RangeEntry> CheckedEntries();
    void ShowCheckedNames();
    void FindItem();

    CNuvListCtrlBase m_list;
};
using SelectRangeAnswer = DialogAnswer<CDlgSelectRange>;
