// CGridIntensityReport: the strength (强弱) analysis. For every stock of the
// range it shows the relative strength, change and turnover over five day
// counts (3, 5, 10, 20, 60 unless changed) and the day's own change and
// turnover. Every value is shown scaled; header clicks sort the rows by
// the cells' texts, a stock without a result counting as "0".
#pragma once

#include <array>

#include "grid/reports/analysis/GridReportAnalysisBase.h"

class CGridIntensityReport : public CGridReportAnalysisBase {
    DECLARE_DYNAMIC(CGridIntensityReport)
public:
    static constexpr int kReportCode = 29897;

    CGridIntensityReport();

    LRESULT OnCompileData(WPARAM code, LPARAM data) override;
    void BuildAnalysisItems() override;
    int GetColumnKind(int) override { return kScaledValue; }
    int GetColumnFormatFlags(const char* caption) override;
    int GetColumnDecimals(const char* caption) override;
    void StartAnalysis() override;
    // 29921 the day counts, 29920 the dates; nothing while running.
    int OnSettingsCommand(UINT command) override;
    void OnFixedRowClick(const CellId& cell, int direction) override;
    BOOL IsColumnSortable(int row, int column) override;
    void SortByColumn(int id) override;

    const std::array<int, 5>& GetDays() const { return m_days; }
    // New day counts (a count of 0 or less takes its position's default);
    // the items are built again. FALSE while running (after the warning).
    BOOL SetDays(const std::array<int, 5>& days);

    // The dialog that edits the day counts; TRUE on OK. Replaceable (tests).
    using DaysEditor = bool (*)(CWnd* owner, std::array<int, 5>& days);
    static void SetDaysEditor(DaysEditor editor);

private:
    std::array<int, 5> m_days{3, 5, 10, 20, 60};
};
