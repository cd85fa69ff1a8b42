/*
 * Builds a column definition either from separate values or from the custom-column dialog's
 * record, replacing a cell mask or cell format of -1 with its default.
 */
#include "grid/ColumnDef.h"

namespace {
int OrDefault(int value, int fallback) { return value == -1 ? fallback : value; }
}  // namespace

// Column mask, header format and colour id keep a -1, unlike the two cell values:
// GetColumnDisplayFlags needs the -1 in the column mask to work out the default bits.
CColumnDef::CColumnDef(int id, int cellMask, int cellFormat, int columnMask, int headerFormat, int colorId,
                       int width)
    : m_caption(CString::Formatted("%i", id)),
      m_cellMask(OrDefault(cellMask, kDefaultCellMask)),
      m_cellFormat(OrDefault(cellFormat, kDefaultCellFormat)),
      m_columnMask(columnMask),
      m_headerFormat(headerFormat),
      m_colorId(colorId),
      m_width(static_cast<int8_t>(width)),
      m_configuredWidth(static_cast<int8_t>(width)) {}

CColumnDef::CColumnDef(const ColumnDefRecord& record)
    : m_caption(record.caption),
      m_cellMask(OrDefault(record.cellMask, kDefaultCellMask)),
      m_cellFormat(OrDefault(record.cellFormat, kDefaultCellFormat)),
      m_columnMask(record.columnMask),
      m_headerFormat(record.headerFormat),
      m_width(static_cast<int8_t>(record.width)),
      m_configuredWidth(static_cast<int8_t>(record.width)) {}
