// CGridTechSortResult: the indicator ranking (指标排列). The trader picks
// indicator formulas in the formula plug-in's chooser; the engine gives
// every stock of the range its open, close, low, high, volume and amount
// and the last value of each of the indicators' drawn lines, one column
// per line, sortable by any of them. 29870 replaces the chosen list, 29871
// adds to it.
#pragma once

#include "grid/reports/analysis/GridReportAnalysisBase.h"

class CGridTechSortResult : public CGridReportAnalysisBase {
    DECLARE_DYNAMIC(CGridTechSortResult)
public:
    static constexpr int kChooseCode = 29870;
    static constexpr int kAddCode = 29871;

    CGridTechSortResult();

    LRESULT OnCompileData(WPARAM code, LPARAM data) override;
    void StartAnalysis() override;
    void SetResultText() override;
    int OnSettingsCommand(UINT command) override;
};
