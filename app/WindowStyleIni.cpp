/*
 * Collects a page style's settings into one record. The colour scheme comes from the section
 * shared by the styles, the other values from the section named after the style. ReadCurrentStyle
 * looks up the name and leaves the rest to ReadStyle.
 */
#include "app/WindowStyleIni.h"

#include <cstring>
#include <memory>

#include "app/DirectoryTable.h"
#include "app/WindowStyle.h"

CWindowStyleIni::CWindowStyleIni(const char* path) : m_path(path ? path : "") {}

// The default file is looked up at each use: the process-wide object must
// follow the Setting folder when the directory table is set up again.
CString CWindowStyleIni::GetFileName() {
    return m_path.IsEmpty() ? GetDirectory(DIR_SETTING) + kWindowStyleFileName : m_path;
}

CString CWindowStyleIni::GetCurrentStyleName() { return GetString(kPageStyleSection, kCurrentStyleKey, ""); }

BOOL CWindowStyleIni::ReadStyle(const char* name, WindowStyleSettings& style) {
    if (!name || !*name) return FALSE;
    style.name = name;
    style.colorScheme = GetString(kPageStyleSection, kColorSchemeKey, "");
    style.hotKeyScheme = GetString(name, kHotKeySchemeKey, "");
    style.defaultPage = GetString(name, kDefaultPageKey, kDefaultPageName);
    style.indexBar = static_cast<WORD>(GetInt(name, kIndexBarKey, 0x1000));
    // The fields above are already overwritten when this gives FALSE, so a caller must not count
    // on the old record.
    if (style.defaultPage.IsEmpty()) return FALSE;
    const std::vector<BYTE> stock = ReadBinary(name, kDefaultStockKey);
    // The size test keeps the copy within both buffers; with any other size the caller's
    // defaultStock stays.
    if (stock.size() == sizeof(StockCode)) std::memcpy(&style.defaultStock, stock.data(), sizeof(StockCode));
    return TRUE;
}

BOOL CWindowStyleIni::ReadCurrentStyle(WindowStyleSettings& style) { return ReadStyle(GetCurrentStyleName(), style); }

CWindowStyleIni* GetWindowStyleIni() {
    static std::unique_ptr<CWindowStyleIni> ini = std::make_unique<CWindowStyleIni>();
    return ini.get();
}
