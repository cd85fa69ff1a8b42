// The multi-chart page (多图组合): a grid of panes in a splitter. The
// panes are pages of the same class without a splitter, each showing one
// chart (several stocks side by side, or one stock in several periods), or
// in the ranking layout the nine ranking grids of 综合排名. The outer page
// keeps the list of its chart panes, sends the requests of all panes at
// once, hands answers to its panes and turns keys into page-wide moves.
//
// Every outer page keeps its own pane list and its own ranking timer (a
// fixed id on its own window), so two multi-chart pages never share them.
#pragma once

#include <vector>

#include "chart/framework/PaneRequests.h"
#include "pages/ViewCutPage.h"

constexpr int kMultiChartPageId = 29856;

// Layout styles of the page.
enum MultiChartStyle : int {
    kLayoutRanking = 256,
    kLayoutStocks = 512,
    kLayoutDays = 1024,
    kLayoutPeriods = 2048,
    kLayoutReports = 4096,
};

class IRankingPane;

class CViewMulti : public CViewCutPage {
    DECLARE_DYNCREATE(CViewMulti)
public:
    static constexpr UINT_PTR kRankingTimerId = 29861;
    static constexpr UINT kRankingRefreshMs = 5000;

    // ---- layout ----
    void SetCombinationMode(int style) override { m_layoutStyle = style; }
    BOOL TestCombinationMode(int bits) override { return (m_layoutStyle & bits) != 0; }
    int GetLayoutStyle() const { return m_layoutStyle; }
    void OnPreSplit() override { ReleaseLayout(); }
    // The argument of the division is the page description to show.
    void OnPostSplit(int command, const void* argument, int) override;
    // The stocks of the next multi-stock layout (the caller's list); the
    // list is used by that layout and then dropped.
    void GiveStockList(const std::vector<StockInfo*>& stocks) { m_givenStocks = stocks; }
    // Fills the panes the splitter was built with for the layout style.
    void BuildLayout(int command, const CStockParam* description, const std::vector<StockInfo*>* stocks);
    // Stops the ranking timer (ranking layout) or empties the pane list.
    void ReleaseLayout();
    // The title of the layout style.
    CString GetPageTitle() override;

    // The ranking pane class of the 3 x 3 layout (the ranking grids install
    // theirs at start; null: no ranking layout can be built).
    static void SetRankingPaneClass(const CRuntimeClass* paneClass);
    static const CRuntimeClass* RankingPaneClass();
    // A ranking description (kind 272, 'J' in the options' low byte) builds
    // the 3 x 3 ranking layout of its market on the outer page.
    int ShowPageKind272J(const CStockParam& request) override;

    // ---- requests and answers ----
    // The requests of every pane in one send (a pane asks its outer page);
    // the ranking layout's one request.
    void RerequestData() override;
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

    // ---- keys and mouse ----
    int HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
    // A key a pane offers (NUV_PARENT_MSG through the splitter); 1 when
    // the page used it.
    LRESULT OnPaneKey(CWnd* sender, const MSG* message);
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The chart panes of this page's layout, in row order.
    std::vector<CViewCutPage*> GetPanes() const;
    // The ranking panes of the 3 x 3 layout, in row order.
    std::vector<IRankingPane*> GetRankingPanes() const;
    const std::vector<StockInfo*>& GetStockList() const { return m_stocks; }
    int GetCurrentIndex() const { return m_currentIndex; }
    BYTE GetRequestState() const { return m_requestState; }
    UINT_PTR GetRankingTimer() const { return m_rankingTimer; }
    // The ranking answer (0x0205) spread over the nine grids; the number of
    // grids filled.
    int OnRankingAnswer(const BYTE* answer, int length, BOOL alternateChannel);

private:
    CViewMulti* OuterPage();
    void BuildRankingLayout(const CStockParam& description);
    void BuildStockLayout(const CStockParam& description, const std::vector<StockInfo*>* stocks);
    void BuildPeriodLayout(const CStockParam& description, const std::vector<StockInfo*>* stocks);
    // The stock before or after the page's one in the page's list.
    StockInfo* StepOneStock(bool forward);
    // The stock list given, else the stocks of the description's market kind.
    void TakeStocks(const CStockParam& description, const std::vector<StockInfo*>* stocks);
    void SendRankingRequest();
    void ShowStocksFromIndex();
    // A pane opens its chart in the technical-analysis page; FALSE without
    // one.
    BOOL OpenInTechAnalysis();
    void StopRankingTimer();
    // The outer page's keys go to the frame's selected pane (else the first).
    BOOL PassKeyToSelectedPane(UINT key, UINT combined);

    int m_layoutStyle = 0;
    BYTE m_requestState = 1;
    WORD m_rankingMarket = 0;
    std::vector<StockInfo*> m_stocks;
    std::vector<StockInfo*> m_givenStocks;
    CStockParam m_pendingRanking;
    int m_currentIndex = 0;
    std::vector<HWND> m_panes;
    UINT_PTR m_rankingTimer = 0;
    CPaneRequests m_rankingRequests;  // the page's own ranking requests
};

// The ranking grids of the report library become the panes of the 3 x 3
// ranking layout.
void InstallRankingPanes();
