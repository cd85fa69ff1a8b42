// CBlockCalDlg ("板块组合计算", template 30843): the union, difference or
// intersection of two blocks' members, shown as a list from which stocks
// may be struck, and saved into a block. The operands and the target block
// are chosen in the block manager, which hands the name back with
// "Compile Data" (2, address of the name).
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

struct StockInfo;

class CBlockCalDlg : public CNuvBaseDialog {
public:
    enum : UINT {
        IDD = 30843,
        IDC_RESULT_TEXT = 10202,
        IDC_RESULT = 10193,
        IDC_PICK_ONE = 10194,
        IDC_BLOCK_ONE = 10200,
        IDC_OPERATION = 10196,
        IDC_BLOCK_TWO = 10201,
        IDC_PICK_TWO = 10195,
        IDC_CALCULATE = 10197,
        IDC_DELETE = 10199,
        IDC_SAVE = 10198,
    };
    enum : BYTE { kUnion = 0, kDifference = 1, kIntersection = 2 };
    enum : int { kPickOne = 1, kPickTwo = 2, kPickTarget = 3 };

    explicit CBlockCalDlg(CWnd* owner = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnPick(int target);
    void OnCalculate();
    void OnDeleteStocks();
    void OnSaveToBlock();
    // The block manager's answer: the chosen name for the pick target.
    LRESULT OnChosenBlock(WPARAM wParam, LPARAM lParam);

    // The combination of two member lists (the members as loaded, in file
    // order) as the dialog computes it.
    static std::vector<StockInfo*> Combine(const std::vector<StockInfo*>& a, const std::vector<StockInfo*>& b,
                                           BYTE operation, bool sameBlock);

    CListCtrl& Result() { return m_result; }
    std::vector<StockInfo*> ResultStocks();

    BYTE m_nOperation = kUnion;
    int m_nPickTarget = 0;
    int m_bOneChosen = 0;
    int m_bTwoChosen = 0;

private:
    void Enable(UINT id, bool enable);
    void ShowResult(const std::vector<StockInfo*>& stocks);
    void AfterRowsRemoved();

    CListCtrl m_result;
    CImageList m_images;
};
