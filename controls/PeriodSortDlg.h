// The period-sort dialog (template 398 "阶段排序"): ranks stocks over a date
// range. The page frame and the interval-statistics dialog open it. Here are
// its construction and template; its operations come with the analysis
// dialogs.
#pragma once

#include <cstdint>

#include "app/ui/PluginRecords.h"
#include "controls/NuvBaseDialog.h"
#include "platform/Time.h"
#include "platform/ui/DateTimeCtrl.h"

class CPeriodSortDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CPeriodSortDlg)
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
