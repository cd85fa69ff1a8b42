// CDrawRHKPagedList: the base of the Hong Kong panels that show a list of
// short texts in a grid under a title and paging bar (row 0: "<<<", a status
// text, ">>>"). The whole list is held as item texts cut into pages of a
// fixed number of items (columns x item rows); the items of the current
// page fill the cells from row 1, row by row.
#pragma once

#include <vector>

#include "chart/panels/DrawRTable.h"

class CDrawRHKPagedList : public CDrawRTable {
public:
    CDrawRHKPagedList();

    // Empties the items; the current page stays.
    void ClearItems();
    // Room for n more items, in whole pages. Nothing before the subclass
    // has set the items per page.
    void AddPages(int n);
    // column counts across the pages (page = column / m_nCols); an item
    // beyond the pages is ignored.
    void SetItemText(int column, int row, const CString& text);
    // page -1: the current page (page 0 when the pages shrank below it).
    // Copies the page's items into the cells and repaints.
    void ShowPage(int page);
    void DrawContent(CDC* dc, int mode) override;
    void Serialize(CArchive&) override {}

    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetItemsPerPage() const { return m_nItemsPerPage; }
    const std::vector<CString>& Items() const { return m_items; }
    const CString& StatusText() const { return m_strStatus; }

protected:
    std::vector<CString> m_items;
    const COLORREF* m_pBarColour = nullptr;     // null: "港股相关证券标题背景"
    const COLORREF* m_pStatusColour = nullptr;  // null: "港股相关证券标题前景"
    CString m_strStatus;
    int m_nCurrentPage = 0;
    int m_nPageCount = 0;
    int m_nItemsPerPage = 0;
};
