// The cell painters: fixed cells, scrollable text cells and bar cells, with
// the fills, frames, sign triangles and colours of each case.
#include <algorithm>
#include <cstdlib>

#include "controls/EnvironmentPainting.h"
#include "grid/ColumnDef.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/GridTextMarkup.h"
#include "grid/VqGridCtrl.h"
#include "platform/SysColors.h"

using namespace gridpaint;

namespace {

// Fills of the painters, as edge moves of the cell rectangle for the
// grid-line styles 0x4, 0x2, 0x8 and 0x1 in that order.
enum FillCase {
    // The order of these values is the row order of kFills, so a new case needs its row at the
    // same place.
    kFixedSelectedBack,
    kFixedSelected,
    kFixedErase,
    kTextHighlightBack,
    kTextHighlight,
    kTextErase,
    kTextUpdate,
    kBarHighlight,
    kBarSorted,
    kBarErase,
};

// Signed pixels added to the left, top, right and bottom edge; a positive right or bottom makes
// the fill larger, a positive left or top makes it smaller.
struct EdgeMoves {
    int8_t l, t, r, b;
};

// Rows follow FillCase and columns follow LineStyleIndex. For example kFixedErase with style 0x2
// is {0, 0, 2, 0}, which turns the rectangle 10, 20, 90, 40 into 10, 20, 92, 40.
constexpr EdgeMoves kFills[][4] = {
    {{0, 0, -1, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 2, 1}},
    {{0, 0, -1, 0}, {0, 1, 1, -1}, {0, 0, 0, 0}, {0, 1, 1, -1}},
    {{0, 0, 0, 1}, {0, 0, 2, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}},
    {{0, 0, 0, 1}, {-1, 0, 1, 0}, {0, 0, 0, 0}, {-1, 0, 1, 1}},
    {{0, 0, -1, 0}, {-1, 1, 1, -1}, {0, 0, -1, 0}, {-1, 1, 1, -1}},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}},
    {{0, 0, -1, 0}, {0, 1, 1, -1}, {0, 0, -1, 0}, {0, 1, 1, -1}},
    {{0, 0, -1, 0}, {-1, 1, 1, -1}, {0, 0, -1, 0}, {-1, 1, 1, -1}},
    {{0, -1, -1, 0}, {0, 1, 1, -1}, {0, 0, -1, 0}, {0, -1, 1, 0}},
    {{0, 0, -1, 0}, {0, 1, 1, -1}, {0, 0, -1, 0}, {0, 1, 1, -1}},
};

// The first bit found wins, so a style of 0x6 counts as 0x4. A style with none of the three bits
// falls into the same column as 0x1.
int LineStyleIndex(DWORD style) {
    if (style & 0x4) return 0;
    if (style & 0x2) return 1;
    if (style & 0x8) return 2;
    return 3;
}

void Fill(CDC* dc, const CRect& r, DWORD style, FillCase which, COLORREF colour) {
    const EdgeMoves& m = kFills[which][LineStyleIndex(style)];
    dc->FillSolidRect(CRect(r.left + m.l, r.top + m.t, r.right + m.r, r.bottom + m.b), colour);
}

}  // namespace

// Case and colour are chosen together because the edges differ too: with style 0x2 the highlight
// starts one pixel further left than the plain erase.
void gridpaint::FillBarCellBackground(CDC* dc, const CRect& rect, DWORD style, bool highlighted) {
    Fill(dc, rect, style, highlighted ? kBarHighlight : kBarErase, ItemColor(highlighted ? kHighlightBack : kBackground));
}

namespace {

// Sign colour of a scrollable value by its first character; '?' (a value
// still unknown) takes the plain text colour of scrollable cells.
SHORT SignColour(const CString& text, bool& down) {
    // Reset first, so that only a leading '-' leaves it true: "-1.5" gives kFalling and true,
    // "0.00" gives kLevel and false.
    down = false;
    if (text.IsEmpty()) return kLevel;
    switch (text[0]) {
    case '+':
        return kRising;
    case '-':
        down = true;
        return kFalling;
    case '?':
        return kDynamicText;
    default:
        return kLevel;
    }
}

// The column ids whose changed quotes are boxed.
bool IsQuoteUpdateColumn(int id) {
    switch (id) {
    case 10049: case 10050: case 10052: case 10057: case 10055: case 10056:
    case 10170: case 10175: case 10177: case 10178: case 10158: case 10159:
        return true;
    default:
        return false;
    }
}

// Text colour of a scrollable cell: the item's own, else the column's when
// the column asks for it, else the sign colour.
COLORREF DataTextColour(const GridItem& item, CGridColumn* column, uint32_t mask, COLORREF signColour) {
    // kDefaultColour marks an item that has no colour of its own.
    if (item.GetTextColor() != kDefaultColour) return item.GetTextColor();
    if (column) {
        // Either the mask bit or a definition whose m_colorId is not -1 brings in the column's
        // colour; a column without a definition can rely on the mask alone.
        const CColumnDef* def = column->GetColumnDef();
        if ((mask & COLMASK_COLUMN_COLOR) || (def && def->m_colorId != -1)) return column->GetTextColor();
    }
    return signColour;
}

// The painters replace an empty text by a single blank, so a blank counts as nothing shown here
// and gets no sign triangle.
bool IsShownValue(const CString& text) {
    return !text.IsEmpty() && text != " " && text != GetEmptyValueText();
}

// Selects a font for the length of a block and puts the former one back on each way out. A null
// font leaves the DC alone. The font must outlive the scope, and copying is barred because a
// second copy would restore twice.
class FontScope {
public:
    FontScope(CDC* dc, CFont* font) : m_dc(dc), m_old(font ? dc->SelectObject(font) : nullptr), m_set(font) {}
    ~FontScope() {
        if (m_set) m_dc->SelectObject(m_old);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    CDC* m_dc;
    CFont* m_old;
    bool m_set;
};

}  // namespace

namespace gridpaint {

// The pen passed in must not hold a GDI pen yet. Without a line item it becomes a solid red-brown
// line one pixel wide. A negative item width becomes 0, which GDI draws one pixel wide, and dotted
// overrides the item's own style.
void MakeLinePen(CPen& pen, SHORT id, bool dotted) {
    const CLineAttr* item = Item(id);
    const int width = item ? std::max(0, item->width) : 1;
    const int style = dotted ? PS_DOT : (item && item->style >= 0 ? item->style : PS_SOLID);
    pen.CreatePen(style, width, item ? item->GetColor() : RGB(128, 0, 0));
}

// Works on its own copy, so callers keep the tagged text beside the plain one: "H<sub>2</sub>O"
// gives "H2O".
CString WithoutSubscripts(CString text) {
    text.Replace("<sub>", "");
    text.Replace("</sub>", "");
    return text;
}

// A null column yields a usable mask, so callers can test bits without testing the pointer first.
uint32_t ColumnMask(CGridColumn* column) { return column ? column->GetMask() : COLMASK_SIGN_AUTO; }

}  // namespace gridpaint

COLORREF CVqGridCtrl::GetGridBackColor() { return ItemColor(kBackground); }

BOOL CVqGridCtrl::IsUpdateHighlightCell(const GridCellStyle* style, CGridColumn* columnObject) {
    constexpr DWORD kUpdateHighlightOption = 0x4000000;
    // A TRUE result implies that style and columnObject are not null; DrawTextCell relies on this
    // when it reads style->font and style->box.
    return style && columnObject && GetEnvironment()->TestOptionMask(kUpdateHighlightOption, 0) &&
           IsQuoteUpdateColumn(columnObject->m_id);
}

// Success means that columnObject is not null, so the painters use it without a test. If the
// caller brings a column object or a format, the item comes from GetDisplayItem; otherwise it
// comes from GetItem and the column is looked up. The item keeps a pointer to mask, which
// therefore has to live as long as the item is in use.
bool CVqGridCtrl::FillPaintItem(GridItem& item, UINT& mask, int row, int column, CGridColumn*& columnObject,
                                int32_t* cellFormat) {
    item.row = row;
    item.column = column;
    item.mask = &mask;
    if (columnObject || cellFormat) {
        if (!GetDisplayItem(item, columnObject, cellFormat)) return false;
    } else {
        if (!GetItem(item)) return false;
        // The parameter of a column's cell in row 0 holds the pointer to its column object.
        columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    }
    return columnObject != nullptr;
}

BOOL CVqGridCtrl::DrawCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                           CGridColumn* columnObject, int32_t* cellFormat, CFont* font, int) {
    const bool printing = m_printing || (dc && dc->IsPrinting());
    const bool header = row < m_fixedRows;
    if (!dc || (header && HasCustomHeader()) || !(m_style & GVS_REDRAW)) return FALSE;
    UINT itemMask = 0x79;
    GridItem item;
    if (!FillPaintItem(item, itemMask, row, column, columnObject, cellFormat)) return FALSE;
    const uint32_t mask = ColumnMask(columnObject);
    const bool triangle = mask & COLMASK_ARROW;
    bool down = false;
    CString text = item.text;
    // Keeps the subscript tags for drawing, while text loses them for measuring and for the tests
    // of its first character. Whatever is cut off the front of one must be cut off the other.
    CString markup = text;

    SHORT colour = kDynamicText;
    if (header) colour = kHeaderText;
    else if (column < m_fixedColumns) colour = IsSelfSelectedStock(text) ? kHeaderText : kFixedText;
    text = WithoutSubscripts(text);
    if (text.IsEmpty()) text = CString(" ");
    // The blank put in just above makes text[0] valid. A leading '+' or '-' replaces the colour
    // chosen before, in header cells as well.
    if (text[0] == '!') text = CString(" ");
    else if (text[0] == '+') colour = kRising;
    else if (text[0] == '-') colour = kFalling, down = true;

    // Later assignments win: the column's colour or the item colour first, then the sort colour,
    // and black for print over both.
    COLORREF textColour = (mask & COLMASK_COLUMN_COLOR) ? columnObject->GetTextColor() : ItemColor(colour);
    const bool sorted = (m_style & GVS_HEADER_SORT) && header && column == m_sortColumn;
    const SHORT sortItem = m_sortAscending ? kSortedAscending : kSortedDescending;
    // The inverse of the fill laid under a sorted header further down, so that the caption stands
    // out from it.
    if (sorted) textColour = Inverse(ItemColor(sortItem));
    if (printing) textColour = RGB(0, 0, 0);
    if (item.GetBackColor() != kDefaultColour) erase = TRUE;

    if ((item.state & GVIS_SELECTED) && !header && !printing) {
        // Two fills in this order: with style 0x2 the highlight is one pixel shorter at top and
        // bottom, so a strip of background stays visible above and below it.
        Fill(dc, rect, m_style, kFixedSelectedBack, ItemColor(kBackground));
        Fill(dc, rect, m_style, kFixedSelected, ItemColor(kHighlightBack));
        dc->SetTextColor(ItemColor(kHighlightText));
    } else {
        dc->SetTextColor(textColour);
        if (!printing && erase) Fill(dc, rect, m_style, kFixedErase, ItemColor(kBackground));
    }
    // Selected before anything is measured and held until the method returns, including the early
    // returns below.
    FontScope fontScope(dc, font ? font : GetCellFont(row, column));
    CPen* oldPen = dc->GetCurrentPen();

    // Cells of the focus row outside the header stay flat; the others get a light edge at top and
    // left and a dark one at right and bottom.
    if ((m_style & GVS_RAISED) && !(row == m_focusCell.row && !header)) {
        CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
        dc->SelectObject(&light);
        Line(dc, rect.right, rect.top, rect.left, rect.top);
        dc->LineTo(rect.left, rect.bottom);
        dc->SelectObject(&dark);
        Line(dc, rect.right, rect.top, rect.right, rect.bottom);
        dc->LineTo(rect.left, rect.bottom);
    }
    // Both branches may move rect.left one pixel left, onto the line of the neighbouring column,
    // except at the window's edge. The text rectangle is built from the result, so it has to come
    // after them.
    if (m_style & (GVS_NO_FIXED_LINES | GVS_RAISED | GVS_NO_LINES)) {
        if (rect.left != 0) rect.left -= 1;
    } else {
        DrawFixedCellLines(dc, rect, position, columnObject);
    }
    dc->SelectObject(oldPen);

    dc->SetBkMode(TRANSPARENT);
    CRect textRect(rect.left + 1, rect.top, rect.right - 1, rect.bottom);
    if (triangle && IsShownValue(text) && !header) {
        // The mark's box is as wide as the text and ends at the right edge: with right 100 and a
        // text of 40 it starts at 60. Column 10076 is measured as a single letter whatever its
        // text.
        const int width = dc->GetTextExtent(columnObject->m_id == 10076 ? CString("B") : text).cx;
        const CRect box(rect.right - width, rect.top + (rect.Height() - 10) / 2, rect.right, rect.bottom);
        DrawSignalMark(dc, box, dc->GetTextColor(), down ? 0 : 1);
    }
    if (sorted) {
        // This fill covers the background and lines drawn so far, so the sort mark and the caption
        // have to follow it.
        dc->FillSolidRect(CRect(rect.left, rect.top, rect.right + 1, rect.bottom), ItemColor(sortItem));
        DrawSortMark(dc, rect, dc->GetTextColor());
    }
    // Colour and direction were read from the sign above, so it can be dropped now. An arrow
    // column drops it only from a text shorter than two characters: a lone "-" becomes empty and
    // then a blank, while "-5" keeps its sign unless another bit removes it.
    const bool strip = ((mask & COLMASK_DECIMAL) && !(mask & COLMASK_SIGN_KEEP)) || (mask & COLMASK_SIGN_AUTO) ||
                       ((mask & COLMASK_ARROW) && text.GetLength() < 2);
    if (strip && StartsWithSign(text)) {
        text = text.Mid(1);
        markup = markup.Mid(1);
    }
    if (text.IsEmpty()) text = CString(" ");
    const UINT format = item.GetFormat() | DT_NOPREFIX;
    if (header) {
        if (DrawTwoLevelHeaderCell(dc, row, column, rect, item, columnObject)) return TRUE;
        // DT_CALCRECT changes the rectangle it is given, hence the copy. Wrapped text cannot use
        // DT_VCENTER, so the top is moved by hand: a cell height of 40 and a text height of 26
        // move it down by 7.
        CRect measure = textRect;
        dc->DrawText(text, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        textRect.top += (rect.Height() - measure.Height()) / 2;
    }
    if (IsInertCell(dc, row, column, rect, item, columnObject)) return TRUE;
    // The high word of position carries a right edge and the low word a code: 0x03200002 means
    // code 2 and edge 800. The cast to int16_t keeps a negative edge negative. A code 2 cell that
    // reaches the edge keeps its fill and lines but gets no text.
    const int blockRight = static_cast<int16_t>(position >> 16);
    if ((position & 0xFFFF) == 2 && rect.right >= blockRight) return TRUE;
    if (markup.Find("<sub>") >= 0) DrawSubscriptText(dc, markup, textRect, format);
    else dc->DrawText(text, &textRect, format);
    return TRUE;
}

// The sorted header also shows the direction, which its fill alone cannot
// when the sort colours match the header's background (as by default).
void CVqGridCtrl::DrawSortMark(CDC* dc, const CRect& rect, COLORREF colour) {
    constexpr int kSize = 4;
    // The triangle sits 8 pixels in from the right edge, so a cell narrower than 16 or lower than
    // 10 pixels goes without it.
    if (rect.Width() < 4 * kSize || rect.Height() < 2 * kSize + 2) return;
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    DrawTriangle(dc, rect.right - 2 * kSize, rect.top + rect.Height() / 2, kSize, m_sortAscending ? TRUE : FALSE);
    // Brush and pen have to leave the DC before they are destroyed at the end of the method.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Draws according to the style bits: 0x2 horizontal lines, 0x4 vertical ones, 0x8 both. The
// rectangle is passed by reference, and the caller goes on with the left edge as moved here.
void CVqGridCtrl::DrawFixedCellLines(CDC* dc, CRect& rect, UINT position, CGridColumn* columnObject) {
    CPen hPen, hDotted, vPen, vDotted;
    MakeLinePen(hPen, kHorizontalLine, false);
    MakeLinePen(hDotted, kHorizontalLine, true);
    MakeLinePen(vPen, kVerticalLine, false);
    MakeLinePen(vDotted, kVerticalLine, true);
    const CRect area = GetGridClientRect();
    const int gridBottom = area.bottom + kHorzScrollBarHeight;
    dc->SetBkMode(TRANSPARENT);
    const UINT code = position & 0xFFFF;
    if (m_style & 0xA) {
        dc->SelectObject(&hPen);
        Line(dc, rect.right, rect.bottom, rect.left - 1, rect.bottom);
        // Code 2 carries the horizontal line on, dotted, from the cell to the right edge of the
        // grid area.
        if (code == 2) {
            dc->SelectObject(&hDotted);
            Line(dc, area.right, rect.bottom, rect.right, rect.bottom);
        }
    }
    if (!(m_style & 0xC)) return;
    if (rect.left != 0) rect.left -= 1;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    dc->SelectObject(&vPen);
    const uint32_t mask = ColumnMask(columnObject);
    // Code 1 carries both vertical lines on below the cell to the bottom of the grid: dotted if at
    // least 20 pixels are left, solid if fewer.
    if (code == 1) {
        Line(dc, l, t, l, b + 1);
        Line(dc, r, t, r, b + 1);
        dc->SelectObject(gridBottom - b >= 20 ? &vDotted : &vPen);
        Line(dc, l, b + 1, l, gridBottom);
        Line(dc, r, b + 1, r, gridBottom);
    } else if ((mask & COLMASK_TWO_LEVEL) && columnObject && columnObject->GetColumnDef()) {
        const CColumnDef* def = columnObject->GetColumnDef();
        // The caption is measured wrapped to find the line between the two levels: with top 0 and
        // a height of 13 it lies at 16. The right edge is drawn from there down, which leaves the
        // upper level open to the next column.
        CRect measure = rect;
        dc->DrawText(def->m_caption, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        const int h = measure.Height();
        if (h != 0) {
            Line(dc, l, t + h + 3, r, t + h + 3);
            Line(dc, r, t + h + 3, r, b + 1);
        }
        // A column whose definition lists members closes its right edge over the full height.
        if (!def->m_members.empty()) Line(dc, r, t, r, b + 1);
    } else {
        Line(dc, l, t, l, b + 1);
        Line(dc, r, t, r, b + 1);
    }
}

BOOL CVqGridCtrl::DrawDataCell(CDC* dc, int row, int column, CRect rect, float upper, float lower, BOOL erase,
                               UINT position, CGridColumn* columnObject, int32_t* cellFormat, CFont* font,
                               CFont* decimalFont, const GridCellStyle* style) {
    if (!dc || (row < m_fixedRows && HasCustomHeader()) || !(m_style & GVS_REDRAW)) return FALSE;
    UINT itemMask = 0x7B;
    GridItem item;
    if (!FillPaintItem(item, itemMask, row, column, columnObject, cellFormat)) return FALSE;
    const CColumnDef* def = columnObject->GetColumnDef();
    // The bar kinds are read from the column's definition, not from ColumnMask; a column without a
    // definition is painted as text.
    const uint32_t kinds = def ? static_cast<uint32_t>(def->m_columnMask) : 0;
    if (kinds & (COLMASK_BAR_HORZ | COLMASK_BAR_VERT | COLMASK_BAR))
        return DrawBarCell(dc, row, column, rect, erase, position, columnObject, cellFormat, font, decimalFont, &item,
                           upper, lower);
    DrawTextCell(dc, row, column, rect, erase, position, columnObject, cellFormat, font, decimalFont, item, style);
    return TRUE;
}

BOOL CVqGridCtrl::DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                               CGridColumn* columnObject, int32_t*, CFont* font, CFont* decimalFont, GridItem& item,
                               const GridCellStyle* style) {
    const bool printing = m_printing || (dc && dc->IsPrinting());
    COLORREF background = GetGridBackColor();
    const uint32_t mask = ColumnMask(columnObject);
    const bool triangleWanted = mask & COLMASK_ARROW;
    CString text = WithoutSubscripts(item.text);
    CString markup = item.text;
    if (text.IsEmpty()) text = CString(" ");
    // A boxed quote is not coloured by its sign: it takes the style's text colour if there is one,
    // and otherwise kLevel stands in for the sign colour.
    const bool update = IsUpdateHighlightCell(style, columnObject);
    bool down = false;
    COLORREF signColour = ItemColor(kLevel);
    if (!update) signColour = ItemColor(SignColour(text, down));

    COLORREF textColour = update && style->text ? style->text->GetColor()
                                                : DataTextColour(item, columnObject, mask, signColour);
    if (printing) {
        // White text would vanish on paper, so it is printed black; other colours are kept.
        if (textColour == RGB(255, 255, 255)) textColour = RGB(0, 0, 0);
        background = kDefaultColour;
    }
    // On screen a real background colour turns the caller's FALSE into TRUE. For print the
    // background was just set to kDefaultColour, so the caller's choice stands.
    if (background != kDefaultColour) erase = TRUE;

    dc->SetBkMode(TRANSPARENT);
    if ((item.state & GVIS_HIGHLIGHTED) && !printing) {
        Fill(dc, rect, m_style, kTextHighlightBack, ItemColor(kBackground));
        Fill(dc, rect, m_style, kTextHighlight, ItemColor(kHighlightBack));
    } else if (update) {
        Fill(dc, rect, m_style, kTextUpdate, ItemColor(kBackground));
    } else if (erase) {
        Fill(dc, rect, m_style, kTextErase, ItemColor(kBackground));
    }
    dc->SetTextColor(textColour);
    // Follows the fills, which would otherwise cover the frame.
    if ((item.state & GVIS_FRAMED) && !printing) DrawCellFrame(dc, rect);

    CFont* cellFont = update && style->font && style->font->font ? style->font->font.get()
                                                                : (font ? font : GetCellFont(row, column));
    FontScope fontScope(dc, cellFont);
    CRect textRect(rect.left + 1, rect.top, rect.right - 1, rect.bottom);
    const bool valueShown = text != GetEmptyValueText();
    // A decimal font is kept only for a COLMASK_DECIMAL column with a real value. Null from here
    // on means that the number is drawn in one piece.
    if (!((mask & COLMASK_DECIMAL) && valueShown)) decimalFont = nullptr;
    else if (!decimalFont) decimalFont = MakeDecimalFont(cellFont ? cellFont : dc->GetCurrentFont());
    const bool triangle = triangleWanted && IsShownValue(text);
    const UINT format = item.GetFormat();
    const bool right = format & DT_RIGHT;
    const bool centred = format & DT_CENTER;
    // Makes room for the 10 pixel triangle in front of left-aligned text. For right-aligned and
    // centred text the triangle is placed from the measured width after drawing.
    if (triangle && !right && !centred) textRect.left += 10;
    // Comes after the colour and direction have been read from the sign and before the width is
    // measured, so box and triangle fit the text as drawn.
    if (DataCellDropsSign(mask) && StartsWithSign(text)) {
        text = text.Mid(1);
        markup = markup.Mid(1);
    }

    // DrawCellRange passes code 5 for a cell cut off at a block's edge: its fill is painted but
    // its text and box are left out.
    if ((position & 0xFFFF) != 5) {
        const bool boxed = update || (item.state & 0x40);
        // Measured only where a box or the sign triangle needs the width.
        const int textWidth = boxed || (triangle && (right || centred)) ? dc->GetTextExtent(text).cx : 0;
        if (boxed) {
            // With a text 40 wide and a text rectangle from 11 to 99, a right-aligned box runs
            // from 55 to 101 and a left-aligned one from 9 to 51. A centred text is boxed over the
            // whole rectangle.
            CRect box = textRect;
            if (right) box.left = textRect.right - textWidth - 4, box.right = textRect.right + 2;
            else if (!centred) box.left = textRect.left - 2, box.right = box.left + textWidth + 2;
            // The 0x40 state set by BoxCell goes before the quote update: it draws a white outline
            // only, while an update fills its box, so the text has to be drawn after it.
            if (item.state & 0x40) {
                if (item.state & GVIS_HIGHLIGHTED) box.right -= 1;
                dc->Draw3dRect(&box, RGB(255, 255, 255), RGB(255, 255, 255));
            } else {
                const COLORREF boxColour = style->box ? style->box->GetColor() : RGB(0, 0, 0);
                dc->FillSolidRect(&textRect, ItemColor(kBackground));
                dc->FillSolidRect(&box, boxColour);
                dc->Draw3dRect(&box, boxColour, boxColour);
            }
        }
        const bool subscripts = markup.Find("<sub>") >= 0;
        if (subscripts) {
            DrawSubscriptText(dc, markup, textRect, format | DT_NOPREFIX);
        } else if (decimalFont) {
            // The returned left edge is where the triangle will end, which is why the correction
            // below is skipped for split numbers.
            textRect.left = GetEnvironment()->DrawSplitNumberText(dc, text, -1, textRect, format, decimalFont, FALSE);
        } else {
            dc->DrawText(text, &textRect, format | DT_NOPREFIX);
        }
        if (triangle && !decimalFont) {
            // Moves the left edge to where the text really begins: from 11 to 99 with a width of
            // 40, centred text starts at 35 and right-aligned text at 59.
            if (centred) textRect.left += (textRect.Width() - textWidth) / 2;
            else if (right) textRect.left = textRect.right - textWidth;
        }
    }
    if (triangle) {
        const CRect box(textRect.left - 10, textRect.top + (textRect.Height() - 10) / 2, textRect.left,
                        textRect.bottom);
        DrawSignalMark(dc, box, textColour, down ? 0 : 1);
    }
    return TRUE;
}

void CVqGridCtrl::DrawCellFrame(CDC* dc, const CRect& rect) {
    CPen* oldPen = static_cast<CPen*>(dc->SelectStockObject(BLACK_PEN));
    // The hollow brush keeps Rectangle from painting over the cell's fill. Stock objects need no
    // deleting.
    CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(HOLLOW_BRUSH));
    dc->Rectangle(&rect);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

BOOL CVqGridCtrl::DrawBarCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT, CGridColumn* columnObject,
                              int32_t*, CFont*, CFont*, GridItem* item, float upper, float lower) {
    const bool printing = m_printing || (dc && dc->IsPrinting());
    // The column's bounds replace the arguments, which count only when there is no column object.
    if (columnObject) {
        upper = columnObject->m_upperBound;
        lower = columnObject->m_lowerBound;
    }
    if (!item) return FALSE;
    COLORREF background = GetGridBackColor();
    const uint32_t mask = ColumnMask(columnObject);
    const CColumnDef* def = columnObject ? columnObject->GetColumnDef() : nullptr;
    const uint32_t kinds = def ? static_cast<uint32_t>(def->m_columnMask) : 0;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const int W = rect.Width(), H = rect.Height();
    CString text = item->text;
    // Reads the leading number and ignores what follows, so "12.5%" gives 12.5. A text without a
    // number gives 0 and is treated as an empty bar below.
    const double value = std::strtod(text, nullptr);
    if (text.IsEmpty()) text = CString(" ");
    bool down = false;
    const COLORREF signColour = ItemColor(SignColour(text, down));
    COLORREF textColour = DataTextColour(*item, columnObject, mask, signColour);
    if (printing) {
        textColour = RGB(0, 0, 0);
        background = kDefaultColour;
    }
    if (background != kDefaultColour) erase = TRUE;

    dc->SetBkMode(TRANSPARENT);
    const bool sorted = (m_style & GVS_HEADER_SORT) && column == m_sortColumn;
    if ((item->state & GVIS_HIGHLIGHTED) && !printing) Fill(dc, rect, m_style, kBarHighlight, ItemColor(kHighlightBack));
    else if (sorted) Fill(dc, rect, m_style, kBarSorted, ItemColor(kHighlightBack));
    else if (erase) Fill(dc, rect, m_style, kBarErase, ItemColor(kBackground));
    dc->SetTextColor(textColour);
    if ((item->state & GVIS_FRAMED) && !printing) DrawCellFrame(dc, rect);

    // Equal bounds give no fraction: such a bar is drawn empty.
    const bool equalBounds = upper == lower;
    // The value's place between the bounds: 5 between 0 and 10 gives 0.5. It stays within 0 to 1
    // only while the value lies within the bounds.
    const double f = equalBounds ? 0.0 : (value - lower) / (static_cast<double>(upper) - lower);
    const bool empty = value == 0 || equalBounds;
    const UINT format = item->GetFormat();
    const bool right = format & DT_RIGHT;
    const bool centred = format & DT_CENTER;
    CRect bar(l, t + 3, r, b - 3);
    const bool columnBar = (kinds & COLMASK_BAR_VERT) != 0;
    // An upright bar takes about half the cell's width on the side of its alignment. In a cell
    // from 0 to 40 it spans 19 to 37 right-aligned, 7 to 30 centred and 3 to 21 left-aligned.
    if (columnBar) {
        bar.bottom = b - 3;
        if (right) {
            bar.right = r - 3;
            bar.left = bar.right - (bar.right - l) / 2;
        } else if (centred) {
            bar.right = r - (r - l) / 4;
            bar.left = l + (bar.right - l) / 4;
        } else {
            bar.left = l + 3;
            bar.right = bar.left + (r - bar.left) / 2;
        }
        // Grows upward from 3 pixels above the bottom: a cell 26 high with f of 0.5 gives a bar of
        // 10.
        bar.top = bar.bottom - static_cast<int>((H - 6) * f);
        DrawSolidBar(dc, bar, 1, static_cast<float>(signColour), 0);
        // The bar has been drawn either way; the result tells only whether COLMASK_BAR is set, and
        // DrawDataCell hands it on.
        return (kinds & COLMASK_BAR) ? TRUE : FALSE;
    }
    // Lying bars differ by alignment. In a cell from 0 to 106 with f of 0.5, a right-aligned text
    // gets a bar from 3 to 56, a centred one from 33 to 73, and a left-aligned one without
    // COLMASK_BAR a bar from 63 to 103, growing leftward.
    if (right) {
        bar.left = l + 3;
        bar.right = empty ? bar.left : bar.left + static_cast<int>(W * f);
    } else if (centred) {
        const int m = l + (r - l) / 2;
        const double length = (W - 6) * f * 0.8;
        bar.left = m - static_cast<int>(length / 2);
        bar.right = bar.left + static_cast<int>(length);
    } else if (kinds & COLMASK_BAR) {
        bar.right = empty ? l : l + static_cast<int>(W * f);
    } else {
        bar.right = r - 3;
        bar.left = bar.right - static_cast<int>((W - 6) * f * 0.8);
    }
    // A bar without length is widened to one pixel, so that a thin line still marks it.
    if (bar.right == bar.left) bar.right += 1;
    DrawGradient(dc, bar, 0, 128.0f, signColour, nullptr);
    if (!(kinds & COLMASK_BAR)) return FALSE;
    // Only right-aligned values switch to the small font; the null given otherwise makes FontScope
    // keep the DC's current one.
    CFont* small = right ? SlotFont(kSmallGraphTitleFont) : nullptr;
    FontScope fontScope(dc, small);
    CRect textRect = rect;
    dc->DrawText(item->text, &textRect, format | DT_NOPREFIX);
    return TRUE;
}
