/*
 * Measures and paints one entry of the ticker strip, either as free text or, when the item has
 * column texts, as a name followed by quote cells. Measure must come first, since Paint divides
 * the rect it leaves into icon, name and cells. Both take the number of cells from the shared
 * column list, not from the item's own map, so a changed list calls for measuring again.
 */
#include "bars/DynNewsItem.h"

#include <algorithm>

#include "bars/DynNewsSettings.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

namespace {

constexpr int kIconWidth = 16;
constexpr COLORREF kUpColour = RGB(255, 0, 0);
constexpr COLORREF kDownColour = RGB(0, 255, 0);

bool ValidIcon(int icon, CImageList* icons) { return icons && icon >= 0 && icon < icons->GetImageCount(); }

// A quote text begins with its sign: '+' in the rising colour, '-' in the
// falling one, anything else in the text colour; the sign is not drawn.
void DrawColumnText(CDC* dc, const CString& text, CRect rect, COLORREF plain) {
    const char sign = text.IsEmpty() ? ' ' : text[0];
    dc->SetTextColor(sign == '+' ? kUpColour : sign == '-' ? kDownColour : plain);
    // The first character goes whatever it is: "+1.25" is drawn as "1.25" in red.
    const CString shown = text.IsEmpty() ? CString() : text.Mid(1);
    dc->DrawText(shown, &rect, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

void DynNewsItem::Measure(CDC* dc, UINT layout, CImageList* icons) {
    if (!dc) return;
    if (!columns.empty()) {
        const int letter = dc->GetTextExtent("A").cx;
        const int lineHeight = dc->GetTextExtent("A").cy;
        const int count = static_cast<int>(DynNewsColumns().size());
        // Ten letters for each column and one share more: seven columns at 8 pixels a letter give
        // 8 * 80 = 640 pixels.
        rect.right = rect.left + (count + 1) * 10 * letter;
        rect.bottom = rect.top + lineHeight;
    } else {
        // The text wraps at the width rect already has, so the caller must set left, top and right
        // beforehand.
        CRect calc = rect;
        dc->DrawText(text, &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | static_cast<UINT>(format));
        rect.right = calc.right;
        rect.bottom = calc.bottom;
    }
    // This pixel and the icon width together match what Paint skips before the text.
    rect.right += 1;
    if (ValidIcon(icon, icons)) rect.right += kIconWidth;
    (void)layout;
}

void DynNewsItem::Paint(CDC* dc, UINT flags, CImageList* icons) const {
    if (!dc) return;
    const DynNewsSettings& settings = GetDynNewsSettings();
    CRect area = rect;
    if (ValidIcon(icon, icons)) {
        icons->Draw(dc, icon, CPoint(area.left, area.top + (area.Height() - kIconWidth) / 2), ILD_TRANSPARENT);
        area.left += kIconWidth + 1;
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(settings.scrollText);
    if (columns.empty()) {
        const UINT lines = (flags & kDynNewsMultiLine) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
        dc->DrawText(text, &area, lines | DT_NOPREFIX | static_cast<UINT>(format));
        return;
    }
    const std::vector<UINT>& ids = DynNewsColumns();
    // At least 1, so that an empty column list does not divide by zero.
    const int count = std::max<int>(1, static_cast<int>(ids.size()));
    const int normal = area.Width() / count;
    int first = normal, others = normal;
    const int nameWidth = dc->GetTextExtent(text).cx;
    if (nameWidth > normal && count >= 2) {
        first = nameWidth;
        others = (area.Width() - normal) / (count - 1);
    }
    CRect cell(area.left, area.top, area.left + first, area.bottom);
    dc->DrawText(text, &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    int x = cell.right;
    for (size_t i = 1; i < ids.size(); ++i) {
        const auto it = columns.find(ids[i]);
        // The leading space fills the sign's place, so a missing quote shows "-" in the text
        // colour.
        const CString value = it == columns.end() ? CString(" -") : it->second;
        DrawColumnText(dc, value, CRect(x, area.top, x + others, area.bottom), settings.scrollText);
        x += others;
    }
}
