// The colours shared by every report list and its header, kept in a small
// INI file of the trading settings so that the trading windows share them:
// Exchange\JySetting\JiaoYi.ini names the current scheme ([界面] 当前方案)
// and Exchange\FaceDir\<name>\<name>.ini holds its 41 colours in section
// [界面设置] as "r,g,b" texts. Every load writes all keys back, so a missing
// file or key is completed with the values in force.
#pragma once

#include <array>
#include <vector>

#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

class CGfxColorSchemeClient;

// "r,g,b" (missing parts 0, each kept to its low 8 bits; empty text black).
COLORREF ParseSchemeColor(const char* text);
CString FormatSchemeColor(COLORREF color);

struct GfxColorEntry {
    const char* key;     // as written in the file (two keys end with a blank)
    int field;           // index into the scheme's colours
    CString defaultText; // the default in colour text form, taken at load
};

class CGfxColorScheme {
public:
    static constexpr int kColorCount = 41;

    CGfxColorScheme();
    CGfxColorScheme(const CGfxColorScheme&) = delete;
    CGfxColorScheme& operator=(const CGfxColorScheme&) = delete;

    // Fills every colour from the current scheme file, then saves.
    void Load();
    void Save();
    // The current scheme file; refreshes the remembered scheme name from
    // JiaoYi.ini when that file exists.
    CString GetSchemeFilePath();
    void SelectScheme(const char* name);
    void DeleteSchemeFile();

    void AddClient(CGfxColorSchemeClient* client);
    void RemoveClient(CGfxColorSchemeClient* client);
    void NotifyClients();

    // The colour of a key of the table (black for an unknown key).
    COLORREF Color(const char* key) const;
    int ButtonShadow() const { return m_buttonShadow; }
    CBrush* BackgroundBrush() { return &m_background; }
    const std::vector<GfxColorEntry>& Entries() const { return m_entries; }

private:
    std::array<COLORREF, kColorCount> m_colors{};
    int m_buttonShadow = 6;
    CBrush m_background;
    std::vector<GfxColorEntry> m_entries;
    std::vector<CGfxColorSchemeClient*> m_clients;
    CString m_schemeName;
};

// The process's one scheme.
CGfxColorScheme& GfxColorScheme();

// A window that follows scheme changes; registers itself while it lives.
class CGfxColorSchemeClient {
public:
    CGfxColorSchemeClient();
    virtual ~CGfxColorSchemeClient();
    CGfxColorSchemeClient(const CGfxColorSchemeClient&) = delete;
    CGfxColorSchemeClient& operator=(const CGfxColorSchemeClient&) = delete;
    virtual void OnSchemeChanged() {}
};
