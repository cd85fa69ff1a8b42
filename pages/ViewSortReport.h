// The sort report page: one server ranking of one market (今日涨幅排名,
// N分钟涨幅排名, 今日量比排名 ...) over the whole page in a ranking grid,
// paged by the server (0x020D) and asked again every five seconds while the
// page shows. Made by class where a split unit names it; which ranking and
// market it shows is the page description's: bits 0-15 of the option word
// the ranking's kind bit, bits 24-31 the N of an N-minute ranking, the
// description's market the ranked market.
#pragma once

#include <memory>

#include "grid/reports/SortReportHost.h"
#include "pages/ViewCutPage.h"

class CNuvGridTableSpe;

constexpr WORD kSortReportRequest = 0x020D;
constexpr int kSortReportRequestSize = 36;
constexpr UINT_PTR kSortReportTimerId = 0x020D;
constexpr UINT kSortReportRefreshMs = 5000;

class CViewSortReport : public CViewCutPage, public ISortReportHost {
    DECLARE_DYNCREATE(CViewSortReport)
public:
    CViewSortReport();
    ~CViewSortReport() override;

    void OnInitialUpdate() override;
    // A complete 0x020D answer to the grid for its ranking fills its rows and
    // restarts the refresh; anything else is left alone. Always 0.
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    StockInfo* GetCurrentStock() override;
    void RerequestData() override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    // The host's ranking page kinds (304, 320): the grid is made once.
    int ShowPageKind304(const CStockParam& description) override;
    CString GetTitle() override { return CString(); }

    // The 36-byte request of the grid's ranking and page; empty without a
    // grid or a ranking.
    virtual RequestPacket BuildSortRequest(int serial);
    // ---- ISortReportHost ----
    CStockParam& SortDescription() override { return GetPageRequest(); }
    // Kills the refresh, then sends the request when there is one (the
    // refresh starts again with it: an unanswered page is asked again).
    void RequestData() override;
    void ResetGridRows() override;
    bool RanksBlock() const override { return false; }
    // Places the grid over the page when its right or bottom edge moved.
    void LayoutContent();
    CNuvGridTableSpe* GetGrid() const { return m_grid; }
    bool IsRefreshArmed() const { return m_timerArmed; }

protected:
    void OnDestroy() override;
    // The answer type of the page's request.
    virtual WORD AnswerType() const { return kSortReportRequest; }
    // After an answer filled the grid, before the refresh starts again.
    virtual void OnRowsFilled() {}
    // The rows that fit the grid's client (9 without parent and
    // grandparent or when none would fit).
    int RowsPerPage() const;

private:
    void ArmRefresh();
    void StopRefresh();

    CNuvGridTableSpe* m_grid = nullptr;  // a child window; deleted with it
    bool m_timerArmed = false;
};

// Links the page class into the program (split units make it by name).
void InstallSortReportPage();
