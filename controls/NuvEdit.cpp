/*
 * Routes the reflected colour request to CtlColor, whose null brush leaves the colours to the
 * parent; all editing stays with CEdit.
 */
#include "controls/NuvEdit.h"

IMPLEMENT_DYNCREATE(CNuvEdit, CEdit)

BEGIN_MESSAGE_MAP(CNuvEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CNuvEdit::CNuvEdit() = default;
CNuvEdit::~CNuvEdit() = default;

int CNuvEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CEdit::OnCreate(lpCreateStruct) == -1 ? -1 : 0; }

// No brush: the parent's colour handling applies.
HBRUSH CNuvEdit::CtlColor(CDC*, UINT) { return nullptr; }
