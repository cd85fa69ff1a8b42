// CDlgIndexUserDef ("指数条设置"): the candidate lists of the status bar's
// four index tickers (six stocks each), the seconds between rotations and
// whether the third and fourth tickers are shown. It edits the program's
// ticker table (IndexTickerTable) in memory, only on OK (candidates whose
// stock no longer exists are cleared when the dialog opens); the opener
// saves the table.
//
// A list becomes current when it gets the focus; the seconds edit or the
// dialog itself clears that. "添加" asks the stock picker for a stock, and
// a stock dropped on the dialog ("Compile Drag Data" with a CStockLabel)
// comes the same way; both go to the current list.
#pragma once

#include <memory>
#include <vector>

#include "controls/DragListBoxEx.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/Controls.h"

struct StockCode;
struct StockInfo;

class CDlgIndexUserDef : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 10166,
        IDC_ADD = 10066,
        IDC_DELETE = 10065,
        IDC_SECONDS = 10036,
        IDC_SHOW_THIRD = 10377,
        IDC_SHOW_FOURTH = 33405,
    };
    // The list of each ticker.
    static constexpr UINT kListIds[4] = {10158, 16134, 10317, 33404};
    static constexpr int kMaxStocks = 6;

    explicit CDlgIndexUserDef(CWnd* parent = nullptr);
    ~CDlgIndexUserDef() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSetFocus(CWnd* old) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Adds a stock to the current list (see the file comment); false when
    // nothing was added.
    bool AddStock(const StockCode* code);
    void DeleteSelected();
    // The ticker (0-3) whose list is current, -1 for none.
    int CurrentList() const { return m_current; }
    void SetCurrentList(int ticker) { m_current = ticker; }
    CDragListBoxEx& List(int ticker) { return m_lists[ticker]; }

    // A list that makes itself current when it gets the focus, and an
    // edit that clears the current list then.
    class FocusList : public CDragListBoxEx {
    public:
        void OnSetFocus(CWnd* old) override;
        int m_ticker = -1;
    };
    class FocusEdit : public CEdit {
    public:
        void OnSetFocus(CWnd* old) override;
    };

    int* m_pSeconds = nullptr;  // null: the seconds edit is left out
    int m_nShowThird = 0;
    int m_nShowFourth = 0;

private:
    void FillLists();

    // A line's stock record (item data of every line).
    StockInfo* KeepRecord(const StockInfo& stock);

    FocusList m_lists[4];
    std::vector<std::unique_ptr<StockInfo>> m_records;
    FocusEdit m_seconds;
    int m_current = -1;
};
