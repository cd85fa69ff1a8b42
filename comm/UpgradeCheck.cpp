/*
 * Decides whether a server's dotted version is newer than a local one, and whether a server's list
 * of files calls for an upgrade. CheckClientVersions walks the list and stops at the first file
 * that is behind; modules are looked up in the records passed in, other files through
 * LocalFileVersion. Both ways end in VersionIsOlder, which splits the texts with Pieces and ranks
 * them with ComparePiece.
 */
#include "comm/UpgradeCheck.h"

#include "app/ProfileHelpers.h"
#include "app/ServerFileNames.h"
#include "platform/Path.h"

namespace {

constexpr int kVersionChars = 15;
constexpr const char* kDefaultFileVersion = "4.00.00.00";

// The pieces are views into text and last only as long as it does. Empty pieces are kept: "" gives
// one, "4." gives two.
std::vector<std::string_view> Pieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        pieces.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return pieces;
        start = dot + 1;
    }
}

bool AllDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// <0, 0, >0 as piece a is below, equal to or above piece b: as numbers of
// any length when both are digits, else as texts.
int ComparePiece(std::string_view a, std::string_view b)
{
    if (!AllDigits(a) || !AllDigits(b)) return a.compare(b);
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    // With leading zeros gone the longer number is the larger, so no conversion is needed that
    // could overflow: "10" beats "9". An empty piece passes as digits and ranks below "0".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

CString LocalFileVersion(const CString& settingFolder, const CString& name, const CString& mainProfile)
{
    // The name comes from the server's list: only a plain file name of the
    // settings folder is read, never a path that leaves it.
    CString version;
    if (IsSafeServerFileName(name.view(), "upgrade list"))
        version = ReadIniStringAnyLength("站点公共信息", "当前版本号", "", settingFolder + name);
    if (version.IsEmpty()) version = ReadIniStringAnyLength("站点公共信息", name, "", mainProfile);
    return version.IsEmpty() ? CString(kDefaultFileVersion) : version;
}

}  // namespace

bool VersionIsOlder(std::string_view local, std::string_view server)
{
    const auto l = Pieces(local);
    const auto s = Pieces(server);
    if (l.size() != s.size()) return true;
    for (size_t i = 0; i < l.size(); ++i)
        if (const int c = ComparePiece(l[i], s[i]); c != 0) return c < 0;
    return false;
}

UpgradeNeed CheckClientVersions(const CString& settingFolder, const std::vector<ModuleVersionRecord>& modules,
                                const CString& mainProfile)
{
    const CString list = settingFolder + "clientversion.ini";
    std::vector<CString> keys;
    if (!GetIniKeyNames("version", keys, list) || keys.empty()) return UpgradeNeed::NoServerList;
    for (const CString& key : keys) {
        const CString name = Trimmed(key);
        if (path::EqualsNoCase(name.view(), "Communication.ini")) continue;
        // Read with the key as listed; the trimmed name serves only to find the local file or
        // module.
        const CString serverVersion = ReadIniStringAnyLength("version", key, "", list).Left(kVersionChars);
        const int dot = name.Find('.');
        const CString extension = dot < 0 ? name : name.Mid(dot + 1);
        if (!path::EqualsNoCase(extension.view(), "dll") && !path::EqualsNoCase(extension.view(), "exe")) {
            if (VersionIsOlder(LocalFileVersion(settingFolder, name, mainProfile).view(), serverVersion.view()))
                return UpgradeNeed::Needed;
            continue;
        }
        const ModuleVersionRecord* module = nullptr;
        for (const ModuleVersionRecord& m : modules)
            if (path::EqualsNoCase(m.m_strName.view(), name.view())) {
                module = &m;
                break;
            }
        // The missing record is tested first, so Mid(3), which drops the three prefix characters,
        // is reached only with a module to read.
        if (!module || VersionIsOlder(module->m_strVersion.Mid(3).view(), serverVersion.view()))
            return UpgradeNeed::Needed;
    }
    return UpgradeNeed::UpToDate;
}
