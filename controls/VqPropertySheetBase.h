// The base of the program's property sheets. Over the platform's sheet it
// swaps its plain push buttons for skinned ones for the sheet's life, shows
// the caption help button (a click shows the sheet's text from HelpID.cfg,
// keyed "[sheet-page]", in the data tip), keeps the tabs on one scrolling
// line unless stacked tabs were asked for, fits the tab strip and buttons
// to the standard layout, and leaves a modeless sheet without its buttons.
#pragma once

#include "controls/ControlSkinner.h"
#include "platform/ui/PropertySheet.h"

class CVqPropertySheetBase : public CPropertySheet {
    DECLARE_MESSAGE_MAP()
public:
    CVqPropertySheetBase();
    explicit CVqPropertySheetBase(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CVqPropertySheetBase() override;

    BOOL OnInitDialog() override;
    // The help key of a click on the help button: "[caption-page]", or
    // "[caption]" without an active page; empty without a caption.
    CString GetHelpKey() const;

    CControlSkinner m_skinner;

protected:
    void OnDestroy() override;
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    LRESULT OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam);
};
