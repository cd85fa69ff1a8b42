/*
 * Keeps a paged list of texts apart from the table cells and copies one page at a time into them.
 * A subclass sets the items per page, then calls ClearItems, AddPages and SetItemText, and finally
 * ShowPage, since changed items reach the cells only there. DrawContent lets the table draw itself
 * and then paints the paging bar over row 0.
 */
#include "chart/panels/DrawRHKPagedList.h"

#include <algorithm>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/VqView.h"
#include "chart/panels/PanelTexts.h"
#include "platform/ui/Dc.h"

using namespace paneltext;

CDrawRHKPagedList::CDrawRHKPagedList() = default;

void CDrawRHKPagedList::ClearItems() {
    m_items.clear();
    m_nPageCount = 0;
}

void CDrawRHKPagedList::AddPages(int n) {
    if (m_nItemsPerPage < 1 || n < 0) return;
    // Each call rounds up on its own and adds to the earlier pages: with 20 items a page, 45 items
    // take 3 pages, but two calls of 5 take 2. An n of 0 adds no page, yet the list still gets
    // room for one.
    m_nPageCount += n / m_nItemsPerPage + (n % m_nItemsPerPage != 0 ? 1 : 0);
    m_items.resize(static_cast<size_t>(std::max(m_nPageCount, 1)) * static_cast<size_t>(m_nItemsPerPage));
}

void CDrawRHKPagedList::SetItemText(int column, int row, const CString& text) {
    if (m_nCols <= 0 || column < 0 || row < 0) return;
    const int page = column / m_nCols;
    // With 4 columns and 20 items a page, column 6, row 2 is on page 1 at 2 * 4 + 2 + 20 = 30. The
    // row is not checked against the page height, so callers must keep it below the item rows or
    // the text lands on a later page.
    const long long index =
        static_cast<long long>(row) * m_nCols + column % m_nCols + static_cast<long long>(page) * m_nItemsPerPage;
    if (index < static_cast<long long>(m_items.size())) m_items[static_cast<size_t>(index)] = text;
}

void CDrawRHKPagedList::ShowPage(int page) {
    if (page == -1) {
        if (m_nPageCount < m_nCurrentPage) m_nCurrentPage = 0;
        page = m_nCurrentPage;
    }
    for (int i = 0; i < m_nItemsPerPage; ++i) {
        const size_t item = static_cast<size_t>(page) * static_cast<size_t>(m_nItemsPerPage) + static_cast<size_t>(i);
        // The first m_nCols cells are row 0, which belongs to the bar, so items start one row
        // further down.
        const size_t cell = static_cast<size_t>(m_nCols + i);
        if (cell >= m_arrCellTexts.size()) break;
        // Cells past the end of the list are emptied, so that no text of the page shown before
        // remains.
        m_arrCellTexts[cell] = item < m_items.size() ? m_items[item] : CString();
    }
    RepaintRect(m_rect, nullptr);
}

void CDrawRHKPagedList::DrawContent(CDC* dc, int mode) {
    if (!dc) return;
    // The table has to draw first; the bar below would otherwise be painted over.
    CDrawRTable::DrawContent(dc, mode);
    CRect bar;
    if (m_nDataRows < 1 || !GetCellRectByIndex(0, bar)) return;
    CRect meet;
    if (!meet.IntersectRect(&bar, &m_rect)) return;
    // Everything stays inside the panel.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&m_rect);
    dc->SetBkMode(TRANSPARENT);
    if (CEnvValueItem* item = m_pFontItem) {
        if (item->font) dc->SelectObject(item->font.get());
    }
    // The fixed-text font takes precedence; the panel's own font stays selected only when that one
    // is missing.
    if (CEnvValueItem* item = FontItem(kFontFixedText); item && item->font) dc->SelectObject(item->font.get());
    bar.top -= 1;
    bar.left = m_rect.left;
    bar.right = m_rect.right;
    dc->FillSolidRect(&bar, *(m_pBarColour ? m_pBarColour : EnvColour(kHkListBar)));
    if (const CLineAttr* line = GetEnvironment()->FindColorItem(kHorizontal)) {
        CPen pen(line->style, line->width, line->color);
        // The pen lives only in this block, so the old one must be selected again before it is
        // destroyed.
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(bar.left, bar.bottom - 1);
        dc->LineTo(bar.right, bar.bottom - 1);
        dc->SelectObject(old);
    }
    // Each arrow is centred in a quarter of the bar, while the status text is centred over the
    // full width. On page 0 of 3 the left arrow gets the inactive colour and the right one the
    // active colour.
    const int q = (bar.Width() - 1) / 4;
    const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    dc->SetTextColor(*EnvColour(m_nCurrentPage > 0 ? kPageArrow : kNoPageArrow));
    CRect left(bar.left, bar.top, m_rect.left + q, bar.bottom);
    dc->DrawText("<<<", -1, &left, centred);
    dc->SetTextColor(*EnvColour(m_nCurrentPage < m_nPageCount - 1 ? kPageArrow : kNoPageArrow));
    CRect right(m_rect.right - q, bar.top, m_rect.right, bar.bottom);
    dc->DrawText(">>>", -1, &right, centred);
    dc->SetTextColor(*(m_pStatusColour ? m_pStatusColour : EnvColour(kHkListText)));
    CRect status(m_rect.left, bar.top < 0 ? 1 : bar.top + 1, m_rect.right, bar.bottom);
    dc->DrawText(m_strStatus, &status, centred);
    dc->RestoreDC(saved);
}
