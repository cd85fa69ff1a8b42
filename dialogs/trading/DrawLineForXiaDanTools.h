// The panel of a line-drawn order (dialog 30919): four buttons open the
// order dialog to open or close a long or short position at the line's
// price; once the trading program has accepted the order the panel offers
// "撤单" (cancel it at the program) and "删除" (take it out of the
// contract's order file). The panel keeps the line's LineOrderRecord, takes
// the program's order statuses (copy-data kind 208) and keeps the order
// text the line shows. Its line owns it.
#pragma once

#include <functional>

#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/OrderPanel.h"
#include "controls/NuvBaseDialog.h"
#include "dialogs/trading/LineOrderRecord.h"

class CDrawExchangeLine;
class CDrawLineForXiaDan;
class CVqMinuteFigure;
class CVqView;

class CDrawLineForXiaDanTools : public CNuvBaseDialog, public IDrawOrderPanel {
public:
    enum : UINT {
        IDD = 30919,
        IDC_QUIT = IDOK,
        IDC_OPEN_LONG = 10070,    // "撤单" once active
        IDC_OPEN_SHORT = 10064,   // "删除" once active
        IDC_CLOSE_SHORT = 10065,
        IDC_CLOSE_LONG = 10066,
    };
    // The order status of the trading program: at least this long.
    static constexpr uint32_t kStatusSize = 1110;

    CDrawLineForXiaDanTools(CWnd* view, const DrawingOrderPanelRecord& record);
    ~CDrawLineForXiaDanTools() override;
    BOOL CreateWindowFor(CWnd* view);
    void PostNcDestroy() override;

    // ---- the order panel ----
    void Close() override;
    CWnd* GetPanelWindow() override { return this; }
    LRESULT RunCommand(int command, void* data) override;

    // Runs the order dialog; tests replace it. DoModal by default.
    static std::function<INT_PTR(CDrawLineForXiaDan&)>& OrderDialogRunner();
    // Panels that exist now.
    static int OpenPanelCount();

    LineOrderRecord& Record() { return m_record; }
    BOOL IsActive() const { return m_record.m_nActive != 0; }
    CDrawLineForXiaDan* OpenOrderDialog() const { return m_pOrderDialog; }

    CWnd* m_pView = nullptr;
    CVqDrawObj* m_pTool = nullptr;
    CVqBase* m_pFigure = nullptr;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { Quit(); }
    void OnCancel() override { Quit(); }
    void OnTimer(UINT_PTR id) override;
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* data) override;

private:
    CDrawExchangeLine* Line() const;
    CVqView* Host() const;
    uint32_t Handle() const;
    void RunOrder(UINT templateId, int direction);
    void MarkOrderActive(bool force);
    void ShowActiveLayout();
    void TakeStatus(const uint8_t* status);
    void SaveOrder();
    void DeleteOrder();
    void SendOrderBlock();
    void CancelOrder();
    void Quit();

    LineOrderRecord m_record{};
    CDrawLineForXiaDan* m_pOrderDialog = nullptr;
    bool m_bSaved = false;
    bool m_bQuitting = false;
    bool m_bLineGone = false;
    uint32_t m_closeTimer = 0;
};
