/*
 * Keeps the opener in one static slot and puts up a notice instead when that slot is empty.
 */
#include "controls/SettingsSheetOpener.h"

#include "app/ui/MissingWindowNotice.h"

SettingsSheetOpenerFn& SettingsSheetOpener() {
    static SettingsSheetOpenerFn opener;
    return opener;
}

INT_PTR OpenSettingsSheet(CWnd* owner, UINT startPage) {
    if (SettingsSheetOpener()) return SettingsSheetOpener()(owner, startPage);
    ShowMissingWindowNotice(owner, "系统设置");
    return IDCANCEL;
}
