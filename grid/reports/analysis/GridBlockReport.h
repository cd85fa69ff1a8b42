// CGridBlockReport: the hot-block report (热门板块分析). One row per block of
// the chosen category, shown as the block's index stock, with ten block
// statistics that the batch engine computes in its block mode from the
// latest quotes of every member stock:
//
//   refresh   the block list (all system blocks with their members) and the
//             categories ("全部系统板块", then the sections of the block
//             definition files) are read again;
//   run       the rows of the category are shown; saved results younger
//             than an hour (BlockReport.dat) or the last run's values serve
//             again, else one 0x0202 request fetches every member's quote
//             and the engine computes the blocks (results saved at the end).
//
// The refresh reads the block files on a worker behind a wait window; the
// worker builds its lists aside and hands them over with its last send
// ("Compile Data" 12 when done, 33 when stopped), which swaps them in on the
// GUI thread, so no reader ever sees them half built. Everything else runs
// on the GUI thread.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "grid/reports/analysis/GridReportAnalysisBase.h"
#include "tasks/BlockReportStore.h"

// A block of the program-wide block list: its name and members.
struct HotBlock {
    CString name;
    std::vector<StockCode> members;
};

// What the hot-block reports share: the blocks and the quotes last fetched,
// one 144-byte real-time record (32-byte head, stock body) per code text.
struct HotBlockData {
    std::vector<HotBlock> blocks;
    std::map<CString, std::vector<uint8_t>> quotes;
};
HotBlockData& GetHotBlockData();

// A category of blocks and the positions of its blocks in the block list
// (built on first use).
struct HotBlockCategory {
    CString name;
    bool indexed = false;
    std::vector<size_t> positions;
};

// The positions in blocks of the blocks the names give, in the names' order
// (letter case aside): a name listed twice gives its block twice, a name no
// block has gives nothing, and of blocks sharing a name the first counts.
std::vector<size_t> BuildCategoryIndex(const std::vector<HotBlock>& blocks, const std::vector<CString>& names);

class CDlgWaitProgress;

// What a refresh's worker builds and reports with.
struct HotBlockRefresh {
    std::atomic<int> running{0};
    std::atomic<bool> done{false};  // the worker's last send is on its way
    bool noBlockFiles = false;
    std::vector<HotBlock> blocks;
    std::vector<HotBlockCategory> categories;
    HWND report = nullptr;
    HWND progress = nullptr;  // the wait window: closing it stops the worker
};

class CGridBlockReport : public CGridReportAnalysisBase, public BlockReportOwner {
    DECLARE_DYNAMIC(CGridBlockReport)
public:
    static constexpr const char* kAllBlocks = "全部系统板块";
    static constexpr UINT_PTR kQuoteTimer = 0x4842;  // the quote request's time-out
    static constexpr UINT kQuoteWaitMs = 30000;

    CGridBlockReport();
    ~CGridBlockReport() override;

    // The block category dialog ("板块类型选择"), installed by the program:
    // true with the chosen category after 确定.
    using CategoryChooserFn = bool (*)(CWnd* owner, CString& chosen);
    static CategoryChooserFn& CategoryChooser();

    // ---- the analysis report ------------------------------------------------------------
    LRESULT OnCompileData(WPARAM code, LPARAM data) override;
    void BuildAnalysisItems() override;
    CString GetStockRangeText() override;
    void StartAnalysis() override;
    void EditReportOptions() override;
    // The report has no time range: the page's time label is emptied, so a
    // range left there by another report is not taken for this one's.
    void SetTimeRangeText() override { SetInfoText(kInfoTime, ""); }
    void SortByColumn(int id) override;
    int OnSettingsCommand(UINT command) override;
    void BuildColumnKinds() override;
    int GetColumnFormatFlags(const char* caption) override;
    void LoadColumns(const char* columnSetName) override;
    int SetupGrid(const GridSetup& setup) override;
    void HandleAnswer(const CommNotify* notify) override;

    // ---- the block report store's owner -------------------------------------------------
    void ResetRows() override;
    BlockCellMap* CellsForBlock(const StockInfo& blockIndexStock) override;

    // ---- the report's own operations ----------------------------------------------------
    // Reads the block list and the categories again on a worker, behind the
    // wait window (the report code says which run follows: 29872 always
    // fetches); then runs. Nothing starts while a refresh runs.
    void StartBlockRefreshThread();
    bool Refreshing() const { return m_refresh != nullptr; }
    CDlgWaitProgress* GetRefreshProgress() const { return m_refreshProgress; }
    // The chosen category with its index built; null when unknown.
    const HotBlockCategory* FindCategory();
    const std::vector<HotBlockCategory>& GetCategories() const { return m_categories; }
    void SetCategoryName(const CString& name) { m_categoryName = name; }
    const CString& GetCategoryName() const { return m_categoryName; }
    // The 0x0202 request of every listed stock (36 + 8n bytes); empty for
    // no stock.
    std::vector<uint8_t> BuildQuoteRequest(const std::vector<const StockInfo*>& stocks, int serial) const;
    // Takes a complete 0x0202 answer: the quotes, then the engine. FALSE for
    // an answer that is not this report's or does not hold its records.
    BOOL OnQuotesReceived(const BYTE* answer, int length);
    // Keeps the answer's quote records in the shared quote map (a code
    // listed twice keeps the later record). The number of records taken;
    // -1 for a malformed answer (nothing changes).
    int CopyNowData(const BYTE* answer, int length);
    // BlockReport.dat in the settings folder (or the path).
    BOOL SaveAs(const char* path = nullptr);
    BOOL OpenFrom(const char* path = nullptr);
    bool HasData() const { return m_hasData; }
    bool QuotesPending() const { return m_quotesPending; }
    BlockReportStore& Stats() { return m_stats; }
    // Every member stock of every block, each once.
    std::vector<const StockInfo*> CollectAllBlockStocks() const;
    // Whether the report can reach a server (a page frame and a connection).
    virtual bool IsOnline();

protected:
    void OnTimer(UINT_PTR id) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // The page's block menu with the report's items (重新计算 ...), also on
    // an empty grid; the header keeps its column menu.
    void OnRButtonUp(UINT flags, CPoint point) override;

private:
    LRESULT PrepareBlockRun();
    // The worker's lists, once it has sent its last code.
    void TakeRefreshedLists();
    void SendStopCode();
    // The wait window's bar and text, when it is a window.
    void ShowRefreshProgress(float fraction, const char* text = nullptr);
    LRESULT StartOrReuse();
    int ShowCategoryRows();
    void RequestQuotes();
    void OpenLeaderStock(const char* caption);
    void KeepBlockCells(const StockInfo* stock);
    // The row values of the saved cells (after OpenFrom).
    void TakeSavedCells();

    std::vector<HotBlockCategory> m_categories;
    CString m_categoryName = kAllBlocks;
    bool m_quotesPending = false;
    bool m_fetching = false;  // a request sent, neither answered nor timed out
    bool m_hasData = false;
    CDlgWaitProgress* m_refreshProgress = nullptr;
    std::shared_ptr<HotBlockRefresh> m_refresh;  // while a worker runs
    BlockReportStore m_stats;
    std::map<const StockInfo*, BlockCellMap> m_blockCells;
    // What the engine reads during a run.
    std::vector<TaskBlock> m_taskBlocks;
    TaskBlockList m_taskBlockList;
    TaskMemberMap m_members;
};
