/*
 * Keeps a grid showing one page of a single stock's records, while the records themselves stay in
 * the subclass's store. A stock parameter binds the table to a private copy of the stock entry;
 * until then no page is drawn and no request is built. Setting up the grid opens the last page,
 * and drawing a page sizes the rows, has the subclass fill them by record number, then fits the
 * columns to the texts. Header clicks reorder the store and draw the page again. Appended records
 * first widen the page table and are then drawn, either as a new page or as a single row.
 */
#include "grid/reports/detail/GridTableDetailBase.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "app/Environment.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/FrameDataAccess.h"
#include "grid/GridColumn.h"
#include "grid/reports/detail/DetailColumnBlocks.h"
#include "chart/framework/PageFrames.h"
#include "chart/framework/PageHostView.h"
#include "platform/ByteReader.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

namespace {
constexpr WORD kDetailCellFlags = kCellById | kCellRedraw | kCellRecordWidth;  // 0x15
constexpr DWORD kLineBits = 0x400F;
constexpr DWORD kNoLinesMultiBlock = 0x4001;
}  // namespace

CGridTableDetailBase::CGridTableDetailBase(CWnd* host) {
    m_pagedRows = TRUE;
    m_hostWindow = host;
    // The table opens at its newest records: that page shows a whole screen.
    m_pages.m_fullLastPage = true;
}

CGridTableDetailBase::~CGridTableDetailBase() = default;

const void* CGridTableDetailBase::GetCurrentStock() {
    // The result points into m_stockRecord, which is rebuilt on every call, so a caller that keeps
    // the pointer sees its contents change with the next call.
    if (!m_stock) return nullptr;
    m_stockRecord = m_stock->ToRecord();
    return &m_stockRecord;
}

int CGridTableDetailBase::SetStockParam(const CStockParam* param, void* extra) {
    if (!param) return CVqGridTable::SetStockParam(param, extra);
    StoreStockParam(*param);
    // When the lookup finds nothing, m_stock stays null and the next parameter gets another try.
    // The base class receives the parameter in every case, bound or not.
    if (!m_stock) {
        // Only a known stock binds the table; the placeholder never does.
        if (const StockInfo* found = FindStock(&param->m_code, false)) {
            m_stock = std::make_unique<StockInfo>();
            m_stock->CopyFrom(*found);
        }
    }
    return CVqGridTable::SetStockParam(param, extra);
}

LONG CGridTableDetailBase::PriceUnit() const { return m_stock ? GetPriceUnitOfCode(&m_stock->m_code) : 1; }

WORD CGridTableDetailBase::PriceDecimals() const {
    return m_stock ? static_cast<WORD>(GetPriceDecimalsEx(&m_stock->m_code)) : 2;
}

// Layout: type at byte 0, serial at 2, key at 4, code at 8, count at 16, and the code again from
// 20. Bytes not written stay zero. The second copy has 8 bytes up to the end of the packet, so
// StockCode must not be larger than that.
std::vector<BYTE> CGridTableDetailBase::MakeCodeRequest(WORD type, BYTE serial, uint32_t key, const StockCode& code) {
    std::vector<BYTE> packet(28, 0);
    StoreUnaligned<uint16_t>(packet.data(), type);
    packet[2] = serial;
    StoreUnaligned<uint32_t>(packet.data() + 4, key);
    std::memcpy(packet.data() + 8, &code, sizeof code);
    StoreUnaligned<int16_t>(packet.data() + 16, 1);
    std::memcpy(packet.data() + 20, &code, sizeof code);
    return packet;
}

BYTE* CGridTableDetailBase::MakeTickRequest(int* total, BYTE serial, int* length,
                                            std::vector<const StockInfo*>* collected, RequestPackets* packets) {
    *length = 0;
    // Both outputs are zeroed before the stock test, so a null return comes with a length of 0.
    if (total) *total = 0;
    const StockInfo* stock = GetStockRecord();
    if (!stock) return nullptr;
    if (collected) collected->push_back(stock);
    // Just the top four bits of the market word decide: 0x2100 would pass, 0x1100 would not.
    // Without a packet list the push request is left out and the history request is still made.
    if ((stock->m_code.m_wMarket & 0xF000) == 0x2000 && packets)
        packets->packets.push_back(MakeCodeRequest(0x0A06, serial, GetRequestKey(), stock->m_code));
    const std::vector<BYTE> request = MakeCodeRequest(0x0601, serial, GetRequestKey(), stock->m_code);
    BYTE* packet = new BYTE[request.size()];
    std::memcpy(packet, request.data(), request.size());
    *length = static_cast<int>(request.size());
    return packet;
}

void CGridTableDetailBase::SetDetailCell(int row, int id, const char* text) {
    SetCellString(row, id, text, kDetailCellFlags, nullptr);
}

// ---- pages ----------------------------------------------------------------------------------

void CGridTableDetailBase::ShowRowRange(const GridPageEntry* page) {
    // Page rows count the fixed rows too. With one fixed row, a page of 41 to 60 gives 60 - 41 + 1
    // + 1 = 21 grid rows, and grid row 1 shows record 41. If the rows cannot be allocated, the
    // page is not filled.
    if (!page || !m_stock) return;
    const int fixedRows = GetFixedRowCount();
    try {
        SetRowCount(page->lastRow - page->firstRow + 1 + fixedRows);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (m_focusCell.row < 0) m_focusCell = CellId{fixedRows, GetFixedColumnCount()};
    CPageHostFrame* frame = GetActivePageHost();
    const LONG unit = PriceUnit();
    const WORD decimals = PriceDecimals();
    const LONG prevClose = PrevClose();
    for (int row = fixedRows, number = page->firstRow; row < GetRowCount() && number <= page->lastRow;
         ++row, ++number) {
        // Texts are emptied first because FillDetailRow may return 0 without writing, and the row
        // would then still show a record of the page before.
        for (int column = 0; column < GetColumnCount(); ++column)
            if (CGridCell* cell = GetCell(row, column)) {
                cell->text.Empty();
                if (row == m_focusCell.row) cell->state = 0x22;
            }
        FillDetailRow(row, number, frame, unit, decimals, prevClose);
    }
    FitColumnsToTexts();
    RedrawGrid();
}

void CGridTableDetailBase::FitColumnsToTexts() {
    // Each column as wide as its caption and the texts just written; the
    // report grid's own fitting would spread the whole client over them,
    // which side-by-side column blocks do not have.
    for (int index = 0; index < GetColumnCount(); ++index) {
        CGridColumn* column = GetColumn(index);
        // A fit width of 0 means nothing was measured since the last fitting, and the column keeps
        // its width. Setting it back to 0 after use lets the next page measure afresh, so a column
        // can also become narrower.
        if (!column || column->m_fitWidth <= 0) continue;
        column->SetWidth(column->m_fitWidth);
        column->m_fitWidth = 0;
        ResetColumnWidth(index);
    }
    if (GetSafeHwnd()) ResetScrollBars();
}

int CGridTableDetailBase::SetupGrid(const GridSetup& setup) {
    const int result = CVqGridTable::SetupGrid(setup);
    if (result && m_pagedRows && (setup.flags & kSetupBlankRows) && ShowsLastPageFirst()) {
        // The last record in row space: 50 records under one fixed row end at row 50. With no
        // records the result falls inside the fixed rows and the step is skipped.
        const int last = setup.rowCount + GetFixedRowCount() - 1;
        if (last >= GetFixedRowCount() && m_pages.GetPageCount() > 0) {
            // A focus row of -1 makes ShowRowRange put the focus on the first data cell of the
            // page it draws.
            m_focusCell = CellId{-1, -1};
            SetCurrentPage(last, TRUE);
            const int page = m_pages.m_currentPage;
            // On the last page the scroll position is one past the page index, so the last of four
            // pages, index 3, gives 4. A single page stays at 0.
            if (GetSafeHwnd()) SetScrollPos32(SB_VERT, page > 0 && page == m_pages.GetPageCount() - 1 ? page + 1 : page);
        }
    }
    return result;
}

void CGridTableDetailBase::ShowCurrentPage() {
    if (const GridPageEntry* page = m_pages.GetCurrentPage()) ShowRowRange(page);
}

BOOL CGridTableDetailBase::ExtendLastPage(int added) {
    // Read before any rows are added, since a new page changes the count and the comparison would
    // then fail for a viewer who was on the last page. A viewer on an earlier page is left there.
    const bool onLast = m_pages.m_currentPage == m_pages.GetPageCount() - 1;
    if (m_pages.GetPageCount() == 0) {
        // The first record of an empty table: a table of one page.
        BuildPageTable(GetFixedRowCount() + added, -1, 0);
        return TRUE;
    }
    if (!m_pages.AddRowsToLastPage(added)) return FALSE;
    UpdateScrollBarsForPages();
    if (onLast) {
        m_pages.m_currentPage = m_pages.GetPageCount() - 1;
        ShowCurrentPage();
    }
    return TRUE;
}

void CGridTableDetailBase::AppendRecordRow(int number) {
    // The page's lastRow must already include the new record, so the page table has to be extended
    // before this is called.
    const GridPageEntry* page = m_pages.GetCurrentPage();
    // Only a row on the page in view is drawn now.
    if (!page || number < page->firstRow || number > page->lastRow) return;
    const int row = InsertRow("", -1);
    if (row < 0) return;
    FillDetailRow(row, number, GetActivePageHost(), PriceUnit(), PriceDecimals(), PrevClose());
    RedrawGrid();
}

int CGridTableDetailBase::FillDetailRow(int, int, CPageHostFrame*, LONG, WORD, LONG) { return 0; }

void CGridTableDetailBase::SortDetailRows(int) { ShowCurrentPage(); }

// ---- sorting ----------------------------------------------------------------------------------

BOOL CGridTableDetailBase::IsColumnSortable(int row, int column) {
    return row < GetFixedRowCount() && GetColumn(column) != nullptr;
}

void CGridTableDetailBase::OnFixedRowClick(const CellId& cell, int direction) {
    if (cell.col < 0 || !GetColumn(cell.col)) return;
    CWaitCursor wait;
    // A direction of -1 toggles: the first click on a column gives ascending, the next on the same
    // column descending. Another value is stored as the flag itself and leaves m_sortColumn as it
    // was.
    if (direction == -1) {
        if (cell.col == m_sortColumn) {
            m_sortAscending = m_sortAscending ? 0 : 1;
        } else {
            m_sortAscending = 1;
            m_sortColumn = static_cast<int16_t>(cell.col);
        }
    } else {
        m_sortAscending = static_cast<BYTE>(direction);
    }
    RedrawGrid();
    if (const int id = SortColumnId()) SortDetailRows(id);
}

int CGridTableDetailBase::SortColumnId() {
    CGridColumn* column = m_sortColumn >= 0 ? GetColumn(m_sortColumn) : nullptr;
    return column ? column->m_id : 0;
}

// order[k] is the old index of the record that moves to place k. Keys 5, 3, 5 give 1, 0, 2
// ascending and 0, 2, 1 descending: equal keys keep their store order both ways.
void CGridTableDetailBase::SortOrder(const std::vector<double>& keys, std::vector<size_t>& order) const {
    order.resize(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const bool ascending = m_sortAscending != 0;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return ascending ? keys[a] < keys[b] : keys[a] > keys[b];
    });
}

int CGridTableDetailBase::ClearSort(BOOL) {
    if (m_sortColumn != -1) {
        m_sortColumn = -1;
        m_sortState.Reset();
        RedrawGrid();
        return TRUE;
    }
    // SendMessage returns after the message has been handled, so the active page host is asked for
    // after the switch, not before.
    if (CWnd* main = AfxGetMainWnd()) {
        main->SendMessage(WM_MDINEXT, 0, 0);
        // The page goes back to where the trader came from.
        if (CPageHostFrame* frame = GetActivePageHost())
            if (CPageHostView* page = frame->GetActiveCutPage()) page->OnBackKey(VK_ESCAPE);
    }
    return TRUE;
}

// ---- window ----------------------------------------------------------------------------------

void CGridTableDetailBase::SetColumnBlockCount(int count) {
    // The page table needs the same block count as the grid, because it sets how many records a
    // page holds. The style change touches bits 0 to 3 and 14 and keeps the rest, such as bits a
    // subclass constructor has set.
    m_columnBlocks = std::max(1, count);
    m_pages.m_blockCount = m_columnBlocks;
    m_style = (m_style & ~kLineBits) | kNoLinesMultiBlock;
}

int CGridTableDetailBase::DecideColumnBlocks() {
    CPageHostFrame* frame = GetParentChildFrame();
    DetailFrameFacts facts;
    facts.hasFrame = frame != nullptr;
    if (frame) {
        facts.splitOrMultiPane = IsSplitPageFrame(frame) != FALSE;
        facts.templateId = frame->m_nPageId;
    }
    facts.optionBits = GetEnvironment()->IsOptionSet(0x84) != 0;
    return DetailColumnBlocks(m_blockPreset, facts);
}

int CGridTableDetailBase::OnCreate(LPCREATESTRUCT createStruct) {
    if (CVqGridTable::OnCreate(createStruct) == -1) return -1;
    // The preset is read at this point, so a subclass has to set it before the window is created,
    // for instance in its constructor.
    SetColumnBlockCount(DecideColumnBlocks());
    return 0;
}

void CGridTableDetailBase::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // F1 and F2 switch between the related tables: the page decides which.
    if ((key == VK_F1 || key == VK_F2) && GetKeyState(VK_CONTROL) >= 0) {
        if (CPageHostView* page = GetHostPageView()) {
            page->PageWindow()->SendMessage(WM_KEYDOWN, key, 0);
            return;
        }
    }
    CVqGridTable::OnKeyDown(key, repeat, flags);
}
