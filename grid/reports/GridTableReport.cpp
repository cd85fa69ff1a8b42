/*
 * Runs a quote table whose rows come from a stock list, with columns and captions read from
 * setting files and sorting that the server can do. SetStockParam drives a load: it stores the
 * parameter, collects the stocks into m_stockList, drops unusable entries and rebuilds the grid.
 * Header clicks, ranking commands and ranking keys change the shared sort fields and then call
 * RequestSorted. LoadColumns reads those fields to place the ranking column, so they must be set
 * before it runs. While IsSortColumnMoved holds, the list is filled with null placeholders and
 * refreshes go to RequestSorted instead of the base class.
 */
#include "grid/reports/GridTableReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "chart/framework/PageHostFrame.h"
#include "data/KindNavigation.h"
#include "data/MarketRegistry.h"
#include "grid/table/MarketMenus.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "grid/GridColumn.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ScrollBar.h"
#include "platform/Profile.h"

IMPLEMENT_DYNCREATE(CGridTableReport, CWnd)

namespace {

constexpr int kRankingPageKind = 272;
// The row-number icon of the shared 16-pixel list.
constexpr int kRowNumberIcon = 9;
// The order in which the keys step through the rankings of page kind 272; ResetSortState starts
// that page on the first entry.
const int kRankingCycle[] = {10057, 10070, 10051, 10060, 10067, 10071};

// The ranking menu's records, in the profile's order.
std::vector<RankingMenuRecord> ReadRankingItems() {
    std::vector<RankingMenuRecord> items;
    for (const CString& key : GetProfileKeyNames(kRankingMenuSection, GetMainProfilePath())) {
        // Keys that ReadRankingRecord refuses are left out, so the result can be shorter than the
        // section, or empty.
        RankingMenuRecord item{};
        if (ReadRankingRecord(key, item)) items.push_back(item);
    }
    return items;
}

// The type as lower-case hex without padding: 0x1201 gives "1201". The cast through int16_t
// sign-extends types from 0x8000 up, so 0x9100 prints as "ffff9100" and only its last four digits
// are kept.
CString MarketCodeText(WORD type) {
    char text[16];
    std::snprintf(text, sizeof text, "%0x", static_cast<unsigned>(static_cast<int>(static_cast<int16_t>(type))));
    CString code(text);
    return code.GetLength() > 4 ? code.Right(4) : code;
}

// The stock-list service of a page frame; until page frames carry their
// own, one process-wide service answers.
CFrameDataSinkBase* StockListService() {
    // The active page frame comes first, then the fallback sink, then a service created on first
    // use and kept for the life of the process. The result is therefore not null.
    if (CPageHostFrame* frame = GetActivePageHost()) return frame;
    if (CFrameDataSinkBase* sink = GetFallbackDataSink()) return sink;
    static CFrameDataSinkBase* service = new CFrameDataSinkBase;
    return service;
}

// Whether part lies in name at a position allowed by its stars.
bool PartMatches(const std::string& name, std::string part) {
    // A leading star demands at least one character before the match, a trailing star at least one
    // after it. "*BC*" matches "ABCD" but not "ABC", where the match touches the end; "BC" without
    // stars matches both.
    const bool leading = !part.empty() && part.front() == '*';
    if (leading) part.erase(0, 1);
    const bool trailing = !part.empty() && part.back() == '*';
    if (trailing) part.pop_back();
    for (size_t at = name.find(part, leading ? 1 : 0); at != std::string::npos; at = name.find(part, at + 1)) {
        if (!trailing || at + part.size() < name.size()) return true;
        if (at + 1 > name.size()) break;
    }
    return false;
}

}  // namespace

const std::vector<int>& QuoteReportDefaultColumns() {
    static const std::vector<int> columns = {10075, 10058, 10047, 10076, 10048, 10049, 10050, 10051, 10052, 10053,
                                             10054, 10055, 10056, 10057, 10067, 10122, 10070, 10059, 10060};
    return columns;
}

CString GetColumnSetFilePath() { return GetDirectory(DIR_SETTING) + "TableColGroup.cfg"; }

// Returns the column ids of a set in the order of the file. Text from a semicolon on is cut off,
// so "10057;note" gives 10057, and an entry left empty is skipped. Callers take an empty result to
// mean that the set does not exist.
std::vector<int> ReadColumnSet(const char* name) {
    std::vector<int> ids;
    const CString path = GetColumnSetFilePath();
    for (const auto& [key, value] : GetProfileSectionPairs(name, path)) {
        CString text = value.GetLength() > 1023 ? value.Left(1023) : value;
        const int cut = text.Find(';');
        if (cut >= 0) text = text.Left(cut);
        if (text.IsEmpty()) continue;
        ids.push_back(std::atoi(text));
    }
    return ids;
}

// Returns the index of the section that fits best, or -1. For code "1201" a section naming "1201"
// wins at once, "120*" comes next, and "1***" counts only while nothing else has matched. The
// block name is tried only when the market code found nothing.
int MatchColumnMapSection(const std::vector<CString>& sections, CString marketCode, CString blockName) {
    int match = -1;
    // Codes of fewer than four digits take no part in the market match.
    if (marketCode.GetLength() > 3) {
        marketCode.MakeUpper();
        const CString group = marketCode.Left(3) + "*";
        const CString classWide = marketCode.Left(1) + "***";
        for (size_t i = 0; i < sections.size(); ++i) {
            const CString& section = sections[i];
            // The code is searched for inside the section name, so one section can serve several
            // markets.
            if (section.Find(marketCode) >= 0) return static_cast<int>(i);
            if (section.Find(group) >= 0) match = static_cast<int>(i);
            else if (section.Find(classWide) >= 0 && match == -1) match = static_cast<int>(i);
        }
    }
    if (match != -1 || blockName.IsEmpty()) return match;
    // Only the block name is raised to upper case, not the section names, so Latin letters in a
    // section name must be upper case to match.
    blockName.MakeUpper();
    const std::string name(blockName.GetString(), static_cast<size_t>(blockName.GetLength()));
    for (size_t i = 0; i < sections.size(); ++i) {
        const std::string section(sections[i].GetString(), static_cast<size_t>(sections[i].GetLength()));
        size_t start = 0;
        // A section name is a comma-separated list of parts, and one matching part is enough.
        while (start <= section.size()) {
            size_t end = section.find(',', start);
            if (end == std::string::npos) end = section.size();
            if (PartMatches(name, section.substr(start, end - start))) return static_cast<int>(i);
            start = end + 1;
        }
    }
    return -1;
}

CGridTableReport::CGridTableReport() {
    GetColumnSetName(m_columnSetName, "缺省");
    m_pagedRows = TRUE;
}

int CGridTableReport::OnCreate(LPCREATESTRUCT createStruct) {
    if (CVqGridTable::OnCreate(createStruct) == -1) return -1;
    // The report pages through the table window's own bars: the grid's
    // bars get the widest range and stay hidden.
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 2147483647, 0, 0, 0};
        ::SetScrollInfo(GetSafeHwnd(), bar, &info, FALSE);
        ::ShowScrollBar(GetSafeHwnd(), bar, FALSE);
    }
    return 0;
}

BOOL CGridTableReport::IsInertCell(CDC* dc, int row, int column, CRect rect, GridItem& item,
                                   CGridColumn* columnObject) {
    // Only the top left cell, and only while column 10073 lies there, is handled here. It returns
    // TRUE even when the icon list is missing or too short to draw from.
    if (row != 0 || column != 0 || !columnObject || columnObject->m_id != 10073)
        return CVqGridTable::IsInertCell(dc, row, column, rect, item, columnObject);
    // The 序 header shows the shared list's row-number icon instead of its caption.
    const auto* icons = static_cast<const CImageList*>(GetEnvironment()->m_pFormulaImageList);
    if (icons && icons->GetImageCount() > kRowNumberIcon) {
        const CPoint at(rect.left + (rect.Width() - 16) / 2, rect.top + (rect.Height() - 16) / 2);
        icons->Draw(dc, kRowNumberIcon, at, ILD_TRANSPARENT);
    }
    return TRUE;
}

void CGridTableReport::OnSize(UINT type, int cx, int cy) {
    CVqGridTable::OnSize(type, cx, cy);
    int fixedHeight = 0;
    for (int row = 0; row < GetFixedRowCount(); ++row) fixedHeight += GetRowHeight(row);
    // The height left for data rows: 500 pixels with 20 taken by fixed rows leave 480. A change of
    // width alone gives the same figure and returns early, so it causes no new request.
    const int area = std::max(0, cy - fixedHeight);
    if (area == m_pageAreaHeight) return;
    m_pageAreaHeight = area;
    // A new height makes a new page size: page again, keeping the focus stock.
    if (m_stockList.size() > static_cast<size_t>(GetFixedRowCount())) {
        BuildPageTable(static_cast<int>(m_stockList.size()), GetAbsoluteFocusRow(), 0);
        RefreshRequest(-1, -1, 1, 0);
    }
}

// The position may be null, as AppendMarketKind passes it, when the caller does not want the
// stock's place in the list.
void CGridTableReport::CollectParamStocks(const CStockParam* param, int* count, std::vector<StockInfo*>* list,
                                          int* position) {
    *count = 0;
    StockListService()->GetStockList(param, *count, list, position);
}

// Returns 3 when the same list is already shown and nothing was done, otherwise 1. A null
// parameter loads the stored one again.
int CGridTableReport::SetStockParam(const CStockParam* param, void* extra) {
    m_ownStockRow = -1;
    if (param) {
        const LONG kind = param->GetListKind();
        // Block lists (kinds 0x200 and 0x300) are loaded again even for an equal parameter. For
        // other kinds every byte of the structure counts, and the rows must already exist for the
        // load to be skipped.
        if (kind != 0x200 && kind != 0x300 && std::memcmp(param, &m_stockParam, sizeof(CStockParam)) == 0 &&
            GetRowCount() > GetFixedRowCount())
            return 3;
        StoreStockParam(*param);
    }
    // By now the new parameter is stored, although no list is loaded without an active page.
    if (!GetActivePageHost()) return 1;
    ResetStockList();
    // The own block's members are marked in the code column.
    RefreshSelfSelectedStockMap();
    ApplyColumnCaptionMap(&m_stockParam);
    int count = 0;
    CollectParamStocks(&m_stockParam, &count, &m_stockList, &m_ownStockRow);
    const LONG kind = m_stockParam.GetListKind();
    const bool block = kind == 0x200 || kind == 0x300;
    // The copy must be taken here, because the next step may replace the entries of m_stockList
    // with nulls.
    if (block) m_blockStockList = m_stockList;
    // Rows sorted by the server are not known yet, so only empty places are kept: one for each
    // fixed row and one for each collected stock.
    if (IsSortColumnMoved()) m_stockList.assign(static_cast<size_t>(GetFixedRowCount() + count), nullptr);
    const WORD type = m_stockParam.m_code.m_wMarket;
    // The list of market 0x1201 also takes in kinds 0x1206 and 0x120B, each only if the market has
    // it.
    if (type == 0x1201) {
        AppendMarketKind(6);
        AppendMarketKind(11);
    }
    if (count > 0) {
        if (IsIndexFuturesMarket(type))
            if (StockInfo* reference = FindStockEx("1B0300", 0x1100, SEARCH_CODE, false)) m_stockList.push_back(reference);
        // Going backwards keeps the indexes still to be visited valid after an erase. Null entries
        // stay, since they are the places of fixed rows or of rows awaiting the sorted answer;
        // only stocks without a market or code are dropped.
        for (size_t i = m_stockList.size(); i-- > 0;) {
            const StockInfo* stock = m_stockList[i];
            if (stock && (stock->m_code.m_wMarket == 0 || stock->m_code.m_szCode[0] == 0))
                m_stockList.erase(m_stockList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    } else {
        ClearStockList();
    }
    RebuildAfterLoad();
    ResetSortState();
    // The base class is called for its effects; its result does not change the value returned.
    return CVqGridTable::SetStockParam(param, extra) ? 1 : 1;
}

int CGridTableReport::AppendMarketKind(int kind) {
    if (!GetActivePageHost()) return 0;
    CStockParam param;
    param.Zero();
    param.m_code.m_wMarket = static_cast<WORD>(0x1200 | kind);
    if (!MarketHasKind(param.m_code.m_wMarket)) return 0;
    // The growth of the list is returned, measured from its size before the call.
    const size_t before = m_stockList.size();
    int count = 0;
    CollectParamStocks(&param, &count, &m_stockList, nullptr);
    return static_cast<int>(m_stockList.size() - before);
}

// Both tests together accept one type only, 0x4501.
BOOL CGridTableReport::IsIndexFuturesMarket(WORD type) { return (type & 0xFFF0) == 0x4500 && (type & 0xF) == 1; }

void CGridTableReport::ApplyColumnCaptionMap(const CStockParam* param) {
    // Cleared first, so that every early return below leaves the grid without overrides from the
    // former list.
    m_captionOverrides.clear();
    if (!param) return;
    const CString code = MarketCodeText(param->m_code.m_wMarket);
    const LONG kind = param->GetListKind();
    // Only block lists are matched by name; for other kinds the market code alone decides.
    const CString blockName = kind == 0x200 || kind == 0x300 ? param->GetName32() : CString();
    if (code.IsEmpty() && blockName.IsEmpty()) return;
    const CString path = GetDirectory(DIR_SETTING) + "TableColMap.cfg";
    const std::vector<CString> sections = GetProfileSectionNames(path);
    if (sections.empty()) return;
    const int match = MatchColumnMapSection(sections, code, blockName);
    if (match < 0) return;
    const CString& section = sections[static_cast<size_t>(match)];
    // The keys of the section are column ids and their values the captions; an empty caption adds
    // no override.
    for (const CString& key : GetProfileKeyNames(section, path)) {
        CString value = GetPrivateProfileCString(section, key, "", path);
        if (value.GetLength() > 127) value = value.Left(127);
        if (!value.IsEmpty()) m_captionOverrides.emplace(static_cast<uint16_t>(std::atoi(key)), value);
    }
}

void CGridTableReport::LoadColumns(const char* columnSetName) {
    RemoveColumns(-1, -1);
    // The ranking column is remembered only while a sort column is set; it is no part of the saved
    // set and has to be added again after every load.
    const int ranking = m_sortColumn >= 0 ? m_rankingColumn : -1;
    CString name = columnSetName ? columnSetName : "";
    if (name.IsEmpty()) GetColumnSetName(name, "缺省");
    m_columnSetName = name;
    const std::vector<int> ids = name.IsEmpty() || name == "缺省" ? std::vector<int>() : ReadColumnSet(name);
    if (!ids.empty()) {
        for (int id : ids) AddColumn(id);
    } else {
        // A set that is missing or empty falls back to the built-in columns, and the default name
        // is saved as the current choice.
        SaveColumnSetName("缺省");
        for (int id : QuoteReportDefaultColumns()) AddColumn(id);
    }
    // Inserted right after the fixed columns, which is the index StartRanking and ResetSortState
    // give m_sortColumn.
    if (ranking != -1) InsertColumnAt(GetFixedColumnCount(), ranking);
    CVqGridTable::LoadColumns(columnSetName);
}

void CGridTableReport::SaveColumnSet() {
    CString name;
    GetColumnSetName(name, "缺省");
    // Only a set that already has entries in the file is written, so the built-in columns do not
    // turn into a stored set.
    if (ReadColumnSet(name).empty()) return;
    // One write replaces the whole section: the file never holds the set
    // half written.
    CString lines;
    char line[32];
    for (int index = 0; index < ColumnCount(); ++index) {
        const CGridColumn* column = m_columns[static_cast<size_t>(index)];
        if (!column) continue;
        // WritePrivateProfileSection wants each "index=id" entry ended by a null and one more null
        // after the last. The first entry of the default columns would be "0=10075".
        std::snprintf(line, sizeof line, "%i=%i", index, column->m_id);
        lines += line;
        lines += '\0';
    }
    // The length is given explicitly because a copy from a plain C string would stop at the first
    // embedded null.
    std::string block(lines.GetString(), static_cast<size_t>(lines.GetLength()));
    block.push_back('\0');
    WritePrivateProfileSection(name, block.data(), GetColumnSetFilePath());
    SaveColumnSetName(name);
}

// Direction -1 is a plain click: it flips the order on the current sort column, or starts a new
// column in descending order. Another direction sets the order and leaves the sort column as it
// is.
void CGridTableReport::OnFixedRowClick(const CellId& cell, int direction) {
    if (m_sortColumn >= 0) {
        // The reload below ends in ResetSortState, which can overwrite both sort fields, so they
        // are saved here and put back afterwards.
        const int16_t column = m_sortColumn;
        const BYTE ascending = m_sortAscending;
        CStockParam copy = m_stockParam;
        // The changed byte makes the comparison in SetStockParam fail; with an equal parameter it
        // could return 3 without loading anything.
        ++copy.m_code.m_szCode[0];
        SetStockParam(&copy, nullptr);
        m_sortColumn = column;
        m_sortAscending = ascending;
    }
    if (direction == -1) {
        if (cell.col == m_sortColumn) {
            m_sortAscending = m_sortAscending ? 0 : 1;
        } else {
            m_sortColumn = static_cast<int16_t>(cell.col);
            m_sortAscending = 0;
        }
    } else {
        m_sortAscending = static_cast<BYTE>(direction);
    }
    if (!IsLocallySorted()) {
        // The rows come sorted from the server: the fixed rows plus the
        // former list (its fixed entries included), all empty, until the
        // sorted answer sets the count.
        const size_t entries = m_stockList.size();
        m_stockList.assign(static_cast<size_t>(GetFixedRowCount()) + entries, nullptr);
    }
    RedrawGrid();
    RequestSorted(m_sortColumn, -1, TRUE);
}

void CGridTableReport::StartRanking(int columnId) {
    // Both fields must be set before LoadColumns, which reads them to insert the ranking column at
    // this index.
    m_sortColumn = static_cast<int16_t>(GetFixedColumnCount());
    m_rankingColumn = columnId;
    LoadColumns(m_columnSetName);
    AutoSizeColumns();
    RedrawGrid();
    RequestSorted(m_sortColumn, -1, TRUE);
}

void CGridTableReport::OnRankingCommand(UINT command) {
    for (const RankingMenuRecord& item : ReadRankingItems()) {
        // Each record has two commands, the first for descending and the second for ascending
        // order. The first record that fits is used, and a command found in none does nothing.
        if (item.firstCommand != static_cast<int32_t>(command) && item.secondCommand != static_cast<int32_t>(command))
            continue;
        m_sortAscending = item.secondCommand == static_cast<int32_t>(command) ? 1 : 0;
        StartRanking(item.columnId);
        return;
    }
}

int CGridTableReport::NextRankingColumn(BOOL forward) {
    std::vector<int> cycle;
    // The fixed cycle applies only on page kind 272 and only while the current ranking is one of
    // its columns; otherwise the ranking menu's records give the order.
    const bool builtIn = m_stockParam.m_lId == kRankingPageKind &&
                         std::find(std::begin(kRankingCycle), std::end(kRankingCycle), m_rankingColumn) !=
                             std::end(kRankingCycle);
    if (builtIn) {
        cycle.assign(std::begin(kRankingCycle), std::end(kRankingCycle));
    } else {
        for (const RankingMenuRecord& item : ReadRankingItems()) cycle.push_back(item.columnId);
    }
    // A single entry is returned without checking that it is the current column.
    if (cycle.size() == 1) return cycle.front();
    auto at = std::find(cycle.begin(), cycle.end(), m_rankingColumn);
    // This also covers an empty cycle; the caller then treats the key as an ordinary one.
    if (at == cycle.end()) return -1;
    const size_t index = static_cast<size_t>(at - cycle.begin());
    const size_t n = cycle.size();
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: stepping back
    // from index 0 of 6 gives 5, the last column.
    return cycle[forward ? (index + 1) % n : (index + n - 1) % n];
}

void CGridTableReport::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (m_rankingColumn != -1) {
        // Shift+8 counts as the multiply key, which steps backwards; the divide key and 0xBF step
        // forwards.
        if (key == '8' && (GetKeyState(VK_SHIFT) & 0x8000)) key = VK_MULTIPLY;
        if (key == VK_MULTIPLY || key == VK_DIVIDE || key == 0xBF) {
            const int next = NextRankingColumn(key != VK_MULTIPLY);
            if (next != -1) {
                StartRanking(next);
                return;
            }
        }
    }
    CVqGridTable::OnKeyDown(key, repeat, flags);
}

void CGridTableReport::ResetSortState() {
    // The base class resets first, so that the ranking page's own start, column 10057 in
    // descending order, is what remains.
    CVqGridTable::ResetSortState();
    if (m_stockParam.m_lId == kRankingPageKind) {
        m_sortColumn = static_cast<int16_t>(GetFixedColumnCount());
        m_rankingColumn = 10057;
        m_sortAscending = 0;
    }
}

void CGridTableReport::RefreshRequest(int a, int b, int c, int d) {
    // A sorted list has its rows chosen by the server, so the caller's arguments are dropped and
    // the sorted rows are asked for instead.
    if (IsSortColumnMoved()) RequestSorted(m_sortColumn, -1, TRUE);
    else CVqGridTable::RefreshRequest(a, b, c, d);
}

void CGridTableReport::OnVisibleRowsChanged(int, int) {
    // Scrolling needs the same choice as RefreshRequest; the visible range itself is not used
    // here.
    if (IsSortColumnMoved()) RequestSorted(m_sortColumn, -1, TRUE);
    else CVqGridTable::RefreshRequest(-1, -1, TRUE, 0);
}

CString CGridTableReport::GetTitle() {
    switch (m_stockParam.m_code.m_wMarket) {
    case 0x1101: return "上海Ａ股报价表";
    case 0x1102: return "上海Ｂ股报价表";
    case 0x1103: return "上海国债报价表";
    case 0x1201: return "深圳Ａ股报价表";
    case 0x1202: return "深圳Ｂ股报价表";
    case 0x1203: return "深圳国债报价表";
    default: return CVqGridTable::GetTitle();
    }
}

void CGridTableReport::RebuildRows() {
    GridSetup setup;
    setup.flags = kSetupRowsFromList;
    SetupGrid(setup);
}
