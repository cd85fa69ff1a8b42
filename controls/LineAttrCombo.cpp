/*
 * Fills an owner-drawn combo box whose rows carry raw pointers to items owned by m_items. Each
 * item has its own heap block, so a pointer stays good when the vector grows. Lookups go through
 * GetItem, while DrawItem takes the pointer straight from the draw structure and draws a swatch
 * with text or a line, as m_nMode says.
 */
#include "controls/LineAttrCombo.h"

#include <algorithm>

#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"

int CLineAttrCombo::AddItem(const Item& item) {
    m_items.push_back(std::make_unique<Item>(item));
    const int at = AddString(item.text.GetString());
    if (at < 0) {
        // The new item is still the last one, so a refused row leaves m_items as it was.
        m_items.pop_back();
        return CB_ERR;
    }
    SetItemData(at, reinterpret_cast<DWORD_PTR>(m_items.back().get()));
    return at;
}

const CLineAttrCombo::Item* CLineAttrCombo::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return reinterpret_cast<const Item*>(GetItemData(index));
}

int CLineAttrCombo::SelectValue(DWORD value) {
    for (int i = 0; i < GetCount(); ++i) {
        const Item* item = GetItem(i);
        if (item && item->value == value) return SetCurSel(i);
    }
    return CB_ERR;
}

BOOL CLineAttrCombo::GetSelectedValue(DWORD& value) const {
    // Without a selection GetCurSel gives -1, which GetItem answers with null.
    const Item* item = GetItem(GetCurSel());
    if (!item) return FALSE;
    value = item->value;
    return TRUE;
}

void CLineAttrCombo::DrawItem(LPDRAWITEMSTRUCT draw) {
    if (!draw || !draw->hDC) return;
    CDC* dc = CDC::FromHandle(draw->hDC);
    CRect row(draw->rcItem);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&row, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const Item* item = reinterpret_cast<const Item*>(draw->itemData);
    // The background is filled before this exit, so the field of a combo box without a selection
    // is still painted.
    if (!item || draw->itemID == static_cast<UINT>(-1)) return;
    const COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    CRect inner = row;
    inner.DeflateRect(3, 2);
    if (m_nMode == kColours) {
        // The swatch is at most 24 pixels wide: a row from 0 to 100 gives a swatch from 3 to 27
        // and text from 31 to 97.
        CRect swatch(inner.left, inner.top, inner.left + std::min(inner.Width(), 24), inner.bottom);
        dc->FillSolidRect(&swatch, static_cast<COLORREF>(item->value));
        CBrush frame(ink);
        dc->FrameRect(&swatch, &frame);
        CRect text(swatch.right + 4, inner.top, inner.right, inner.bottom);
        const COLORREF old = dc->SetTextColor(ink);
        const int mode = dc->SetBkMode(TRANSPARENT);
        dc->DrawText(item->text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        dc->SetBkMode(mode);
        dc->SetTextColor(old);
        return;
    }
    // Widths and pen styles: a line across the row's middle.
    const int width = m_nMode == kWidths ? static_cast<int>(item->value) : 1;
    // Style mode keeps width 1, since GDI draws these dashed and dotted pens solid when they are
    // wider.
    const int style = m_nMode == kStyles ? static_cast<int>(item->value) : PS_SOLID;
    CPen pen(style, width, ink);
    CPen* old = dc->SelectObject(&pen);
    const int y = (inner.top + inner.bottom) / 2;
    dc->MoveTo(inner.left, y);
    dc->LineTo(inner.right, y);
    // The pen must leave the DC before its destructor deletes it.
    dc->SelectObject(old);
}
