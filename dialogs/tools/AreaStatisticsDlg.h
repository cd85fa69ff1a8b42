// The interval statistics window ("区间统计") over a stretch a trader marked
// on a chart. Two forms: over the K-line bars of the stretch (template
// 10220, with two date pickers and "阶段排名"), and over the day's trades of
// an intraday span (template 21039), which asks the quote server for the
// day's ticks (0x0601), sums them by direction, lists the big trades and
// draws their shares as a pie.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/figures/IntervalRecord.h"
#include "controls/NuvBaseDialog.h"
#include "controls/NuvEdit.h"
#include "controls/NuvTabCtrl.h"
#include "data/BarRecord.h"
#include "data/StockInfo.h"
#include "dialogs/tools/IntervalStatistics.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/ListCtrl.h"

struct CommNotify;

class CAreaStatisticsDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CAreaStatisticsDlg)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD_TICKS = 21039,
        IDD_BARS = 10220,
        IDC_FIRST_VALUE = 21040,  // the value boxes, 21040-21057 (ticks) or 21040-21049 (bars)
        IDC_LEGEND = 21058,
        IDC_PIE = 21059,
        IDC_TABS = 10421,
        IDC_APPLY_THRESHOLD = 10422,
        IDC_THRESHOLD = 10423,
        IDC_BIG_ORDERS = 10424,
        IDC_START_PICKER = 10355,
        IDC_END_PICKER = 10356,
        IDC_BAR_COUNT = 10359,
        IDC_PERIOD_SORT = 10070,
    };
    static constexpr int kTickValues = TickStatisticsResult::kValueCount;
    static constexpr int kBarValues = BarStatisticsResult::kValueCount;

    // The tick form. With an owner slot the window is created modeless at
    // once and clears the slot when it is destroyed.
    CAreaStatisticsDlg(const StockInfo* stock, void** ownerSlot, CWnd* parent);
    // The bar form over the chart's bars (not copied); dateMode 1 for day,
    // week and month bars, 2 for minute bars.
    CAreaStatisticsDlg(const StockInfo* stock, const BarRecord* bars, int barCount, int dateMode, CWnd* parent);
    ~CAreaStatisticsDlg() override;

    void SetInterval(const IntervalRecord& record);
    // The window shown last that still lives (null when none), for scripted
    // input.
    static CAreaStatisticsDlg* Running();
    bool IsTickForm() const { return m_nTemplate == IDD_TICKS; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnPaint() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // "NUV Comm Data": 1 when the answer was this window's tick list.
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    // Takes one answer (0x0601, 0x0602, 0x0607); 0 when it is not for this
    // window, of another type, incomplete or cut short.
    int TakeAnswer(const CommNotify* notify);
    void RequestTicks();
    // Recomputes the values from the tick list or the bars (every paint does).
    void Recompute();

    // What the window shows now (after a paint or Recompute).
    CString ValueText(UINT id) const;
    const TickStatisticsResult& TickResult() const { return m_tickResult; }
    const std::vector<TickRecord>& Ticks() const { return m_ticks; }
    int Threshold() const { return m_nThreshold; }
    uint32_t RequestKey() const { return m_requestKey; }
    int32_t StartDate() const { return m_nStartDate; }
    int32_t EndDate() const { return m_nEndDate; }

    // Commands.
    void OnApplyThreshold();
    void OnPeriodSort();
    void OnStartDateChange();
    void OnEndDateChange();

protected:
    void OnDestroy() override;

private:
    void InitTickForm();
    void InitBarForm();
    TickStatisticsInput TickInput() const;
    BarStatisticsInput BarInput() const;
    void DrawValues(CDC& dc, const CString* values, int count);
    void DrawLegend(CDC& dc, int rowHeight);
    void FillBigOrderList();
    void ShowTab(int tab);
    // yyyymmdd of a bar's date (minute bars carry (year - 1990)MMDDhhmm).
    int32_t BarDay(int index) const;
    static int32_t PickerDate(const CDateTimeCtrl& picker);
    static void SetPickerDate(CDateTimeCtrl& picker, int32_t date);

    UINT m_nTemplate;
    std::unique_ptr<StockInfo> m_pStock;
    int m_nThreshold = 500;
    int m_nOpenClock = 0, m_nCloseClock = 0;  // hhmm of the day's first and last trading minute
    int m_nStartTime = 0, m_nEndTime = 0;     // hhmm; 0 or less: the whole day
    int m_nTradingMinutes = 0;
    std::vector<TickRecord> m_ticks;
    int32_t m_nStartDate = 0, m_nEndDate = 0;
    const BarRecord* m_pBars = nullptr;
    int m_nBarCount = 0;
    int m_nDateMode = 1;
    CDateTimeCtrl m_startPicker, m_endPicker;
    BOOL m_bPickersReady = FALSE;
    IntervalRecord m_interval{};
    BYTE m_byRefillList = 1;
    CNuvEdit m_thresholdEdit;
    CNuvTabCtrl m_tabs;
    CListCtrl m_bigOrderList;
    uint32_t m_requestKey = 0;
    HWND m_hRegistered = nullptr;
    TickStatisticsResult m_tickResult;
    BarStatisticsResult m_barResult;
};
