// CVqGridTable: recognising answers and pushes and filling rows from them.
//
// Every answer is checked as a whole before a cell changes: the records its
// count announces must lie inside the received bytes, each record stepped by
// its market class's body size. An answer that lies is dropped entirely.
#include <algorithm>
#include <cstring>

#include "app/PacketRecords.h"
#include "app/ScreenshotGate.h"
#include "chart/framework/AnswerTests.h"
#include "data/MarketRegistry.h"
#include "data/NegativeIndexTexts.h"
#include "data/PlausiblePrevClose.h"
#include "data/PlausibleQuotes.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "grid/GridColumn.h"
#include "grid/reports/VqGridTable.h"
#include "platform/ByteReader.h"

namespace {

// Offsets shared by the record answers: the record count is read at byte 16 and the first record
// starts at byte 20. A record opens with the stock code; its head is passed on from byte 8 and its
// body from byte 32.
constexpr int kHead = 20;
constexpr int kRecordHead = 32;

// The body size of a record's class (0 for a class without a body).
int BodySizeOf(const BYTE* record) { return RealtimeBodySize(LoadUnaligned<StockCode>(record)); }

// The offsets of count records from first, or false when one does not fit.
// stepBody > 0 is a pushed body size used for records whose class body is
// not larger.
bool WalkRecords(const BYTE* answer, int length, int first, int count, int stepBody, std::vector<int>& offsets) {
    // Fills offsets as it goes, so after a false return the vector can hold a partial list and
    // must not be used.
    offsets.clear();
    if (count < 0) return false;
    // Rejects an impossible count before reserve allocates for it. With 100 bytes received and
    // first at 20, 80 / 32 + 1 = 3, so a count of 4 stops here; the loop settles the exact fit.
    if (count > (length - first) / kRecordHead + 1) return false;  // cannot fit whatever the bodies
    offsets.reserve(static_cast<size_t>(count));
    int64_t at = first;
    for (int i = 0; i < count; ++i) {
        if (at + kRecordHead > length) return false;
        const int classBody = BodySizeOf(answer + at);
        // The pushed size wins only when it is at least the class body, so a record is never
        // stepped by less than its fillers read. A stepBody of zero or below leaves the class
        // size.
        const int body = stepBody >= classBody && stepBody > 0 ? stepBody : classBody;
        if (at + kRecordHead + body > length) return false;
        offsets.push_back(static_cast<int>(at));
        at += kRecordHead + body;
    }
    return true;
}

}  // namespace

BOOL CVqGridTable::IsAnswerForTable(const BYTE* answer, int length) {
    // Eight bytes are the least that hold the key at bytes 4 to 7.
    if (!answer || length < 8) return FALSE;
    return LoadUnaligned<uint32_t>(answer + 4) == m_requestKey;
}

// Resolves the code at byte 8 through the stock table and compares the entry found with the stock.
// A null stock stands for the current one; a code the table does not know gives FALSE.
BOOL CVqGridTable::IsAnswerForStock(const BYTE* answer, int length, const StockInfo* stock) {
    if (!answer || length < 16) return FALSE;
    if (!stock) stock = GetCurrentStockInfo();
    if (!stock) return FALSE;
    const StockCode code = LoadUnaligned<StockCode>(answer + 8);
    const StockInfo* entry = FindStock(&code, false);
    return entry && std::memcmp(&entry->m_code, &stock->m_code, sizeof(StockCode)) == 0;
}

// Steps through entries of varying length, each a 12-byte head with its tick count at byte 8, then
// 24 bytes per tick. The result is an offset counted from byte 20, not from the start of the
// answer: if the first entry has 2 ticks (12 + 48 bytes), the second is reported as 60. Not found
// or malformed gives -1.
int CVqGridTable::FindDetailEntry(const BYTE* answer, int length, const StockInfo* stock) {
    if (!answer || length < kHead) return -1;
    if (!stock) stock = GetCurrentStockInfo();
    if (!stock) return -1;
    const int32_t entries = LoadUnaligned<int32_t>(answer + 16);
    // Kept in 64 bits, as is the entry size, so that a huge tick count cannot wrap round and pass
    // the length test.
    int64_t at = kHead;
    for (int32_t i = 0; i < entries; ++i) {
        if (at + 12 > length) return -1;
        const int32_t ticks = LoadUnaligned<int32_t>(answer + at + 8);
        if (ticks < 1) return -1;  // an entry without ticks has no length to step by
        const int64_t size = 12 + 24 * static_cast<int64_t>(ticks);
        if (at + size > length) return -1;
        if (std::memcmp(answer + at, &stock->m_code, sizeof(StockCode)) == 0) return static_cast<int>(at - kHead);
        at += size;
    }
    return -1;
}

// Returns the position of the stock's record among the records and points record into the answer
// itself, so the pointer lives no longer than that buffer. The whole answer must pass WalkRecords
// first; a missing stock, a null record or a negative count gives -1.
int CVqGridTable::CollectAnswerStocks(const BYTE* answer, int length, const BYTE** record, const StockInfo* stock) {
    if (!answer || length < kHead || !stock) return -1;
    const int count = LoadUnaligned<int16_t>(answer + 16);
    std::vector<int> offsets;
    if (!WalkRecords(answer, length, kHead, count, 0, offsets)) return -1;
    for (size_t i = 0; i < offsets.size(); ++i)
        if (std::memcmp(answer + offsets[i], &stock->m_code, sizeof(StockCode)) == 0) {
            if (!record) return -1;
            *record = answer + offsets[i];
            return static_cast<int>(i);
        }
    return -1;
}

int CVqGridTable::ReceivedAnswerLength(const CommNotify* notify) {
    // An announced total of 0 counts as unknown, and the received length stands. With 500 bytes
    // received, a total of 480 gives 480 and a total of 0 gives 500.
    return static_cast<int>(std::min(notify->m_dwReceived, notify->m_dwTotal ? notify->m_dwTotal : notify->m_dwReceived));
}

// Passes a finished answer through the request rule, then to the filler for its type. Pushes
// branch off before the key test, so they need not carry this grid's key; the other types must.
void CVqGridTable::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    // Guarantees the fields read below, the last of them at bytes 18 and 19.
    if (length < kHead) return;
    if (!m_requests.Takes(answer, static_cast<size_t>(length))) return;
    const WORD type = LoadUnaligned<uint16_t>(answer);
    if (type == 0x0AAA) {
        // FillPushRecords as defined here returns at once on a count of 0, so this type changes no
        // cell unless a derived class overrides it.
        FillPushRecords(answer, length, 0);
        return;
    }
    if (type == 0x0A01) {
        // A push has a 32-bit count at byte 16. The answers below hold a 16-bit count there, which
        // leaves bytes 18 and 19 for the total of 0x0203.
        const int32_t count = LoadUnaligned<int32_t>(answer + 16);
        if (count > 0) FillPushRecords(answer, length, count);
        return;
    }
    if (!IsAnswerForTable(answer, length)) return;
    const int16_t count = LoadUnaligned<int16_t>(answer + 16);
    switch (type) {
    case 0x0203: {
        if (count <= 0 || !m_pages.GetCurrentPage()) return;
        const int16_t total = LoadUnaligned<int16_t>(answer + 18);
        const int fixedRows = GetFixedRowCount();
        // The list also holds an entry for each header row, while the server's total counts stocks
        // only, so the header rows are taken off before the two are compared and added back below.
        const int entries = static_cast<int>(m_stockList.size()) - fixedRows;
        if (total > 0 && total != entries) {
            if (m_pagedRows) {
                RepageRows(total + fixedRows);
                // Keeps the list as long as the pages just built. Added entries stay null until an
                // answer brings their stocks; a smaller total cuts the tail off.
                m_stockList.resize(static_cast<size_t>(total + fixedRows), nullptr);
            }
        } else if (m_pagedRows) {
            const GridPageEntry* page = m_pages.GetCurrentPage();
            // Fewer records than the page has rows means the list ends here. A page of positions
            // 30 to 59 answered with 10 records is paged again for 40 rows.
            if (count < page->lastRow - page->firstRow + 1) RepageRows(page->firstRow + count);
        }
        FillPagedAnswer(answer, length, count);
        break;
    }
    case 0x0201:
    case 0x0E05:
        if (count > 0) FillRowsFromCodeAnswer(answer, length, count);
        break;
    case 0x0509:
        OnExtendedStatsAnswer(answer, length);
        ComputeAllColumnRanges();
        break;
    default:
        // 0x0606, 0x0207 and 0x0901 belong to the detail, finance and
        // large-order reports; the base has nothing to fill.
        return;
    }
    if ((type == 0x0203 || type == 0x0201 || type == 0x0E05) && !m_linkedTable)
        SyncBlockPage(GetCurrentStockInfo(), TRUE);
}

// Works in two steps: the previous close and the quote are read into locals and tested, and only
// then are the stock entry and the cells written. A refused record therefore leaves both as they
// were.
bool CVqGridTable::FillAnswerRecord(int row, const StockInfo* stock, const BYTE* record, int recordBytes,
                                    const void* highlight, WORD flags) {
    // The record's previous close (under the login option that sends one)
    // and its day's quote must be the stock's before a cell shows them.
    LONG prevClose = stock->m_lPrevClose;
    ApplyHeadPrevClose(record + 8, &prevClose, GetLoginOptionWord());
    if (prevClose != stock->m_lPrevClose && !IsPlausiblePrevClose(prevClose, *stock)) return false;
    QuoteFields quote;
    // recordBytes runs to the end of the answer and may span later records, so the body is cut to
    // its class size. With a class body of 80 and 500 bytes left, 80 are read.
    const int bodyLength = std::min(RealtimeBodySize(stock->m_code), recordBytes - kRecordHead);
    if (!ReadQuoteFields(stock->m_code, record + 8, record + kRecordHead, bodyLength, quote) ||
        !IsPlausibleQuoteFields(quote, *stock, prevClose))
        return false;
    auto* entry = const_cast<StockInfo*>(stock);  // the stock table's entry keeps the previous close
    // Must come before the fill, which takes the previous close from the entry.
    entry->m_lPrevClose = prevClose;
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const WORD decimals = static_cast<WORD>(GetPriceDecimalsEx(&stock->m_code));
    FillRowFromRealtime(row, stock, unit, decimals, stock->m_lPrevClose, record + kRecordHead, record + 8, highlight,
                        flags);
    // Copies the cells after the fill, so that the map holds the new texts.
    MapRowCells(stock, row);
    return true;
}

// Keeps a copy of the row's cells per stock, keyed by column id, so it does not depend on the row
// or on column order. Grid column indexes and m_columns must run in step. Where two columns share
// an id, the later one's cell stays.
void CVqGridTable::MapRowCells(const StockInfo* stock, int row) {
    if (!stock) return;
    std::map<uint16_t, CGridCell>& cells = m_stockCellMap[stock];
    for (int index = 0; index < ColumnCount(); ++index)
        if (const CGridCell* cell = GetCell(row, index)) {
            CGridCell& copy = cells[m_columns[static_cast<size_t>(index)]->m_id];
            // Drops the bits of 34, the state FillPagedAnswer gives the focus row, because focus
            // belongs to a row and not to the stock.
            copy.state = cell->state & ~34u;
            copy.text = cell->text;
            copy.secondText = cell->secondText;
            copy.param = cell->param;
        }
}

// Matches records to rows by code, so their order in the answer does not matter. Stocks without a
// row are passed over.
void CVqGridTable::FillRowsFromCodeAnswer(const BYTE* answer, int length, int count) {
    std::vector<int> offsets;
    if (!WalkRecords(answer, length, kHead, count, 0, offsets)) return;
    int filled = 0, refused = 0;
    const StockRowIndex& rows = IndexSearchedRows();
    for (int offset : offsets) {
        const StockCode code = LoadUnaligned<StockCode>(answer + offset);
        // A record with an empty code names no stock.
        if (code.m_wMarket == 0 || code.m_szCode[0] == 0) continue;
        int row = -1;
        if (const StockInfo* stock = rows.Find(code, &row)) {
            if (FillAnswerRecord(row, stock, answer + offset, length - offset, nullptr, kAnswerCellFlags)) ++filled;
            else ++refused;
        }
    }
    ReportDroppedQuotes("行情报价表", refused);
    OnRowsFilled(filled);
    // Counts the answer even when none of its records filled a row.
    ++m_answersFilled;
    AutoSizeColumns();
    RedrawGrid();
}

void CVqGridTable::RepageRows(int total) {
    if (m_wholeListShown) BuildSinglePage(total);
    else BuildPageTable(total, -1, 0x1000000);
}

// Places records by position, unlike FillRowsFromCodeAnswer: the first record goes to the first
// data row and to the list entry at the page's first position. The order received thus becomes the
// order of the rows and of the list.
void CVqGridTable::FillPagedAnswer(const BYTE* answer, int length, int count) {
    if (!m_hostWindow || !::IsWindow(m_hostWindow->GetSafeHwnd())) return;
    // Fetched here and not handed over by HandleAnswer, which may have paged the rows again just
    // before.
    const GridPageEntry* page = m_pages.GetCurrentPage();
    if (!page) return;
    std::vector<int> offsets;
    if (!WalkRecords(answer, length, kHead, count, 0, offsets)) return;
    const int fixedRows = GetFixedRowCount();
    const int pageRows = page->lastRow - page->firstRow + 1;
    // A short answer shrinks the grid: with 1 header row, a page of 30 and 12 records, 13 rows
    // remain.
    SetRowCount(fixedRows + std::min(pageRows, count));
    int row = fixedRows;
    int listIndex = page->firstRow;
    int refused = 0;
    for (size_t i = 0; i < offsets.size() && row < GetRowCount(); ++i, ++row, ++listIndex) {
        const StockCode code = LoadUnaligned<StockCode>(answer + offsets[i]);
        StockInfo* stock = FindStock(&code, false);
        // An unknown stock still uses up its row and list position, so the records after it stay
        // in place.
        if (!stock) continue;
        for (int index = 0; index < ColumnCount(); ++index) {
            CGridCell* cell = GetCell(row, index);
            // Fills the cells from the stock entry first, so a row whose quote is refused below
            // still shows its own stock.
            FillCellFromStock(row, index, cell, stock, listIndex, 0);
            if (cell && row == m_focusCell.row) cell->state = 34;
        }
        if (listIndex >= 0 && listIndex < static_cast<int>(m_stockList.size()))
            m_stockList[static_cast<size_t>(listIndex)] = stock;
        if (FillAnswerRecord(row, stock, answer + offsets[i], length - offsets[i], nullptr, kAnswerCellFlags))
            OnRowsFilled(1);
        else
            ++refused;
    }
    ReportDroppedQuotes("行情报价表", refused);
    RenumberRows();
    ++m_answersFilled;
    AutoSizeColumns();
    RedrawGrid();
    if (IsSortColumnMoved()) {
        if (GetSafeHwnd()) {
            // Restarting the timer makes the next repeat count from this answer. Without a window
            // only the id is noted.
            if (m_refreshTimer) KillTimer(m_refreshTimer);
            m_refreshTimer = SetTimer(kSortedRefreshTimerId, kSortedRefreshDelayMs);
        } else {
            m_refreshTimer = kSortedRefreshTimerId;
        }
    }
}

// Releases the picture once: the flag is cleared by the first call that reports a filled row, and
// an answer whose records were all refused leaves it waiting.
void CVqGridTable::OnRowsFilled(int rows) {
    if (rows <= 0 || !m_holdsScreenshot) return;
    m_holdsScreenshot = false;
    ReleaseScreenshot();
}

bool CVqGridTable::ReSortMovedRows() {
    // Notes the stock of each data row, so the order can be compared once SortColumn has run. A
    // failed sort counts as nothing moved.
    std::vector<const StockInfo*> before;
    before.reserve(static_cast<size_t>(std::max(0, GetRowCount() - GetFixedRowCount())));
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) before.push_back(GetRowStock(row));
    if (!SortColumn(m_sortColumn, m_sortAscending, TRUE)) return false;
    RenumberRows();
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
        if (GetRowStock(row) != before[static_cast<size_t>(row - GetFixedRowCount())]) return true;
    return false;
}

BOOL CVqGridTable::IsSortColumnMoved() {
    CGridColumn* column = GetColumn(m_sortColumn);
    // While no server-sorted data is held, fieldId is -1, so a sort column with any other id gives
    // TRUE.
    return m_sortColumn >= 0 && column && column->m_id != m_sortState.fieldId;
}

// Fills the rows of pushed stocks and leaves the painting to the push timer. Rows are sorted again
// only after the loop, because the row index taken before it is valid only until rows change.
void CVqGridTable::FillPushRecords(const BYTE* answer, int length, int count) {
    if (!answer || count <= 0 || m_stockList.empty()) return;
    int stepBody = 0;
    // Derives a common body size when the records divide the answer evenly: 284 bytes with 2
    // records give 264 / 2 - 32 = 100. An uneven division leaves 0, and each record is stepped by
    // its class size.
    if (count >= 2 && (length - kHead) % count == 0) stepBody = (length - kHead) / count - kRecordHead;
    std::vector<int> offsets;
    if (!WalkRecords(answer, length, kHead, count, stepBody, offsets)) return;
    const void* highlight = ChangeStyle();
    const StockRowIndex& rows = IndexSearchedRows();
    int refused = 0;
    for (int offset : offsets) {
        const StockCode code = LoadUnaligned<StockCode>(answer + offset);
        int row = -1;
        if (const StockInfo* stock = rows.Find(code, &row)) {
            if (!FillAnswerRecord(row, stock, answer + offset, length - offset, highlight, kPushCellFlags)) {
                ++refused;
                continue;
            }
            // Bounded: a board behind another page is not painted, and its
            // pushes keep coming.
            if (m_pushedRows.size() < 65536) m_pushedRows.push_back(row);
        }
    }
    ReportDroppedQuotes("行情报价表", refused);
    // The changed cells were marked where their rows stood before a sort
    // that moves rows: the whole board is painted then.
    if (IsSortColumnMoved() && ReSortMovedRows()) m_pushedWhole = true;
    SchedulePushRepaint();
}

void CVqGridTable::SchedulePushRepaint() {
    // A running timer is left alone, so steady pushes cannot put the paint off: pushes at 0, 50
    // and 100 ms share the one due at 300 ms.
    if (m_redrawTimer != 0) return;
    m_redrawTimer = kPushRedrawTimerId;
    if (GetSafeHwnd()) SetTimer(kPushRedrawTimerId, kPushRedrawDelayMs);
}

void CVqGridTable::RedrawPushedRows() {
    std::vector<CellId> cells;
    // Takes the marks and clears them before the window test, so none are left over for a later
    // repaint.
    cells.swap(m_pushedCells);
    m_pushedRows.clear();
    const bool whole = m_pushedWhole;
    m_pushedWhole = false;
    if (!GetSafeHwnd()) return;
    if (whole) {
        RedrawGrid();
        return;
    }
    // Each run of neighbouring cells of a row is one rectangle.
    std::sort(cells.begin(), cells.end(),
              [](const CellId& a, const CellId& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    // Needs the sorted order. Cells of one row at columns 2, 3, 3, 4 and 7 become the runs 2 to 4
    // and 7; the comparison with col + 1 lets a cell marked twice stay in its run.
    for (size_t first = 0; first < cells.size();) {
        size_t last = first;
        while (last + 1 < cells.size() && cells[last + 1].row == cells[first].row &&
               cells[last + 1].col <= cells[last].col + 1)
            ++last;
        InvalidateRun(cells[first], cells[last].col);
        first = last + 1;
    }
}

void CVqGridTable::InvalidateRun(const CellId& first, int lastColumn) {
    // Rows may have gone since the cell was marked, so the row is tested against the present
    // count.
    if (first.row >= GetRowCount() || !(m_style & GVS_REDRAW)) return;
    CRect span;
    for (int col = first.col; col <= lastColumn && col < GetColumnCount(); ++col) {
        CRect rect;
        // Columns out of view are skipped, and the span grows only over visible cells.
        if (!IsCellVisible(first.row, col) || !GetCellRect(first.row, col, rect)) continue;
        span = span.IsRectEmpty() ? rect : CRect(std::min(span.left, rect.left), std::min(span.top, rect.top),
                                                 std::max(span.right, rect.right), std::max(span.bottom, rect.bottom));
    }
    if (span.IsRectEmpty()) return;
    span.right += 1;  // as a single cell's rectangle
    span.bottom += 1;
    GetDrawWindow()->InvalidateRect(&span, FALSE);
}

// Handles an answer with its own layout: kind at byte 16, count at byte 32, items from byte 36.
// Kind 102 carries codes that replace list entries by position; the other kinds accepted carry
// figures, matched to rows by code. An unlisted kind changes nothing.
void CVqGridTable::OnExtendedStatsAnswer(const BYTE* answer, int length) {
    if (!answer || length < 36 || LoadUnaligned<uint16_t>(answer) != 0x0509) return;
    const int32_t count = LoadUnaligned<int32_t>(answer + 32);
    const int16_t kind = LoadUnaligned<int16_t>(answer + 16);
    if (count <= 0 || kind < 100) return;
    if (kind == 102) {
        // Only as many codes as the list has entries are used and checked: 50 codes for a list of
        // 30 need 36 + 240 bytes.
        const int n = std::min<int64_t>(count, static_cast<int64_t>(m_stockList.size()));
        if (36 + 8 * static_cast<int64_t>(n) > length) return;
        for (int i = 0; i < n; ++i) {
            const StockCode code = LoadUnaligned<StockCode>(answer + 36 + 8 * i);
            // A code the table lacks leaves the entry at that position unchanged.
            if (StockInfo* stock = FindStock(&code, false)) m_stockList[static_cast<size_t>(i)] = stock;
        }
        m_codeListReplaced = 1;
        return;
    }
    int size = 0;
    switch (kind) {
    case 100: size = 20; break;
    case 101: size = 18; break;
    case 106: case 107: size = 56; break;
    case 108: size = 44; break;
    default: return;
    }
    // Tests all items at once, in 64 bits, before a cell changes: 10 items of kind 101 need 36 +
    // 180 = 216 bytes.
    if (36 + static_cast<int64_t>(size) * count > length) return;
    const StockRowIndex& rows = IndexSearchedRows();
    for (int i = 0; i < count; ++i) {
        const BYTE* item = answer + 36 + size * i;
        const StockCode code = LoadUnaligned<StockCode>(item);
        int row = -1;
        const StockInfo* stock = rows.Find(code, &row);
        if (!stock) continue;
        if (row >= GetRowCount()) break;
        FillRowExtendedStats(row, stock, GetPriceUnitOfCode(&stock->m_code),
                             static_cast<WORD>(GetPriceDecimalsEx(&stock->m_code)), stock->m_lPrevClose, answer, item,
                             nullptr, kAnswerCellFlags);
    }
    AutoSizeColumns();
    RedrawGrid();
}

void CVqGridTable::FillRowFromRealtime(int row, const StockInfo* stock, LONG unit, WORD decimals, LONG prevClose,
                                       const BYTE* body, const BYTE* head, const void* highlight, WORD flags) {
    if (!stock) return;
    const WORD type = stock->m_code.m_wMarket;
    // Loaded ahead of the dispatch, before any filler runs for this market type.
    LoadNegativeIndexGroup(type, TRUE);
    const WORD marketClass = type & 0xF000;
    // The top four bits give the class: 0x5A01 gives 0x5000. The order of the tests matters:
    // futures classes go first, even for a type that IsStockIndexType accepts, while an index type
    // of class 0x8000 or 0x2000 goes to FillRowIndex. Classes not named here fall to FillRowStock.
    if (marketClass == 0x4000 || marketClass == 0x5000)
        FillRowFutures(row, stock, unit, decimals, prevClose, body, head, highlight, flags);
    else if (IsStockIndexType(type))
        FillRowIndex(row, stock, unit, decimals, prevClose, body, head, highlight, flags);
    else if (marketClass == 0x8000)
        FillRowForex(row, stock, unit, decimals, prevClose, body, head, highlight, flags);
    else if (marketClass == 0x2000)
        FillRowHongKong(row, stock, unit, decimals, prevClose, body, head, highlight, flags);
    else
        FillRowStock(row, stock, unit, decimals, prevClose, body, head, highlight, flags);
}
