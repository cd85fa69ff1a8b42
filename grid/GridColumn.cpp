/*
 * Sets up the column objects that a grid works through. The constructor points mask and format
 * into the shared catalogue definition, or at heap integers of its own when the id has none, and
 * writes defaults where the value is still -1. The accessors go through GetColumnDef, which
 * retries a failed lookup, so a definition added later is picked up by them but not by mask and
 * format. The bits in m_ownedValues tell ReleaseOwnedValues what to delete.
 */
#include "grid/GridColumn.h"

#include "grid/ColumnCatalogue.h"

namespace {
constexpr int kWidthWithoutDef = 7;
constexpr int kDefaultHeaderFormat = 21;  // centred, vertically centred, word break
}  // namespace

CGridColumn::CGridColumn(int id) : m_id(static_cast<uint16_t>(id)) {
    m_pDef = FindColumnDef(id);
    int32_t* maskValue = nullptr;
    if (m_pDef) {
        maskValue = &m_pDef->m_columnMask;
    } else {
        maskValue = new int32_t(-1);
        m_ownedValues |= kOwnsMask;
    }
    // The default is written through the pointer, so with a definition it lands in the definition,
    // and the next column built for this id finds it set.
    if (*maskValue == -1) *maskValue = kDefaultCellMask | GetColumnKindBits(id) | GetColumnSortBits(id);
    mask = reinterpret_cast<UINT*>(maskValue);

    int32_t* formatValue = nullptr;
    if (m_pDef) {
        formatValue = &m_pDef->m_headerFormat;
    } else {
        formatValue = new int32_t(-1);
        m_ownedValues |= kOwnsFormat;
    }
    if (*formatValue == -1) *formatValue = kDefaultHeaderFormat;
    format = formatValue;

    text = GetColumnCaption(id);
    backColor = GetColumnBackColor(id);
    textColor = GetColumnTextColor(m_pDef ? m_pDef->m_colorId : -1);
    param = reinterpret_cast<LPARAM>(this);
}

CGridColumn::~CGridColumn() { ReleaseOwnedValues(); }

void CGridColumn::ReleaseOwnedValues() {
    if (m_ownedValues & kOwnsMask) delete reinterpret_cast<int32_t*>(mask);
    if (m_ownedValues & kOwnsFormat) delete static_cast<int32_t*>(format);
    // Nulling the pointers and clearing the bits makes a second call, such as the destructor's,
    // delete nothing.
    if (m_ownedValues & kOwnsMask) mask = nullptr;
    if (m_ownedValues & kOwnsFormat) format = nullptr;
    m_ownedValues = 0;
}

CColumnDef* CGridColumn::GetColumnDef() {
    if (!m_pDef) m_pDef = FindColumnDef(m_id);
    return m_pDef;
}

CString CGridColumn::GetCaption() {
    CColumnDef* def = GetColumnDef();
    return def ? def->m_caption : GetColumnCaption(m_id);
}

int32_t* CGridColumn::GetCellMaskPtr() {
    CColumnDef* def = GetColumnDef();
    return def ? &def->m_cellMask : ::GetCellMaskPtr(m_id);
}

int32_t* CGridColumn::GetCellFormatPtr() {
    CColumnDef* def = GetColumnDef();
    return def ? &def->m_cellFormat : ::GetCellFormatPtr(m_id);
}

void CGridColumn::SetCellOrHeaderFormat(int value, BOOL forCells) {
    if (forCells) {
        *GetCellFormatPtr() = value;
    } else if (format) {
        *static_cast<int32_t*>(format) = value;
    }
}

int CGridColumn::GetWidth() {
    CColumnDef* def = GetColumnDef();
    return def ? def->m_width : kWidthWithoutDef;
}

void CGridColumn::SetWidth(int characters) {
    if (CColumnDef* def = GetColumnDef()) def->m_width = static_cast<int8_t>(characters);
}

int CGridColumn::PixelsToCharacters(int pixels, int digitWidth, int current) {
    if (digitWidth <= 0) return current;
    // 50 pixels at 7 per digit give 7 plus 1 for the remainder, so 8.
    return pixels / digitWidth + (pixels % digitWidth ? 1 : 0);
}
