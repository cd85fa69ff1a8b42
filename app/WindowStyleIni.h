// CWindowStyleIni: the settings object of windowstyle.ini, which reads a
// page style's whole record. The key names are those the environment's
// LoadWindowStyle uses (app/WindowStyle.h).
#pragma once

#include "app/ProfileIni.h"
#include "app/StockCode.h"
#include "platform/CString.h"

struct WindowStyleSettings {
    CString name;
    CString colorScheme;
    CString hotKeyScheme;
    CString defaultPage;
    StockCode defaultStock{};
    WORD indexBar = 0;
};

class CWindowStyleIni : public CProfileIni {
public:
    // An empty path means windowstyle.ini in the Setting folder.
    explicit CWindowStyleIni(const char* path = "");
    CString GetFileName() override;

    // "当前风格" of "页面风格".
    CString GetCurrentStyleName();
    // FALSE for an empty name or an empty default page; the default stock
    // is taken only when exactly 8 bytes are stored.
    BOOL ReadStyle(const char* name, WindowStyleSettings& style);
    BOOL ReadCurrentStyle(WindowStyleSettings& style);

private:
    CString m_path;  // empty: the Setting folder's file
};

// The process-wide object with the default path, made on first use.
CWindowStyleIni* GetWindowStyleIni();
