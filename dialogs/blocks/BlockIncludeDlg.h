// CBlockIncludeDlg (template 10069, "所属板块"): the blocks whose files hold
// a stock, each with its member count. One modeless window for the whole
// program, made on first use and hidden by 关闭 or Escape; a double-click
// on a row shows that block's quotes in the page frame.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

struct StockInfo;

class CBlockIncludeDlg : public CNuvBaseDialog {
public:
    enum : UINT { IDD = 10069, IDC_LIST = 7062, IDC_REFRESH = 3, IDB_IMAGES = 30998 };

    // Makes the window (modeless, owned by owner) and shows it.
    CBlockIncludeDlg(const StockInfo* stock, CWnd* owner);

    // FALSE and no change for a null stock.
    BOOL SetStock(const StockInfo* stock);
    // Caption and rows again for the stock; nothing without one.
    void Refresh();
    const StockInfo* Stock() const { return m_pStock; }
    CListCtrl& List() { return m_list; }

    // The program's window, or null before the first use.
    static CBlockIncludeDlg* Instance();
    // The 所属板块 command: the window for the stock (its previous stock
    // when null), refreshed and shown.
    static CBlockIncludeDlg* ShowFor(CWnd* owner, const StockInfo* stock);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

    // The window becomes active with the list focused (keys reach it).
    void TakeFocus();
    // Shows the block of the row in the page frame.
    void ShowBlockOfRow(int row);

private:
    CListCtrl m_list;
    CImageList m_images;
    const StockInfo* m_pStock = nullptr;
};
