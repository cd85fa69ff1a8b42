// CDlgSelectContract ("选择合约", template 1099): the program's chooser of a
// stock, index, contract, market category or block. The left list holds the
// market categories (tab "系统分类"), the user's blocks ("自定板块") or the
// single entry "叠加大盘"; the tree beside it ("系统板块") the categories and
// blocks of block.def. The right list shows the stocks of what is chosen on
// the left. A letter or digit typed into the window opens the keyboard
// wizard, whose stock (like one dropped on the window) is taken at once.
//
// The caller constructs it, sets the mode, the market filter and the result,
// and runs it modally. Modes (one of):
//   0x0100 the stock is overlaid on the active chart page (title "叠加…",
//          extra tab "叠加大盘"); the window stays open for more
//   0x0200 the stock is handed to the active page frame, which shows it
//   0x0800 the stock's code is written into the result record; closes
//   0x1000 a category (its market type and name) or a block (its name and
//          the market type 5121) is written into the result record; the
//          stock list is hidden. The record's first word is a market mark
//          (other than 272, the whole Shanghai and Shenzhen markets are left
//          out), its second word the kinds offered (bits 8 to 11: 0x100 or
//          0x400 categories, 0x200 system blocks, 0x300 user blocks, 0x800
//          both block kinds, 0x900 categories and both block kinds)
//   0x2000 several stocks may be selected; OK returns them all in the list
// The market filter is a market type (0 for all markets); a filter outside
// the stock class offers no block tree and no "叠加大盘".
#pragma once

#include <vector>

#include "controls/NuvListCtrlBase.h"
#include "controls/NuvTabCtrl.h"
#include "platform/ui/DialogAnswer.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/TreeCtrl.h"

class CStockParam;
struct StockInfo;

class CDlgSelectContract : public AnswerableDialog<CDlgSelectContract, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD = 1099,
        IDC_STOCKS = 1037,
        IDC_GROUPS = 1038,
        IDC_TABS = 1100,
        IDC_TREE = 10306,
        IDC_HINT = 10307,
    };
    enum : WORD {
        kOverlay = 0x0100,
        kHandOver = 0x0200,
        kOneCode = 0x0800,
        kCategory = 0x1000,
        kSeveral = 0x2000,
    };
    // The market type a chosen block is given in mode 0x1000.
    static constexpr WORD kBlockMarketType = 5121;
    // The market mark of mode 0x1000 that keeps the whole exchanges listed.
    static constexpr LONG kWholeMarketsMark = 272;

    explicit CDlgSelectContract(CWnd* parent);
    ~CDlgSelectContract() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The list controls' notices (WM_LIST_NOTIFY): code in the low word of
    // wParam; for a category its market type in the high word.
    void OnListChoice(WPARAM wParam, LPARAM lParam);
    // A stock label dropped on the window or chosen in the keyboard wizard.
    LRESULT OnDropStock(WPARAM wParam, LPARAM lParam);
    void OnTabChanged();
    void OnTreeSelChanged();

    CNuvListCtrlBase& Stocks() { return m_stocks; }
    CNuvListCtrlBase& Groups() { return m_groups; }
    CNuvTabCtrl& Tabs() { return m_tabs; }
    CTreeCtrl& Tree() { return m_tree; }
    // The tab's text (empty for none).
    CString TabText(int tab) const;

    CNuvListCtrlBase m_stocks;
    CNuvListCtrlBase m_groups;
    CNuvTabCtrl m_tabs;
    WORD m_wMode = 0;
    CStockParam* m_pResult = nullptr;  // modes 0x0800 and 0x1000
    WORD m_wMarket = 0;               // the market filter
    std::vector<StockInfo*>* m_pStockList = nullptr;  // mode 0x2000
    std::vector<CString> m_blockCategories;
    CTreeCtrl m_tree;

private:
    // What a tab shows; the texts name them.
    enum class TabKind { Categories, SystemTree, UserBlocks, Indexes, AllBlocks, Everything, SystemBlocks };
    void ChooseStock(StockInfo* stock);
    void FillCategories(CListCtrl& list, const std::vector<WORD>& excluded);
    void FillBlockTree();
    void EnableOK(bool enable);
    void LayOut();
    void AddTabs();
    void ShowGroupList(int imageKind);
    void ShowTree();
    void FillStocks(const std::vector<StockInfo*>& stocks);
    void FillBlockStocks(const CString& block);
    void FillMarketStocks(WORD marketType);
    void FillIndexes();
    void AddBlockNames(int kind, DWORD_PTR data);
    void SelectFirst(CListCtrl& list);
    void WriteResult(WORD marketType, const char* name);
    void EndWith(int result);
    std::vector<WORD> ExcludedMarkets() const;
    bool AllowsStocks() const;
    bool OffersBlocks() const;
    TabKind CurrentTab() const;

    std::vector<TabKind> m_tabKinds;
};
using SelectContractAnswer = DialogAnswer<CDlgSelectContract>;
