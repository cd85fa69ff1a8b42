// The way the page frames and pages open the system settings sheet
// ("系统设置") on one of its pages: the program installs the sheet's opener
// at start-up; tests install a recorder.
#pragma once

#include <functional>

#include "platform/ui/Wnd.h"

// (owner, start page id) → the sheet's modal result.
using SettingsSheetOpenerFn = std::function<INT_PTR(CWnd* owner, UINT startPage)>;
SettingsSheetOpenerFn& SettingsSheetOpener();

// Runs the installed opener; without one says that the sheet is missing
// and answers IDCANCEL.
INT_PTR OpenSettingsSheet(CWnd* owner, UINT startPage);
