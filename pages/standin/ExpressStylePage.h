// The output-line colour and style dialog ("指标线条颜色修改") in its least
// form until the formula dialogs exist: the page asks a chart object to
// fill in the indicator whose lines it edits, names itself the chart window
// to repaint and runs the dialog; here it only closes.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "pages/standin/DialogAnswer.h"

class CTechAnalysisObj;

class CExpressStylePage : public AnswerableDialog<CExpressStylePage, CNuvBaseDialog> {
public:
    enum : UINT { IDD = 30924 };
    explicit CExpressStylePage(CWnd* parent = nullptr);

    CTechAnalysisObj* m_pIndicator = nullptr;  // filled by the chart object
    CWnd* m_pChartWnd = nullptr;               // repainted after a change
};
using ExpressStyleAnswer = DialogAnswer<CExpressStylePage>;
