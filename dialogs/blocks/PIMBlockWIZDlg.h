// PIMBlockWIZDlg ("板块向导", template 10263): maintains one block's
// members in two steps: the first page chooses or names the block, the
// second picks its stocks. 完成 writes the chosen stocks as the block's
// members in list order (nothing when none are chosen); 取消 writes
// nothing. Callers may preset the block and category and read both after
// OK.
#pragma once

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "dialogs/blocks/PIMBlockPPageBlock.h"
#include "dialogs/blocks/PIMBlockPPageT.h"
#include "platform/ui/DialogAnswer.h"

class PIMBlockWIZDlg : public AnswerableDialog<PIMBlockWIZDlg, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 10263, IDC_BACK = 12323, IDC_NEXT = 12324 };

    explicit PIMBlockWIZDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    void OnBack();
    void OnNext();
    void OnFinish();

    PIMBlockPPageBlock& BlockPage() { return m_blockPage; }
    PIMBlockPPageT& StockPage() { return m_stockPage; }
    int CurrentPage() const { return m_nCurrent; }

    int m_nMargin = 10;
    int m_nCurrent = 0;
    int m_nLast = 0;
    CString m_strBlockName;
    CString m_strCategory;

private:
    void CreatePages();
    void AddPage(CWnd* page, const char* title);
    void SetPage(int index);
    void UpdateButtons();

    PIMBlockPPageBlock m_blockPage;
    PIMBlockPPageT m_stockPage;
    std::vector<CWnd*> m_pages;
    std::vector<CString> m_titles;
    bool m_stocksLoaded = false;
};
using BlockWizardAnswer = DialogAnswer<PIMBlockWIZDlg>;
