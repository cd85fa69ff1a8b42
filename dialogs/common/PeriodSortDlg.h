// The period-sort dialog (template 398 "阶段排序"): ranks stocks over a date
// range by change, swing, turnover, volume ratio or a chosen formula. OK
// sends the ranking request ("Compile Data" 70) to the active page frame,
// which shows the period report. The page frame (区间分析报表) and the
// interval-statistics dialog open it.
//
// The stock range lives in one process-wide list between openings: the
// range chooser ("选择范围", code 2 to the frame, the chosen list back with
// code 1) and an opener may replace it; OK and Cancel empty it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/RangeEntry.h"

#include "app/ui/PluginRecords.h"
#include "controls/NuvBaseDialog.h"
#include "platform/Time.h"
#include "platform/ui/DateTimeCtrl.h"

class CExpression;

// The range the dialog ranks over (empty: none chosen yet).
std::vector<RangeEntry>& PeriodSortRange();

class CPeriodSortDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CPeriodSortDlg)
    DECLARE_MESSAGE_MAP()
public:
    enum {
        IDD = 398,
        IDC_START_DATE = 1781,
        IDC_END_DATE = 1782,
        IDC_SORT_KIND = 1336,  // first radio of the sort-kind group
        IDC_SORT_SWING = 1877,
        IDC_SORT_TURNOVER = 1878,
        IDC_SORT_VOLUME_RATIO = 1370,
        IDC_SORT_AMOUNT = 1163,  // hidden
        IDC_SORT_USER = 1164,
        IDC_CHOOSE_RANGE = 1654,
        IDC_RANGE_TEXT = 1364,
        IDC_FORMULA_TEXT = 10299,
        IDC_PRECISE_EXRIGHTS = 10300,
    };

    explicit CPeriodSortDlg(CWnd* pParent = nullptr);
    ~CPeriodSortDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnMeasure();
    void OnChooseRange();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The report command of a measure (radio index 0-5).
    static int ReportCommandOf(int measure);
    // The range's names joined with ","; "目前空，请选择" for none.
    static CString RangeText();
    // The formula plug-in's chooser (null: nothing chosen); tests put their own.
    using FormulaChooser = CExpression* (*)(CWnd* owner);
    static FormulaChooser& Chooser();

    const CExpression* m_pFormula = nullptr;

    CDateTimeCtrl m_startPicker;
    CDateTimeCtrl m_endPicker;
    CStatic m_rangeText;    // the chosen stock range
    CStatic m_formulaText;  // the chosen formula
    int32_t m_nSortKind = 0;      // index in the radio group of IDC_SORT_KIND
    int32_t m_nPrevSortKind = 0;
    ExpressRequest m_formulaRequest{};  // for the formula plug-in
    CTime m_startTime{0};
    CTime m_endTime{0};
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
};
