// A column definition of the catalogue: the caption and six display
// properties of one column id, the width last saved to the property file,
// and the upper title a two-level header draws over this column and its
// members (definitions it does not own).
//
// Column mask bits above the cell-record mask bits: 0x100 sign removed,
// 0x200 up/down mark, 0x400 decimal font, 0x800 sign kept, 0x1000 data
// cells in the column's colour; 0x10000 text, 0x20000 / 0x40000 number,
// 0x80000 date (text), 0x100000 not sortable; 0x2000000, 0x4000000 and
// 0x8000000 bar cells; 0x200000 fixed field, 0x400000 best fit, 0x800000
// absolute values in numeric sorting, 0x10000000 two-level header member.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/CString.h"

#define COLMASK_SIGN_AUTO 0x100
#define COLMASK_ARROW 0x200
#define COLMASK_DECIMAL 0x400
#define COLMASK_SIGN_KEEP 0x800
#define COLMASK_COLUMN_COLOR 0x1000
#define COLMASK_SORT_TEXT 0x10000
#define COLMASK_SORT_INT 0x20000
#define COLMASK_SORT_FLOAT 0x40000
#define COLMASK_SORT_DATE 0x80000
#define COLMASK_NO_SORT 0x100000
#define COLMASK_FIXED_FIELD 0x200000
#define COLMASK_BEST_FIT 0x400000
#define COLMASK_SORT_ABS 0x800000
#define COLMASK_BAR_HORZ 0x2000000
#define COLMASK_BAR_VERT 0x4000000
#define COLMASK_BAR 0x8000000
#define COLMASK_TWO_LEVEL 0x10000000

constexpr int kDefaultCellMask = 0x75;
constexpr int kDefaultCellFormat = 0x26;
// The mask a grid item reads when it has none: the base of every column mask.
constexpr int kDefaultColumnMask = 0x75;

// The custom-column dialog's description of a new column.
struct ColumnDefRecord {
    CString caption;
    int cellMask = -1;
    int cellFormat = -1;
    int columnMask = -1;
    int headerFormat = -1;
    int width = 8;
};

class CColumnDef {
public:
    // The caption is the id in decimal until registration replaces it; a
    // cell mask or cell format of -1 takes the default.
    CColumnDef(int id, int cellMask, int cellFormat, int columnMask, int headerFormat, int colorId, int width);
    explicit CColumnDef(const ColumnDefRecord& record);

    CString m_caption;
    int32_t m_cellMask;
    int32_t m_cellFormat;
    int32_t m_columnMask;
    int32_t m_headerFormat;
    int32_t m_colorId = -1;
    int8_t m_width;
    int8_t m_configuredWidth;
    CString m_upperTitle;
    std::vector<CColumnDef*> m_members;  // not owned
};
