// The wizard's first page (template 10264): the block categories and their
// blocks, or a new block's name typed after "新建板块".
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "controls/NuvListCtrlBase.h"

class PIMBlockPPageBlock : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10264, IDC_CATEGORIES = 10129, IDC_BLOCKS = 1038, IDC_NAME = 10370, IDC_NEW = 10371 };

    PIMBlockPPageBlock();

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    void CollectAllBlocks();
    void FillCategories();
    // Blocks of the category (null: the category list's selection mark).
    void FillBlocks(const char* category = nullptr);
    void OnNewBlock();
    // Takes the edit's text as the block name.
    void StoreData();

    CNuvListCtrlBase& Categories() { return m_categories; }
    CNuvListCtrlBase& Blocks() { return m_blocks; }

    std::vector<CString> m_allBlocks;
    CString m_strBlockName;
    CString m_strCategory;
    int m_bNewBlock = 0;

private:
    LRESULT OnListNotify(WPARAM event, LPARAM text);

    CNuvListCtrlBase m_categories;
    CNuvListCtrlBase m_blocks;
};
