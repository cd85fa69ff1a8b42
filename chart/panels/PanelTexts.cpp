/*
 * Turns numbers into CString through the chart's formatters and moves a table's scroll row by key.
 * The wrappers differ only in the type of value they take.
 */
#include "chart/panels/PanelTexts.h"

#include <cstdint>

#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "chart/framework/VqView.h"
#include "platform/ui/Dc.h"

namespace paneltext {

PenSpec FramePen() { return PenSpec(6, 1, 1, EnvColour(kHorizontal), EnvColour(kVertical)); }

CEnvValueItem* FontItem(SHORT id) { return GetEnvironment()->FindFontItem(id); }

CString Price(LONG value, LONG reference, LONG unit, SHORT decimals, WORD flags) {
    char out[64];
    // The text is formatted in the local buffer, and the CString keeps its own copy after the
    // buffer is gone.
    return CString(CVqDrawObj::FormatPrice(value, reference, unit, decimals, out, sizeof(out), flags));
}

CString Long(DWORD value, LONG reference, LONG unit, SHORT decimals, WORD flags) {
    char out[64];
    return CString(CVqDrawObj::FormatLong(value, reference, unit, decimals, out, sizeof(out), flags));
}

CString Double(double value, LONG reference, LONG unit, SHORT decimals, WORD flags) {
    char out[64];
    return CString(CVqDrawObj::FormatDouble(value, reference, unit, decimals, out, sizeof(out), flags));
}

CString WidePrice(int64_t value, LONG reference, LONG unit, SHORT decimals, WORD flags) {
    return FormatSignedWideText(value, reference, unit, decimals, flags);
}

CString Empty() { return Price(0, 0, 1, 0); }

CString HkCount(double value) {
    // Both limits are exclusive: exactly 1,000,000 is still shown as 1000 thousands, and exactly
    // 1000 as a whole number.
    if (value > 1000000.0) return Double(value, 0, 1000000, 2) + "M";
    if (value > 1000.0) return Double(value, 0, 1000, 2) + "K";
    return Double(value, 0, 1, 0);
}

int ScrollRowByKey(CDrawRTable& table, UINT key, CVqView* host) {
    // A negative scroll position on either axis refuses the key.
    if (table.m_arrCellTexts.empty() || table.m_nDataRows <= 0 || table.m_ptScroll.x < 0 || table.m_ptScroll.y < 0)
        return 0;
    int row = table.m_ptScroll.y;
    switch (key) {
        case VK_UP:
            if (--row < 0) return 0;
            break;
        case VK_DOWN:
            if (++row >= table.m_nDataRows) return 0;
            break;
        case VK_LEFT:
            if (table.m_nGroups < 2) return 0;
            // With 10 rows a group, Left takes row 12 to 2. Row 2 would become -8 and is brought
            // back to 2.
            row -= table.m_nRows;
            if (row < 0) row += table.m_nRows;
            break;
        case VK_RIGHT:
            if (table.m_nGroups < 2) return 0;
            row += table.m_nRows;
            if (row > table.m_nDataRows && table.m_nRows > 0) row %= table.m_nRows;
            break;
        default: return 0;
    }
    CVqView* view = host ? host : table.GetOwnHost();
    CRect cell;
    // The old cell must be found and invalidated before SetScrollPos, because its rectangle comes
    // from the current scroll position.
    if (view && table.GetCellRect(table.m_ptScroll.x, table.m_ptScroll.y, cell)) {
        table.m_rcPrev = cell;
        view->RedrawObject(&table);
    }
    // Without any view the row still moves and only the repaints are left out.
    table.SetScrollPos(view, table.m_ptScroll.x, row);
    if (view) {
        table.m_rcPrev = table.m_rect;
        view->RedrawObject(&table);
    }
    return 1;
}

}  // namespace paneltext
