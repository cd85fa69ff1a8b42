// The program's HTML page view as the folders below the HTML views see it:
// they create it by its runtime class name ("CVqHtmlView") and talk to it
// through this small interface, so that they do not depend on the views.
#pragma once

#include "platform/CString.h"
#include "platform/Object.h"
#include "platform/ui/Wnd.h"

class IHtmlPageView {
public:
    virtual ~IHtmlPageView() = default;
    // Embedded in another window (a quote table, a panel) rather than a
    // page of its own.
    virtual void SetEmbedded(BOOL embedded) = 0;
    virtual BOOL IsEmbedded() const = 0;
    // The page shown first: a file name of the SelfMenu folder, a path or
    // an address.
    virtual void SetPageName(const char* name) = 0;
    virtual CString GetPageName() const = 0;
    virtual void NavigatePage(const char* url) = 0;
    // A main-menu command ("kind" or "kind;number").
    virtual BOOL RunMenuCommand(const char* text) = 0;
};

// The HTML page view behind a window, or null.
inline IHtmlPageView* HtmlPageOf(CWnd* window) { return dynamic_cast<IHtmlPageView*>(window); }

// Creates the HTML page view as a child window showing pageName, its initial
// update done; null when the view class is not linked or creation fails.
inline CWnd* CreateHtmlPageWindow(CWnd* parent, UINT id, const char* pageName, BOOL embedded) {
    const CRuntimeClass* viewClass = CRuntimeClass::FromName("CVqHtmlView");
    CObject* object = viewClass ? viewClass->CreateObject() : nullptr;
    auto* window = dynamic_cast<CWnd*>(object);
    IHtmlPageView* page = HtmlPageOf(window);
    if (!window || !page) {
        delete object;
        return nullptr;
    }
    page->SetEmbedded(embedded);
    page->SetPageName(pageName);
    // A view deletes itself with its window.
    if (!window->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id, nullptr)) {
        delete window;
        return nullptr;
    }
    window->SendMessage(WM_INITIALUPDATE);
    return window;
}
