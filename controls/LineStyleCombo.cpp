/*
 * Keeps the records behind an owner-drawn combo box and paints a sample for each row. A row's item
 * data points into a heap item owned by m_items, so a row must be gone before its item is freed;
 * DeleteString and ResetContent keep that order. DrawItem paints on white in whole or selection
 * draws, lets DrawSample choose bar, swatch or pen line by m_nMode, and then puts the selection
 * frame on top. The mode has to be set before AddStandardItems, which reads it to choose the rows.
 */
#include "controls/LineStyleCombo.h"

#include <algorithm>

#include "platform/GbkText.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/OwnerDraw.h"

int CLineStyleCombo::AddValueItem(const Item& item) {
    auto copy = std::make_unique<Item>(item);
    const std::string_view text = copy->text.view();
    // The limit is 35 bytes, but a two-byte character is not split: 18 such characters take 36
    // bytes and are cut to 17, which is 34 bytes.
    copy->text = CString(text.substr(0, gbk::CutLength(text, kTextBytes - 1)));
    const int at = AddString(copy->text.GetString());
    if (at < 0) return CB_ERR;
    SetItemData(at, reinterpret_cast<DWORD_PTR>(copy.get()));
    // Moving the pointer leaves the item at its address, so the item data set above stays valid.
    // When AddString fails, the copy is freed on return instead.
    m_items.push_back(std::move(copy));
    return at;
}

void CLineStyleCombo::AddStandardItems() {
    switch (m_nMode) {
        case kWidths:
            // The empty text makes DrawItem stretch the bar over the whole row.
            for (int width = 1; width <= kLineStyleMaxWidth; ++width) AddValueItem({static_cast<DWORD>(width), ""});
            break;
        case kColours:
            for (const LineStyleColor& colour : kLineStyleColors) AddValueItem({colour.value, colour.name});
            break;
        case kStyles:
            for (int pen : kLineStylePens) AddValueItem({static_cast<DWORD>(pen), ""});
            break;
        default: break;
    }
}

const CLineStyleCombo::Item* CLineStyleCombo::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return reinterpret_cast<const Item*>(GetItemData(index));
}

int CLineStyleCombo::SelectValue(DWORD value) {
    for (int i = 0; i < GetCount(); ++i) {
        const Item* item = GetItem(i);
        if (item && item->value == value) return SetCurSel(i);
    }
    SetCurSel(-1);
    return CB_ERR;
}

BOOL CLineStyleCombo::GetSelectedValue(DWORD& value) const {
    const Item* item = GetItem(GetCurSel());
    if (!item) return FALSE;
    value = item->value;
    return TRUE;
}

void CLineStyleCombo::FreeItem(const Item* item) {
    // Items are matched by address, not by value, so another row with the same value keeps its own
    // item. A null pointer matches nothing.
    std::erase_if(m_items, [item](const std::unique_ptr<Item>& owned) { return owned.get() == item; });
}

int CLineStyleCombo::DeleteString(UINT index) {
    // The pointer is fetched first because the index no longer names this row after the deletion.
    const Item* item = GetItem(static_cast<int>(index));
    const int left = CComboBox::DeleteString(index);
    // A refused deletion leaves the row in the list, still pointing to its item, so the item must
    // stay too.
    if (left != CB_ERR) FreeItem(item);
    return left;
}

void CLineStyleCombo::ResetContent() {
    // The rows go before the items, so no row is left pointing to freed memory.
    CComboBox::ResetContent();
    m_items.clear();
}

void CLineStyleCombo::DrawSample(CDC* dc, const CRect& area, const Item& item) const {
    const int middle = (area.top + area.bottom) / 2;
    switch (m_nMode) {
        case kWidths: {
            // A value of 0 is still drawn as a bar one pixel thick.
            const int thickness = std::max(1, static_cast<int>(item.value));
            // The bar is centred: in an area from 0 to 20 the middle is 10, so a thickness of 7
            // starts at 7 and covers pixel rows 7 to 13.
            const int top = middle - thickness / 2;
            dc->FillSolidRect(area.left, top, area.Width(), thickness, RGB(0, 0, 0));
            break;
        }
        case kColours: {
            CRect swatch = area;
            swatch.DeflateRect(1, 1);
            dc->FillSolidRect(&swatch, static_cast<COLORREF>(item.value));
            break;
        }
        case kStyles: {
            CPen pen(static_cast<int>(item.value), 1, RGB(0, 0, 0));
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(area.left, middle);
            dc->LineTo(area.right, middle);
            dc->SelectObject(old);
            break;
        }
        default: break;
    }
}

void CLineStyleCombo::DrawItem(LPDRAWITEMSTRUCT draw) {
    if (!draw || !draw->hDC) return;
    CDC* dc = CDC::FromHandle(draw->hDC);
    const CRect row(draw->rcItem);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const Item* item = draw->itemID == static_cast<UINT>(-1) ? nullptr : reinterpret_cast<const Item*>(draw->itemData);
    // A change of keyboard focus alone repaints nothing, as the row's picture does not depend on
    // it.
    if (item && (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        dc->FillSolidRect(&row, RGB(255, 255, 255));
        // A row with a text shows a square sample before it; without one
        // the sample spans the row.
        const bool hasText = !item->text.IsEmpty();
        // For a row 150 wide and 20 high at the origin, a text gives a side of 18, a sample from 1
        // to 19 and text from 20; without a text the side is 148 and the sample ends at 149.
        const int side = (hasText ? row.Height() : row.Width()) - 2;
        const CRect sample(row.left + 1, row.top + 1, row.left + 1 + std::max(0, side), row.bottom - 1);
        DrawSample(dc, sample, *item);
        if (hasText) {
            CRect text = row;
            text.left += row.Height();
            const COLORREF oldInk = dc->SetTextColor(RGB(0, 0, 0));
            const int oldMode = dc->SetBkMode(TRANSPARENT);
            CFont* oldFont = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
            dc->DrawText(item->text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            if (oldFont) dc->SelectObject(oldFont);
            dc->SetBkMode(oldMode);
            dc->SetTextColor(oldInk);
        }
    }
    if (!item) return;
    // The selected row drawn whole or newly selected is framed; a row that
    // loses the selection has its frame painted out.
    if (selected && (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        CBrush frame(kSelectedFrame);
        // FrameRect draws one pixel wide, just the margin left around the sample, so the frame
        // does not cut into it.
        dc->FrameRect(&row, &frame);
    } else if (!selected && (draw->itemAction & ODA_SELECT)) {
        CBrush frame(RGB(255, 255, 255));
        dc->FrameRect(&row, &frame);
    }
}

void CLineStyleCombo::MeasureItem(LPMEASUREITEMSTRUCT measure) {
    if (!measure) return;
    CClientDC dc(this);
    // Text metrics follow the font selected in the DC, so the control's own font is measured when
    // it has one.
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    if (old) dc.SelectObject(old);
    // The metrics start zeroed, so even a failed query gives a height of 1 rather than 0.
    measure->itemHeight = static_cast<UINT>(std::max<LONG>(1, metrics.tmHeight + metrics.tmExternalLeading));
}
