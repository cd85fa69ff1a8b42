// CFrameDataSinkBase: the base behaviours of a page frame's data interface,
// with the stock-list service every frame shares, and the process-wide
// fallback sink through which code that is no window reaches a frame.
// Everything here runs on the GUI thread.
#pragma once

#include <vector>

#include "app/StockParam.h"
#include "data/IFrameDataSink.h"
#include "data/MarketType.h"
#include "data/StockInfo.h"

class CDrawTechKLine;
class CWnd;
class CVqView;

class CFrameDataSinkBase : public IFrameDataSink {
public:
    CFrameDataSinkBase();
    virtual ~CFrameDataSinkBase();
    CFrameDataSinkBase(const CFrameDataSinkBase&) = delete;
    CFrameDataSinkBase& operator=(const CFrameDataSinkBase&) = delete;

    // Sets count; with a list appends the stocks of the descriptor and
    // returns null, without one returns the first stock of a market kind.
    // A given index still holding -1 gets the 1-based position of the
    // descriptor's own code among the listed stocks.
    StockInfo* GetStockList(const CStockParam* param, int& count, std::vector<StockInfo*>* list,
                            int* index = nullptr);
    virtual StockInfo* GetNextStock(const char* code, MarketType type, uint32_t flags);
    virtual StockInfo* GetPrevStock(const char* code, MarketType type, uint32_t flags);

    // The chart host the frame works in (the one set here; a page frame
    // answers with its command page).
    virtual CVqView* GetSinkActiveView() { return m_pActiveView; }
    virtual void SetSinkActiveView(CVqView* view) { m_pActiveView = view; }
    virtual CStockParam* GetStockParam() { return &m_param; }
    virtual int IsAlternateChannel() const { return 0; }
    // The stock the frame's active view shows; the frame overrides it.
    virtual const StockInfo* GetActiveStock() const { return nullptr; }
    // The frame window of the sink; null for a sink without one.
    virtual CWnd* GetSinkFrame() { return nullptr; }
    // Runs a page command of the frame: figures send their indicator
    // commands (28721 "调整指标参数" ...) with the indicator's descriptor.
    // 0 when the frame does not handle the command.
    virtual int PageCommand(UINT, LPARAM) { return 0; }
    // Adds to the use counter of the frame's page record (nothing here).
    virtual void AddPageCounter(int) {}
    // Appends the stocks the frame's page asks quotes for (its further
    // request codes) to codes; the list's size then. Nothing here.
    virtual int CollectPageRequests(std::vector<StockInfo*>& codes, int /*serial*/) {
        return static_cast<int>(codes.size());
    }
    // The charts of the right-hand bottom panel's cost-distribution and
    // indicator tabs, set and cleared by the panel; null when none.
    CDrawTechKLine* GetSmallChartFigure() const { return m_pSmallChart; }
    void SetSmallChartFigure(CDrawTechKLine* figure) { m_pSmallChart = figure; }
    CDrawTechKLine* GetIndicatorFigure() const { return m_pIndicatorChart; }
    void SetIndicatorFigure(CDrawTechKLine* figure) { m_pIndicatorChart = figure; }

private:
    void ListMarkets(const CStockParam& param, std::vector<StockInfo*>& list);
    void ListComposite(MarketType type, std::vector<StockInfo*>& list);
    StockInfo* ListKind(MarketType type, int& count, std::vector<StockInfo*>* list);
    static void ListBlock(const CStockParam& param, int& count, std::vector<StockInfo*>& list);

    CStockParam m_param;
    CVqView* m_pActiveView = nullptr;
    CDrawTechKLine* m_pSmallChart = nullptr;
    CDrawTechKLine* m_pIndicatorChart = nullptr;
};

// The most recently constructed sink; null once any sink is destroyed.
CFrameDataSinkBase* GetFallbackDataSink();
// The current stock record of a chart host; null without a host or stock.
const StockInfo* GetHostCurrentStock(CVqView* host);
// Copies the current stock over stock: that of the chart host of the sink
// GetFrameDataSink gives, else the sink's own active stock; unchanged when
// there is none. The placeholder stock's refresh hook: it answers only on the
// GUI thread (a worker must not ask the windows) and not while it is already
// asking (the host's look-up may land on the placeholder again).
void GetCurrentStockInfo(StockInfo& stock);
// The chart host of the sink GetFrameDataSink gives (chart objects without a
// host of their own use it); null off the GUI thread.
CVqView* GetActiveFrameHost();
