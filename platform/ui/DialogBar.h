// A control bar laid out from a dialog template: the template's controls
// become the bar's children and its size the bar's docked size.
#pragma once

#include "platform/GdiObjects.h"
#include "platform/ui/ControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    // nStyle mixes window and CBRS_ bar styles; FALSE without the template.
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    CSize m_sizeDefault{0, 0};

private:
    CFont m_font;
};
