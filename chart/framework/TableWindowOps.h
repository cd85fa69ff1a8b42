// The table windows of report pages. A page keeps one table window per family
// of report kinds (quote lists, block lists, the hot-block analysis (kind
// 144) whose blocks the block-analysis commands rank, detail tables, the
// other analysis tables) and reuses it for every later switch to a
// kind of that family. When the page's host switches to a report kind, the
// page that shows the table is found (the page itself when it is linked or
// in a split page, else the page of the family's template), and the table
// becomes that page's main table, attached to it and showing the host's
// description. A table belongs to the page whose field holds it, even while
// another page shows it; it goes with that page.
//
// The table windows themselves live with the report grids: the program
// installs how they are made, shown and asked for their current report tab.
// Without that nothing is made (page tests that do not need tables).
#pragma once

#include <functional>
#include <vector>

#include "app/StockParam.h"
#include "chart/framework/RequestPackets.h"
#include "platform/CString.h"

class CArchive;
class CWnd;
struct StockInfo;

enum TableFamily : int {
    kQuoteTable = 0,
    kBlockTable,
    kBlockAnalysisTable,
    kDetailTable,
    kAnalysisTable,
    kTableFamilyCount
};

// The block commands of a block report's page menu ("从板块中删除", "导出").
constexpr UINT kRemoveFromBlockCommand = 30044;
constexpr UINT kExportBlockCommand = 30064;

struct TableWindowOps {
    // A new table window of the family, created as a child of parent with
    // the description, an empty rectangle and control id 101; null when it
    // could not be created (nothing is left behind then).
    std::function<CWnd*(int family, const CStockParam& description, CWnd* parent)> create;
    // The page becomes the table's parent and the owner of its grid; the
    // table shows the description and fills the page.
    std::function<void(CWnd* table, CWnd* page, const CStockParam& description)> show;
    // The description of the table's current report tab; false when none.
    std::function<bool(CWnd* table, CStockParam& description)> currentReportTab;
    // The grid window of the table; null when it has none.
    std::function<CWnd*(CWnd* table)> grid;
    // The stock of the table's current row; null when it has none.
    std::function<const StockInfo*(CWnd* table)> currentStock;
    // The stocks of the table's selected rows (the current row when none is
    // selected); empty when it has none.
    std::function<std::vector<StockInfo*>(CWnd* table)> selectedStocks;
    // The stocks of the rows the table shows and of the row after them.
    std::function<std::vector<StockInfo*>(CWnd* table)> rowStocks;
    // Writes the table's rows to the file (type 0 text, 1 spreadsheet text,
    // 2 picture); false when nothing was written (the table has said why).
    std::function<bool(CWnd* table, const char* path, int type)> exportRows;
    // The table's current report tab takes the name (empty: none).
    std::function<void(CWnd* table, const char* name)> nameReportTab;
    // A block or market command of the page that shows the table, with the
    // description it made, offered to the table first; non-zero when the
    // table took it (that answer is the command's result).
    std::function<int(CWnd* table, UINT command, CWnd* page, const CStockParam& description)> takeCommand;
    // The table's 雷 column is refilled for its current page (the
    // information paths arrived).
    std::function<void(CWnd* table)> refreshInfoMine;
    // The table's grid takes the stocks as its rows (a list handed in by a
    // plug-in or an outside program) and asks for them.
    std::function<void(CWnd* table, const std::vector<const StockInfo*>& stocks)> showStocks;
    // The table asks for the rows on screen again.
    std::function<void(CWnd* table)> request;
    // Opens the stock's page from the table as Enter on its row does (a
    // block index entry its block); false when the table could not.
    std::function<bool(CWnd* table, const StockCode& code, CWnd* page)> openStock;
    // The table's grid state in a page file: stored or loaded through the
    // archive (its has-settings byte, then the grid's settings).
    std::function<void(CWnd* table, CArchive& ar)> serializeGrid;
    // The report tab definition of a tab name in a tab set (the user's tab
    // file first, else the shipped one); empty when neither has it.
    std::function<CString(const char* tabSet, const char* name)> reportTabDefinition;
    // A table filling a pane of a multi-pane page: no report tab strip, its
    // grid showing the column group (null: the grid's own), listing the
    // description.
    std::function<void(CWnd* table, const char* columnGroup, const CStockParam& description)> showInPane;
    // The table's grid keeps the other table window as its linked table.
    std::function<void(CWnd* table, CWnd* linked)> linkTable;
    // The table's grid hands its current block to its linked table (check:
    // not when that table lists the block already); 0 when nothing was
    // handed over.
    std::function<int(CWnd* table, BOOL check)> showLinkedBlock;
    // The table's request for the rows on screen joins a page's request
    // group (its packets and the stocks to push) instead of going out alone.
    std::function<void(CWnd* table, int serial, RequestPacketList& packets, RequestStockList& codes)> appendRequests;
};

// Installs the operations; the previous ones.
TableWindowOps SetTableWindowOps(TableWindowOps ops);
const TableWindowOps& GetTableWindowOps();
