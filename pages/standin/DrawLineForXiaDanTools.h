// Stand-in for the order panel of a line-drawn order (dialog 30919 of the
// trading tools): a modeless window with the buttons "开多", "开空", "平空",
// "平多" and "退出", made for the tool and figure of its record. It keeps
// what it is handed and places no order; the trading dialogs bring the real
// one. "退出" hides it.
#pragma once

#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/OrderPanel.h"
#include "controls/NuvBaseDialog.h"

class CDrawLineForXiaDanTools : public CNuvBaseDialog, public IDrawOrderPanel {
public:
    enum : UINT { IDD = 30919 };
    enum : UINT { IDC_OPEN_LONG = 1001, IDC_OPEN_SHORT = 1002, IDC_CLOSE_SHORT = 1003, IDC_CLOSE_LONG = 1004,
                  IDC_QUIT = 1005 };
    CDrawLineForXiaDanTools(CWnd* view, const DrawingOrderPanelRecord& record);
    BOOL CreateWindowFor(CWnd* view);
    void PostNcDestroy() override { delete this; }

    // ---- the order panel ----
    void Close() override;
    CWnd* GetPanelWindow() override { return this; }
    LRESULT RunCommand(int command, void* data) override;

    CWnd* m_pView = nullptr;
    CVqDrawObj* m_pTool = nullptr;
    CVqBase* m_pFigure = nullptr;
    void* m_pOrder = nullptr;  // the record of command 2, not owned
    BOOL m_bExistingOrder = FALSE;

protected:
    void OnQuit();
    DECLARE_MESSAGE_MAP()
};
