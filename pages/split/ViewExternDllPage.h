// The plug-in library page: its whole content is a view window that a
// plug-in library of the ExternDll folder makes as a child of the page. The
// page loads the library, asks it for its view, keeps that view over the
// page's content rectangle and hands it every stock the page is given. The
// library creates and deletes its view; the page never owns it.
//
// A library exports, in a C interface of window handles:
//   HWND XVQ_CreateView(HWND page, HWND parent)      parent is always null
//   void XVQ_SetStockInfo(HWND view, const StockInfo* stock, int flags, int value)
//   void XVQ_Delete(HWND view)
// and may export XVQ_GetRequestData, XVQ_OnDraw and XVQ_SetNewsData, which
// are looked up and kept but not called.
//
// The library's file name goes into the page description's name field when
// the page is saved, so a saved page finds its library again in ExternDll.
// A library that cannot be loaded or makes no view is not tried again until
// the trader chooses one with a click; the page says why. Only a library
// shipped with the program or on the trader's list with its present bytes
// is loaded (platform/TrustedCode.h): the page description may have come
// from a server. The trader's choice in the file dialog puts the chosen
// library on the trader's list.
#pragma once

#include <functional>

#include "pages/ViewCutPage.h"
#include "platform/DynLib.h"

struct StockInfo;

extern "C" {
using XvqCreateViewFn = HWND (*)(HWND page, HWND parent);
using XvqSetStockInfoFn = void (*)(HWND view, const StockInfo* stock, int flags, int value);
using XvqDeleteFn = void (*)(HWND view);
using XvqGetRequestDataFn = void (*)();
using XvqOnDrawFn = void (*)();
using XvqSetNewsDataFn = void (*)(HWND view, const char* text, int length);
}

class CViewExternDllPage : public CViewCutPage {
    DECLARE_DYNCREATE(CViewExternDllPage)
public:
    // Deletes the plug-in's view; the next paint makes a new one.
    static constexpr UINT kDeleteViewMessage = 0x70A;
    // wParam of "DLL MSG NOTIFY" that makes the page its frame's active pane.
    static constexpr WPARAM kActivateNotice = 110026;
    // Asks for a library (the path starts as the ExternDll folder); false
    // when the trader cancels. Tests install their own.
    using LibraryChooser = std::function<bool(CString& path)>;
    static LibraryChooser SetLibraryChooser(LibraryChooser chooser);

    CViewExternDllPage();
    ~CViewExternDllPage() override;

    const CString& GetLibraryPath() const { return m_libraryPath; }
    HWND GetPluginView() const { return m_view; }
    bool HasLivePluginView() const { return m_view && ::IsWindow(m_view); }
    // Why the library in the path gave no view; empty while none failed.
    const CString& GetFailure() const { return m_failure; }
    // The text the page draws while it has no view.
    CString GetInvitation() const;

    // The library of the path, else the one the description names in the
    // ExternDll folder, loaded with its entries.
    void LoadPlugin();
    // XVQ_Delete with the view, then the view and the delete entry forgotten.
    void DeletePluginView();
    // Asks for a library and opens the page again with it.
    void ChooseLibrary();

    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    int ShowStockRecord(const StockInfo* stock, DWORD flags) override;
    using CViewCutPage::ShowStockRecord;
    RequestPacket BuildRequests(int, RequestStockList&, RequestPacketList&) override { return {}; }
    LRESULT DispatchAnswer(WPARAM, LPARAM) override { return 0; }
    void StorePageRecord(PageFileRecord& record) override;
    void OnDraw(CDC* pDC) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Makes the view when there is none and the library was not refused.
    void EnsurePluginView();
    void PlacePluginView();
    // The library file the description's name stands for in ExternDll.
    CString LibraryOfDescription() const;

    CString m_libraryPath;
    HMODULE m_library = nullptr;
    HWND m_view = nullptr;
    XvqCreateViewFn m_create = nullptr;
    XvqSetStockInfoFn m_setStock = nullptr;
    XvqGetRequestDataFn m_getRequest = nullptr;
    XvqOnDrawFn m_onDraw = nullptr;
    XvqDeleteFn m_delete = nullptr;
    XvqSetNewsDataFn m_setNews = nullptr;
    CString m_failure;
    bool m_retryPosted = false;
};
