// CDlgDrawLineList ("画线列表", dialog 241): the drawings of one figure by
// display name and pen colour, in the figure's order. "属性..." (or a double
// click) opens the selected drawing's properties, "删除" deletes it as the
// Delete key does, "删除所有" deletes every drawing of the figure. A press
// anywhere on the dialog's face drags it like its caption.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "controls/StyleListBox.h"
#include "platform/ui/DialogAnswer.h"

class CVqMinuteFigure;
class CVqView;

// The list of the dialog: a click selects, a colour is shown, not edited.
class CDrawingListBox : public CStyleListBox {
protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
};

class CDlgDrawLineList : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CDlgDrawLineList)
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT {
        IDD = 241,
        IDC_LIST = 1201,
        IDC_PROPERTIES = 1200,
        IDC_DELETE = 106,
        IDC_DELETE_ALL = 3,
    };

    // The parent is the page view whose chart host the figure acts for.
    CDlgDrawLineList(CVqMinuteFigure* figure, CWnd* parent, CVqView* host);

    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnProperties();
    void OnDelete();
    void OnDeleteAll();
    void FillList();

    CVqMinuteFigure* GetFigure() const { return m_pFigure; }
    CDrawingListBox m_list;

private:
    CVqMinuteFigure* m_pFigure;
    CVqView* m_pHost;
};

// The list a test may answer in place of the user.
using DrawLineListAnswer = DialogAnswer<CDlgDrawLineList>;
