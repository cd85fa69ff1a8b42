// CExpressStylePage ("指标线条颜色修改", dialog 30924): the colour, width and
// pen style of the drawn output lines of one indicator on a chart. The
// page view names the indicator (through its chart object) and itself as
// the chart window to repaint. Every pick is written into the chosen line
// at once; 取消 keeps what was applied.
//
// Listed are the lines with a name, style bit 0x200000 and a name not
// beginning with "DEFAULTDRAWLINE". A line's width, colour or style missing
// from its picker is added there (a colour as "当前").
#pragma once

#include "controls/LineStyleCombo.h"
#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"

class COutputLine;
class CTechAnalysisObj;

class CExpressStylePage : public AnswerableDialog<CExpressStylePage, CNuvBaseDialog> {
    DECLARE_DYNCREATE(CExpressStylePage)
public:
    enum : UINT { IDD = 30924, IDC_LINES = 10042, IDC_WIDTH = 1151, IDC_COLOUR = 1135, IDC_STYLE = 1136 };
    // The style bit of an output line the dialog lists.
    static constexpr DWORD kListedLine = 0x200000;

    explicit CExpressStylePage(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Shows the line's width, colour and style in the pickers.
    void ShowLineStyle(const COutputLine& line);
    // The pickers' values into the dialog's fields; FALSE when one has no
    // selection (the fields before it taken).
    BOOL ReadPickers();
    // The fields into the selected line, and the chart repainted; FALSE
    // without a chart window or a selected line.
    BOOL ApplyToLine();
    COutputLine* GetSelectedLine() const;

    CLineStyleCombo& WidthPicker() { return m_width; }
    CLineStyleCombo& ColourPicker() { return m_colour; }
    CLineStyleCombo& StylePicker() { return m_style; }

    int m_nPenStyle = PS_SOLID;
    int m_nWidth = 1;
    COLORREF m_dwColour = 0x000000FF;
    CTechAnalysisObj* m_pIndicator = nullptr;  // filled by the chart object
    CWnd* m_pChartWnd = nullptr;               // repainted after a change

private:
    void FillPickers();

    CLineStyleCombo m_width;
    CLineStyleCombo m_colour;
    CLineStyleCombo m_style;
};
using ExpressStyleAnswer = DialogAnswer<CExpressStylePage>;
