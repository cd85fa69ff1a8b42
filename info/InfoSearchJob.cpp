/*
 * Names searches and runs them over the local information files. RunInfoSearch takes two tree
 * files from the settings folder; SearchInfoTreeFile turns their sections and keys into folders,
 * hands these to SearchInfoFiles and adds up what it returns. An atomic state is polled between
 * sections and keys, so another thread can end a run early. Result names are built from the
 * keywords or from the date range, and a fixed mark in the name tells the two apart.
 */
#include "info/InfoSearchJob.h"

#include <cstdio>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/InfoRecordFiles.h"
#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/Path.h"

namespace {
// Both written into date-range names and searched for in file names, so a change would make
// existing date results look like keyword searches.
constexpr const char* kDateSearchMark = "时间查找：从";

// The name up to its first character a file name cannot hold.
CString CutAtUnsafeCharacter(const CString& name) {
    static const char kBad[] = "/\\:*?\"<>|";
    const std::string& s = name.str();
    // Steps by whole GBK characters, because the second byte of a two-byte character can equal a
    // backslash or a bar. "ab:c" is cut to "ab".
    for (size_t i = 0; i < s.size(); i += gbk::CharLength(s, i))
        if (gbk::CharLength(s, i) == 1 && (std::strchr(kBad, s[i]) || static_cast<unsigned char>(s[i]) < 0x20))
            return CString(s.substr(0, i));
    return name;
}

// The extension of the first field, with its dot; empty without one.
CString ExtensionOf(const CString& field) {
    // Takes the file name first, so a dot in a folder name is not mistaken for the start of an
    // extension.
    const std::string name = path::FileName(field.str());
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? CString() : CString(name.substr(dot));
}

bool Stopped(const std::atomic<int>* state) {
    // A null state means the search cannot be stopped; values other than stop and close let it go
    // on.
    const int value = state ? state->load() : 0;
    return value == kSearchStop || value == kSearchClose;
}
}  // namespace

std::atomic<int>& InfoSearchState() {
    static std::atomic<int> state{kSearchIdle};
    return state;
}

std::vector<CString> SplitSearchKeywords(const CString& text) {
    std::vector<CString> parts;
    SplitText(text.GetString(), "+", parts);
    // Blanks around the plus sign do not count: "a + b" gives "a" and "b".
    for (CString& part : parts) part.Trim();
    return parts;
}

CString InfoSearchResultName(const std::vector<CString>& keywords, int32_t fromDate, int32_t toDate) {
    CString name;
    if (keywords.empty()) {
        char text[64];
        // The buffer is ample: two 32-bit numbers take at most 11 characters each.
        std::snprintf(text, sizeof text, "%d到%d", fromDate, toDate);
        name = CString(kDateSearchMark) + text;
    } else {
        for (size_t i = 0; i < keywords.size(); ++i) {
            if (i) name += "+";
            name += keywords[i];
        }
    }
    // Cut after joining, so an unsafe character in one keyword also drops those behind it:
    // "a+b?c+d" becomes "a+b". Different searches can therefore share a name.
    name = CutAtUnsafeCharacter(name);
    // These two names mean folders to the file system. The result may thus be empty, as it is when
    // the first character is unsafe, and callers must expect that.
    if (name == "." || name == "..") name.Empty();
    return name;
}

bool IsDateSearchName(const CString& name) { return name.Find(kDateSearchMark) >= 0; }

std::vector<CString> LoadInfoSearchHistory() {
    std::vector<CString> names;
    const CString folder = GetInfoSearchFolder();
    // Without a search folder the history is simply empty.
    if (folder.IsEmpty() || !files::IsFolder(folder.view())) return names;
    for (const files::Entry& entry : files::List(folder.view(), "*.*")) {
        if (entry.isFolder) continue;
        const CString name = path::Title(entry.name).c_str();
        // Date-range results are left out, as their names hold no keywords to split.
        if (!IsDateSearchName(name)) names.push_back(name);
    }
    return names;
}

int SearchInfoTreeFile(const char* treePath, const char* treeName, const InfoSearchJob& job,
                       InfoSearchStatus status, const std::atomic<int>* state) {
    if (!treePath || !files::IsFile(treePath)) return 0;
    std::vector<CString> sections;
    // A null section asks for the section names instead of the keys of one section.
    if (!GetIniKeyNames(nullptr, sections, treePath)) return 0;
    const CString base = GetDirectory(DIR_INFO_DATA);
    int read = 0;
    // Sections are taken from the last to the first, keys within a section in the order they were
    // returned.
    for (auto section = sections.rbegin(); section != sections.rend() && !Stopped(state); ++section) {
        std::vector<CString> keys;
        GetIniKeyNames(section->GetString(), keys, treePath);
        for (const CString& key : keys) {
            if (Stopped(state)) break;
            const CString value = ReadIniStringAnyLength(section->GetString(), key.GetString(), "", treePath);
            if (value.IsEmpty()) continue;
            std::vector<CString> fields;
            // An entry needs at least two fields; the first one supplies the file extension passed
            // on below.
            if (SplitText(value.GetString(), ";", fields) < 2) continue;
            // Section and key name the folder: section "A" with key "B" leads to "A\B" below the
            // information data folder.
            const CString folder = base + *section + "\\" + key;
            // Names from the tree file stay inside the information folder.
            if (!IsInsideInfoFolder(*section + "\\" + key)) continue;
            // A stop leaves the inner loop and then fails the outer condition, so the total up to
            // that point is still returned.
            read += SearchInfoFiles(folder.GetString(), job.keywords, job.fromDate, job.toDate, section->GetString(),
                                    key.GetString(), treeName, job.resultFile.GetString(),
                                    ExtensionOf(fields[0]).GetString(), status, state);
        }
    }
    return read;
}

int RunInfoSearch(const InfoSearchJob& job, InfoSearchStatus status, const std::atomic<int>* state) {
    const CString setting = GetDirectory(DIR_SETTING);
    int read = 0;
    // After a stop in the first tree the second call ends before its first section and adds 0. The
    // bare file name goes along with the full path because SearchInfoFiles receives it too.
    for (const char* tree : {"infopath.ini", "InfoTree.ini"})
        read += SearchInfoTreeFile((setting + tree).GetString(), tree, job, status, state);
    return read;
}
