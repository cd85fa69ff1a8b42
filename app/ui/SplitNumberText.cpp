/*
 * Measures a number, places it in a rectangle and draws it in up to three pieces: integer part,
 * small fraction and percent sign. The position is worked out here rather than by DrawText,
 * because the pieces use two fonts and must be aligned as one group. Text that cannot be split
 * goes to DrawText whole. The environment's two methods only forward to the free functions.
 */
#include "app/ui/SplitNumberText.h"

#include <algorithm>
#include <cstring>

#include "app/Environment.h"
#include "platform/CString.h"
#include "platform/ui/Dc.h"

namespace {

// DT_LEFT and DT_TOP are zero, so clearing these bits leaves plain left and top alignment.
constexpr UINT kAlignmentBits = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM;

void DrawPiece(CDC* dc, const CString& piece, int x, int top, RECT box, UINT format, BOOL textOut) {
    if (piece.IsEmpty()) return;
    if (textOut) {
        dc->TextOut(x, top, piece);
        return;
    }
    box.left = x;
    box.top = top;
    dc->DrawText(piece, &box, format);
}

}  // namespace

CSize GetNumberTextSize(CDC* dc, const char* text, int length) {
    if (!dc || !text) return CSize(0, 0);
    return dc->GetTextExtent(text, length);
}

int DrawSplitNumberText(CDC* dc, const char* text, int length, const RECT& rect, UINT format, CFont* smallFont,
                        BOOL textOut) {
    if (!dc || !text) return rect.left;
    if (length < 0) length = static_cast<int>(std::strlen(text));
    const CString whole(text, length);

    const CSize size = GetNumberTextSize(dc, whole, whole.GetLength());
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    LONG top = rect.top;
    if (format & DT_BOTTOM) top = rect.bottom - size.cy;
    // A text 12 high in a box 20 high moves down by 4; one taller than the box is held at the top
    // edge below.
    if (format & DT_VCENTER) top += (height - size.cy) / 2;
    top = std::max(top, rect.top);
    LONG left = rect.left;
    if (format & DT_RIGHT) left = rect.right - size.cx;
    if (format & DT_CENTER) left += (width - size.cx) / 2;
    left = std::max(left, rect.left);

    const int dot = whole.Find('.');
    // In this branch DrawText does the aligning from the untouched format, and left serves only as
    // the return value.
    if (dot < 0 || !smallFont || !(format & DT_SINGLELINE)) {
        RECT box = rect;
        dc->DrawText(whole, &box, format);
        return left;
    }

    // "12.34%" becomes "12", "34" and "%"; the dot itself is not drawn.
    const CString integer = whole.Left(dot);
    CString fraction = whole.Mid(dot + 1);
    const bool withPercent = fraction.Find('%') >= 0;
    if (withPercent) fraction.str().pop_back();  // its last character makes way for the "%"
    const CString percent(withPercent ? "%" : "");
    const LONG integerWidth = GetNumberTextSize(dc, integer, integer.GetLength()).cx;
    const LONG percentWidth = percent.IsEmpty() ? 0 : GetNumberTextSize(dc, percent, 1).cx;
    // Extents depend on the selected font, so the fraction is measured with the small one, and the
    // caller's font is put back at once.
    CFont* previous = dc->SelectObject(smallFont);
    const LONG fractionWidth = GetNumberTextSize(dc, fraction, fraction.GetLength()).cx;
    dc->SelectObject(previous);

    // Alignment uses the sum of the pieces, not the width of the whole text: widths 20, 10 and 8
    // in a box from 0 to 100 start at 62 for DT_RIGHT and at 31 for DT_CENTER.
    const LONG groupWidth = integerWidth + fractionWidth + percentWidth;
    LONG x = rect.left;
    if (format & DT_RIGHT) x = rect.right - groupWidth;
    else if (format & DT_CENTER) x = rect.left + (width - groupWidth) / 2;
    x = std::max(x, rect.left);
    const LONG groupLeft = x;
    // Each piece now has its own x and top; alignment bits left in the format would make DrawText
    // move it again.
    format &= ~kAlignmentBits;

    DrawPiece(dc, integer, x, top, rect, format, textOut);
    x += integerWidth;
    previous = dc->SelectObject(smallFont);
    DrawPiece(dc, fraction, x, top, rect, format, textOut);
    x += fractionWidth;
    RECT wider = rect;
    // Gives DrawText 4 more units before it clips the percent sign; TextOut does not use the box.
    wider.right += 4;
    dc->SelectObject(previous);
    DrawPiece(dc, percent, x, top, wider, format, textOut);
    return groupLeft;
}

SIZE CEnvironment::GetTextSize(CDC* dc, const char* text, int length) const {
    return GetNumberTextSize(dc, text, length);
}

// The leading :: is needed, as the plain name would find this method again and recurse without
// end.
int CEnvironment::DrawSplitNumberText(CDC* dc, const char* text, int length, const RECT& rect, UINT format,
                                      CFont* smallFont, BOOL textOut) const {
    return ::DrawSplitNumberText(dc, text, length, rect, format, smallFont, textOut);
}
