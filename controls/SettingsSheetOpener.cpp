#include "controls/SettingsSheetOpener.h"

#include "platform/ui/MessageBox.h"

SettingsSheetOpenerFn& SettingsSheetOpener() {
    static SettingsSheetOpenerFn opener;
    return opener;
}

INT_PTR OpenSettingsSheet(CWnd* owner, UINT startPage) {
    if (SettingsSheetOpener()) return SettingsSheetOpener()(owner, startPage);
    AfxMessageBox("“系统设置”窗口尚未提供。", MB_OK | MB_ICONINFORMATION);
    return IDCANCEL;
}
