// CBrowseSplitTracker: the split line of the information browse dialog, the
// band between its title list (the upper pane) and its content view (the
// lower pane) where the caption line and the tool bar sit. Dragging it
// moves the list's bottom and the content's top; the dialog moves the band.
#pragma once

#include "controls/SplitBarTracker.h"

class CDlgZiDuroDataBrowse;

class CBrowseSplitTracker : public CSplitBarTracker {
public:
    // A horizontal line.
    explicit CBrowseSplitTracker(CDlgZiDuroDataBrowse* dialog) : CSplitBarTracker(2), m_dialog(dialog) {}

    // The dialog is the owner; FALSE until the list and the content view exist.
    BOOL AttachPanes() override;

private:
    CDlgZiDuroDataBrowse* m_dialog;
};
