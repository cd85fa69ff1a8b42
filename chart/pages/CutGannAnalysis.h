// CCutGannAnalysis: the Gann page (page kind 116): one Gann figure, the
// square (sub-kind 112) or the hexagon (113), around the stock's previous
// close. The figures stay children of the page when it switches between
// them, so each keeps its scale and position. The page sends no request of
// its own: it lists its stock and lets the right-hand panel add its own.
#pragma once

#include "app/StockParam.h"
#include "chart/special/DrawGannHexagon.h"
#include "chart/special/DrawGannSquare.h"
#include "chart/regions/CutBase.h"

class CCutGannAnalysis : public CCutBase {
    DECLARE_SERIAL(CCutGannAnalysis)
public:
    static constexpr int kSquareKind = 112;
    static constexpr int kHexagonKind = 113;

    CCutGannAnalysis();
    CCutGannAnalysis(const CRect& rect, CVqView* host, const StockInfo* stock);
    ~CCutGannAnalysis() override;

    BOOL IsKindOfOwnClass() const override;
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    void Layout(int flag, const CRect& rect) override;
    // The host shows the page again: its sub-kind chooses the figure, whose
    // start price comes from the stock.
    int ChangeStock(const StockInfo* stock) override;
    void Refresh() override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    int OnPageKey(UINT key, UINT parameter, UINT reserved) override;
    int GetContextMenuId(UINT flags, int x, int y) override;
    // 30080 (参数设置...) opens the figure's parameter dialog.
    int OnCommand(UINT id, LPARAM) override;
    // The mouse goes to the figure: a press starts its drag, a double click
    // opens its dialog (title bar) or activates a cell, a release ends the
    // drag, a move drags.
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int OnButtonUp(UINT flags, CPoint point) override;
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) override;
    // A click nothing took shows the figure's tip through the host (30010).
    int ShowTipAt(int flags, int x, int y, int, int) override;
    CString GetName() const override;

    // Makes the sub-kind's figure current (found again among the children,
    // else created) and gives it the stock's start price and decimals.
    void CreateGannFigure(const StockInfo* stock, CVqView* host);
    CDrawGannBase* CurrentFigure() const { return m_pFigure; }

    CStockParam m_pageParams{};
    CDrawGannBase* m_pFigure = nullptr;
    CDrawGannSquare* m_pSquare = nullptr;
    CDrawGannHexagon* m_pHexagon = nullptr;

private:
    void TakeHostParams(CVqView* host);
    void PlaceFigure();
    bool m_bInLayout = false;
};

// Registers the Gann page with the host's page factory and its menus.
void InstallGannPage();
