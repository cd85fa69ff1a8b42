// The server's upgrade list (Setting\clientversion.ini): a list without
// keys in section version asks for nothing; a version is never older than
// itself; and a folder whose modules and data files are at exactly the
// versions listed needs no upgrade.
//
// Input: the list.
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProfileHelpers.h"
#include "comm/UpgradeCheck.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Path.h"

namespace {

bool IsModule(const CString& name) {
    const int dot = name.Find('.');
    const CString extension = dot < 0 ? name : name.Mid(dot + 1);
    return path::EqualsNoCase(extension.view(), "dll") || path::EqualsNoCase(extension.view(), "exe");
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    static const std::string root = [] {
        std::filesystem::create_directories(fuzz::ScratchFolder() + "Setting");
        return fuzz::ScratchFolder();
    }();
    const CString setting = (root + "Setting/").c_str();
    const CString list = setting + "clientversion.ini";
    const CString profile = (root + "main.ini").c_str();
    std::filesystem::remove(root + "main.ini");
    const std::string_view text = fuzz::Text(data, size);
    fuzz::WriteFile(root + "Setting/clientversion.ini", text);

    std::vector<CString> keys;
    GetIniKeyNames("version", keys, list);
    const UpgradeNeed need = CheckClientVersions(setting, {}, profile);
    FUZZ_CHECK((need == UpgradeNeed::NoServerList) == keys.empty());
    if (keys.empty()) return 0;

    // Every module at the listed version (behind a three-letter edition),
    // every data file's version in the main profile.
    std::vector<ModuleVersionRecord> modules;
    std::vector<std::pair<CString, CString>> listed;
    for (const CString& key : keys) {
        CString name = key;
        name.Trim();
        const CString version = ReadIniStringAnyLength("version", key, "", list).Left(15);
        FUZZ_CHECK(!VersionIsOlder(version.view(), version.view()));
        listed.emplace_back(name, version);
        if (IsModule(name)) modules.push_back(ModuleVersionRecord{name, "VQ " + version});
        else WriteIniString("站点公共信息", name, version, profile);
    }
    // A name listed twice with two versions, a data file (the list itself
    // among them) that names its own version, a data file listed without a
    // version (an empty version in the profile reads as none, so the
    // default one is compared) or a name the profile cannot hold as a key
    // can still ask for an upgrade.
    if (text.find("当前版本号") != std::string_view::npos) return 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (path::EqualsNoCase(listed[i].first.view(), listed[j].first.view())) return 0;
        if (!IsModule(listed[i].first) && listed[i].second.IsEmpty()) return 0;
        if (!IsModule(listed[i].first) &&
            ReadIniStringAnyLength("站点公共信息", listed[i].first, "", profile) != listed[i].second)
            return 0;
    }
    FUZZ_CHECK(CheckClientVersions(setting, modules, profile) == UpgradeNeed::UpToDate);
    return 0;
}
