// A report grid's settings record (the column set last applied and the
// report's profile key), its text export into the SaveGridInfo folder, and
// the refresh of the 雷 column after the information paths arrived.
#include <algorithm>
#include <string>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/SystemUtils.h"
#include "grid/reports/VqGridTable.h"
#include "platform/Archive.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"

void CVqGridTable::SerializeSettings(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_tabTitle << m_reportKey;
        return;
    }
    CString title, key;
    ar >> title >> key;
    m_reportKey = key;
    if (!title.IsEmpty()) ApplyColumnSet(title);
}

void CVqGridTable::GetExportFolder(CString& folder) { folder = GetDirectory(DIR_SAVE_GRID_INFO); }

int CVqGridTable::ExportToText() {
    CString folder;
    GetExportFolder(folder);
    if (folder.IsEmpty()) return 0;
    files::CreateFolderTree(folder.view());
    // The title can come from a block name: only a plain file name inside
    // the folder is taken.
    CString name = GetTitle();
    // Separators would leave the folder: the title stays one name.
    std::string plain = name.GetString();
    for (size_t i = 0; i < plain.size(); i += std::max<size_t>(1, gbk::CharLength(plain, i)))
        if (plain[i] == '/' || plain[i] == '\\') plain[i] = '_';
    name = plain.c_str();
    SanitizeFileName(name);
    if (name.IsEmpty() || name == "." || name == "..") name = "报价表";
    return SaveToCsvFile(folder + name + ".TXT");
}

void CVqGridTable::RefreshInfoMineColumn(const GridPageEntry* page) {
    if (!page) return;
    const int fixedRows = GetFixedRowCount();
    try {
        SetRowCount(fixedRows + page->lastRow - page->firstRow + 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (m_focusCell.row < 0 && page->firstRow >= 0) m_focusCell = CellId{fixedRows, GetFixedColumnCount()};
    const int column = FindColumnIndex(10075);
    const bool sorted = IsSortColumnMoved() != FALSE;
    const int end = fixedRows + std::max(1, m_columnBlocks) * std::max(0, m_pages.m_rowsPerPage);
    for (int row = fixedRows, position = page->firstRow; row < GetRowCount() && row <= end && position <= page->lastRow;
         ++row, ++position) {
        const StockInfo* stock = sorted ? nullptr : GetRowRecord(position);
        CGridCell* cell = column >= 0 ? GetCell(row, column) : nullptr;
        if (!cell) continue;
        FillCellFromStock(row, column, cell, stock, position, 0);
        if (row == m_focusCell.row) cell->state = 0x22;
    }
    RedrawGrid();
}

