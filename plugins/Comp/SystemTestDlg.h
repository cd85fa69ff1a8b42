// CSystemTestDlg (系统测试) and CSystemOptimizeDlg (交易系统优选): a trading
// system of the library tested over a stock range, period and date window.
// 执行 expands the range and works through it a few stocks per posted step
// (so 停止 and the window stay live), each stock through the program's
// synchronous calculation with the typed parameters held on the formula
// for that call only. The test lists each stock (代码, 名称, 交易次数, 盈利次数,
// 收益率%), the trades of the chosen stock and the summary; the optimiser
// runs one test per parameter combination and ranks them by 累计收益率,
// and 设为缺省 makes a row's values the formula's own (saved).
#pragma once

#include <memory>
#include <vector>

#include "app/RangeEntry.h"
#include "plugins/Comp/PluginDialog.h"
#include "plugins/Comp/SystemTest.h"
#include "plugins/Comp/TaskParams.h"

class CListCtrl;
class CProgressCtrl;

class CSystemTestDlg : public CPluginDialog {
public:
    enum : UINT {
        IDC_FORMULA = 3500,
        IDC_PARAM_NAME0,
        IDC_PARAM0 = IDC_PARAM_NAME0 + 4,  // value (test) or from (optimiser)
        IDC_PARAM_TO0 = IDC_PARAM0 + 4,    // optimiser only
        IDC_PARAM_STEP0 = IDC_PARAM_TO0 + 4,
        IDC_PERIOD = IDC_PARAM_STEP0 + 4,
        IDC_RANGE_TEXT,
        IDC_CHOOSE_RANGE,
        IDC_START_DATE,
        IDC_END_DATE,
        IDC_EXRIGHTS,
        IDC_PROGRESS,
        IDC_STOCKS,  // the test's stocks, the optimiser's combinations
        IDC_TRADES,
        IDC_SUMMARY,
        IDC_RUN,
        IDC_STOP,
        IDC_DEFAULT,  // optimiser: 设为缺省
    };
    // At most this many combinations are tested.
    static constexpr int kMaxCombinations = 500;

    CSystemTestDlg(CWnd* parent, bool optimise);
    ~CSystemTestDlg() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    void Run();
    void Stop();
    bool Running() const { return m_running; }

private:
    struct Combination {
        std::vector<TypedParam> params;
        std::vector<StockTestResult> results;
        SystemTestSummary summary;
    };
    void FillFormulas();
    void FillParams();
    void ShowRange();
    void EnableForRun();
    bool ReadSettings();
    bool ReadCombinations();
    void Step();
    void Finish();
    void ShowStocks();
    void ShowTrades(int row);
    void ShowRanking();
    void ShowSummary(const SystemTestSummary& summary);
    void MakeDefault();
    void* ChosenFormula() const;

    DialogTemplate m_template;
    bool m_optimise = false;
    std::vector<void*> m_formulas;
    std::vector<TypedParam> m_params;
    std::vector<RangeEntry> m_range;
    SystemTestSettings m_settings;
    std::vector<const StockInfo*> m_stocks;
    std::vector<Combination> m_combinations;
    size_t m_combination = 0, m_next = 0;
    bool m_running = false;
    std::unique_ptr<SystemTestCalc> m_calc;
    CListCtrl* m_pStocks = nullptr;
    CListCtrl* m_pTrades = nullptr;
    CProgressCtrl* m_pProgress = nullptr;
};

// Opens the test (0x950) or the optimiser (0x960) modally; null.
void* OpenSystemTest(bool optimise);
