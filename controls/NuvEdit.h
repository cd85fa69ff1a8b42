// The edit-control base of the program's dialog edit fields: a plain edit
// control that leaves its colours to its parent (its reflected colour
// request answers nothing).
#pragma once

#include "platform/ui/Controls.h"

class CNuvEdit : public CEdit {
    DECLARE_DYNCREATE(CNuvEdit)
    DECLARE_MESSAGE_MAP()
public:
    CNuvEdit();
    ~CNuvEdit() override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
};
