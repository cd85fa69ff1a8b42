// CVqGridTable: the report grid. A grid control that knows which stocks its
// rows show (StockList, one entry per row, null for the header rows), which
// report columns it has, how to ask for quotes of the rows on screen and how
// to turn the answers into cell texts through one row filler per market
// class. Every table report derives from it.
//
// Requests carry the grid's 32-bit handle as their key and the program-wide
// request serial in their index byte; answers with another key, or with an
// older serial (pushes 0x0A00-0x0AFF excepted), are dropped. Every count read
// from an answer is checked against the received length first: a record
// that does not fit drops the whole answer.
//
// Timers (fixed ids, one per purpose): 4096 fills the rest of a long list
// one second after the first 30 rows, 30030 auto-scrolls, 4114 removes the
// change highlight two seconds after a push, 4115 repeats a server-sorted
// request every five seconds.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/ParentNotifyRecord.h"
#include "app/StockParam.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/RequestPackets.h"
#include "grid/VqGridCtrl.h"
#include "grid/reports/StockRowIndex.h"

struct CommNotify;
struct StockInfo;
class CMenu;
class CArchive;
class CGridColumn;
class CPageHostView;

constexpr UINT_PTR kFillTimerId = 4096;
constexpr UINT kFillDelayMs = 1000;
constexpr UINT_PTR kReportAutoScrollTimerId = 30030;
// Pushes mark the cells they change; the board paints them at most this
// often, however fast the server pushes (at the open it may push every
// 50 ms).
constexpr UINT_PTR kPushRedrawTimerId = 4114;
constexpr UINT kPushRedrawDelayMs = 300;
constexpr UINT_PTR kSortedRefreshTimerId = 4115;
constexpr UINT kSortedRefreshDelayMs = 5000;
// Rows filled at once before the fill timer takes the rest.
constexpr int kImmediateFillRows = 30;
// How long an export waits for the quotes of the whole list.
constexpr unsigned kWholeListWaitMs = 8000;

// Cell flags of the setters and row fillers.
enum CellFlags : WORD {
    kCellById = 0x01,
    kCellReparse = 0x02,
    kCellRedraw = 0x04,
    kCellByIndex = 0x08,
    kCellRecordWidth = 0x10,
    kCellZeroDecimal = 0x40,
};
constexpr WORD kAnswerCellFlags = 0x18;
constexpr WORD kPushCellFlags = 0x3C;

// Flags of GridSetup.
constexpr DWORD kSetupFull = 0x10000;
constexpr DWORD kSetupRowsFromList = 0x20000;
constexpr DWORD kSetupAppendRows = 0x40000;
constexpr DWORD kSetupBlankRows = 0x80000 | 0x100000 | 0x200000 | 0x400000;
constexpr DWORD kSetupFillAll = 0x800000;

struct GridSetup {
    DWORD flags = kSetupFull;
    int rowCount = 0;
    int columnCount = 0;
    int fixedRowCount = 0;
    int fixedColumnCount = 0;
    std::vector<CGridColumn*>* columns = nullptr;
    CString text;
};

// The server-sorted data a grid holds: the column id the server sorted by,
// and the first row of the page it sent. (GridSortState is the grid's own
// snapshot of stock records sorted by a finance, name or code column.)
struct ServerSortState {
    int fieldId = -1;
    int firstRow = 0;
    std::vector<double> values;
    int pageStart = -1;
    void Reset() {
        values.clear();
        pageStart = -1;
    }
};

// The packets of one send: owned buffers and their lengths, in order.
struct RequestPackets {
    std::vector<std::vector<BYTE>> packets;
};

class CVqGridTable : public CVqGridCtrl {
    DECLARE_DYNCREATE(CVqGridTable)
public:
    CVqGridTable();
    ~CVqGridTable() override;

    // The request key: the grid's handle in the process-wide registry.
    uint32_t GetRequestKey() const { return m_requestKey; }
    // The requests the grid sent and the rule by which it takes answers;
    // while the grid is shown an unanswered request is asked again through
    // its page frame.
    CPaneRequests& Requests() { return m_requests; }
    // Notes a request packet the grid built (and the further packets).
    void NoteRequest(const BYTE* packet, int length, const RequestPackets* further);

    // ---- grid control operations ----------------------------------------
    // Column lookups by linear search of Columns; index -1 when absent.
    virtual CGridColumn* FindColumnIndexById(int id, int* index);
    virtual CGridColumn* GetColumnObjectById(int id);
    int GetColumnIndexById(int id) override;
    LPARAM GetCellParam(int row, int column) override;
    // Header rows show the caption map's text for a mapped column id.
    CString GetItemText(int row, int column) override;
    virtual CString GetTitle() { return "报价表"; }
    virtual void RenumberRows();
    virtual int LinkRowToPage(UINT flags);
    virtual int InsertColumnAt(int position, int id);
    virtual int InsertColumnCopy(int sourceIndex, int position);
    virtual int InsertReportColumnById(int id, int position);
    CGridColumn* GetColumn(int index) override;
    // cellMap: the cells last filled for the stock (column id -> cell), or null.
    virtual void FillCellFromStock(int row, int index, CGridCell* cell, const StockInfo* stock, int rowNumber,
                                   int mode, const std::map<uint16_t, CGridCell>* cellMap = nullptr);
    virtual const StockInfo* FillRowFromStock(int row, const StockInfo* stock, UINT flags);
    virtual void RefreshVisibleRows();
    virtual const StockInfo* FindStockRow(const StockCode* code, int* row);
    // The rows FindStockRow searches, indexed by code for an answer of many
    // records (valid until the rows change).
    const StockRowIndex& IndexSearchedRows();
    void ShowRowRange(const GridPageEntry* page) override;
    virtual void FillRows(int count, BOOL fromTop);
    virtual int DeleteReportColumn(int index);
    // The column objects follow a column the mouse moved.
    void OnColumnMoved(int from, int to) override;

    // ---- stocks of the rows -----------------------------------------------
    const StockInfo* GetRowRecord(int index) const;
    virtual const StockInfo* GetRowStock(int row);
    // The focus row's stock, else the selection start's, else null.
    virtual const StockInfo* GetCurrentStockInfo();
    const void* GetCurrentStock() override;
    int MoveRow(int source, int target, void* data) override;
    // The page view the grid lies in (its nearest ancestor page), or null.
    CPageHostView* GetHostView();
    // A stock row dragged out of the grid is dropped on the grid's page view
    // (message 0x465): the page is taken on first use and kept while its
    // window lives. Nonzero when there is such a view.
    BOOL FindDropReceiver();
    CWnd* FindDropReceiverView() override;
    virtual BOOL IsInSplitPage();
    int ClearSort(BOOL redraw) override;
    virtual void ResetSortState();
    virtual void RefreshRequest(int a, int b, int c, int d);
    BOOL IsColumnSortable(int row, int column) override;

    // ---- CVqGridTable's own operations --------------------------------------
    // Appends the stocks (StockInfo entries; null and listed ones skipped)
    // as rows and asks for their quotes; the number added. The flag is not
    // used by the report grid base.
    virtual int AddStocks(const std::vector<const void*>& stocks, BYTE flag);
    // Takes the stocks of the selected rows (else the focus row) out of the
    // named block file and, once the file is rewritten, out of the list;
    // the number of rows removed.
    virtual int DeleteSelectionFromBlock(const char* blockName);
    // Asks for a file name and writes the list as comma-separated text; 1
    // when written.
    virtual int ExportToTextFile(int kind);
    std::vector<StockInfo*> GetSelectedRowStocks();
    // Mode 2: the stocks of the rows on screen and of the row after them
    // (the first 30 while the grid shows three rows or fewer), in row
    // order; nothing is requested. Other modes give nothing.
    std::vector<StockInfo*> GetRowStocks(int mode);
    // The page's export (导出文件): in paged-rows mode every row of the list
    // is written, in the list's order with 序 numbered from 1, not only the
    // page on screen: the whole list is shown on one page, the quotes of its
    // stocks asked for in one request (sorted like the board) and waited for
    // up to kWholeListWaitMs; without them nothing is written and the trader
    // is told. The grid shows its page as before afterwards. A picture is of
    // the window as it stands.
    int SaveToTextFile(const char* file, int kind, int unused = 0) override;
    // Asks for the quotes of every listed stock, in the server's sort when
    // the board is sorted by the server; 1 when a request went out, 0 when
    // the grid has nothing to ask or nobody to ask (no quote server, no
    // local store): its rows come from what it holds.
    virtual int SendWholeListRequest();
    // The block command "导出": asks for a text file and writes the listed
    // stocks, one "type code name" line each; the number written, -1 when
    // cancelled or not written (the trader is told).
    virtual int ExportBlockToText();
    // The export's writing step; an existing file that cannot be written
    // is refused and keeps its bytes.
    int WriteBlockExport(const char* path);
    std::string BuildBlockExportText(int* count) const;
    // The block command "从板块中删除": the stock (else the current one)
    // leaves the list and, with save, the block file is rewritten with the
    // remaining members in one replace. 1 done; 0 no stock or list; -1
    // saving without a block name (the list is changed, the file not).
    virtual int RemoveStockFromBlock(BOOL save, const StockInfo* stock);
    virtual int WaitForAnswer() { return 0; }
    virtual BOOL StopWaiting();
    virtual void RebuildRows() {}
    virtual void OnRequestMessage(WPARAM wParam, LPARAM lParam);
    // Builds the request for the rows on screen (see the .cpp for modes).
    virtual BYTE* MakeRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                              RequestPackets* packets);
    virtual int FindDetailEntry(const BYTE* answer, int length, const StockInfo* stock);
    virtual int CollectAnswerStocks(const BYTE* answer, int length, const BYTE** record, const StockInfo* stock);
    virtual BOOL IsAnswerForStock(const BYTE* answer, int length, const StockInfo* stock);
    virtual BOOL IsAnswerForTable(const BYTE* answer, int length);
    virtual LRESULT OnCommData(WPARAM wParam, LPARAM lParam);
    virtual void HandleAnswer(const CommNotify* notify);
    // The bytes of an answer that arrived and belong to it: what was received,
    // at most its announced total.
    static int ReceivedAnswerLength(const CommNotify* notify);
    virtual void MapRowCells(const StockInfo* stock, int row);
    virtual void FillRowsFromCodeAnswer(const BYTE* answer, int length, int count);
    virtual void FillPagedAnswer(const BYTE* answer, int length, int count);
    virtual void FillPushRecords(const BYTE* answer, int length, int count);
    virtual void OnExtendedStatsAnswer(const BYTE* answer, int length);
    virtual int CollectRowStocks(std::vector<const StockInfo*>& list);
    virtual int CollectStocks(std::vector<const StockInfo*>& list, int mode);
    virtual void SetStockPointers(StockInfo* const* stocks, int count);
    virtual void ClearStockList();
    void ResetStockList();
    virtual void LoadColumns(const char* columnSetName);
    virtual void RemoveColumns(int first, int end);
    virtual void AddColumn(int id);
    virtual int SetupGrid(const GridSetup& setup);
    virtual int RebuildAfterLoad();
    virtual int SetCellNumber(int row, int column, LONG value, LONG reference, LONG unit, WORD decimals, WORD flags,
                              const void* highlight);
    virtual int SetCellString(int row, int column, const char* text, WORD flags, const void* highlight);
    virtual int SetCellReal(int row, int column, const float* value, LONG reference, LONG unit, WORD decimals,
                            WORD flags, const void* highlight);
    virtual int SetStockParam(const CStockParam* param, void* extra);
    void StoreStockParam(const CStockParam& param) { m_stockParam = param; }
    const CStockParam& GetStockParam() const { return m_stockParam; }

    // The row fillers: one per market class, chosen by FillRowFromRealtime.
    // body and head point into a record whose size was checked.
    virtual void FillRowFromRealtime(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                                     const BYTE* body, const BYTE* head, const void* highlight, WORD flags);
    virtual void FillRowExtendedStats(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                                      const BYTE* answer, const BYTE* item, const void* highlight, WORD flags);
    virtual void FillRowStock(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                              const BYTE* body, const BYTE* head, const void* highlight, WORD flags);
    virtual void FillRowIndex(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                              const BYTE* body, const BYTE* head, const void* highlight, WORD flags);
    virtual void FillRowFutures(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                                const BYTE* body, const BYTE* head, const void* highlight, WORD flags);
    virtual void FillRowForex(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                              const BYTE* body, const BYTE* head, const void* highlight, WORD flags);
    virtual void FillRowHongKong(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                                 const BYTE* body, const BYTE* head, const void* highlight, WORD flags);

    void SetTabTitle(const char* text) { m_tabTitle = text; }
    void SetReportKey(const char* text) { m_reportKey = text; }
    CString GetReportKey() const { return m_reportKey; }
    virtual void GetTabSettingsSection(CString& section);
    virtual void SaveColumnSetName(const char* name);
    virtual BOOL GetColumnSetName(CString& name, const char* defaultName);
    virtual void GetDefaultColumnSetName(CString& name) { GetColumnSetName(name, "缺省"); }
    // Shows the named set of "TableColGroup.cfg" ("缺省": the built-in
    // columns; empty: the stored choice); FALSE for a set the file lacks.
    virtual BOOL ApplyColumnSet(const char* name);
    // The header menu's column dialogs, installed by the program (until
    // then the menu says the window is missing): the field groups, told the
    // group the grid shows, and the column format over the grid's columns,
    // told the field to select first. Each returns IDOK or IDCANCEL.
    struct ColumnDialogs {
        int (*fieldGroups)(const char* currentGroup) = nullptr;
        int (*columnFormat)(CWnd* parent, std::vector<CGridColumn*>* columns, const char* field) = nullptr;
    };
    static ColumnDialogs& GetColumnDialogs();
    // The captions of a set's first three columns, "..." after them when it has more.
    void GetColumnSetCaption(CString& out, const char* name);
    // The file's first 20 sets as items 27448 on at the menu's top, the
    // current one marked; their number.
    int FillColumnSetMenu(CMenu* menu);
    void RunFieldGroupDialog();
    // The column format dialog for the context column (27443).
    void EditColumnFormat();
    // The settings record of a saved page: the column set last applied and
    // the report key, two archive strings; a loaded non-empty set is applied.
    virtual void SerializeSettings(CArchive& ar);
    // The folder of the text exports (SaveGridInfo).
    virtual void GetExportFolder(CString& folder);
    // Writes the grid as text to SaveGridInfo/<title>.TXT (asking before
    // overwriting); the title becomes a plain file name first.
    virtual int ExportToText();
    // Refills the 雷 column of the page's rows (list positions first..last)
    // after the information paths arrived.
    void RefreshInfoMineColumn(const GridPageEntry* page);
    virtual int RequestSorted(int a, int b, BOOL fallBack);
    virtual BOOL GetRequestScope(const CStockParam& param, int columnId, int* count, int* kind);
    virtual void OnRankingCommand(UINT) {}
    virtual int GetRankingColumn() { return m_rankingColumn; }
    virtual int SetRankingColumn(int columnId);
    virtual void ComputeColumnRange(CGridColumn* column, int index);
    virtual void ComputeAllColumnRanges();
    // A sort column is set, exists and is not the field of the held
    // server-sorted data: the rows come sorted from the server.
    BOOL IsSortColumnMoved() override;
    // Sorts the rows by the sort column again; whether any row moved.
    bool ReSortMovedRows();
    virtual void RedrawGrid() {
        if (GetSafeHwnd()) Invalidate();
    }
    // The repaint after pushes, when the push timer runs out: the cells
    // that pushes changed since the last one are painted (the whole board
    // when a push moved rows); the rest of the board has not changed.
    virtual void RedrawPushedRows();
    // Arms the push timer unless it runs: the changed cells wait for it.
    void SchedulePushRepaint();
    // The cells first..lastColumn of first's row as one rectangle (the
    // visible ones among them).
    void InvalidateRun(const CellId& first, int lastColumn);

    // ---- helpers of the Parts above ---------------------------------------
    int FindColumnIndex(int id) const;
    int FindColumnAndExternalText(int id, const char* code, WORD marketType, CString& text);
    int CollectColumnIndexes(int id, std::vector<int>& indexes);
    void RebuildColumnIndex();
    BOOL IsLocallySorted();
    WORD GetColumnBits();
    void RecordTextWidth(int index, int length);
    void AutoSizeColumns();
    // The first visible data row, and the last row in view (-1 without rows).
    int GetTopVisibleRow();
    int GetLastVisibleRow();
    // The timer period in ms (0 when stopped): 1000 for rows; for pages the
    // "自动换页时间" seconds, reset to "1" when they give less than 1 ms.
    UINT StartAutoScroll(int mode);
    // 0x0201 code-list request over stocks (null entries leave zero codes).
    static BYTE* BuildCodesRequest(const std::vector<const StockInfo*>& stocks, BYTE serial, int* length,
                                   uint32_t key, std::vector<const StockInfo*>* collected);
    void SendTimedRefresh();
    // The packets RefreshRequest sends for the rows on screen (the list
    // request first); false when there is nothing to ask.
    bool BuildRefreshRequest(BYTE serial, RequestPackets& packets);
    // The stocks of the rows on screen, which the server is to push.
    RequestStockList GetVisibleRowStocks();
    // Block index rows open their block, F5 excepted; else the stock's page.
    virtual BOOL OpenRowStock(UINT key);
    // The frame of a page opened or activated for the stock, else null.
    static CWnd* OpenStockFromList(const StockInfo* stock, CVqGridTable* grid, CWnd* pageView, UINT key);
    // The frame's command page shows the stock, asks for its data and steps
    // through the rows (header rows hold none) from it. FALSE when the frame
    // shows no page view.
    static BOOL ShowStockWithRows(CWnd* frame, const StockInfo* stock, const std::vector<const StockInfo*>& rows);
    virtual BOOL SyncLinkedSelection(BOOL onlyIfChanged);
    virtual BOOL SyncBlockPage(const StockInfo* stock, BOOL flag);
    // The table window that lists the block of this grid's current block
    // index (not owned; null: none).
    void SetLinkedTable(CWnd* table) { m_linkedTable = table; }
    CWnd* GetLinkedTable() const { return m_linkedTable; }
    // The linked table lists the current stock's block (kind 272, list 512,
    // the code in the name field) unless check is set and it lists that
    // block already (then 0); then the block page's panes follow the stock.
    // 0 without a current stock, else 1.
    int ShowLinkedBlock(BOOL check);
    // Shows the columns of that group of "TableColGroup.cfg" and keeps the
    // group as the grid's own choice.
    void SetColumnGroup(const char* name);
    // Called for every cell repainted at once by a setter (flag 0x04).
    virtual void RedrawCellNow(int row, int column, const void* highlight);
    // The login answer's option word; bit 0x4000: record heads carry the
    // previous close.
    static WORD GetLoginOptionWord();
    static void SetLoginOptionWord(WORD word);
    static void ApplyHeadPrevClose(const BYTE* head, LONG* entryPrevClose, WORD options);

    // What showing the whole list changes, to be put back.
    struct ShownRows {
        CGridPageTable pages;
        std::vector<StockInfo*> list;
        CellId focus;
    };
    // Shows the whole list on one page and fills it (see SaveToTextFile);
    // false when the quotes asked for did not come in time.
    bool ShowWholeList(ShownRows& shown);
    void RestoreShownRows(const ShownRows& shown);
    // The page table as one page of total rows (header rows included).
    void BuildSinglePage(int total);
    // A sorted answer that announces another number of entries pages the
    // rows again: one page while the whole list is shown.
    void RepageRows(int total);

    // ---- members --------------------------------------------------------------
    BYTE m_codeListReplaced = 0;
    int m_requestedRowCount = 0;
    std::vector<StockInfo*> m_stockList;
    int m_firstRequestedRow = 0;
    int m_lastRequestedRow = 0;
    std::vector<StockInfo*> m_blockStockList;
    std::vector<CGridColumn*> m_columns;
    std::unordered_map<uint16_t, int> m_columnIndexById;
    UINT_PTR m_redrawTimer = 0;
    // Rows that pushes filled since the last repaint (in push order), the
    // cells they changed, and whether the whole board waits for it.
    std::vector<int> m_pushedRows;
    std::vector<CellId> m_pushedCells;
    bool m_pushedWhole = false;
    StockRowIndex m_rowIndex;
    UINT_PTR m_fillTimer = 0;
    int m_pendingFillCount = 0;
    UINT_PTR m_refreshTimer = 0;
    CStockParam m_stockParam;
    int m_autoScrollMode = -1;
    CString m_reportKey;
    CString m_columnSetName;
    CString m_tabTitle;
    int m_rankingColumn = -1;
    CWnd* m_linkedTable = nullptr;
    HWND m_dropReceiver = nullptr;

    // Grid-control state the report grids use.
    int m_ownStockRow = -1;
    // Set by the start page's table: the off-screen picture waits for this
    // grid's first filled answer.
    bool m_holdsScreenshot = false;
    int16_t m_contextColumn = -1;
    // The last context menu asked of the host window: the cursor in screen
    // coordinates and the menu (0 the host's own).
    struct HostMenuRequest {
        CPoint point{-1, -1};
        UINT menu = 0;
    } m_hostMenuRequest;
    CWnd* m_hostWindow = nullptr;
    CPaneRequests m_requests;
    ServerSortState m_sortState;
    // The whole list is shown for an export; answers counted as they fill rows.
    bool m_wholeListShown = false;
    int m_answersFilled = 0;
    unsigned m_wholeListWaitMs = kWholeListWaitMs;
    // Cells last filled per stock (column id -> cell copy).
    std::map<const StockInfo*, std::map<uint16_t, CGridCell>> m_stockCellMap;

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnSysChar(UINT ch, UINT repeat, UINT flags) override;
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* window, CPoint point) override;
    // The header's right-button menu: the column sets, sorting by the
    // clicked column, grid lines, alignment and the column settings.
    virtual void OnHeaderContextMenu(int x, int y, const CString& text);
    // The commands 27432 to 27474 of that menu.
    virtual void OnGridCommand(UINT id);
    virtual void OnDataContextMenu(CPoint point);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The auto-scroll step: the grid's vertical scroll by the code (0 line
    // up, 1 line down, 2 page up, 3 page down) with the tick count.
    virtual void ScrollByCode(int code, int tick);

    const void* ChangeStyle();
    // Sends the packets of one request (RequestQuoteData's flags).
    virtual int SendPackets(RequestPackets& packets, BYTE serial, int flags, bool withPageRequests);
    void SortCurrentPageLocally();
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }

private:
    // A refresh also asks for the listed market's information path.
    void AppendInfoPathRequest(BYTE serial, RequestPackets& packets);
    // MakeRequest without the information path request: a local sort asks
    // again through it, so the path request goes out once.
    BYTE* MakeQuoteRequest(int* total, BYTE serial, int* length, int mode, std::vector<const StockInfo*>* collected,
                           RequestPackets* packets);
    BYTE* MakeVisibleWindowRequest(int* length, BYTE serial, std::vector<const StockInfo*>* collected,
                                   RequestPackets* packets);
    BYTE* MakeSortedRequest(int* length, BYTE serial, std::vector<const StockInfo*>* collected);
    int StoreCellText(int row, int index, const char* text, WORD flags, const void* highlight);
    // Fills the row from a real-time record of recordBytes bytes when the
    // quote rule takes it; false, the row's cells unchanged, for one refused.
    bool FillAnswerRecord(int row, const StockInfo* stock, const BYTE* record, int recordBytes,
                          const void* highlight, WORD flags);
    void OnRowsFilled(int rows);
    // One past the last row an answer's records are looked for in.
    int SearchedRowsEnd();
    uint32_t m_requestKey = 0;
    StockInfoRecord m_currentStockRecord{};
};

// Process-wide program options the report grids read.
BOOL IsStockIndexType(WORD marketType);
// The per-market switch of "NegativeIndex.ini" (section = market type in
// hexadecimal, last four digits, upper case): TRUE when the key's value
// reads as an integer above 0. The file is read on every call.
BOOL IsMarketOptionOn(WORD marketType, const char* key);
