// A report grid's column object: a cell record whose mask and format point
// into the column's catalogue definition (so a change reaches every grid
// showing the column and the property file), or into values the column owns
// when the id has no definition. Its param is the column itself.
#pragma once

#include <cstdint>

#include "controls/GridItem.h"

class CColumnDef;

class CGridColumn : public GridItem {
public:
    explicit CGridColumn(int id);
    ~CGridColumn();
    CGridColumn(const CGridColumn&) = delete;
    CGridColumn& operator=(const CGridColumn&) = delete;

    CColumnDef* GetColumnDef();
    CString GetCaption();
    int32_t* GetCellMaskPtr();
    int32_t* GetCellFormatPtr();
    // For cells: the definition's cell format (no lasting effect without
    // one); else the column's header format.
    void SetCellOrHeaderFormat(int format, BOOL forCells);
    // Width in characters: the definition's, or 7 without one.
    int GetWidth();
    void SetWidth(int characters);
    void ReleaseOwnedValues();

    // Width in characters of a pixel width, rounded up; the width stays
    // unchanged for a digit width that is not positive.
    static int PixelsToCharacters(int pixels, int digitWidth, int current);

    enum : uint8_t { kOwnsMask = 1, kOwnsFormat = 2 };
    uint8_t m_ownedValues = 0;
    uint16_t m_id;
    CColumnDef* m_pDef = nullptr;
    int32_t m_fitWidth = 0;
    float m_upperBound = 0;
    float m_lowerBound = 0;
};
