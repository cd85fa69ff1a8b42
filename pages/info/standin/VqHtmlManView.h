// The browser pane of the information page, in its least form, on the
// program's HTML view: a local HTML file it is sent to is shown; a web
// address is not fetched, the pane says which address it cannot show yet.
// It keeps each address it is sent to and the browse mode.
#pragma once

#include <vector>

#include "app/StockParam.h"
#include "platform/CString.h"
#include "platform/ui/HtmlViewCtrl.h"

class CVqHtmlManView : public CHtmlViewCtrl {
    DECLARE_DYNAMIC(CVqHtmlManView)
public:
    // A hidden child of the parent with the id.
    BOOL Create(CWnd* parent, UINT id);
    void Navigate(const char* address);
    // The current address; empty before the first navigation.
    const CString& GetLocationURL() const { return m_address; }
    void SetBrowseMode(int mode) { m_browseMode = mode; }
    int GetBrowseMode() const { return m_browseMode; }
    // The pane's own page description and layout flags.
    CStockParam& GetPageRequest() { return m_pageRequest; }
    void SetLayoutFlags(DWORD flags) { m_layoutFlags |= flags; }
    DWORD GetLayoutFlags() const { return m_layoutFlags; }

    const std::vector<CString>& Navigated() const { return m_navigated; }

    // Local HTML files larger than this are not shown.
    static constexpr uint64_t kLargestFile = 4u << 20;

private:
    CString m_address;
    int m_browseMode = 1;
    DWORD m_layoutFlags = 0;
    CStockParam m_pageRequest;
    std::vector<CString> m_navigated;
};
