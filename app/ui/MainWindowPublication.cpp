/*
 * Writes the main window's details as registry values, so that they can be read from outside the
 * process. The key is chosen afresh on each call.
 */
#include "app/ui/MainWindowPublication.h"

#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ui/Wnd.h"

CString PublishedWindowKey() {
    using registry::Root;
    return registry::KeyExists(Root::CurrentUser, kPublishedWindowKey) ? CString(kPublishedWindowKey)
                                                                        : CString(kPublishedWindowFallbackKey);
}

BOOL PublishMainWindowInRegistry(CWnd* mainWindow, const char* title) {
    using registry::Root;
    const CString key = PublishedWindowKey();
    // A null window is still written, as the handle of a null HWND.
    HWND hwnd = mainWindow ? mainWindow->GetSafeHwnd() : nullptr;
    // The chain stops at the first failed write: values already written stay, and the later ones
    // are not touched.
    const bool written =
        registry::SetString(Root::CurrentUser, key, "Handle", CString::Formatted("%u", HandleFromHwnd(hwnd))) &&
        registry::SetString(Root::CurrentUser, key, "Name", path::FromNative(process::CurrentExecutablePath()).c_str()) &&
        registry::SetDword(Root::CurrentUser, key, "ProcessId", static_cast<DWORD>(process::CurrentProcessId()));
    if (!written || !title || !*title) return FALSE;
    return registry::SetString(Root::CurrentUser, key, "Title", title) ? TRUE : FALSE;
}
