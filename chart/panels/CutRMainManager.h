// CCutRMainManager: the region that fills the right-hand strip of a chart
// page. It keeps the strip's panels and exactly one of them active: the
// tabbed bottom panel for stock pages (panel types 3, 4, 15, 17, 18, 19), or
// one of the index regions (5, 6, 7 and 9). Layout, input, requests,
// answers and stock changes go to the active panel; the manager draws
// nothing itself.
//
// Stored form (schema 0): the region's data, then the panel type as an i32;
// loading recreates the panels. The bottom panel is made once; the index
// regions on first use; all live until the manager goes, and each leaves the
// host's lists before it is deleted.
#pragma once

#include <memory>

#include "chart/regions/CutBase.h"

class CCutRBottom;
class CCutRIndexTrend;
class CCutRIndexTicks;
class CCutRIndexTicksAlt;

class CCutRMainManager : public CCutBase {
    DECLARE_SERIAL(CCutRMainManager)
public:
    CCutRMainManager();
    CCutRMainManager(int type, const StockInfo* stock, CVqView* host);
    ~CCutRMainManager() override;

    void CreatePanels(const StockInfo* stock);
    // The page changed kind; 0.
    int SwitchPanel(int type);
    // A tab command of the strip (40000-40056): SelectPanel's result, else 0.
    int OnPanelCommand(int command);
    CCutRBottom* GetBottomPanel() const { return m_pBottom.get(); }
    CCutBase* GetActivePanel() const { return m_pActive; }
    int AskAgainForItself() override;
    int GetPanelType() const { return m_nType; }
    BOOL IsBottomPanelType() const;
    // Non-zero when both records exist and their codes differ.
    int StockDiffers(const StockInfo* stock) const;
    CVqBase* GetTabCut(int command);
    // A market of another class than the last one is stored (0); otherwise
    // whether type is the manager's panel type.
    BOOL IsPanelTypeFor(int type, WORD market);
    virtual int LayoutContent(const CRect& rect, CVqView* host, int flag);

    // ---- overrides: everything goes to the active panel ----
    void Serialize(CArchive& ar) override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void Layout(int flag, const CRect& rect) override;
    void OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) override;
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int OnMouseMoveElsewhere(UINT flags, int x, int y, int extra) override;
    int OnContextMenu(UINT flags, int x, int y, int a, int b) override;
    int OnMouseMove(UINT flags, int x, int y) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    int OnMouseWheel(UINT flags, short delta, int x, int y) override;
    StockInfo* GetStockRecord() const override;
    int OnInitialUpdate(CVqView* host, int addSelf) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    CVqBase* SetTitleShown(BOOL show) override;
    int OnCommand(UINT id, LPARAM parameter) override;
    int OnButtonUp(UINT flags, CPoint point) override;
    int GetContextMenuId(UINT kind, int x, int y) override;
    const void* GetHistoryDayData() const override;
    // A host notice for the active panel; 0 without one.
    int OnHostNotify(int a, int b);
    int ChangeStock(const StockInfo* stock) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    CString GetName() const override;

private:
    // The panel of a type, made when missing; null for types without one.
    CCutBase* PanelOfType(int type);
    // Takes the active panel's objects out of the host and empties its lists.
    void DetachActive();
    void Activate(CCutBase* panel);

    int m_nType = 0;
    std::unique_ptr<CCutRBottom> m_pBottom;
    std::unique_ptr<CCutRIndexTrend> m_pIndexTrend;
    std::unique_ptr<CCutRIndexTicks> m_pIndexTicks;
    std::unique_ptr<CCutRIndexTicksAlt> m_pIndexTicksAlt;
    CCutBase* m_pActive = nullptr;
    WORD m_wLastMarket = 0;
};

// Makes the chart host's cut factory create the manager for the right-hand
// strip (page state 10).
void InstallRightPanel();
