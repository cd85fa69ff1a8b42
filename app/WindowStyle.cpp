// The environment's page styles: windowstyle.ini in the Setting folder.
#include "app/WindowStyle.h"

#include "app/ColorFontScheme.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "platform/Profile.h"

namespace {
constexpr const char* kFontSchemeKey = "字体模板";
constexpr const char* kStyleIdKey = "风格ID";
constexpr const char* kShowWindowTabKey = "是否显示窗口tab";
constexpr const char* kResourceDllKey = "资源DLL名称";
}  // namespace

CString CEnvironment::GetWindowStyleFile() const { return GetDirectory(DIR_SETTING) + kWindowStyleFileName; }

// Answers 1 only when a different style was taken over; 0 means the name is the same, ignoring
// case, or the new style has no readable id.
int CEnvironment::LoadWindowStyle() {
    const CString file = GetWindowStyleFile();
    CString name;
    ReadIniString(kPageStyleSection, kCurrentStyleKey, name, file);
    if (name.CompareNoCase(m_windowStyle.name) == 0) return 0;
    int styleId = 0;
    // The id decides whether the style can be used: without it the record keeps the former style
    // whole, name included.
    if (ReadIniInt(name, kStyleIdKey, styleId, file)) {
        m_windowStyle.option = static_cast<DWORD>(styleId);
        m_windowStyle.name = name;
        int showTab = 1;
        // Set again on failure, so the default of 1 holds whatever the failed read left in
        // showTab.
        if (!ReadIniInt(name, kShowWindowTabKey, showTab, file)) showTab = 1;
        m_windowStyle.showWindowTab = static_cast<BYTE>(showTab);
        return 1;
    }
    // Written back so that the next load of this style succeeds.
    if (!name.IsEmpty()) WriteIniInt(name, kStyleIdKey, 0, file);
    // The former style stays in force for this call, even when the id has just been written.
    return 0;
}

BOOL CEnvironment::SetShowWindowTab(int value) {
    // -1 asks for a toggle: 3 becomes (~3 & 1) | (3 & 2) = 2, and 2 becomes 3 again.
    if (value == -1) value = ToggledShowWindowTab(m_windowStyle.showWindowTab);
    // The record changes first, so the new value holds in memory even when FALSE is returned
    // because no style is loaded.
    m_windowStyle.showWindowTab = static_cast<BYTE>(value);
    if (m_windowStyle.name.IsEmpty()) return FALSE;  // no style section to write to
    return WriteIniInt(m_windowStyle.name, kShowWindowTabKey, value, GetWindowStyleFile());
}

const std::vector<CString>& CEnvironment::GetPageStyleNames() {
    // The list is read once and then reused, so sections added to the file later do not appear
    // while it has entries. An empty list is read again at each call.
    if (!m_pageStyleNames.empty()) return m_pageStyleNames;
    std::vector<CString> sections;
    // A null section asks for the section names; each one except the shared page-style section is
    // a style.
    GetIniKeyNames(nullptr, sections, GetWindowStyleFile());
    for (CString& s : sections)
        if (s.CompareNoCase(kPageStyleSection) != 0) m_pageStyleNames.push_back(std::move(s));
    return m_pageStyleNames;
}

// The colour and font schemes come from the shared page-style section, the hot-key scheme from the
// current style's own. Only the first two decide the result, so a missing hot-key scheme still
// gives 1.
int CEnvironment::LoadTemplateNames(CString& colorScheme, CString& fontScheme, CString& hotKeyScheme) {
    if (m_windowStyle.name.IsEmpty()) return 0;
    const CString file = GetWindowStyleFile();
    ReadIniString(kPageStyleSection, kColorSchemeKey, colorScheme, file);
    ReadIniString(kPageStyleSection, kFontSchemeKey, fontScheme, file);
    ReadIniString(m_windowStyle.name, kHotKeySchemeKey, hotKeyScheme, file);
    return (!colorScheme.IsEmpty() && !fontScheme.IsEmpty()) ? 1 : 0;
}

// Null or empty names are skipped, so a caller can save one scheme and leave the others as stored.
int CEnvironment::SaveTemplateNames(const char* colorScheme, const char* fontScheme, const char* hotKeyScheme) {
    const CString file = GetWindowStyleFile();
    const CString profile = GetMainProfilePath();
    if (colorScheme && *colorScheme) {
        WriteIniString(kPageStyleSection, kColorSchemeKey, colorScheme, file);
        // The colour and font names are kept in two files, the style file and the main profile's
        // "system" section; a change to one write needs the same change to the other.
        WritePrivateProfileString("system", kColorSchemeFileName, colorScheme, profile);
    }
    if (hotKeyScheme && *hotKeyScheme && !m_windowStyle.name.IsEmpty())
        WriteIniString(m_windowStyle.name, kHotKeySchemeKey, hotKeyScheme, file);
    if (fontScheme && *fontScheme) {
        WriteIniString(kPageStyleSection, kFontSchemeKey, fontScheme, file);
        WritePrivateProfileString("system", kFontSchemeFileName, fontScheme, profile);
    }
    return 1;
}

CString CEnvironment::GetResourceDllName() {
    if (m_windowStyle.name.IsEmpty()) return kDefaultResourceDll;
    const CString file = GetWindowStyleFile();
    CString name;
    if (ReadIniString(m_windowStyle.name, kResourceDllKey, name, file)) return name;
    // Stores the default in the style's section, where it can then be seen and edited.
    WriteIniString(m_windowStyle.name, kResourceDllKey, kDefaultResourceDll, file);
    return kDefaultResourceDll;
}
