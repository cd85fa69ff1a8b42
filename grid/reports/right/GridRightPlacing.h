// CGridRightPlacing: the 配 panel's table ("[个股-右小图配]"): one line per
// ex-rights event of the stock, from the local ex-rights records, as
// "yy/mm/dd 10送B 10配P 配价Q元 10派D元" with the parts of zero amounts left
// out and trailing zeros trimmed. One column (11090), no header row.
#pragma once

#include <vector>

#include "grid/reports/right/GridRightBase.h"

struct ExRightsRecord;

class CGridRightPlacing : public CGridRightBase {
public:
    CGridRightPlacing();

    void LoadColumns(const char* columnSetName) override;
    // Only header cells are left undrawn: the first event, in row 0 of the
    // headerless table, is drawn like the others.
    BOOL IsInertCell(CDC* dc, int row, int column, CRect rect, GridItem& item, CGridColumn* columnObject) override;

    // The rows become the stock's events (rows of an earlier stock beyond
    // them go); the number of event rows.
    int ShowEvents(const StockCode& code);
    // One event's line.
    static CString FormatEvent(const ExRightsRecord& record);

    BOOL DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position, CGridColumn* columnObject,
                      int32_t* cellFormat, CFont* font, CFont* decimalFont, GridItem& item,
                      const GridCellStyle* style) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    void FitEventColumn();
};
