// Changes a report grid makes to its list and to block files on behalf of
// its quote-table window: stocks appended to the list, the selected rows
// taken out of a block, and the export of the list as a text file.
#include "grid/reports/VqGridTable.h"

#include <algorithm>
#include <set>

#include "app/Environment.h"
#include "data/StockInfo.h"
#include "platform/ui/CommonDialogs.h"

int CVqGridTable::AddStocks(const std::vector<const void*>& stocks, BYTE) {
    int added = 0;
    if (m_stockList.size() < static_cast<size_t>(GetFixedRowCount()))
        m_stockList.resize(static_cast<size_t>(GetFixedRowCount()), nullptr);
    for (const void* entry : stocks) {
        auto* stock = static_cast<StockInfo*>(const_cast<void*>(entry));
        if (!stock || std::find(m_stockList.begin(), m_stockList.end(), stock) != m_stockList.end()) continue;
        m_stockList.push_back(stock);
        ++added;
    }
    if (added > 0) {
        RebuildRows();
        RefreshRequest(-1, -1, 1, 0);
    }
    return added;
}

std::vector<StockInfo*> CVqGridTable::GetSelectedRowStocks() {
    std::set<int> rows;
    for (const auto& [cell, id] : m_selectedCells)
        if (cell.first >= GetFixedRowCount()) rows.insert(cell.first);
    if (rows.empty() && m_focusCell.row >= GetFixedRowCount()) rows.insert(m_focusCell.row);
    std::vector<StockInfo*> stocks;
    for (int row : rows)
        if (const StockInfo* stock = GetRowStock(row)) stocks.push_back(const_cast<StockInfo*>(stock));
    return stocks;
}

int CVqGridTable::DeleteSelectionFromBlock(const char* blockName) {
    if (!blockName || !*blockName) return 0;
    const std::vector<StockInfo*> stocks = GetSelectedRowStocks();
    CEnvironment* environment = GetEnvironment();
    if (stocks.empty() || !environment) return 0;
    // The grid follows the file only when the file was rewritten.
    if (environment->UpdateStocksInBlock(blockName, stocks, FALSE) <= 0) return 0;
    auto removed = [&](const StockInfo* entry) {
        return entry && std::find(stocks.begin(), stocks.end(), entry) != stocks.end();
    };
    std::erase_if(m_blockStockList, removed);
    const size_t before = m_stockList.size();
    std::erase_if(m_stockList, removed);
    const int count = static_cast<int>(before - m_stockList.size());
    m_selectedCells.clear();
    RebuildRows();
    RedrawGrid();
    return count;
}

int CVqGridTable::ExportToTextFile(int) {
    CString name = GetTitle();
    name += ".csv";
    CFileDialog dialog(FALSE, "csv", name, OFN_HIDEREADONLY, "逗号分隔文件 (*.csv)|*.csv|文本文件 (*.txt)|*.txt||", this);
    if (dialog.DoModal() != IDOK) return 0;
    return SaveToCsvFile(dialog.GetPathName()) ? 1 : 0;
}
