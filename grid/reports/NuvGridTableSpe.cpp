/*
 * Turns a server ranking into the rows of a three-column grid. A ranking descriptor has to be set
 * first, by SetRanking or ShowRankingRow, because requests, titles, the value column's mask and
 * the check of incoming blocks all depend on it. Three entry points then parse compact, paged or
 * combined answers, and all end in Fill, which accepts only the descriptor's kind, resolves codes
 * to stocks and writes the cells. MoveFocusFrom stands apart and carries the selected cell over
 * from a neighbouring grid.
 */
#include "grid/reports/NuvGridTableSpe.h"

#include <algorithm>
#include <cstring>

#include "app/NumberFormat.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "grid/GridColumn.h"

IMPLEMENT_DYNCREATE(CNuvGridTableSpe, CVqGridTable)

namespace {

constexpr int kNameColumn = 10047;
constexpr int kPriceColumn = 10049;
// The position of kRankingValueColumn in the list that LoadColumns adds; a change of the column
// order there has to be matched here.
constexpr int kValueColumnIndex = 2;
constexpr UINT kSignedValueMask = 0x20875;    // number, the sign kept
constexpr UINT kUnsignedValueMask = 0x20175;  // number, the sign removed

}  // namespace

CNuvGridTableSpe::CNuvGridTableSpe() { SetReportKey("[综合排名报表]"); }

int CNuvGridTableSpe::OnCreate(LPCREATESTRUCT createStruct) {
    if (CVqGridTable::OnCreate(createStruct) == -1) return -1;
    m_defaultRowHeight = kRankingRowHeight;
    return 0;
}

// The set name is ignored, as the columns are fixed. The old ones are removed first, so a repeated
// call does not add duplicates.
void CNuvGridTableSpe::LoadColumns(const char*) {
    RemoveColumns(0, ColumnCount());
    for (int id : {kNameColumn, kPriceColumn, kRankingValueColumn}) AddColumn(id);
    RebuildColumnIndex();
    GetColumn(kValueColumnIndex);  // the cells are painted with the column's mask
}

// Fetching the value column also sets it up: the mask is recomputed from the current ranking and
// the column pointed at m_valueMask. Some callers rely on this and drop the result.
CGridColumn* CNuvGridTableSpe::GetColumn(int index) {
    CGridColumn* column = CVqGridTable::GetColumn(index);
    if (!column || index != kValueColumnIndex || !m_ranking) return column;
    const bool unsigned_ = m_ranking->index == 7 || m_ranking->index == 8;
    m_valueMask = unsigned_ ? kUnsignedValueMask : kSignedValueMask;
    if (column->mask != &m_valueMask) {
        // A mask the column made for itself is given back first.
        if (column->m_ownedValues & CGridColumn::kOwnsMask) {
            delete reinterpret_cast<int32_t*>(column->mask);
            // The column must lose its ownership flag here, since its mask will now point at a
            // member of this grid, which may not be deleted.
            column->m_ownedValues &= static_cast<uint8_t>(~CGridColumn::kOwnsMask);
        }
        column->mask = &m_valueMask;
    }
    return column;
}

void CNuvGridTableSpe::SetRanking(std::unique_ptr<RankingDescriptor> ranking) {
    if (!ranking) return;
    m_ranking = std::move(ranking);
    m_ranking->owner = this;
    // Called for its side effect, so that the value column takes the new ranking's mask at once.
    GetColumn(kValueColumnIndex);
}

void CNuvGridTableSpe::UpdateTitle(const RankingBlock& block) {
    if (!m_ranking) return;
    // An empty result means the kind has no title of its own making here, and the descriptor's
    // title stays.
    const CString title = FastRankingTitle(block.kind, block.minutes);
    if (!title.IsEmpty()) m_ranking->title = title;
}

int CNuvGridTableSpe::OnRankingBlock(const BYTE* block, int length, int index) {
    RankingBlock read;
    if (!m_ranking || !ReadRankingBlock(block, length, kRankingHeadSize, read)) return -1;
    return Fill(read, index, false);
}

int CNuvGridTableSpe::OnPagedRankingAnswer(const BYTE* block, int length, int index) {
    RankingBlock read;
    if (!m_ranking || !ReadRankingBlock(block, length, kPagedRankingHead, read)) return -1;
    return Fill(read, index, true);
}

// Works in two passes, because the final row count is known only after the codes are resolved, and
// the rows must exist before cells are written. A paged block sizes the grid for the whole report
// and fills just its page: with 2 fixed rows, total 100, firstRow 20 and 10 entries there are 102
// rows, of which 22 to 31 are filled. Returns 0 when no entry found a stock.
int CNuvGridTableSpe::Fill(const RankingBlock& block, int index, bool paged) {
    if (block.kind != static_cast<WORD>(m_ranking->kind)) return -1;
    UpdateTitle(block);
    const CellId focus = GetFocusCell();
    const int fixed = GetFixedRowCount();
    const int first = paged ? block.firstRow : 0;
    if (paged) m_firstRow = block.firstRow;
    const size_t size = static_cast<size_t>(fixed + (paged ? block.total : static_cast<int>(block.entries.size())));
    // Every row loses its former stock, so rows outside a newly arrived page hold null until their
    // own page comes.
    m_stockList.assign(size, nullptr);
    struct Placed {
        int row;
        const StockInfo* stock;
        const RankingEntry* entry;
    };
    std::vector<Placed> placed;
    for (const RankingEntry& entry : block.entries) {
        if (entry.market == 0) continue;
        StockCode code{};
        code.m_wMarket = entry.market;
        std::memcpy(code.m_szCode, entry.code, sizeof code.m_szCode);
        StockInfo* stock = FindStock(&code, false);
        if (!stock) continue;
        // Counting placed stocks rather than entries closes the gaps that skipped entries would
        // leave.
        const int row = fixed + first + static_cast<int>(placed.size());
        // Stops a page that runs past the announced total: with total 25 and firstRow 20, only
        // five entries are placed.
        if (row >= static_cast<int>(m_stockList.size())) break;
        m_stockList[static_cast<size_t>(row)] = stock;
        placed.push_back({row, stock, &entry});
    }
    // The compact list was sized for all entries, so skipped ones are cut off the end: nine
    // entries with one unknown code leave eight rows.
    if (!paged) m_stockList.resize(static_cast<size_t>(fixed) + placed.size());
    const int rows = static_cast<int>(m_stockList.size());
    if (rows != GetRowCount()) SetRowCount(rows);
    if (placed.empty()) return 0;
    // The focus was noted before the resize and is restored only if that cell still exists.
    if (IsValidCell(focus.row, focus.col)) SetFocusCell(focus.row, focus.col);
    for (const Placed& p : placed) {
        FillRowFromStock(p.row, p.stock, 1);
        // The price and the ranking value come from the block and are written after the general
        // row fill, so that they replace what it put into those columns.
        SetPriceCell(p.row, p.stock, p.entry->price);
        SetCellString(p.row, kRankingValueColumn, FormatRankingValue(index, p.entry->value).GetString(), kCellById,
                      nullptr);
    }
    AutoSizeColumns();
    if (GetSafeHwnd()) ExpandColumnsToFit();
    RedrawGrid();
    return static_cast<int>(placed.size());
}

void CNuvGridTableSpe::SetPriceCell(int row, const StockInfo* stock, LONG price) {
    const LONG unit = GetPriceUnitOfCode(&stock->m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code));
    // No trade yet: the reference price, without a sign.
    const CString text = price == 0
                             ? FormatSignedLongText(stock->m_lPrevClose, stock->m_lPrevClose, unit, decimals, 0)
                             : FormatSignedLongText(price, stock->m_lPrevClose, unit, decimals, 0);
    SetCellString(row, kPriceColumn, text.GetString(), kCellById, nullptr);
}

int CNuvGridTableSpe::RowsPerRanking() {
    CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
    if (!parent || !parent->GetParent()) return 9;
    return RankingRowsForHeight(GetGridClientRect().Height(), GetDefaultRowHeight());
}

std::vector<BYTE> CNuvGridTableSpe::MakeRankingRequest(BYTE serial, WORD market) {
    if (!m_ranking) return {};
    return BuildRankingRequest(serial, GetRequestKey(), market, RowsPerRanking());
}

BOOL CNuvGridTableSpe::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                              CCreateContext*) {
    return CVqGridTable::Create(rect, parent, id, style) != 0;
}

BOOL CNuvGridTableSpe::ShowRankingRow(int index) {
    std::unique_ptr<RankingDescriptor> ranking = CreateRankingDescriptor(index);
    if (!ranking) return FALSE;
    SetRanking(std::move(ranking));
    // Without a window the descriptor is kept and the set-up left out; that still counts as
    // success.
    if (!GetSafeHwnd()) return TRUE;
    // The title row until the first answer brings the ranking's rows.
    GridSetup setup;
    setup.rowCount = 1;
    // With the ranking already set, SetupGrid adds the title strip to this one fixed row, so
    // SetRanking has to come before it.
    setup.fixedRowCount = 1;
    SetupGrid(setup);
    Invalidate();
    return TRUE;
}

int CNuvGridTableSpe::TakeRankingAnswer(const BYTE* answer, int length) {
    if (!m_ranking) return -1;
    // A block that cannot be read is passed over, so it does not hide a later one of the right
    // kind. The first match is filled and ends the search.
    for (const std::vector<BYTE>& block : SplitRankingAnswer(answer, length)) {
        RankingBlock read;
        if (!ReadRankingBlock(block.data(), static_cast<int>(block.size()), kRankingHeadSize, read)) continue;
        if (read.kind == static_cast<WORD>(m_ranking->kind)) return Fill(read, m_ranking->index, false);
    }
    return -1;
}

int CNuvGridTableSpe::MoveFocusFrom(CWnd* previous, UINT key) {
    auto* grid = dynamic_cast<CVqGridTable*>(previous);
    if (!grid || grid == this || !::IsWindow(grid->GetSafeHwnd())) return 0;
    const CellId from = grid->GetFocusCell();
    if (!grid->IsValidCell(from.row, from.col)) return 0;
    const int fixed = GetFixedRowCount();
    const int last = GetRowCount() - 1;
    if (last < fixed) return 0;
    // An arrow key leaves a grid only at its edge: Down from the last row, Up from the first row
    // below the fixed ones. Anywhere else the result is 0 and nothing moves.
    if (key == VK_DOWN && from.row != grid->GetRowCount() - 1) return 0;
    if (key == VK_UP && grid->GetRowCount() > grid->GetFixedRowCount() && from.row != grid->GetFixedRowCount())
        return 0;
    // Up enters at the bottom and Down at the top. Another key keeps the row number, clamped to
    // the data rows: from row 12 into a grid whose last row is 8 lands on 8.
    int row = key == VK_UP ? last : key == VK_DOWN ? fixed : std::clamp(from.row, fixed, last);
    int column = std::max(from.col, GetFixedColumnCount());
    if (!IsValidCell(row, column)) {
        row = fixed;
        column = GetFixedColumnCount();
    }
    // Clears the other grid's focus cell so that only one grid shows a selection; from still holds
    // the old row, which is redrawn next.
    grid->SetFocusCell(-1, -1);
    grid->RedrawRow(from.row);
    SetFocusCell(row, column);
    RedrawGrid();
    SetFocus();
    grid->RedrawGrid();
    return 1;
}
