// CGridPhaseReport: the period (区间) analysis. For every stock of the range
// it shows the open, close, low and high of a date period, its volume and
// amount, change, turnover, swing, market share, relative strength, volume
// ratio and the period's first and last dates. One report serves five
// variants, told apart by the report code: 29913 change, 29914 turnover,
// 29915 volume ratio, 29916 swing (each ranked by that column) and 29917
// 阶段排序 (ranked by the chosen indicator's first flagged output line).
#pragma once

#include "app/PeriodSortRequest.h"
#include "grid/reports/analysis/GridReportAnalysisBase.h"

// What the period settings send through the frame.
using PeriodRequest = PeriodSortRequest;

class CGridPhaseReport : public CGridReportAnalysisBase {
    DECLARE_DYNAMIC(CGridPhaseReport)
public:
    CGridPhaseReport();

    LRESULT OnCompileData(WPARAM code, LPARAM data) override;
    void BuildAnalysisItems() override;
    void BuildColumnKinds() override;
    int GetColumnFormatFlags(const char* caption) override;
    int GetColumnDecimals(const char* caption) override;
    void StartAnalysis() override;
    int OnSettingsCommand(UINT command) override;
    void SortDefault(int arg) override;
    void SortByColumn(int id) override;

    // The column the variant ranks by; -1 when it has none.
    int GetRankingColumnId();
    // The page title of a report code.
    static const char* TitleOfCode(int code);

private:
    void ApplyPeriodRequest(const PeriodRequest& request);
    // The item columns again behind the fixed ones, the ranking item first
    // when first is given.
    void ArrangeItemColumns(int first);
};
