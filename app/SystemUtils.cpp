/*
 * Independent helpers for text, file names, fonts and processes, which share no state. Numbering
 * rests on a fresh folder listing at each call and reserves nothing, so two calls with no file
 * created in between return the same path.
 */
#include "app/SystemUtils.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/ForceExit.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/GdiObjects.h"
#include "platform/Path.h"
#include "platform/Time.h"

int SplitText(const char* text, const char* separator, std::vector<CString>& pieces) {
    pieces.clear();
    CString s(text);
    const int sepLength = separator ? static_cast<int>(std::strlen(separator)) : 0;
    int start = 0;
    if (sepLength > 0) {
        // Each search starts right behind the previous separator, so two in a row leave an empty
        // piece: "a,,b" split at "," gives "a", "" and "b".
        for (int at = s.Find(separator, start); at >= 0; at = s.Find(separator, start)) {
            pieces.push_back(s.Mid(start, at - start));
            start = at + sepLength;
        }
    }
    pieces.push_back(s.Mid(start));
    return static_cast<int>(pieces.size());
}

// The text before the first bad character is kept and the extension put back: "c:\data\a?b.txt"
// becomes "c:\data\a.txt".
BOOL SanitizeFileName(CString& path) {
    const std::string& p = path.str();
    size_t nameStart = 0;
    size_t lastSep = path::FindLastSeparator(p);
    if (lastSep != std::string::npos) nameStart = lastSep + 1;
    else if (p.size() >= 2 && p[1] == ':') nameStart = 2;  // "c:name"
    std::string rest = p.substr(nameStart);
    size_t dot = rest.rfind('.');
    std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : rest.substr(dot);
    static const char kBad[] = "/\\:*?\"<>|";
    // Steps by whole GBK characters, because the second byte of one can equal '\' or '|'. The zero
    // test is needed since strchr also finds the terminator of kBad.
    for (size_t i = 0; i < name.size(); i += gbk::CharLength(name, i)) {
        if (gbk::CharLength(name, i) == 1 && std::strchr(kBad, name[i]) && name[i] != '\0') {
            name.resize(i);
            break;
        }
    }
    path = CString(p.substr(0, nameStart) + name + ext);
    return TRUE;
}

CString MakeNextNumberedPath(const char* folder) {
    CString base(folder);
    long long highest = 0;
    if (folder && *folder) {
        // The highest number, not the last name listed: in name order "10"
        // comes before "9", and numbering after "9" would reuse "10".
        for (const auto& e : files::List(folder, "*")) {
            if (e.isFolder) continue;
            // strtoll reads leading digits and yields 0 when there are none, so the titles "12"
            // and "12abc" both count as 12.
            long long n = std::strtoll(path::Title(e.name).c_str(), nullptr, 10);
            if (n > highest) highest = n;
        }
    }
    // Keeps the number within INT_MAX after the increment.
    if (highest >= INT_MAX) highest = INT_MAX - 1;
    return base + CString::Formatted("%lld", highest + 1);
}

int GetFileDateNumber(const char* path) {
    if (!path || !*path) return 0;
    auto mtime = files::ModifiedTime(path);
    return mtime ? timeutil::LocalDateNumber(*mtime) : 0;
}

CFont* CreateFontObject(const char* faceName, int size, int flags) {
    if (!faceName || !*faceName) {
        faceName = "宋体";
        size = 16;
        flags = 0;
    }
    LOGFONT lf{};
    // A negative height asks for the character height rather than the cell height.
    lf.lfHeight = -size;
    lf.lfWeight = (flags & 2) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (flags & 4) ? 1 : 0;
    lf.lfUnderline = (flags & 8) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    gbk::CopyToField(lf.lfFaceName, LF_FACESIZE, faceName);
    auto* font = new CFont;
    // A failed creation returns null, so callers must test the result before using it.
    if (!font->CreateFontIndirect(&lf)) {
        delete font;
        return nullptr;
    }
    return font;
}

BOOL IsWindowsVersion(int family) { return family == 0 ? TRUE : FALSE; }

int FindProcessesByName(const std::vector<CString>& fragments, std::vector<CString>& paths,
                        std::vector<DWORD>& processIds) {
    paths.clear();
    processIds.clear();
    CProcessManager manager;
    if (!manager.InitPSAPI()) return 0;
    for (const auto& e : manager.ListProcesses()) {
        if (e.exePath.IsEmpty()) continue;
        for (const auto& f : fragments) {
            if (!f.IsEmpty() && e.exePath.Find(f) >= 0) {
                paths.push_back(e.exePath);
                processIds.push_back(e.processId);
                // Stopping at the first match adds one entry per process to both lists, so
                // paths[i] and processIds[i] belong together.
                break;
            }
        }
    }
    return static_cast<int>(paths.size());
}

void TraceError(const char*, const char*, int) {}

int ReleaseListedMarkets() { return 0; }
