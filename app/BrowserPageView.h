// The tabbed browser page as the folders below the HTML views see it: they
// create it by its runtime class name ("CVqHtmlManView") as a child window
// and talk to it through this small interface.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/Object.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Wnd.h"

class IBrowserPage {
public:
    virtual ~IBrowserPage() = default;
    // 1: the address bar lies over the tabs; 0 removes it for good.
    virtual void SetBrowseMode(int mode) = 0;
    virtual int GetBrowseMode() const = 0;
    // An address typed or chosen by the trader, in the active tab.
    virtual void OpenUrl(const char* address) = 0;
    // An address the program opens; the one already shown is not reloaded,
    // an empty one reloads the shown page (or the blank page).
    virtual void NavigatePage(const char* address) = 0;
    // The active tab's address ("" without a tab).
    virtual CString GetPageUrl() = 0;
    virtual void SetHelpKey(const char* key) = 0;
    // The address template of the page ("%s" stands for a stock code).
    virtual CString GetAssociationString() const = 0;
    // The address bar's window, null once browse mode 0 removed it.
    virtual CWnd* GetAddressBarWindow() const = 0;
    virtual int GetTabCount() const = 0;
    // Every address the page was asked to open (by the program or the
    // trader), in order, also those it did not reload.
    virtual const std::vector<CString>& Navigated() const = 0;
};

inline IBrowserPage* BrowserPageOf(CWnd* window) { return dynamic_cast<IBrowserPage*>(window); }

// Makes the browser page as a hidden child window of the parent with the
// id, its initial update done; null when the class is not linked or the
// window cannot be made. The page deletes itself with its window.
inline CWnd* CreateBrowserPageWindow(CWnd* parent, UINT id) {
    const CRuntimeClass* pageClass = CRuntimeClass::FromName("CVqHtmlManView");
    CObject* object = pageClass ? pageClass->CreateObject() : nullptr;
    auto* window = dynamic_cast<CWnd*>(object);
    if (!window || !BrowserPageOf(window)) {
        delete object;
        return nullptr;
    }
    if (!window->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), parent, id, nullptr)) return nullptr;
    if (auto* view = dynamic_cast<CView*>(window)) view->OnInitialUpdate();
    return window;
}
