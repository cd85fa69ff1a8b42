/*
 * Reaches the main frame by casting a window the application gives, so the style flag helpers and
 * the formula callback do nothing or answer 0 when the cast fails. Closing the other frames works
 * on window handles instead and needs no particular main frame class. The popup, filter path and
 * folder helpers keep no state; the one flag held here tells other code that a round of closing is
 * running.
 */
#include "chart/framework/FrameLookup.h"

#include "app/DirectoryTable.h"
#include "app/MainFrameAccess.h"
#include "chart/framework/MainFrameHost.h"
#include "platform/GbkText.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

namespace {
bool g_closingOtherFrames = false;

CMainFrameHost* MainFrame() { return dynamic_cast<CMainFrameHost*>(AfxGetMainWnd()); }
}  // namespace

LRESULT FormulaDataCallback(WPARAM code, LPARAM parameter) {
    auto* frame = dynamic_cast<CMainFrameHost*>(GetMainFrameWnd());
    return frame ? frame->OnCompileData(code, parameter) : 0;
}

void SetFrameStyleFlags(WORD flags) {
    if (CMainFrameHost* frame = MainFrame()) frame->ApplyFrameStyleFlags(flags);
}

WORD TestFrameStyleFlags(WORD mask) {
    CMainFrameHost* frame = MainFrame();
    return frame ? static_cast<WORD>(frame->m_wFrameStyleFlags & mask) : 0;
}

int CloseOtherFrames(CWnd* keep) {
    // SendMessage returns after the window has handled WM_CLOSE, so the flag stays set through
    // each window's close handling.
    g_closingOtherFrames = true;
    const HWND mainWindow = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr;
    const HWND keptWindow = keep ? keep->GetSafeHwnd() : nullptr;
    for (HWND window : AfxSnapshotFrameWindows()) {
        // Closing one window may destroy others of the snapshot, so each handle is tested just
        // before use.
        if (window == mainWindow || window == keptWindow || !::IsWindow(window)) continue;
        ::SendMessage(window, WM_CLOSE, 0, 0);
    }
    g_closingOtherFrames = false;
    return 1;
}

bool IsClosingOtherFrames() { return g_closingOtherFrames; }

UINT TrackFramePopupMenu(CWnd* owner, CMenu* menu, int x, int y, UINT, void*) {
    if (!owner || !menu || !menu->GetSafeHmenu()) return 0;
    return static_cast<UINT>(menu->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, x, y, owner));
}

CString GetFilterMenuFilePath() { return GetDirectory(DIR_SETTING) + "FilterMenu.cfg"; }

CString BrowseForFolder(const char* title, UINT flags) {
    CWnd* main = AfxGetMainWnd();
    CString folder = ChooseFolder(main ? main->GetSafeHwnd() : nullptr, title, flags);
    // An empty answer leaves first, since the index of its last character would be -1.
    if (folder.IsEmpty()) return folder;
    const int last = folder.GetLength() - 1;
    // A trail byte 0x5C of a double-byte character is no separator.
    const bool separator = (folder[last] == '\\' || folder[last] == '/') &&
                           !gbk::IsTrailPosition(folder.view(), static_cast<size_t>(last));
    if (!separator) folder += "\\";
    return folder;
}
