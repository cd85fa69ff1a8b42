#include "grid/reports/right/GridRightPlacing.h"

#include <algorithm>
#include <vector>

#include "data/ExRightsMap.h"
#include "data/ExRightsRecord.h"
#include "formula/FormulaText.h"
#include "platform/ui/Dc.h"

namespace {

constexpr int kEventColumn = 11090;
constexpr WORD kRowFlags = kCellById | kCellRedraw | kCellRecordWidth;
// Room for the cell painter's one-pixel text margins.
constexpr int kTextMargins = 4;
constexpr const char* kNoEventsText = "没有这只股票的除权配股资料";

// " 10送3" from " 10送%.3f" of 3.000: trailing zeros and a bare point go.
CString Part(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return TrimTrailingZeros(text);
}

}  // namespace

CGridRightPlacing::CGridRightPlacing() { SetSectionName("[个股-右小图配]"); }

void CGridRightPlacing::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    AddColumn(kEventColumn);
    RebuildColumnIndex();
}

BOOL CGridRightPlacing::IsInertCell(CDC*, int row, int, CRect, GridItem&, CGridColumn*) {
    return row < GetFixedRowCount();
}

CString CGridRightPlacing::FormatEvent(const ExRightsRecord& record) {
    const int date = record.m_nDate;
    CString line;
    line.Format("%02d/%02d/%02d", date / 10000 % 100, date / 100 % 100, date % 100);
    if (record.m_fBonus != 0) line += Part(" 10送%.3f", record.m_fBonus * 10.0);
    if (record.m_fRights != 0) line += Part(" 10配%.3f", record.m_fRights * 10.0);
    if (record.m_fRightsPrice != 0) line += Part(" 配价%.3f", record.m_fRightsPrice) + "元";
    if (record.m_fDividend != 0) line += Part(" 10派%.3f", record.m_fDividend * 10.0) + "元";
    return line;
}

// The column fills the panel, so the lines end at its right edge.
void CGridRightPlacing::FitEventColumn() {
    const int column = FindColumnIndex(kEventColumn);
    if (column < 0 || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() > 0) SetColumnWidth(column, client.Width());
}

void CGridRightPlacing::OnSize(UINT type, int cx, int cy) {
    CGridRightBase::OnSize(type, cx, cy);
    FitEventColumn();
}

// A line longer than the panel starts at its left edge: right-aligned, it
// would lose its date (the table has no horizontal bar); the end of its
// last amount goes instead.
BOOL CGridRightPlacing::DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                                     CGridColumn* columnObject, int32_t* cellFormat, CFont* font, CFont* decimalFont,
                                     GridItem& item, const GridCellStyle* style) {
    int32_t leftFormat = 0;
    void* const ownFormat = item.format;
    if (dc && row >= GetFixedRowCount()) {
        CFont* old = dc->SelectObject(font ? font : GetCellFont(row, column));
        const int width = dc->GetTextExtent(item.text).cx;
        if (old) dc->SelectObject(old);
        if (width > rect.Width() - kTextMargins) {
            leftFormat = static_cast<int32_t>(item.GetFormat() & ~static_cast<UINT>(DT_CENTER | DT_RIGHT));
            item.format = &leftFormat;
        }
    }
    const BOOL drawn = CGridRightBase::DrawTextCell(dc, row, column, rect, erase, position, columnObject, cellFormat,
                                                    font, decimalFont, item, style);
    item.format = ownFormat;
    return drawn;
}

int CGridRightPlacing::ShowEvents(const StockCode& code) {
    const int before = GetRowCount();
    SetFocusCell(-1, -1);
    ExRightsList events;
    GetExRightsRecords(&code, events);
    std::vector<CString> lines;
    for (const ExRightsRecord* event : events)
        if (event) lines.push_back(FormatEvent(*event));
    // An empty pane would read as a fault: it says that no event is held.
    const bool none = lines.empty();
    if (none) lines.push_back(kNoEventsText);
    int row = GetFixedRowCount();
    for (const CString& line : lines) {
        if (row < before) SetCellString(row, kEventColumn, line, kRowFlags, nullptr);
        else row = InsertRow(line, -1);
        if (row < 0) break;
        RedrawRow(row);
        ++row;
    }
    const int end = std::max(row, GetFixedRowCount());
    for (int stale = GetRowCount() - 1; stale >= end; --stale) DeleteRow(stale);
    FitEventColumn();
    if (GetSafeHwnd()) Invalidate();
    ResetScrollBars();
    return none ? 0 : end - GetFixedRowCount();
}
