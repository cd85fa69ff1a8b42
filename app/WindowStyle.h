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
// Keys of windowstyle.ini.
inline constexpr const char* kCurrentStyleKey = "当前风格";
inline constexpr const char* kColorSchemeKey = "配色模板";
inline constexpr const char* kHotKeySchemeKey = "快键模板";
inline constexpr const char* kDefaultPageKey = "默认页面";
inline constexpr const char* kDefaultPageName = "动态显示牌";
inline constexpr const char* kIndexBarKey = "指数条";
inline constexpr const char* kDefaultStockKey = "默认股票";
inline constexpr const char* kDefaultResourceDll = "ResData.dll";

// The new "是否显示窗口tab" value for a toggle: bit 0 inverted, bit 1 kept,
// every other bit cleared.
constexpr int ToggledShowWindowTab(int old) { return (~old & 1) | (old & 2); }
