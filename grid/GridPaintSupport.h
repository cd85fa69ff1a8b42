// What the grid's painters share: the environment's colour and font items
// they draw with, pens made from line items, and small text helpers.
#pragma once

#include <cstdint>

#include "app/EnvItems.h"
#include "grid/ColumnDef.h"
#include "app/Environment.h"
#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "grid/VqGridCtrl.h"
#include "platform/ui/Dc.h"

class CGridColumn;

namespace gridpaint {

// Colour items of the environment.
enum : SHORT {
    kBackground = 4,
    kRising = 9,
    kFalling = 10,
    kLevel = 11,
    kHorizontalLine = 78,
    kVerticalLine = 79,
    kHighlightBack = 89,
    kHighlightText = 90,
    kSortedDescending = 95,
    kSortedAscending = 96,
    kHeaderText = 125,
    kFixedText = 126,
    kDynamicText = 127,
};

// Font slots of the environment.
enum : int {
    kSmallGraphTitleFont = 14,
    kFieldFont = 15,
    kFixedFont = 16,
    kDynamicFont = 17,
    kBigFont = 34,
    kCodeFont = 35,
};

// Height of a horizontal scroll bar, which the painted area reaches under.
constexpr int kHorzScrollBarHeight = 16;
// The colour of an item or cell that has none of its own.
constexpr COLORREF kDefaultColour = 0xFF000000;

inline const CLineAttr* Item(SHORT id) { return GetEnvironment()->FindColorItem(id); }

inline COLORREF ItemColor(SHORT id) {
    const CLineAttr* item = Item(id);
    return item ? item->GetColor() : RGB(0, 0, 0);
}

inline COLORREF Inverse(COLORREF colour) {
    return RGB(255 - GetRValue(colour), 255 - GetGValue(colour), 255 - GetBValue(colour));
}

inline CFont* SlotFont(int slot) {
    CEnvValueItem* item = GetEnvironment()->GetFontSlot(slot);
    return item ? item->font.get() : nullptr;
}

// A pen of the item's style, width and colour; dotted keeps the width and colour.
void MakeLinePen(CPen& pen, SHORT id, bool dotted);

inline void Line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// The text without its subscript marks.
CString WithoutSubscripts(CString text);

// A bar cell's background as the cell painter fills it: a highlighted cell
// in 加亮背景颜色, any other in 背景, each rectangle's edges moved by the
// grid-line style.
void FillBarCellBackground(CDC* dc, const CRect& rect, DWORD style, bool highlighted);

// The column object's mask; a missing column strips the sign only.
uint32_t ColumnMask(CGridColumn* column);

// Whether a text starts with a sign or a blank that sign stripping drops.
inline bool StartsWithSign(const CString& text) {
    return !text.IsEmpty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ');
}

// Whether the painter drops a data cell's leading sign or blank in a
// column of this mask: decimal-font columns unless they keep the sign,
// sign-removing columns, and columns that show direction by a triangle.
inline bool DataCellDropsSign(uint32_t mask) {
    return ((mask & COLMASK_DECIMAL) && !(mask & COLMASK_SIGN_KEEP)) || (mask & COLMASK_SIGN_AUTO) ||
           (mask & COLMASK_ARROW);
}

// A DC to draw or measure on: the one given, or else the grid's drawing
// surface (none when its window does not exist), given back at the end. A
// font given is selected meanwhile.
class DrawDcScope {
public:
    explicit DrawDcScope(CVqGridCtrl* grid, CDC* given = nullptr, CFont* font = nullptr) : m_grid(grid), m_dc(given) {
        if (!m_dc && grid->GetDrawWindow()->GetSafeHwnd()) m_dc = m_own = grid->GetDrawDC();
        if (m_dc && font) m_oldFont = m_dc->SelectObject(font);
    }
    ~DrawDcScope() {
        if (m_oldFont) m_dc->SelectObject(m_oldFont);
        if (m_own) m_grid->ReleaseDC(m_own);
    }
    DrawDcScope(const DrawDcScope&) = delete;
    DrawDcScope& operator=(const DrawDcScope&) = delete;
    CDC* Get() const { return m_dc; }

private:
    CVqGridCtrl* m_grid;
    CDC* m_dc;
    CDC* m_own = nullptr;
    CFont* m_oldFont = nullptr;
};

}  // namespace gridpaint
