// The wizard's second page (template 30864): stocks of a market class and
// category found, filtered by code or name, and the block's chosen stocks
// in their order. Every row's item data is the stock's code-table entry;
// its text the six-character code, a blank and the name.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"

struct StockInfo;

class PIMBlockPPageT : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 30864,
        IDC_MARKET = 10372,
        IDC_CATEGORY = 10373,
        IDC_FIND_MODE = 10374,
        IDC_FILTER_TEXT = 10375,
        IDC_FILTER = 10376,
        IDC_FOUND = 10004,
        IDC_CHOSEN = 10008,
        IDC_ADD = 10009,
        IDC_ADD_ALL = 10139,
        IDC_REMOVE = 1218,
        IDC_REMOVE_ALL = 1219,
        IDC_UP = 10010,
        IDC_DOWN = 10011,
    };

    PIMBlockPPageT();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    void FillMarkets();
    void FillCategories(WORD marketClass);
    void FillFindModes();
    void OnMarketChange();
    void OnCategoryChange();
    void OnFilter();
    void AddSelected();
    void AddAll();
    void RemoveSelected();
    void RemoveAll();
    void MoveSelected(int step);
    // The chosen list becomes the block's members; nothing for an empty name.
    void LoadBlockStocks(const CString& name);
    std::vector<StockInfo*> ChosenStocks();

    CListBox& Found() { return m_found; }
    CListBox& Chosen() { return m_chosen; }

    WORD m_wMarketClass = 0x1000;

private:
    void AddFoundStocks(WORD kindType, bool filter, int findMode, const CString& text);
    void Refill(bool filter);
    static CString LineOf(const StockInfo& stock);
    static int FindPrefix(CListBox& list, const CString& text);
    static void Append(CListBox& list, const CString& text, DWORD_PTR data);

    CComboBox m_market;
    CComboBox m_category;
    CComboBox m_findMode;
    CListBox m_chosen;
    CListBox m_found;
};
