// The browser pane of the information page, in its least form, on the
// program's HTML view: a local HTML file it is sent to is shown; a web
// address is not fetched, the pane says which address it cannot show yet.
// It keeps each address it is sent to and the browse mode. In browse mode 1
// (the start) the address bar lies over its top; browse mode 0 removes the
// bar for good. Links it is about to follow pass the information client's
// link words first (pages/info/BrowserLinkWords.h).
#pragma once

#include <memory>
#include <vector>

#include "app/StockParam.h"
#include "platform/CString.h"
#include "platform/ui/HtmlViewCtrl.h"

class CHtmlAddressBar;

class CVqHtmlManView : public CHtmlViewCtrl, private IHtmlViewEvents {
    DECLARE_DYNAMIC(CVqHtmlManView)
public:
    CVqHtmlManView();
    ~CVqHtmlManView() override;
    // A hidden child of the parent with the id, with its address bar.
    BOOL Create(CWnd* parent, UINT id);
    void Navigate(const char* address);
    // An address typed into the address bar: shown, and kept as typed.
    void OpenUrl(const char* address);
    const std::vector<CString>& Opened() const { return m_opened; }
    // The address bar; null once browse mode 0 removed it.
    CHtmlAddressBar* GetAddressBar() const { return m_addressBar.get(); }
    // The current address; empty before the first navigation.
    const CString& GetLocationURL() const { return m_address; }
    void SetBrowseMode(int mode);
    int GetBrowseMode() const { return m_browseMode; }
    // The pane's own page description and layout flags.
    CStockParam& GetPageRequest() { return m_pageRequest; }
    void SetLayoutFlags(DWORD flags) { m_layoutFlags |= flags; }
    DWORD GetLayoutFlags() const { return m_layoutFlags; }

    const std::vector<CString>& Navigated() const { return m_navigated; }

    // Local HTML files larger than this are not shown.
    static constexpr uint64_t kLargestFile = 4u << 20;

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void HtmlBeforeNavigate(const CString& url, DWORD flags, const CString& target, BOOL* cancel) override;

private:
    void PlaceAddressBar();

    std::unique_ptr<CHtmlAddressBar> m_addressBar;
    std::vector<CString> m_opened;
    CString m_address;
    int m_browseMode = 1;
    DWORD m_layoutFlags = 0;
    CStockParam m_pageRequest;
    std::vector<CString> m_navigated;
};
