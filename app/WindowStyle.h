// The current page style (the environment's style record) and the names of
// windowstyle.ini. The operations are members of CEnvironment.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct WindowStyleRecord {
    DWORD option = 128;       // the loaded style's "风格ID": bits that switch display features
    CString name;             // empty until a style is loaded
    BYTE showWindowTab = 1;   // bit 0: the window tab bar is shown
};

inline constexpr const char* kWindowStyleFileName = "windowstyle.ini";
inline constexpr const char* kPageStyleSection = "页面风格";
inline constexpr const char* kDefaultResourceDll = "ResData.dll";

// The new "是否显示窗口tab" value for a toggle: bit 0 inverted, bit 1 kept,
// every other bit cleared.
constexpr int ToggledShowWindowTab(int old) { return (~old & 1) | (old & 2); }
