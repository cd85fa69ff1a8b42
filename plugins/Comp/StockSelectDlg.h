// CStockSelectDlg (选股系统): runs a condition over a stock range as a
// formula calculation of the program ("Compile Data" 29864 to the frame)
// and lists the stocks that pass. Pages: 条件选股 (a condition formula),
// 指标选股 (an indicator line against a number or another line) and 定制选股
// (several items, all or any of them). Parameters, period, range, an
// optional date window and 复权 go with the run. While open the window is
// the program's selection window and task host: the run reports each stock
// to it (4 passed, 99 not) and its end (5). 停止 stops the run, 加入板块
// hands the hits to the block manager, a double-click opens the stock.
#pragma once

#include <memory>
#include <vector>

#include "app/RangeEntry.h"
#include "app/ui/TaskPluginRecords.h"
#include "plugins/Comp/PluginDialog.h"
#include "plugins/Comp/TaskParams.h"

class CLargeSettings;
class CListCtrl;
class CProgressCtrl;

class CStockSelectDlg : public CPluginDialog {
public:
    enum Page : int { kConditionPage = 0, kIndicatorPage = 1, kCustomPage = 2 };
    enum : UINT {
        IDC_PAGES = 3400,
        IDC_FORMULA,
        IDC_PARAM_NAME0,  // four rows: name, value
        IDC_PARAM0 = IDC_PARAM_NAME0 + 4,
        IDC_LINE = IDC_PARAM0 + 4,
        IDC_KIND,
        IDC_OTHER,
        IDC_UPPER,
        IDC_ADD_ITEM,
        IDC_ITEMS,
        IDC_REMOVE_ITEM,
        IDC_ALL_ITEMS,
        IDC_PERIOD,
        IDC_RANGE_TEXT,
        IDC_CHOOSE_RANGE,
        IDC_USE_DATES,
        IDC_START_DATE,
        IDC_END_DATE,
        IDC_EXRIGHTS,
        IDC_PROGRESS,
        IDC_RESULT,
        IDC_HITS,
        IDC_RUN,
        IDC_STOP,
        IDC_ADD_BLOCK,
        IDC_LABEL_FORMULA,
        IDC_LABEL_LINE,
        IDC_LABEL_KIND,
        IDC_LABEL_OTHER,
    };
    // A hit as listed.
    struct Hit {
        const void* stock = nullptr;
        CString code, name;
        int32_t date = 0;
        double close = 0;
    };

    // code 0x900 opens 条件选股, 0x910 定制选股, 0x920 指标选股.
    CStockSelectDlg(CWnd* parent, int page);
    ~CStockSelectDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    void ShowPage(int page);
    // Widens the formula box to the room its page leaves.
    void FitFormulaBox(bool indicator);
    int CurrentPage() const { return m_page; }
    // Chooses a listed formula of the page by name; false when not listed.
    bool ChooseFormula(const char* name);
    const std::vector<Hit>& Hits() const { return m_hits; }
    const std::vector<RangeEntry>& Range() const { return m_range; }
    bool Running() const { return m_task != nullptr; }
    int Total() const { return m_total; }
    int Done() const { return m_done; }

    void Run();
    void Stop();
    void AddHitsToBlock();

private:
    void FillFormulas();
    void FillParams();
    void FillLines();
    void ShowRange();
    void ShowCount();
    void EnableForRun();
    bool ReadItem(TaskItemSpec& item, std::vector<TypedParam>& params);
    bool ReadDates(int32_t& start, int32_t& end);
    void AddItem();
    void RemoveItem();
    LRESULT OnTaskMessage(WPARAM code, LPARAM parameter);
    void EndRun();
    void OpenHit(int row);

    struct CustomItem {
        TaskItemSpec spec;
        std::vector<TypedParam> params;
        CString text;
    };

    DialogTemplate m_template;
    int m_page = kConditionPage;
    std::vector<void*> m_formulas;
    std::vector<TypedParam> m_params;
    std::vector<CustomItem> m_items;
    std::vector<RangeEntry> m_range;
    std::vector<Hit> m_hits;
    CLargeSettings* m_task = nullptr;
    int m_total = 0, m_done = 0;
    CListCtrl* m_pHits = nullptr;
    CListCtrl* m_pItems = nullptr;
    CProgressCtrl* m_pProgress = nullptr;
};

// Opens the window modally over the main window on a page; null.
void* OpenStockSelection(int page);
