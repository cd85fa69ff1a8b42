// The system settings sheet ("系统设置"). It owns the pages added with flag
// bit 0 clear, finds them by page id (by convention the page's dialog id),
// opens on a page named by id or position, and has OK and Cancel but no
// Apply. OK and Cancel reach only the pages whose tab was shown.
#pragma once

#include <vector>

#include "controls/VqPropertySheetBase.h"

struct SheetPageRecord {
    DWORD flags = 0;  // bit 0: the caller keeps the page
    CPropertyPage* page = nullptr;
    UINT pageId = 0;
};

class CSystemSetProSheet : public CVqPropertySheetBase {
public:
    // The page ids in the order SetupOptionsDialog adds the pages.
    static constexpr UINT kPageIds[] = {130, 30853, 294, 10102, 10161, 10020, 30849, 10091, 30851};

    CSystemSetProSheet(LPCTSTR caption, CWnd* parent, UINT firstPage = 0);
    ~CSystemSetProSheet() override;

    // A null page is ignored.
    void AddPage(CPropertyPage* page, UINT pageId, DWORD flags);
    CPropertyPage* FindPageById(UINT pageId) const;
    // A value below the page count is a position, a larger one a page id;
    // one that matches no page changes nothing (0).
    BOOL SetStartPageById(UINT n);
    BOOL OnInitDialog() override;

    CWnd* Owner() const { return m_pParentWnd; }

private:
    void WidenToTheTabs();

    std::vector<SheetPageRecord> m_pageList;
};

// Adds the nine settings pages in their order.
void AddSystemSettingsPages(CSystemSetProSheet& sheet, CWnd* parent);

// Builds "系统设置" over parent with its nine pages, opens it on the page
// startPage names and runs it; the modal result.
INT_PTR SetupOptionsDialog(CWnd* parent, UINT startPage);
